#include "Save/CloudSaveManager.h"

#include <algorithm>
#include <cstring>

#include "Notifications/SystemNotificationsManager.h"
#include "Save/CloudSaveImplementationHost.h"
#include "Save/Crc32.h"
#include "Save/DocumentShape.h"
#include "Save/SaveArchive.h"
#include "Save/SaveFileOps.h"
#include "Save/SaveFiles.h"
#include "Save/SaveGlobals.h"
#include "Save/SaveHelper.h"
#include "Save/SaveLog.h"
#include "Settings/Settings.h"
#include "kiln/base/JsonText.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/MessageBox.h"

namespace {

CloudSaveManager* gCloudSaveManager = nullptr;

const char* problemText(CloudSaveManager::SaveProblem problem)
{
    switch (problem) {
    case CloudSaveManager::SaveProblem::Damaged:
        return "Your saved game could not be read. A copy has been kept; nothing will be written until you choose to "
               "start over.";
    case CloudSaveManager::SaveProblem::NewerVersion:
        return "Your saved game was made by a newer version of the game. Please update the game to continue.";
    case CloudSaveManager::SaveProblem::Unreadable:
        return "Your saved game could not be read right now. Nothing has been changed; please try again later.";
    case CloudSaveManager::SaveProblem::PassphraseMissing:
        return "A file the game needs to open your saved game is missing. Please reinstall the game.";
    case CloudSaveManager::SaveProblem::InstallDamaged:
        return "Your saved game is intact, but a file of the game itself is damaged. Please reinstall the game; "
               "nothing has been changed.";
    case CloudSaveManager::SaveProblem::UsingBackup:
        return "Your saved game could not be read, so an earlier copy was loaded. Your latest progress may be missing.";
    case CloudSaveManager::SaveProblem::WriteFailed:
        return "Your progress could not be saved. The game will keep trying; check that the device has free space.";
    case CloudSaveManager::SaveProblem::WriteRecovered:
        return "Your progress is being saved again.";
    case CloudSaveManager::SaveProblem::NewerKept:
        return "A saved game made by a newer version of the game was found and kept. Until you update the game, you "
               "play on from an earlier save.";
    case CloudSaveManager::SaveProblem::None:
        break;
    }
    return "";
}

} // namespace

bool CloudSaveManager::isUsableDocument(const std::string& name, const std::string& bytes)
{
    const std::string key = SaveArchive::normaliseEntryName(name);
    if (!key.ends_with(".orv"))
        return true;
    const size_t length = std::strlen(bytes.c_str());
    rapidjson::Document document;
    if (!kiln::parseJson(document, bytes.c_str(), length))
        return false;
    std::string why;
    if (!DocumentShape::fits(key, document, &why)) {
        kiln::log("CloudSaveManager: document %s does not load: %s", key.c_str(), why.c_str());
        return false;
    }
    return true;
}

namespace {

// What one candidate file holds, checked whole.
struct Candidate {
    SaveFiles::ReadStatus status = SaveFiles::ReadStatus::Missing;
    SaveContainer::Parsed parsed;
    std::vector<unsigned char> bytes;
    bool usable = false;
    bool newer = false;
    // Our own container, its CRC intact, that still does not open: the bytes
    // are as we wrote them, so the passphrase (the install) is at fault.
    bool locked = false;
    std::string badDocument;
};

Candidate examine(const std::string& path)
{
    Candidate c;
    SaveFiles::ReadResult file = SaveFiles::readFile(path, SaveContainer::MAX_FILE_SIZE);
    c.status = file.status;
    if (file.status != SaveFiles::ReadStatus::Ok)
        return c;
    c.parsed = SaveContainer::parse(file.bytes.data(), file.bytes.size());
    c.bytes.assign(file.bytes.begin() + static_cast<std::ptrdiff_t>(c.parsed.payloadOffset), file.bytes.end());
    const int64_t size = static_cast<int64_t>(c.bytes.size());
    switch (c.parsed.form) {
    case SaveContainer::Form::Newer:
        c.newer = true;
        break;
    case SaveContainer::Form::Current:
    case SaveContainer::Form::Legacy:
        // The CRC vouches for our own files, but an archive of ours must still
        // open and read back whole, and every document must load; earlier
        // forms have only the archive's own checks. Ours may be empty: the
        // game deleted its last document.
        c.usable = size <= CloudSaveManager::ARCHIVE_CAPACITY &&
                   SaveArchive::allEntriesReadWhole(
                       c.bytes.data(), size, c.parsed.form == SaveContainer::Form::Current,
                       CloudSaveManager::isUsableDocument, &c.badDocument);
        c.locked = !c.usable && c.badDocument.empty() && size > 0 && c.parsed.form == SaveContainer::Form::Current;
        if (!c.badDocument.empty())
            kiln::log("CloudSaveManager::readSave %s: document %s does not load", path.c_str(), c.badDocument.c_str());
        break;
    case SaveContainer::Form::Damaged:
        break;
    }
    kiln::log("miSaveMemoryArchiveUser=%i, isValidArchive=%s", static_cast<int>(size), c.usable ? "TRUE" : "FALSE");
    return c;
}

} // namespace

CloudSaveManager* CloudSaveManager::getInstance()
{
    if (!gCloudSaveManager)
        gCloudSaveManager = new CloudSaveManager();
    return gCloudSaveManager;
}

void CloudSaveManager::destroyInstance()
{
    delete gCloudSaveManager;
    gCloudSaveManager = nullptr;
}

CloudSaveManager::CloudSaveManager()
    : mSaveArchive(ARCHIVE_CAPACITY, 0)
    , mCacheArchive(ARCHIVE_CAPACITY, 0)
    , mTempArchive(ARCHIVE_CAPACITY, 0)
{
    mWritablePath = kiln::FileUtils::getInstance()->getWritablePath();
    kiln::FileUtils::getInstance()->createDirectory(mWritablePath + "./");
    mpCloudSave = CloudSaveImplementationHost::createDefault();
}

CloudSaveManager::~CloudSaveManager() = default;

// ---------------------------------------------------------------- static helpers

bool CloudSaveManager::isValidArchive(const unsigned char* buffer, int64_t size, uint32_t version, uint32_t crc)
{
    if (!buffer || size < 1)
        return false;
    if (version > SaveContainer::CURRENT_VERSION - 1) {
        uint32_t actual = 0;
        if (!TryComputeCrc32(buffer, size, actual) || actual != crc)
            return false;
    }
    return SaveArchive::allEntriesReadWhole(buffer, size);
}

std::string CloudSaveManager::readMemoryArchive(const unsigned char* buffer, int64_t size, const std::string& name)
{
    std::string out;
    if (!SaveArchive::readMemoryArchive(buffer, size, name, out)) {
        SAVE_TRACK_LOG("CloudSaveManager::readMemoryArchive archive error.");
        return "";
    }
    return out;
}

bool CloudSaveManager::archiveHasEntry(const unsigned char* buffer, int64_t size, const std::string& name)
{
    return SaveArchive::archiveHasEntry(buffer, size, name);
}

bool CloudSaveManager::copyFile(const std::string& from, const std::string& to)
{
    return SaveFiles::copyFileAtomically(from, to, SaveContainer::MAX_FILE_SIZE);
}

bool CloudSaveManager::fileExists(const std::string& path)
{
    bool exists = SaveFiles::exists(path);
    kiln::log(exists ? "CloudSaveManager:: file %s exists" : "CloudSaveManager:: file %s doesnt exist", path.c_str());
    return exists;
}

// ---------------------------------------------------------------- paths

bool CloudSaveManager::usesCloud() const
{
    return mbCloudEnabledForApp && mpCloudSave && selectedStorage() == 2;
}

std::string CloudSaveManager::getSaveFilePath()
{
    if (usesCloud())
        return mpCloudSave->getCloudDocumentsPath() + "/" + SAVE_FILE_NAME;
    return getLocalSaveFilePath();
}

std::string CloudSaveManager::getBackupFilePath(int generation) const
{
    return getLocalSaveFilePath() + ".bk" + std::to_string(generation);
}

int CloudSaveManager::selectedStorage() const
{
    if (mGetSelectedStorage)
        return mGetSelectedStorage();
    const Settings* settings = Settings::getInstance();
    return settings ? settings->meSelectedSaveStorage : 0;
}

void CloudSaveManager::setSelectedStorage(int value)
{
    if (mSetSelectedStorage) {
        mSetSelectedStorage(value);
    } else if (Settings* settings = Settings::getInstance()) {
        settings->meSelectedSaveStorage = value;
        settings->Save();
    }
}

void CloudSaveManager::setSelectedStorageAccess(std::function<int()> get, std::function<void(int)> set)
{
    mGetSelectedStorage = std::move(get);
    mSetSelectedStorage = std::move(set);
}

void CloudSaveManager::setPauseHooks(std::function<void()> pause, std::function<void()> resume)
{
    mPause = std::move(pause);
    mResume = std::move(resume);
}

// ---------------------------------------------------------------- file access

void CloudSaveManager::performFileRead(const std::string& path, const ICloudSave::ReadStep& step)
{
    if (usesCloud())
        mpCloudSave->readFileCoordinated(path, step);
    else
        step(path, true);
}

bool CloudSaveManager::performFileWrite(const std::string& path, const ICloudSave::WriteStep& step)
{
    if (usesCloud())
        return mpCloudSave->writeFileCoordinatedThroughNosyncCopy(path, step);
    return step(path, true);
}

// ---------------------------------------------------------------- problems

void CloudSaveManager::reportProblem(SaveProblem problem, bool cache)
{
    SaveProblem& current = cache ? mCacheProblem : mSaveProblem;
    if (current == problem)
        return; // told already; reads that try again do not tell again
    current = problem;
    kiln::log("CloudSaveManager::reportProblem %s problem %d", cache ? "cache" : "save", static_cast<int>(problem));
    if (mProblemHandler)
        mProblemHandler(problem);
    else if (problem != SaveProblem::PassphraseMissing) // that one was shown where it was found
        kiln::MessageBox(problemText(problem), "Saved game");
}

void CloudSaveManager::tellPlayer(SaveProblem notice)
{
    kiln::log("CloudSaveManager::tellPlayer %d", static_cast<int>(notice));
    if (mProblemHandler)
        mProblemHandler(notice);
    else
        kiln::MessageBox(problemText(notice), "Saved game");
}

void CloudSaveManager::keepAside(const std::string& path)
{
    std::string aside = SaveFiles::keepAside(path);
    if (!aside.empty())
        kiln::log("CloudSaveManager::keepAside %s", aside.c_str());
}

void CloudSaveManager::moveAside(const std::string& path)
{
    // Moved, not copied: a file left in place would be rotated into the
    // backups at the next write and push a good generation out. What cannot
    // be moved is left untouched.
    std::string aside = SaveFiles::moveAside(path);
    if (!aside.empty())
        kiln::log("CloudSaveManager::moveAside %s", aside.c_str());
    else
        kiln::log("CloudSaveManager::moveAside %s could not be moved; left untouched", path.c_str());
}

void CloudSaveManager::confirmStartOver()
{
    if (mSaveState != ArchiveState::Blocked || mSaveProblem != SaveProblem::Damaged)
        return;
    kiln::log("CloudSaveManager::confirmStartOver");
    std::fill(mSaveArchive.begin(), mSaveArchive.end(), 0);
    miSaveMemoryArchiveUsed = 0;
    dropPending(false, true);
    mSaveState = ArchiveState::Loaded;
    mSaveProblem = SaveProblem::None;
    mSaveMissingOnDisk = false;
}

// ---------------------------------------------------------------- loading

void CloudSaveManager::loadSaveArchive()
{
    if (!SaveArchive::getStatusFlag()) {
        mSaveState = ArchiveState::Blocked;
        reportProblem(SaveProblem::PassphraseMissing, false);
        return;
    }
    bool refused = false;
    bool usedBackup = false;
    performFileRead(getSaveFilePath(), [&](const std::string& path, bool ok) {
        if (!ok) {
            refused = true;
            return;
        }
        // Newest first; the long-term copy last.
        const std::string candidates[] = {path, getBackupFilePath(0), getBackupFilePath(1), getBackupFilePath(5)};
        constexpr int kCount = 4;
        bool present[kCount] = {};
        bool anyPresent = false;
        bool mainUnreadable = false;
        bool anyLocked = false;
        for (int i = 0; i < kCount; ++i) {
            Candidate c = examine(candidates[i]);
            if (c.status == SaveFiles::ReadStatus::Missing)
                continue;
            present[i] = true;
            anyPresent = true;
            if (c.newer) {
                // A later game wrote this: using an older copy would throw its
                // progress away at the next write.
                kiln::log("CloudSaveManager::readSave save version %u is newer than ours", c.parsed.version);
                mSaveState = ArchiveState::Blocked;
                reportProblem(SaveProblem::NewerVersion, false);
                return;
            }
            if (c.status != SaveFiles::ReadStatus::Ok) {
                // There, but not for us to read (a folder, no permission, too
                // big, not a file at all, the disk refusing): an older backup
                // is used, and the file moved aside so that nothing is lost.
                kiln::log("CloudSaveManager::readSave %s cannot be read (status %d)", candidates[i].c_str(),
                          static_cast<int>(c.status));
                mainUnreadable = mainUnreadable || i == 0;
                continue;
            }
            anyLocked = anyLocked || c.locked;
            if (!c.usable) {
                if (i == 0)
                    kiln::log("CloudSaveManager::readSave problem with save, trying to use backup. "
                              "miSaveMemoryArchiveUsed=%li",
                              static_cast<long>(c.bytes.size()));
                continue;
            }
            if (i > 0) {
                kiln::log("  using backup index %d.", i == 3 ? 5 : i - 1);
                for (int j = 0; j < i; ++j)
                    if (present[j])
                        moveAside(candidates[j]);
                usedBackup = true;
            }
            std::fill(mSaveArchive.begin(), mSaveArchive.end(), 0);
            std::copy(c.bytes.begin(), c.bytes.end(), mSaveArchive.begin());
            miSaveMemoryArchiveUsed = static_cast<int64_t>(c.bytes.size());
            dropPending(false, c.bytes.empty());
            mSaveState = ArchiveState::Loaded;
            mSaveProblem = SaveProblem::None;
            mSaveMissingOnDisk = false;
            // A backup in use, or an earlier form, is written as our own
            // container at the next dump.
            mbSaveArchiveChanged = mbSaveArchiveChanged || i > 0 || c.parsed.form == SaveContainer::Form::Legacy;
            kiln::log("CloudSaveManager::readSave isValid=%d orvversion=%d", 1, static_cast<int>(c.parsed.version));
            return;
        }
        if (!anyPresent) {
            // A first start: an empty save that later reads try again.
            miSaveMemoryArchiveUsed = 0;
            dropPending(false, true);
            mSaveState = ArchiveState::Loaded;
            mSaveMissingOnDisk = true;
            kiln::log("CloudSaveManager::readSave isValid=%d orvversion=%d", 0, 0);
            return;
        }
        if (anyLocked) {
            // Saves of ours, intact by their CRC, and not one opens: the
            // passphrase is wrong, so the install is damaged, not the saves.
            SAVE_TRACK_LOG("No save of any generation decrypts: the install is damaged.");
            mSaveState = ArchiveState::Blocked;
            reportProblem(SaveProblem::InstallDamaged, false);
            return;
        }
        if (mainUnreadable) {
            // Nothing else to fall back on: wait, the disk may answer later.
            mSaveState = ArchiveState::NotLoaded;
            reportProblem(SaveProblem::Unreadable, false);
            return;
        }
        for (const auto& candidate : candidates)
            if (SaveFiles::exists(candidate))
                keepAside(candidate);
        mSaveState = ArchiveState::Blocked;
        reportProblem(SaveProblem::Damaged, false);
    });
    if (refused) {
        SAVE_TRACK_LOG("Reading save failed.");
        mSaveState = ArchiveState::NotLoaded;
        reportProblem(SaveProblem::Unreadable, false);
        return;
    }
    if (mSaveState == ArchiveState::Loaded)
        keepLongTermBackup();
    if (usedBackup)
        tellPlayer(SaveProblem::UsingBackup);
}

void CloudSaveManager::keepLongTermBackup()
{
    const std::string gen5 = getBackupFilePath(5);
    const std::string gen1 = getBackupFilePath(1);
    // Only an intact generation is worth keeping for the long term.
    if (!SaveFiles::exists(gen5) && SaveFiles::exists(gen1) && examine(gen1).usable)
        SaveFiles::copyFileAtomically(gen1, gen5, SaveContainer::MAX_FILE_SIZE);
}

void CloudSaveManager::loadCacheArchive()
{
    if (!SaveArchive::getStatusFlag()) {
        mCacheState = ArchiveState::Blocked;
        reportProblem(SaveProblem::PassphraseMissing, true);
        return;
    }
    const std::string path = getCacheFilePath();
    // Its documents are checked as the save's are: one that does not load
    // (200,000 nested brackets, the wrong kinds) is left out below.
    Candidate c = examine(path);
    std::fill(mCacheArchive.begin(), mCacheArchive.end(), 0);
    miCacheMemoryArchiveUsed = 0;
    dropPending(true, true);
    if (c.status == SaveFiles::ReadStatus::Missing) {
        mCacheState = ArchiveState::Loaded;
        return;
    }
    if (c.newer) {
        mCacheState = ArchiveState::Blocked;
        reportProblem(SaveProblem::NewerVersion, true);
        return;
    }
    if (c.status == SaveFiles::ReadStatus::Unreadable || c.status == SaveFiles::ReadStatus::TooBig) {
        mCacheState = ArchiveState::NotLoaded;
        kiln::log("CloudSaveManager::readCache cache unreadable now");
        return;
    }
    if (c.locked) {
        mCacheState = ArchiveState::Blocked;
        reportProblem(SaveProblem::InstallDamaged, true);
        return;
    }
    if (c.usable) {
        std::copy(c.bytes.begin(), c.bytes.end(), mCacheArchive.begin());
        miCacheMemoryArchiveUsed = static_cast<int64_t>(c.bytes.size());
        dropPending(true, c.bytes.empty());
        mCacheState = ArchiveState::Loaded;
        return;
    }
    // Keep what can be kept: the entries that still read back whole and
    // load; the container as it was stays beside it.
    keepAside(path);
    std::vector<std::string> salvaged;
    int64_t size = c.bytes.empty() ? 0
                                   : SaveArchive::salvageArchive(c.bytes.data(), static_cast<int64_t>(c.bytes.size()),
                                                                 mCacheArchive.data(), ARCHIVE_CAPACITY, &salvaged,
                                                                 CloudSaveManager::isUsableDocument);
    kiln::log("CloudSaveManager::readCache damaged cache, salvaged %d entries", static_cast<int>(salvaged.size()));
    miCacheMemoryArchiveUsed = size < 0 ? 0 : size;
    if (size < 0)
        std::fill(mCacheArchive.begin(), mCacheArchive.end(), 0);
    mCacheState = ArchiveState::Loaded;
    mbCacheArchiveChanged = true;
}

// ---------------------------------------------------------------- documents

std::string CloudSaveManager::readSave(const std::string& name)
{
    if (!gSaveInitialized)
        return "";
    if (mSaveState == ArchiveState::NotLoaded ||
        (mSaveState == ArchiveState::Loaded && miSaveMemoryArchiveUsed == 0 && mSaveMissingOnDisk &&
         mSavePending.changes.empty()))
        loadSaveArchive();
    if (mSaveState != ArchiveState::Loaded)
        return "";
    std::optional<std::string> pendingData;
    if (pendingEntry(false, name, pendingData))
        return pendingData.value_or("");
    std::string out;
    if (!SaveArchive::readMemoryArchive(mSaveArchive.data(), miSaveMemoryArchiveUsed, name, out)) {
        SAVE_TRACK_LOG("CloudSaveManager::readMemoryArchive archive error.");
        return "";
    }
    return out;
}

std::string CloudSaveManager::readCache(const std::string& name)
{
    if (mCacheState == ArchiveState::NotLoaded)
        loadCacheArchive();
    if (mCacheState != ArchiveState::Loaded)
        return "";
    std::optional<std::string> pendingData;
    if (pendingEntry(true, name, pendingData))
        return pendingData.value_or("");
    std::string out;
    if (!SaveArchive::readMemoryArchive(mCacheArchive.data(), miCacheMemoryArchiveUsed, name, out)) {
        SAVE_TRACK_LOG("CloudSaveManager::readMemoryArchive archive error.");
        return "";
    }
    return out;
}

void CloudSaveManager::dropPending(bool cache, bool ownBuild)
{
    PendingWrites& pending = cache ? mCachePending : mSavePending;
    pending.changes.clear();
    pending.bound = 0;
    pending.ownBuild = ownBuild;
}

bool CloudSaveManager::pendingEntry(bool cache, const std::string& name, std::optional<std::string>& out) const
{
    const PendingWrites& pending = cache ? mCachePending : mSavePending;
    if (pending.changes.empty())
        return false;
    const std::string key = SaveArchive::normaliseEntryName(name);
    for (const SaveArchive::Change& change : pending.changes)
        if (change.name == key) {
            out = change.data;
            return true;
        }
    return false;
}

bool CloudSaveManager::flushPending(bool cache)
{
    PendingWrites& pending = cache ? mCachePending : mSavePending;
    if (pending.changes.empty())
        return true;
    std::vector<unsigned char>& archive = cache ? mCacheArchive : mSaveArchive;
    int64_t& used = cache ? miCacheMemoryArchiveUsed : miSaveMemoryArchiveUsed;
    int64_t size = SaveArchive::rebuildArchiveWithChanges(archive.data(), used, mTempArchive.data(), ARCHIVE_CAPACITY,
                                                          pending.changes);
    if (size < 0) {
        if (cache)
            SAVE_TRACK_LOG("Problem writing cache.");
        else
            SAVE_TRACK_LOG("CloudSaveManager::writeSave failed (miSaveMemoryArchiveUsed == -1)");
        std::fill(mTempArchive.begin(), mTempArchive.end(), 0);
        return false; // the writes stay pending, the archive as it was
    }
    archive.swap(mTempArchive);
    // The old archive is now the spare buffer: only its used bytes need
    // clearing (past them it is all zeros already).
    const int64_t oldUsed = used;
    used = size;
    std::fill(mTempArchive.begin(), mTempArchive.begin() + static_cast<std::ptrdiff_t>(std::clamp<int64_t>(oldUsed, 0, ARCHIVE_CAPACITY)), 0);
    dropPending(cache, true);
    return true;
}

int CloudSaveManager::writeToArchive(bool cache, const std::string& name, const char* data, int64_t length,
                                     bool remove, bool deferDump)
{
    ArchiveState state = cache ? mCacheState : mSaveState;
    if (state != ArchiveState::Loaded) {
        // Writing into an archive we never read would replace every other
        // document of its container at the next dump.
        kiln::log("CloudSaveManager::write%s refused: archive not loaded (%s)", cache ? "Cache" : "Save",
                  name.c_str());
        return 0;
    }
    std::vector<unsigned char>& archive = cache ? mCacheArchive : mSaveArchive;
    int64_t& used = cache ? miCacheMemoryArchiveUsed : miSaveMemoryArchiveUsed;
    PendingWrites& pending = cache ? mCachePending : mSavePending;

    // Kept pending when the rebuild cannot fail later: the arguments are
    // sound, the archive with every pending write surely fits, and the
    // result equals applying the writes one by one (a write or removal after
    // a pending removal of the same name could meet a second entry of that
    // name, so it is built now).
    const std::string key = SaveArchive::normaliseEntryName(name);
    const bool argsOk = remove || (data && length >= -1);
    const int64_t size = remove || !argsOk ? 0 : (length == -1 ? static_cast<int64_t>(std::strlen(data)) + 1 : length);
    auto it = std::find_if(pending.changes.begin(), pending.changes.end(),
                           [&](const SaveArchive::Change& c) { return c.name == key; });
    const int64_t grow = remove ? 0 : SaveArchive::entrySizeBound(key, size);
    const bool keepPending = argsOk && pending.ownBuild && size <= SaveArchive::MAX_ENTRY_SIZE &&
                             (it == pending.changes.end() || it->data) &&
                             used + pending.bound + grow <= ARCHIVE_CAPACITY;
    if (keepPending) {
        if (it == pending.changes.end()) {
            pending.changes.push_back({key, std::nullopt});
            it = pending.changes.end() - 1;
        }
        if (remove)
            it->data.reset();
        else
            it->data.emplace(data, static_cast<size_t>(size));
        pending.bound += grow;
    } else {
        if (!flushPending(cache))
            return 0;
        int64_t built = remove ? SaveArchive::rebuildArchiveWithoutEntry(archive.data(), used, mTempArchive.data(),
                                                                         ARCHIVE_CAPACITY, name)
                               : SaveArchive::rebuildArchiveWithEntry(archive.data(), used, mTempArchive.data(),
                                                                      ARCHIVE_CAPACITY, name, data, length);
        if (built < 0) {
            if (cache)
                SAVE_TRACK_LOG("Problem writing cache.");
            else
                SAVE_TRACK_LOG("CloudSaveManager::writeSave failed (miSaveMemoryArchiveUsed == -1)");
            std::fill(mTempArchive.begin(), mTempArchive.end(), 0);
            return 0; // the archive in memory and its file stay as they were
        }
        archive.swap(mTempArchive);
        used = built;
        std::fill(mTempArchive.begin(), mTempArchive.end(), 0);
        pending.ownBuild = true;
    }
    (cache ? mbCacheArchiveChanged : mbSaveArchiveChanged) = true;
    if (deferDump || mbInSceneTransition || miSaveTransactionDepth > 0) {
        ++miDeferredSaveCount;
        return 1;
    }
    return dumpSaveContentsToFile() ? 1 : 0;
}

int CloudSaveManager::writeSave(const std::string& name, const char* data, int64_t length, bool deferDump)
{
    if (!gSaveInitialized)
        return 0;
    return writeToArchive(false, name, data, length, false, deferDump);
}

int CloudSaveManager::deleteFromSave(const std::string& name, bool deferDump)
{
    if (!gSaveInitialized)
        return 0;
    return writeToArchive(false, name, nullptr, 0, true, deferDump);
}

bool CloudSaveManager::existsInSave(const std::string& name)
{
    if (!gSaveInitialized || mSaveState != ArchiveState::Loaded)
        return false;
    std::optional<std::string> pendingData;
    if (pendingEntry(false, name, pendingData))
        return pendingData.has_value();
    return SaveArchive::archiveHasEntry(mSaveArchive.data(), miSaveMemoryArchiveUsed, name);
}

int CloudSaveManager::writeCache(const std::string& name, const char* data, int64_t length, bool deferDump)
{
    if (mCacheState == ArchiveState::NotLoaded)
        loadCacheArchive();
    return writeToArchive(true, name, data, length, false, deferDump);
}

int CloudSaveManager::deleteFromCache(const std::string& name, bool deferDump)
{
    if (mCacheState == ArchiveState::NotLoaded)
        loadCacheArchive();
    return writeToArchive(true, name, nullptr, 0, true, deferDump);
}

bool CloudSaveManager::existsInCache(const std::string& name)
{
    if (mCacheState != ArchiveState::Loaded)
        return false;
    std::optional<std::string> pendingData;
    if (pendingEntry(true, name, pendingData))
        return pendingData.has_value();
    return SaveArchive::archiveHasEntry(mCacheArchive.data(), miCacheMemoryArchiveUsed, name);
}

std::string CloudSaveManager::readSettings(const std::string& name)
{
    return SaveArchive::readEntryFromFileArchive(getSettingsFilePath(), name);
}

bool CloudSaveManager::writeSettings(const std::string& name, const char* data, int64_t length)
{
    return SaveArchive::writeEntryToFileArchive(getSettingsFilePath(), name, data, length);
}

int CloudSaveManager::getSaveORVFileVersion()
{
    if (!gSaveInitialized)
        return 0;
    int version = 0;
    performFileRead(getSaveFilePath(), [&](const std::string& path, bool ok) {
        if (!ok)
            return;
        version = SaveContainer::checkORVFileVersion(path);
        if (version < 0)
            version = SaveContainer::checkORVFileVersion(getBackupFilePath(0));
        if (version < 0)
            version = SaveContainer::checkORVFileVersion(getBackupFilePath(1));
    });
    return version;
}

// ---------------------------------------------------------------- dumps

bool CloudSaveManager::rotateBackups(const std::string& target, const std::vector<unsigned char>& current)
{
    const std::string gen0 = getBackupFilePath(0);
    const std::string gen1 = getBackupFilePath(1);
    // Both generations live in one folder: the folder sync that ends the
    // write of generation 0 (or of the container beside it) makes this
    // rename durable as well, so it needs no sync of its own (each costs
    // milliseconds on a phone's disk).
    if (SaveFiles::exists(gen0) && SaveFileOps::get().rename(gen0.c_str(), gen1.c_str()) != 0)
        return false;
    SaveFiles::removeFile(getBackupFilePath(2));
    // A container in the backups' own folder becomes generation 0 as a second
    // name of its file: its bytes were synced when it was written and nothing
    // ever writes into a save file in place (every write is a new file
    // renamed over the old), so the link needs neither a copy nor a sync of
    // its own; the folder sync after the new container's rename makes it
    // durable. Where there are no hard links, or in another folder, the
    // bytes just checked are written as a copy.
    if (SaveFiles::folderOf(target) == SaveFiles::folderOf(gen0) && SaveFiles::linkFile(target, gen0))
        return true;
    return SaveFiles::writeFileAtomically(gen0, current.data(), current.size());
}

bool CloudSaveManager::writeSaveContainerWithBackups(const std::string& target, bool throughStorage)
{
    if (!flushPending(false))
        return false;
    SaveFiles::ReadResult onDisk = SaveFiles::readFile(target, SaveContainer::MAX_FILE_SIZE);
    if (onDisk.status == SaveFiles::ReadStatus::Ok &&
        SaveContainer::parse(onDisk.bytes.data(), onDisk.bytes.size()).form == SaveContainer::Form::Newer) {
        kiln::log("CloudSaveManager::dumpSaveContentsToFile - save on disk is newer, not overwritten");
        return false;
    }
    // Backups come from the container itself (in the cloud: the cloud file,
    // not its working copy), and only from an intact one: rotating a damaged
    // file in would push the good generations out.
    const bool intact = onDisk.status == SaveFiles::ReadStatus::Ok &&
                        SaveContainer::parse(onDisk.bytes.data(), onDisk.bytes.size()).form !=
                            SaveContainer::Form::Damaged;
    if (onDisk.status == SaveFiles::ReadStatus::Unreadable || onDisk.status == SaveFiles::ReadStatus::TooBig) {
        kiln::log("CloudSaveManager::dumpSaveContentsToFile - Problem with creating backups");
        return false;
    }
    // Generation 0 is the container as just read and checked.
    if (intact && !rotateBackups(target, onDisk.bytes)) {
        kiln::log("CloudSaveManager::dumpSaveContentsToFile - Problem with creating backups");
        return false;
    }
    auto step = [this](const std::string& path, bool ok) {
        if (!ok)
            return false;
        if (!SaveContainer::writeORVFile(path, mSaveArchive.data(), miSaveMemoryArchiveUsed,
                                         static_cast<int32_t>(SaveContainer::CURRENT_VERSION))) {
            kiln::log("CloudSaveManager::dumpSaveContentsToFile - Error with writeMemoryArchiveToFile. Old file kept.");
            return false;
        }
        return true;
    };
    return throughStorage ? performFileWrite(target, step) : step(target, true);
}

bool CloudSaveManager::dumpSaveContentsToFile()
{
    if (!mbSaveDumpingEnabled) {
        kiln::log("CloudSaveManager::dumpSaveContentsToFile DUMPING DISABLED");
        return false;
    }
    bool saveResult = true;
    if (mbSaveArchiveChanged) {
        saveResult = mSaveState == ArchiveState::Loaded && writeSaveContainerWithBackups(getSaveFilePathForDump(), true);
        // Only a written container clears the flag: a failed dump is retried by the next one.
        if (saveResult)
            mbSaveArchiveChanged = false;
    }
    if (!mbSaveArchiveChanged && !mWhenSaveWritten.empty()) {
        std::vector<std::function<void()>> written;
        written.swap(mWhenSaveWritten);
        for (const std::function<void()>& fn : written)
            fn();
    }
    bool cacheResult = true;
    if (mbCacheArchiveChanged) {
        cacheResult = mCacheState == ArchiveState::Loaded && flushPending(true) &&
                      SaveContainer::writeORVFile(getCacheFilePath(), mCacheArchive.data(), miCacheMemoryArchiveUsed,
                                                  static_cast<int32_t>(SaveContainer::CURRENT_VERSION));
        if (cacheResult)
            mbCacheArchiveChanged = false;
    }
    // A save the player was already told about (damaged, newer, unreadable)
    // is not a failed write; a loaded one that would not go to disk is, and
    // the player hears it once, and again once writing works again.
    const bool attempted = (mSaveState == ArchiveState::Loaded) || (mCacheState == ArchiveState::Loaded);
    if (attempted && !(saveResult && cacheResult) && !mWriteFailing) {
        mWriteFailing = true;
        tellPlayer(SaveProblem::WriteFailed);
    } else if (saveResult && cacheResult && mWriteFailing) {
        mWriteFailing = false;
        tellPlayer(SaveProblem::WriteRecovered);
    }
    return saveResult && cacheResult;
}

void CloudSaveManager::runWhenSaveWritten(std::function<void()> fn)
{
    if (!fn)
        return;
    if (!mbSaveArchiveChanged) {
        fn();
        return;
    }
    mWhenSaveWritten.push_back(std::move(fn));
}

void CloudSaveManager::enableSaveDumping()
{
    kiln::log("CloudSaveManager::enableSaveDumping");
    mbSaveDumpingEnabled = true;
}

void CloudSaveManager::startSaveTransaction()
{
    ++miSaveTransactionDepth;
}

void CloudSaveManager::finishSaveTransaction()
{
    if (miSaveTransactionDepth <= 0) {
        // An unbalanced finish must not switch deferral off for the rest of the run.
        kiln::log("CloudSaveManager::finishSaveTransaction without a start; ignored");
        return;
    }
    --miSaveTransactionDepth;
    if (miSaveTransactionDepth > 0 || mbInSceneTransition)
        return;
    kiln::log("CloudSaveManger::finishSaveTransaction received %d save calls inside transaction", miDeferredSaveCount);
    miDeferredSaveCount = 0;
    dumpSaveContentsToFile();
}

void CloudSaveManager::startSceneTransitionTransaction()
{
    if (mbInSceneTransition)
        kiln::log("CloudSaveManger::startSceneTransitionTransaction. Just so you know - someone already started that.");
    mbInSceneTransition = true;
}

void CloudSaveManager::finishSceneTransitionTransaction()
{
    mbInSceneTransition = false;
    if (miSaveTransactionDepth > 0)
        return;
    kiln::log("CloudSaveManger::finishSceneTransitionTransaction received %d save calls inside transaction",
              miDeferredSaveCount);
    miDeferredSaveCount = 0;
    dumpSaveContentsToFile();
}

void CloudSaveManager::appDidEnterBackground()
{
    kiln::log("CloudSaveManager::appDidEnterBackground");
    if (!gSaveInitialized)
        return;
    if (mbInSceneTransition || miSaveTransactionDepth > 0) {
        kiln::log("  not dumping. currently in transaction.");
    } else {
        bool ok = dumpSaveContentsToFile();
        kiln::log("  dumping save from memory to disk. success=%d", ok ? 1 : 0);
    }
    if (mpCloudSave)
        mpCloudSave->removeFilePresenter();
}

// ---------------------------------------------------------------- cloud

void CloudSaveManager::authenticateCloud(std::function<void(bool)> callback)
{
    mbCloudEnabledOnDevice = mpCloudSave && mpCloudSave->isCloudAvailable();
    kiln::log("Cloud enabled on device: %s", mbCloudEnabledOnDevice ? "TRUE" : "FALSE");
    if (!mpCloudSave) {
        mbCloudEnabledForApp = false;
        if (callback)
            callback(false);
        return;
    }
    mpCloudSave->authenticate([this, callback](bool found) {
        mbCloudEnabledForApp = found;
        if (callback)
            callback(found);
    });
}

bool CloudSaveManager::isCloudEnabledForDevice() { return mpCloudSave && mpCloudSave->isCloudAvailable(); }
bool CloudSaveManager::isCloudEnabledForApp() { return mpCloudSave && mpCloudSave->hasCloudContainer(); }
bool CloudSaveManager::isSaveFileInCloud() { return mpCloudSave && mpCloudSave->fileExistsInCloud(SAVE_FILE_NAME); }
bool CloudSaveManager::hasSaveFileConflicts() { return mpCloudSave && mpCloudSave->hasFileConflicts(SAVE_FILE_NAME); }
bool CloudSaveManager::resolveCloudSaveConflicts()
{
    if (!mpCloudSave)
        return false;
    const bool replaced = mpCloudSave->resolveCloudSaveConflicts();
    // A later game's save lost to an older one we can read: it was kept, and
    // the player plays on from the older one until they update.
    if (mpCloudSave->takeKeptNewerSave())
        tellPlayer(SaveProblem::NewerKept);
    return replaced;
}

void CloudSaveManager::switchToCloudSave(bool overwrite)
{
    kiln::log("CloudSaveManager::switchToCloudSave");
    if (!mpCloudSave)
        return;
    const std::string local = getLocalSaveFilePath();
    if (!fileExists(local))
        return;
    kiln::log("CloudSaveManager::trying to move file to cloud");
    mpCloudSave->moveFileToCloud(local, overwrite);
}

void CloudSaveManager::toggleSaveSourceWithTransitionToMainMenu()
{
    switchSaveSourceWithTransitionToMainMenu(selectedStorage() == 2 ? 1 : 2);
}

void CloudSaveManager::switchSaveSourceWithTransitionToMainMenu(int targetStorage)
{
    kiln::log("CloudSaveManager::toggleSaveSourceWithTransitionToMainMenu");
    // What was scheduled belongs to the progress being left.
    if (SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance())
        notifications->cancelAllLocalNotifications();
    startSceneTransitionTransaction();
    restartFromMainMenu(targetStorage);
}

void CloudSaveManager::restartFromMainMenu(int targetStorage)
{
    if (mRestartPending)
        return;
    mRestartPending = true;
    auto reset = [this, targetStorage] {
        mRestartPending = false;
        resetSaveSide(targetStorage);
    };
    if (mRestartFromMainMenu)
        mRestartFromMainMenu(reset);
    else
        reset();
}

void CloudSaveManager::resetSaveSide(int targetStorage)
{
    // Nothing the player did may be lost by a switch: write what is pending,
    // and when leaving the cloud keep the latest save as the local container.
    // The cache holds progress too (kept presents, boards in progress): a
    // change it alone holds is written as well. At the main menu writing
    // waits for the game proper, so that a first start's defaults make no
    // save; a switch begun there still writes what changed in a save that
    // was read from its container, as the game proper would have.
    const bool saveChanged = mSaveState == ArchiveState::Loaded && mbSaveArchiveChanged;
    const bool cacheChanged = mCacheState == ArchiveState::Loaded && mbCacheArchiveChanged;
    const bool playersProgress = mbSaveDumpingEnabled || (mSaveState == ArchiveState::Loaded && !mSaveMissingOnDisk);
    if ((saveChanged || cacheChanged) && playersProgress) {
        const bool inTransition = mbInSceneTransition;
        const int32_t depth = miSaveTransactionDepth;
        mbSaveDumpingEnabled = true;
        const bool ok = dumpSaveContentsToFile();
        kiln::log("CloudSaveManager::switch dumped pending changes, success=%d", ok ? 1 : 0);
        mbInSceneTransition = inTransition;
        miSaveTransactionDepth = depth;
    }
    if (mSaveState == ArchiveState::Loaded) {
        if (targetStorage != 2 && usesCloud() && miSaveMemoryArchiveUsed > 0) {
            if (!writeSaveContainerWithBackups(getLocalSaveFilePath(), false)) {
                SAVE_TRACK_LOG("CloudSaveManager::switch could not keep a local copy of the save");
                reportProblem(SaveProblem::Unreadable, false);
            }
        }
    }
    mbSaveDumpingEnabled = false;
    mbCloudEnabledOnDevice = false;
    mbCloudEnabledForApp = false;
    std::fill(mSaveArchive.begin(), mSaveArchive.end(), 0);
    std::fill(mCacheArchive.begin(), mCacheArchive.end(), 0);
    std::fill(mTempArchive.begin(), mTempArchive.end(), 0);
    miSaveMemoryArchiveUsed = 0;
    miCacheMemoryArchiveUsed = 0;
    dropPending(false, true);
    dropPending(true, true);
    mSaveState = ArchiveState::NotLoaded;
    mCacheState = ArchiveState::NotLoaded;
    mSaveMissingOnDisk = false;
    mSaveProblem = SaveProblem::None;
    mCacheProblem = SaveProblem::None;
    mbSaveArchiveChanged = false;
    mbCacheArchiveChanged = false;
    // The writes they waited for are gone with the archive.
    mWhenSaveWritten.clear();
    mbInSceneTransition = false;
    miDeferredSaveCount = 0;
    if (targetStorage != selectedStorage())
        setSelectedStorage(targetStorage);
    gSaveInitialized = false;
}

void CloudSaveManager::appWillEnterForeground()
{
    kiln::log("CloudSaveManager::appWillEnterForeground");
    if (!gStaticConfigLoaded || !gSaveInitialized || !mpCloudSave)
        return;
    if (!mPause) {
        // The game holds still while the cloud is asked, unless someone else pauses it.
        mPause = [] {
            if (kiln::Director* director = kiln::Director::getInstance())
                director->pause();
        };
        mResume = [] {
            if (kiln::Director* director = kiln::Director::getInstance())
                director->resume();
        };
    }
    mpCloudSave->addFilePresenter();
    const bool available = mpCloudSave->isCloudAvailable();
    const bool container = available && mpCloudSave->hasCloudContainer();
    if (available != mbCloudEnabledOnDevice || container != mbCloudEnabledForApp) {
        const bool wasUsingCloud = usesCloud();
        const bool signedIn = available && !mbCloudEnabledOnDevice;
        const bool containerAppeared = container && !mbCloudEnabledForApp;
        if (wasUsingCloud && (!available || !container)) {
            // Signed out (or the container went away): carry on locally.
            switchSaveSourceWithTransitionToMainMenu(1);
        } else if (signedIn || containerAppeared) {
            // The cloud became usable: switch to it and look for the container again.
            switchSaveSourceWithTransitionToMainMenu(2);
        } else {
            // A local player stays local; only the remembered state changes.
            mbCloudEnabledOnDevice = available;
            mbCloudEnabledForApp = container;
        }
        return;
    }
    if (mbCloudEnabledOnDevice && mbCloudEnabledForApp && selectedStorage() == 2) {
        if (mPause)
            mPause();
        mpCloudSave->syncCloud([this](bool synced) { onForegroundSynced(synced); });
    }
}

void CloudSaveManager::onForegroundSynced(bool synced)
{
    auto resume = [this] {
        if (mResume)
            mResume();
    };
    if (!synced) {
        kiln::log("CloudSaveManager::appWillEnterForeground - cloud did not answer in time. Carry on.");
        resume();
        return;
    }
    if (hasSaveFileConflicts()) {
        if (resolveCloudSaveConflicts())
            kiln::log("Save was in conflict and WAS replaced with better version.");
        else
            kiln::log("Save was in conflict but WAS NOT replaced with other version.");
    }
    if (mbSaveArchiveChanged) {
        kiln::log("CloudSaveManager::appWillEnterForeground isCurrentSaveDumped=%d", 0);
        resume();
        return;
    }
    kiln::log("CloudSaveManager::appWillEnterForeground isCurrentSaveDumped=%d", mbSaveDumpingEnabled ? 1 : 0);
    if (!mbSaveDumpingEnabled || mSaveState != ArchiveState::Loaded) {
        resume();
        return;
    }
    bool changed = false;
    bool damaged = false;
    bool readable = false;
    performFileRead(getSaveFilePath(), [&](const std::string& path, bool ok) {
        if (!ok)
            return;
        Candidate c = examine(path);
        if (c.status == SaveFiles::ReadStatus::Unreadable || c.status == SaveFiles::ReadStatus::TooBig)
            return;
        readable = true;
        if (c.status == SaveFiles::ReadStatus::Missing || c.newer) {
            changed = miSaveMemoryArchiveUsed > 0 || c.newer;
            return;
        }
        if (!c.usable) {
            damaged = true;
            return;
        }
        changed = static_cast<int64_t>(c.bytes.size()) != miSaveMemoryArchiveUsed ||
                  c.parsed.version != SaveContainer::CURRENT_VERSION ||
                  !std::equal(c.bytes.begin(), c.bytes.end(), mSaveArchive.begin());
    });
    if (!readable) {
        SAVE_TRACK_LOG("readORVFileToMemory returned -1");
        kiln::log("CloudSaveManager::appWillEnterForeground - save could not be read now. Carry on.");
    } else if (damaged) {
        // Never take damaged bytes over the good save in memory: write ours
        // back, the damaged file moved aside first so that it is neither lost
        // nor rotated into the backups in place of a good generation.
        kiln::log("CloudSaveManager::appWillEnterForeground - save on disk is damaged. Keeping ours.");
        moveAside(getSaveFilePath());
        mbSaveArchiveChanged = true;
        dumpSaveContentsToFile();
    } else if (changed) {
        kiln::log("CloudSaveManager::appWillEnterForeground - Save did change. Reloading.");
        int storage = selectedStorage();
        restartFromMainMenu(storage);
    } else {
        kiln::log("CloudSaveManager::appWillEnterForeground - Save did not change. Carry on.");
    }
    resume();
}
