// The kingdom's sites as a player finds them after the first village: each
// answers a finger put down on what the screen draws of it (its ring, its
// flag, its padlock), not only on the spot's own box: a ring left alone
// when its padlock goes is still the site.
#include <string>

#include "game/support/KingdomRoad.h"

namespace {

class KingdomSitesRoadTest : public gametest::KingdomRoad {
protected:
    // The marks the map draws for a site, with what each is.
    std::vector<std::pair<kiln::Node*, std::string>> marksOf(int spotId)
    {
        LandLayer* land = map();
        std::vector<std::pair<kiln::Node*, std::string>> marks;
        const std::pair<kiln::Node*, const char*> layers[] = {
            {land->mpSpotMarkLayer, "ring"}, {land->mpSpotTargetLayer, "flag"}, {land->mpLockLayer, "padlock"}};
        for (const auto& [layer, what] : layers)
            if (kiln::Node* mark = layer->getChildByTag(spotId))
                marks.emplace_back(mark, what);
        return marks;
    }
};

} // namespace

TEST_F(KingdomSitesRoadTest, EverySiteAnswersAFingerOnWhatTheScreenDrawsOfIt)
{
    VillageScene* village = backInTheFinishedFirstVillage();
    ASSERT_NE(village, nullptr);
    KingdomScene* scene = leaveByTheCaravan(village);
    ASSERT_NE(scene, nullptr);
    clearTheWay(scene);
    // The next village's site is open; the miners' site is a teaser; the
    // ford waits behind the open site.
    ASSERT_EQ(spotState(2), LandLayer::kSpotOpen);
    ASSERT_EQ(spotState(4), LandLayer::kSpotTeaser);
    // The next village's teaser bubble, shown once its dialog has been
    // read, goes with a tap on the ground.
    tapTheGround();
    ASSERT_EQ(map()->mpSpoilerBubble, nullptr);
    int marksTried = 0;
    for (int spotId : {2, 4}) {
        for (const auto& [mark, what] : marksOf(spotId)) {
            const std::vector<kiln::Vec2> points = fingerPointsOn(mark);
            ASSERT_FALSE(points.empty()) << "the " << what << " of site " << spotId << " is drawn";
            for (const kiln::Vec2& at : points) {
                SCOPED_TRACE("site " + std::to_string(spotId) + ", its " + what + " at " + std::to_string(at.x) + ", " +
                             std::to_string(at.y));
                tapAt(at);
                runFor(0.5);
                ASSERT_NE(map()->mpSpoilerBubble, nullptr) << "the tap opens the site's bubble";
                EXPECT_EQ(map()->miSpoilerSpotId, spotId);
                EXPECT_TRUE(map()->mpSpoilerBubble->isVisible());
                // The same place again closes it, as a second tap on a site does.
                tapAt(at);
                runFor(0.5);
                EXPECT_EQ(map()->mpSpoilerBubble, nullptr);
                ++marksTried;
            }
        }
    }
    // Ring, flag and padlock of the open site, ring and padlock of the
    // miners' site: five points each.
    EXPECT_EQ(marksTried, 5 * 5);
}
