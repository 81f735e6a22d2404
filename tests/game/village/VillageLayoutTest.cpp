// The village layouts as read: slots and their groups, decoration, paths with
// their way back, streams and trails in sub-paths, the caravan's start, and
// the broken layouts the reader survives.
#include <gtest/gtest.h>

#include <set>

#include "Village/VillageLayout.h"
#include "VillageFiles.h"

namespace {

using villagetest::fixture;

// A file that can't be opened reads as an empty string, not as an error, so the tests assert the
// result of Parse before they look into a layout.
std::string shipped(const std::string& name)
{
    return villagetest::bundleFile("Villages/" + name);
}

TEST(VillageLayoutTest, TheFirstVillageHasEverySpotTypeAndItsGroups)
{
    VillageLayout layout;
    ASSERT_TRUE(layout.Parse(shipped("village_01.json"), "village_01.json"));
    // The set folds repeated types together: the comparison pins which spot types occur, not how
    // many slots have each. A type added to the layout fails it just as a missing one does.
    std::set<int> types;
    for (const auto& [id, slot] : layout.slots)
        types.insert(slot->spotType);
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 6, 7, 8, 9, 500, 501, 502, 503, 504, 505}))
        << "6: the signpost, 7: the notice board, 8: the ship's jetty, 9: the footbridges";

    // Footbridge 19 opens group 3 (spots 4 and 5); footbridge 20 the trade port's group 6.
    MapSlotDefinition* opener = layout.GetSlotUnlockingGroup(3);
    // GetSlotUnlockingGroup answers null for a group that no slot opens, so the pointer is
    // asserted before it is read.
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->id, 19);
    ASSERT_NE(layout.GetSlotUnlockingGroup(6), nullptr);
    EXPECT_EQ(layout.GetSlotUnlockingGroup(6)->id, 20);
    EXPECT_TRUE(opener->unlocked);
    EXPECT_FALSE(layout.GetSlot(4)->unlocked);
    EXPECT_FALSE(layout.GetSlot(5)->unlocked);
    EXPECT_FALSE(layout.GetSlot(15)->unlocked);
    EXPECT_TRUE(layout.GetSlot(0)->unlocked) << "no unlock group: open";
    // With no entity in the opener's history this call has to leave the flags as Parse set them.
    // The second call, after the history is filled, carries the change to the slots of group 3.
    // Slot 15 stays locked through both, which shows that opening one group leaves the others
    // shut.
    layout.MarkUnlockedSlots();
    EXPECT_FALSE(layout.GetSlot(4)->unlocked) << "nothing built yet";
    opener->entityHistory = {1015};
    layout.MarkUnlockedSlots();
    EXPECT_TRUE(layout.GetSlot(4)->unlocked);
    EXPECT_TRUE(layout.GetSlot(5)->unlocked);
    EXPECT_FALSE(layout.GetSlot(15)->unlocked);
    EXPECT_EQ(layout.GetSlotsOfRemoveGroup(1).size(), 1u);
    EXPECT_EQ(layout.GetSlotsOfSpotType(2).size(), 4u);

    // Decoration: groups, an animation, a particle; the ground comes last.
    ASSERT_FALSE(layout.items.empty());
    EXPECT_EQ(layout.items.back().name, "village_ground_01.png");
    int animations = 0, unlockItems = 0;
    // The flags count as 0 or 1 when added, and -1 in unlockGroupId means the item belongs to no
    // group.
    for (const VillageLayoutItem& item : layout.items) {
        animations += item.isAnimation;
        unlockItems += item.unlockGroupId != -1;
        EXPECT_NE(item.transformation, nullptr);
    }
    EXPECT_EQ(animations, 1);
    EXPECT_EQ(unlockItems, 3);
    ASSERT_EQ(layout.particles.size(), 2u);
    EXPECT_TRUE(layout.particles[0].isParticle);
    EXPECT_TRUE(layout.hasBounds);
    EXPECT_FLOAT_EQ(layout.bounds.size.width, 2048);
    EXPECT_FLOAT_EQ(layout.bounds.origin.x, 0);
}

TEST(VillageLayoutTest, PathsComeInPairsAndStreamsAndTrailsInSubPaths)
{
    VillageLayout layout;
    ASSERT_TRUE(layout.Parse(shipped("village_01.json"), "village_01.json"));
    // Each path takes two neighbouring entries, one for each direction, so 8 entries are 4 paths.
    // Disabling path 3 takes out both of its entries, which leaves 6.
    ASSERT_EQ(layout.paths.size(), 8u);
    EXPECT_EQ(layout.enabledPaths.size(), 6u) << "path 3 starts disabled";
    for (size_t i = 0; i < layout.paths.size(); i += 2) {
        const MapPath& forth = layout.paths[i];
        const MapPath& back = layout.paths[i + 1];
        EXPECT_EQ(forth.id, back.id);
        EXPECT_EQ(forth.direction, 0);
        EXPECT_EQ(back.direction, 1);
        EXPECT_EQ(back.segments.front().start, forth.segments.back().end) << "the way back starts at the end";
    }
    for (const MapPath& path : layout.enabledPaths)
        EXPECT_NE(path.id, 3);

    ASSERT_EQ(layout.streams.size(), 2u);
    EXPECT_EQ(layout.enabledStreams.size(), 1u);
    const MapPath& stream = layout.streams[0];
    std::vector<float> gaps;
    // A segment marked stop closes a sub-path, and the gap is the distance from its end to the
    // start of the next segment. The last segment has no next one, so the loop ends before it. Two
    // gaps therefore mean three sub-paths. Writing the bound as s + 1 also keeps the unsigned size
    // from wrapping if there are no segments.
    for (size_t s = 0; s + 1 < stream.segments.size(); ++s)
        if (stream.segments[s].stop)
            gaps.push_back(stream.segments[s].end.distance(stream.segments[s + 1].start));
    EXPECT_TRUE(stream.segments.back().stop);
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_GT(gaps[0], 100.0f) << "a wide gap";
    EXPECT_LT(gaps[1], 40.0f) << "a narrow gap";
    EXPECT_EQ(layout.trails.size(), 2u);
    EXPECT_EQ(layout.enabledTrails.size(), 1u);
}

TEST(VillageLayoutTest, TheCaravanStartsOnTheNearestSegmentOfAPathOrTrail)
{
    // With onPath true, pathIndex counts in the layout's paths, both directions included; with it
    // false the caravan starts on a trail. A segmentIndex of -1 stands for the start of the whole
    // path, not for one of its segments.
    struct Case {
        const char* layout;
        bool onPath;
        int pathIndex, segmentIndex;
    };
    // Village 1's caravan stands by path 1's first segment; village 3's by
    // its trail; village 2 names none: the last left-to-right path, from its start.
    const Case cases[] = {{"village_01.json", true, 0, 0},
                          {"village_03.json", false, 0, 1},
                          {"village_02.json", true, 5, -1}};
    for (const Case& c : cases) {
        VillageLayout layout;
        ASSERT_TRUE(layout.Parse(shipped(c.layout), c.layout));
        const CaravanStart& start = layout.caravanStart;
        EXPECT_TRUE(start.exists) << c.layout;
        EXPECT_EQ(start.onPath, c.onPath) << c.layout;
        EXPECT_EQ(start.pathIndex, c.pathIndex) << c.layout;
        EXPECT_EQ(start.segmentIndex, c.segmentIndex) << c.layout;
        EXPECT_GE(start.parameter, 0.0f);
        EXPECT_LE(start.parameter, 1.0f);
    }
    VillageLayout plain;
    ASSERT_TRUE(plain.Parse(shipped("village_02.json"), "village_02.json"));
    EXPECT_TRUE(plain.streams.empty());
    EXPECT_EQ(plain.caravanPosition, kiln::Vec2(0, 0));
    // Index 5 is 2 * 2 + 1, the way back in the third pair. The caravan's start is thus chosen
    // among all paths, not just the enabled ones, and direction 1 alone doesn't mean right to
    // left.
    EXPECT_EQ(plain.paths[5].direction, 1) << "the way back of the disabled path 3 runs left to right";
}

TEST(VillageLayoutTest, BrokenLayoutsAreSurvived)
{
    VillageLayout none;
    // A text that fails to parse leaves the layout empty, so its containers can still be read
    // afterwards.
    EXPECT_FALSE(none.Parse(fixture("not_json.json"), "not_json.json"));
    EXPECT_TRUE(none.slots.empty());
    EXPECT_TRUE(none.paths.empty());
    EXPECT_FALSE(none.caravanStart.exists);

    VillageLayout twice;
    // A repeated id doesn't make Parse fail: the later spot is dropped and the rest of the layout
    // stands.
    ASSERT_TRUE(twice.Parse(fixture("duplicate_spots.json"), "duplicate_spots.json"));
    EXPECT_EQ(twice.slots.size(), 2u);
    EXPECT_EQ(twice.GetSlot(4)->spotType, 2) << "the first of an id is kept";

    // Two points, a coordinate that is text, no segments, no way back: left out.
    VillageLayout broken;
    ASSERT_TRUE(broken.Parse(fixture("broken_paths.json"), "broken_paths.json"));
    // Parse succeeds although entries were left out. The two that remain are one path's two
    // directions.
    ASSERT_EQ(broken.paths.size(), 2u);
    EXPECT_EQ(broken.paths[0].id, 1);
    ASSERT_EQ(broken.streams.size(), 1u) << "a stream with an empty sub-path is left out";
    EXPECT_EQ(broken.streams[0].id, 2);
    EXPECT_TRUE(broken.trails.empty());

    // Only right-to-left paths and no caravan place: no caravan at all.
    VillageLayout backwards;
    ASSERT_TRUE(backwards.Parse(fixture("no_caravan_candidate.json"), "no_caravan_candidate.json"));
    EXPECT_FALSE(backwards.caravanStart.exists);
    // Parse has already looked for a start, so a position set later needs FindCaravanStart again.
    // Even with a place given, right-to-left paths are not taken.
    backwards.caravanPosition = kiln::Vec2(50, 50);
    backwards.FindCaravanStart();
    EXPECT_FALSE(backwards.caravanStart.exists);
}

TEST(VillageLayoutTest, UnlockGroupsFollowThePresenceOfTheKey)
{
    // Spot 1 has no unlockGroupId key at all, while spots 2 and 3 have it as -1. Both mean the
    // spot itself is open, but only a spot with the key may open a group.
    const char* text = R"({"spots": [
        {"id": 1, "spotType": 2, "removeGroupId": -1, "unlocksGroupId": 9},
        {"id": 2, "spotType": 2, "removeGroupId": -1, "unlockGroupId": -1, "unlocksGroupId": 7},
        {"id": 3, "spotType": 2, "removeGroupId": -1, "unlockGroupId": -1, "unlocksGroupId": 7},
        {"id": 4, "spotType": 2, "removeGroupId": -1, "unlockGroupId": 7, "unlocksGroupId": -1}]})";
    VillageLayout layout;
    ASSERT_TRUE(layout.Parse(text, "inline"));
    EXPECT_EQ(layout.GetSlot(1)->unlocksGroupId, -1) << "ignored without an unlock group";
    EXPECT_EQ(layout.GetSlotUnlockingGroup(9), nullptr);
    EXPECT_EQ(layout.GetSlotUnlockingGroup(7)->id, 2) << "the first of two openers";
    // Spot 3 is filled first, on its own, to show that the second opener has no effect. Its
    // history stays in place below, so the change that follows comes from spot 2.
    layout.GetSlot(3)->entityHistory = {5};
    layout.MarkUnlockedSlots();
    EXPECT_FALSE(layout.GetSlot(4)->unlocked) << "only the first opener counts";
    layout.GetSlot(2)->entityHistory = {5};
    layout.MarkUnlockedSlots();
    EXPECT_TRUE(layout.GetSlot(4)->unlocked);
}

} // namespace
