/*
 * Keeps a dictionary of text keys in memory and saves it whole to one file. Two locks divide the
 * state: _lock guards the dictionary, _queueLock guards the queue of archived states and the two
 * flags. A waiting write runs on the caller's thread; the others are queued for a writer thread.
 * Where both locks are held, _lock is taken first. The writer thread takes only _queueLock, so a
 * caller may hold _lock while it waits for the queue to drain.
 */
#include "Terms/DataStore.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "Host/FileLocations.h"
#include "kiln/base/Log.h"

namespace terms {

namespace {

std::optional<std::filesystem::path>& documentsOverride()
{
    static std::optional<std::filesystem::path> folder;
    return folder;
}

} // namespace

DataStore::DataStore(std::optional<std::string> storeId)
{
    // The path is fixed here, so a later setDocumentsFolder affects only stores built after it. A
    // one-character identifier throws before any file is read.
    if (storeId)
        _saveFilePath = saveFilePathForID(*storeId);
    readFromFile();
}

DataStore::~DataStore()
{
    {
        // The flag is set under the lock so that the writer cannot miss it between its test and
        // its wait. The writer returns only on an empty queue, so the join below lasts until every
        // queued state has been tried.
        std::lock_guard<std::mutex> guard(_queueLock);
        _stop = true;
    }
    _queueChanged.notify_all();
    if (_writer.joinable())
        _writer.join();
}

std::filesystem::path DataStore::documentsFolder()
{
    if (documentsOverride())
        return *documentsOverride();
    return host::FileLocations().documentsFolder();
}

void DataStore::setDocumentsFolder(std::optional<std::filesystem::path> folder)
{
    documentsOverride() = std::move(folder);
}

std::filesystem::path DataStore::saveFilePathForID(const std::string& storeId)
{
    if (storeId.size() < 2)
        throw std::logic_error("Need to have a valid identifier to use this");
    return documentsFolder() / storeId;
}

void DataStore::readFromFile()
{
    if (!_saveFilePath)
        return;
    std::ifstream in(*_saveFilePath, std::ios::binary);
    if (!in)
        return;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        // Decoding into a local first keeps the dictionary as it was if unarchive throws, and
        // leaves _lock free while the bytes are parsed.
        KeyedFields dictionary = KeyedArchive::unarchive(bytes);
        std::lock_guard<std::recursive_mutex> guard(_lock);
        _dictionary = std::move(dictionary);
    } catch (const std::exception& error) {
        kiln::log("[BrindleSDK] Exception in data store readFromFile %s", error.what());
    }
}

std::vector<char> DataStore::archiveLocked()
{
    std::lock_guard<std::recursive_mutex> guard(_lock);
    return KeyedArchive::archive(_dictionary);
}

bool DataStore::writeBytes(const std::vector<char>& bytes)
{
    // Whole or not at all: the old file stays until the new one is complete.
    std::filesystem::path temporary = *_saveFilePath;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            kiln::log("[BrindleSDK] Exception in data store writeToFile %s", ("cannot write " + temporary.string()).c_str());
            return false;
        }
    }
    // The inner block has closed the stream by now, so the rename moves a finished file.
    std::error_code error;
    std::filesystem::rename(temporary, *_saveFilePath, error);
    if (error) {
        kiln::log("[BrindleSDK] Exception in data store writeToFile %s", error.message().c_str());
        return false;
    }
    return true;
}

bool DataStore::doWriteToFile()
{
    if (!_saveFilePath)
        return true;
    // Held to the end, so no set or remove changes the dictionary between the archiving and the
    // file write. archiveLocked takes it again on this thread, which is why the mutex must be
    // recursive.
    std::lock_guard<std::recursive_mutex> guard(_lock);
    std::vector<char> bytes;
    try {
        bytes = archiveLocked();
    } catch (const std::exception& error) {
        kiln::log("[BrindleSDK] Exception in data store writeToFile %s", error.what());
        return false;
    }
    // The background writer uses the same file and temporary: this write goes
    // after the queued ones (they hold older states) and none starts while it
    // runs, else one write renames the other's temporary away.
    std::unique_lock<std::mutex> queueGuard(_queueLock);
    _queueChanged.wait(queueGuard, [this] { return _queue.empty() && !_writing; });
    _writing = true;
    // The disk work runs without _queueLock; _writing alone keeps the writer thread out until it
    // is cleared below.
    queueGuard.unlock();
    const bool written = writeBytes(bytes);
    queueGuard.lock();
    _writing = false;
    queueGuard.unlock();
    _queueChanged.notify_all();
    return written;
}

bool DataStore::writeToFileAndWait(bool wait)
{
    if (wait)
        return doWriteToFile();
    if (!_saveFilePath)
        return true;
    std::vector<char> bytes;
    try {
        bytes = archiveLocked();
    } catch (const std::exception& error) {
        kiln::log("[BrindleSDK] Exception in data store writeToFile %s", error.what());
        return true;
    }
    {
        std::lock_guard<std::mutex> guard(_queueLock);
        _queue.push_back(std::move(bytes));
        // joinable is false until the first thread starts, so one thread serves the store for its
        // whole life. A store without a file has returned above and starts none.
        if (!_writer.joinable())
            _writer = std::thread([this] { writerLoop(); });
    }
    _queueChanged.notify_all();
    return true;
}

void DataStore::writerLoop()
{
    std::unique_lock<std::mutex> guard(_queueLock);
    for (;;) {
        // A stop request does not end the loop while states are queued: with two left it writes
        // both, then finds the queue empty and returns.
        _queueChanged.wait(guard, [this] { return (_stop || !_queue.empty()) && !_writing; });
        if (_queue.empty())
            return; // stopping with nothing left to write
        std::vector<char> bytes = std::move(_queue.front());
        _queue.pop_front();
        _writing = true;
        guard.unlock();
        // The result is dropped, since the caller was answered when the state was queued;
        // writeBytes has logged a failure.
        writeBytes(bytes);
        guard.lock();
        _writing = false;
        _queueChanged.notify_all();
    }
}

void DataStore::waitForPendingWrites()
{
    std::unique_lock<std::mutex> guard(_queueLock);
    _queueChanged.wait(guard, [this] { return _queue.empty() && !_writing; });
}

void DataStore::clearData()
{
    {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        _dictionary.clear();
    }
    writeToFileAndWait(false);
}

ArchiveValue DataStore::get(const std::string& key) const
{
    std::lock_guard<std::recursive_mutex> guard(_lock);
    auto found = _dictionary.find(key);
    return found == _dictionary.end() ? ArchiveValue{} : found->second;
}

void DataStore::set(const std::string& key, ArchiveValue value)
{
    std::lock_guard<std::recursive_mutex> guard(_lock);
    _dictionary[key] = std::move(value);
}

void DataStore::remove(const std::string& key)
{
    std::lock_guard<std::recursive_mutex> guard(_lock);
    _dictionary.erase(key);
}

bool DataStore::empty() const
{
    std::lock_guard<std::recursive_mutex> guard(_lock);
    return _dictionary.empty();
}

std::optional<std::string> DataStore::countryCode() const
{
    // An entry of another type counts as missing, so the caller gets no code instead of an
    // exception.
    const ArchiveValue value = get("shared_countryCode");
    if (const std::string* text = std::get_if<std::string>(&value))
        return *text;
    return std::nullopt;
}

void DataStore::setCountryCode(const std::string& code)
{
    set("shared_countryCode", code);
}

std::optional<Date> DataStore::firstActivationTimestamp() const
{
    const ArchiveValue value = get("firstActivationTimestamp");
    if (const Date* date = std::get_if<Date>(&value))
        return *date;
    return std::nullopt;
}

void DataStore::setFirstActivationTimestamp(Date date)
{
    set("firstActivationTimestamp", date);
}

} // namespace terms
