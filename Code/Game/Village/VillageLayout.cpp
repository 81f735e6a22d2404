/*
 * Turns a village's JSON layout into slots, decoration items, walk paths and scroll bounds, and
 * answers lookups over the slots. Load reads the text and hands it to Parse, which fills the lists
 * section by section and ends with the caravan's start, since that step searches the paths and
 * trails already read. The parsed document stays a member because the items keep pointers into it
 * instead of copies of their transformations. Repeated slot ids and broken paths are logged and
 * skipped, so one of them does not cost the rest of the map.
 */
#include "kiln/base/JsonText.h"
#include "Village/VillageLayout.h"

#include <cfloat>

#include "Data/TableReader.h"
#include "kiln/base/Log.h"

namespace {

// Returns a reference in every case: a missing key or a parent that is no object gives the shared
// null value. Lookups can therefore be chained without checks: number(memberValue(spot,
// "transformation"), "x") is 0 for a spot without a transformation. The null value is static
// because readItems stores the address of what it gets here.
const rapidjson::Value& memberValue(const rapidjson::Value& object, const char* key)
{
    static const rapidjson::Value kNull;
    if (!object.IsObject())
        return kNull;
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? kNull : it->value;
}

// A missing or non-number value reads as 0, as the editor's null does.
float number(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value& value = memberValue(object, key);
    return value.IsNumber() ? static_cast<float>(value.GetDouble()) : 0.0f;
}

// A fraction is cut towards zero, so 2.9 reads as 2. The fallback stands in for a missing or
// non-number value; group ids pass -1, which means no group throughout the layout.
int integer(const rapidjson::Value& object, const char* key, int fallback = 0)
{
    const rapidjson::Value& value = memberValue(object, key);
    return value.IsNumber() ? static_cast<int>(value.GetDouble()) : fallback;
}

// Only an explicit false switches an element off; a missing, null or non-boolean value counts as
// enabled.
bool enabled(const rapidjson::Value& object)
{
    const rapidjson::Value& value = memberValue(object, "enabled");
    return !value.IsBool() || value.GetBool();
}

// Paths whose first point lies left of their last are the ones a caravan
// can travel (it enters from the left).
bool leftToRight(const MapPath& path)
{
    // Compares just the two outer points, so a path may wind back in between. The comparison is
    // strict: a path that ends straight above its start, or where it began, is refused. The empty
    // test comes first because front() and back() need an element.
    return !path.segments.empty() && path.segments.front().start.x < path.segments.back().end.x;
}

} // namespace

bool VillageLayout::Load(const std::string& layoutName)
{
    const std::string text = ReadFileToString("Villages/" + layoutName);
    if (text.empty()) {
        kiln::log("Village layout %s is missing", layoutName.c_str());
        return false;
    }
    return Parse(text, layoutName);
}

bool VillageLayout::Parse(const std::string& text, const std::string& layoutName)
{
    mName = layoutName;
    kiln::parseJson(mDocument, text);
    if (mDocument.HasParseError() || !mDocument.IsObject()) {
        kiln::log("Village layout %s does not parse", layoutName.c_str());
        // Replaces whatever the failed parse left with an empty object, so later lookups in the
        // document find nothing instead of a partial tree.
        mDocument.SetObject();
        return false;
    }
    readSpots(memberValue(mDocument, "spots"));
    readItems(memberValue(mDocument, "items"), false);
    readItems(memberValue(mDocument, "particles"), true);
    readPaths(memberValue(mDocument, "paths"));
    readJoinedPaths(memberValue(mDocument, "streams"), streams, enabledStreams, "stream");
    readJoinedPaths(memberValue(mDocument, "trails"), trails, enabledTrails, "trail");
    const rapidjson::Value& caravans = memberValue(mDocument, "caravans");
    if (caravans.IsArray())
        for (const auto& caravan : caravans.GetArray()) {
            const rapidjson::Value& at = memberValue(caravan, "transformation");
            // Each caravan overwrites the one before, so the last of the array counts. A place of
            // (0, 0) is what FindCaravanStart takes as no place given.
            caravanPosition = kiln::Vec2(number(at, "x"), number(at, "y"));
        }
    const rapidjson::Value& allBounds = memberValue(mDocument, "bounds");
    if (allBounds.IsArray())
        for (const auto& element : allBounds.GetArray()) {
            const rapidjson::Value& at = memberValue(element, "transformation");
            const float width = number(at, "width");
            const float height = number(at, "height");
            // The document gives the centre of the area while the rectangle wants its corner: x
            // 100 with width 40 becomes an origin of 80. With several elements the last one
            // counts.
            bounds.setRect(number(at, "x") - width / 2, number(at, "y") - height / 2, width, height);
            hasBounds = true;
        }
    // Has to stay last: it reads caravanPosition, paths and trails, all filled above.
    FindCaravanStart();
    return true;
}

void VillageLayout::readSpots(const rapidjson::Value& spots)
{
    if (!spots.IsArray())
        return;
    for (const auto& spot : spots.GetArray()) {
        const int id = integer(spot, "id");
        // Tested before the slot is built: a refused duplicate would be destroyed at the end of
        // the loop body, while mSlotByUnlocksGroup could already hold its pointer. Spots without
        // an id all read as 0, so the second of them is dropped here.
        if (slots.count(id)) {
            kiln::log("Village layout %s: spot %d given twice, the first kept", mName.c_str(), id);
            continue;
        }
        // Without an unlock group the slot is open and opens nothing.
        const bool grouped = memberValue(spot, "unlockGroupId").IsNumber();
        const rapidjson::Value& at = memberValue(spot, "transformation");
        auto slot = std::make_unique<MapSlotDefinition>(
            id, integer(spot, "spotType"), integer(spot, "removeGroupId", -1),
            grouped ? integer(spot, "unlockGroupId") : -1, grouped ? integer(spot, "unlocksGroupId", -1) : -1,
            kiln::Vec2(number(at, "x"), number(at, "y")), number(at, "rotation"));
        if (slot->unlocksGroupId != -1)
            mSlotByUnlocksGroup.emplace(slot->unlocksGroupId, slot.get());
        // Moving the owner does not move the slot itself, so the plain pointer stored just above
        // stays valid as long as slots holds the entry.
        slots.emplace(id, std::move(slot));
    }
}

// The particle flag picks the key of the name, the list that is filled and whether isAnimation is
// read at all. An element whose name is missing is kept with an empty name.
void VillageLayout::readItems(const rapidjson::Value& list, bool particle)
{
    if (!list.IsArray())
        return;
    for (const auto& element : list.GetArray()) {
        VillageLayoutItem item;
        const rapidjson::Value& name = memberValue(element, particle ? "particleName" : "imageName");
        item.name = name.IsString() ? name.GetString() : "";
        item.isAnimation = !particle && memberValue(element, "isAnimation").IsTrue();
        item.isParticle = particle;
        item.removeGroupId = integer(element, "removeGroupId", -1);
        item.unlockGroupId = integer(element, "unlockGroupId", -1);
        // Points into mDocument, or at the shared null value when the element has no
        // transformation, so it is not a null pointer and its numbers then read as 0. The document
        // must not change while the items are in use.
        item.transformation = &memberValue(element, "transformation");
        (particle ? particles : items).push_back(item);
    }
}

void VillageLayout::readPaths(const rapidjson::Value& list)
{
    if (!list.IsArray())
        return;
    for (const auto& element : list.GetArray()) {
        const int id = integer(element, "id");
        MapPath forth(id, 0);
        MapPath back(id, 1);
        // Walkers go both ways: a path missing either direction is left out whole.
        if (!forth.AppendSegments(memberValue(element, "path")) || !back.AppendSegments(memberValue(element, "oppositePath")) ||
            forth.segments.empty() || back.segments.empty()) {
            kiln::log("Village layout %s: path %d is empty or broken, left out", mName.c_str(), id);
            continue;
        }
        // The enabled list holds its own copies, so switching a path off later leaves paths
        // untouched. The copies must be taken before the moves below empty forth and back.
        if (enabled(element)) {
            enabledPaths.push_back(forth);
            enabledPaths.push_back(back);
        }
        paths.push_back(std::move(forth));
        paths.push_back(std::move(back));
    }
}

void VillageLayout::readJoinedPaths(const rapidjson::Value& list, std::vector<MapPath>& all,
                                    std::vector<MapPath>& enabledOnes, const char* kind)
{
    if (!list.IsArray())
        return;
    for (const auto& element : list.GetArray()) {
        const int id = integer(element, "id");
        // The sub-paths are strung together into one path of direction 0. With parts of 3 and 2
        // segments the result has 5, and the stop flag ends up on the segments at 2 and 4.
        MapPath joined(id, 0);
        const rapidjson::Value& parts = memberValue(element, "paths");
        bool sound = parts.IsArray();
        if (sound)
            for (const auto& part : parts.GetArray()) {
                // The count before the call reveals a part that is read without error but adds
                // nothing. Without that test the stop flag would land on the previous part's last
                // segment, or on an empty list.
                const size_t before = joined.segments.size();
                if (!joined.AppendSegments(part) || joined.segments.size() == before) {
                    // One broken part condemns the whole figure path, as a path with a part
                    // missing would have a hole in it.
                    sound = false;
                    break;
                }
                // A figure pauses at the end of every sub-path (a gap to jump, a landing).
                joined.segments.back().stop = true;
            }
        if (!sound || joined.segments.empty()) {
            kiln::log("Village layout %s: %s %d is empty or broken, left out", mName.c_str(), kind, id);
            continue;
        }
        if (enabled(element))
            enabledOnes.push_back(joined);
        all.push_back(std::move(joined));
    }
}

MapSlotDefinition* VillageLayout::GetSlot(int id) const
{
    const auto it = slots.find(id);
    return it == slots.end() ? nullptr : it->second.get();
}

// The member pointer names the field to compare, so one scan serves the three lookups below. The
// result follows the map's id order, and the pointers remain owned by slots.
std::vector<MapSlotDefinition*> VillageLayout::slotsWhere(int MapSlotDefinition::*field, int value) const
{
    std::vector<MapSlotDefinition*> found;
    for (const auto& [id, slot] : slots)
        if ((*slot).*field == value)
            found.push_back(slot.get());
    return found;
}

std::vector<MapSlotDefinition*> VillageLayout::GetSlotsOfSpotType(int spotType) const
{
    return slotsWhere(&MapSlotDefinition::spotType, spotType);
}

// -1 marks slots without a group. Without this guard, asking for it would return all those
// unrelated slots as if they belonged together.
std::vector<MapSlotDefinition*> VillageLayout::GetSlotsOfRemoveGroup(int group) const
{
    return group == -1 ? std::vector<MapSlotDefinition*>() : slotsWhere(&MapSlotDefinition::removeGroupId, group);
}

std::vector<MapSlotDefinition*> VillageLayout::GetSlotsOfUnlockGroup(int group) const
{
    return group == -1 ? std::vector<MapSlotDefinition*>() : slotsWhere(&MapSlotDefinition::unlockGroupId, group);
}

// Reads the index filled by readSpots. Since -1 is not stored there, asking for it gives null.
MapSlotDefinition* VillageLayout::GetSlotUnlockingGroup(int group) const
{
    const auto it = mSlotByUnlocksGroup.find(group);
    return it == mSlotByUnlocksGroup.end() ? nullptr : it->second;
}

// Asks the one opener kept for each group and only sets flags, so slots unlocked earlier stay
// unlocked and a repeated call changes nothing. It has to run after the slots know their
// buildings.
void VillageLayout::MarkUnlockedSlots()
{
    for (const auto& [group, opener] : mSlotByUnlocksGroup)
        if (!opener->IsFree())
            for (MapSlotDefinition* slot : GetSlotsOfUnlockGroup(group))
                slot->unlocked = true;
}

void VillageLayout::FindCaravanStart()
{
    caravanStart = CaravanStart();
    // No place given: the start of the last path a caravan can travel.
    if (caravanPosition == kiln::Vec2(0, 0)) {
        // There is no break, so a later match replaces an earlier one: if the paths at 0 and 2 run
        // left to right, the result is 2. The segment stays -1, which stands for the start of the
        // path.
        for (size_t i = 0; i < paths.size(); ++i)
            if (leftToRight(paths[i]))
                caravanStart.pathIndex = static_cast<int>(i);
        caravanStart.exists = caravanStart.pathIndex != -1;
        return;
    }
    // Else the segment whose middle is nearest, on a path or, strictly
    // nearer, on a trail.
    float best = FLT_MAX;
    // Both searches share best, which is how a trail competes with the paths already examined.
    // Squared distances are enough for a comparison and spare the root.
    auto search = [&](const std::vector<MapPath>& list, bool onPath) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (!leftToRight(list[i]))
                continue;
            for (size_t s = 0; s < list[i].segments.size(); ++s) {
                const MapPathSegment& segment = list[i].segments[s];
                const kiln::Vec2 middle((segment.start.x + segment.end.x) / 2, (segment.start.y + segment.end.y) / 2);
                const float dx = middle.x - caravanPosition.x;
                const float dy = middle.y - caravanPosition.y;
                const float distance = dx * dx + dy * dy;
                if (distance < best) {
                    best = distance;
                    caravanStart = CaravanStart{true, onPath, static_cast<int>(i), static_cast<int>(s), 0.0f};
                }
            }
        }
    };
    // The order matters: with the strict comparison above, a trail exactly as near as the best
    // path loses to it.
    search(paths, true);
    search(trails, false);
    if (!caravanStart.exists)
        return;
    const std::vector<MapPath>& list = caravanStart.onPath ? paths : trails;
    // The parameter is worked out once, for the winning segment; the search left it at 0.
    caravanStart.parameter = list[static_cast<size_t>(caravanStart.pathIndex)]
                                 .segments[static_cast<size_t>(caravanStart.segmentIndex)]
                                 .GetNearestParameter(caravanPosition);
}
