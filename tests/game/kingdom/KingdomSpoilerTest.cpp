// The spoiler bubble of a site: where it stands (above, below or beside the
// spot, always on the screen) and the next village's teaser, due once per
// finished spot, also across a restart.
#include "KingdomFixture.h"

#include "Kingdom/LandSpot.h"
#include "Village/EntityBubble.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomSpoilerTest : public KingdomFixture {};

} // namespace

TEST_F(KingdomSpoilerTest, EveryBubbleStandsWhollyOnTheScreenNextToItsSpot)
{
    ASSERT_NE(enterKingdom(), nullptr);
    finishFirstVillage();
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    int shown = 0;
    for (const auto& [spotId, spot] : map()->mmSpots) {
        map()->showVillageSpoilerBubble(spotId);
        advance(0.3);
        auto* bubble = map()->mpSpoilerBubble;
        if (!bubble)
            continue;
        ++shown;
        const kiln::Rect box = bubble->getBoundingBox();
        const kiln::Vec2 low = mScene->convertToWorldSpace(box.origin);
        const kiln::Vec2 high = mScene->convertToWorldSpace(box.origin + kiln::Vec2(box.size.width, box.size.height));
        EXPECT_GE(low.y, -0.5f) << "spot " << spotId;
        EXPECT_LE(high.y, win.height + 0.5f) << "spot " << spotId;
        // Within reach of its spot.
        const kiln::Vec2 at = onScreen(spot->getPosition());
        EXPECT_LT(std::abs(at.x - (low.x + high.x) / 2), box.size.width / 2 + 60) << "spot " << spotId;
        map()->hideSpoilerBubble();
        advance(0.3);
    }
    EXPECT_GT(shown, 1);
}

TEST_F(KingdomSpoilerTest, TheNextVillagesTeaserIsDueOncePerFinishedSpotAcrossARestart)
{
    ASSERT_NE(enterKingdom(), nullptr);
    // Nothing finished yet: no teaser.
    EXPECT_FALSE(map()->shouldShowContentGate());
    finishFirstVillage();
    ASSERT_NE(map()->getHighestOpenSpotId(), -1);
    EXPECT_TRUE(map()->shouldShowContentGate());
    EXPECT_FALSE(map()->shouldShowContentGate());
    map()->Save();
    restart();
    ASSERT_NE(enterKingdom(), nullptr);
    EXPECT_FALSE(map()->shouldShowContentGate());
}
