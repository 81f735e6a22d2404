/*
 * Turns a board snapshot into JSON and back, and moves that text in and out of the cache or save
 * archive. Fill copies the board's live state into the fields. Save and SaveAsBoardDocument then
 * pass through ToJsonText and writeDocument, differing only in the document name, and Load and
 * LoadBoardDocument come back through readDocument and FromJson. InCache picks the archive for
 * every read and write of an instance, while the static functions are told it by their caller.
 * Loading works over the fields already in the object, so what a document lacks mostly keeps its
 * earlier value, except that lists and maps are emptied when their array is missing.
 */
#include "Profile/BoardSave.h"

#include <algorithm>
#include <optional>

#include "Data/VillageRules.h"
#include "Helpers/JsonHelpers.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Server/ServerJson.h"
#include "kiln/base/JsonText.h"

namespace {

using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// The index of a name is its bit in PuzzleEntry::flags, and ToJson and FromJson both loop over
// bits 0 to 7 with this table. Reordering the names would make stored documents set different
// bits; renaming one would leave its stored value unread.
const char* const kFlagKeys[8] = {"isObstacleActive",     "isObstacleGroup",     "isPoisoned",
                                  "isAlreadyTicked",      "isAlreadyFired",      "wasActivatedThisTurn",
                                  "isResultOfLongChain",  "isLastPuzzle"};

using serverjson::member;

// Every number of the snapshot comes in clamped into its field's range.
void readInt(const Value& object, const char* key, int32_t& field, int32_t lowest = INT32_MIN,
             int32_t highest = INT32_MAX)
{
    // A missing member or an empty conversion result leaves the field as it was, so the caller's
    // initial value acts as the default.
    if (const Value* v = member(object, key))
        if (std::optional<int32_t> n = kiln::jsonInteger<int32_t>(*v, lowest, highest))
            field = *n;
}

void readBool(const Value& object, const char* key, bool& field)
{
    // Only a real JSON true or false counts; a number such as 1 is ignored and the field keeps its
    // value.
    if (const Value* v = member(object, key); v && v->IsBool())
        field = v->GetBool();
}

void writeMap(Value& object, const char* key, const std::map<int, int>& map, Allocator& alloc)
{
    // JSON object keys have to be strings, so a map is stored as an array of pairs: {3: 5, 7: 1}
    // becomes [[3,5],[7,1]], in ascending key order.
    Value array(rapidjson::kArrayType);
    for (const auto& [k, v] : map) {
        Value pair(rapidjson::kArrayType);
        pair.PushBack(k, alloc).PushBack(v, alloc);
        array.PushBack(pair, alloc);
    }
    // The key is copied into the allocator because it arrives as a pointer, not a literal.
    // AddMember moves the array, leaving the local value null afterwards.
    object.AddMember(Value(key, alloc), array, alloc);
}

// Two-integer elements only; a repeated key keeps its first value.
void readMap(const Value& object, const char* key, std::map<int, int>& map, int lowest = INT32_MIN,
             int highest = INT32_MAX)
{
    // Cleared before the lookup, so an absent or mistyped member yields an empty map instead of
    // the previous one, unlike readInt and readBool.
    map.clear();
    const Value* array = member(object, key);
    if (!array || !array->IsArray())
        return;
    // The type and size tests must come before the indexing, as e[0] is valid only on an array
    // that has the element. Values are clamped, keys are not: with limits 0 to 100,
    // [[7,-3],[7,9],[8]] gives {7: 0}, since the second 7 is a repeat and [8] is no pair.
    for (const Value& e : array->GetArray())
        if (e.IsArray() && e.Size() == 2 && e[0].IsInt() && e[1].IsInt())
            map.emplace(e[0].GetInt(), std::clamp(e[1].GetInt(), lowest, highest));
}

void writeInts(Value& object, const char* key, const std::vector<int32_t>& list, Allocator& alloc)
{
    Value array(rapidjson::kArrayType);
    for (int32_t v : list)
        array.PushBack(v, alloc);
    object.AddMember(Value(key, alloc), array, alloc);
}

void readInts(const Value& object, const char* key, std::vector<int32_t>& list, int32_t lowest = INT32_MIN,
              int32_t highest = INT32_MAX)
{
    const Value* array = member(object, key);
    if (!array || !array->IsArray()) {
        list.clear();
        return;
    }
    // Sized to the whole array first, so a rejected element keeps its position and later ones
    // don't shift. Slots already present keep their old number and new ones start at 0: read into
    // an empty list with limits 0 to 100, [5,"x",-2] becomes 5, 0, 0.
    list.resize(array->Size());
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i)
        if ((*array)[i].IsInt())
            list[i] = std::clamp((*array)[i].GetInt(), lowest, highest);
}

// Records: resized to the array, each object element read over its entry.
template <typename Entry, typename Read>
void readRecords(const Value& object, const char* key, std::vector<Entry>& list, Read read)
{
    const Value* array = member(object, key);
    if (!array || !array->IsArray()) {
        list.clear();
        return;
    }
    // Entries that survive the resize keep their contents and added ones start from the defaults
    // of their type. An element that is not an object still takes up its index, which keeps the
    // entry count equal to the array's, the number IsResumable compares with the board size.
    list.resize(array->Size());
    for (rapidjson::SizeType i = 0; i < array->Size(); ++i)
        if ((*array)[i].IsObject())
            read((*array)[i], list[i]);
}

} // namespace

// Cleared starts out true, so a new snapshot is not resumable until Fill or a load changes that.
BoardSave::BoardSave(bool previousMove, bool inCache) : PreviousMove(previousMove), InCache(inCache) {}

std::string BoardSave::BoardDocumentName(int boardKind, int villageId)
{
    // The village comes first in the name although it is the second parameter: kind 2 in village
    // 15 gives "Board/board_15_2.orv".
    return "Board/board_" + std::to_string(villageId) + "_" + std::to_string(boardKind) + ".orv";
}

std::string BoardSave::GetDocumentName() const
{
    // Follows the present value of PreviousMove, which Fill resets and a loaded document can
    // overwrite, so the name may differ before and after either call.
    return PreviousMove ? "Board/prevBoard.orv" : "Board/currBoard.orv";
}

std::string BoardSave::ToJsonText() const
{
    rapidjson::Document document(rapidjson::kObjectType);
    ToJson(document, document.GetAllocator());
    return jsonToString(document, nullptr, true);
}

int BoardSave::writeDocument(const std::string& name)
{
    const std::string text = ToJsonText();
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (InCache)
        saves->writeCache(name, text.c_str(), -1);
    else
        saves->writeSave(name, text.c_str(), -1);
    return 0;
}

SaveLoadOperationStatus BoardSave::readDocument(const std::string& name)
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    std::string text = InCache ? saves->readCache(name) : saves->readSave(name);
    // Trailing zero bytes are not part of the JSON and are cut off first. Text made up of nothing
    // else therefore ends up empty and is reported as FileNotFound, just like an empty read.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    if (text.empty())
        return SaveLoadOperationStatus::FileNotFound;
    rapidjson::Document document;
    kiln::parseJson(document, text);
    // Returns before FromJson, so text that doesn't parse to an object leaves the snapshot's
    // fields unchanged.
    if (document.HasParseError() || !document.IsObject())
        return SaveLoadOperationStatus::Failure;
    FromJson(document);
    return SaveLoadOperationStatus::Success;
}

SaveLoadOperationStatus BoardSave::Save()
{
    writeDocument(GetDocumentName());
    return SaveLoadOperationStatus::Success;
}

SaveLoadOperationStatus BoardSave::Load()
{
    return readDocument(GetDocumentName());
}

int BoardSave::SaveAsBoardDocument(int boardKind, int villageId)
{
    // Writes the same content as Save under the kept board's name; PreviousMove and the current or
    // previous document are not touched.
    return writeDocument(BoardDocumentName(boardKind, villageId));
}

SaveLoadOperationStatus BoardSave::LoadBoardDocument(int boardKind, int villageId)
{
    return readDocument(BoardDocumentName(boardKind, villageId));
}

bool BoardSave::HasBoardDocument(int boardKind, int villageId, bool inCache)
{
    // Asks one archive for the name only. The document is not parsed, so LoadBoardDocument can
    // still return Failure after a true here.
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    const std::string name = BoardDocumentName(boardKind, villageId);
    return inCache ? saves->existsInCache(name) : saves->existsInSave(name);
}

bool BoardSave::InCacheFor(const VillageRules* rules)
{
    // Null rules give false, which means the save archive. The constructor and the static document
    // functions need the same answer for one board, or they look in different archives.
    return rules && rules->BoardMode == 4;
}

void BoardSave::DeleteBoardDocument(int boardKind, int villageId, bool inCache)
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    const std::string name = BoardDocumentName(boardKind, villageId);
    if (inCache)
        saves->deleteFromCache(name);
    else
        saves->deleteFromSave(name);
}

void BoardSave::Fill(const FillData& d, const std::map<int, int>* collectibles, const std::map<int, int>* resources)
{
    // From here on ToJson writes the full state; while Cleared is true it writes that flag alone.
    Cleared = false;
    // A snapshot that held the previous move is saved as "Board/currBoard.orv" from now on. A
    // caller that wants the other role has to set the flag after Fill, not before.
    PreviousMove = false;
    HasMorphers = d.hasMorphers;
    BonusIslandSpawned = d.bonusIslandSpawned;
    BonusIslandJustSpawned = d.bonusIslandJustSpawned;
    Puzzles = d.puzzles;
    Presents = d.presents;
    BackgroundPuzzles = d.backgroundPuzzles;
    FreeMovesDone = d.freeMovesDone;
    PuzzlesFreeMoves = d.puzzlesFreeMoves;
    Gold = d.gold;
    GoldSpentOnBoard = d.goldSpentOnBoard;
    Runes = d.runes;
    RunesSpentOnBoard = d.runesSpentOnBoard;
    Moves = d.moves;
    MaxMoves = d.maxMoves;
    MaxMineMoves = d.maxMineMoves;
    IslandMoves = d.islandMoves;
    MaxIslandMoves = d.maxIslandMoves;
    MovesMultiplier = d.movesMultiplier;
    SeasonsLengths = d.seasonsLengths;
    SeasonsIndices = d.seasonsIndices;
    CurrentSeason = d.currentSeason;
    MineMovesExtensions = d.mineMovesExtensions;
    ExperienceGained = d.experienceGained;
    PuzzlesCollected = d.puzzlesCollected;
    ToolsQuantities = d.toolsQuantities;
    // Null means no new information, not an empty map: the quantities from the last Fill or load
    // stay. Ship isn't assigned here either and changes only through SetShip or a load.
    if (collectibles)
        CollectiblesQuantities = *collectibles;
    if (resources)
        ResourcesQuantities = *resources;
    Treasure = d.treasure;
    Morphers = d.morphers;
    SpawningMode = d.spawningMode;
    SpawningType = d.spawningType;
    QueuedChest = d.queuedChest;
    ResearchProgress = d.researchProgress;
    PuzzleCooldownMap = d.puzzleCooldownMap;
    PrevNextPuzzleGroup = d.prevNextPuzzleGroup;
    // The two snapshots swap roles at every move: this one held the products
    // bought before the move, and resuming the board grants every listed id
    // again. Its list starts empty, so a purchase is credited once; so does
    // what came from outside the board (the purse now holds it).
    InAppDefinitions.clear();
    Credited = {};
}

bool BoardSave::IsResumable(int columns, int rows) const
{
    // The sign tests come before the casts because negative sizes would wrap: -6 by -6 multiplies
    // to 36 in size_t and would match a 6 by 6 board, and 0 columns would match an empty list.
    // Casting each factor before multiplying keeps the product out of int range limits.
    return !Cleared && columns > 0 && rows > 0 &&
           Puzzles.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows);
}

void BoardSave::ToJson(Value& o, Allocator& alloc) const
{
    o.SetObject();
    o.AddMember("mbCleared", Cleared, alloc);
    // A cleared snapshot is stored as just {"mbCleared": true}, and FromJson stops at the same
    // point.
    if (Cleared)
        return;
    o.AddMember("mbPreviousMove", PreviousMove, alloc);
    o.AddMember("mbBonusIslandSpawned", BonusIslandSpawned, alloc);
    o.AddMember("mbBonusIslandJustSpawned", BonusIslandJustSpawned, alloc);
    Value puzzles(rapidjson::kArrayType);
    for (const PuzzleEntry& p : Puzzles) {
        Value e(rapidjson::kObjectType);
        e.AddMember("puzzleId", p.puzzleId, alloc);
        // Each flag is written as a boolean of its own, so the document doesn't depend on bit
        // positions: flags of 5, bits 0 and 2, sets isObstacleActive and isPoisoned to true and
        // the other six to false.
        for (int bit = 0; bit < 8; ++bit)
            e.AddMember(Value(kFlagKeys[bit], alloc), Value(p.Flag(bit)), alloc);
        e.AddMember("obstacleCounter", p.obstacleCounter, alloc);
        e.AddMember("power", p.power, alloc);
        puzzles.PushBack(e, alloc);
    }
    o.AddMember("mvPuzzles", puzzles, alloc);
    Value presents(rapidjson::kArrayType);
    for (const PresentEntry& p : Presents) {
        Value e(rapidjson::kObjectType);
        e.AddMember("puzzleId", p.puzzleId, alloc);
        e.AddMember("column", p.column, alloc);
        e.AddMember("row", p.row, alloc);
        presents.PushBack(e, alloc);
    }
    o.AddMember("mvPresents", presents, alloc);
    Value background(rapidjson::kArrayType);
    for (const BackgroundEntry& b : BackgroundPuzzles) {
        Value e(rapidjson::kObjectType);
        e.AddMember("puzzleID", b.puzzleID, alloc);
        e.AddMember("column", b.column, alloc);
        e.AddMember("row", b.row, alloc);
        background.PushBack(e, alloc);
    }
    o.AddMember("mvBackgroundPuzzles", background, alloc);
    writeMap(o, "mmFreeMovesDone", FreeMovesDone, alloc);
    writeMap(o, "mmPuzzlesFreeMoves", PuzzlesFreeMoves, alloc);
    o.AddMember("miGold", Gold, alloc);
    o.AddMember("miRunes", Runes, alloc);
    o.AddMember("miMoves", Moves, alloc);
    o.AddMember("miMaxMoves", MaxMoves, alloc);
    o.AddMember("miMaxMineMoves", MaxMineMoves, alloc);
    o.AddMember("miIslandMoves", IslandMoves, alloc);
    o.AddMember("miMaxIslandMoves", MaxIslandMoves, alloc);
    o.AddMember("miMovesMultiplier", MovesMultiplier, alloc);
    o.AddMember("miMineMovesExtensions", MineMovesExtensions, alloc);
    o.AddMember("miExperienceGained", ExperienceGained, alloc);
    o.AddMember("miPuzzlesCollected", PuzzlesCollected, alloc);
    writeInts(o, "mvSeasonsLengths", SeasonsLengths, alloc);
    writeInts(o, "mvSeasonsIndices", SeasonsIndices, alloc);
    o.AddMember("miCurrentSeason", CurrentSeason, alloc);
    writeMap(o, "mmToolsQuantities", ToolsQuantities, alloc);
    writeMap(o, "mmCollectiblesQuantities", CollectiblesQuantities, alloc);
    writeMap(o, "mmResourcesQuantities", ResourcesQuantities, alloc);
    writeMap(o, "mmResearchProgress", ResearchProgress, alloc);
    writeMap(o, "mmPuzzleCooldownMap", PuzzleCooldownMap, alloc);
    Value treasure(rapidjson::kObjectType);
    treasure.AddMember("chestDefinitionId", Treasure.chestDefinitionId, alloc);
    treasure.AddMember("treasureDefinitionId", Treasure.treasureDefinitionId, alloc);
    treasure.AddMember("collectionDefinitionId", Treasure.collectionDefinitionId, alloc);
    treasure.AddMember("isMapPresent", Treasure.isMapPresent, alloc);
    treasure.AddMember("isChestPresent", Treasure.isChestPresent, alloc);
    o.AddMember("mTreasure", treasure, alloc);
    writeMap(o, "mmMorphers", Morphers, alloc);
    o.AddMember("meSpawningMode", SpawningMode, alloc);
    o.AddMember("meSpawningType", SpawningType, alloc);
    o.AddMember("meQueuedChest", QueuedChest, alloc);
    Value ship(rapidjson::kObjectType);
    ship.AddMember("column", Ship.column, alloc);
    ship.AddMember("row", Ship.row, alloc);
    ship.AddMember("direction", Ship.direction, alloc);
    ship.AddMember("puzzleBeneath", Ship.puzzleBeneath, alloc);
    o.AddMember("mShip", ship, alloc);
    writeInts(o, "mvInAppDefinitions", InAppDefinitions, alloc);
    o.AddMember("miPrevNextPuzzleGroup", PrevNextPuzzleGroup, alloc);
    // Left out when there is nothing credited; FromJson resets Credited first, so absence reads
    // back as empty.
    if (!Credited.empty()) {
        Value credited(rapidjson::kObjectType);
        credited.AddMember("miGold", static_cast<int32_t>(Credited.gold), alloc);
        credited.AddMember("miRunes", static_cast<int32_t>(Credited.runes), alloc);
        writeMap(credited, "mmTools", Credited.tools, alloc);
        o.AddMember("mCredited", credited, alloc);
    }
}

void BoardSave::FromJson(const Value& o)
{
    if (!o.IsObject())
        return;
    // Reset ahead of the Cleared test, so neither a cleared document nor one without "mCredited"
    // leaves credit from an earlier load to be handed out again.
    Credited = {};
    readBool(o, "mbCleared", Cleared);
    // The remaining fields keep whatever they held. Cleared itself keeps its value when the flag
    // is missing, so a new object reading such a document also stops here.
    if (Cleared)
        return;
    readBool(o, "mbPreviousMove", PreviousMove);
    readBool(o, "mbBonusIslandJustSpawned", BonusIslandJustSpawned);
    readBool(o, "mbBonusIslandSpawned", BonusIslandSpawned);
    readRecords(o, "mvPuzzles", Puzzles, [](const Value& e, PuzzleEntry& p) {
        readInt(e, "puzzleId", p.puzzleId);
        for (int bit = 0; bit < 8; ++bit) {
            // A single bit can't be bound to readBool's reference, so it goes through a local.
            // Starting from the current bit makes a missing key leave that flag alone.
            bool flag = p.Flag(bit);
            readBool(e, kFlagKeys[bit], flag);
            p.SetFlag(bit, flag);
        }
        readInt(e, "obstacleCounter", p.obstacleCounter);
        readInt(e, "power", p.power);
    });
    readRecords(o, "mvPresents", Presents, [](const Value& e, PresentEntry& p) {
        readInt(e, "puzzleId", p.puzzleId);
        readInt(e, "column", p.column);
        readInt(e, "row", p.row);
    });
    readRecords(o, "mvBackgroundPuzzles", BackgroundPuzzles, [](const Value& e, BackgroundEntry& b) {
        readInt(e, "puzzleID", b.puzzleID);
        readInt(e, "column", b.column);
        readInt(e, "row", b.row);
    });
    readMap(o, "mmFreeMovesDone", FreeMovesDone);
    readMap(o, "mmPuzzlesFreeMoves", PuzzlesFreeMoves);
    // Gold and runes may be negative down to the same limit, while the move and experience
    // counters below are held at 0 or more.
    readInt(o, "miGold", Gold, -Profile::kMaxCurrency, Profile::kMaxCurrency);
    readInt(o, "miRunes", Runes, -Profile::kMaxCurrency, Profile::kMaxCurrency);
    readInt(o, "miMoves", Moves, 0, kMaxMoves);
    readInt(o, "miMaxMoves", MaxMoves, 0, kMaxMoves);
    readInt(o, "miMaxMineMoves", MaxMineMoves, 0, kMaxMoves);
    readInt(o, "miIslandMoves", IslandMoves, 0, kMaxMoves);
    readInt(o, "miMaxIslandMoves", MaxIslandMoves, 0, kMaxMoves);
    // With both limits reached, moves times multiplier is 100000 * 100 = 10,000,000, well inside
    // int32_t.
    readInt(o, "miMovesMultiplier", MovesMultiplier, 0, kMaxMovesMultiplier);
    readInt(o, "miMineMovesExtensions", MineMovesExtensions, 0, kMaxMoves);
    readInt(o, "miExperienceGained", ExperienceGained, 0, Profile::kMaxCurrency);
    readInt(o, "miPuzzlesCollected", PuzzlesCollected, 0, Profile::kMaxCurrency);
    readInts(o, "mvSeasonsLengths", SeasonsLengths, 0, kMaxMoves);
    readInts(o, "mvSeasonsIndices", SeasonsIndices);
    readInt(o, "miCurrentSeason", CurrentSeason);
    // Tool counts are clamped to 0 or more, so a stored [7,-3] loads as 7 with a count of 0. The
    // maps read below without limits accept the whole int range.
    readMap(o, "mmToolsQuantities", ToolsQuantities, 0, Profile::kMaxCount);
    readMap(o, "mmResearchProgress", ResearchProgress);
    readMap(o, "mmPuzzleCooldownMap", PuzzleCooldownMap);
    readMap(o, "mmCollectiblesQuantities", CollectiblesQuantities);
    readMap(o, "mmResourcesQuantities", ResourcesQuantities);
    // Without a treasure object the Treasure already held stays, and inside one each missing
    // member keeps its own value. The ship is read by the same rule.
    if (const Value* t = member(o, "mTreasure"); t && t->IsObject()) {
        readInt(*t, "chestDefinitionId", Treasure.chestDefinitionId);
        readInt(*t, "treasureDefinitionId", Treasure.treasureDefinitionId);
        readInt(*t, "collectionDefinitionId", Treasure.collectionDefinitionId);
        readBool(*t, "isMapPresent", Treasure.isMapPresent);
        readBool(*t, "isChestPresent", Treasure.isChestPresent);
    }
    readMap(o, "mmMorphers", Morphers);
    readInt(o, "meSpawningMode", SpawningMode);
    readInt(o, "meSpawningType", SpawningType);
    readInt(o, "meQueuedChest", QueuedChest);
    if (const Value* s = member(o, "mShip"); s && s->IsObject()) {
        readInt(*s, "column", Ship.column);
        readInt(*s, "row", Ship.row);
        readInt(*s, "direction", Ship.direction);
        readInt(*s, "puzzleBeneath", Ship.puzzleBeneath);
    }
    readInts(o, "mvInAppDefinitions", InAppDefinitions);
    readInt(o, "miPrevNextPuzzleGroup", PrevNextPuzzleGroup);
    if (const Value* c = member(o, "mCredited"); c && c->IsObject()) {
        // Collected in locals that start at zero, so a missing amount counts as none.
        int32_t gold = 0, runes = 0;
        std::map<int, int> tools;
        readInt(*c, "miGold", gold);
        readInt(*c, "miRunes", runes);
        readMap(*c, "mmTools", tools);
        Credited.gold = gold;
        Credited.runes = runes;
        // readMap has already dropped repeated keys, so each tool is added once: [[3,1],[3,4]]
        // leads to a single addTools(3, 1).
        for (const auto& [tool, count] : tools)
            Credited.addTools(tool, count);
    }
}
