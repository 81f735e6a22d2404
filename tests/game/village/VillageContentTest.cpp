// The shipped villages: every village of the table has a layout that reads,
// and every picture, animation and particle the layout places is in the
// bundle (the pictures in the sprite sheet the table names for the village).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "Village/VillageLayout.h"
#include "VillageFiles.h"

namespace {

using villagetest::readFile;

TEST(VillageContentTest, EveryLayoutReadsAndFindsWhatItPlaces)
{
    const std::string bundle = MARLWICK_BUNDLE_DIR;
    std::istringstream table(readFile(bundle + "/Config/village.csv"));
    std::string row;
    std::getline(table, row); // header
    int villages = 0;
    while (std::getline(table, row)) {
        std::vector<std::string> cells;
        std::stringstream cellText(row);
        for (std::string cell; std::getline(cellText, cell, ',');)
            cells.push_back(cell);
        ASSERT_GE(cells.size(), 5u) << row;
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

} // namespace
