#pragma once
// What a saved document must look like for its owner to load it whole: the
// JSON kinds of the members its reader takes, and the counts that can never
// be negative. A document that does not fit lost something on the way to the
// disk, or was edited, and counts as damaged like one that does not parse:
// the save store then falls back to an intact copy instead of loading what
// is left of it (and writing that over the backups at the next save).
// Members a document does not hold, and members no reader takes, are not
// looked at; so older documents that lack newer members still fit.
#include <string>

#include <rapidjson/document.h>

namespace DocumentShape {

// Whether the parsed document of this archive entry (its name normalised)
// fits the shape its owner reads; why names the first member that did not.
bool fits(const std::string& entryName, const rapidjson::Value& document, std::string* why = nullptr);

} // namespace DocumentShape
