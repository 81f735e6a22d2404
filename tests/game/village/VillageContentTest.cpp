// The shipped villages: every village of the table has a layout that reads,
// and every picture, animation and particle the layout places is in the
// bundle (the pictures in the sprite sheet the table names for the village);
// a building on a spot that opens a group never takes a tap, so such spots
// are kept for buildings that need none; the ship's jetty stands by the
// water, off the walk paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "Village/MapPath.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageLayout.h"
#include "VillageFiles.h"

namespace {

using villagetest::readFile;

// The rows of a shipped table after its header, split into cells.
std::vector<std::vector<std::string>> tableRows(const std::string& name)
{
    std::istringstream table(readFile(std::string(MARLWICK_BUNDLE_DIR) + "/Config/" + name));
    std::string row;
    std::getline(table, row); // header
    std::vector<std::vector<std::string>> rows;
    while (std::getline(table, row)) {
        std::vector<std::string> cells;
        std::stringstream cellText(row);
        for (std::string cell; std::getline(cellText, cell, ',');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

TEST(VillageContentTest, EveryLayoutReadsAndFindsWhatItPlaces)
{
    const std::string bundle = MARLWICK_BUNDLE_DIR;
    int villages = 0;
    for (const std::vector<std::string>& cells : tableRows("village.csv")) {
        ASSERT_GE(cells.size(), 5u);
        const std::string sheet = cells[2];
        const std::string layoutName = cells[4];
        SCOPED_TRACE(layoutName);
        ++villages;
        VillageLayout layout;
        ASSERT_TRUE(layout.Parse(readFile(bundle + "/Villages/" + layoutName), layoutName));
        EXPECT_FALSE(layout.slots.empty());
        EXPECT_FALSE(layout.enabledPaths.empty());
        EXPECT_TRUE(layout.hasBounds);
        const std::string frames = readFile(bundle + "/Atlases/" + sheet);
        ASSERT_FALSE(frames.empty()) << "no sheet " << sheet;
        for (const VillageLayoutItem& item : layout.items) {
            if (item.isAnimation)
                EXPECT_TRUE(std::filesystem::exists(bundle + "/Animations/" + item.name)) << item.name;
            else
                EXPECT_NE(frames.find("<key>" + item.name + "</key>"), std::string::npos) << item.name;
        }
        for (const VillageLayoutItem& particle : layout.particles)
            EXPECT_TRUE(std::filesystem::exists(bundle + "/Particles/" + particle.name)) << particle.name;
    }
    EXPECT_GE(villages, 3);
}

// The village's touch handling never makes a building on a group's opener
// a tap target: whatever stands there can never be collected, painted or
// swapped. So a spot type that opens a group is no ordinary building spot
// anywhere, what fits it has nothing to collect, and every group that locks
// a spot has a building that opens it.
TEST(VillageContentTest, NoSpotABuildingNeedsToBeTappedOnOpensAGroup)
{
    struct Building {
        int id;
        bool producesOrRewards;
    };
    std::multimap<int, Building> bySpotType;
    for (const std::vector<std::string>& cells : tableRows("entities.csv")) {
        ASSERT_GE(cells.size(), 17u);
        if (cells[2] != "1")
            continue;
        // Column 12 holds the rewards, 13 the production interval.
        const bool collects = cells[12] != "-1" || std::stoi(cells[13]) > 0;
        bySpotType.emplace(std::stoi(cells[16]), Building{std::stoi(cells[0]), collects});
    }
    std::set<int> openerTypes, ordinaryTypes;
    for (const std::vector<std::string>& cells : tableRows("village.csv")) {
        ASSERT_GE(cells.size(), 5u);
        SCOPED_TRACE(cells[4]);
        VillageLayout layout;
        ASSERT_TRUE(layout.Parse(readFile(std::string(MARLWICK_BUNDLE_DIR) + "/Villages/" + cells[4]), cells[4]));
        std::set<int> lockedGroups;
        for (const auto& [id, slot] : layout.slots) {
            (slot->unlocksGroupId != -1 ? openerTypes : ordinaryTypes).insert(slot->spotType);
            if (slot->unlockGroupId != -1)
                lockedGroups.insert(slot->unlockGroupId);
        }
        for (int group : lockedGroups) {
            const MapSlotDefinition* opener = layout.GetSlotUnlockingGroup(group);
            ASSERT_NE(opener, nullptr) << "group " << group << " has a spot that opens it";
            EXPECT_NE(bySpotType.count(opener->spotType), 0u)
                << "group " << group << ": a building fits its opener, spot " << opener->id;
        }
    }
    for (int type : openerTypes) {
        EXPECT_EQ(ordinaryTypes.count(type), 0u) << "spot type " << type << " opens a group and is a building spot";
        const auto [first, last] = bySpotType.equal_range(type);
        for (auto it = first; it != last; ++it)
            EXPECT_FALSE(it->second.producesOrRewards)
                << "building " << it->second.id << " stands on an opener and has something to collect";
    }
}

// The ship's jetty (spot type 8) is a wide building: a walk path under it
// would lead the walkers across its boards. It stands clear of every
// enabled path by more than half its width.
TEST(VillageContentTest, TheShipsJettyStandsOffTheWalkPaths)
{
    constexpr int kJettySpot = 8;
    constexpr float kClearance = 80.0f;
    int jetties = 0;
    for (const std::vector<std::string>& cells : tableRows("village.csv")) {
        ASSERT_GE(cells.size(), 5u);
        SCOPED_TRACE(cells[4]);
        VillageLayout layout;
        ASSERT_TRUE(layout.Parse(readFile(std::string(MARLWICK_BUNDLE_DIR) + "/Villages/" + cells[4]), cells[4]));
        for (const auto& [id, slot] : layout.slots) {
            if (slot->spotType != kJettySpot)
                continue;
            ++jetties;
            for (const MapPath& path : layout.enabledPaths)
                for (const MapPathSegment& segment : path.segments) {
                    const kiln::Vec2 nearest = segment.GetPoint(segment.GetNearestParameter(slot->position));
                    EXPECT_GT(nearest.distance(slot->position), kClearance)
                        << "spot " << id << " on path " << path.id;
                }
        }
    }
    EXPECT_GE(jetties, 1) << "a shipped village has a jetty";
}

} // namespace
