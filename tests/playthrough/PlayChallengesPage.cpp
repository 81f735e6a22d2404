// The village's challenges page in the almanac, as a player uses it in the
// last village still played and in the ended villages after it (what is
// touched, spent and bought there earlier changes the challenges, the purse
// and the clock the rest of the road is played with): looked at once a
// board has been played there; a challenge's reward claimed on its row,
// each row touched (its new mark goes), the generic challenges replaced for
// the price their button shows (or the offer of more runes met), the wait
// for the next one skipped, and more challenges bought through the store.
#include "playthrough/Player.h"

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacMode.h"
#include "Challenges/ChallengeCell.h"
#include "Challenges/GenericChallengeCell.h"
#include "Challenges/GenericChallengesTab.h"
#include "Challenges/StoryChallengeCell.h"
#include "Challenges/StoryChallengesTab.h"
#include "Data/ChallengeDefinition.h"
#include "Data/VillageDefinition.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "Village/VillageScene.h"

namespace playthrough {

namespace {

// The boards played in the last village before its challenges page is
// looked at (the generic challenges come as the village is played; the last
// village may end after one).
constexpr int kBoardsBeforeTheLook = 1;

bool shownItem(kiln::Node* node)
{
    return node && gametest::ScreenReader::shownBox(node).has_value();
}

} // namespace

// The last village not ended, as the kingdom's map showed them.
bool Player::lastVillageNow() const
{
    return villagesOnTheMap_ > 0 && static_cast<int>(endedVillages_.size()) + 1 >= villagesOnTheMap_;
}

bool Player::lookAtTheChallengesPage(VillageScene* village)
{
    const VillageDefinition* here = village->GetVillageDefinition();
    if (!lastVillageNow() || !here || endedVillages_.count(here->GetId()) || storeAndOptions_.challengesLookedIn.count(here->GetId()))
        return false;
    int boards = 0;
    for (const auto& [key, entered] : boardsEntered_)
        if (key.first == here->GetId())
            boards += entered;
    if (boards < kBoardsBeforeTheLook)
        return false;
    BottomMenuBar* bar = village->GetBottomMenuBar();
    if (!bar || !pressButton(bar->GetAlmanacButton(), "the bottom bar's book (its challenges page)"))
        return false;
    storeAndOptions_.challengesLookedIn.insert(here->GetId());
    storeAndOptions_.challengesLook = true;
    return true;
}

// What the challenges page offers, each once on this look (claims once
// each, the replacement and the purchase once in the run); then, on a look
// of its own, the book closed.
bool Player::playTheChallengesPage(Almanac* book)
{
    if (!storeAndOptions_.challengesLook && !lastVillageNow())
        return false;
    const std::string look = std::to_string(reach_.scenesEntered());
    const auto once = [this](const std::string& name) { return storeAndOptions_.challengesTouched.insert(name).second; };
    std::vector<ChallengeCell*> rows;
    int listKind = -1;
    if (auto* story = dynamic_cast<StoryChallengesTab*>(book->GetLeftTab())) {
        listKind = story->GetListKind();
        for (StoryChallengeCell* cell : gametest::ScreenReader::shownOfClass<StoryChallengeCell>(story))
            rows.push_back(cell);
    }
    auto* generic = dynamic_cast<GenericChallengesTab*>(book->GetRightTab());
    if (generic)
        for (GenericChallengeCell* cell : gametest::ScreenReader::shownOfClass<GenericChallengeCell>(generic))
            rows.push_back(cell);
    // A reward the row offers, claimed.
    for (ChallengeCell* row : rows)
        if (row->GetChallenge() && shownItem(row->GetClaimButton()) &&
            once("claim " + std::to_string(row->GetChallenge()->id) + "|" + look)) {
            if (once("first claim"))
                milestones_.push_back("a challenge's reward claimed on the challenges page (step " +
                                      std::to_string(steps_) + ")");
            return tapShown(row->GetClaimButton(), "the challenge " + std::to_string(row->GetChallenge()->id) +
                                                       "'s reward on its row");
        }
    // Each list's first row touched (the new mark it carries goes).
    for (ChallengeCell* row : rows) {
        const bool isGeneric = dynamic_cast<GenericChallengeCell*>(row) != nullptr;
        const std::string key = std::string(isGeneric ? "generic row" : "story row ") +
                                (isGeneric ? "" : std::to_string(listKind)) + "|" + look;
        if (row->GetFrame() && shownItem(row->GetFrame()) && once(key))
            return tapShown(row->GetFrame(), std::string("the challenges page's ") + (isGeneric ? "generic" : "story") + " row");
    }
    if (generic) {
        // The wait for the next generic challenge skipped, once.
        for (ChallengeCell* row : rows)
            if (auto* waiting = dynamic_cast<GenericChallengeCell*>(row);
                waiting && shownItem(waiting->GetSpeedUpButton()) && once("speed up"))
                return tapShown(waiting->GetSpeedUpButton(), "the wait for the next generic challenge skipped");
        // The generic challenges replaced for their price, once (the runes
        // short, the offer of more runes comes instead).
        if (MWButton* skip = generic->GetSkipButton(); shownItem(skip) && skip->isEnabled() && once("replace")) {
            milestones_.push_back("the generic challenges replaced (step " + std::to_string(steps_) + ")");
            return tapShown(skip, "the generic challenges' replacement (" + std::to_string(runesShown()) + " runes shown)");
        }
        if (MWButton* more = generic->GetBuyMoreButton(); shownItem(more) && more->isEnabled() && once("buy more"))
            return tapShown(more, "the challenges page's buy more");
    }
    if (!storeAndOptions_.challengesLook)
        return false;
    storeAndOptions_.challengesLook = false;
    return closePopup(book, "the challenges page looked at");
}

} // namespace playthrough
