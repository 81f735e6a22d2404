// Quitting and launching again at chosen points of the road, as a player
// closes the app and comes back: what the screen showed of the player's
// progress before (the purse, the level, the village's buildings, the
// board's pieces) must show again once the player is back where they were.
#include "playthrough/Player.h"

#include "InApp/IAPHelper.h"

#include <set>
#include <sstream>
#include <tuple>

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageRules.h"
#include "BoardScene/BoardScene.h"
#include "Kingdom/KingdomScene.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "UI/TopBar.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"

namespace playthrough {

std::map<std::string, std::string> Player::progressShown() const
{
    std::map<std::string, std::string> shown;
    const gametest::Screen screen = gametest::ScreenReader::read();
    if (TopBar* bar = TopBar::GetCurrent()) {
        // A currency counter not yet revealed (its flag clear) is not
        // progress: the bar coming back after build mode shows all its
        // counters, the first-influence lesson among them, while a launch
        // builds such a counter hidden until its currency comes. Only a
        // revealed counter must show again after a relaunch.
        const Profile* profile = Profile::getInstance();
        const bool gold = profile && profile->GoldUnlocked;
        const bool runes = profile && profile->RunesUnlocked;
        const bool influence = profile && profile->InfluenceUnlocked;
        const std::tuple<const char*, kiln::Label*, bool> counters[] = {
            {"gold", bar->GetCoinsLabel(), gold}, {"runes", bar->GetRunesLabel(), runes},
            {"influence", bar->GetInfluenceLabel(), influence}, {"workers", bar->GetWorkersLabel(), true},
            {"level", bar->GetLevelLabel(), true}};
        for (const auto& [name, label, revealed] : counters)
            if (revealed && label && gametest::ScreenReader::isShown(label))
                shown[name] = label->getString();
    }
    if (auto* village = dynamic_cast<VillageScene*>(screen.scene)) {
        // The buildings standing, by their pictures' places on the map.
        int buildings = 0;
        gametest::ScreenReader::walkShown(village->GetMapNode(), [&](kiln::Node* node) {
            buildings += dynamic_cast<EntityGraphicalRepresentation*>(node) ? 1 : 0;
        });
        shown["buildings"] = std::to_string(buildings);
    }
    if (auto* scene = dynamic_cast<BoardScene*>(screen.scene); scene && scene->GetBoard()) {
        // The board's pieces as drawn, by cell (a hay bale and the piece
        // standing on it share one, drawn in either order).
        std::map<std::pair<int, int>, std::multiset<int>> pieces;
        // A piece that has left its cell (shrinking away after a chain) is
        // no part of the board.
        for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(scene->GetBoard()))
            if (!piece->IsRemoved() && piece->GetColumn() >= 0 && piece->GetRow() >= 0)
                pieces[{piece->GetColumn(), piece->GetRow()}].insert(piece->GetPuzzleId());
        std::ostringstream drawn;
        for (const auto& [cell, ids] : pieces) {
            drawn << cell.first << "," << cell.second << "=";
            const char* between = "";
            for (int id : ids) {
                drawn << between << id;
                between = "+";
            }
            drawn << " ";
        }
        shown["board"] = drawn.str();
        // The sailor's ship: the cell it is drawn in.
        if (plays("sailor"))
            for (Puzzle* piece : gametest::ScreenReader::shownOfClass<Puzzle>(scene->GetBoard()))
                if (!piece->IsRemoved() && PuzzleDefinition::IsShip(piece->GetPuzzleId()))
                    shown["ship"] = std::to_string(piece->GetColumn()) + "," + std::to_string(piece->GetRow());
        // Which board it is: a royal quest's or the village's own.
        shown["royal quest's board"] =
            scene->GetRules() && scene->GetRules()->BoardMode == kRoyalQuestBoardMode ? "yes" : "no";
    }
    return shown;
}

// The game quit (its closing save written) and launched again; the player
// goes on from the menu. The check waits until the screen shows the scene
// the player left, with nothing in front, and compares.
bool Player::relaunchAndCheck(const std::string& point, int64_t awaySeconds)
{
    if (relaunched_.count(point))
        return false;
    relaunched_.insert(point);
    const gametest::Screen screen = gametest::ScreenReader::read();
    Relaunch check;
    check.point = point;
    check.sceneKind = screen.sceneKind;
    check.before = progressShown();
    // On a board, what the board shows: the player may spend and earn in
    // the village on the way back to it.
    if (dynamic_cast<BoardScene*>(screen.scene))
        for (auto it = check.before.begin(); it != check.before.end();)
            it = it->first == "board" || it->first == "ship" || it->first == "level" || it->first == "royal quest's board"
                     ? std::next(it)
                     : check.before.erase(it);
    log("quits and launches again (" + point + ")");
    lastAction_ = "quit and launch again (" + point + ")";
    reach_.noteGameRecords();
    quit();
    // The process ends, and with it the app's link to the phone's store (its
    // payment queue's observer): the next launch observes the queue afresh
    // and hears of the payments it was never told of. (The main road keeps
    // the link over its relaunches, as its road was made with it.)
    if (plays("shopper"))
        IAPHelper::destroy();
    if (awaySeconds > 0) {
        log("stays away " + std::to_string(awaySeconds) + " s");
        moveTheWallClockOn(awaySeconds);
    }
    launch(120);
    if (!launched_) {
        stop("the game did not launch again " + point);
        return true;
    }
    pendingCheck_ = check;
    ++relaunches_;
    return true;
}

// Once back in the scene left, before anything is touched there: the
// screen settles (counters fly in, the board lays its pieces), then what it
// shows is compared. True when the check took the step.
bool Player::checkAfterRelaunch(const gametest::Screen& screen)
{
    if (!pendingCheck_)
        return false;
    // Continue after a quit on a royal quest's board leads back onto it, not
    // into the village (where the quest, still playing, would take the
    // village's next board for its own).
    if (pendingCheck_->point == "mid-royal-quest-board" && screen.gameScene && screen.sceneKind != pendingCheck_->sceneKind &&
        !dynamic_cast<MainMenuScene*>(screen.scene)) {
        stop("after quitting and launching again " + pendingCheck_->point + ", Continue led to " + screen.describe() +
             ", not back onto the quest's board");
        return true;
    }
    if (screen.sceneKind != pendingCheck_->sceneKind)
        return false;
    // The helmsman quit as a sea's last chain was offered: it comes back so.
    const int atRest = pendingCheck_->point == kHelmsmansRelaunch ? BOARD_STATE_FINAL_COLLECTION
                                                                  : BOARD_STATE_WAITING_FOR_INPUT;
    if (auto* board = dynamic_cast<BoardScene*>(screen.scene);
        board && (!board->GetBoard() || board->GetBoard()->GetState() != atRest))
        return false;
    wait(2.0);
    const std::map<std::string, std::string> after = progressShown();
    std::string changed;
    for (const auto& [name, value] : pendingCheck_->before) {
        const auto it = after.find(name);
        const std::string now = it == after.end() ? "(not shown)" : it->second;
        if (now != value)
            changed += " " + name + " " + value + " -> " + now + ";";
    }
    log("back after the relaunch (" + pendingCheck_->point + ")" + (changed.empty() ? ": all there" : ":" + changed));
    if (!changed.empty())
        stop("after quitting and launching again " + pendingCheck_->point + ", the screen shows another progress:" +
             changed);
    checkedRelaunches_.push_back(pendingCheck_->point + (changed.empty() ? ": all there" : ":" + changed));
    pendingCheck_.reset();
    return true;
}

} // namespace playthrough
