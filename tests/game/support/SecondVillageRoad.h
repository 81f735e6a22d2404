#pragma once
// The road of a player who finished the first village and moved on to the
// second (or the villages before a later one and moved on to it): the first
// village's work done, the caravan taken across the kingdom's map and the
// village, named, entered for the first time; then the offers and the
// tutorial's lines it shows tapped away. On from there, the village's farm
// played until a field map shows (the first met opens the take-back).
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "Almanac/Almanac.h"
#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "Village/VillageScene.h"
#include "game/support/ChainFinder.h"
#include "game/support/KingdomRoad.h"
#include "game/support/LetNoticesPass.h"

namespace gametest {

class SecondVillageRoad : public KingdomRoad {
protected:
    // `prepare` shapes the player's progress once the village is named,
    // before it is entered.
    VillageScene* reachTheSecondVillage(const std::function<void(Profile*)>& prepare = {})
    {
        return reachALaterVillage(kSecondVillage, prepare);
    }

    // The same road into a later village, those before it finished.
    VillageScene* reachALaterVillage(int villageId, const std::function<void(Profile*)>& prepare = {})
    {
        return settleInto(continueIntoALaterVillage(villageId, prepare));
    }

    // The offers the village shows on arrival, and the tutorial's
    // lines, out of the way.
    VillageScene* settleInto(VillageScene* village)
    {
        if (!village)
            return nullptr;
        closeTheOffers(village);
        // The tutorial's lines (the village's welcome, the boost offer's
        // line) wait for the player's tap; the boost offer follows its line
        // and is closed as the other offers were, and its closing brings the
        // boost lesson's own line, tapped away too.
        for (int round = 0; round < 3 && dialogLineWaiting(); ++round) {
            tapAwayDialogLines();
            runFor(0.5);
            if (village->FindPopup(kBoostOfferPopup))
                closeTheOffers(village);
        }
        return village;
    }

    // The second village as it shows on arrival, before the player has
    // touched anything.
    VillageScene* continueIntoTheSecondVillage(const std::function<void(Profile*)>& prepare = {})
    {
        return continueIntoALaterVillage(kSecondVillage, prepare);
    }

    // Into a later village as a player first reaches it: the first village
    // played, its work done and left by its caravan (after a restart), the
    // caravan taken on across the kingdom's map to the village's site (the
    // villages on the way founded, done and left), and the village named
    // and entered.
    VillageScene* continueIntoALaterVillage(int villageId, const std::function<void(Profile*)>& prepare = {})
    {
        VillageScene* village = byTheCaravanFromTheFirstVillage(villageId, prepare);
        if (!village || village->GetVillageDefinition()->GetId() != villageId) {
            ADD_FAILURE() << "the caravan's road leads into village " << villageId;
            return nullptr;
        }
        return village;
    }

    // The same road from the menu of a player who has been in the first
    // village: Continue leads back into it.
    VillageScene* continueFromTheMenuIntoALaterVillage(MainMenuScene* menu, int villageId,
                                                       const std::function<void(Profile*)>& prepare = {})
    {
        if (!menu)
            return nullptr;
        tap(menu->GetStartItem());
        VillageScene* first = runUntil<VillageScene>(10.0);
        if (!first) {
            ADD_FAILURE() << "Continue leads back into the first village";
            return nullptr;
        }
        runFor(2.0);
        return fromTheFirstVillageIntoALaterVillage(first, villageId, prepare);
    }

    VillageScene* fromTheFirstVillageIntoALaterVillage(VillageScene* first, int villageId,
                                                       const std::function<void(Profile*)>& prepare)
    {
        if (!first)
            return nullptr;
        finishTheVillage(first);
        if (testing::Test::HasFatalFailure())
            return nullptr;
        VillageScene* village = byTheCaravanFromThisFirstVillage(villageId, prepare);
        if (!village || village->GetVillageDefinition()->GetId() != villageId) {
            ADD_FAILURE() << "the caravan's road leads into village " << villageId;
            return nullptr;
        }
        return village;
    }

    static constexpr int kFieldMapPiece = 85;

    static bool showsAFieldMap(Board* cells)
    {
        for (int c = 0; c < cells->GetColumnCount(); ++c)
            for (int r = 0; r < cells->GetRowCount(); ++r)
                if (Puzzle* piece = cells->GetPuzzle(c, r); piece && piece->GetPuzzleId() == kFieldMapPiece)
                    return true;
        return false;
    }

    // The village's farm entered, chains drawn until a field map lies on
    // the board (the second village's fields deal them often; the first met
    // opens the take-back), and the farm left as the player leaves it. The
    // village it comes back to, or null (a failure added).
    VillageScene* meetTheFieldMap(VillageScene* scene)
    {
        BoardScene* farm = enterTheFarm(scene);
        if (!farm)
            return nullptr;
        settleOnTheBoard(farm);
        Board* cells = farm->GetBoard();
        for (int chain = 0; chain < 15 && !showsAFieldMap(cells); ++chain) {
            const std::vector<std::pair<int, int>> cellsOfChain = findChain(cells);
            if (cellsOfChain.empty())
                break;
            playChain(cells, cellsOfChain);
            runFor(2.0);
            settleOnTheBoard(farm);
        }
        if (!showsAFieldMap(cells)) {
            ADD_FAILURE() << "the second village's farm shows a field map";
            return nullptr;
        }
        answerPopupsAndLines(farm);
        return leaveTheBoard(farm);
    }

    // The second village reached (as reachTheSecondVillage reaches it), its
    // farm's field map met and the farm left, and the game quit in the
    // village: the next launch's menu. Played once per test process
    // (upToAQuit).
    MainMenuScene* atTheMenuWithTheFieldMapMet(MainMenuScene* menu)
    {
        return upToAQuit("the second village's field map met", menu, [this](MainMenuScene* startMenu) {
            VillageScene* first = continueFromTheMenu<VillageScene>(atTheMenuWithTheFirstVillageDone(startMenu));
            VillageScene* second = first ? toTheMillsVillage(first) : nullptr;
            if (!second || second->GetVillageDefinition()->GetId() != kSecondVillage) {
                ADD_FAILURE() << "the caravan's road leads into the second village";
                return false;
            }
            return meetTheFieldMap(settleInto(second)) != nullptr;
        });
    }
};

} // namespace gametest
