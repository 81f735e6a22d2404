// Popup 4: the cave is entered for gold with 10 moves from the first tier.
#include "Village/VillageScene.h"
#include "game/support/VillageMapIcons.h"
#include "BoardScene/EnterCavePopup.h"
#include "BoardScene/EnterMinePopup.h"
#include "Data/MineBoardSettings.h"
#include "Data/VillageDefinition.h"
#include "Village/VillagePopupData.h"
#include "Data/ResourceDefinition.h"
#include "game/support/TutorialState.h"
#include "UI/MWButton.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

// Opens the cave's popup over the first village and follows what it does with gold, moves and
// tutorials. The fixture runs the village scene, fixes the price and asks for popup 4; the tests
// then set the player's gold, tap the real buttons and read the profile, the mine's settings and
// the running scene. One test goes in by the village map's mine button instead, to show that this
// leads to the same popup.
class EnterCavePopupTest : public BoardSceneFixture {
protected:
    EnterCavePopup* openCave(bool finger)
    {
        // The village's welcome was said on an earlier visit.
        gametest::markDialogsSeen({1});
        _entry = gametest::firstVillageScene();
        kiln::Director::getInstance()->runWithScene(_entry);
        advance(0.5);
        _village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
        // The price is fixed before the popup is made, so the amounts in the tests don't depend on
        // the game's tables.
        if (_village && _village->GetRules() && _village->GetRules()->Mine)
            _village->GetRules()->Mine->EnterPrice = 30;
        _entry->TryToAddPopup(4, new VillagePopupData(0, _village, finger), false);
        advance(0.5);
        // Null when no popup 4 came or it is of another type; callers assert on this before using
        // it.
        return dynamic_cast<EnterCavePopup*>(_entry->FindPopup(4));
    }
    // Both are set anew on each opening. The scene pointer is only good while that village scene
    // is alive, so nothing should reach through it after a scene change.
    VillageScene* _entry = nullptr;
    VillageDefinition* _village = nullptr;
};

TEST_F(EnterCavePopupTest, PaysOnceAndStartsTheMineWithTenMoves)
{
    EnterCavePopup* popup = openCave(false);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(_village->GetRules()->Mine, nullptr);
    // 70 differs from the cave's ten moves, so a popup that wrote its limit into the village's own
    // maximum would be caught.
    _village->GetRules()->Mine->Moves = 70;
    _village->GetRules()->Mine->VisitValue = 2; // the last visit reached the third tier
    const int price = popup->GetEnterPrice();
    ASSERT_EQ(price, 30);
    Profile* profile = Profile::getInstance();
    // 35 gold less the price of 30 leaves 5.
    profile->SetGold(price + 5);
    // The log has to exist before the taps, or it would miss the events they send.
    EventLog events({kORVEventMineMovesSet, kORVEventReachedMineTier});
    tap(centreOf(popup->GetEnterButton()));
    tap(centreOf(popup->GetEnterButton()));
    EXPECT_EQ(profile->Gold, 5) << "paid once, whatever the taps";
    EXPECT_EQ(events.count(kORVEventMineMovesSet), 1);
    EXPECT_EQ(events.count(kORVEventReachedMineTier), 1);
    EXPECT_EQ(_village->GetRules()->Mine->VisitMoves, EnterCavePopup::kCaveMoves);
    EXPECT_EQ(_village->GetRules()->Mine->Moves, 70) << "the village's own mine keeps its maximum";
    EXPECT_EQ(_village->GetRules()->Mine->VisitValue, 0) << "the cave starts at the first tier";
    // The board replaces the village over some time; the cast below gives null if the village is
    // still running.
    advance(3.0);
    auto* scene = dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetBoardType(), 2);
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMoveLimit(), EnterCavePopup::kCaveMoves);
    // front() needs a tier to be there, so an empty list ends the test first.
    ASSERT_FALSE(scene->GetTimeFlowBar()->GetSeasonIds().empty());
    EXPECT_EQ(scene->GetTimeFlowBar()->GetSeasonIds().front(), 1) << "the bar's first tier is the mine's first";
}

TEST_F(EnterCavePopupTest, ShortOfGoldNothingChanges)
{
    EnterCavePopup* popup = openCave(true);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->GetCloseButton()->isEnabled()) << "the finger keeps the popup open";
    const int price = popup->GetEnterPrice();
    ASSERT_EQ(price, 30);
    Profile* profile = Profile::getInstance();
    // 29 gold against a price of 30: the nearest amount that must still be refused.
    profile->SetGold(price - 1);
    // The mine's settings belong to the village and can carry values from earlier, so the test
    // compares them with what they were before the tap, not with fixed numbers.
    const int moves = _village->GetRules()->Mine->Moves;
    const int visit = _village->GetRules()->Mine->VisitMoves;
    tap(centreOf(popup->GetEnterButton()));
    advance(0.5);
    EXPECT_EQ(profile->Gold, price - 1);
    EXPECT_FALSE(popup->HasEntered());
    EXPECT_EQ(_village->GetRules()->Mine->Moves, moves);
    EXPECT_EQ(_village->GetRules()->Mine->VisitMoves, visit);
}

// A village without its mine lift enters its mine through the cave.
TEST_F(EnterCavePopupTest, TheMineButtonOfAVillageWithoutItsLiftOpensTheCave)
{
    // The village's welcome was said on an earlier visit.
    gametest::markDialogsSeen({1});
    _entry = gametest::firstVillageScene();
    kiln::Director::getInstance()->runWithScene(_entry);
    advance(0.5);
    _village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
    ASSERT_NE(_village, nullptr);
    // The cave stands in only while the village has no lift, so this precondition is checked
    // before the button is tried.
    ASSERT_EQ(_village->GetEntityCount(EnterMinePopup::kMineLiftEntity), 0);
    kiln::MenuItemSprite* mine = gametest::scrollToMapIcon(_entry, VillageScene::kMineIconTag);
    ASSERT_NE(mine, nullptr) << "village 1 shows its mine";
    advance(1.0);
    tap(centreOf(mine));
    advance(1.0);
    ASSERT_NE(_entry->FindPopup(4), nullptr) << "no lift: the cave's popup";
    EXPECT_EQ(kiln::Director::getInstance()->getRunningScene(), _entry) << "nothing entered yet";
}

TEST_F(EnterCavePopupTest, ShortOfGoldWithStockWorthThePriceTheSellingTutorialIsOffered)
{
    struct Case {
        const char* what;
        int gold;
        bool stock;
        bool newPlayer;
        bool offered;
    };
    // The offer needs all three at once: gold below the price of 30, stock that sells, and no
    // lesson running. Each later case breaks just one of them; 100 gold, for instance, already
    // covers the price.
    for (const Case& c : {Case{"short, stock worth it", 0, true, false, true},
                          Case{"short, nothing stored", 0, false, false, false},
                          Case{"enough gold", 100, true, false, false},
                          Case{"short, stock worth it, a first lesson running", 0, true, true, false}}) {
        SCOPED_TRACE(c.what);
        // A player past the village's first lessons (the ship's drop, the
        // camp), or a new one whose first lesson starts in the village:
        // while a lesson runs, the cave offers no other.
        if (c.newPlayer)
            gametest::resetTutorials();
        else
            gametest::resetTutorials({1, 2});
        Profile::getInstance()->SetGold(c.gold);
        VillageDefinition* village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
        ASSERT_NE(village, nullptr);
        std::map<int, int> stock;
        if (c.stock)
            for (const auto& [id, resource] : DefinitionsManager::getInstance()->GetResources())
                if (resource->GetSaleValue(1) > 0) {
                    // One resource with a sale value is enough, so the search stops at the first
                    // and stores a large amount of it.
                    stock[id] = 1000;
                    break;
                }
        // If nothing could be sold, the stocked cases would run with an empty store, so that is
        // caught here.
        ASSERT_EQ(stock.empty(), !c.stock) << "our tables sell a resource";
        // The whole stock is replaced, also by an empty map, so one round's goods don't reach the
        // next. It must happen before the popup opens and weighs the stock.
        village->SetResources(stock);
        EnterCavePopup* popup = openCave(false);
        ASSERT_NE(popup, nullptr);
        advance(0.5);
        if (c.newPlayer) {
            EXPECT_NE(gametest::tutorials()->GetCurrentTutorial(), -1) << "a first lesson runs";
        }
        const std::vector<int>& asked = gametest::tutorialRequests();
        // Exactly one request for tutorial 29, so an offer made twice fails as well. The zeros
        // expected after the first round rely on the list starting afresh each round.
        EXPECT_EQ(std::count(asked.begin(), asked.end(), 29), c.offered ? 1 : 0);
        EXPECT_EQ(popup->GetFinger(), nullptr);
        // Each round runs a village scene of its own, so this one gives way to an empty scene
        // first, and the half second lets the change take place.
        kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
        advance(0.5);
    }
    // The last round leaves a lesson running, so the tutorials are reset for whatever test
    // follows.
    gametest::resetTutorials();
}

TEST_F(EnterCavePopupTest, TheTutorialsFingerPointsAtTheEntryAndLaterAtTheClose)
{
    // The finger's picture, in the sheet the game loads at start.
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    EnterCavePopup* popup = openCave(true);
    ASSERT_NE(popup, nullptr);
    advance(0.5);
    kiln::Node* finger = popup->GetFinger();
    ASSERT_NE(finger, nullptr) << "the finger shows the way in";
    // The button's centre is turned into the popup's coordinates before measuring, as the finger's
    // position is relative to its parent. Within 60 units counts as pointing at it.
    EXPECT_LT(finger->getPosition().distance(popup->convertToNodeSpace(centreOf(popup->GetEnterButton()))), 60.f);
    popup->SuggestClosing();
    // The finger is asked for again, since the node held from before need not be the one shown
    // now.
    finger = popup->GetFinger();
    ASSERT_NE(finger, nullptr);
    EXPECT_LT(finger->getPosition().distance(popup->convertToNodeSpace(centreOf(popup->GetCloseButton()))), 60.f);
}

} // namespace
} // namespace boardscenetest
