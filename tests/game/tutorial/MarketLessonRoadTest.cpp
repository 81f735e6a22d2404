// The market's lesson (63: "send resources from here to the castle"),
// played by touches from the launch: the first session played, the first
// village finished and left by its caravan, and the first village entered
// again from the map. Before the castle's keep stands the castle wants no
// resources, and the market says nothing; the lesson waits its turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Kingdom/KingdomScene.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "Village/VillageScene.h"
#include "game/support/TutorialState.h"
#include "game/tutorial/FirstSessionPlay.h"

namespace market_lesson_road {

constexpr int kMarketLesson = 63;
constexpr int kMarketLine = 247;
constexpr int kFirstVillageSpot = 1;

class MarketLessonRoadTest : public gametest::FirstSessionPlay {
protected:
    static bool said(const std::vector<int>& lines)
    {
        return std::find(lines.begin(), lines.end(), kMarketLine) != lines.end();
    }

    // The map's first village tapped: the village, the offers a returning
    // player is shown closed by their own buttons and the lines it says on
    // arrival heard, or null.
    VillageScene* intoTheFirstVillage(KingdomScene* kingdom)
    {
        VillageScene* village = enterFromTheKingdom(kingdom, kFirstVillageSpot);
        if (!village) {
            ADD_FAILURE() << "the map's first village leads into it";
            return nullptr;
        }
        // What comes in its own time (the offers open after the entry's
        // lines) is answered until the village has stayed quiet a while.
        for (int round = 0, quiet = 0; round < 15 && quiet < 3; ++round) {
            const bool heard = !hearTheLines(2.0).empty();
            if (village->GetTopPopup()) {
                if (!closeTheTopPopup(village)) {
                    ADD_FAILURE() << "popup " << village->GetTopPopup()->GetPopupType()
                                  << " shows a button that closes it";
                    return nullptr;
                }
                quiet = 0;
            } else {
                quiet = heard ? 0 : quiet + 1;
            }
        }
        letNoticesPass();
        return village;
    }
};

TEST_F(MarketLessonRoadTest, TheMarketSaysNothingWhileTheCastleWantsNoResources)
{
    KingdomScene* kingdom = onTheMapAfterTheFirstVillage();
    ASSERT_NE(kingdom, nullptr);
    // The castle is not open yet (its keep comes at the ford's stop): the
    // market opens with no line, and the lesson waits its turn.
    VillageScene* village = intoTheFirstVillage(kingdom);
    ASSERT_NE(village, nullptr);
    ShopPopup* shop = openTheMarket(village);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(said(hearTheLines(3.0))) << "no word of the castle while it wants no resources";
    EXPECT_FALSE(gametest::tutorials()->wasTutorialPlayed(kMarketLesson));
    const std::vector<int> queue = gametest::tutorials()->GetQueue();
    EXPECT_NE(std::find(queue.begin(), queue.end(), kMarketLesson), queue.end()) << "the lesson waits its turn";
    closeTheShop(village, shop);
    EXPECT_FALSE(village->HasOpenPopups());
}

} // namespace market_lesson_road
