// Every site's bubble opens whole in the window on each screen the game is
// laid out for: the sites a player can tap after the first village, and
// again once the mill's village is done and the miners' site is open with
// its offer to open the way with runes (the bubble with a button, taller).
#include <cmath>
#include <string>
#include <vector>

#include "game/support/KingdomRoad.h"
#include "game/support/WorldBox.h"

namespace kingdom_bubbles_on_screen_road {

struct BubbleScreen {
    int width;
    int height;
};

class KingdomBubblesOnScreenRoadTest : public gametest::KingdomRoad,
                                       public testing::WithParamInterface<BubbleScreen> {
protected:
    void SetUp() override
    {
        KingdomRoad::SetUp();
        launchScreen_ = kiln::Size(static_cast<float>(GetParam().width), static_cast<float>(GetParam().height));
    }

    // The bubble's arrow (its tagged sprite, anywhere under it).
    static kiln::Node* arrowOf(kiln::Node* parent)
    {
        for (kiln::Node* child : parent->getChildren()) {
            if (child->getTag() == EntityBubble::kArrowTag)
                return child;
            if (kiln::Node* deeper = arrowOf(child))
                return deeper;
        }
        return nullptr;
    }

    // Each site that answers a tap with its bubble (open or not reached yet,
    // no barrier on it) tapped in turn; its bubble's box in the window
    // checked, then the ground tapped to close it. The sites tried.
    std::vector<int> tapEverySiteAndLookAtItsBubble()
    {
        std::vector<int> tried;
        const kiln::Size win = kiln::Director::getInstance()->getWinSize();
        std::vector<int> sites;
        for (const auto& [spotId, marker] : map()->mmSpots)
            sites.push_back(spotId);
        for (int spotId : sites) {
            const int state = spotState(spotId);
            if (map()->mmBarriers.count(spotId) || (state != LandLayer::kSpotOpen && state != LandLayer::kSpotTeaser))
                continue;
            SCOPED_TRACE("site " + std::to_string(spotId) + " in state " + std::to_string(state));
            EntityBubble* bubble = tapTheSite(spotId);
            EXPECT_NE(bubble, nullptr) << "the site shows its bubble";
            if (!bubble)
                continue;
            // Its opening grown to its full size.
            runFor(0.5);
            const kiln::Rect box = gametest::worldBox(bubble);
            EXPECT_TRUE(box.getMinX() >= 0 && box.getMinY() >= 0 && box.getMaxX() <= win.width &&
                        box.getMaxY() <= win.height)
                << "the bubble stands at " << box.getMinX() << ", " << box.getMinY() << " to " << box.getMaxX()
                << ", " << box.getMaxY() << " in a window of " << win.width << " by " << win.height;
            // Its arrow points at the site: level with it along the side
            // of the bubble it stands on.
            const kiln::Vec2 site = map()->getMapNode()->convertToWorldSpace(map()->mmSpots.at(spotId)->getPosition());
            kiln::Node* arrow = arrowOf(bubble);
            EXPECT_NE(arrow, nullptr) << "the bubble has its arrow";
            if (arrow) {
                const kiln::Rect tip = gametest::worldBox(arrow);
                const kiln::Vec2 centre(tip.getMidX(), tip.getMidY());
                const bool beside = std::abs(centre.x - box.getMidX()) / box.size.width >
                                    std::abs(centre.y - box.getMidY()) / box.size.height;
                EXPECT_NEAR(beside ? centre.y : centre.x, beside ? site.y : site.x, 2.0f)
                    << "the arrow at " << centre.x << ", " << centre.y << " points "
                    << (beside ? "sideways" : "up or down") << " at the site at " << site.x << ", " << site.y;
            }
            tried.push_back(spotId);
            tapTheGround();
        }
        return tried;
    }
};

} // namespace kingdom_bubbles_on_screen_road

using kingdom_bubbles_on_screen_road::BubbleScreen;
using kingdom_bubbles_on_screen_road::KingdomBubblesOnScreenRoadTest;

TEST_P(KingdomBubblesOnScreenRoadTest, EverySitesBubbleOpensWholeInTheWindow)
{
    VillageScene* first = reachTheFirstVillage();
    ASSERT_NE(first, nullptr);
    finishTheVillage(first);
    // A player with the runes to open the mill's way.
    VillageScene* village =
        continueAfterARestart<VillageScene>([](Profile* profile) { profile->Runes += 2500; });
    ASSERT_NE(village, nullptr);
    KingdomScene* scene = leaveByTheCaravan(village);
    ASSERT_NE(scene, nullptr);
    clearTheWay(scene);
    tapTheGround();
    // The mill's site open; the miners', the island's, the hollow's and the
    // moor's not reached yet.
    ASSERT_EQ(spotState(2), LandLayer::kSpotOpen) << states();
    EXPECT_EQ(tapEverySiteAndLookAtItsBubble(), (std::vector<int>{2, 4, 6, 7, 8}));

    // Its way opened with runes: its bubble now offers the journey.
    ASSERT_TRUE(openTheWayWithRunes(2)) << states();
    EXPECT_EQ(tapEverySiteAndLookAtItsBubble(), (std::vector<int>{2, 4, 6, 7, 8}));

    // The mill's village founded, done and left: the miners' site opens,
    // its bubble offering to open its way, then the journey.
    ASSERT_TRUE(sendTheCaravanTo(2)) << states();
    runFor(LandLayer::kLegTime + 0.5);
    passTheStops(2);
    village = nameAndEnter(2);
    ASSERT_NE(village, nullptr);
    ASSERT_NE(finishAndLeave(village), nullptr);
    ASSERT_EQ(spotState(4), LandLayer::kSpotOpen) << states();
    EXPECT_EQ(tapEverySiteAndLookAtItsBubble(), (std::vector<int>{4, 6, 7, 8}));
    ASSERT_TRUE(openTheWayWithRunes(4)) << states();
    EXPECT_EQ(tapEverySiteAndLookAtItsBubble(), (std::vector<int>{4, 6, 7, 8}));
}

namespace kingdom_bubbles_on_screen_road {

std::string bubbleScreenName(const testing::TestParamInfo<BubbleScreen>& info)
{
    return "At" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

} // namespace kingdom_bubbles_on_screen_road

// The design size, the tall screen and the wide one.
INSTANTIATE_TEST_SUITE_P(Screens, KingdomBubblesOnScreenRoadTest,
                         testing::Values(BubbleScreen{960, 640}, BubbleScreen{1024, 768}, BubbleScreen{1136, 640}),
                         kingdom_bubbles_on_screen_road::bubbleScreenName);
