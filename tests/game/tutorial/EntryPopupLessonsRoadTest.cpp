// The lessons of the popups that lead onto a board, as a player who has
// moved on to the second village meets them: the fields' popup (the doubled
// year for runes, and not gold enough to enter) and the mine's (loading
// food, raising the tier). Each lesson ends only the way it should: a
// popup closed first hands it back to be played again, or counts it as
// seen where that is all it asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoardScene/EnterCavePopup.h"
#include "BoardScene/EnterFieldPopup.h"
#include "BoardScene/EnterMinePopup.h"
#include "BoardScene/MineMovesBar.h"
#include "BoardScene/EnterSeaPopup.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Village/MapSlotDefinition.h"
#include "Profile/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "Village/VillageScene.h"
#include "game/support/ForgetTheSaves.h"
#include "game/support/SecondVillageRoad.h"
#include "game/support/StandUp.h"
#include "game/support/TutorialState.h"

namespace {

class EntryPopupLessonsRoadTest : public gametest::SecondVillageRoad {
protected:
    static int current() { return TutorialManager::getInstance()->GetCurrentTutorial(); }
    static bool played(int type) { return TutorialManager::getInstance()->wasTutorialPlayed(type); }

    // The second village, its lessons of the way in out of the way but the
    // ones under test, with runes for the doubled year and the mine's tier
    // and gold, bought in the shop.
    VillageScene* secondVillage(std::initializer_list<int> playedBefore, int villageId = kSecondVillage)
    {
        VillageScene* village = reachALaterVillage(villageId);
        if (!village || !buyGold(village, 1000) || !buyRunes(village, 40))
            return nullptr;
        letNoticesPass();
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        gametest::resetTutorials(playedBefore);
        runFor(0.5);
        // An offer the entry's lessons brought (the experience boost's) is
        // closed as the player closes it.
        for (int i = 0; i < 5 && village->GetTopPopup(); ++i) {
            EXPECT_TRUE(closeTheTopPopup(village));
            runFor(1.0);
        }
        return village;
    }

    // The map icon tapped as the player taps it; the popup it opened.
    MWPopup* openFromIcon(VillageScene* village, int iconTag, int popupType)
    {
        kiln::MenuItemSprite* icon = village->GetMapIcon(iconTag);
        if (!icon) {
            ADD_FAILURE() << "the second village shows icon " << iconTag;
            return nullptr;
        }
        dragUntilShown(icon);
        tap(icon);
        runFor(1.0);
        MWPopup* popup = village->FindPopup(popupType);
        if (!popup)
            ADD_FAILURE() << "icon " << iconTag << " opens popup " << popupType << " (" << noticeState(village)
                          << ", line waiting: " << gametest::dialogLineWaiting() << ", tutorial " << current() << ")";
        return popup;
    }

    // The building put up on a free slot that fits it, as the village's
    // own buildings go up; false when no slot fits.
    bool standUp(VillageScene* village, int entityId)
    {
        return gametest::standUp(village, entityId, [this] { runFor(1.0); });
    }

    // The lesson's lines tapped away; the popup's finger waits after them.
    void hearTheLines()
    {
        runFor(0.5);
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        runFor(0.5);
    }
};

// How a player ends a board's popup: closing it, or going on to the board.
enum class PopupEnding { Closes, GoesOn };

std::string endingName(PopupEnding ending)
{
    return ending == PopupEnding::Closes ? "closes the popup" : "goes on to the board";
}

// The doubled year (type 10) counts only when the player takes the pointed
// button; a popup closed first hands the lesson back, to be asked for again.
TEST_F(EntryPopupLessonsRoadTest, TheDoubledYearCountsOnlyWhenThePointedButtonIsTaken)
{
    const struct {
        PopupEnding ending;
        bool played;
    } cases[] = {{PopupEnding::Closes, false}, {PopupEnding::GoesOn, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(endingName(c.ending));
        VillageScene* village = secondVillage({});
        ASSERT_NE(village, nullptr);
        TutorialManager* manager = TutorialManager::getInstance();
        EXPECT_FALSE(manager->playTutorial(village, 10)) << "no fields popup in front: nothing to point at";
        EXPECT_FALSE(gametest::dialogLineWaiting());

        auto* popup = dynamic_cast<EnterFieldPopup*>(openFromIcon(village, VillageScene::kFieldsIconTag, 3));
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->GetDoubleButton(), nullptr) << "the second village offers the doubled year";
        if (current() != 10) {
            ASSERT_TRUE(manager->playTutorial(village, 10));
        }
        hearTheLines();
        ASSERT_EQ(current(), 10);
        ASSERT_NE(popup->GetFinger(), nullptr) << "the finger points at the doubled year";

        if (c.ending == PopupEnding::Closes) {
            tap(popup->GetCloseButton());
            runFor(1.5);
            EXPECT_EQ(village->FindPopup(3), nullptr);
        } else {
            // The doubled year bought, the finger moves on to the way in.
            tap(popup->GetDoubleButton());
            runFor(0.5);
            EXPECT_EQ(current(), 10) << "bought, not yet entered";
            EXPECT_TRUE(popup->GetEnterButton()->isEnabled());
            tap(popup->GetEnterButton());
            EXPECT_NE(runUntil<BoardScene>(10.0), nullptr);
        }
        EXPECT_EQ(played(10), c.played);
        EXPECT_NE(current(), 10) << "the lesson is over either way";
        if (!c.played) {
            // Handed back: the next fields popup may play it again.
            popup = dynamic_cast<EnterFieldPopup*>(openFromIcon(village, VillageScene::kFieldsIconTag, 3));
            ASSERT_NE(popup, nullptr);
            if (current() != 10) {
                EXPECT_TRUE(manager->playTutorial(village, 10));
            }
            EXPECT_EQ(current(), 10);
            hearTheLines();
            tap(popup->GetCloseButton());
            runFor(1.5);
        }
        quit();
        gametest::forgetTheSaves();
    }
}

// Not gold enough to enter (type 29), from the fields' popup and from the
// cave's: the finger on the popup's close, then on the market. Leaving the
// village through the popup before it has gone hands the lesson back;
// closing it leads on to the market, which ends it; leaving for a board
// while the market is pointed at hands it back too, the finger gone.
TEST_F(EntryPopupLessonsRoadTest, NotGoldEnoughLeadsToTheMarketUnlessThePlayerLeavesFirst)
{
    enum class Ending { EntersThroughThePopup, ClosesAndOpensTheMarket, ClosesAndLeavesForTheFields };
    const struct {
        const char* name;
        int iconTag;
        int popupType;
        Ending ending;
        bool played;
    } cases[] = {
        {"the fields' popup entered", VillageScene::kFieldsIconTag, 3, Ending::EntersThroughThePopup, false},
        {"the cave's popup entered", VillageScene::kMineIconTag, 4, Ending::EntersThroughThePopup, false},
        {"the fields' popup closed, the market opened", VillageScene::kFieldsIconTag, 3,
         Ending::ClosesAndOpensTheMarket, true},
        {"the cave's popup closed, the market opened", VillageScene::kMineIconTag, 4, Ending::ClosesAndOpensTheMarket,
         true},
        {"the cave's popup closed, the fields entered", VillageScene::kMineIconTag, 4,
         Ending::ClosesAndLeavesForTheFields, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VillageScene* village = secondVillage({10});
        ASSERT_NE(village, nullptr);
        Profile* profile = Profile::getInstance();
        profile->AddGold(-profile->GetCurrencyAmount(CurrencyGold), "test");
        TutorialManager* manager = TutorialManager::getInstance();
        EXPECT_FALSE(manager->playTutorial(village, 29)) << "no fields or cave popup in front";

        MWPopup* popup = openFromIcon(village, c.iconTag, c.popupType);
        ASSERT_NE(popup, nullptr);
        auto* field = dynamic_cast<EnterFieldPopup*>(popup);
        auto* cave = dynamic_cast<EnterCavePopup*>(popup);
        ASSERT_TRUE(field || cave);
        if (current() != 29) {
            ASSERT_TRUE(manager->playTutorial(village, 29));
        }
        hearTheLines();
        ASSERT_EQ(current(), 29);
        ASSERT_NE(field ? field->GetFinger() : cave->GetFinger(), nullptr) << "the finger points at the popup's close";

        if (c.ending == Ending::EntersThroughThePopup) {
            // The player finds the gold after all and goes on to the board.
            profile->AddGold(1000, "test");
            tap(field ? field->GetEnterButton() : cave->GetEnterButton());
            ASSERT_NE(runUntil<BoardScene>(10.0), nullptr);
            runFor(1.0);
        } else {
            tap(field ? field->GetCloseButton() : cave->GetCloseButton());
            runFor(1.5);
            ASSERT_EQ(village->FindPopup(c.popupType), nullptr);
            ASSERT_EQ(current(), 29) << "the market is still to be opened";
            BottomMenuBar* bar = village->GetBottomMenuBar();
            ASSERT_NE(bar, nullptr);
            EXPECT_NE(bar->GetFinger(), nullptr) << "the bar points at the market";
            if (c.ending == Ending::ClosesAndOpensTheMarket) {
                tapAt(bar->GetMarketButtonWorldPosition());
                runFor(1.5);
            } else {
                profile->AddGold(1000, "test");
                ASSERT_NE(enterTheFarm(village), nullptr);
                runFor(1.0);
                // The popup had gone: the lesson was not called off with the
                // village but waits in the queue (the board cannot tell it).
                const std::vector<int> queue = manager->GetQueue();
                EXPECT_NE(std::find(queue.begin(), queue.end(), 29), queue.end()) << "it waits to be told again";
            }
        }
        EXPECT_EQ(played(29), c.played);
        if (!c.played) {
            EXPECT_NE(current(), 29) << "handed back, not left waiting for a popup or a market that has gone";
        }
        quit();
        gametest::forgetTheSaves();
    }
}

// The mine's popup (in the third village, whose lift leads into the mine)
// closed before going down: the food lesson (34) is handed back, the tier
// lesson (36) counts as seen.
TEST_F(EntryPopupLessonsRoadTest, TheMinesLessonsEndAsThePopupDoes)
{
    const struct {
        int type;
        bool played;
    } cases[] = {{34, false}, {36, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // Each lesson on its own: the other counts as seen. The third
        // village builds the lift that leads into its mine (without it,
        // only the cave).
        VillageScene* village = secondVillage({c.type == 34 ? 36 : 34, 41, 55, 59}, 3);
        ASSERT_NE(village, nullptr);
        // The herald's line on the lift asks for the tier's lesson; a player
        // who has played that one heard it before.
        if (c.type == 34)
            gametest::markDialogsSeen({45});
        ASSERT_TRUE(standUp(village, EnterMinePopup::kMineLiftEntity));
        if (c.type == 36)
            hearTheLines();
        TutorialManager* manager = TutorialManager::getInstance();
        EXPECT_FALSE(manager->playTutorial(village, 34)) << "no mine popup open";
        if (c.type == 36) {
            ASSERT_EQ(current(), 36) << "the tier's lesson follows the herald's line";
        } else {
            manager->cancelTutorial(current());
        }
        runFor(1.0);
        auto* popup = dynamic_cast<EnterMinePopup*>(openFromIcon(village, VillageScene::kMineIconTag, 5));
        ASSERT_NE(popup, nullptr);
        hearTheLines();
        ASSERT_EQ(current(), c.type) << "the popup's lesson runs";
        if (c.type == 36) {
            EXPECT_NE(popup->GetFinger(), nullptr) << "the popup points at its go button";
        }

        tap(popup->GetCloseButton());
        runFor(1.5);
        EXPECT_EQ(village->FindPopup(5), nullptr);
        EXPECT_EQ(played(c.type), c.played);
        EXPECT_NE(current(), c.type) << "nothing waits on a popup that has gone";
        quit();
        gametest::forgetTheSaves();
    }
}

// The third village's lift, put up and taken down as a new miner does: the
// herald's line (dialog 45) leads to the tier's lesson (36), whose finger
// goes from the mine's icon to the popup's go button; going down ends it.
// The food lesson (34), asked for by that popup while the tier's ran, is
// not told over the mine: it waits for the popup's next opening.
TEST_F(EntryPopupLessonsRoadTest, TheLiftsLineLeadsDownTheMineAndTheFoodLessonWaitsForTheNextOpening)
{
    VillageScene* village = secondVillage({41, 55, 59}, 3);
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = TutorialManager::getInstance();
    ASSERT_EQ(manager->GetDialogDisplayedCount(45, 0), 0);
    ASSERT_TRUE(standUp(village, EnterMinePopup::kMineLiftEntity));
    ASSERT_TRUE(gametest::dialogLineWaiting()) << "the herald speaks of the lift";
    hearTheLines();
    EXPECT_EQ(manager->GetDialogDisplayedCount(45, 0), 1);
    ASSERT_EQ(current(), 36) << "the tier's lesson follows the herald's line";

    auto* popup = dynamic_cast<EnterMinePopup*>(openFromIcon(village, VillageScene::kMineIconTag, 5));
    ASSERT_NE(popup, nullptr);
    hearTheLines();
    ASSERT_EQ(current(), 36);
    ASSERT_NE(popup->GetFinger(), nullptr) << "the go button is pointed at";
    MWButton* go = popup->GetGoButton();
    const kiln::Vec2 onGo = go->convertToWorldSpace(kiln::Vec2(go->getContentSize().width / 2, go->getContentSize().height / 2));
    EXPECT_LT(popup->convertToWorldSpace(popup->GetFinger()->getPosition()).distance(onGo), go->getContentSize().width)
        << "the finger rests on the go button";
    EXPECT_FALSE(played(34));

    // Ten moves for gold, down, at the first tier: the lift offers a
    // deeper one, but a tier bought ends the tier's lesson there and then,
    // and the food lesson waiting behind it speaks in this same popup.
    ASSERT_TRUE(popup->GetTierButton() && popup->GetTierButton()->isVisible()) << "the lift offers a deeper start";
    tap(popup->GetCoinButton());
    runFor(0.5);
    ASSERT_GE(popup->GetMovesBar()->GetMoves(), EnterMinePopup::kMovesToEnter);
    tap(go);
    ASSERT_NE(runUntil<BoardScene>(10.0), nullptr);
    runFor(2.0);
    EXPECT_TRUE(played(36));
    EXPECT_FALSE(played(34));
    EXPECT_NE(current(), 34) << "the food lesson is not told over the mine";
    EXPECT_FALSE(manager->IsDialogSectionQueued(133, 0));
    const std::vector<int>& queue = manager->GetQueue();
    EXPECT_NE(std::find(queue.begin(), queue.end(), 34), queue.end()) << "it waits for the popup's next opening";
}

// The food lesson (34) on the lift's popup: the finger on a food the
// village can load, gone once ten moves are loaded; going down ends it.
TEST_F(EntryPopupLessonsRoadTest, TheFoodLessonPointsAtFoodUntilTenMovesAreLoadedAndEndsDownTheMine)
{
    VillageScene* village = secondVillage({36, 41, 55, 59}, 3);
    ASSERT_NE(village, nullptr);
    // The lift's line was heard with the tier's lesson.
    gametest::markDialogsSeen({45});
    ASSERT_TRUE(standUp(village, EnterMinePopup::kMineLiftEntity));
    TutorialManager::getInstance()->cancelTutorial(current());
    runFor(1.0);
    auto* popup = dynamic_cast<EnterMinePopup*>(openFromIcon(village, VillageScene::kMineIconTag, 5));
    ASSERT_NE(popup, nullptr);
    hearTheLines();
    ASSERT_EQ(current(), 34) << "the food lesson comes with the popup";
    ASSERT_NE(popup->GetFinger(), nullptr) << "a food the village can load is pointed at";
    for (int i = 0; i < 30 && popup->GetFinger(); ++i) {
        tapAt(popup->convertToWorldSpace(popup->GetFinger()->getPosition()));
        runFor(0.3);
    }
    EXPECT_EQ(popup->GetFinger(), nullptr) << "the finger goes once ten moves are loaded";
    ASSERT_GE(popup->GetMovesBar()->GetMoves(), EnterMinePopup::kMovesToEnter) << "loaded from the pointed foods";
    EXPECT_EQ(current(), 34) << "loaded, not yet down";
    tap(popup->GetGoButton());
    ASSERT_NE(runUntil<BoardScene>(10.0), nullptr);
    EXPECT_TRUE(played(34));
}

// The sea's lesson (type 31) in the third village once its harbour master's
// hut stands: each time the ship's popup opens while the player stays, its
// first lines are said again, as long as they are not still waiting.
TEST_F(EntryPopupLessonsRoadTest, TheSeasLinesComeAgainEachTimeTheShipsPopupOpens)
{
    constexpr int kHut = 130;
    constexpr int kJetty = 8;
    VillageScene* village = reachALaterVillage(3);
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    gametest::resetTutorials({41, 55, 59});
    TutorialManager* manager = TutorialManager::getInstance();
    EXPECT_FALSE(manager->playTutorial(village, 31)) << "no hut yet";

    // The hut goes up on the jetty.
    ASSERT_EQ(DefinitionsManager::getInstance()->GetEntityDefinition(kHut)->slotType, kJetty);
    ASSERT_TRUE(standUp(village, kHut)) << "the third village has a free jetty";
    if (current() != 31) {
        ASSERT_TRUE(manager->playTutorial(village, 31));
    }
    runFor(1.0);

    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        auto* popup = dynamic_cast<EnterSeaPopup*>(openFromIcon(village, VillageScene::kSeaIconTag, 8));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(manager->IsDialogSectionQueued(137, 0)) << "the ship's first lines are said";
        hearTheLines();
        EXPECT_EQ(manager->GetDialogDisplayedCount(137, 0), opening);
        EXPECT_EQ(current(), 31) << "the ship has not sailed";
        tap(popup->GetCloseButton());
        runFor(1.5);
        ASSERT_EQ(village->FindPopup(8), nullptr);
    }
    EXPECT_FALSE(played(31));
}

} // namespace
