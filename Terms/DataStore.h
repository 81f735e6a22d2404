#pragma once
// One keyed store of the terms kit: a dictionary of text keys archived whole
// into one file of the documents folder, named by the store's identifier.
//
// Records put into the store are shared with their owner, so the entry is
// the live record. A write that does not wait archives the dictionary at
// once (under the store's lock, so it holds the records as they are now)
// and leaves the file write to a background writer, which writes in request
// order; the last request's state is the one that stays.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Terms/KeyedArchive.h"

namespace terms {

class DataStore {
public:
    // A null identifier makes a store that lives in memory only.
    explicit DataStore(std::optional<std::string> storeId);
    ~DataStore();
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    // Where stores live; the documents folder unless a test moves it.
    static std::filesystem::path documentsFolder();
    static void setDocumentsFolder(std::optional<std::filesystem::path> folder);
    // The documents folder joined with the identifier; throws
    // std::logic_error for an identifier shorter than 2 characters.
    static std::filesystem::path saveFilePathForID(const std::string& storeId);

    const std::optional<std::filesystem::path>& saveFilePath() const { return _saveFilePath; }

    // Replaces the dictionary with the file's when the file decodes; a
    // missing file changes nothing, a damaged one is logged and changes
    // nothing.
    void readFromFile();
    // wait: write now (after the queued writes) and say whether it worked;
    // else queue the write and answer true.
    bool writeToFileAndWait(bool wait);
    bool doWriteToFile();
    // Empties the store and writes it without waiting.
    void clearData();
    // Waits until the background writer has written every queued state.
    void waitForPendingWrites();

    ArchiveValue get(const std::string& key) const;
    void set(const std::string& key, ArchiveValue value);
    void remove(const std::string& key);
    bool empty() const;

    std::optional<std::string> countryCode() const;
    void setCountryCode(const std::string& code);
    std::optional<Date> firstActivationTimestamp() const;
    void setFirstActivationTimestamp(Date date);

private:
    std::vector<char> archiveLocked();
    bool writeBytes(const std::vector<char>& bytes);
    void writerLoop();

    std::optional<std::filesystem::path> _saveFilePath;
    mutable std::recursive_mutex _lock;
    KeyedFields _dictionary;

    std::mutex _queueLock;
    std::condition_variable _queueChanged;
    std::deque<std::vector<char>> _queue;
    bool _writing = false;
    bool _stop = false;
    std::thread _writer;
};

} // namespace terms
