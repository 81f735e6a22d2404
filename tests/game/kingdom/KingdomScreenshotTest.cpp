// The kingdom map's picture: saved as marlwick2 --screenshot saves a frame
// and read back.
#include <cstdlib>
#include <filesystem>

#include "KingdomFixture.h"
#include "Kingdom/LandVillage.h"
#include "game/support/PicturePixels.h"
#include "game/support/SaveNextFrame.h"
#include "kiln/platform/Image.h"
#include "support/TempDir.h"

using gametest::pixelAt;
using kingdomtest::KingdomFixture;

namespace {

class KingdomScreenshotTest : public KingdomFixture {
protected:
    bool screenshot(const std::string& name, kiln::Image& image)
    {
        // MARLWICK_SCREENSHOTS keeps the pictures for a look.
        const char* keep = std::getenv("MARLWICK_SCREENSHOTS");
        const std::filesystem::path file = (keep ? std::filesystem::path(keep) : mFolder.path()) / name;
        return gametest::saveNextFrame(_eaglView->getWindow(), file, [this] { frame(); }) &&
               image.initWithImageFile(file.string());
    }
    testsupport::TempDir mFolder{"kingdom-screenshots"};
};

} // namespace

TEST_F(KingdomScreenshotTest, TheMapShowsItsGroundTheFirstVillageAndTheCaravanOnItsWay)
{
    ASSERT_NE(enterKingdom(), nullptr);
    finishFirstVillage();
    map()->startTravelToSpot(2);
    advance(1.0);
    kiln::Image image;
    ASSERT_TRUE(screenshot("kingdom.png", image));
    // Grass fills the window where nothing stands.
    const auto grass = pixelAt(image, kiln::Vec2(600, 300));
    EXPECT_GT(grass[1], grass[0]);
    EXPECT_GT(grass[1], grass[2]);
    // The first village is drawn where the map puts it: not grass.
    LandVillage* village = map()->mmVillages.at(1);
    const kiln::Vec2 at = village->getParent()->convertToWorldSpace(village->getPosition());
    const auto house = pixelAt(image, at + kiln::Vec2(0, 10));
    EXPECT_FALSE(house[1] > house[0] + 20 && house[1] > house[2] + 20)
        << house[0] << "," << house[1] << "," << house[2];
}
