/*
 * Looks a relative path up in the app bundle and hands the input back untouched whenever no
 * regular file is found there.
 */
#include "kiln/platform/ios/KSUtilities.h"

#include <filesystem>

#include "kiln/platform/ios/FileUtilsApple.h"

namespace kiln {

namespace fs = std::filesystem;

std::string KSUtilities::fullPathFromRelativePath(const std::string& relativePath)
{
    if (relativePath.empty() || relativePath.front() == '/')
        return relativePath;
    const fs::path relative = fs::path(relativePath).lexically_normal();
    if (relative.empty() || *relative.begin() == "..")
        return relativePath;
    std::error_code error;
    const fs::path inBundle = fs::absolute(FileUtilsApple::fileLocations().bundleFolder(), error) / relative;
    // The error test comes first because a failed absolute() yields no usable base; a folder also
    // falls through.
    if (!error && fs::is_regular_file(inBundle, error))
        return inBundle.string();
    return relativePath;
}

} // namespace kiln
