// A rune pack bought on a board, as the player buys it there: on the second
// village's farm one move played, the take-back tapped with no runes to pay
// for it, the in-app shop it opens on its runes tab, the pack's price. The
// game dies where a purchase is most at risk: after the store charged the
// pack and before the game heard of it (credited at the next launch, at the
// main menu, from the store's journal), and while the player is thanked
// (credited and saved, its popup still up). Each time the menu's Continue
// resumes the board from its snapshot, taken before the purchase, and the
// runes are the player's once: in the purse and in what the next launch
// finds saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Actions/ActionConductor.h"
#include "BoardScene/BoardInventoryNode.h"
#include "Data/EntityDefinition.h"
#include "Host/StoreSimulation.h"
#include "InApp/IAPHelper.h"
#include "RunesShopRoad.h"
#include "UI/ConfirmationPopup.h"
#include "game/support/ChainFinder.h"
#include "game/support/ForgetTheSaves.h"
#include "game/support/ForgetTheStore.h"
#include "game/support/TutorialState.h"

namespace rune_pack_on_the_board_road {

constexpr int kInAppShopPopup = 10;
constexpr int kPurchaseAnswerPopup = 21;
constexpr int kWaitingPopup = 30;
// The farm's take-back, sold for runes.
constexpr int kTakeBack = 1039;

class RunePackOnTheBoardRoadTest : public gametest::RunesShopRoad {
protected:
    // The game's process ends at once: no closing save, and its connection
    // to the store goes with it (the store keeps its journal).
    void killTheGame()
    {
        kill();
        gametest::quitWithoutFinishing();
    }

    // What shows over the board on arrival (today's reward and the question
    // whether to be reminded of the next, lesson popups and lines) answered
    // as the player answers it.
    void letTheBoardSettle(BoardScene* scene)
    {
        runFor(3.0);
        for (int i = 0; i < 4 && scene->GetTopPopup(); ++i) {
            claimTheDailyReward(scene);
            if (auto* question = dynamic_cast<ConfirmationPopup*>(scene->FindPopup(20))) {
                tap(question->GetConfirmButton());
                runFor(1.0);
            }
            closeLessonPopup(scene);
            if (gametest::dialogLineWaiting())
                tapAwayDialogLines();
            runFor(0.5);
        }
        waitForInput(scene->GetBoard());
    }

    // The second village's farm with one move played, and no runes; the
    // take-back unlocked as the portal's boosters unlock it, every lesson
    // had.
    BoardScene* aMovePlayedOnTheFarm()
    {
        VillageScene* village = reachTheSecondVillage([](Profile* profile) {
            ActionConductor::getInstance()->PerformAction(85, nullptr, static_cast<float>(kTakeBack), 0);
            profile->AddCurrency(CurrencyGold, 200, "test");
            profile->InAppsUnlocked = true;
            profile->RunesUnlocked = true;
            profile->Runes = 0;
        });
        if (!village) {
            ADD_FAILURE() << "the second village is reached";
            return nullptr;
        }
        gametest::markTutorialsPlayedBut(-1);
        letNoticesPass();
        BoardScene* scene = enterTheFarm(village);
        if (!scene) {
            ADD_FAILURE() << "the farm opens from the village";
            return nullptr;
        }
        letTheBoardSettle(scene);
        const std::vector<std::pair<int, int>> chain = gametest::findChain(scene->GetBoard());
        if (chain.empty()) {
            ADD_FAILURE() << "the farm offers a chain";
            return nullptr;
        }
        playChain(scene->GetBoard(), chain);
        runFor(2.0);
        waitForInput(scene->GetBoard());
        return scene;
    }

    void tapTheTakeBack(BoardScene* scene)
    {
        const std::vector<EntityDefinition*>& tools = scene->GetInventory()->GetTools();
        for (size_t i = 0; i < tools.size(); ++i)
            if (tools[i]->id == kTakeBack) {
                frame();
                tapAt(scene->GetInventory()->GetToolCellCentre(static_cast<int>(i)));
                runFor(1.0);
                return;
            }
        ADD_FAILURE() << "the farm's inventory shows the take-back";
    }

    // The menu's Continue, back into the board left unfinished.
    BoardScene* continueIntoTheBoard()
    {
        MainMenuScene* menu = start();
        if (!menu) {
            ADD_FAILURE() << "the menu shows";
            return nullptr;
        }
        // Every lesson had, as in the first launch.
        gametest::markTutorialsPlayedBut(-1);
        // A purchase the store handed over at the launch is told at the menu.
        runFor(1.0);
        if (auto* thanks = dynamic_cast<ConfirmationPopup*>(menu->FindPopup(kPurchaseAnswerPopup))) {
            tap(thanks->GetConfirmButton());
            runFor(1.0);
        }
        tap(menu->GetStartItem());
        BoardScene* scene = runUntil<BoardScene>(10.0);
        if (!scene) {
            ADD_FAILURE() << "Continue resumes the board";
            return nullptr;
        }
        letTheBoardSettle(scene);
        return scene;
    }

    // The runes the save holds, as the next launch finds them at its menu.
    int runesSaved()
    {
        killTheGame();
        if (!start())
            return -1;
        const int runes = Profile::getInstance()->Runes;
        killTheGame();
        return runes;
    }
};

TEST_F(RunePackOnTheBoardRoadTest, APackBoughtOnTheBoardIsThePlayersOnceAfterAKillAndTheResume)
{
    using Kind = host::StorePurchaseOutcome::Kind;
    struct Case {
        const char* kill;
        Kind outcome;
    };
    const Case cases[] = {
        {"charged, the game killed before it hears of it", Kind::Interrupted},
        {"credited, the game killed while the player is thanked", Kind::Purchased},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kill);
        quit();
        gametest::forgetTheSaves();
        gametest::forgetTheStore();
        BoardScene* scene = aMovePlayedOnTheFarm();
        ASSERT_NE(scene, nullptr);
        const int pack = runesInThePack();
        ASSERT_GT(pack, 0);
        ASSERT_EQ(Profile::getInstance()->Runes, 0);

        store().setOutcome(runePack()->productIdentifier, {c.outcome});
        tapTheTakeBack(scene);
        auto* shop = dynamic_cast<InAppsPopup*>(scene->FindPopup(kInAppShopPopup));
        ASSERT_NE(shop, nullptr) << "a take-back the player cannot pay opens the shop";
        EXPECT_EQ(shop->GetTab(), kRunesTab);
        InAppTableCell* cell = runePackCell(shop);
        ASSERT_NE(cell, nullptr);
        tap(cell->GetPriceButton());
        runFor(1.0);
        if (c.outcome == Kind::Interrupted) {
            EXPECT_NE(scene->FindPopup(kWaitingPopup), nullptr) << "the player waits for the store";
            EXPECT_EQ(Profile::getInstance()->Runes, 0);
        } else {
            EXPECT_NE(dynamic_cast<ConfirmationPopup*>(scene->FindPopup(kPurchaseAnswerPopup)), nullptr)
                << "the player is thanked";
            EXPECT_EQ(Profile::getInstance()->Runes, pack);
        }
        killTheGame();

        // The next launch (the store's journal handed over at its menu),
        // and Continue into the board.
        scene = continueIntoTheBoard();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(Profile::getInstance()->Runes, pack) << "the resumed board keeps the pack, once";
        EXPECT_TRUE(store().unfinished().empty()) << "the store heard the purchase is finished";
        EXPECT_EQ(runesSaved(), pack) << "saved so";

        // Once more: killed and resumed, nothing is paid again.
        scene = continueIntoTheBoard();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(Profile::getInstance()->Runes, pack);
        EXPECT_EQ(runesSaved(), pack) << "saved so";
    }
}

} // namespace rune_pack_on_the_board_road
