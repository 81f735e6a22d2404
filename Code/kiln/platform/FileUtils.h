#pragma once
// The engine's single door to files.
//
// A resource name such as "Config/entities.csv" becomes a full path by trying
// every search path with every resolution directory (search paths outer,
// resolution directories inner, both in list order), after an optional
// file-name lookup dictionary has replaced the name. Every name found is
// remembered until the cache is purged; names not found come back unchanged
// and are searched again next time. Absolute names are used as they are.
//
// One instance exists per process: `getInstance` makes the platform's kind.
// No operation logs or throws; failures come back as empty results.
#include <mutex>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#include "kiln/base/Data.h"
#include "kiln/base/Value.h"

namespace kiln {

class FileUtils {
public:
    // The first call makes the instance; not thread-safe, so the first call
    // belongs to start-up on the main thread.
    static FileUtils* getInstance();
    static void destroyInstance();

    // Names that come from outside the bundle (downloads, server replies) are
    // joined under a folder only when this holds: not empty, not absolute, no
    // ".." component and no NUL byte, so they cannot leave that folder.
    static bool isSafeRelativeName(const std::string& name);
    // The folder, a "/" when it lacks one, and the name; the empty string when
    // the name is not safe (see above) or the folder is empty.
    static std::string joinSafeRelativeName(const std::string& folder, const std::string& name);

    virtual ~FileUtils();

    virtual void purgeCachedEntries();

    // False when something already exists at the path (the folder included),
    // else whether the folder and any missing parents could be made.
    virtual bool createDirectory(const std::string& path);
    // Removes a file or a whole folder; false when nothing is there or the
    // removal failed.
    virtual bool removeFile(const std::string& path);

    // The file's text up to its first zero byte; empty when it cannot be read.
    virtual std::string getStringFromFile(const std::string& filename);
    // The whole file; empty when it cannot be read whole or holds nothing.
    virtual Data getDataFromFile(const std::string& filename);
    // The whole file in a buffer from malloc (the caller frees it) and its size;
    // null with size 0 when it cannot be read whole or holds nothing.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size);
    // One entry of a zip archive (the archive path is used as given), in a
    // buffer from malloc (the caller frees it); null with size 0 when the
    // entry is empty or cannot be read whole and intact (short, undecodable or
    // failing its checksum).
    virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                              ssize_t* size);

    virtual std::string fullPathForFilename(const std::string& filename);

    // Installs the "filenames" dictionary of a property list whose
    // "metadata"/"version" is 1; anything else changes nothing.
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const ValueMap& dict);

    // The relative file's folder (up to its last "/") followed by the name
    // after the lookup dictionary; no search and no existence test.
    virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& orders);
    // Appends one resolution directory; the cache is kept.
    virtual void addSearchResolutionsOrder(const std::string& order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const;

    virtual void setSearchPaths(const std::vector<std::string>& paths);
    virtual const std::vector<std::string>& getSearchPaths() const;
    // Name as asked -> full path, for the debug console's report: a copy, as
    // a background loader may add to the cache meanwhile.
    std::unordered_map<std::string, std::string> getFullPathCache() const
    {
        std::lock_guard<std::recursive_mutex> lock(_searchMutex);
        return _fullPathCache;
    }

    // The folder the game may write to, ending in "/".
    virtual std::string getWritablePath() = 0;

    // The same search as `fullPathForFilename`, sharing its cache: a name once
    // found stays found until the cache is purged.
    virtual bool isFileExist(const std::string& filename);
    virtual bool isAbsolutePath(const std::string& path) const;

    // A process-wide switch read by other parts of the engine.
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;

    // Property lists: an empty map or vector when the file is missing or not a
    // well-formed property list of that kind.
    virtual ValueMap getValueMapFromFile(const std::string& filename);
    // Writes the map as a property list at the path as given (no search);
    // true only when the whole file was written.
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);
    virtual ValueVector getValueVectorFromFile(const std::string& filename);

protected:
    FileUtils() = default;

    virtual bool init();
    virtual std::string getNewFilename(const std::string& filename) const;
    virtual bool isFileExistInternal(const std::string& path) = 0;
    // Looks for the name's file part in search path + the name's folder part +
    // resolution directory.
    virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    // The candidate's full path when it exists, else the empty string.
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory, const std::string& filename);

    ValueMap _filenameLookupDict;
    std::vector<std::string> _searchResolutionsOrderArray;
    std::vector<std::string> _searchPathArray;
    // Put in front of relative search paths; empty here, so the empty search
    // path stands for the bundle's root.
    std::string _defaultResRootPath;
    // Keyed by the name exactly as asked; only names that were found.
    std::unordered_map<std::string, std::string> _fullPathCache;
    // Background loaders search too: the search, its cache and the lists it
    // walks change only under this lock. Recursive, as the setters purge.
    mutable std::recursive_mutex _searchMutex;

private:
    // The first candidate found for the name, cached under it; empty when none.
    std::string searchAndCache(const std::string& filename);

    static FileUtils* s_sharedFileUtils;
    static bool s_popupNotify;
};

} // namespace kiln
