// A rune pack bought on a board, as the player buys it there: in the
// second village, once its farm's field map has opened the take-back, the
// player's runes spent on take-backs until the purse cannot pay one more,
// a move played on the farm and the take-back tapped; the in-app shop it
// opens on its runes tab, the pack's price. The game dies where a purchase
// is most at risk: after the store charged the pack and before the game
// heard of it (credited at the next launch, at the main menu, from the
// store's journal), and while the player is thanked (credited and saved,
// its popup still up). Each time the menu's Continue resumes the board from
// its snapshot, taken before the purchase, and the runes are the player's
// once: in the purse and in what the next launch finds saved.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Host/StoreSimulation.h"
#include "InApp/IAPHelper.h"
#include "RunesShopRoad.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/EntityTableCell.h"
#include "game/support/ChainFinder.h"
#include "game/support/ForgetTheStore.h"

namespace rune_pack_on_the_board_road {

constexpr int kInAppShopPopup = 10;
constexpr int kPurchaseAnswerPopup = 21;
constexpr int kWaitingPopup = 30;
// The farm's take-back, sold for runes.
constexpr int kTakeBack = 1039;

using Kind = host::StorePurchaseOutcome::Kind;

struct KillCase {
    const char* kill;
    Kind outcome;
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.kill; }

class RunePackOnTheBoardRoadTest : public gametest::RunesShopRoad, public testing::WithParamInterface<KillCase> {
protected:
    // The game's process ends at once: no closing save, and its connection
    // to the store goes with it (the store keeps its journal).
    void killTheGame()
    {
        kill();
        gametest::quitWithoutFinishing();
    }

    // What a take-back costs on a board.
    static int takeBackPrice()
    {
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        EntityDefinition* takeBack = definitions ? definitions->GetEntityDefinition(kTakeBack) : nullptr;
        return takeBack ? definitions->GetBoardToolPrice(takeBack) : 0;
    }

    // The purse, the bag, the lesson and the board as a failure tells them.
    std::string takeBackState(BoardScene* scene)
    {
        const Profile* profile = Profile::getInstance();
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        return "runes " + std::to_string(profile->Runes) + ", take-backs " +
               std::to_string(profile->GetToolCount(kTakeBack)) + ", lesson " +
               std::to_string(TutorialManager::getInstance()->GetCurrentTutorial()) + ", board state " +
               std::to_string(scene->GetBoard()->GetState()) + ", usable " +
               std::to_string(scene->CanUseTool(definitions->GetEntityDefinition(kTakeBack), true)) + ", " +
               noticeState(scene);
    }

    // Whether a take-back tapped now is paid, from the bag or the purse.
    static bool aTakeBackIsPaid()
    {
        const Profile* profile = Profile::getInstance();
        return profile->GetToolCount(kTakeBack) > 0 || profile->Runes >= takeBackPrice();
    }

    // A move drawn on the board (the first chain it offers), and the lessons
    // it brings on followed.
    bool playAMove(BoardScene* scene)
    {
        const std::vector<std::pair<int, int>> chain = gametest::findChain(scene->GetBoard());
        if (chain.empty()) {
            ADD_FAILURE() << "the farm offers a chain";
            return false;
        }
        playChain(scene->GetBoard(), chain);
        runFor(2.0);
        waitForInput(scene->GetBoard());
        followTheBoardsLessons(scene);
        return true;
    }

    // The second village's farm after the field map opened the take-back
    // (the game quit in the village since and Continue taken back into it),
    // the player's take-backs and runes used up on moves taken back, and one
    // move played the purse cannot take back.
    BoardScene* aMovePlayedOnTheFarmWithTheRunesSpent()
    {
        VillageScene* village =
            settleInto(continueFromTheMenu<VillageScene>(atTheMenuWithTheFieldMapMet(launchForAKeptRoad())));
        if (!village) {
            ADD_FAILURE() << "Continue leads back into the second village";
            return nullptr;
        }
        letNoticesPass();
        BoardScene* scene = enterTheFarm(village);
        if (!scene) {
            ADD_FAILURE() << "the farm opens from the village";
            return nullptr;
        }
        settleOnTheBoard(scene);
        followTheBoardsLessons(scene);
        if (takeBackPrice() <= 0) {
            ADD_FAILURE() << "the take-back has a price in runes";
            return nullptr;
        }
        for (int move = 0; move < 60; ++move) {
            if (!playAMove(scene))
                return nullptr;
            if (!aTakeBackIsPaid())
                return scene;
            // A move that brought something new (a piece found, a research
            // moved on) cannot be taken back: the take-back's tile shows its
            // lock, and the player plays on.
            if (takeBackLocked(scene))
                continue;
            // Used, the take-back gives the move back (what it cost may come
            // back with a level the move reached: a credit from outside the
            // board stays the player's).
            const int movesUsed = scene->GetTimeFlowBar()->GetMovesUsed();
            tapTheTakeBack(scene);
            waitForInput(scene->GetBoard());
            settleOnTheBoard(scene);
            if (scene->GetTimeFlowBar()->GetMovesUsed() != movesUsed - 1) {
                ADD_FAILURE() << "the take-back tapped after move " << move
                              << " is used, from the bag or paid in runes (" << takeBackState(scene) << ")";
                return nullptr;
            }
        }
        ADD_FAILURE() << "the player's runes are spent on take-backs";
        return nullptr;
    }

    // Whether the take-back's tile in the farm's inventory shows its lock.
    static bool takeBackLocked(BoardScene* scene)
    {
        const std::vector<EntityDefinition*>& tools = scene->GetInventory()->GetTools();
        for (size_t i = 0; i < tools.size(); ++i)
            if (tools[i]->id == kTakeBack) {
                EntityTableCell* cell = scene->GetInventory()->GetToolCell(static_cast<int>(i));
                kiln::Node* lock = cell ? cell->getChildByTag(EntityTableCell::kLockTag) : nullptr;
                return lock && lock->isVisible();
            }
        return false;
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
        settleOnTheBoard(scene);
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

TEST_P(RunePackOnTheBoardRoadTest, APackBoughtOnTheBoardIsThePlayersOnceAfterAKillAndTheResume)
{
    const KillCase& c = GetParam();
    BoardScene* scene = aMovePlayedOnTheFarmWithTheRunesSpent();
    ASSERT_NE(scene, nullptr);
    const int pack = runesInThePack();
    ASSERT_GT(pack, 0);
    const int runes = Profile::getInstance()->Runes;
    ASSERT_LT(runes, takeBackPrice()) << "the purse cannot pay a take-back";
    ASSERT_EQ(Profile::getInstance()->GetToolCount(kTakeBack), 0) << "nor the bag hold one";

    store().setOutcome(runePack()->productIdentifier, {c.outcome});
    tapTheTakeBack(scene);
    InAppsPopup* shop = shopAfterAShortfall(scene);
    ASSERT_NE(shop, nullptr) << "a take-back the player cannot pay opens the shop (" << takeBackState(scene) << ")";
    EXPECT_EQ(shop->GetTab(), kRunesTab);
    InAppTableCell* cell = runePackCell(shop);
    ASSERT_NE(cell, nullptr);
    tap(cell->GetPriceButton());
    runFor(1.0);
    if (c.outcome == Kind::Interrupted) {
        EXPECT_NE(scene->FindPopup(kWaitingPopup), nullptr) << "the player waits for the store";
        EXPECT_EQ(Profile::getInstance()->Runes, runes);
    } else {
        EXPECT_NE(dynamic_cast<ConfirmationPopup*>(scene->FindPopup(kPurchaseAnswerPopup)), nullptr)
            << "the player is thanked";
        EXPECT_EQ(Profile::getInstance()->Runes, runes + pack);
    }
    killTheGame();

    // The next launch (the store's journal handed over at its menu), and
    // Continue into the board.
    scene = continueIntoTheBoard();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Profile::getInstance()->Runes, runes + pack) << "the resumed board keeps the pack, once";
    EXPECT_TRUE(store().unfinished().empty()) << "the store heard the purchase is finished";
    EXPECT_EQ(runesSaved(), runes + pack) << "saved so";

    // Once more: killed and resumed, nothing is paid again.
    scene = continueIntoTheBoard();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Profile::getInstance()->Runes, runes + pack);
    EXPECT_EQ(runesSaved(), runes + pack) << "saved so";
}

INSTANTIATE_TEST_SUITE_P(Kills, RunePackOnTheBoardRoadTest,
                         testing::Values(KillCase{"charged, the game killed before it hears of it", Kind::Interrupted},
                                         KillCase{"credited, the game killed while the player is thanked", Kind::Purchased}),
                         [](const testing::TestParamInfo<KillCase>& named) {
                             return named.param.outcome == Kind::Interrupted ? std::string("KilledBeforeTheGameHears")
                                                                              : std::string("KilledWhileThanked");
                         });

} // namespace rune_pack_on_the_board_road
