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

namespace kingdom_spoiler_test {

// Where a site stands on the screen, and on which side of it its bubble
// is expected (the bubble's arrow side: 1 the bubble right of the spot, 2
// left of it, 3 below, 4 above).
struct SpotPlace {
    const char* what;
    float x;
    float y;
    int side;
};

} // namespace kingdom_spoiler_test

TEST_F(KingdomSpoilerTest, ABubbleTakesTheSideWithRoomAndSlidesInsideTheScreen)
{
    using kingdom_spoiler_test::SpotPlace;
    ASSERT_NE(enterKingdom(), nullptr);
    finishFirstVillage();
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    LandSpot* spot = map()->mmSpots.at(2);
    const kiln::Vec2 home = spot->getPosition();
    // Near the middle height there is no room above or below for the open
    // site's bubble, so it goes beside the spot.
    const SpotPlace places[] = {
        {"right half, middle height", win.width - 110, win.height / 2 - 20, 2},
        {"left half, middle height", 110, win.height / 2 - 20, 1},
        {"right edge, middle height", win.width - 5, win.height / 2 - 20, 2},
        {"bottom right corner", win.width - 20, 30, 4},
        {"top left corner", 20, win.height - 30, 3},
    };
    for (const SpotPlace& place : places) {
        SCOPED_TRACE(place.what);
        spot->setPosition(map()->getMapNode()->convertToNodeSpace(kiln::Vec2(place.x, place.y)));
        map()->showVillageSpoilerBubble(2);
        advance(0.5);
        EntityBubble* bubble = map()->mpSpoilerBubble;
        ASSERT_NE(bubble, nullptr);
        const kiln::Rect box = bubble->getBoundingBox();
        const kiln::Vec2 low = mScene->convertToWorldSpace(box.origin);
        const kiln::Vec2 high = mScene->convertToWorldSpace(box.origin + kiln::Vec2(box.size.width, box.size.height));
        EXPECT_TRUE(low.x >= 0 && low.y >= 0 && high.x <= win.width && high.y <= win.height)
            << "the bubble at " << low.x << ", " << low.y << " to " << high.x << ", " << high.y;
        switch (place.side) {
        case 1:
            EXPECT_GT(low.x, place.x) << "right of the spot";
            break;
        case 2:
            EXPECT_LT(high.x, place.x) << "left of the spot";
            break;
        case 3:
            EXPECT_LT(high.y, place.y) << "below the spot";
            break;
        default:
            EXPECT_GT(low.y, place.y) << "above the spot";
        }
        map()->hideSpoilerBubble();
        advance(0.3);
    }
    spot->setPosition(home);
}
