#pragma once
// The platform half of the file utilities on our host: the bundle is the
// host's bundle folder, the writable folder is its documents folder, and
// property lists are files in Apple's XML property-list format.
#include <string>

#include "Host/FileLocations.h"
#include "kiln/platform/FileUtils.h"

namespace kiln {

class FileUtilsApple : public FileUtils {
public:
    // Where the bundle and the documents folder are, for the whole process:
    // start-up may point it at the bundle the game was built with, tests at
    // their fixtures.
    static host::FileLocations& fileLocations();

    bool createDirectory(const std::string& path) override;
    bool removeFile(const std::string& path) override;
    std::string getWritablePath() override;

    // Property-list values arrive as: string STRING, integer INTEGER (cut to
    // 32 bits), real DOUBLE, true and false BOOLEAN, dict MAP, array VECTOR;
    // date and data have no value kind and are left out.
    ValueMap getValueMapFromFile(const std::string& filename) override;
    ValueVector getValueVectorFromFile(const std::string& filename) override;
    // Writes through a temporary file beside the target, renamed over it once
    // complete, so a failed write leaves any earlier file as it was. NONE,
    // BYTE and INT_KEY_MAP values are left out; keys are written sorted.
    bool writeToFile(const ValueMap& dict, const std::string& fullPath) override;

protected:
    FileUtilsApple() = default;

    // Absolute paths: anything there. Relative paths: a regular file in the
    // bundle.
    bool isFileExistInternal(const std::string& path) override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory, const std::string& filename) override;

private:
    friend class FileUtils;
};

} // namespace kiln
