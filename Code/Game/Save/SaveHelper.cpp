/*
 * Ranks save containers by the progress stored in their documents, and reads single values out of
 * an archive. getBestSaveIndex turns each path into a BestSaveStats through readStats, which reads
 * the file, checks the container's form, has its entries verified and then collects the counters;
 * the list is sorted with ranksAbove and the front element's original index is the answer. The
 * document readers share parseEntry, which takes the caller's bytes or, for a null archive, the
 * save loaded in CloudSaveManager. A missing or wrongly typed member leaves a default instead of
 * failing the read.
 */
#include "Save/SaveHelper.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <tuple>

#include "Save/CloudSaveManager.h"
#include "Save/SaveArchive.h"
#include "Save/SaveContainer.h"
#include "Save/SaveFiles.h"
#include "kiln/base/Log.h"
#include "kiln/base/JsonText.h"
#include <cstring>

namespace {

// Returns true only when the root is an object, so callers can use FindMember on doc without
// checking first.
bool parseEntry(const unsigned char* archive, long size, const std::string& name, rapidjson::Document& doc)
{
    // For a null archive the size argument is ignored and replaced by the store's own.
    if (!archive) {
        CloudSaveManager* store = CloudSaveManager::getInstance();
        if (!store->isSaveArchiveLoaded())
            return false;
        archive = store->saveArchiveBytes().data();
        size = static_cast<long>(store->saveArchiveSize());
    }
    std::string text;
    if (!SaveArchive::readMemoryArchive(archive, size, name, text) || text.empty())
        return false;
    // Documents are stored with their terminating zero byte.
    kiln::parseJson(doc, text.c_str(), std::strlen(text.c_str()));
    return !doc.HasParseError() && doc.IsObject();
}

} // namespace

// Overwrites only the counters it finds, so stats must come in already initialised.
void SaveHelper::readProfileCounters(const unsigned char* archive, long size, BestSaveStats& stats)
{
    rapidjson::Document doc;
    if (!parseEntry(archive, size, "profile.orv", doc))
        return;
    auto info = doc.FindMember("ProfileInfo");
    if (info == doc.MemberEnd() || !info->value.IsObject())
        return;
    const auto& p = info->value;
    auto member = [&](const char* key) -> const rapidjson::Value* {
        auto it = p.FindMember(key);
        return it == p.MemberEnd() ? nullptr : &it->value;
    };
    if (auto v = member("InappsValueSum"); v && v->IsDouble())
        stats.inAppValue = v->GetDouble();
    // The type must match: an ExpTotal of -5 is not a Uint64 and leaves the field as it was.
    if (auto v = member("ExpTotal"); v && v->IsUint64())
        stats.totalExperience = v->GetUint64();
    if (auto v = member("ConstructionsInAllVillagesCount"); v && v->IsInt())
        stats.constructionsInAllVillages = v->GetInt();
    if (auto v = member("ConstructionsInAllLandsCount"); v && v->IsInt())
        stats.constructionsInAllLands = v->GetInt();
    if (auto v = member("ObstacleIndex"); v && v->IsInt())
        stats.obstacleIndex = v->GetInt();
}

int SaveHelper::readCaravanProgress(const unsigned char* archive, long size)
{
    rapidjson::Document doc;
    if (!parseEntry(archive, size, "CaravanChallenges.orv", doc))
        return 0;
    auto caravan = doc.FindMember("Caravan");
    if (caravan == doc.MemberEnd() || !caravan->value.IsObject())
        return 0;
    auto list = caravan->value.FindMember("CaravanChallenges");
    if (list == caravan->value.MemberEnd() || !list->value.IsArray())
        return 0;
    // Summed in 64 bits and clamped afterwards: two counts of 2,000,000,000 give 4,000,000,000,
    // returned as 2,147,483,647 instead of overflowing an int.
    int64_t sum = 0;
    for (const auto& element : list->value.GetArray()) {
        if (!element.IsObject())
            continue;
        auto count = element.FindMember("CurrentCount");
        if (count != element.MemberEnd() && count->value.IsInt())
            sum += count->value.GetInt();
    }
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::vector<int> SaveHelper::readVillageBuildingsHistory(int villageId, const unsigned char* archive, long size)
{
    std::vector<int> history;
    rapidjson::Document doc;
    if (!parseEntry(archive, size, "VillageDefs/villageDefSave" + std::to_string(villageId) + ".orv", doc))
        return history;
    auto def = doc.FindMember("VillageDefinition");
    if (def == doc.MemberEnd() || !def->value.IsObject())
        return history;
    auto list = def->value.FindMember("BuildingsHistory");
    if (list == def->value.MemberEnd() || !list->value.IsArray())
        return history;
    // Elements that are not numbers are dropped, so a position in the result can differ from the
    // position in the document.
    for (const auto& element : list->value.GetArray())
        if (element.IsNumber())
            history.push_back(*kiln::jsonInteger<int>(element));
    return history;
}

// Only a literal true locks the village; a document that cannot be read counts as unlocked.
bool SaveHelper::isVillageLocked(int villageId, const unsigned char* archive, long size)
{
    rapidjson::Document doc;
    if (!parseEntry(archive, size, "VillageScenes/villageSceneSave" + std::to_string(villageId) + ".orv", doc))
        return false;
    auto info = doc.FindMember("VillageInfo");
    if (info == doc.MemberEnd() || !info->value.IsObject())
        return false;
    auto locked = info->value.FindMember("VillageLocked");
    return locked != info->value.MemberEnd() && locked->value.IsTrue();
}

SaveHelper::BestSaveStats SaveHelper::readStats(const std::string& path)
{
    BestSaveStats stats;
    SaveFiles::ReadResult file = SaveFiles::readFile(path, SaveContainer::MAX_FILE_SIZE);
    if (file.status != SaveFiles::ReadStatus::Ok)
        return stats;
    SaveContainer::Parsed parsed = SaveContainer::parse(file.bytes.data(), file.bytes.size());
    // Set before the early return, so a newer save can be told apart from a damaged one although
    // both stay unreadable.
    stats.newer = parsed.form == SaveContainer::Form::Newer;
    if (parsed.form != SaveContainer::Form::Current && parsed.form != SaveContainer::Form::Legacy)
        return stats;
    // Points into file.bytes, which must stay alive and unchanged until the counters are read.
    const unsigned char* payload = file.bytes.data() + parsed.payloadOffset;
    const long size = static_cast<long>(file.bytes.size() - parsed.payloadOffset);
    // A save the store would refuse to load (a document that does not load)
    // ranks as unreadable too.
    if (size < 1 || !SaveArchive::allEntriesReadWhole(payload, size, false, CloudSaveManager::isUsableDocument))
        return stats;
    stats.readable = true;
    readProfileCounters(payload, size, stats);
    stats.caravanProgress = readCaravanProgress(payload, size);
    return stats;
}

bool SaveHelper::ranksAbove(const BestSaveStats& a, const BestSaveStats& b)
{
    // Compared left to right, the first difference deciding: an inAppValue of 4.99 with 100
    // experience beats 0 with 1,000,000. The index comes last and differs for each candidate, so
    // the sort has no equal elements.
    auto key = [](const BestSaveStats& s) {
        return std::make_tuple(s.readable, s.inAppValue, s.totalExperience, s.obstacleIndex, s.caravanProgress,
                               s.constructionsInAllVillages, s.constructionsInAllLands, s.index);
    };
    return key(a) > key(b);
}

// An index comes back even when nothing is readable: three missing files tie up to the index, and
// 2 is returned. Callers that care must check readability themselves.
int SaveHelper::getBestSaveIndex(const std::vector<std::string>& paths)
{
    kiln::log("SaveHelper::getBestSaveIndex pathsSize=%li", static_cast<long>(paths.size()));
    if (paths.empty())
        return -1;
    std::vector<BestSaveStats> stats;
    for (size_t i = 0; i < paths.size(); ++i) {
        stats.push_back(readStats(paths[i]));
        // Recorded before the sort, which loses the original positions.
        stats.back().index = static_cast<int32_t>(i);
    }
    std::sort(stats.begin(), stats.end(), ranksAbove);
    kiln::log("Chose better save with tag=%i", stats.front().index);
    return stats.front().index;
}
