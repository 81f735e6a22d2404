#pragma once
// Replacing a small file whole: the text goes to a temporary file in the same
// folder, synced before it is renamed over the old one, and the folder is
// synced after, so a crash at any moment leaves the old file or the new one.
#include <filesystem>
#include <string>

namespace host {

// False on failure, with errno telling why; the temporary file is removed.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text);

} // namespace host
