/*
 * Reads the configuration tables into records it owns and serves them to the game by id. Most
 * loaders walk a table row by row, reject bad or repeated rows, move the good record into an
 * owning map and add raw pointers to secondary indexes, which therefore must not outlive that map.
 * The static tables load apart from the dynamic ones, whose order matters because boards look up
 * puzzles and limits look up entities and villages. ApplyRemoteConfiguration then overwrites
 * values in the loaded records, so it belongs after both halves.
 */
#include "Data/DefinitionsManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "Audio/AudioManager.h"
#include "Data/TableRow.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Settings/Settings.h"
#include "Challenges/ChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Challenges/AchievementManager.h"
#include "Ads/Fuseboxx.h"
#include "kiln/base/Log.h"
#include "kiln/platform/Application.h"

// These delays are static, so they outlive destroy() and keep a remotely set value when the store
// is created again.
int64_t DefinitionsManager::sRefreshDelay = 600;
int64_t DefinitionsManager::sRefreshFriendsListDelay = 600;
int64_t DefinitionsManager::sRefreshKingdomDelay = 600;
int64_t DefinitionsManager::sRefreshQueueDelay = 600;

namespace {

// Null until create() and again after destroy(), which is why callers such as BaseEntity test
// getInstance() before using it.
DefinitionsManager* s_instance = nullptr;

// The lists of data-driven actions. Triples of code and two parameters; an
// item of -1 where a code is expected stands alone; an incomplete triple at
// the end of the cell is ignored.
std::vector<ActionData> readTriples(TableRow& row, size_t column, bool strictFloats)
{
    std::vector<ActionData> actions;
    const std::vector<std::string> items = row.TextList(column);
    size_t i = 0;
    while (i < items.size()) {
        // Only one item is skipped, so a placeholder may stand before real actions: "-1;5;1.5;2"
        // gives the single action (5, 1.5, 2). A -1 in a parameter place is an ordinary number,
        // because this test looks only at the start of a triple.
        if (ParseLenientInt(items[i]) == -1) {
            ++i;
            continue;
        }
        if (i + 2 >= items.size())
            break;
        const int code = ParseLenientInt(items[i]);
        float first = 0.0f;
        float second = 0.0f;
        const bool ok = strictFloats ? ParseStrictFloat(items[i + 1], first) && ParseStrictFloat(items[i + 2], second)
                                     : ParseLenientFloat(items[i + 1], first) && ParseLenientFloat(items[i + 2], second);
        if (!ok) {
            row.Reject("action parameters '%s;%s' of cell %zu are not finite numbers", items[i + 1].c_str(),
                       items[i + 2].c_str(), column);
            // The actions collected so far are dropped too. An empty list can also mean a cell
            // without actions, so the caller has to look at row.valid() to tell the two apart.
            return {};
        }
        actions.emplace_back(code, first, second);
        i += 3;
    }
    return actions;
}

// Pairs of (id, amount), lenient; pairs whose id is `skipBelowOrEqual` or
// less are skipped; the first amount of an id stays; a lone tail is ignored.
std::vector<std::pair<int, int>> readPairs(TableRow& row, size_t column)
{
    std::vector<std::pair<int, int>> pairs;
    const std::vector<std::string> items = row.TextList(column);
    // Complete pairs come back unfiltered, -1 ids and repeats included; LoadEntities and
    // LoadCastle skip the -1 ids themselves. "4;10;7" gives only (4, 10).
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        pairs.emplace_back(ParseLenientInt(items[i]), ParseLenientInt(items[i + 1]));
    return pairs;
}

// Unlike strictInts this has no rejection step of its own, and it keeps -1 items. Callers that
// read -1 as "none" have to filter it.
std::vector<int> lenientInts(TableRow& row, size_t column)
{
    std::vector<int> values;
    for (const std::string& item : row.TextList(column))
        values.push_back(ParseLenientInt(item));
    return values;
}

// Every item a strict int; one that is not rejects the row.
std::vector<int> strictInts(TableRow& row, size_t column)
{
    std::vector<int> values;
    for (const std::string& item : row.TextList(column)) {
        int value = 0;
        if (!ParseStrictInt(item, value)) {
            row.Reject("list item '%s' of cell %zu is not an integer", item.c_str(), column);
            return {};
        }
        values.push_back(value);
    }
    return values;
}

// Shared by the paint and the coat-of-arms tables. The record comes back as a raw pointer that the
// caller must store or delete; null means the row was refused and there is nothing to free.
ColorDefinition* readColorRow(TableRow& row, int* defaultSlot)
{
    if (!row.Require(8))
        return nullptr;
    auto record = new ColorDefinition();
    record->id = row.Int(0);
    // Only the low byte of each channel is kept, so 256 becomes 0 and -1 becomes 255 instead of
    // failing the row.
    record->color = kiln::Color3B(static_cast<uint8_t>(row.Int(1) & 0xFF), static_cast<uint8_t>(row.Int(2) & 0xFF),
                                  static_cast<uint8_t>(row.Int(3) & 0xFF));
    record->offeredFromStart = row.Int(4) != 0;
    record->sortOrder = row.Int(5);
    *defaultSlot = row.Int(6);
    record->unlockKey = row.Int(7);
    // The cell readers report trouble through the row and not through their result, so one test
    // after the last cell covers them together.
    if (!row.valid()) {
        delete record;
        return nullptr;
    }
    return record;
}

void sortBySortOrder(std::vector<ColorDefinition*>& list)
{
    // The sort is stable, so colours with the same sortOrder keep the order they already had in
    // the list.
    std::stable_sort(list.begin(), list.end(),
                     [](const ColorDefinition* a, const ColorDefinition* b) { return a->sortOrder < b->sortOrder; });
}

// Returns the flag it was given, so a loader can log and leave in one condition: if
// (rejectDuplicate(...)) return. It does not touch the stored record.
bool rejectDuplicate(TableRow& row, bool present, int id)
{
    if (present)
        row.Reject("id %d is already defined; the first row stays", id);
    return present;
}

// Works in long long so that limits such as INT_MIN and INT_MAX can be passed and compared without
// narrowing. Both ends are included.
bool inRange(long long value, long long low, long long high)
{
    return value >= low && value <= high;
}

// A farm's seasons run in a cycle; a year of no moves would turn the seasons
// over forever.
bool rejectEmptyYear(TableRow& row, int listId, const int (&seasons)[4])
{
    // A list of -1 means there is no farm, so its seasons do not matter. A row already refused is
    // left alone, so a second reason is not piled on the first.
    if (listId == -1 || !row.valid())
        return false;
    // Four ints can exceed the int range, hence the wider sum. Seasons {10, 10, -1, -1} give 18
    // and pass; four missing ones give -4 and fail.
    long long year = 0;
    for (int length : seasons)
        year += length;
    if (year >= 1)
        return false;
    // The loaders do not use the result of this function; they test row.valid() afterwards, which
    // the rejection has changed.
    return !row.Reject("the farm's seasons add up to %lld moves; a year needs at least one", year);
}

} // namespace

DefinitionsManager* DefinitionsManager::getInstance()
{
    return s_instance;
}

// A second call keeps the existing store and its records. Creating it loads no tables; that takes
// the two Load calls.
void DefinitionsManager::create()
{
    if (!s_instance)
        s_instance = new DefinitionsManager();
}

// The pointer is reset after the destructor has run, so getInstance() still answers during the
// teardown, with tables already partly emptied. Calling this without a store does nothing.
void DefinitionsManager::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

DefinitionsManager::DefinitionsManager()
{
    // Level 0 has a row of its own before any table is read. Code such as levelRow calls front()
    // and back() without a test, so mLevels must not become empty.
    mLevels.push_back(LevelDefinition{});
}

DefinitionsManager::~DefinitionsManager()
{
    Clear();
    ClearDynamicDefinitions();
}

void DefinitionsManager::Clear()
{
    // Lists and indexes of raw pointers are emptied before the map that owns their records, here
    // the offered and default colours before mColors. The same order repeats below for spots, coat
    // colours, chests, treasures, collections, castle parts and products; a new index needs the
    // same care.
    mOfferedColors.clear();
    std::fill(std::begin(mDefaultColors), std::end(mDefaultColors), nullptr);
    mColors.clear();
    mBoosters.clear();
    mSpotsBySpotId.clear();
    mSpotsByVillage.clear();
    mSpots.clear();
    mDialogs.clear();
    mOfferedCoatColors.clear();
    mDefaultCoatColor = nullptr;
    mCoatColors.clear();
    mKingdomLevels.clear();
    mChestsByPair.clear();
    mChests.clear();
    mTreasuresByPair.clear();
    mTreasures.clear();
    mCollectionsByPair.clear();
    mAllCollections.clear();
    mCollections.clear();
    mCastleByLand.clear();
    mCastleLayouts.clear();
    mCastle.clear();
    mActiveInApps.clear();
    mInApps.clear();
    mPromos.clear();
    mLights.clear();
    mDailyRewards.clear();
    // Villages, caravans and quests point into the groups; they go first.
    ClearDynamicDefinitions();
    mPuzzleGroups.clear();
    mLands.clear();
    // Lowered at the end, once the tables are gone. A fresh LoadStaticDefinitions raises it again.
    mStaticLoaded = false;
}

void DefinitionsManager::LoadStaticDefinitions()
{
    LoadVarData();
    LoadColors();
    LoadSounds();
    LoadMusic();
    LoadBoosters();
    LoadLands();
    LoadLandSlots();
    LoadDialogs();
    LoadCoatColors();
    LoadKingdomLevels();
    LoadLevels();
    LoadChests();
    LoadTreasures();
    LoadCollections();
    LoadCastle();
    LoadInApps();
    LoadPromos();
    LoadAdRewards();
    LoadUpdatePopups();
    LoadTradePorts();
    LoadCredits();
    LoadLanguageBlacklists();
    LoadLights();
    LoadDailyRewards();
    LoadCoatOfArms();
    // Raised after the last table, so the flag does not claim success while loading is still going
    // on. It says that the loaders ran, not that no row was rejected.
    mStaticLoaded = true;
}

// The order carries dependencies. Puzzles come first because the board lists expand puzzle groups;
// entities and villages precede the table that sets limits between them; resources are linked to
// groups once both are known. InitVillagePuzzles closes the sequence, when boards, limits and
// links are in place.
void DefinitionsManager::LoadDynamicDefinitions()
{
    LoadPuzzles();
    LoadMinerals();
    LoadResources();
    LoadEntities();
    LoadFarmBoards();
    LoadMineBoards();
    LoadSeaBoards();
    LoadVillages();
    LoadFinishedVillages();
    LoadVillagesDefinitions();
    LoadSocialQuests();
    LoadChallenges();
    LoadAchievements();
    LoadCaravans();
    LinkResourcesToPuzzleGroups();
    InitVillagePuzzles();
    mDynamicLoaded = true;
}

void DefinitionsManager::ClearDynamicDefinitions()
{
    // The owners of rules (villages, quests, caravans) go before the puzzles
    // their rules copy from.
    mCaravans.clear();
    mRoyalQuestsByKey.clear();
    mRoyalQuestsByGroup.clear();
    mRoyalQuests.clear();
    mPresets.clear();
    mVillages.clear();
    // Within one board kind the lists and the group index point at records, so records is emptied
    // last.
    for (BoardLists& lists : mBoardLists) {
        lists.lists.clear();
        lists.byGroup.clear();
        lists.records.clear();
    }
    // These typed views and the slot index borrow from mEntities and must go before it.
    mBuildings.clear();
    mWorkers.clear();
    mTools.clear();
    mBuildingsBySlot.clear();
    mEntities.clear();
    mEntityLayouts.clear();
    mResources.clear();
    mMinerals.clear();
    mDiscoverable.clear();
    mPuzzles.clear();
    // Lands belong to the static tables and stay loaded, but their saves hold the state of a game,
    // so the saves are reset in place instead of being dropped with the land.
    for (auto& [id, land] : mLands)
        land->Save->Reset();
    mDynamicLoaded = false;
}

// ---------------------------------------------------------------------------
// Config/var_data.csv

void DefinitionsManager::LoadVarData()
{
    const std::vector<std::string> rows = SplitRows(ReadFileToString("Config/var_data.csv"));
    // Starts at 1 to pass over the heading. With several data rows, a later row overwrites the
    // single values of an earlier one, while the list columns keep adding items.
    for (size_t r = 1; r < rows.size(); ++r) {
        std::vector<std::string> cells;
        SplitTokens(',', rows[r], cells);
        if (cells.empty())
            continue;
        const int rowNumber = static_cast<int>(r);
        // A cell that cannot be read leaves its field untouched, so the default or an earlier
        // row's value remains in force and the rest of the row is still used.
        auto bad = [&](size_t column) {
            kiln::log("DefinitionsManager: Config/var_data.csv row %d cell %zu '%s' is not a number; kept %s",
                      rowNumber, column, cells[column].c_str(), "the previous value");
        };
        // The lenient integer form assigns whatever the parser returns and has no path to the log;
        // the other number readers keep the old value when parsing fails.
        auto lenientInt = [&](size_t c, int& field) { field = ParseLenientInt(cells[c]); };
        auto lenientFloat = [&](size_t c, float& field) {
            float value = 0.0f;
            if (ParseLenientFloat(cells[c], value))
                field = value;
            else
                bad(c);
        };
        auto strictInt = [&](size_t c, int& field) {
            int value = 0;
            if (ParseStrictInt(cells[c], value))
                field = value;
            else
                bad(c);
        };
        auto strictFloat = [&](size_t c, float& field) {
            float value = 0.0f;
            if (ParseStrictFloat(cells[c], value))
                field = value;
            else
                bad(c);
        };
        // Two different refusals: text that is no integer is logged, while a number outside 0 to 4
        // leaves the field as it was without a message.
        auto currency = [&](size_t c, int& field) {
            int value = 0;
            if (!ParseStrictInt(cells[c], value))
                bad(c);
            else if (inRange(value, 0, 4))
                field = value;
        };
        auto lenientList = [&](size_t c, std::vector<int>& list) {
            std::vector<std::string> items;
            SplitTokens(';', cells[c], items);
            for (const std::string& item : items)
                list.push_back(ParseLenientInt(item));
        };
        // A value's meaning is its column position, so new settings have to be appended at the
        // end. A short row leaves the remaining fields as they were, and cells after column 38 are
        // ignored.
        for (size_t c = 0; c < cells.size() && c <= 38; ++c) {
            switch (c) {
            case 0: lenientFloat(c, board_tool_price_factor); break;
            case 1: lenientInt(c, mine_extra_moves); break;
            case 2: lenientFloat(c, var_data_2); break;
            case 3: lenientFloat(c, var_data_3); break;
            case 4: lenientInt(c, village_challenge_slots); break;
            case 5: lenientFloat(c, accumulated_value); break;
            case 6: strictFloat(c, challenge_skip_seconds_per_rune); break;
            case 7: lenientInt(c, swap_buildings_price); break;
            case 8: lenientInt(c, paint_price); break;
            case 9: lenientList(c, special_building_ids); break;
            case 10: strictInt(c, magic_fields_cost); break;
            case 11: strictInt(c, farm_more_moves); break;
            case 12: strictInt(c, pirate_shot_gold); break;
            case 13: strictInt(c, challenge_reroll_price); break;
            case 14: currency(c, challenge_reroll_currency); break;
            case 15: strictInt(c, ambasadors); break;
            case 16: strictInt(c, ambasador_timer); break;
            // The column is passed over but keeps its place, so the ones after it stay aligned.
            case 17: break;
            case 18: strictInt(c, changer_264_limit); break;
            case 19: strictInt(c, portal_worker_limit); break;
            case 20: strictInt(c, portal_worker_price_step); break;
            case 21: strictFloat(c, gift_weight); break;
            case 22: strictInt(c, social_quests_max); break;
            case 23: strictInt(c, social_quests_buy); break;
            case 24: strictFloat(c, mine_rune_probability); break;
            case 25: strictInt(c, land_deco_price_rise); break;
            case 26: strictInt(c, check_rq); break;
            case 27: strictInt(c, skip_trade_offer_price); break;
            case 28: currency(c, skip_trade_offer_currency); break;
            case 29: strictInt(c, trade_offer_warning_time); break;
            case 30: strictInt(c, pirate_cooldown); break;
            case 31: lenientList(c, dialog_sound_ids); break;
            case 32: lenientList(c, changer_piece_ids); break;
            case 33: strictInt(c, changer_253_limit); break;
            case 34: {
                int value = 0;
                if (ParseStrictInt(cells[c], value))
                    winter_holidays_mode = value != 0;
                else
                    bad(c);
                break;
            }
            case 35: strictFloat(c, friend_xp_bonus); break;
            case 36: strictFloat(c, xp_bonus_reminder_fraction); break;
            case 37: strictInt(c, portal_worker_price_max); break;
            case 38: strictInt(c, ad_limit); break;
            default: break;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Presentation tables

void DefinitionsManager::LoadColors()
{
    ForEachTableRow("colors.csv", SplitMode::Compressed, [&](TableRow& row) {
        int slot = 0;
        ColorDefinition* record = readColorRow(row, &slot);
        if (!record)
            return;
        // readColorRow has already allocated the record, so a repeated id must be deleted by hand
        // here; the first colour with that id stays.
        if (mColors.count(record->id)) {
            rejectDuplicate(row, true, record->id);
            delete record;
            return;
        }
        // Ownership moves into the map while the object stays at its address, so the raw pointer
        // can still be used for the two lists below.
        mColors.emplace(record->id, std::unique_ptr<ColorDefinition>(record));
        if (record->offeredFromStart)
            mOfferedColors.push_back(record);
        // The first row naming a slot wins it. Slots 1 to 3 map to places 0 to 2, and any other
        // number, such as 0, claims no default.
        if (slot >= 1 && slot <= 3 && !mDefaultColors[slot - 1])
            mDefaultColors[slot - 1] = record;
    });
    sortBySortOrder(mOfferedColors);
}

void DefinitionsManager::LoadSounds()
{
    if (AudioManager* audio = AudioManager::getInstance())
        audio->LoadSoundTable();
}

void DefinitionsManager::LoadMusic()
{
    if (AudioManager* audio = AudioManager::getInstance())
        audio->LoadMusicTable();
}

void DefinitionsManager::LoadDialogs()
{
    // A repeated id is not an error in this table: rows with the same id are lines of one dialog,
    // added in table order.
    ForEachTableRow("dialogs.csv", SplitMode::Exact, [&](TableRow& row) {
        if (row.Text(0).empty())
            return;
        if (!row.Require(8))
            return;
        const int id = row.Int(0);
        DialogLine line;
        line.speaker = row.Int(1);
        line.position = row.Int(2);
        line.textKey = row.Text(3);
        line.pictureName = row.Text(4);
        // An empty scale cell means the picture's natural size, 1.0.
        line.pictureScale = row.Text(5).empty() ? 1.0f : row.Float(5);
        line.showOnce = row.Int(6) != 0;
        line.alternateStyle = row.Int(7) != 0;
        if (!row.valid())
            return;
        // Reached only by a valid row, so a bad one cannot leave an empty dialog behind. The index
        // operator creates a null entry for a new id, which the next step fills.
        auto& dialog = mDialogs[id];
        if (!dialog)
            dialog = std::make_unique<DialogDefinition>(id);
        dialog->AddLine(line);
    });
}

void DefinitionsManager::LoadLights()
{
    // The class comes from the hook if one is set, then from Settings, and is 3 if neither exists.
    int performanceClass = 3;
    if (performanceClassSource)
        performanceClass = performanceClassSource();
    else if (Settings* settings = Settings::getInstance())
        performanceClass = settings->miDevicePerformanceClass;
    ForEachTableRow("lights.csv", SplitMode::Compressed, [&](TableRow& row) {
        const int id = row.Int(0);
        float channel[3] = {0.0f, 0.0f, 0.0f};
        // Cells run from 0 to 255 and colours from 0 to 1, so 51 becomes 0.2. A missing channel
        // stays at 0.
        for (size_t c = 1; c <= 3; ++c)
            if (row.Has(c))
                channel[c - 1] = static_cast<float>(row.Int(c)) / 255.0f;
        const int newestOnly = row.IntOr(4, 0);
        if (!row.valid())
            return;
        // Flagged rows load only on class 4, so the default class 3 skips them. This comes before
        // the duplicate test, so a skipped row does not take up its id.
        if (newestOnly != 0 && performanceClass != 4)
            return;
        if (mLights.count(id)) {
            rejectDuplicate(row, true, id);
            return;
        }
        mLights.emplace(id, kiln::Color4F(channel[0], channel[1], channel[2], 1.0f));
    });
}

void DefinitionsManager::LoadCredits()
{
    ForEachTableRow("credits.csv", SplitMode::Compressed, [&](TableRow& row) {
        if (!row.Require(2))
            return;
        // The first text for a key stays; a repeated key is dropped without a log line.
        mCredits.emplace(row.Text(0), row.Text(1));
    });
}

// Null means the puzzle has no light, including the case where its row was left out for the
// device's performance class.
const kiln::Color4F* DefinitionsManager::GetPuzzleLightColor(int puzzleId) const
{
    const auto it = mLights.find(puzzleId);
    return it == mLights.end() ? nullptr : &it->second;
}

std::string DefinitionsManager::GetCreditImageName(const std::string& key) const
{
    const auto it = mCredits.find(key);
    return it == mCredits.end() ? std::string() : it->second;
}

// Slots count from 1. Null is returned for a slot outside 1 to 3 and for one that no row claimed,
// so callers need a fallback colour.
ColorDefinition* DefinitionsManager::GetDefaultColor(int slot) const
{
    return slot >= 1 && slot <= 3 ? mDefaultColors[slot - 1] : nullptr;
}

// One key can open several colours at once. Colours already offered are passed over, so unlocking
// the same key twice adds nothing, and the new sort puts the additions in their display places.
void DefinitionsManager::unlock(const Owned<ColorDefinition>& all, std::vector<ColorDefinition*>& offered, int key)
{
    for (const auto& [id, colour] : all)
        if (colour->unlockKey == key && std::find(offered.begin(), offered.end(), colour.get()) == offered.end())
            offered.push_back(colour.get());
    sortBySortOrder(offered);
}

bool DefinitionsManager::isOffered(const Owned<ColorDefinition>& all, const std::vector<ColorDefinition*>& offered,
                                   int key)
{
    // The first colour found with the key answers for the whole key, which fits unlock(), where
    // colours sharing a key are offered together. A key that no colour uses counts as not offered.
    for (const auto& [id, colour] : all)
        if (colour->unlockKey == key)
            return std::find(offered.begin(), offered.end(), colour.get()) != offered.end();
    return false;
}

// ---------------------------------------------------------------------------
// Commerce tables

void DefinitionsManager::LoadInApps()
{
    ForEachTableRow("inapps.csv", SplitMode::Compressed, [&](TableRow& row) {
        const int id = ParseLenientInt(row.Text(0));
        if (rejectDuplicate(row, mInApps.count(id) != 0, id))
            return;
        auto record = std::make_unique<InAppDefinition>();
        record->id = id;
        record->idText = IdText(id);
        const size_t n = row.size();
        // From here on, each cell is read only if the row is long enough; a short row keeps the
        // record's defaults for the rest.
        if (n > 1) record->desc = row.Text(1);
        if (n > 2) record->active = row.LenientInt(2) != 0;
        if (n > 3) record->category = row.LenientInt(3);
        if (n > 4) {
            const std::vector<std::string> items = row.TextList(4);
            // A leading "-1" means no rewards. Otherwise the items are triples of kind, type and
            // value, and a tail is dropped: "2;1;7;4;3" gives the single reward (2, 1, 7).
            if (!items.empty() && items[0] != "-1")
                for (size_t i = 0; i + 2 < items.size(); i += 3)
                    record->param1.push_back(
                        {ParseLenientInt(items[i]), ParseLenientInt(items[i + 1]), ParseLenientInt(items[i + 2])});
        }
        if (n > 5) record->param2 = row.Text(5);
        if (n > 6) record->original_price = row.LenientInt(6);
        if (n > 7) record->png_filename = row.TextList(7);
        if (n > 8 && row.Text(8) != "-1") record->bonus_png = row.TextList(8);
        if (n > 9) record->downloadable = row.LenientInt(9) != 0;
        if (n > 10) record->priority = row.LenientInt(10);
        if (n > 11) record->best = row.LenientInt(11) != 0;
        if (n > 12) record->popular = row.LenientInt(12) != 0;
        if (n > 13) record->sale = row.LenientInt(13);
        // Village ids must be clean integers. One bad item rejects the row, and the whole product
        // is left out by the test at the end.
        if (n > 14) record->unlocked_in_village = strictInts(row, 14);
        if (n > 15) record->furtherTexts[0] = row.Text(15);
        if (n > 16) record->productIdentifier = row.Text(16);
        // Columns 17 to 22 fill places 1 to 6 of furtherTexts. Place 0 came from column 15,
        // because column 16 between them holds the product identifier.
        for (size_t c = 17; c <= 22 && c < n; ++c)
            record->furtherTexts[c - 16] = row.Text(c);
        if (row.valid())
            mInApps.emplace(id, std::move(record));
    });
}

void DefinitionsManager::LoadPromos()
{
    ForEachTableRow("promos.csv", SplitMode::Compressed, [&](TableRow& row) {
        auto record = std::make_unique<PromoDefinition>();
        record->villageId = row.Int(0);
        record->level = row.IntOr(1, 0);
        // -1 is the tables' "none": a list of -1 is an empty list.
        auto ids = [&](size_t c) {
            std::vector<int> out;
            if (row.Has(c))
                for (int id : row.IntList(c))
                    if (id != -1)
                        out.push_back(id);
            return out;
        };
        record->onList = ids(2);
        record->offList = ids(3);
        if (!row.valid())
            return;
        auto& levels = mPromos[record->villageId];
        // The first row for a village and level stays; a repeat is dropped without a log line.
        if (levels.count(record->level))
            return;
        // The key is copied out first, so it does not depend on the record once that has been
        // moved.
        const int level = record->level;
        levels.emplace(level, std::move(record));
    });
}

void DefinitionsManager::LoadAdRewards()
{
    ForEachTableRow("ad_reward.csv", SplitMode::Compressed, [&](TableRow& row) {
        const int id = row.Int(0);
        if (!row.valid() || rejectDuplicate(row, mAdRewards.count(id) != 0, id))
            return;
        auto record = std::make_unique<AdRewardDefinition>();
        record->id = id;
        record->idText = IdText(id);
        if (row.Has(1)) {
            const int currency = row.Int(1);
            // A currency outside 1 to 4 leaves the default of -1 and the reward is still stored,
            // unlike a cell that fails to parse and costs the whole row.
            if (inRange(currency, 1, 4))
                record->currency = currency;
        }
        record->value = row.IntOr(2, 0);
        record->chance = row.FloatOr(3, 0.0f);
        if (row.valid())
            mAdRewards.emplace(id, std::move(record));
    });
}

void DefinitionsManager::LoadUpdatePopups()
{
    ForEachTableRow("updatepopup.csv", SplitMode::Compressed, [&](TableRow& row) {
        const int id = row.Int(0);
        if (!row.valid() || rejectDuplicate(row, mUpdatePopups.count(id) != 0, id))
            return;
        auto record = std::make_unique<UpdatePopupDefinition>();
        record->id = id;
        // Only the exact value 1 sets the flag; a missing cell counts as 0.
        record->shown = row.IntOr(1, 0) == 1;
        record->keyPrefix = row.TextOr(2, "");
        if (row.valid())
            mUpdatePopups.emplace(id, std::move(record));
    });
}

// Adds to the active set without removing anything, and a product that is already active is kept
// once. Being active here means being unlocked by a village; the product's own active field is a
// separate matter.
void DefinitionsManager::AddActiveInAppsForVillage(int villageId)
{
    for (const auto& [id, product] : mInApps)
        if (std::find(product->unlocked_in_village.begin(), product->unlocked_in_village.end(), villageId) !=
            product->unlocked_in_village.end())
            mActiveInApps.emplace(id, product.get());
}

void DefinitionsManager::RebuildActiveInApps(const std::vector<int>& villageIds)
{
    // The set is a snapshot. It has to be rebuilt when the list of villages shrinks, or when
    // remote configuration changes a product's unlocked_in_village, because neither change reaches
    // it by itself.
    mActiveInApps.clear();
    for (int village : villageIds)
        AddActiveInAppsForVillage(village);
}

bool DefinitionsManager::HasActiveInAppOfCategory(const std::vector<int>& ids, int category) const
{
    // Ids that are unknown or not unlocked give null from the lookup and are simply passed over,
    // so the list may name products the player cannot see yet.
    for (int id : ids)
        if (const InAppDefinition* product = GetActiveInAppDefinition(id); product && product->category == category)
            return true;
    return false;
}

namespace {

// The colour keys an upgrade of the shop unlocks (its rewards of type 1).
std::vector<int> colourKeysOf(const InAppDefinition& product)
{
    std::vector<int> keys;
    // Only products of category 3 can unlock colours, so others give an empty list even if they
    // carry rewards of type 1.
    if (product.category != 3)
        return keys;
    // Repeated keys are dropped and the order of the rewards is kept.
    for (const InAppReward& reward : product.param1)
        if (reward.type == 1 && std::find(keys.begin(), keys.end(), reward.value) == keys.end())
            keys.push_back(reward.value);
    return keys;
}

} // namespace

// Considers the products whether or not they are active, so the result covers colours that can be
// bought at some point, not just now. A key sold by two products appears once.
std::vector<int> DefinitionsManager::GetPurchasableColorKeys() const
{
    std::vector<int> keys;
    for (const auto& [id, product] : mInApps)
        for (int key : colourKeysOf(*product))
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
    return keys;
}

int DefinitionsManager::GetColorPackOfferId() const
{
    for (const auto& [id, product] : mInApps) {
        const InAppDefinition* active = GetActiveInAppDefinition(id);
        // Both conditions must hold: a village has unlocked the product, and the product itself is
        // enabled.
        if (!active || !active->IsEnabled())
            continue;
        // One colour key not yet offered is enough to propose the pack. A pack whose keys are
        // already offered is passed over, and -1 means that nothing is left to propose.
        for (int key : colourKeysOf(*product))
            if (!IsColorOffered(key))
                return id;
    }
    return -1;
}

// Village and level must both match exactly. There is no fall back to a lower level, so a level
// without a row has no promotion.
PromoDefinition* DefinitionsManager::GetPromoDefinition(int villageId, int level) const
{
    const auto village = mPromos.find(villageId);
    if (village == mPromos.end())
        return nullptr;
    const auto it = village->second.find(level);
    return it == village->second.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------------------
// Remote configuration

bool DefinitionsManager::ApplyRemoteConfiguration()
{
    // Without the remote client the table values stay in force, and that counts as success.
    // Overrides are written into the records themselves, so after a reload of the tables this has
    // to run again.
    Fuseboxx* remote = Fuseboxx::getInstance();
    if (!remote)
        return true;
    auto ignored = [](const std::string& key, const std::string& value) {
        kiln::log("DefinitionsManager: remote value %s='%s' is out of range; ignored", key.c_str(), value.c_str());
    };
    // Each setter answers whether the value was taken.
    auto withInt = [&](const std::string& key, long long low, long long high, auto&& set) {
        // An empty answer means the key is not configured and is skipped quietly. Anything else
        // must be a whole integer within both limits, otherwise the old value stays and the
        // refusal is logged.
        const std::string value = Fuseboxx::GetGameConfigurationValue(key);
        if (value.empty())
            return;
        int parsed = 0;
        if (!ParseStrictInt(value, parsed) || !inRange(parsed, low, high))
            return ignored(key, value);
        set(parsed);
    };
    auto withFloat = [&](const std::string& key, float low, float high, auto&& set) {
        const std::string value = Fuseboxx::GetGameConfigurationValue(key);
        if (value.empty())
            return;
        float parsed = 0.0f;
        // Limits are inclusive. A value is refused rather than pulled into range, so a chance of
        // 1.5 leaves the table's chance and does not become 1.
        if (!ParseStrictFloat(value, parsed) || parsed < low || parsed > high)
            return ignored(key, value);
        set(parsed);
    };
    auto withText = [&](const std::string& key, auto&& set) {
        const std::string value = Fuseboxx::GetGameConfigurationValue(key);
        if (!value.empty())
            set(value);
    };
    auto recordKey = [](const char* format, const std::string& idText) {
        // snprintf cuts a key that would exceed the buffer, so an overlong id gives a shortened
        // key instead of writing past the end.
        char key[128];
        std::snprintf(key, sizeof(key), format, idText.c_str());
        return std::string(key);
    };
    constexpr long long kMaxInt = INT_MAX;
    // Lies just below the largest float, so an infinite value fails the upper limit.
    constexpr float kMaxFloat = 3.0e38f;

    // 1. Tuning values. Prices, counts and times are never negative.
    withInt("var_data-magic_fields_cost", 0, kMaxInt, [&](int v) { magic_fields_cost = v; });
    // Sent as a float but stored as an int. The upper limit is the largest float below 2 to the
    // power of 31, so the cast cannot overflow; 2.7 is stored as 2.
    withFloat("var_data-ambasadors", 0.0f, 2147483520.0f, [&](float v) { ambasadors = static_cast<int>(v); });
    // The lower limit is 1, so a remote value cannot turn the timer into zero or a negative
    // number.
    withFloat("var_data-ambasador_timer", 1.0f, 2147483520.0f, [&](float v) { ambasador_timer = static_cast<int>(v); });
    withFloat("var_data-gift_weight", 0.0f, kMaxFloat, [&](float v) { gift_weight = v; });
    withInt("var_data-social_quests_max", 0, kMaxInt, [&](int v) { social_quests_max = v; });
    withInt("var_data-social_quests_buy", 0, kMaxInt, [&](int v) { social_quests_buy = v; });
    withFloat("var_data-mine_rune_probability", 0.0f, 1.0f, [&](float v) { mine_rune_probability = v; });
    withInt("var_data-land_deco_price_rise", 0, kMaxInt, [&](int v) { land_deco_price_rise = v; });
    // The one tuning value here that accepts -1.
    withInt("var_data-check_rq", -1, kMaxInt, [&](int v) { check_rq = v; });
    withInt("var_data-skip_trade_offer_price", 0, kMaxInt, [&](int v) { skip_trade_offer_price = v; });
    withInt("var_data-skip_trade_offer_currency", 0, 4, [&](int v) { skip_trade_offer_currency = v; });
    withInt("var_data-trade_offer_warning_time", 0, kMaxInt, [&](int v) { trade_offer_warning_time = v; });
    withInt("var_data-pirate_cooldown", 0, kMaxInt, [&](int v) { pirate_cooldown = v; });
    // The full int range is allowed because just zero or nonzero matters: 0 turns the mode off and
    // 5 turns it on.
    withInt("var_data-winter_holidays_mode", INT_MIN, kMaxInt, [&](int v) { winter_holidays_mode = v != 0; });
    withFloat("var_data-friend_xp_bonus", 0.0f, kMaxFloat, [&](float v) { friend_xp_bonus = v; });

    // 2. Refresh delays: at least a second, so no server is asked every frame.
    withInt("refreshDelay", 1, kMaxInt, [&](int v) { sRefreshDelay = v; });
    withInt("refreshFriendsListDelay", 1, kMaxInt, [&](int v) { sRefreshFriendsListDelay = v; });
    withInt("refreshKindgomDelay", 1, kMaxInt, [&](int v) { sRefreshKingdomDelay = v; });
    withInt("refreshQueueDelay", 1, kMaxInt, [&](int v) { sRefreshQueueDelay = v; });

    // 3. Server switches.
    withInt("server-royalQuestsEnabled", INT_MIN, kMaxInt, [&](int v) { royalQuestsEnabled = v == 1; });
    // Server switches are stricter than the mode above: exactly 1 turns one on, and another
    // integer such as 2 turns it off. Text that is not an integer changes nothing.
    withInt("server-giftingSystemEnabled", INT_MIN, kMaxInt, [&](int v) { giftingSystemEnabled = v == 1; });
    withInt("server-leaderboardsRegularRefreshEnabled", INT_MIN, kMaxInt,
            [&](int v) { leaderboardsRegularRefreshEnabled = v == 1; });
    withInt("server-serverFeaturesEnabled", INT_MIN, kMaxInt, [&](int v) { serverFeaturesEnabled = v == 1; });

    // 4. Castle entities.
    for (auto& [id, part] : mCastle) {
        withInt(recordKey("castle-%s-bonus", part->idText), 0, kMaxInt, [&](int v) { part->bonus = v; });
        withInt(recordKey("castle-%s-bonustime", part->idText), 0, kMaxInt, [&](int v) { part->bonusTime = v; });
    }
    // 5. Puzzles.
    for (auto& [id, puzzle] : mPuzzles) {
        // Goes through the setter, as the table loader does, so both sources treat the chance
        // alike.
        withFloat(recordKey("puzzle-%s-chance_to_unlock_puzzle", puzzle->idText), 0.0f, 1.0f,
                  [&](float v) { puzzle->SetUnlockChance(v); });
        // Remote currencies for puzzles, boosters and ad rewards start at 1, while the trade offer
        // skip also accepts 0.
        withInt(recordKey("puzzle-%s-unlock_type", puzzle->idText), 1, 4, [&](int v) { puzzle->unlockCurrency = v; });
        withInt(recordKey("puzzle-%s-unlock_value", puzzle->idText), 0, kMaxInt, [&](int v) { puzzle->unlockPrice = v; });
        withInt(recordKey("puzzle-%s-research_time", puzzle->idText), 0, kMaxInt,
                [&](int v) { puzzle->researchRequirement = v; });
    }
    // 6. Villages.
    for (auto& [id, village] : mVillages) {
        withInt(recordKey("village-%s-tax_time", village->GetIdText()), 0, kMaxInt,
                [&](int v) { village->rewardInterval = v; });
        withInt(recordKey("village-%s-taxes_value", village->GetIdText()), 0, kMaxInt,
                [&](int v) { village->rewardAmount = v; });
    }
    // 7. In-app products.
    for (auto& [id, product] : mInApps) {
        const std::string& t = product->idText;
        withInt(recordKey("iap-%s-category", t), 0, 13, [&](int v) { product->category = v; });
        withInt(recordKey("iap-%s-priority", t), INT_MIN, kMaxInt, [&](int v) { product->priority = v; });
        withText(recordKey("iap-%s-unlocked_in_village", t), [&](const std::string& value) {
            std::vector<std::string> items;
            SplitTokens(';', value, items);
            std::vector<int> villages;
            for (const std::string& item : items) {
                int village = 0;
                // The list is replaced as a whole or not at all: one item that is no integer
                // leaves the table's villages in place, even if the items before it were good.
                if (!ParseStrictInt(item, village))
                    return ignored("iap-" + t + "-unlocked_in_village", value);
                villages.push_back(village);
            }
            // An empty list is ignored, so remote configuration can change where a product is
            // unlocked but cannot clear the list. Products already in the active set are not
            // re-examined here.
            if (!villages.empty())
                product->unlocked_in_village = villages;
        });
        withInt(recordKey("iap-%s-sale", t), 0, kMaxInt, [&](int v) { product->sale = v; });
        withText(recordKey("iap-%s-param1", t), [&](const std::string& value) {
            std::vector<std::string> items;
            SplitTokens(';', value, items);
            // "-1" is ignored instead of clearing the rewards, so the table's rewards cannot be
            // removed this way.
            if (items.empty() || items[0] == "-1")
                return;
            std::vector<InAppReward> rewards;
            for (size_t i = 0; i + 2 < items.size(); i += 3) {
                InAppReward reward;
                if (!ParseStrictInt(items[i], reward.kind) || !ParseStrictInt(items[i + 1], reward.type) ||
                    !ParseStrictInt(items[i + 2], reward.value) || reward.value < 0)
                    return ignored("iap-" + t + "-param1", value);
                rewards.push_back(reward);
            }
            // Stricter than the table loader, which drops an incomplete tail: "2;1;7;4" has four
            // items and is refused entirely. The rewards collected so far live in a local list, so
            // the product is untouched until the last check has passed.
            if (rewards.empty() || items.size() % 3 != 0)
                return ignored("iap-" + t + "-param1", value);
            product->param1 = rewards;
        });
        withText(recordKey("iap-%s-param2", t), [&](const std::string& value) { product->param2 = value; });
        withInt(recordKey("iap-%s-original_price", t), 0, kMaxInt, [&](int v) { product->original_price = v; });
        withInt(recordKey("iap-%s-active", t), INT_MIN, kMaxInt, [&](int v) { product->active = v != 0; });
        withInt(recordKey("iap-%s-downloadable", t), INT_MIN, kMaxInt, [&](int v) { product->downloadable = v != 0; });
        withInt(recordKey("iap-%s-best", t), INT_MIN, kMaxInt, [&](int v) { product->best = v != 0; });
        withInt(recordKey("iap-%s-popular", t), INT_MIN, kMaxInt, [&](int v) { product->popular = v != 0; });
        withText(recordKey("iap-%s-desc", t), [&](const std::string& value) { product->desc = value; });
        // Shared by the two picture lists. A list without items leaves the old pictures in place.
        auto textList = [&](const char* format, std::vector<std::string>& field) {
            withText(recordKey(format, t), [&](const std::string& value) {
                std::vector<std::string> items;
                SplitTokens(';', value, items);
                if (!items.empty())
                    field = items;
            });
        };
        textList("iap-%s-png_filename", product->png_filename);
        textList("iap-%s-bonus_png", product->bonus_png);
    }
    // 8. Promotions.
    for (auto& [villageId, levels] : mPromos) {
        for (auto& [level, promo] : levels) {
            char key[96];
            auto list = [&](const char* which, std::vector<int>& field) {
                // The key has the form promo-village-level-on or -off. Both calls reuse one
                // buffer, which works because the text is copied into a string before the lookup.
                std::snprintf(key, sizeof(key), "promo-%i-%i-%s", villageId, level, which);
                withText(std::string(key), [&](const std::string& value) {
                    std::vector<int> ids;
                    SplitTokens(';', value, ids);
                    // As with the products, an empty list does not clear the one from the table.
                    if (!ids.empty())
                        field = ids;
                });
            };
            list("on", promo->onList);
            list("off", promo->offList);
        }
    }
    // 9. Boosters.
    for (auto& [id, booster] : mBoosters) {
        // Price and currency can be changed, but not the weight, which stays with the table and
        // the reset methods.
        withInt(recordKey("boosters-%s-price_currency", booster->idText), 1, 4,
                [&](int v) { booster->priceCurrency = v; });
        withInt(recordKey("boosters-%s-price", booster->idText), 0, kMaxInt, [&](int v) { booster->price = v; });
    }
    // 10. Ad rewards.
    for (auto& [id, reward] : mAdRewards) {
        withInt(recordKey("ad_reward-%s-currency", reward->idText), 1, 4, [&](int v) { reward->currency = v; });
        withInt(recordKey("ad_reward-%s-value", reward->idText), 0, kMaxInt, [&](int v) { reward->value = v; });
        withFloat(recordKey("ad_reward-%s-chance", reward->idText), 0.0f, kMaxFloat,
                  [&](float v) { reward->chance = v; });
    }
    // 11. Trade offers.
    for (auto& [id, offer] : mTradeOffers) {
        auto triple = [&](const char* format, int& kind, int& itemId, int& amount) {
            const std::string key = recordKey(format, offer->IdText);
            withText(key, [&](const std::string& value) {
                std::vector<std::string> items;
                SplitTokens(';', value, items);
                int v[3] = {0, 0, 0};
                // The text order is kind, id, amount. All three values are checked before the
                // first is assigned, so an offer cannot end up with a new item and an old amount.
                // Amounts of 0 are accepted, negative ones are not.
                if (items.size() != 3 || !ParseStrictInt(items[0], v[0]) || !ParseStrictInt(items[1], v[1]) ||
                    !ParseStrictInt(items[2], v[2]) || v[2] < 0)
                    return ignored(key, value);
                kind = v[0];
                itemId = v[1];
                amount = v[2];
            });
        };
        triple("trade_port-%s-sold_by_player", offer->CostKind, offer->CostId, offer->CostAmount);
        triple("trade_port-%s-bought_by_player", offer->RewardKind, offer->RewardId, offer->RewardAmount);
        // At least 1, the same rule the table loader applies to an offer's duration.
        withInt(recordKey("trade_port-%s-timer", offer->IdText), 1, kMaxInt, [&](int v) { offer->Duration = v; });
        withInt(recordKey("trade_port-%s-weight", offer->IdText), 0, kMaxInt, [&](int v) { offer->Weight = v; });
    }
    return true;
}

// ---------------------------------------------------------------------------
// Name blacklists

namespace {
// Pairs the language numbers returned by currentLanguage() with the endings of the blacklist
// files. Number 0 is the fallback list in IsNameBlacklisted, so that entry has to stay.
const std::pair<int, const char*> kBlacklistCodes[] = {
    {0, "ENG"}, {5, "DE"}, {6, "ES"}, {3, "FR"}, {4, "IT"}, {10, "JP"}, {9, "KO"}, {8, "RU"}, {16, "TU"}, {15, "PL"},
};
} // namespace

// Makes names comparable by dropping ASCII white space and lowering A to Z: "A b C" becomes "abc".
// Other bytes pass unchanged, so UTF-8 text stays intact but its accented capitals are not
// lowered. List words and player names must go through the same function, or their hashes would
// not match.
std::string DefinitionsManager::NormaliseName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            continue;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

void DefinitionsManager::LoadLanguageBlacklists()
{
    for (const auto& [language, code] : kBlacklistCodes)
        LoadLanguageBlacklist(language);
}

void DefinitionsManager::LoadLanguageBlacklist(int language)
{
    // A language that has been loaded is not read again, so repeated calls cost one lookup.
    if (mBlacklists.count(language))
        return;
    const char* code = nullptr;
    for (const auto& [number, text] : kBlacklistCodes)
        if (number == language)
            code = text;
    // A language without a file ending gets no entry, and names in that language are checked
    // against the fallback list.
    if (!code)
        return;
    std::vector<uint64_t> hashes;
    const std::vector<std::string> lines = SplitRows(ReadFileToString(std::string("Config/blacklist_") + code + ".csv"));
    // Skips the heading and then takes the first cell of each line that is not empty.
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        std::vector<std::string> cells;
        SplitTokens(',', lines[i], cells, SplitMode::Exact);
        const std::string word = cells.empty() ? std::string() : cells[0];
        // Words are kept as hashes and not as text. The values of std::hash are only comparable
        // within one run of the program, so they must not be saved or shipped.
        hashes.push_back(std::hash<std::string>{}(NormaliseName(word)));
    }
    // An entry is made even when no words were found, which stops another read. IsNameBlacklisted
    // treats an empty own list as if it were absent.
    mBlacklists.emplace(language, std::move(hashes));
}

int DefinitionsManager::currentLanguage() const
{
    // The hook goes before the platform's answer, and 0 is used when neither is available.
    if (deviceLanguageSource)
        return deviceLanguageSource();
    if (kiln::Application* application = kiln::Application::getInstance())
        return static_cast<int>(application->getCurrentLanguage());
    return 0;
}

bool DefinitionsManager::IsNameBlacklisted(std::string& name) const
{
    if (name.empty())
        return false;
    const std::vector<uint64_t>* list = nullptr;
    const auto own = mBlacklists.find(currentLanguage());
    // The player's own language is used if its list has words, otherwise list 0. The two are not
    // combined, so a word from list 0 passes when the own list lacks it.
    if (own != mBlacklists.end() && !own->second.empty())
        list = &own->second;
    else if (const auto english = mBlacklists.find(0); english != mBlacklists.end())
        list = &english->second;
    // The caller's string is overwritten with the normalised form, whatever the verdict, so keep a
    // copy if the typed name is still to be shown. An empty name returned earlier and is left
    // alone.
    name = NormaliseName(name);
    if (!list)
        return false;
    // Whole names are compared, not parts: with "badword" on the list, "Bad Word" is caught but
    // "badwords" is not.
    const uint64_t hash = std::hash<std::string>{}(name);
    return std::find(list->begin(), list->end(), hash) != list->end();
}

// ---------------------------------------------------------------------------
// Puzzles

void DefinitionsManager::LoadPuzzles()
{
    mPuzzles.clear();
    mDiscoverable.clear();
    ForEachTableRow("puzzle_def.csv", SplitMode::Compressed, [&](TableRow& row) { parsePuzzleRow(row); });
    // Sorted after the last row, so puzzles sharing a sortOrder keep their order of appearance in
    // the table.
    for (auto& [group, list] : mDiscoverable)
        std::stable_sort(list.begin(), list.end(),
                         [](const PuzzleDefinition* a, const PuzzleDefinition* b) { return a->sortOrder < b->sortOrder; });
    // The back links need a second pass, since a puzzle may unlock one that comes later in the
    // table. The value 0 means it unlocks nothing, and an unknown target is skipped.
    for (auto& [id, puzzle] : mPuzzles)
        if (puzzle->unlocksPuzzleId != 0)
            if (PuzzleDefinition* target = GetPuzzleDefinition(puzzle->unlocksPuzzleId))
                target->AddUnlockedBy(id);
}

void DefinitionsManager::parsePuzzleRow(TableRow& row)
{
    // The id first: a repeated id is turned away before anything else
    // (groups, discoverable lists, layouts) hears of the row.
    const int id = row.LenientInt(0);
    if (rejectDuplicate(row, mPuzzles.count(id) != 0, id))
        return;
    auto puzzle = std::make_unique<PuzzleDefinition>();
    PuzzleDefinition& p = *puzzle;
    p.SetId(id);
    const size_t n = row.size();
    int groupId = -1;
    bool hasGroup = false;
    std::vector<int> properties;
    // Cells are handled by position. A short row leaves the defaults for the rest, columns after
    // 44 are ignored, and the loop stops at the first rejection.
    for (size_t c = 1; c < n && c <= 44 && row.valid(); ++c) {
        switch (c) {
        case 1: p.boardType = row.LenientInt(c); break;
        // The group number is only remembered here; the group itself is created after the row has
        // been accepted. hasGroup tells a missing cell from a group that is really numbered -1.
        case 2: groupId = row.LenientInt(c); hasGroup = true; p.groupId = groupId; break;
        case 3: p.category = row.LenientInt(c); break;
        case 4: p.nameKey = row.Text(c); break;
        case 5: p.imageName = row.Text(c); break;
        case 6: p.hasSeasonImages = row.Int(c) != 0; break;
        case 7: {
            bool first = true;
            // The first item is the main sound and the rest are extras. A first item of -1 keeps
            // the default but still uses up the first place, so "-1;12" adds 12 as an extra sound.
            for (int sound : lenientInts(row, c)) {
                if (first) {
                    first = false;
                    if (sound != -1)
                        p.soundId = sound;
                    continue;
                }
                if (sound != -1)
                    p.AddExtraSound(sound);
            }
            break;
        }
        case 8:
            // A cell of -1 means no particles; other text is taken as a list of names and switches
            // the particles on.
            if (row.LenientInt(c) != -1) {
                p.particleNames = row.TextList(c);
                p.hasParticles = true;
            }
            break;
        case 9:
            for (int group : strictInts(row, c))
                if (group != -1)
                    p.AddConnectableGroupId(group);
            break;
        // Sets the working value and the value before research to the same number, so the puzzle
        // starts unresearched. Columns 12 and 14 do the same for their pairs.
        case 10: p.minChainLengthBeforeResearch = p.minChainLength = row.LenientInt(c); break;
        case 11: p.resultGroupId = row.LenientInt(c); break;
        case 12: p.chainLengthPerResultBeforeResearch = p.chainLengthPerResult = row.LenientInt(c); break;
        case 13: p.resourceId = row.LenientInt(c); break;
        case 14: p.piecesPerResource = p.piecesPerResourceBeforeResearch = row.Int(c); break;
        case 15: p.tier = row.LenientInt(c); break;
        case 16: p.coinValue = row.LenientInt(c); break;
        case 17: p.resultExperience = row.LenientInt(c); break;
        case 18: p.freeCollectValue = row.LenientInt(c); break;
        case 19: p.jumpProbability = row.LenientFloat(c); break;
        case 20: p.collectExperience = row.LenientInt(c); break;
        case 21: p.chestImageNumber = row.Int(c); break;
        case 22: p.SetUnlockChance(row.LenientFloat(c)); break;
        case 23: {
            const int target = row.Int(c);
            // The table writes -1 for "unlocks nothing" while the rest of the loader tests for 0,
            // so the value is translated here.
            p.unlocksPuzzleId = target == -1 ? 0 : target;
            break;
        }
        case 24: p.runeValue = row.Int(c); break;
        case 25: p.isDiscoverable = row.LenientInt(c) != 0; break;
        case 26: p.rarity = row.LenientInt(c); break;
        case 27: p.unlockCurrency = row.LenientInt(c); break;
        case 28: p.unlockPrice = row.LenientInt(c); break;
        case 29: p.researchRequirement = row.LenientInt(c); break;
        case 30: {
            const std::vector<int> items = lenientInts(row, c);
            for (size_t i = 0; i + 1 < items.size(); i += 2)
                if (items[i] > 0)
                    p.AddResearchCost(items[i], items[i + 1]);
            break;
        }
        case 31: p.sortOrder = row.LenientInt(c); break;
        case 32:
            for (int other : strictInts(row, c))
                if (other != -1)
                    p.AddConnectablePuzzleId(other);
            break;
        case 33: {
            const std::vector<std::string> items = row.TextList(c);
            // Fewer than two items cannot form an action, so a lone placeholder is accepted
            // without complaint.
            if (items.size() < 2)
                break;
            for (size_t i = 0; i + 2 < items.size(); i += 3) {
                int code = 0;
                float first = 0.0f;
                float second = 0.0f;
                if (!ParseStrictInt(items[i], code) || !ParseStrictFloat(items[i + 1], first) ||
                    !ParseStrictFloat(items[i + 2], second)) {
                    row.Reject("unlock action '%s;%s;%s' is not a code and two numbers", items[i].c_str(),
                               items[i + 1].c_str(), items[i + 2].c_str());
                    // Leaves only the inner loop; the outer one ends because the row is no longer
                    // valid. Actions already added do not matter, as the puzzle is dropped.
                    break;
                }
                p.AddUnlockAction(code, first, second);
            }
            break;
        }
        // Kept aside until the whole row is known to be good, so that AddProperty does not run for
        // a puzzle that gets dropped.
        case 34: properties = row.IntList(c); break;
        case 35:
            for (const std::string& key : row.TextList(c))
                p.AddInfoTextKey(key);
            break;
        case 36: p.isAnimated = row.Int(c); break;
        case 37: p.extraValue = row.Int(c); break;
        case 38: p.alternativeResultGroupId = row.Int(c); break;
        case 39: p.unlockHintKind = row.Int(c); break;
        case 40: p.hasStateImages = row.Int(c) != 0; break;
        case 41: p.requiredVillageId = row.Int(c); break;
        case 42: p.isLayered = row.Int(c) > 0; break;
        case 43: {
            const std::vector<int> items = strictInts(row, c);
            // A leading -1 means untinted and leaves the default colour. Otherwise exactly three
            // values are required, each cut to its low byte.
            if (!items.empty() && items[0] == -1)
                break;
            if (items.size() == 3)
                p.tintColor = kiln::Color3B(static_cast<uint8_t>(items[0] & 0xFF), static_cast<uint8_t>(items[1] & 0xFF),
                                            static_cast<uint8_t>(items[2] & 0xFF));
            else
                row.Reject("tint colour needs three values, has %zu", items.size());
            break;
        }
        case 44: p.respawnCooldown = row.Int(c); break;
        default: break;
        }
    }
    if (!row.valid())
        return;
    // Properties after the row is known to be good: only the bits 1 to 9
    // exist; a value outside them is refused (and logged by AddProperty).
    for (int value : properties) {
        // Zero and negative values are placeholders and are skipped without a message, unlike
        // values that are too high.
        if (value < 1)
            continue;
        if (value > PuzzleDefinition::kHighestPropertyValue) {
            kiln::log("Puzzle with ID: %i names property %i, which does not exist", id, value);
            continue;
        }
        // Property n is stored as bit n - 1: property 1 becomes 1 and property 4 becomes 8.
        p.AddProperty(1 << (value - 1));
    }

    // The raw pointer is taken before the move, which empties the unique_ptr; the object itself
    // stays where it is.
    PuzzleDefinition* stored = puzzle.get();
    mPuzzles.emplace(id, std::move(puzzle));
    if (hasGroup) {
        // Groups are created on the first puzzle that names them. They are held apart from the
        // puzzles and store ids, so a group survives when the dynamic tables are cleared.
        auto& group = mPuzzleGroups[groupId];
        if (!group)
            group = std::make_unique<PuzzleGroup>(groupId);
        group->AddPuzzle(id);
    }
    if (stored->isDiscoverable)
        mDiscoverable[stored->groupId].push_back(stored);
    // Layouts are not emptied by LoadPuzzles or ClearDynamicDefinitions, so a reload finds the
    // earlier layout and does not read the file again.
    if (stored->isLayered && !mPuzzleLayouts.count(id)) {
        // Takes the image name up to its first dot, so "corn.png" looks for "corn.xml". A name
        // without a dot is used whole.
        const std::string base = stored->imageName.substr(0, stored->imageName.find('.'));
        PuzzleLayout layout;
        // A layout that cannot be read is not an error for the row: the puzzle stays, and
        // GetPuzzleLayout returns null for it.
        if (LayoutDocument::Read("Puzzles_xml/" + base + ".xml", layout)) {
            layout.ownerId = id;
            mPuzzleLayouts.emplace(id, std::move(layout));
        }
    }
}

std::map<int, std::vector<PuzzleDefinition*>> DefinitionsManager::GetPuzzleGroupLists() const
{
    // Membership is taken from the groups' own id lists. A group whose puzzles are not loaded
    // still gets an entry with an empty list, so callers must not assume a first element.
    std::map<int, std::vector<PuzzleDefinition*>> lists;
    for (const auto& [id, group] : mPuzzleGroups) {
        std::vector<PuzzleDefinition*>& list = lists[id];
        // Scans the full puzzle table once per group, so the result is better kept by the caller
        // than requested repeatedly.
        for (const auto& [puzzleId, puzzle] : mPuzzles)
            if (group->Contains(puzzleId))
                list.push_back(puzzle.get());
        std::stable_sort(list.begin(), list.end(), [](const PuzzleDefinition* a, const PuzzleDefinition* b) {
            return a->sortOrder < b->sortOrder;
        });
    }
    return lists;
}

PuzzleGroup* DefinitionsManager::GetPuzzleGroupOfPuzzle(int puzzleId) const
{
    const PuzzleDefinition* puzzle = GetPuzzleDefinition(puzzleId);
    return puzzle ? GetPuzzleGroup(puzzle->groupId) : nullptr;
}

// Which puzzle of a group is active is the group's own state. The result is null when the group is
// unknown or when its active id has no record.
PuzzleDefinition* DefinitionsManager::GetActivePuzzleOfGroup(int groupId) const
{
    const PuzzleGroup* group = GetPuzzleGroup(groupId);
    return group ? GetPuzzleDefinition(group->GetActivePuzzle()) : nullptr;
}

const PuzzleLayout* DefinitionsManager::GetPuzzleLayout(int puzzleId) const
{
    const auto it = mPuzzleLayouts.find(puzzleId);
    return it == mPuzzleLayouts.end() ? nullptr : &it->second;
}

std::vector<PuzzleDefinition*> DefinitionsManager::GetPuzzlesOfGroup(int groupId) const
{
    std::vector<PuzzleDefinition*> out;
    // Goes by the puzzle's own groupId instead of the group's id list, and returns the puzzles
    // unsorted, unlike GetPuzzleGroupLists.
    for (const auto& [id, puzzle] : mPuzzles)
        if (puzzle->groupId == groupId)
            out.push_back(puzzle.get());
    return out;
}

std::vector<PuzzleDefinition*> DefinitionsManager::GetPuzzlesOfCategory(int category) const
{
    std::vector<PuzzleDefinition*> out;
    for (const auto& [id, puzzle] : mPuzzles)
        if (puzzle->category == category)
            out.push_back(puzzle.get());
    return out;
}

// Null, not an empty list, stands for a group without discoverable puzzles. The list is sorted by
// sortOrder and belongs to the store.
const std::vector<PuzzleDefinition*>* DefinitionsManager::GetDiscoverablePuzzles(int groupId) const
{
    const auto it = mDiscoverable.find(groupId);
    return it == mDiscoverable.end() ? nullptr : &it->second;
}

void DefinitionsManager::ResetPuzzleProbabilities()
{
    for (auto& [id, puzzle] : mPuzzles) {
        // Wipes what the previous board left in the shared puzzle records. The records made by
        // loadBoardList hold their own weights and connections and are not affected.
        puzzle->currentProbability = 0.0f;
        puzzle->seasonProbabilities = {0.0f, 0.0f, 0.0f, 0.0f};
        puzzle->ClearConnections();
    }
}

// ---------------------------------------------------------------------------
// Resources and minerals

void DefinitionsManager::LoadMinerals()
{
    // Values carry over from row to row: a short row takes its missing cells from the row above.
    // These starting values serve the first row.
    int carried[6] = {-1, -1, 0, -1, 0, 0};
    ForEachTableRow("minerals.csv", SplitMode::Compressed, [&](TableRow& row) {
        // The shared array is written before the duplicate test, so even a rejected row passes its
        // cells on to the next one.
        for (size_t c = 0; c < 6 && c < row.size(); ++c)
            carried[c] = row.LenientInt(c);
        const int id = carried[0];
        if (rejectDuplicate(row, mMinerals.count(id) != 0, id))
            return;
        auto record = std::make_unique<MineralDefinition>();
        record->id = carried[0];
        record->tier = carried[1];
        record->puzzleId = carried[2];
        record->chainThreshold = carried[3];
        record->jumpTargetId = carried[4];
        record->hitTargetId = carried[5];
        mMinerals.emplace(id, std::move(record));
    });
}

// Builds a new list on each call; a tier without minerals gives an empty one.
std::vector<MineralDefinition*> DefinitionsManager::GetMineralsOfTier(int tier) const
{
    std::vector<MineralDefinition*> out;
    for (const auto& [id, mineral] : mMinerals)
        if (mineral->tier == tier)
            out.push_back(mineral.get());
    return out;
}

void DefinitionsManager::LoadResources()
{
    mResources.clear();
    ForEachTableRow("resource_def.csv", SplitMode::Compressed, [&](TableRow& row) {
        const int id = row.LenientInt(0);
        if (rejectDuplicate(row, mResources.count(id) != 0, id))
            return;
        auto r = std::make_unique<ResourceDefinition>();
        r->SetId(id);
        const size_t n = row.size();
        if (n > 1) r->boardType = row.LenientInt(1);
        if (n > 2) r->name = row.Text(2);
        if (n > 3) r->iconName = row.Text(3);
        if (n > 4) r->text4 = row.Text(4);
        if (n > 5) r->text5 = row.Text(5);
        if (n > 6) r->seaLoadValue = row.LenientInt(6);
        if (n > 7) r->marketFlag = row.LenientInt(7);
        if (n > 8) r->experiencePerUnit = row.LenientInt(8);
        if (n > 9) r->sortOrder = row.LenientInt(9);
        if (n > 10) r->mineMovesPerUnit = row.LenientInt(10);
        if (n > 11) r->maxMarketPrice = row.LenientInt(11);
        // A negative drop would make a sale raise the price, so it is lifted to 0. The recovery
        // rate gets the same treatment.
        if (n > 12) r->priceDropPerSale = std::max(0.0f, row.LenientFloat(12));
        if (n > 13) r->priceRecoveryPerMove = std::max(0.0f, row.LenientFloat(13));
        if (n > 14) r->seaMovesPerUnit = row.LenientInt(14);
        if (!row.valid())
            return;
        // The market opens at its highest price, so the first sales earn the most. This waits
        // until the row is complete, because the maximum comes from a cell of its own.
        r->marketPrice = static_cast<float>(r->maxMarketPrice);
        r->shownMarketPrice = r->maxMarketPrice;
        mResources.emplace(id, std::move(r));
    });
}

void DefinitionsManager::LinkResourcesToPuzzleGroups()
{
    for (const auto& [id, puzzle] : mPuzzles) {
        // A negative resource id marks a puzzle that yields no resource.
        if (puzzle->resourceId < 0)
            continue;
        ResourceDefinition* resource = GetResourceDefinition(puzzle->resourceId);
        // The first puzzle found for a resource sets its source group, and later ones leave it
        // alone. A resource that no puzzle yields keeps -1.
        if (resource && resource->sourcePuzzleGroupId == -1)
            resource->sourcePuzzleGroupId = puzzle->groupId;
    }
}

// ---------------------------------------------------------------------------
// Entities

void DefinitionsManager::parseEntityLists(TableRow& row, size_t column, BaseEntity& entity)
{
    for (const std::string& item : row.TextList(column)) {
        // A leading 'c' marks a collection, and a plain number an entity: "12;c3" requires entity
        // 12 and collection 3.
        const bool collection = !item.empty() && item[0] == 'c';
        int value = 0;
        if (!ParseStrictInt(collection ? item.substr(1) : item, value)) {
            row.Reject("requirement '%s' of cell %zu is not an id", item.c_str(), column);
            return;
        }
        // Both "-1" and "c-1" stand for no requirement and are skipped.
        if (value == -1)
            continue;
        if (collection)
            entity.AddRequiredCollection(value);
        else
            entity.AddRequiredEntity(value);
    }
}

void DefinitionsManager::LoadEntities()
{
    // The typed views are emptied before loading, as they are filled again from the table below.
    mBuildings.clear();
    mWorkers.clear();
    mTools.clear();
    ForEachTableRow("entities.csv", SplitMode::Compressed, [&](TableRow& row) {
        const int id = row.LenientInt(0);
        if (rejectDuplicate(row, mEntities.count(id) != 0, id))
            return;
        auto e = std::make_unique<EntityDefinition>();
        e->SetId(id);
        const size_t n = row.size();
        // Stops at the first cell that rejects the row, so later cells are not read for an entity
        // that will be dropped.
        for (size_t c = 1; c < n && c <= 24 && row.valid(); ++c) {
            switch (c) {
            case 1: e->category = row.LenientInt(c); break;
            case 2: e->entityType = row.LenientInt(c); break;
            case 3: e->nameKey = row.Text(c); break;
            case 4: e->graphicsName = row.Text(c); break;
            case 5: e->requiredLevel = row.LenientInt(c); break;
            case 6: e->value16 = row.LenientInt(c); break;
            case 7: e->experience = row.LenientInt(c); break;
            case 8: e->price = row.LenientInt(c); break;
            case 9:
                for (int variant : lenientInts(row, c))
                    if (variant != -1)
                        e->AddSlotVariant(variant);
                break;
            case 10: parseEntityLists(row, c, *e); break;
            case 11:
                for (int next : lenientInts(row, c))
                    if (next != -1)
                        e->AddFollowUp(next);
                break;
            case 12: {
                const std::vector<int> items = lenientInts(row, c);
                size_t i = 0;
                while (i < items.size()) {
                    // The same scan as in readTriples: a -1 where a triple would begin is passed
                    // over alone, and an incomplete triple at the end is ignored.
                    if (items[i] == -1) {
                        ++i;
                        continue;
                    }
                    if (i + 2 >= items.size())
                        break;
                    e->AddTriple(items[i], items[i + 1], items[i + 2]);
                    i += 3;
                }
                break;
            }
            case 13: e->bonusTime = row.LenientInt(c); break;
            case 14:
                for (const auto& [resource, amount] : readPairs(row, c))
                    if (resource != -1)
                        e->AddResourceCost(resource, amount);
                break;
            case 15:
                for (const ActionData& action : readTriples(row, c, false))
                    e->AddEffectAction(action.mAction, action.mParam1, action.mParam2);
                break;
            case 16: e->slotType = row.LenientInt(c); break;
            case 17: e->graphicsMode = row.LenientInt(c); break;
            case 18: e->flag300 = row.LenientInt(c) != 0; break;
            case 19: e->alternativeSpawnSound = row.LenientInt(c) == 1; break;
            case 20: e->priceCurrency = row.LenientInt(c); break;
            case 21: e->influence = row.Float(c); break;
            case 22: e->value308 = row.Int(c); break;
            case 23: {
                const std::vector<int> colours = strictInts(row, c);
                // The two colours are set together or not at all. A list of another length leaves
                // both at -1, which BaseEntity resolves to the default colours.
                if (colours.size() == 2) {
                    e->primaryColorId = colours[0];
                    e->secondaryColorId = colours[1];
                }
                break;
            }
            case 24:
                for (int limit : lenientInts(row, c))
                    if (limit != -1)
                        e->limitedByIds.push_back(limit);
                break;
            default: break;
            }
        }
        if (!row.valid())
            return;
        EntityDefinition* stored = e.get();
        mEntities.emplace(id, std::move(e));
        // The type decides which typed view lists the entity. One of another type is found only
        // through the general map, and GetEntityDefinitionOfType does not return it.
        switch (stored->entityType) {
        case 1:
            mBuildings.emplace(id, stored);
            mBuildingsBySlot.emplace(stored->slotType, stored);
            // Layouts are kept by graphics name, not by id, so buildings that share graphics read
            // the file once. If the read fails, the building stays without a layout.
            if (stored->graphicsMode == 2 && !mEntityLayouts.count(stored->graphicsName)) {
                BuildingLayout layout;
                if (LayoutDocument::Read("Buildings_xml/" + stored->graphicsName + ".xml", layout))
                    mEntityLayouts.emplace(stored->graphicsName, std::move(layout));
            }
            break;
        case 2:
            mWorkers.emplace(id, stored);
            break;
        case 3:
            mTools.emplace(id, stored);
            break;
        default:
            break;
        }
    });
}

EntityDefinition* DefinitionsManager::GetEntityDefinitionOfType(int type, int id) const
{
    switch (type) {
    case 1: return GetBuildingDefinition(id);
    case 2: return GetWorkerDefinition(id);
    case 3: return GetToolDefinition(id);
    default: return nullptr;
    }
}

const BuildingLayout* DefinitionsManager::GetBuildingLayout(const std::string& name) const
{
    // Buildings are searched before castle parts, so a name present in both maps gives the
    // building's layout.
    if (const auto it = mEntityLayouts.find(name); it != mEntityLayouts.end())
        return &it->second;
    if (const auto it = mCastleLayouts.find(name); it != mCastleLayouts.end())
        return &it->second;
    return nullptr;
}

std::pair<int, int> DefinitionsManager::workerGroup(int entityId, int code) const
{
    const EntityDefinition* entity = GetEntityDefinition(entityId);
    if (!entity)
        return {-1, 0};
    for (const ActionData& action : entity->effectActions) {
        // The first action with the wanted code decides, and later ones with the same code are not
        // looked at. The pair {-1, 0} stands for an unknown entity or one without such an action.
        if (action.mAction != code)
            continue;
        // Values that do not fit an int are refused, never cast.
        auto toInt = [](float v) {
            // Casting an out-of-range or non-finite float to int is undefined in C++, so such
            // values become 0. Ordinary ones are cut towards zero: 2.9 gives 2.
            return std::isfinite(v) && v > -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v) : 0;
        };
        return {toInt(action.mParam1), toInt(action.mParam2)};
    }
    return {-1, 0};
}

// ---------------------------------------------------------------------------
// Board puzzle lists

void DefinitionsManager::loadBoardList(const char* file, int kindIndex)
{
    BoardLists& lists = mBoardLists[kindIndex];
    ForEachTableRow(file, SplitMode::Compressed, [&](TableRow& row) {
        const int listId = row.LenientInt(0);
        int puzzleId = 0;
        if (row.Has(1))
            puzzleId = kindIndex == 0 ? row.LenientInt(1) : row.Int(1);
        std::array<float, 4> weights{-1.0f, -1.0f, -1.0f, -1.0f};
        if (kindIndex == 2) {
            // The sea has one weight and no seasons, so the first place carries it and the rest
            // are 0. For the other kinds the four cells fill the four places, and a missing one
            // stays -1.
            weights = {row.Has(3) ? row.LenientFloat(3) : -1.0f, 0.0f, 0.0f, 0.0f};
        } else {
            for (size_t c = 3; c <= 6; ++c)
                if (row.Has(c))
                    weights[c - 3] = kindIndex == 0 ? row.Float(c) : row.LenientFloat(c);
        }
        if (!row.valid())
            return;
        const PuzzleGroup* group = GetPuzzleGroupOfPuzzle(puzzleId);
        // A row whose puzzle has no loaded group is skipped without a message, so the puzzle table
        // must be loaded before the board tables.
        if (!group)
            return;
        // One row covers a whole group. If the group holds 10, 11 and 12 and the row names 11,
        // three records are made with the same weights, and only the one for 11 is marked active.
        for (int member : group->GetPuzzles()) {
            const PuzzleDefinition* puzzle = GetPuzzleDefinition(member);
            if (!puzzle)
                continue;
            auto record = std::make_unique<PuzzleBoardSettings>();
            record->id = member;
            record->groupId = puzzle->groupId;
            record->seasonProbabilities = weights;
            // The puzzle's values are copied at load time, so a later change to the
            // PuzzleDefinition does not reach these records.
            record->minChainLength = puzzle->GetMinimumChainLength();
            record->freeCollectValue = puzzle->freeCollectValue;
            record->jumpProbability = puzzle->jumpProbability;
            record->connectablePuzzleIds = puzzle->connections.puzzleIds;
            record->connectableGroupIds = puzzle->connections.groupIds;
            record->isActivePuzzle = member == puzzleId;
            record->coinValue = puzzle->coinValue;
            lists.byGroup.emplace(record->groupId, record.get());
            lists.lists[listId].push_back(record.get());
            // The owning list takes the record last, because the two indexes above still need the
            // pointer from the unique_ptr.
            lists.records.push_back(std::move(record));
        }
    });
}

void DefinitionsManager::LoadFarmBoards()
{
    loadBoardList("farm.csv", 0);
}

void DefinitionsManager::LoadMineBoards()
{
    loadBoardList("mine.csv", 1);
}

void DefinitionsManager::LoadSeaBoards()
{
    loadBoardList("sea.csv", 2);
}

DefinitionsManager::BoardPuzzleSet DefinitionsManager::copyList(int kindIndex, int listId) const
{
    BoardPuzzleSet copies;
    const auto& lists = mBoardLists[kindIndex].lists;
    const auto it = lists.find(listId);
    // An unknown list id, such as -1 for a board the village does not have, gives an empty set and
    // not an error.
    if (it == lists.end())
        return copies;
    // Each record is copied, so the new owner can alter its set without changing the table's
    // records or another owner's set.
    for (const PuzzleBoardSettings* record : it->second)
        copies.push_back(std::make_unique<PuzzleBoardSettings>(*record));
    return copies;
}

const std::map<int, std::vector<PuzzleBoardSettings*>>& DefinitionsManager::GetBoardLists(int kindIndex) const
{
    // An index out of range is pulled to the nearest kind, so -1 answers with the farm lists and 5
    // with the sea lists.
    return mBoardLists[std::clamp(kindIndex, 0, 2)].lists;
}

// ---------------------------------------------------------------------------
// Villages

void DefinitionsManager::LoadVillages()
{
    mVillages.clear();
    ForEachTableRow("village.csv", SplitMode::Compressed, [&](TableRow& row) {
        const int id = row.LenientInt(0);
        if (rejectDuplicate(row, mVillages.count(id) != 0, id))
            return;
        // Unlike the other loaders with a fixed -1, missing cells here take a fallback chosen per
        // column, such as 0 for prices and -1 for lists.
        auto lenient = [&](size_t c, int fallback) { return row.Has(c) ? row.LenientInt(c) : fallback; };
        auto dropNone = [&](size_t c) {
            std::vector<int> out;
            if (row.Has(c))
                for (int v : lenientInts(row, c))
                    if (v != -1)
                        out.push_back(v);
            return out;
        };
        const int landId = row.IntOr(1, -1);
        const std::string sheet = row.TextOr(2, "");
        const std::string layout = row.TextOr(4, "Village_1.xml");
        const int farmList = lenient(5, -1), mineList = lenient(6, -1), seaList = lenient(7, -1);
        const int mineMoves = lenient(8, -1);
        const int seasons[4] = {lenient(9, -1), lenient(10, -1), lenient(11, -1), lenient(12, -1)};
        const int cargoA = lenient(13, -1), cargoB = lenient(14, -1);
        std::vector<int> newEntities = dropNone(15);
        std::vector<int> prebuilt = dropNone(16);
        const int farmEnter = lenient(17, -1), mineExtra = lenient(18, -1);
        const int rewardCurrency = lenient(19, -1), rewardAmount = lenient(20, -1), rewardInterval = lenient(21, -1);
        const int value22 = lenient(22, 1);
        const int seaLimit = lenient(23, -1);
        const int mineEnter = lenient(24, 0);
        const int tierCost[4] = {lenient(25, 0), lenient(26, 0), lenient(27, 0), lenient(28, 0)};
        const int changeTier = lenient(29, 0), moreMoves = lenient(30, 0), saveFields = lenient(31, 0);
        const int saveSea = lenient(32, 0), levelIncrease = lenient(33, 0);
        // A village without a grid cell gets 6 by 6, and a single number changes only the columns:
        // "8" means 8 columns and 6 rows. Columns come first here, whereas caravans and royal
        // quests list rows first.
        int columns = 6, rows = 6;
        if (row.Has(34)) {
            const std::vector<int> grid = lenientInts(row, 34);
            if (grid.size() > 0) columns = grid[0];
            if (grid.size() > 1) rows = grid[1];
        }
        // The first action list is read leniently and the second strictly. Either one can reject
        // the row if a parameter is no finite number.
        std::vector<ActionData> startActions = row.Has(35) ? readTriples(row, 35, false) : std::vector<ActionData>{};
        std::vector<ActionData> secondActions = row.Has(36) ? readTriples(row, 36, true) : std::vector<ActionData>{};
        std::vector<int> music;
        if (row.Has(37)) {
            const std::vector<int> items = lenientInts(row, 37);
            // Pairs of track and count, written out as repeats: "3;2;5;1" gives 3, 3, 5. The limit
            // of 1000 keeps a mistyped count from filling the memory.
            for (size_t i = 0; i + 1 < items.size(); i += 2)
                for (int k = 0; k < items[i + 1] && k < 1000; ++k)
                    music.push_back(items[i]);
        }
        const int startLevel = row.IntOr(38, 0);
        // Grids of no rows or columns, or absurd ones, cannot be played.
        if (!inRange(columns, 1, 64) || !inRange(rows, 1, 64))
            row.Reject("farm grid %d x %d is not a board size", columns, rows);
        rejectEmptyYear(row, farmList, seasons);
        // The checks above only mark the row, so nothing may be built or stored before this test.
        if (!row.valid())
            return;

        auto village = std::make_unique<VillageDefinition>(
            id, landId, sheet, layout, rewardCurrency, rewardAmount, rewardInterval, value22, std::move(newEntities),
            std::move(prebuilt), levelIncrease, std::move(startActions), std::move(secondActions), std::move(music),
            startLevel);
        auto farm = std::make_unique<FarmBoardSettings>();
        farm->PuzzleListId = farmList;
        farm->SaveFieldsPrice = saveFields;
        farm->EnterPrice = farmEnter;
        farm->Columns = columns;
        farm->Rows = rows;
        for (size_t i = 0; i < 4; ++i)
            farm->SeasonLength[i] = seasons[i];
        auto mine = std::make_unique<MineBoardSettings>();
        mine->PuzzleListId = mineList;
        mine->MoreMovesPrice = moreMoves;
        mine->Moves = mineMoves;
        mine->MineExtraValue = mineExtra;
        mine->EnterPrice = mineEnter;
        mine->ChangeTierPrice = changeTier;
        for (size_t i = 0; i < 4; ++i)
            mine->TierCost[i] = tierCost[i];
        auto sea = std::make_unique<SeaBoardSettings>(seaList, saveSea, cargoA, cargoB, -1, -1, seaLimit);
        // The pointer is saved before the move into the map. The village is therefore already
        // registered when the next two calls run, and a lookup by id made during them finds it.
        VillageDefinition* stored = village.get();
        mVillages.emplace(id, std::move(village));
        stored->SetBoardSettings(std::move(farm), std::move(mine), std::move(sea));
        stored->UnlockInitialEntities();
    });
}

void DefinitionsManager::LoadFinishedVillages()
{
    ForEachTableRow("finished_villages.csv", SplitMode::Compressed, [&](TableRow& row) {
        const int id = row.LenientInt(0);
        if (rejectDuplicate(row, mPresets.count(id) != 0, id))
            return;
        // Missing numbers become -1, not 0, so a value left out of the preset can be told from a
        // real 0.
        auto lenient = [&](size_t c) { return row.Has(c) ? row.LenientInt(c) : -1; };
        auto preset = std::make_unique<EndlessPresetDefinition>();
        preset->Id = id;
        preset->VillageId = lenient(1);
        auto farm = std::make_unique<FarmBoardSettings>();
        farm->PuzzleListId = lenient(2);
        farm->Columns = -1;
        farm->Rows = -1;
        // As in the village table, columns come first. A single number sets the columns and leaves
        // the rows at -1.
        if (row.Has(5)) {
            const std::vector<int> grid = lenientInts(row, 5);
            if (grid.size() > 0) farm->Columns = grid[0];
            if (grid.size() > 1) farm->Rows = grid[1];
        }
        for (size_t i = 0; i < 4; ++i)
            farm->SeasonLength[i] = lenient(6 + i);
        farm->EnterPrice = lenient(10);
        farm->SaveFieldsPrice = lenient(11);
        auto mine = std::make_unique<MineBoardSettings>();
        mine->PuzzleListId = lenient(3);
        mine->Moves = lenient(12);
        mine->MineExtraValue = lenient(13);
        mine->EnterPrice = lenient(14);
        for (size_t i = 0; i < 4; ++i)
            mine->TierCost[i] = lenient(15 + i);
        mine->ChangeTierPrice = lenient(19);
        mine->MoreMovesPrice = lenient(20);
        // The sea cells are scattered: 4 is the puzzle list, 24 the save price, 21 and 22 the next
        // two values and 23 the limit. The argument order follows the constructor, not the table.
        preset->Sea = std::make_unique<SeaBoardSettings>(lenient(4), lenient(24), lenient(21), lenient(22), -1, -1,
                                                         lenient(23));
        preset->Info = std::make_unique<EndlessPresetInfo>();
        preset->Info->FirstTime = row.Has(25) && row.LenientInt(25) != 0;
        preset->Info->Tier = lenient(26);
        preset->Info->Text = row.TextOr(27, "");
        preset->Info->DialogId = lenient(28);
        preset->PresetFlag = row.IntOr(29, 0) > 0;
        // A grid given must be playable; -1 keeps the village's own.
        const bool gridOk = (farm->Columns == -1 || inRange(farm->Columns, 1, 64)) &&
                            (farm->Rows == -1 || inRange(farm->Rows, 1, 64));
        if (!gridOk)
            row.Reject("farm grid %d x %d is not a board size", farm->Columns, farm->Rows);
        // rejectEmptyYear takes a plain array of four ints, so the seasons are copied out. A
        // preset that names its own farm list must also give its seasons, since four missing ones
        // add up to -4 and reject the row.
        const int presetSeasons[4] = {farm->SeasonLength[0], farm->SeasonLength[1], farm->SeasonLength[2],
                                      farm->SeasonLength[3]};
        rejectEmptyYear(row, farm->PuzzleListId, presetSeasons);
        if (!row.valid())
            return;
        // Farm and mine are handed over only now, because the checks above still needed the local
        // pointers.
        preset->Farm = std::move(farm);
        preset->Mine = std::move(mine);
        mPresets.emplace(id, std::move(preset));
    });
}

std::vector<EndlessPresetDefinition*> DefinitionsManager::GetFinishedVillageDefinitions(int villageId) const
{
    std::vector<EndlessPresetDefinition*> out;
    // A village may have several presets or none; the result is a fresh list of pointers that the
    // store continues to own.
    for (const auto& [id, preset] : mPresets)
        if (preset->VillageId == villageId)
            out.push_back(preset.get());
    return out;
}

void DefinitionsManager::LoadVillagesDefinitions()
{
    ForEachTableRow("villages_def.csv", SplitMode::Compressed, [&](TableRow& row) {
        if (row.size() < 4)
            return;
        const int entityId = row.LenientInt(0);
        // A limit for an unknown entity is skipped quietly, so entities have to be loaded before
        // this table.
        if (!GetEntityDefinition(entityId))
            return;
        for (size_t c = 3; c < row.size(); ++c) {
            const int value = row.LenientInt(c);
            // A 0 records no limit at all for that village, which leaves the village's own answer
            // for entities without an entry.
            if (value == 0)
                continue;
            // The column gives the village: column 3 is village 1 and column 4 is village 2.
            // Inserting a column before them would shift the limits to other villages.
            if (VillageDefinition* village = GetVillageDefinition(static_cast<int>(c) - 2))
                village->SetEntityLimit(entityId, value);
        }
    });
}

void DefinitionsManager::InitVillagePuzzles()
{
    // Needs the puzzles, resources and board settings to be loaded, which is why it runs at the
    // end of the dynamic tables.
    for (auto& [id, village] : mVillages)
        village->InitResources();
}

// ---------------------------------------------------------------------------
// Royal quests, challenges, achievements, caravans

void DefinitionsManager::LoadSocialQuests()
{
    ForEachTableRow("social_quests.csv", SplitMode::Compressed, [&](TableRow& row) {
        // The row must be complete, so unlike the caravan loader there is no fallback for missing
        // cells at the end.
        if (!row.Require(23))
            return;
        const int id = row.Int(0);
        if (!row.valid() || rejectDuplicate(row, mRoyalQuests.count(id) != 0, id))
            return;
        RoyalQuestDefinition::Row r;
        r.id = id;
        r.questKey = row.Int(1);
        r.levelGroup = row.Int(2);
        r.priceCurrency = row.Int(3);
        r.price = row.Int(4);
        r.boardKind = row.Int(5);
        r.puzzleListId = row.Int(6);
        const std::vector<int> size = strictInts(row, 7);
        // Rows come first and columns second, the reverse of the village table. A missing number
        // becomes -1 and fails the size check below if the quest is played on a farm.
        r.farmRows = size.size() > 0 ? size[0] : -1;
        r.farmColumns = size.size() > 1 ? size[1] : -1;
        for (size_t i = 0; i < 4; ++i)
            r.seasonLength[i] = row.Int(8 + i);
        r.mineMoves = row.Int(12);
        for (size_t i = 0; i < 4; ++i)
            r.tierCost[i] = row.Int(13 + i);
        r.presetStartA = row.Int(17);
        r.presetStartB = row.Int(18);
        r.seaLimit = row.Int(19);
        r.shipLevel = row.Int(20);
        r.disabled = row.Int(21) != 0;
        r.winnerBonus = row.Int(22);
        // Grid and seasons matter only on the farm board, so mine and sea quests may leave them at
        // -1.
        if (r.boardKind == 1 && (!inRange(r.farmRows, 1, 64) || !inRange(r.farmColumns, 1, 64)))
            row.Reject("farm grid %d x %d is not a board size", r.farmRows, r.farmColumns);
        if (r.boardKind == 1)
            rejectEmptyYear(row, r.puzzleListId, r.seasonLength);
        if (!row.valid())
            return;
        auto quest = std::make_unique<RoyalQuestDefinition>(r);
        RoyalQuestDefinition* stored = quest.get();
        // The id map owns the quest; the key and group indexes borrow the pointer. Quests of a
        // group stay in table order.
        mRoyalQuests.emplace(id, std::move(quest));
        mRoyalQuestsByKey.emplace(stored->questKey, stored);
        mRoyalQuestsByGroup[stored->levelGroup].push_back(stored);
    });
}

std::vector<RoyalQuestDefinition*> DefinitionsManager::GetRoyalQuestDefinitionsOfGroup(int group) const
{
    // Returns a copy of the list, so the caller may reorder or shorten it; an unknown group gives
    // an empty list.
    const auto it = mRoyalQuestsByGroup.find(group);
    return it == mRoyalQuestsByGroup.end() ? std::vector<RoyalQuestDefinition*>{} : it->second;
}

void DefinitionsManager::LoadChallenges()
{
    ForEachTableRow("challenges.csv", SplitMode::Compressed, [&](TableRow& row) {
        auto challenge = std::make_unique<ChallengeDefinition>();
        ChallengeDefinition& ch = *challenge;
        const size_t n = row.size();
        // Columns are counted from 1 in the table's own description.
        auto at = [&](size_t column) { return column - 1; };
        ch.id = row.LenientInt(at(1));
        if (n >= 2) ch.category = row.LenientInt(at(2));
        if (n >= 3) ch.owner = row.LenientInt(at(3));
        if (n >= 4) ch.objectiveKind = row.LenientInt(at(4));
        if (n >= 5) ch.textKey = row.Text(at(5));
        if (n >= 6) ch.targetItem = row.LenientInt(at(6));
        if (n >= 7) ch.targetCount = row.LenientInt(at(7));
        // Translates the five reward columns into reward kinds: an amount of 50 in column 10 is
        // stored as (0, 50). The order of this array must follow the table's columns.
        static const int kRewardKinds[5] = {1, 2, 0, 3, 4};
        for (size_t column = 8; column <= 12 && column <= n; ++column) {
            const int amount = row.LenientInt(at(column));
            // An amount of 0 or less means no reward of that kind, so the list holds only real
            // rewards.
            if (amount > 0)
                ch.rewards.emplace_back(kRewardKinds[column - 8], amount);
        }
        if (n >= 13) {
            ch.presenter = row.LenientInt(at(13));
            if (n >= 14)
                ch.ParseObjectiveItems(row.Text(at(14)));
        }
        if (n >= 15) ch.storyOrder = row.LenientInt(at(15));
        if (n >= 16) ch.important = row.Int(at(16)) != 0;
        if (!row.valid())
            return;
        ChallengeManager* manager = ChallengeManager::getInstance();
        // Without the challenge manager nobody could own the record, so the row is dropped without
        // a message. The manager has to exist before the dynamic tables are loaded.
        if (!manager)
            return;
        const int id = ch.id;
        // The hub (and its manager) owns a registered record; a refused one
        // is freed here.
        const bool twin = manager->GetChallengeDefinition(id) != nullptr;
        // Ownership passes only on success, when release() lets go of the record. After a refusal
        // the unique_ptr frees it. The twin test had to come before this call and serves to choose
        // the right message.
        if (manager->AddChallenge(challenge.get()))
            challenge.release();
        else if (twin)
            row.Reject("challenge id %d is already registered; the first row stays", id);
        else
            row.Reject("challenge id %d is not kept by its manager", id);
    });
}

void DefinitionsManager::LoadAchievements()
{
    AchievementDefinition current;
    ForEachTableRow("achievements_def.csv", SplitMode::Compressed, [&](TableRow& row) {
        const size_t n = row.size();
        auto at = [&](size_t column) { return column - 1; };
        // Cells a row leaves out are taken from the last accepted row: a row with only an id and a
        // name has the target of the one above. Working on a copy keeps a rejected row from
        // spoiling these values.
        AchievementDefinition next = current;
        next.id = row.LenientInt(at(1));
        if (n >= 2) next.nameKey = row.Text(at(2));
        if (n >= 3) next.descriptionKey = row.Text(at(3));
        if (n >= 4) next.category = row.LenientInt(at(4));
        if (n >= 5) next.type = row.LenientInt(at(5));
        if (n >= 6) next.target = row.LenientInt(at(6));
        if (n >= 7) next.parameter = row.LenientInt(at(7));
        if (n >= 8) {
            const std::vector<std::string> items = row.TextList(at(8));
            int values[3] = {0, 0, 0};
            // The reward changes only if the cell holds exactly three integers. Otherwise the
            // carried reward stays and the row is still accepted.
            if (items.size() == 3 && ParseStrictInt(items[0], values[0]) && ParseStrictInt(items[1], values[1]) &&
                ParseStrictInt(items[2], values[2])) {
                next.rewardKind = values[0];
                next.rewardValue = values[1];
                next.rewardAmount = values[2];
            }
        }
        if (n >= 10) next.badgeGroup = row.LenientInt(at(10));
        if (n >= 11) next.badge = row.LenientInt(at(11)) != 0;
        // The table's "-1" becomes an empty id, so later code has one form of "none" to test.
        if (n >= 12) next.gameCenterId = row.Text(at(12)) == "-1" ? std::string() : row.Text(at(12));
        const bool disabled = n >= 15 && row.Int(at(15)) != 0;
        if (!row.valid())
            return;
        // Stored before the test for disabled rows, so a row that is switched off still hands its
        // values to the next one.
        current = next;
        if (disabled)
            return;
        AchievementManager* manager = AchievementManager::getInstance();
        if (!manager)
            return;
        if (!manager->AddAchievement(new AchievementDefinition(current)))
            row.Reject("achievement id %d is already registered; the first row stays", current.id);
    });
    // The indexes are built once, after the last row, and also when the table added nothing.
    if (AchievementManager* manager = AchievementManager::getInstance())
        manager->BuildIndexes();
}

void DefinitionsManager::LoadCaravans()
{
    ForEachTableRow("caravan.csv", SplitMode::Compressed, [&](TableRow& row) {
        CaravanDefinition::Row r;
        auto lenient = [&](size_t c) { return row.Has(c) ? row.LenientInt(c) : -1; };
        r.id = row.LenientInt(0);
        if (rejectDuplicate(row, mCaravans.count(r.id) != 0, r.id))
            return;
        r.boardKind = lenient(1);
        r.puzzleListId = lenient(2);
        if (row.Has(3)) {
            const std::vector<int> grid = lenientInts(row, 3);
            // Rows come first here, unlike in village.csv. A missing cell leaves both at -1, which
            // is refused for farm boards only.
            if (grid.size() > 0) r.rows = grid[0];
            if (grid.size() > 1) r.columns = grid[1];
        }
        for (size_t i = 0; i < 4; ++i)
            r.seasonLength[i] = lenient(4 + i);
        // The cells are not contiguous: columns 14, 18 and 22 are not read, so the positions below
        // must not be closed up.
        r.mineValue = lenient(9);
        for (size_t i = 0; i < 4; ++i)
            r.tierCost[i] = lenient(10 + i);
        r.presetStartA = lenient(15);
        r.presetStartB = lenient(16);
        r.seaLimit = lenient(17);
        r.skipPrice = lenient(19);
        r.challengeGroup = lenient(20);
        r.shipLevel = lenient(21);
        r.text = row.TextOr(23, "");
        r.dialogId = lenient(24);
        if (r.boardKind == 1 && (!inRange(r.rows, 1, 64) || !inRange(r.columns, 1, 64)))
            row.Reject("farm grid %d x %d is not a board size", r.rows, r.columns);
        if (r.boardKind == 1)
            rejectEmptyYear(row, r.puzzleListId, r.seasonLength);
        if (!row.valid())
            return;
        // The constructor picks the board settings from the checked row, so a farm caravan has a
        // usable grid and a year of at least one move by this point, unless it names no puzzle
        // list.
        mCaravans.emplace(r.id, std::make_unique<CaravanDefinition>(r));
    });
}

// ---------------------------------------------------------------------------
// Castle and boosters

void DefinitionsManager::LoadBoosters()
{
    ForEachTableRow("boosters.csv", SplitMode::Compressed, [&](TableRow& row) {
        if (!row.Require(6))
            return;
        const int id = row.Int(0);
        if (!row.valid() || rejectDuplicate(row, mBoosters.count(id) != 0, id))
            return;
        auto booster = std::make_unique<BoosterDefinition>();
        booster->id = id;
        booster->idText = IdText(id);
        const std::vector<int> tools = strictInts(row, 1);
        // Pairs of tool and amount. The first amount for a tool stays, and a lone item at the end
        // is ignored.
        for (size_t i = 0; i + 1 < tools.size(); i += 2)
            booster->tools.emplace(tools[i], tools[i + 1]);
        booster->priceCurrency = row.Int(2);
        booster->price = row.Int(3);
        booster->baseWeight = row.Float(4);
        // baseWeight keeps the table's value, while weight is the working copy that may drift
        // during play. The reset methods restore it from the base.
        booster->weight = booster->baseWeight;
        booster->villageIds = strictInts(row, 5);
        // IsOfferedInVillage uses a binary search, which gives wrong answers on an unsorted list.
        std::sort(booster->villageIds.begin(), booster->villageIds.end());
        if (row.valid())
            mBoosters.emplace(id, std::move(booster));
    });
}

void DefinitionsManager::ResetBoosterValues()
{
    for (auto& [id, booster] : mBoosters)
        booster->weight = booster->baseWeight;
}

std::vector<BoosterDefinition*> DefinitionsManager::GetBoosterDefinitionsFor(int villageId) const
{
    std::vector<BoosterDefinition*> out;
    for (const auto& [id, booster] : mBoosters)
        if (booster->IsOfferedInVillage(villageId))
            out.push_back(booster.get());
    return out;
}

std::vector<BoosterDefinition*> DefinitionsManager::GetBoosterDefinitionsForAny(const std::vector<int>& villageIds) const
{
    std::vector<BoosterDefinition*> out;
    for (const auto& [id, booster] : mBoosters)
        for (int village : villageIds)
            if (booster->IsOfferedInVillage(village)) {
                out.push_back(booster.get());
                // Leaves the inner loop after the first match, so a booster offered in two of the
                // villages is listed once.
                break;
            }
    return out;
}

void DefinitionsManager::ResetBoosterWeights()
{
    for (auto& [id, booster] : mBoosters)
        booster->weight = booster->baseWeight;
}

void DefinitionsManager::LoadCastle()
{
    ForEachTableRow("castle.csv", SplitMode::Compressed, [&](TableRow& row) {
        const int id = row.LenientInt(0);
        if (rejectDuplicate(row, mCastle.count(id) != 0, id))
            return;
        auto part = std::make_unique<CastleEntityDefinition>();
        part->SetId(id);
        const size_t n = row.size();
        for (size_t c = 1; c < n && c <= 22 && row.valid(); ++c) {
            switch (c) {
            case 1: part->landId = row.LenientInt(c); break;
            case 2: part->nameKey = row.Text(c); break;
            case 3: part->graphicsName = row.Text(c); break;
            case 4: part->requiredLevel = row.LenientInt(c); break;
            case 5: part->value16 = row.LenientInt(c); break;
            case 6: part->priceCurrency = row.LenientInt(c); break;
            case 7: part->price = row.LenientInt(c); break;
            case 8:
                // Variants and follow-ups are strict for castle parts, so a bad item rejects the
                // row, while the entities table reads the same lists leniently.
                for (int variant : strictInts(row, c))
                    if (variant != -1)
                        part->AddSlotVariant(variant);
                break;
            case 9: parseEntityLists(row, c, *part); break;
            case 10:
                for (int next : strictInts(row, c))
                    if (next != -1)
                        part->AddFollowUp(next);
                break;
            case 11: part->bonus = row.LenientInt(c); break;
            case 12: part->bonusTime = row.LenientInt(c); break;
            case 13: part->value192 = row.LenientInt(c); break;
            case 14: part->slotType = row.LenientInt(c); break;
            case 15: part->graphicsMode = row.LenientInt(c); break;
            case 16: part->hasFixedPrice = row.Int(c) != 0; break;
            case 17: {
                const int sound = row.Int(c);
                // The table's -1 keeps the default sound of 0.
                if (sound != -1)
                    part->soundId = sound;
                break;
            }
            case 18:
                for (const ActionData& action : readTriples(row, c, false))
                    part->AddEffectAction(action.mAction, action.mParam1, action.mParam2);
                break;
            case 19: part->requiredVillageCount = row.Int(c); break;
            case 20:
                for (const auto& [resource, amount] : readPairs(row, c))
                    if (resource != -1)
                        part->AddRequiredResource(resource, amount);
                break;
            case 21: {
                const float bonus = row.Float(c);
                part->experienceBonus = bonus;
                break;
            }
            case 22: {
                // Quads of village, code and two numbers; an item of -1 stands
                // alone; a quad cut short at the end is ignored.
                const std::vector<std::string> items = row.TextList(c);
                size_t i = 0;
                while (i < items.size()) {
                    // The example "2;5;1;0.5" gives village 2 the action with code 5 and the
                    // values 1 and 0.5. A -1 is a placeholder only where a quad would begin.
                    if (ParseLenientInt(items[i]) == -1) {
                        ++i;
                        continue;
                    }
                    if (i + 3 >= items.size())
                        break;
                    float first = 0.0f;
                    float second = 0.0f;
                    if (!ParseLenientFloat(items[i + 2], first) || !ParseLenientFloat(items[i + 3], second)) {
                        row.Reject("village action parameters of cell %zu are not finite numbers", c);
                        // Leaves only the scan of this cell; the loop over the columns then stops
                        // because the row has been rejected.
                        break;
                    }
                    part->AddVillageAction(ParseLenientInt(items[i + 1]), first, second, ParseLenientInt(items[i]));
                    i += 4;
                }
                break;
            }
            default: break;
            }
        }
        if (!row.valid())
            return;
        CastleEntityDefinition* stored = part.get();
        // Castle parts have their own layout cache, filled from the same folder as the buildings.
        // Parts that share graphics read the file once.
        if (stored->graphicsMode == 2 && !mCastleLayouts.count(stored->graphicsName)) {
            BuildingLayout layout;
            if (LayoutDocument::Read("Buildings_xml/" + stored->graphicsName + ".xml", layout))
                mCastleLayouts.emplace(stored->graphicsName, std::move(layout));
        }
        mCastle.emplace(id, std::move(part));
        // Parts are listed per land in table order. The list only borrows them from mCastle.
        mCastleByLand[stored->landId].push_back(stored);
    });
}

const std::vector<CastleEntityDefinition*>* DefinitionsManager::GetCastleEntitiesOfLand(int landId) const
{
    const auto it = mCastleByLand.find(landId);
    return it == mCastleByLand.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// Lands and spots

void DefinitionsManager::LoadLands()
{
    ForEachTableRow("land.csv", SplitMode::Compressed, [&](TableRow& row) {
        const int id = row.Int(0);
        if (!row.valid() || rejectDuplicate(row, mLands.count(id) != 0, id))
            return;
        const std::string name = row.TextOr(1, "");
        // The name becomes a save entry name: no separators, no dots.
        if (!LandDefinition::IsValidName(name)) {
            row.Reject("land name '%s' may hold only letters, digits, '_' and '-'", name.c_str());
            return;
        }
        auto actions = [&](size_t c) {
            std::vector<ActionData> out;
            // An empty cell or a leading -1 means no actions. Unlike readTriples, a -1 further
            // along is not skipped and would be read as a code.
            if (!row.Has(c) || row.Text(c).empty() || ParseLenientInt(row.Text(c)) == -1)
                return out;
            const std::vector<std::string> items = row.TextList(c);
            for (size_t i = 0; i + 2 < items.size(); i += 3) {
                int code = 0;
                float first = 0.0f;
                float second = 0.0f;
                if (!ParseStrictInt(items[i], code) || !ParseStrictFloat(items[i + 1], first) ||
                    !ParseStrictFloat(items[i + 2], second)) {
                    row.Reject("land action '%s;%s;%s' is not a code and two numbers", items[i].c_str(),
                               items[i + 1].c_str(), items[i + 2].c_str());
                    // The type is written out because both return paths of the lambda must agree
                    // on it.
                    return std::vector<ActionData>{};
                }
                out.emplace_back(code, first, second);
            }
            return out;
        };
        std::vector<ActionData> first = actions(2);
        std::vector<ActionData> second = actions(3);
        // Both action cells have been read by now, so a fault in either one keeps the land out.
        if (row.valid())
            mLands.emplace(id, std::make_unique<LandDefinition>(id, name, std::move(first), std::move(second)));
    });
}

void DefinitionsManager::LoadLandSlots()
{
    ForEachTableRow("land_slots.csv", SplitMode::Compressed, [&](TableRow& row) {
        if (row.Text(0).empty() || !row.Require(15))
            return;
        auto spot = std::make_unique<LandSpotDefinition>();
        spot->RowId = row.Int(0);
        spot->VillageId = row.Int(1);
        spot->SpotId = row.Int(2);
        spot->SpotValue = row.Int(3);
        for (int opens : strictInts(row, 4))
            if (opens != -1)
                spot->OpensRowIds.insert(opens);
        spot->NameKey = row.Text(5);
        for (int puzzle : strictInts(row, 6))
            if (puzzle >= 1 && puzzle <= 269)
                spot->RequiredPuzzleIds.push_back(puzzle);
        for (int caravan : strictInts(row, 7))
            if (caravan != -1)
                spot->CaravanIds.push_back(caravan);
        spot->ParentRowId = row.Int(8);
        spot->SpotValue2 = row.Int(9);
        spot->PassPrice = row.Int(10);
        spot->CanPayToPass = row.Int(11) != 0;
        spot->Text1 = row.Text(12);
        spot->Text2 = row.Text(13);
        spot->SpotValue3 = row.Int(14);
        // The id is tested last because the spot reads its own RowId; a rejected spot is freed
        // with its unique_ptr.
        if (!row.valid() || rejectDuplicate(row, mSpots.count(spot->RowId) != 0, spot->RowId))
            return;
        LandSpotDefinition* stored = spot.get();
        mSpots.emplace(stored->RowId, std::move(spot));
        mSpotsBySpotId.emplace(stored->SpotId, stored);
        mSpotsByVillage.emplace(stored->VillageId, stored);
    });
    // A parent may come later in the table, so the tree is linked after the last row. The parent
    // is found by row id, but what it stores is the child's spot id.
    for (auto& [rowId, spot] : mSpots)
        if (LandSpotDefinition* parent = GetLandSpotDefinitionById(spot->ParentRowId))
            parent->AddChildSpotId(spot->SpotId);
}

// ---------------------------------------------------------------------------
// Kingdom progression

void DefinitionsManager::LoadCoatColors()
{
    ForEachTableRow("coat_colors.csv", SplitMode::Compressed, [&](TableRow& row) {
        int slot = 0;
        ColorDefinition* record = readColorRow(row, &slot);
        if (!record)
            return;
        // As with the paint colours, the record is already allocated, so a repeated id has to be
        // deleted here.
        if (mCoatColors.count(record->id)) {
            rejectDuplicate(row, true, record->id);
            delete record;
            return;
        }
        mCoatColors.emplace(record->id, std::unique_ptr<ColorDefinition>(record));
        if (record->offeredFromStart)
            mOfferedCoatColors.push_back(record);
        // Coat colours have one default, the first row with slot 1; other slot numbers are
        // ignored.
        if (!mDefaultCoatColor && slot == 1)
            mDefaultCoatColor = record;
    });
    sortBySortOrder(mOfferedCoatColors);
}

void DefinitionsManager::LoadKingdomLevels()
{
    ForEachTableRow("kingdom_levels.csv", SplitMode::Compressed, [&](TableRow& row) {
        // An empty first cell marks a blank row and is skipped before Require can complain about
        // it.
        if (row.Text(0).empty() || !row.Require(5))
            return;
        const int level = row.Int(0);
        const int value = row.Int(1);
        if (!row.valid() || rejectDuplicate(row, mKingdomLevels.count(level) != 0, level))
            return;
        mKingdomLevels.emplace(level, std::make_unique<KingdomLevelDefinition>(level, value, row.TextList(2),
                                                                              row.Text(3), row.Text(4)));
    });
}

void DefinitionsManager::LoadLevels()
{
    // Starts again from the single row for level 0, so a reload does not append to the old levels
    // and the list is not empty at any time.
    mLevels.assign(1, LevelDefinition{});
    ForEachTableRow("levels.csv", SplitMode::Compressed, [&](TableRow& row) {
        // Each row begins as a copy of the one before, so missing cells repeat the previous
        // level's experience and reward.
        LevelDefinition level = mLevels.back();
        level.Level = row.LenientInt(0);
        if (row.Has(2)) level.Experience = row.LenientInt(2);
        if (row.Has(3)) level.RewardAmount = row.LenientInt(3);
        if (row.Has(4)) level.RewardCurrency = row.LenientInt(4);
        // Lookups go by position in this list, not by the Level cell, so the table has to start at
        // level 1 and continue in order without gaps.
        mLevels.push_back(level);
    });
}

const LevelDefinition& DefinitionsManager::levelRow(int level) const
{
    if (level < 0)
        return mLevels.front();
    // With levels 0 to 10 loaded, level 25 answers with level 10, and a negative level with level
    // 0. The clamp relies on the list not being empty.
    return mLevels[std::min(static_cast<size_t>(level), mLevels.size() - 1)];
}

int DefinitionsManager::GetLastLevelExperienceStep() const
{
    if (mLevels.size() < 2)
        return 1;
    // Levels past the table are extrapolated by this step; a table whose last
    // two rows do not rise would make every later level free (or divide by 0).
    const long long step =
        static_cast<long long>(mLevels.back().Experience) - mLevels[mLevels.size() - 2].Experience;
    // With 900 and 1000 in the last two rows the step is 100. The subtraction is done in long long
    // and the result is capped, so extreme table values cannot overflow.
    return step < 1 ? 1 : static_cast<int>(std::min<long long>(step, INT_MAX));
}

int DefinitionsManager::GetSecondLastLevelExperience() const
{
    // With only the starting row there is no second last level, so that row itself answers.
    return mLevels.size() < 2 ? mLevels.front().Experience : mLevels[mLevels.size() - 2].Experience;
}

KingdomLevelDefinition* DefinitionsManager::GetKingdomLevelDefinition(int level) const
{
    if (KingdomLevelDefinition* exact = find(mKingdomLevels, level))
        return exact;
    // A level without a row gets the highest defined one: with levels 1 to 20, level 25 answers
    // with 20. A gap in the table does the same, and null is returned only if the table is empty.
    return mKingdomLevels.empty() ? nullptr : mKingdomLevels.rbegin()->second.get();
}

void DefinitionsManager::LoadCoatOfArms()
{
    CrestDefinition carried;
    ForEachTableRow("coat_of_arms.csv", SplitMode::Compressed, [&](TableRow& row) {
        // Starts from the last valid row, so a row may leave out cells that repeat. Note the
        // column order: ValueC comes first, then ValueA and ValueB.
        CrestDefinition crest = carried;
        crest.Id = row.Int(0);
        if (row.Has(1)) crest.ImageName = row.Text(1);
        if (row.Has(2)) crest.ValueC = row.Int(2);
        if (row.Has(3)) crest.ValueA = row.Int(3);
        if (row.Has(4)) crest.ValueB = row.Int(4);
        if (!row.valid())
            return;
        // Updated before the duplicate test, so a repeated id is not stored but still passes its
        // values on to the next row.
        carried = crest;
        if (rejectDuplicate(row, mCrests.count(crest.Id) != 0, crest.Id))
            return;
        mCrests.emplace(crest.Id, std::make_unique<CrestDefinition>(crest));
    });
}

// ---------------------------------------------------------------------------
// Chests, treasures, collections

void DefinitionsManager::LoadChests()
{
    ForEachTableRow("chests.csv", SplitMode::Compressed, [&](TableRow& row) {
        if (row.Text(0).empty() || !row.Require(5))
            return;
        auto chest = std::make_unique<ChestDefinition>();
        chest->id = row.Int(0);
        chest->chestImageNumber = row.Int(1);
        chest->boardType = row.Int(2);
        chest->pathGroupId = row.Int(3);
        chest->pathLength = row.Int(4);
        // Checked only for a row that is still valid, so an unreadable cell does not also produce
        // a message about the path length.
        if (row.valid() && chest->pathLength < 1)
            row.Reject("path length %d: a chest is at least one piece away", chest->pathLength);
        if (!row.valid() || rejectDuplicate(row, mChests.count(chest->id) != 0, chest->id))
            return;
        ChestDefinition* stored = chest.get();
        mChests.emplace(stored->id, std::move(chest));
        // The second index finds a chest by picture number and board type, the pair that treasures
        // and collections are filed under too.
        mChestsByPair.emplace(BoardPair(stored->chestImageNumber, stored->boardType), stored);
    });
}

void DefinitionsManager::LoadTreasures()
{
    ForEachTableRow("treasures.csv", SplitMode::Compressed, [&](TableRow& row) {
        if (row.Text(0).empty() || !row.Require(7))
            return;
        auto treasure = std::make_unique<TreasureDefinition>();
        treasure->id = row.Int(0);
        treasure->chestImageNumber = row.Int(1);
        treasure->boardType = row.Int(2);
        treasure->rewardType = row.Int(3);
        treasure->rewardId = row.Int(4);
        treasure->amount = row.Int(5);
        // The base weight remembers the table's value, so that ResetTreasureAmounts can undo
        // changes made to the working weight.
        treasure->baseWeight = treasure->weight = row.Float(6);
        if (!row.valid() || rejectDuplicate(row, mTreasures.count(treasure->id) != 0, treasure->id))
            return;
        TreasureDefinition* stored = treasure.get();
        mTreasures.emplace(stored->id, std::move(treasure));
        mTreasuresByPair.emplace(BoardPair(stored->chestImageNumber, stored->boardType), stored);
    });
}

void DefinitionsManager::LoadCollections()
{
    ForEachTableRow("collections.csv", SplitMode::Compressed, [&](TableRow& row) {
        if (row.Text(0).empty() || !row.Require(12))
            return;
        const int id = row.Int(0);
        const std::vector<std::string> frames = row.TextList(5);
        const std::vector<int> zOrders = row.IntList(6);
        // A collection is five items, each with its z-order, matching the five
        // found flags the profile keeps for it.
        if (frames.size() != CollectionDefinition::kItemCount || zOrders.size() != CollectionDefinition::kItemCount)
            row.Reject("collection %d has %zu items and %zu z-orders; it needs five of each", id, frames.size(),
                       zOrders.size());
        // The arguments do not follow the columns: the reward value comes from column 9, ahead of
        // the reward type in 7 and the reward id in 8.
        auto collection = std::make_unique<CollectionDefinition>(
            id, row.Int(1), row.Int(2), row.Int(3), row.Text(4), frames, zOrders, row.Float(9), row.Int(7), row.Int(8),
            row.Int(10) != 0, row.IntList(11));
        if (!row.valid() || rejectDuplicate(row, mCollections.count(id) != 0, id))
            return;
        CollectionDefinition* stored = collection.get();
        mCollections.emplace(id, std::move(collection));
        mCollectionsByPair.emplace(BoardPair(stored->chestImageNumber, stored->boardType), stored);
        mAllCollections.push_back(stored);
    });
    // Ordered by museum order, then by id, so the order never depends on
    // where the records happen to live in memory.
    std::sort(mAllCollections.begin(), mAllCollections.end(),
              [](const CollectionDefinition* a, const CollectionDefinition* b) {
                  return a->museumOrder != b->museumOrder ? a->museumOrder < b->museumOrder : a->id < b->id;
              });
}

std::vector<int> DefinitionsManager::GetCollectionIds() const
{
    std::vector<int> ids;
    for (const auto& [id, collection] : mCollections)
        ids.push_back(id);
    return ids;
}

std::vector<std::pair<int, float>> DefinitionsManager::GetInitialTreasureAmounts() const
{
    std::vector<std::pair<int, float>> out;
    // Reports the table's weights, not the current ones, so the result does not change as
    // treasures are drawn.
    for (const auto& [id, treasure] : mTreasures)
        out.emplace_back(id, treasure->baseWeight);
    return out;
}

void DefinitionsManager::ResetTreasureAmounts()
{
    for (auto& [id, treasure] : mTreasures)
        treasure->weight = treasure->baseWeight;
}

// ---------------------------------------------------------------------------
// Trade offers and daily rewards

void DefinitionsManager::LoadTradePorts()
{
    int values[9] = {0, 0, 4, 0, 0, 4, 0, 0, 0}; // cost id, amount, kind; reward id, amount, kind; duration, group, weight
    ForEachTableRow("trade_port.csv", SplitMode::Compressed, [&](TableRow& row) {
        const int id = row.Int(0);
        int next[9];
        // Parsing works on a copy of the carried values, and a valid row copies it back below. A
        // rejected row therefore cannot pass half of its cells on.
        std::copy(std::begin(values), std::end(values), next);
        auto triple = [&](size_t c, int* out) {
            if (!row.Has(c))
                return;
            const std::vector<std::string> items = row.TextList(c);
            int v[3];
            // A cell that is not a triple leaves the carried item in place and does not reject the
            // row.
            if (items.size() != 3)
                return;
            for (size_t i = 0; i < 3; ++i)
                if (!ParseStrictInt(items[i], v[i])) {
                    row.Reject("trade item '%s' is not an integer", items[i].c_str());
                    return;
                }
            // The cell lists kind, id, amount, but the array holds id, amount, kind: "2;14;5" is
            // stored as 14, 5, 2.
            out[2] = v[0]; // kind
            out[0] = v[1]; // id
            out[1] = v[2]; // amount
        };
        triple(1, next);
        // The same layout, shifted by three places for the reward.
        triple(2, next + 3);
        if (row.Has(3)) next[6] = row.Int(3);
        if (row.Has(4)) next[7] = row.Int(4);
        if (row.Has(5)) next[8] = row.Int(5);
        // The offer runs as a timed event: a duration below a second would
        // end and redraw it every frame.
        if (row.valid() && next[6] < 1)
            row.Reject("duration %d: an offer lasts at least a second", next[6]);
        if (!row.valid())
            return;
        // Done before the duplicate test, so a repeated id still hands its values to the next row.
        std::copy(std::begin(next), std::end(next), values);
        if (rejectDuplicate(row, mTradeOffers.count(id) != 0, id))
            return;
        mTradeOffers.emplace(id, std::make_unique<TradeOfferDefinition>(id, values[7], values[6], values[8], values[0],
                                                                        values[1], values[2], values[3], values[4],
                                                                        values[5]));
    });
}

std::vector<TradeOfferDefinition*> DefinitionsManager::GetTradePortDefinitions(const std::vector<int>& groups) const
{
    std::vector<TradeOfferDefinition*> out;
    for (const auto& [id, offer] : mTradeOffers)
        if (std::find(groups.begin(), groups.end(), offer->OfferGroup) != groups.end())
            out.push_back(offer.get());
    return out;
}

void DefinitionsManager::LoadDailyRewards()
{
    DailyRewardDefinition carried;
    ForEachTableRow("daily_rewards.csv", SplitMode::Compressed, [&](TableRow& row) {
        // Missing cells come from the last valid row, so a run of days with the same currency need
        // not repeat it.
        DailyRewardDefinition reward = carried;
        reward.id = row.Int(0);
        if (row.Has(1)) reward.day = row.Int(1);
        if (row.Has(2)) reward.specialPrize = row.Int(2);
        if (row.Has(3)) reward.currency = row.Int(3);
        if (row.Has(4)) reward.amount = row.Int(4);
        if (row.Has(5)) reward.icon = row.Text(5);
        // A day counts the calendar from 1; the last day is the cycle's length.
        if (row.valid() && reward.day < 1)
            row.Reject("day %d: days count from 1", reward.day);
        if (!row.valid())
            return;
        carried = reward;
        if (rejectDuplicate(row, mDailyRewards.count(reward.id) != 0, reward.id))
            return;
        mDailyRewards.emplace(reward.id, std::make_unique<DailyRewardDefinition>(reward));
    });
}

std::vector<DailyRewardDefinition*> DefinitionsManager::GetDailyRewardDefinitions() const
{
    std::vector<DailyRewardDefinition*> out;
    for (const auto& [id, reward] : mDailyRewards)
        out.push_back(reward.get());
    // Ids need not follow the calendar, so the result is put in order of days. Rewards for the
    // same day keep their order from the map.
    std::stable_sort(out.begin(), out.end(),
                     [](const DailyRewardDefinition* a, const DailyRewardDefinition* b) { return a->day < b->day; });
    return out;
}

int DefinitionsManager::GetBoardToolPrice(const EntityDefinition* tool) const
{
    if (!tool)
        return 0;
    // Rounds up, so a tool priced 15 with a factor of 1.5 costs 23 on the board.
    const double price = std::ceil(static_cast<double>(tool->GetPrice()) * board_tool_price_factor);
    // A price of 0 or less, one of a billion or more, or one that is not a number gives 0. The
    // limit also keeps the cast within the range of int.
    return price > 0 && price < 1e9 ? static_cast<int>(price) : 0;
}

EntityGraphicalRepresentation* DefinitionsManager::CreateEntityGraphics(const BaseEntity* entity, bool start)
{
    EntityGraphicalRepresentation* graphics = EntityGraphicalRepresentation::create(entity);
    // When create() returns null, the null is passed on, so callers such as CreateIcon may receive
    // no node.
    if (graphics && start)
        graphics->startAnimation();
    return graphics;
}
