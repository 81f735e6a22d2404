// The castle shop's lesson (62) and the market's (63), played by touches
// from the launch along the kingdom's road: three villages finished and the
// keep built for the ford's stop. The castle's next part, the tower over the
// keep, wants the villages' goods: the castle's shop says so when it opens
// on the map, and the market of a village entered from the map says what to
// send while the kingdom does not hold it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Kingdom/EnterKingdomNamePopup.h"
#include "Kingdom/KingdomLabel.h"
#include "Kingdom/KingdomScene.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "Village/VillageScene.h"
#include "game/support/KingdomRoad.h"
#include "game/support/TutorialState.h"

namespace castle_market_lesson_road {

constexpr int kCastleShopLesson = 62;
constexpr int kCastleShopLine = 246;
constexpr int kMarketLesson = 63;
constexpr int kMarketLine = 247;
// The mill's village, the first the caravan founded.
constexpr int kMillsVillageSpot = 2;

class CastleMarketLessonRoadTest : public gametest::KingdomRoad {
protected:
    // The kingdom's naming lesson points its finger at the map's banner
    // until the kingdom is named: the player taps the banner and keeps the
    // name the popup offers. False when no finger points there.
    bool nameTheKingdomWhenAsked()
    {
        KingdomLabel* banner = map() ? map()->getKingdomLabel() : nullptr;
        if (!banner || !shownFinger(banner))
            return false;
        tap(banner);
        runFor(0.5);
        auto* naming = dynamic_cast<EnterKingdomNamePopup*>(kingdom()->FindPopup(EnterKingdomNamePopup::kPopupType));
        if (!naming) {
            ADD_FAILURE() << "the banner opens the kingdom's naming popup";
            return false;
        }
        tap(naming->GetContinueButton());
        runFor(1.0);
        tapAwayDialogLines(3.0);
        return true;
    }

    // The bar's castle button tapped on the map: the castle's shop, or null.
    ShopPopup* openTheCastleShop(KingdomScene* scene)
    {
        BottomMenuBar* bar = scene->GetBottomMenuBar();
        if (!bar || !bar->GetCastleButton() || !bar->GetCastleButton()->isVisible()) {
            ADD_FAILURE() << "the map's bar shows the castle's button";
            return nullptr;
        }
        tap(bar->GetCastleButton());
        runFor(0.6);
        auto* shop = dynamic_cast<ShopPopup*>(scene->FindPopup(ShopPopup::kType));
        if (!shop)
            ADD_FAILURE() << "the castle's button opens the shop (" << noticeState(scene) << ")";
        return shop;
    }
};

TEST_F(CastleMarketLessonRoadTest, OnceTheKeepStandsTheCastleShopAndAVillagesMarketTellWhatTheTowerWants)
{
    ASSERT_NE(onTheMapWithTheKeepBuilt(), nullptr);
    Profile* profile = Profile::getInstance();
    ASSERT_NE(profile->NextKingdomBuilding, nullptr) << "a part of the castle follows the keep";
    ASSERT_FALSE(profile->NextKingdomBuilding->requiredResources.empty()) << "it wants the villages' goods";
    ASSERT_FALSE(profile->AreCastleNeedsMet()) << "which the kingdom does not hold yet";

    // The castle's shop, opened on the map, says the castle wants goods
    // (once the kingdom's naming lesson, which the map asks for first, is
    // done, and what the map shows meanwhile answered: the keep brings the
    // question whether the player likes the game).
    nameTheKingdomWhenAsked();
    clearTheWay(kingdom());
    ShopPopup* castleShop = openTheCastleShop(kingdom());
    ASSERT_NE(castleShop, nullptr);
    const std::vector<int> onTheMap = hearTheLines(4.0);
    EXPECT_TRUE(said(onTheMap, kCastleShopLine)) << "heard:" << heard(onTheMap);
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(kCastleShopLesson));
    closeTheShop(kingdom(), castleShop);

    // The mill's village, entered from the map: its market says what to
    // send the castle.
    VillageScene* village = enterFromTheKingdom(kingdom(), kMillsVillageSpot);
    ASSERT_NE(village, nullptr) << "the map's village leads into it";
    clearTheWay(village);
    ShopPopup* market = openTheMarket(village);
    ASSERT_NE(market, nullptr);
    const std::vector<int> atTheMarket = hearTheLines(4.0);
    EXPECT_TRUE(said(atTheMarket, kMarketLine)) << "heard:" << heard(atTheMarket);
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(kMarketLesson));
    closeTheShop(village, market);
}

} // namespace castle_market_lesson_road
