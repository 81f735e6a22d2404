/*
 * Keeps one land's saved state in memory and turns it into a JSON document and back. Load checks
 * the text, resets, reads the members, gives the remaining known spots a state and rebuilds the
 * list of decorations on offer. PlaceDecor feeds two linked records, DecorsCounts and
 * SpotsDecorsHistory, and the decoration queries answer from one or the other. UnlockedDecors,
 * CastleAvailable and the sets of applied villages are not written to the document, so after a
 * load the village actions must be applied again, followed by UpdateAvailableDecorSpots, before
 * AvailableDecors and IsAnyDecorBuyable reflect them.
 */
#include "Profile/LandSave.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <deque>

#include "Data/CastleEntityDefinition.h"
#include "Data/ColorDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/LandDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/TableReader.h"
#include "Data/VillageDefinition.h"
#include "Helpers/JsonHelpers.h"
#include "Profile/Profile.h"
#include "Profile/ProfileHelpers.h"
#include "Save/CloudSaveManager.h"
#include "Server/ServerJson.h"
#include "kiln/base/Log.h"
#include "kiln/base/JsonText.h"

namespace {

using Value = rapidjson::Value;

// The two fallback colours have a second job in FromJsonText: a stored colour equal to one of them
// is swapped for the table's colour. Changing a value here therefore also changes how documents
// already written with the present value are read.
const kiln::Color3B kFallbackRoof(169, 40, 8);
const kiln::Color3B kFallbackWalls(255, 213, 179);

using ProfileHelpers::store;

// Answers the fallback both when there is no definition store and when the store has no colour for
// the slot, so a land can be built before the tables are there.
kiln::Color3B tableColour(int slot, const kiln::Color3B& fallback)
{
    const ColorDefinition* colour = store() ? store()->GetDefaultColor(slot) : nullptr;
    return colour ? colour->color : fallback;
}

// A castle entity counts as a main building when its price is fixed. An id without a definition
// does not, so RebuildCastleParts neither removes nor queues it.
bool isMainBuilding(int id)
{
    const CastleEntityDefinition* castle = store() ? store()->GetCastleEntityDefinition(id) : nullptr;
    return castle && castle->hasFixedPrice;
}

// [[int, int], ...]: the first of a repeated key wins.
void readIntPairs(const Value* array, std::map<int, int>& out)
{
    // Cleared before the shape test, so a missing or malformed member leaves an empty map instead
    // of the previous contents. For example [[5,2],[5,9],[7]] gives only 5 -> 2: the second 5 is a
    // repeat and [7] is no pair.
    out.clear();
    if (!array || !array->IsArray())
        return;
    for (const Value& e : array->GetArray())
        if (e.IsArray() && e.Size() == 2 && e[0].IsInt() && e[1].IsInt())
            out.emplace(e[0].GetInt(), e[1].GetInt());
}

using serverjson::member;

} // namespace

// Slots 2 and 3 are the roof and the walls, the same slots FromJsonText uses. Reset leaves both
// colours alone, so these values last until a document supplies others.
LandSave::LandSave(LandDefinition* land)
    : Land(land), CastleRoofColor(tableColour(2, kFallbackRoof)), CastleWallsColor(tableColour(3, kFallbackWalls))
{
}

// The land's name is the key of the document, so renaming a land makes Load look for another
// document. Without a land the result is "Land/.orv".
std::string LandSave::GetDocumentName() const
{
    return "Land/" + (Land ? Land->Name : std::string()) + ".orv";
}

SaveLoadOperationStatus LandSave::Save()
{
    const std::string text = ToJsonText();
    CloudSaveManager::getInstance()->writeSave(GetDocumentName(), text.c_str(), -1);
    return SaveLoadOperationStatus::Success;
}

// Three outcomes: Success replaces the state, Failure on text that does not parse leaves
// everything as it was, and FileNotFound marks the known spots -1 without touching the other
// members.
SaveLoadOperationStatus LandSave::Load()
{
    std::string text = CloudSaveManager::getInstance()->readSave(GetDocumentName());
    // Zero bytes at the end are stripped first, so a document made only of them counts as absent,
    // not as broken JSON.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    if (text.empty()) {
        if (store())
            for (const auto& [row, spot] : store()->GetLandSpotDefinitions())
                SpotsStates[spot->SpotId] = -1;
        mLoaded = false;
        return SaveLoadOperationStatus::FileNotFound;
    }
    // Parsed once just to test it: Reset below throws away the state in memory, which must not
    // happen for text that cannot be read.
    rapidjson::Document probe;
    kiln::parseJson(probe, text);
    if (probe.HasParseError())
        return SaveLoadOperationStatus::Failure;
    // Reset has to come first because FromJsonText leaves CurrentObstacleIndex and
    // TravellingToSpot alone when the document lacks them; without it they would keep the values
    // from before the load.
    Reset();
    FromJsonText(text);
    // emplace adds only the spots the document did not mention and keeps a loaded state. If the
    // document says spot 4 is 2 and the store knows spots 4 and 5, the result is 4 -> 2 and 5 ->
    // -1.
    if (store())
        for (const auto& [row, spot] : store()->GetLandSpotDefinitions())
            SpotsStates.emplace(spot->SpotId, -1);
    UpdateAvailableDecorSpots();
    mLoaded = true;
    return SaveLoadOperationStatus::Success;
}

// Clearing the two village sets is what lets applyActions run a village's actions again;
// UnlockedDecors and CastleAvailable are emptied with them, since those actions fill them.
// SpotsUnlockedByRunes, ShownContentGating and the colours are not touched here; FromJsonText
// clears the first two itself.
void LandSave::Reset()
{
    mLoaded = false;
    VillagesWithStartActions.clear();
    VillagesWithCompletionActions.clear();
    AvailableDecors.clear();
    UnlockedDecors.clear();
    CastleAvailable = false;
    DecorsCounts.clear();
    SpotsDecorsHistory.clear();
    SpotsStates.clear();
    BonusDrops.clear();
    CurrentObstacleIndex = -1;
    TravellingToSpot = -1;
}

// The member names and shapes here must match those FromJsonText reads, because a member it does
// not recognise by name and type is passed over without an error. Ids are written as numbers
// inside pairs or objects, not as JSON keys, so they come back as ints.
std::string LandSave::ToJsonText() const
{
    rapidjson::Document document(rapidjson::kObjectType);
    auto& alloc = document.GetAllocator();
    Value counts(rapidjson::kArrayType);
    for (const auto& [id, count] : DecorsCounts) {
        Value pair(rapidjson::kArrayType);
        // PushBack moves its argument in rapidjson and leaves it null, which is why a new pair is
        // built on each pass.
        pair.PushBack(id, alloc).PushBack(count, alloc);
        counts.PushBack(pair, alloc);
    }
    document.AddMember("DecorsCounts", counts, alloc);
    Value states(rapidjson::kArrayType);
    for (const auto& [spot, state] : SpotsStates) {
        Value o(rapidjson::kObjectType);
        o.AddMember("SpotId", spot, alloc);
        o.AddMember("State", state, alloc);
        states.PushBack(o, alloc);
    }
    document.AddMember("SpotsStates", states, alloc);
    document.AddMember("CurrentObstacleIndex", CurrentObstacleIndex, alloc);
    document.AddMember("TravellingToSpot", TravellingToSpot, alloc);
    Value drops(rapidjson::kArrayType);
    for (const std::unique_ptr<BonusDropData>& drop : BonusDrops)
        drops.PushBack(drop->ToJson(alloc), alloc);
    document.AddMember("BonusDrops", drops, alloc);
    Value history(rapidjson::kArrayType);
    for (const auto& [spot, decors] : SpotsDecorsHistory) {
        Value o(rapidjson::kObjectType);
        o.AddMember("DecorSpotID", spot, alloc);
        Value list(rapidjson::kArrayType);
        for (int decor : decors)
            list.PushBack(decor, alloc);
        o.AddMember("History", list, alloc);
        history.PushBack(o, alloc);
    }
    document.AddMember("SpotsDecorsHistory", history, alloc);
    const std::string roof = colorToString(CastleRoofColor);
    const std::string walls = colorToString(CastleWallsColor);
    // The colour texts are local strings, so they are copied into the document's allocator instead
    // of being referenced.
    document.AddMember("CastleRoofColor", Value(roof.c_str(), alloc), alloc);
    document.AddMember("CastleWallsColor", Value(walls.c_str(), alloc), alloc);
    Value runes(rapidjson::kArrayType);
    for (int spot : SpotsUnlockedByRunes)
        runes.PushBack(spot, alloc);
    document.AddMember("SpotsUnlockedByRunes", runes, alloc);
    Value gating(rapidjson::kArrayType);
    for (const auto& [id, shown] : ShownContentGating) {
        Value pair(rapidjson::kArrayType);
        pair.PushBack(id, alloc).PushBack(shown, alloc);
        gating.PushBack(pair, alloc);
    }
    document.AddMember("HasShownContentGating", gating, alloc);
    return jsonToString(document, nullptr, true);
}

// Text that does not parse, or whose root is not an object, returns false before a member is
// changed. After that each member is judged on its own: a missing or mistyped collection ends up
// empty, while a missing number or colour keeps the field's present value.
bool LandSave::FromJsonText(const std::string& text)
{
    rapidjson::Document document;
    kiln::parseJson(document, text);
    if (document.HasParseError() || !document.IsObject())
        return false;
    readIntPairs(member(document, "DecorsCounts"), DecorsCounts);
    // Assignment lets the last entry of a repeated spot win, unlike the pairs of DecorsCounts and
    // the histories below, where emplace keeps the first.
    SpotsStates.clear();
    if (const Value* a = member(document, "SpotsStates"); a && a->IsArray())
        for (const Value& e : a->GetArray()) {
            const Value* spot = member(e, "SpotId");
            const Value* state = member(e, "State");
            if (spot && state && spot->IsInt() && state->IsInt())
                SpotsStates[spot->GetInt()] = state->GetInt();
        }
    if (const Value* v = member(document, "CurrentObstacleIndex"); v && v->IsInt())
        CurrentObstacleIndex = v->GetInt();
    if (const Value* v = member(document, "TravellingToSpot"); v && v->IsInt())
        TravellingToSpot = v->GetInt();
    BonusDrops.clear();
    if (const Value* a = member(document, "BonusDrops"))
        BonusDrops = BonusDropData::ReadAll(*a);
    SpotsDecorsHistory.clear();
    if (const Value* a = member(document, "SpotsDecorsHistory"); a && a->IsArray())
        for (const Value& e : a->GetArray()) {
            const Value* spot = member(e, "DecorSpotID");
            if (!spot || !spot->IsInt())
                continue;
            // Entries that are not ints are dropped and the rest keep their order. The order
            // matters: the last id is the decoration now standing on the spot.
            std::vector<int> decors;
            if (const Value* list = member(e, "History"); list && list->IsArray())
                for (const Value& d : list->GetArray())
                    if (d.IsInt())
                        decors.push_back(d.GetInt());
            SpotsDecorsHistory.emplace(spot->GetInt(), std::move(decors));
        }
    // Reads one colour. A missing, mistyped or empty text leaves the field as it is. For the roof,
    // a stored 169, 40, 8 becomes the table's colour of slot 2 if there is one, and stays 169, 40,
    // 8 if not.
    auto colour = [&](const char* key, kiln::Color3B& field, const kiln::Color3B& fallback, int slot) {
        const Value* v = member(document, key);
        if (!v || !v->IsString() || v->GetStringLength() == 0)
            return;
        kiln::Color3B parsed = colorFromString(v->GetString());
        // The old built-in default stands for "the table's default".
        if (parsed == fallback)
            if (const ColorDefinition* table = store() ? store()->GetDefaultColor(slot) : nullptr)
                parsed = table->color;
        field = parsed;
    };
    colour("CastleRoofColor", CastleRoofColor, kFallbackRoof, 2);
    colour("CastleWallsColor", CastleWallsColor, kFallbackWalls, 3);
    SpotsUnlockedByRunes.clear();
    if (const Value* a = member(document, "SpotsUnlockedByRunes"); a && a->IsArray())
        for (const Value& e : a->GetArray())
            if (e.IsInt())
                SpotsUnlockedByRunes.insert(e.GetInt());
    ShownContentGating.clear();
    if (const Value* a = member(document, "HasShownContentGating"); a && a->IsArray())
        for (const Value& e : a->GetArray())
            if (e.IsArray() && e.Size() == 2 && e[0].IsInt() && e[1].IsBool())
                ShownContentGating.emplace(e[0].GetInt(), e[1].GetBool());
    return true;
}

// -1 stands for a spot without a recorded state, so callers cannot tell a missing entry from one
// Load filled in with -1.
int LandSave::GetSpotState(int spot) const
{
    const auto it = SpotsStates.find(spot);
    return it == SpotsStates.end() ? -1 : it->second;
}

// Storing -1 removes the entry, which GetSpotState reads back as -1 all the same, and the spot
// then takes no room in the document.
void LandSave::SetSpotState(int spot, int state)
{
    if (state == -1)
        SpotsStates.erase(spot);
    else
        SpotsStates[spot] = state;
}

bool LandSave::HasShownContentGating(int id) const
{
    const auto it = ShownContentGating.find(id);
    return it != ShownContentGating.end() && it->second;
}

// Runs one of a village's two action lists, at most once per village until Reset. The start and
// completion sets are separate, so the same village can have both lists applied.
void LandSave::applyActions(VillageDefinition* village, bool completion)
{
    if (!village)
        return;
    std::set<VillageDefinition*>& applied = completion ? VillagesWithCompletionActions : VillagesWithStartActions;
    // insert reports false when the village is already in the set, which makes a repeated call do
    // nothing.
    if (!applied.insert(village).second)
        return;
    for (const ActionData& action : completion ? village->secondActions : village->startActions) {
        // Code 68 unlocks the decoration whose id is the first parameter. Code 67 sets
        // CastleAvailable, and a parameter of 0 turns it off again, so the order of the actions
        // counts. Other codes are ignored here.
        if (action.mAction == 68)
            UnlockDecor(static_cast<int>(action.mParam1));
        else if (action.mAction == 67)
            CastleAvailable = action.mParam1 != 0.f;
    }
}

void LandSave::ApplyVillageStartActions(VillageDefinition* village)
{
    applyActions(village, false);
}

void LandSave::ApplyVillageCompletionActions(VillageDefinition* village)
{
    applyActions(village, true);
}

// Appends to the spot's history and raises the count together; the queries rely on both. No rule
// is checked, so callers ask CanPlaceDecorOnSpot first. AvailableDecors keeps listing the
// decoration until UpdateAvailableDecorSpots runs.
void LandSave::PlaceDecor(int spot, int decor)
{
    SpotsDecorsHistory[spot].push_back(decor);
    ++DecorsCounts[decor];
}

int LandSave::GetDecorCount(int decor) const
{
    const auto it = DecorsCounts.find(decor);
    return it == DecorsCounts.end() ? 0 : it->second;
}

// Main buildings and ids without a definition are left out. The sum is kept in 64 bits and
// clamped, so large counts cannot wrap around.
int LandSave::CountBoughtDecors() const
{
    int64_t sum = 0;
    for (const auto& [id, count] : DecorsCounts) {
        const CastleEntityDefinition* castle = store() ? store()->GetCastleEntityDefinition(id) : nullptr;
        if (castle && !castle->hasFixedPrice)
            sum += count;
    }
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Only the last entry of a history is standing. After placing 4 and then 7 on one spot this is
// false for 4, although GetDecorCount(4) is still 1.
bool LandSave::IsDecorPlaced(int decor) const
{
    return std::any_of(SpotsDecorsHistory.begin(), SpotsDecorsHistory.end(),
                       [&](const auto& h) { return !h.second.empty() && h.second.back() == decor; });
}

// The pointer leads into the map: it is null for a spot without a history, and a Reset or a new
// load leaves it dangling. An empty history is possible too, which is why the callers below test
// both.
const std::vector<int>* LandSave::GetSpotDecorHistory(int spot) const
{
    const auto it = SpotsDecorsHistory.find(spot);
    return it == SpotsDecorsHistory.end() ? nullptr : &it->second;
}

bool LandSave::HasSpotDecor(int spot) const
{
    const std::vector<int>* history = GetSpotDecorHistory(spot);
    return history && !history->empty();
}

int LandSave::GetSpotCurrentDecor(int spot) const
{
    const std::vector<int>* history = GetSpotDecorHistory(spot);
    return history && !history->empty() ? history->back() : -1;
}

std::vector<int> LandSave::GetAllSpotDecors() const
{
    std::vector<int> all;
    for (const auto& [spot, history] : SpotsDecorsHistory)
        all.insert(all.end(), history.begin(), history.end());
    return all;
}

// With no slotVariants the spot must be empty. Otherwise the list names what may be standing there
// now: with {4}, a spot whose history is 2, 4 accepts the decoration, while one holding 7 or
// nothing refuses it.
bool LandSave::CanPlaceDecorOnSpot(const CastleEntityDefinition* decor, int spot) const
{
    if (!decor)
        return false;
    const int current = GetSpotCurrentDecor(spot);
    if (decor->slotVariants.empty())
        return current == -1;
    return std::find(decor->slotVariants.begin(), decor->slotVariants.end(), current) != decor->slotVariants.end();
}

// Available means unlocked and not yet owned, so a decoration leaves the offer once its count
// reaches 1.
bool LandSave::IsDecorAvailable(const CastleEntityDefinition* decor) const
{
    return decor && UnlockedDecors.count(decor->id) && GetDecorCount(decor->id) <= 0;
}

void LandSave::UpdateAvailableDecorSpots()
{
    const std::vector<CastleEntityDefinition*>* entities =
        store() && Land ? store()->GetCastleEntitiesOfLand(Land->Id) : nullptr;
    // Without the land's entities the previous list is kept, not cleared.
    if (!entities)
        return;
    AvailableDecors.clear();
    for (CastleEntityDefinition* entity : *entities)
        if (IsDecorAvailable(entity))
            AvailableDecors.push_back(entity);
    // Lowest value16 first; the stable sort keeps the store's order among equals. The comparison
    // can dereference freely because IsDecorAvailable has already turned null entries away.
    std::stable_sort(AvailableDecors.begin(), AvailableDecors.end(),
                     [](const CastleEntityDefinition* a, const CastleEntityDefinition* b) { return a->value16 < b->value16; });
}

// Reads decor without a null test, so callers must check it first, as AreDecorRequirementsMet
// does. An empty requirement list is met.
bool LandSave::HasRequiredDecors(const CastleEntityDefinition* decor) const
{
    return std::all_of(decor->requiredEntityIds.begin(), decor->requiredEntityIds.end(),
                       [&](int id) { return GetDecorCount(id) != 0; });
}

bool LandSave::AreDecorCollectionsComplete(const CastleEntityDefinition* decor) const
{
    const Profile* profile = Profile::getInstance();
    for (int id : decor->requiredCollectionIds) {
        // A collection the store does not know is skipped and does not block the decoration.
        // HasDecorResources does the opposite and refuses on an unknown resource.
        if (!store() || !store()->GetCollectionDefinition(id))
            continue;
        if (!profile || !profile->IsCollectionComplete(id))
            return false;
    }
    return true;
}

// The null tests must precede the two helpers, which dereference decor. Price and resources are
// not part of the answer; IsAnyDecorBuyable adds them.
bool LandSave::AreDecorRequirementsMet(const CastleEntityDefinition* decor) const
{
    const Profile* profile = Profile::getInstance();
    if (!decor || !profile)
        return false;
    return profile->Level >= decor->requiredLevel && HasRequiredDecors(decor) &&
           profile->CompletedVillagesCount >= decor->requiredVillageCount && AreDecorCollectionsComplete(decor);
}

bool LandSave::HasDecorResources(const CastleEntityDefinition* decor) const
{
    const Profile* profile = Profile::getInstance();
    if (!decor || !profile)
        return false;
    for (const auto& [resource, amount] : decor->requiredResources) {
        if (!store() || !store()->GetResourceDefinition(resource))
            return false;
        if (profile->GetKingdomResourceQuantity(resource) < amount)
            return false;
    }
    return true;
}

bool LandSave::CanPayWithGold(const CastleEntityDefinition* decor) const
{
    const Profile* profile = Profile::getInstance();
    return decor && profile && decor->priceCurrency == 1 && profile->GetCurrencyAmount(1) >= decor->GetPrice();
}

// Judges only what is in AvailableDecors, so the list must be up to date. With checkPrice false,
// requirements and resources are enough. With it true, currency 3 is compared with Influence and
// currency 1 goes through CanPayWithGold; a decoration priced in another currency never qualifies.
bool LandSave::IsAnyDecorBuyable(bool checkPrice) const
{
    const Profile* profile = Profile::getInstance();
    for (const CastleEntityDefinition* decor : AvailableDecors) {
        if (!AreDecorRequirementsMet(decor) || !HasDecorResources(decor))
            continue;
        if (!checkPrice)
            return true;
        if (decor->priceCurrency == 3 && profile && int64_t{profile->Influence} >= decor->GetPrice())
            return true;
        if (CanPayWithGold(decor))
            return true;
    }
    return false;
}

// Works from the counts, not from what is standing, so a decoration later replaced on its spot
// still adds its bonus. With bonus 5 owned twice and bonus 3 owned once the amount is 5 * 2 + 3 =
// 13.
int LandSave::GetCastleTaxAmount() const
{
    int64_t sum = 0;
    for (const auto& [id, count] : DecorsCounts)
        if (const CastleEntityDefinition* castle = store() ? store()->GetCastleEntityDefinition(id) : nullptr)
            sum += int64_t{castle->GetBonus()} * count;
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Takes the main buildings off their spots and places them again from entity 1 onwards, following
// followUpIds and using the spots of the land's layout file.
void LandSave::RebuildCastleParts()
{
    int removed = 0;
    for (auto& [spot, history] : SpotsDecorsHistory) {
        bool hadMain = false;
        for (int id : history)
            if (isMainBuilding(id)) {
                // The count is set to 0 so that PlaceDecor can raise it again; without this a
                // building placed anew would be counted twice.
                if (auto count = DecorsCounts.find(id); count != DecorsCounts.end())
                    count->second = 0;
                ++removed;
                hadMain = true;
            }
        if (hadMain)
            history.clear();
    }
    const Profile* profile = Profile::getInstance();
    const LandDefinition* land =
        profile && store() ? store()->GetLandDefinition(profile->CurrentLand) : nullptr;
    if (!land)
        land = Land;
    // Maps a slot type to a spot id. When the layout lists several spots of one type, emplace
    // keeps the first.
    std::map<int, int> spotOfType;
    if (land) {
        const std::string text = ReadFileToString("Land/" + land->Name + ".json");
        rapidjson::Document layout;
        kiln::parseJson(layout, text);
        if (!layout.HasParseError())
            if (const Value* decors = member(layout, "decors"); decors && decors->IsArray())
                for (const Value& e : decors->GetArray()) {
                    const Value* type = member(e, "decorSpotType");
                    const Value* id = member(e, "decorSpotId");
                    if (type && id && type->IsInt() && id->IsInt())
                        spotOfType.emplace(type->GetInt(), id->GetInt());
                }
    }
    // A breadth-first walk with at most as many steps as entries were removed, so a loop in
    // followUpIds cannot keep it running. With three removed and entity 1 leading to main
    // buildings 2 and 3, the order is 1, 2, 3. With none removed, nothing is placed.
    std::deque<int> queue{1};
    for (int placed = 0; placed < removed && !queue.empty(); ++placed) {
        const int id = queue.front();
        queue.pop_front();
        const CastleEntityDefinition* castle = store() ? store()->GetCastleEntityDefinition(id) : nullptr;
        if (!castle)
            continue;
        // An entity without a spot in the layout is passed over along with its followers, and
        // still uses up one step.
        const auto spot = spotOfType.find(castle->slotType);
        if (spot == spotOfType.end())
            continue;
        PlaceDecor(spot->second, id);
        for (int next : castle->followUpIds)
            if (isMainBuilding(next))
                queue.push_back(next);
    }
}
