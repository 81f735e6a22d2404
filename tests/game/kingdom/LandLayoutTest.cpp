// The map layout reader: our lands read whole, broken documents give empty
// or partial maps with every bad value left out, never a crash.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Kingdom/LandLayout.h"

namespace {

std::string landFixture(const std::string& name)
{
    std::ifstream in(std::string(MARLWICK_TESTS_DIR) + "/fixtures/land/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string bundleFile(const std::string& path)
{
    std::ifstream in(std::string(MARLWICK_BUNDLE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(LandLayoutTest, GreenvaleReadsWholeWithEveryListTiedTogether)
{
    LandLayout layout;
    ASSERT_TRUE(layout.Parse(bundleFile("Land/Greenvale.json"), "Greenvale"));
    EXPECT_EQ(layout.rejected, 0);
    EXPECT_EQ(layout.width, 1137); // as wide as the shared picture, which it fills
    // Six villages' sites (the island's over the ford, the hollow's and the
    // moor's beyond it) and two barriers.
    EXPECT_EQ(layout.spots.size(), 8u);
    EXPECT_EQ(layout.villages.size(), 6u);
    EXPECT_EQ(layout.barriers.size(), 2u);
    // One road and one walkable path per obstacle 1 to 9.
    EXPECT_EQ(layout.roads.size(), 9u);
    ASSERT_EQ(layout.paths.size(), 9u);
    int plain = 0;
    for (const LandLayout::Path& path : layout.paths) {
        EXPECT_FALSE(path.path->segments.empty()) << path.obstacleId;
        plain += path.wagon ? 0 : 1;
    }
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(layout.decors.size(), 4u);
    EXPECT_EQ(layout.decors.front().type, 1);
    EXPECT_EQ(layout.villagesLabels.count(2), 1u);
    EXPECT_EQ(layout.spotsCaravans.count(1), 1u);
}

TEST(LandLayoutTest, BrokenDocumentsAreEmptyOrLoseOnlyTheirBadValues)
{
    struct Case {
        const char* file;
        bool parses;
        size_t spots, paths, walkable;
        int rejectedAtLeast;
    };
    const Case cases[] = {
        {"not_json.json", false, 0, 0, 0, 0},
        {"not_an_object.json", false, 0, 0, 0, 0},
        // Ids that are no integers read as -1; the path whose id is text is left out.
        {"wrong_types.json", true, 2, 0, 0, 1},
        // Two-point segments and a text coordinate give no walkable path;
        // an id beyond 16 bits is refused (the broken ones stay as empty
        // paths, walked by no one); "wagon": "yes" counts as absent.
        {"bad_paths.json", true, 0, 5, 2, 4},
        // Ids outside 0..65535, a path in an image name, far-off values.
        {"bad_values.json", true, 3, 0, 0, 6},
        {"duplicates.json", true, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LandLayout layout;
        EXPECT_EQ(layout.Parse(landFixture(c.file), c.file), c.parses);
        EXPECT_EQ(layout.spots.size(), c.spots);
        EXPECT_EQ(layout.paths.size(), c.paths);
        size_t walkable = 0;
        for (const LandLayout::Path& path : layout.paths)
            walkable += path.path->segments.empty() ? 0 : 1;
        EXPECT_EQ(walkable, c.walkable);
        EXPECT_GE(layout.rejected, c.rejectedAtLeast);
    }
}

TEST(LandLayoutTest, ValuesAreBoundedAndNamesArePlainFileNames)
{
    LandLayout layout;
    ASSERT_TRUE(layout.Parse(landFixture("bad_values.json"), "bad_values"));
    EXPECT_EQ(layout.width, static_cast<float>(LandLayout::kMaxCoordinate));
    EXPECT_EQ(layout.height, 0);
    ASSERT_EQ(layout.spots.size(), 3u);
    EXPECT_EQ(layout.spots[0].id, -1); // 70000 does not fit a timer tag
    EXPECT_EQ(layout.spots[1].id, -1);
    EXPECT_EQ(layout.spots[2].id, 7);
    const rapidjson::Value& t = *layout.spots[2].transformation;
    EXPECT_EQ(t["x"].GetDouble(), LandLayout::kMaxCoordinate);
    EXPECT_EQ(t["y"].GetDouble(), -LandLayout::kMaxCoordinate);
    EXPECT_EQ(t["scaleX"].GetDouble(), LandLayout::kMaxScale);
    ASSERT_EQ(layout.items.size(), 2u);
    EXPECT_EQ(layout.items[0].imageName, "");
    EXPECT_EQ(layout.items[1].imageName, "");
    // The particle whose name climbs out of its folder is dropped; the
    // other keeps its name but not its oversized path id.
    ASSERT_EQ(layout.particles.size(), 1u);
    EXPECT_EQ(layout.particles[0].removedByPathId, -1);
    for (const char* name : {"Greenvale", "a_b-c.d", "x9"})
        EXPECT_TRUE(LandLayout::IsPlainFileName(name)) << name;
    for (const char* name : {"", "..", "a/b", "a\\b", "../x", "a..b", "a b", "\xc3\xa9"})
        EXPECT_FALSE(LandLayout::IsPlainFileName(name)) << name;
}

TEST(LandLayoutTest, ALaterCaravanPlaceForTheSameSpotWins)
{
    LandLayout layout;
    ASSERT_TRUE(layout.Parse(landFixture("duplicates.json"), "duplicates"));
    ASSERT_EQ(layout.spotsCaravans.count(1), 1u);
    EXPECT_EQ(layout.spotsCaravans.at(1), kiln::Vec2(2, 2));
}
