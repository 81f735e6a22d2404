// The village's challenges page in the almanac, as a player uses it where
// what is touched, spent and bought there no longer changes the road before
// the content's end (the challenges, the purse and the clock the rest of the
// road is played with):
// - in the last village still played, each time a building has gone up there
//   before its first board (its granary brings the generic challenges): a
//   challenge's reward claimed on its row, each row touched (its new mark
//   goes), the wait for the next one skipped, the generic challenges
//   replaced for the price their button shows (or the offer of more runes
//   met), and more challenges bought through the store's offer;
// - in an ended village, after each visit that played its endless boards
//   for their chests: the endless challenges those boards met claimed on
//   their rows, and the scenario's page beside them read;
// - on a caravan stop's board, once: the caravan's challenges and the page
//   that explains the journey read.
#include "playthrough/Player.h"

#include <numeric>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacMode.h"
#include "Almanac/CaravanChallengesInstructionsTab.h"
#include "Almanac/EndlessChallengesInstructionsTab.h"
#include "Challenges/ChallengeCell.h"
#include "Challenges/GenericChallengeCell.h"
#include "Challenges/GenericChallengesTab.h"
#include "Challenges/StoryChallengeCell.h"
#include "Challenges/StoryChallengesTab.h"
#include "Data/ChallengeDefinition.h"
#include "Data/VillageDefinition.h"
#include "BoardScene/BoardScene.h"
#include "Data/VillageRules.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "Village/VillageScene.h"

namespace playthrough {

namespace {

} // namespace

// The last village not ended, as the kingdom's map showed them.
bool Player::lastVillageNow() const
{
    return villagesOnTheMap_ > 0 && static_cast<int>(endedVillages_.size()) + 1 >= villagesOnTheMap_;
}

bool Player::lookAtTheChallengesPage(VillageScene* village)
{
    const VillageDefinition* here = village->GetVillageDefinition();
    BottomMenuBar* bar = village->GetBottomMenuBar();
    if (!here || !bar)
        return false;
    const int id = here->GetId();
    // An ended village, its endless boards played on this visit of the hunt.
    if (endedVillages_.count(id)) {
        const int visits = std::accumulate(huntVisits_.begin(), huntVisits_.end(), 0,
                                           [](int sum, const auto& visit) { return sum + visit.second; });
        if (huntBoardsLeft_ > 0 || visits == 0 || storeAndOptions_.endlessLookedAtVisit == visits)
            return false;
        if (!pressButton(bar->GetAlmanacButton(), "the bottom bar's book (the endless challenges)"))
            return false;
        storeAndOptions_.endlessLookedAtVisit = visits;
        storeAndOptions_.challengesLook = true;
        return true;
    }
    // The last village, before its first board: once for each building
    // that has gone up there, until its page has shown the generic
    // challenges.
    if (!lastVillageNow() || storeAndOptions_.challengesLookedIn.count(id))
        return false;
    int boards = 0;
    for (const auto& [key, entered] : boardsEntered_)
        if (key.first == id)
            boards += entered;
    const std::string key = "challenges page " + std::to_string(id) + "|" + std::to_string(purchases_);
    // (The reader looks after each building also once the boards have
    // begun there, until the page has shown its generic challenges.)
    if ((boards > 0 && !plays("reader")) || purchases_ == 0 || tries_[key] > 0)
        return false;
    if (!pressButton(bar->GetAlmanacButton(), "the bottom bar's book (its challenges page)"))
        return false;
    ++tries_[key];
    storeAndOptions_.challengesLook = true;
    return true;
}

// A caravan stop's board, once the caravan has taken the player past the
// first villages: the book opened once from the board's bottom bar, where
// its challenges page explains the journey (the kingdom's map shows no
// challenges page).
bool Player::lookAtTheCaravansPage(BoardScene* board)
{
    if (storeAndOptions_.caravanPageRead || endedVillages_.size() < 2 || !board->GetRules() ||
        board->GetRules()->BoardMode != kCaravanBoardMode)
        return false;
    BottomMenuBar* bar = board->GetBottomMenuBar();
    if (!bar || !pressButton(bar->GetAlmanacButton(), "the bottom bar's book (the caravan's challenges)"))
        return false;
    storeAndOptions_.caravanPageRead = true;
    storeAndOptions_.challengesLook = true;
    return true;
}

// What the challenges page offers on a look, each once on it (the
// replacement and the purchase once in the run); then the book closed.
bool Player::playTheChallengesPage(Almanac* book)
{
    if (!storeAndOptions_.challengesLook)
        return false;
    const std::string look = std::to_string(reach_.scenesEntered()) + "|" + std::to_string(purchases_);
    const auto once = [this](const std::string& name) { return storeAndOptions_.challengesTouched.insert(name).second; };
    std::vector<ChallengeCell*> rows;
    int listKind = -1;
    auto* story = dynamic_cast<StoryChallengesTab*>(book->GetLeftTab());
    if (story) {
        listKind = story->GetListKind();
        for (StoryChallengeCell* cell : gametest::ScreenReader::shownOfClass<StoryChallengeCell>(story))
            rows.push_back(cell);
    }
    auto* generic = dynamic_cast<GenericChallengesTab*>(book->GetRightTab());
    std::vector<GenericChallengeCell*> genericRows;
    if (generic)
        for (GenericChallengeCell* cell : gametest::ScreenReader::shownOfClass<GenericChallengeCell>(generic)) {
            rows.push_back(cell);
            genericRows.push_back(cell);
        }
    if (once("read|" + look)) {
        log("the challenges page (list " + std::to_string(listKind) + ", " + std::to_string(rows.size()) +
            " rows) says" + saidBy(book->GetLeftTab()) + " |" + saidBy(book->GetRightTab()));
        if (!genericRows.empty())
            storeAndOptions_.challengesLookedIn.insert(book->GetVillage() ? book->GetVillage()->GetId() : -1);
        if (dynamic_cast<EndlessChallengesInstructionsTab*>(book->GetRightTab()) && once("endless page"))
            milestones_.push_back("the endless challenges' page read (step " + std::to_string(steps_) + ")");
        if (auto* caravan = dynamic_cast<CaravanChallengesInstructionsTab*>(book->GetRightTab())) {
            milestones_.push_back("the caravan's challenges page read (step " + std::to_string(steps_) + ")");
            log("the caravan's page offers its obstacle skipped for " + std::to_string(caravan->GetSkipPrice()) +
                " runes; the road's caravan meets its goals on its boards");
        }
    }
    // A reward the row offers, claimed (a caravan's goals are met and paid
    // on its stop's board: its page is only read).
    for (ChallengeCell* row : rows)
        if (listKind != StoryChallengesTab::kCaravanList && row->GetChallenge() && drawnOnScreen(row->GetClaimButton()) &&
            once("claim " + std::to_string(row->GetChallenge()->id) + "|" + look)) {
            const bool isGeneric = dynamic_cast<GenericChallengeCell*>(row) != nullptr;
            const std::string kind = isGeneric ? "generic" : listKind == StoryChallengesTab::kEndlessList ? "endless" : "story";
            if (once("first " + kind + " claim"))
                milestones_.push_back("a" + std::string(kind == "endless" ? "n " : " ") + kind +
                                      " challenge's reward claimed on the challenges page (step " +
                                      std::to_string(steps_) + ")");
            return tapShown(row->GetClaimButton(), "the " + kind + " challenge " + std::to_string(row->GetChallenge()->id) +
                                                       "'s reward on its row");
        }
    // Each list's first row touched (the new mark it carries goes).
    for (ChallengeCell* row : rows) {
        const bool isGeneric = dynamic_cast<GenericChallengeCell*>(row) != nullptr;
        const std::string key = std::string(isGeneric ? "generic row" : "story row ") +
                                (isGeneric ? "" : std::to_string(listKind)) + "|" + look;
        if (row->GetFrame() && drawnOnScreen(row->GetFrame()) && once(key))
            return tapShown(row->GetFrame(), std::string("the challenges page's ") + (isGeneric ? "generic" : "story") + " row");
    }
    // The reader touches a story or endless row once more, once for each
    // list in the run: the row, its mark gone, shows itself chosen again.
    if (plays("reader"))
        for (ChallengeCell* row : rows)
            if (!dynamic_cast<GenericChallengeCell*>(row) && row->GetFrame() && drawnOnScreen(row->GetFrame()) &&
                once("story row again " + std::to_string(listKind)))
                return tapShown(row->GetFrame(), "the challenges page's story row, once more");
    if (generic) {
        // The wait for the next generic challenge skipped, once.
        for (GenericChallengeCell* waiting : genericRows)
            if (drawnOnScreen(waiting->GetSpeedUpButton()) && once("speed up"))
                return tapShown(waiting->GetSpeedUpButton(), "the wait for the next generic challenge skipped");
        // The generic challenges replaced for their price, once (the runes
        // short, the offer of more runes comes instead).
        if (MWButton* skip = generic->GetSkipButton(); drawnOnScreen(skip) && skip->isEnabled() && once("replace")) {
            milestones_.push_back("the generic challenges replaced (step " + std::to_string(steps_) + ")");
            return tapShown(skip, "the generic challenges' replacement (" + std::to_string(runesShown()) + " runes shown)");
        }
        // More challenges at a time, bought through the offer it shows.
        if (MWButton* more = generic->GetBuyMoreButton(); drawnOnScreen(more) && more->isEnabled() && once("buy more")) {
            milestones_.push_back("the challenges page's buy more (step " + std::to_string(steps_) + ")");
            return tapShown(more, "the challenges page's buy more");
        }
    }
    storeAndOptions_.challengesLook = false;
    return closePopup(book, "the challenges page looked at");
}

} // namespace playthrough
