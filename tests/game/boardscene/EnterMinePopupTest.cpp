// Popup 5: the mine entered with moves fed from the village's food, bought
// for gold, and deeper tiers bought for runes; gold and runes reserved while
// the popup is open, paid once on the way down, given back on closing.
#include "BoardScene/EnterMinePopup.h"
#include "BoardScene/MineMovesBar.h"
#include "InAppShop/InAppsPopup.h"
#include "Localisation/LocalisationManager.h"
#include "Data/MineBoardSettings.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Village/VillagePopupData.h"
#include "UI/MWButton.h"
#include "game/support/TutorialState.h"
#include "UI/MWLongPressMenuItemSprite.h"
#include "Village/VillageScene.h"
#include "game/support/VillageMapIcons.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

// Barley and turnips feed the mine (2 and 3 moves a unit).
constexpr int kBarley = 1;
constexpr int kTurnips = 3;

// openMine sets up the village, the mine and the purse, then opens the popup. Tests that need
// another purse change it afterwards, which works because the popup's purchases answer to the
// profile as it stands at the tap. Moves, tiers and food are chosen on the popup and reach the
// village only through the go button.
class EnterMinePopupTest : public BoardSceneFixture {
protected:
    // Village 1 with the lift, a mine of 40 moves in three open tiers of 10
    // (tiers cost 5 runes a step, 10 moves 3 gold), and the food given.
    EnterMinePopup* openMine(std::map<int, int> stock, bool villageFood = true)
    {
        // The village's welcome was said on an earlier visit.
        gametest::markDialogsSeen({1});
        _entry = gametest::firstVillageScene();
        kiln::Director::getInstance()->runWithScene(_entry);
        advance(0.5);
        _village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
        // Without a mine there is nothing to open; the null ends the calling test at its assertion
        // on the popup.
        if (!_village || !_village->Mine())
            return nullptr;
        _village->entities[EnterMinePopup::kMineLiftEntity] = 1;
        MineBoardSettings* mine = _village->Mine();
        mine->Moves = 40;
        // Four tiers of 10 add up to the 40 moves above. The last is locked below, so the visit
        // can start at tier 0, 1 or 2, which leaves two steps to buy.
        mine->TierCost = {10, 10, 10, 10};
        mine->TierUnlocked = {1, 1, 1, 0};
        mine->ChangeTierPrice = 5;
        mine->MoreMovesPrice = 3;
        // Decides whether the popup offers food tiles at all; when false, gold is the only source
        // of moves.
        _village->GetRules()->ConsumesVillageResources = villageFood;
        _village->SetResources(stock);
        Profile* profile = Profile::getInstance();
        profile->SetGold(100);
        profile->SetRunes(20);
        profile->UnlockedResources.insert(kBarley);
        profile->UnlockedResources.insert(kTurnips);
        _entry->GoToMine();
        advance(0.6);
        return dynamic_cast<EnterMinePopup*>(_entry->FindPopup(EnterMinePopup::kType));
    }

    // A tap, then the bar's fill played out.
    void tapAndSettle(kiln::Node* node)
    {
        // The wait matters when taps follow one another, since the next one should meet a bar that
        // has stopped filling. Where the popup is left for the mine, the tests use a bare tap
        // instead.
        tap(centreOf(node));
        advance(1.0);
    }

    VillageScene* _entry = nullptr;
    VillageDefinition* _village = nullptr;
};

TEST_F(EnterMinePopupTest, TiersCostStepByStepAndEverythingIsOnlyReservedUntilClosed)
{
    EnterMinePopup* popup = openMine({{kBarley, 4}});
    ASSERT_NE(popup, nullptr) << "the lift leads to the enter-mine popup";
    Profile* profile = Profile::getInstance();
    ASSERT_TRUE(popup->GetTierButton()->isVisible());
    EXPECT_EQ(popup->GetTierPrice(), 5) << "the first tier costs the base price";

    tapAndSettle(popup->GetTierButton());
    EXPECT_EQ(profile->Runes, 20) << "reserved, not paid";
    EXPECT_EQ(profile->PendingRunesChange, -5);
    EXPECT_EQ(popup->GetTierPrice(), 10) << "the second costs twice the base";
    // Start tiers count from 0, so one purchase moves the start from 0 to 1.
    EXPECT_EQ(popup->GetMovesBar()->GetStartTier(), 1);
    tapAndSettle(popup->GetTierButton());
    // The steps add up: 5 for the first and 10 for the second make 15 runes reserved out of 20.
    EXPECT_EQ(profile->PendingRunesChange, -15);
    EXPECT_FALSE(popup->GetTierButton()->isVisible()) << "three open tiers: two can be bought";

    tapAndSettle(popup->GetCoinButton());
    tapAndSettle(popup->GetCoinButton());
    // Each purchase brings 10 moves for 3 gold, so two give 20 moves and a pending change of -6.
    EXPECT_EQ(popup->GetMovesBar()->GetMoves(), 20);
    EXPECT_EQ(profile->Gold, 100);
    EXPECT_EQ(profile->PendingGoldChange, -6) << "two purchases reserve twice the price";
    tapAndSettle(popup->GetTile(kBarley));
    // The tile counts down from 4 to 3 in the popup's own tally, while the village's stock stays
    // at 4.
    EXPECT_EQ(popup->GetFoodAmount(kBarley), 3);
    EXPECT_EQ(_village->GetResourceQuantity(kBarley), 4) << "the village's food is only planned";

    tapAndSettle(popup->GetCloseButton());
    EXPECT_EQ(profile->Gold, 100);
    EXPECT_EQ(profile->Runes, 20);
    EXPECT_EQ(profile->PendingGoldChange, 0) << "closing gives the reserved gold back";
    EXPECT_EQ(profile->PendingRunesChange, 0);
    EXPECT_EQ(_village->GetResourceQuantity(kBarley), 4);
    EXPECT_EQ(_entry->FindPopup(EnterMinePopup::kType), nullptr);
}

TEST_F(EnterMinePopupTest, ShortOfCurrencyNothingIsReserved)
{
    struct Case {
        const char* what;
        int gold;
        int runes;
        bool tier;
    };
    // Each case is one short of its price, 4 runes against 5 or 2 gold against 3, with plenty of
    // the other currency, so the refusal can only come from the one named.
    for (const Case& c : {Case{"runes short of the tier", 100, 4, true}, Case{"gold short of the moves", 2, 20, false}}) {
        SCOPED_TRACE(c.what);
        EnterMinePopup* popup = openMine({});
        ASSERT_NE(popup, nullptr);
        Profile* profile = Profile::getInstance();
        // Set after openMine, which fills the purse with 100 gold and 20 runes itself.
        profile->SetGold(c.gold);
        profile->SetRunes(c.runes);
        tapAndSettle(c.tier ? popup->GetTierButton() : popup->GetCoinButton());
        EXPECT_EQ(profile->PendingGoldChange, 0);
        EXPECT_EQ(profile->PendingRunesChange, 0);
        EXPECT_EQ(popup->GetMovesBar()->GetMoves(), 0);
        EXPECT_EQ(popup->GetMovesBar()->GetStartTier(), 0);
        // Each round leaves its scene, popup included, before the next round builds its own.
        kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
        advance(0.5);
    }
}

// A barley picked, then the moves' gold short (a purse no touch brings
// below their few coins, so set here): the gold offer opens, and back from
// it the popup is as new, every pick and reservation gone.
TEST_F(EnterMinePopupTest, ShortOfGoldForMovesTheOfferOpensAndThePopupComesBackAsNew)
{
    // The shop's texts and pictures, as the loading makes them.
    LocalisationManager::create();
    Loading::LoadGlobalAtlases();
    Loading::LoadAdditionalAtlases();
    // The destructor runs on every way out of the test, including an assertion that returns early,
    // so the localisation made above does not stay behind for later tests.
    struct Texts {
        ~Texts() { LocalisationManager::destroyForTests(); }
    } texts;
    EnterMinePopup* popup = openMine({{kBarley, 3}, {kTurnips, 2}});
    ASSERT_NE(popup, nullptr);
    Profile* profile = Profile::getInstance();
    tapAndSettle(popup->GetTile(kBarley));
    ASSERT_EQ(popup->GetFoodAmount(kBarley), 2);
    // One coin under the price of 3 is the smallest shortage there is, and it leaves 2 gold in the
    // purse.
    profile->SetGold(popup->GetMovesPrice() - 1);
    tapAndSettle(popup->GetCoinButton());
    auto* offer = dynamic_cast<InAppsPopup*>(_entry->FindPopup(InAppsPopup::kType));
    ASSERT_NE(offer, nullptr) << "the shop for more gold";
    ASSERT_EQ(_entry->GetTopPopup(), offer);
    ASSERT_NE(offer->GetCloseButton(), nullptr);
    advance(1.0);
    tapAndSettle(offer->GetCloseButton());
    ASSERT_EQ(_entry->FindPopup(10), nullptr);
    // Comparing pointers shows that the popup was reset in place and not opened again, so popup
    // can still be used in the checks below.
    ASSERT_EQ(_entry->FindPopup(EnterMinePopup::kType), popup) << "the mine's popup stays";
    EXPECT_EQ(popup->GetFoodAmount(kBarley), 3) << "the popup is as new";
    EXPECT_EQ(popup->GetMovesBar()->GetMoves(), 0);
    EXPECT_EQ(profile->PendingGoldChange, 0);
    EXPECT_EQ(_village->GetResourceQuantity(kBarley), 3) << "nothing taken from the stores";
}

TEST_F(EnterMinePopupTest, FoodTilesTakeAUnitATapAndAnEmptyOrFullBarStopsThem)
{
    // One barley runs out at the first tap, while 20 turnips are more than the bar can take, so
    // the two foods reach the two different stops.
    EnterMinePopup* popup = openMine({{kBarley, 1}, {kTurnips, 20}});
    ASSERT_NE(popup, nullptr);
    MWLongPressMenuItemSprite* barley = popup->GetTile(kBarley);
    ASSERT_NE(barley, nullptr);
    EXPECT_TRUE(barley->isEnabled());
    tapAndSettle(barley);
    EXPECT_EQ(popup->GetMovesBar()->GetMoves(), 2);
    EXPECT_EQ(popup->GetFoodAmount(kBarley), 0);
    // Fetched again because the tile has been replaced. The old pointer is compared as an address
    // from here on and not followed.
    MWLongPressMenuItemSprite* emptied = popup->GetTile(kBarley);
    ASSERT_NE(emptied, nullptr);
    EXPECT_NE(emptied, barley) << "the last unit turns the tile into an empty one";
    EXPECT_FALSE(emptied->isEnabled());
    EXPECT_FALSE(popup->GetGoButton()->isEnabled()) << "fewer than 10 moves";

    // Turnips (3 a unit) up to the bar's 40: the last one overfills and still costs a unit.
    int taps = 0;
    // From 2 moves, twelve turnips reach 38 and the thirteenth would make 41, which the bar holds
    // at 40. The limit of 30 taps ends the loop if the moves stop rising.
    while (popup->GetMovesBar()->GetMoves() < popup->GetMovesBar()->GetMaximum() && taps < 30) {
        tapAndSettle(popup->GetTile(kTurnips));
        ++taps;
    }
    EXPECT_EQ(popup->GetMovesBar()->GetMoves(), 40);
    EXPECT_EQ(popup->GetFoodAmount(kTurnips), 20 - 13) << "38 + 3 fills the last 2 for a whole unit";
    EXPECT_TRUE(popup->GetGoButton()->isEnabled());
    EXPECT_FALSE(popup->GetTile(kTurnips)->isEnabled()) << "a full bar takes no more food";
    EXPECT_FALSE(popup->GetCoinButton()->isEnabled());
    // A tap on the disabled tile must change nothing, so the amount stays at 7.
    tapAndSettle(popup->GetTile(kTurnips));
    EXPECT_EQ(popup->GetFoodAmount(kTurnips), 7);
}

TEST_F(EnterMinePopupTest, GoingDownPaysOnceTakesTheFoodAndStartsTheVisitWithTheChosenMovesAndTier)
{
    EnterMinePopup* popup = openMine({{kBarley, 2}, {kTurnips, 3}});
    ASSERT_NE(popup, nullptr);
    tapAndSettle(popup->GetTile(kBarley));
    tapAndSettle(popup->GetTile(kTurnips));
    tapAndSettle(popup->GetCoinButton());
    tapAndSettle(popup->GetTierButton());
    const int moves = popup->GetMovesBar()->GetMoves();
    // One barley gives 2 moves, one turnip 3 and the gold 10, which makes 15 and clears the
    // minimum of 10 for going down.
    ASSERT_EQ(moves, 15);
    // Read while the popup is still open, since the taps on the go button end its use.
    const int reached = popup->GetMovesBar()->GetReachedBoundaries() + 1;
    // Created after the choices are made, so it counts only what going down sends.
    EventLog events({kORVEventMineMovesSet, kORVEventReachedMineTier, kORVEventUsedAllTypesOfFoodWhenEnteringMine});
    Profile* profile = Profile::getInstance();
    MWButton* go = popup->GetGoButton();
    tap(centreOf(go));
    // No time passes between the two taps, so the second comes while the popup is already on its
    // way out; a second payment would show as 94 gold or 10 runes.
    tap(centreOf(go));
    EXPECT_EQ(profile->Gold, 97) << "paid once, whatever the taps";
    EXPECT_EQ(profile->Runes, 15);
    EXPECT_EQ(profile->PendingGoldChange, 0);
    EXPECT_EQ(profile->PendingRunesChange, 0);
    // Only now does the planned food leave the stores: barley falls from 2 to 1 and turnips from 3
    // to 2.
    EXPECT_EQ(_village->GetResourceQuantity(kBarley), 1);
    EXPECT_EQ(_village->GetResourceQuantity(kTurnips), 2);
    EXPECT_EQ(events.count(kORVEventMineMovesSet), 1);
    EXPECT_EQ(events.count(kORVEventReachedMineTier), 1);
    EXPECT_EQ(events.count(kORVEventUsedAllTypesOfFoodWhenEnteringMine), 0) << "two foods, not eight";
    EXPECT_GE(reached, 2) << "the bought tier is reached at least";
    MineBoardSettings* mine = _village->Mine();
    // The choice is written to the visit's own fields, 15 moves and start tier 1, so the mine's
    // maximum of 40 remains for later visits.
    EXPECT_EQ(mine->VisitMoves, 15);
    EXPECT_EQ(mine->VisitValue, 1);
    EXPECT_EQ(mine->Moves, 40) << "the village's mine keeps its maximum";

    advance(3.0);
    auto* scene = dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr) << "the mine follows";
    EXPECT_EQ(scene->GetBoardType(), 2);
    EXPECT_EQ(scene->GetEntryMode(), 2) << "entered from the village";
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMoveLimit(), 15);
    ASSERT_FALSE(scene->GetTimeFlowBar()->GetSeasonIds().empty());
    // Season ids count from 1 here while start tiers count from 0, so start tier 1 appears as id
    // 2.
    EXPECT_EQ(scene->GetTimeFlowBar()->GetSeasonIds().front(), 2) << "the bought tier is the first";
}

TEST_F(EnterMinePopupTest, WithoutVillageFoodOnlyGoldBuysMoves)
{
    EnterMinePopup* popup = openMine({{kBarley, 4}}, false);
    ASSERT_NE(popup, nullptr);
    // The popup takes another size when it has no food to show, and its list of tiles is empty.
    EXPECT_EQ(popup->getContentSize(), kiln::Size(593, 303));
    EXPECT_TRUE(popup->GetTiles().empty());
    // One purchase gives exactly the 10 moves needed to go down, and the visit is expected to
    // start with those 10.
    tapAndSettle(popup->GetCoinButton());
    // Listening starts just before going down, the moment at which planned food would be taken
    // from the village.
    EventLog events({kORVEventResourceCountChanged});
    tap(centreOf(popup->GetGoButton()));
    EXPECT_EQ(events.count(kORVEventResourceCountChanged), 0) << "no food is written back";
    EXPECT_EQ(_village->GetResourceQuantity(kBarley), 4);
    EXPECT_EQ(_village->Mine()->VisitMoves, 10);
}

} // namespace
} // namespace boardscenetest
