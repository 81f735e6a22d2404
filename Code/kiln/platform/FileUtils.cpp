/*
 * Turns the names the game uses into full paths and reads whole files, or single zip entries, into
 * memory. A relative name is mapped through the lookup dictionary, then tried in every search path
 * with every resolution folder; the first file that exists wins and is cached under the name as it
 * was asked for. The search and the methods that change its lists, dictionary or cache share one
 * recursive mutex. The readers resolve the name first and report failure as a null buffer or an
 * empty result.
 */
#include "kiln/platform/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <minizip/unzip.h>

#include "kiln/platform/ios/FileUtilsApple.h"

namespace kiln {

FileUtils* FileUtils::s_sharedFileUtils = nullptr;
bool FileUtils::s_popupNotify = true;

namespace {

std::string withTrailingSlash(std::string path)
{
    // An empty path stays empty, because the empty resolution entry must add nothing to a path;
    // "hd" becomes "hd/" and "hd/" is left as it is.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// The whole of a regular file in a buffer from malloc, or null (size 0) when
// it cannot be opened, is not a regular file, is empty or cannot be read
// whole. The size comes from the open file itself, so a folder or a device
// never passes for a file of some absurd length.
unsigned char* readWholeFile(const std::string& fullPath, const char* mode, ssize_t* size)
{
    *size = 0;
    FILE* file = std::fopen(fullPath.c_str(), mode);
    if (!file)
        return nullptr;
    unsigned char* buffer = nullptr;
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const auto length = static_cast<size_t>(info.st_size);
        buffer = static_cast<unsigned char*>(std::malloc(length));
        // A short read is an error here, not a smaller file: never hand on
        // part of a file as if it were all of it.
        if (buffer && std::fread(buffer, 1, length, file) == length) {
            *size = static_cast<ssize_t>(length);
        } else {
            // Also reached when malloc failed; freeing null does nothing, so both failures end the
            // same way.
            std::free(buffer);
            buffer = nullptr;
        }
    }
    std::fclose(file);
    return buffer;
}

Data dataFromFile(const std::string& fullPath, const char* mode)
{
    ssize_t size = 0;
    unsigned char* bytes = readWholeFile(fullPath, mode, &size);
    Data data;
    // After a failed read this passes null with size 0.
    data.fastSet(bytes, size);
    return data;
}

// The bytes of the zip entry just opened, or null when it yields fewer bytes
// than its header promises, fails to inflate or fails its checksum. The entry
// is closed either way.
unsigned char* readOpenZipEntry(unzFile zip, uLong length)
{
    // A zero-length entry gets no buffer, skips the loop and comes back as null, just as an empty
    // file does in readWholeFile.
    auto* buffer = static_cast<unsigned char*>(length > 0 ? std::malloc(length) : nullptr);
    uLong done = 0;
    while (buffer && done < length) {
        // The read call returns its count as an int, so one request never exceeds INT_MAX: an
        // entry of 3000000000 bytes takes at least two reads, of at most 2147483647 and then
        // 852516353 bytes.
        const auto chunk = static_cast<unsigned>(std::min<uLong>(length - done, INT_MAX));
        const int read = unzReadCurrentFile(zip, buffer + done, chunk);
        // Zero is the end of the entry and a negative value an error; either leaves done below
        // length, so the entry is rejected after closing.
        if (read <= 0)
            break;
        done += static_cast<uLong>(read);
    }
    // Closing checks the CRC once the whole entry has been read.
    const bool intact = unzCloseCurrentFile(zip) == UNZ_OK && done == length;
    if (buffer && intact)
        return buffer;
    std::free(buffer);
    return nullptr;
}

// Inserts nothing for a missing key. The reference points into the map or at Value::Null, so the
// map must outlive its use.
const Value& entryOf(const ValueMap& map, const std::string& key)
{
    const auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    if (!s_sharedFileUtils) {
        s_sharedFileUtils = new FileUtilsApple();
        // The qualified call runs this class's init even if the derived class has its own.
        if (!s_sharedFileUtils->FileUtils::init()) {
            delete s_sharedFileUtils;
            s_sharedFileUtils = nullptr;
        }
    }
    return s_sharedFileUtils;
}

// Pointers handed out earlier are dead after this. A second call does nothing, and the next
// getInstance starts again with the default lists and an empty cache.
void FileUtils::destroyInstance()
{
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

bool FileUtils::isSafeRelativeName(const std::string& name)
{
    // C file calls stop at a NUL, so a name containing one would open a different path from the
    // one checked here.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return false;
    std::string_view rest(name);
    for (;;) {
        const size_t slash = rest.find('/');
        // Only a whole component counts: "a/../b" is refused and "a..b/c" passes. Without a slash,
        // substr takes the rest of the name, so the final ".." of "a/.." is caught too.
        if (rest.substr(0, slash) == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        rest.remove_prefix(slash + 1);
    }
}

std::string FileUtils::joinSafeRelativeName(const std::string& folder, const std::string& name)
{
    // With an empty folder the result would be a relative name, so that is refused as well. The
    // join is purely textual and does not look at the disk.
    if (folder.empty() || !isSafeRelativeName(name))
        return {};
    return withTrailingSlash(folder) + name;
}

FileUtils::~FileUtils() = default;

void FileUtils::purgeCachedEntries()
{
    // The setters call this with the lock already held, which is why the mutex has to be
    // recursive.
    std::lock_guard<std::recursive_mutex> lock(_searchMutex);
    _fullPathCache.clear();
}

bool FileUtils::createDirectory(const std::string&)
{
    return false;
}

bool FileUtils::removeFile(const std::string&)
{
    return false;
}

std::string FileUtils::getStringFromFile(const std::string& filename)
{
    const Data data = dataFromFile(fullPathForFilename(filename), "rt");
    if (data.isNull())
        return {};
    const auto* text = reinterpret_cast<const char*>(data.getBytes());
    // The buffer has no terminator, so the length is bounded by the data's size. Text ends at the
    // first NUL, if there is one.
    return std::string(text, strnlen(text, static_cast<size_t>(data.getSize())));
}

Data FileUtils::getDataFromFile(const std::string& filename)
{
    return dataFromFile(fullPathForFilename(filename), "rb");
}

// The caller owns the buffer and releases it with free; size must not be null.
unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, ssize_t* size)
{
    return readWholeFile(fullPathForFilename(filename), mode, size);
}

// The archive path is used as given, without the search. The entry name is matched
// case-sensitively, and the caller frees the buffer.
unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                             ssize_t* size)
{
    *size = 0;
    if (zipFilePath.empty())
        return nullptr;
    unzFile zip = unzOpen(zipFilePath.c_str());
    if (!zip)
        return nullptr;
    unsigned char* buffer = nullptr;
    unz_file_info info {};
    if (unzLocateFile(zip, filename.c_str(), 1) == UNZ_OK
        && unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
        && unzOpenCurrentFile(zip) == UNZ_OK) {
        buffer = readOpenZipEntry(zip, info.uncompressed_size);
        if (buffer)
            *size = static_cast<ssize_t>(info.uncompressed_size);
    }
    unzClose(zip);
    return buffer;
}

std::string FileUtils::fullPathForFilename(const std::string& filename)
{
    if (filename.empty())
        return {};
    if (isAbsolutePath(filename))
        return filename;
    std::string found = searchAndCache(filename);
    // A name that was not found comes back unchanged, so the result alone does not show that the
    // file exists.
    return found.empty() ? filename : found;
}

std::string FileUtils::searchAndCache(const std::string& filename)
{
    std::lock_guard<std::recursive_mutex> lock(_searchMutex);
    if (const auto cached = _fullPathCache.find(filename); cached != _fullPathCache.end())
        return cached->second;
    const std::string newFilename = getNewFilename(filename);
    // Search paths are the outer loop: with paths A/ and B/ and resolutions hd/ and empty, x is
    // tried as A/hd/x, A/x, B/hd/x, B/x. Misses are not cached, so a file that appears later is
    // still found.
    for (const std::string& searchPath : _searchPathArray) {
        for (const std::string& resolution : _searchResolutionsOrderArray) {
            std::string path = getPathForFilename(newFilename, resolution, searchPath);
            if (!path.empty()) {
                _fullPathCache.emplace(filename, path);
                return path;
            }
        }
    }
    return {};
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename)
{
    const std::string fullPath = fullPathForFilename(filename);
    // Only an empty filename stops here, since a name that was not found comes back unchanged.
    if (fullPath.empty())
        return;
    const ValueMap dict = getValueMapFromFile(fullPath);
    if (dict.empty())
        return;
    if (entryOf(entryOf(dict, "metadata").asValueMap(), "version").asInt() != 1)
        return;
    // A file without a "filenames" dictionary is not a lookup file: keep the
    // dictionary installed now rather than wipe it.
    const Value& filenames = entryOf(dict, "filenames");
    if (filenames.getType() == Value::Type::MAP)
        setFilenameLookupDictionary(filenames.asValueMap());
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& dict)
{
    std::lock_guard<std::recursive_mutex> lock(_searchMutex);
    // Cached paths were found through the old dictionary and would otherwise outlive it.
    purgeCachedEntries();
    if (&dict != &_filenameLookupDict)
        _filenameLookupDict = dict;
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile)
{
    // The new name takes the folder of relativeFile: "a.png" beside "ui/menu.plist" gives
    // "ui/a.png", and without a slash just "a.png". Whether the file exists is not checked.
    const size_t slash = relativeFile.rfind('/');
    return relativeFile.substr(0, slash == std::string::npos ? 0 : slash + 1) + getNewFilename(filename);
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& orders)
{
    std::lock_guard<std::recursive_mutex> lock(_searchMutex);
    purgeCachedEntries();
    _searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    for (const std::string& order : orders) {
        hasEmpty = hasEmpty || order.empty();
        _searchResolutionsOrderArray.push_back(withTrailingSlash(order));
    }
    // The empty entry stands for the folder itself. Added last, it lets plain files be found when
    // no resolution folder has them.
    if (!hasEmpty)
        _searchResolutionsOrderArray.emplace_back();
}

void FileUtils::addSearchResolutionsOrder(const std::string& order)
{
    std::lock_guard<std::recursive_mutex> lock(_searchMutex);
    // Goes behind the entries already there: after init the list is empty, "hd/", so within a
    // search path a plain file wins over the one in hd/.
    _searchResolutionsOrderArray.push_back(withTrailingSlash(order));
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() const
{
    return _searchResolutionsOrderArray;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    std::lock_guard<std::recursive_mutex> lock(_searchMutex);
    purgeCachedEntries();
    _searchPathArray.clear();
    bool hasDefaultRoot = false;
    for (const std::string& entry : paths) {
        // With the root "/app/", the entry "img" becomes "/app/img/", while "/data" becomes
        // "/data/".
        std::string path = withTrailingSlash(isAbsolutePath(entry) ? entry : _defaultResRootPath + entry);
        hasDefaultRoot = hasDefaultRoot || path == _defaultResRootPath;
        _searchPathArray.push_back(std::move(path));
    }
    // The default root stays reachable, but after the given paths, so their files take precedence.
    if (!hasDefaultRoot)
        _searchPathArray.push_back(_defaultResRootPath);
}

const std::vector<std::string>& FileUtils::getSearchPaths() const
{
    return _searchPathArray;
}

bool FileUtils::isFileExist(const std::string& filename)
{
    if (isAbsolutePath(filename))
        return isFileExistInternal(filename);
    // Asks the search directly because fullPathForFilename returns the name even on a miss. A hit
    // also fills the cache.
    return !searchAndCache(filename).empty();
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path.front() == '/';
}

void FileUtils::setPopupNotify(bool notify)
{
    s_popupNotify = notify;
}

bool FileUtils::isPopupNotify() const
{
    return s_popupNotify;
}

// This version reads nothing, and with it loadFilenameLookupDictionaryFromFile leaves the
// dictionary as it was.
ValueMap FileUtils::getValueMapFromFile(const std::string&)
{
    return {};
}

bool FileUtils::writeToFile(const ValueMap&, const std::string&)
{
    return false;
}

ValueVector FileUtils::getValueVectorFromFile(const std::string&)
{
    return {};
}

bool FileUtils::init()
{
    // Copies the default root as it stands now, so it must be set before init runs.
    _searchPathArray.assign(1, _defaultResRootPath);
    _searchResolutionsOrderArray.assign(1, std::string());
    return true;
}

std::string FileUtils::getNewFilename(const std::string& filename) const
{
    const auto it = _filenameLookupDict.find(filename);
    // The mapping is applied once; the name it yields is not looked up again.
    return it == _filenameLookupDict.end() ? filename : it->second.asString();
}

std::string FileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                          const std::string& searchPath)
{
    const size_t slash = filename.rfind('/');
    const size_t split = slash == std::string::npos ? 0 : slash + 1;
    // The resolution folder goes between the name's own folders and its file part: "ui/a.png" with
    // "hd/" under "/app/" gives "/app/ui/hd/a.png".
    return getFullPathForDirectoryAndFilename(searchPath + filename.substr(0, split) + resolutionDirectory,
                                              filename.substr(split));
}

std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory, const std::string& filename)
{
    // A name that ends in "/" has no file part and names no file.
    if (filename.empty())
        return {};
    std::string path = withTrailingSlash(directory) + filename;
    // An empty result tells searchAndCache to try the next combination.
    return isFileExistInternal(path) ? path : std::string();
}

} // namespace kiln
