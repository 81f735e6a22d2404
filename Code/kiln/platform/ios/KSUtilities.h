#pragma once
#include <string>

namespace kiln {

class KSUtilities {
public:
    // An absolute path is returned as it is. A relative one names a file in
    // the bundle (its last component the file, the rest the folder): the
    // bundle's copy when there is one, else the path unchanged. A path that
    // climbs out of the bundle ("..") never resolves into it.
    static std::string fullPathFromRelativePath(const std::string& relativePath);
};

} // namespace kiln
