// The quester: the road's royal quests, and once they are done more of his
// friends' quests, where the server has its say. He comes back the next
// quests' day (the day's quests new again) and plays a board; his friend's
// quest that the village's notice tells of he joins from the book just as
// she drops it (the tab warns that it is gone), then her next one, whose
// join the server is slow to answer (the tab asks him to wait). He gives up
// waiting and quits the game; back in the book, the tab asks him to play
// the quest he joined (the server heard his join, his device never did),
// and he plays its board and later collects its reward. His phone has no
// Game Center: when he logs out of Facebook in the options, no social login
// is left, and the book, opened next, offers Facebook again.
//
// The farmhand plays the quester's road, but back the next quests' day he
// plays his ended village's fields three times before his first look into
// the book. The stray, on the quester's phone in a world whose friend runs
// a quest from the start, quits once the book has shown that quest (she has
// played none), logs out of Facebook in the menu's options and logs in
// again from the book while Facebook's graph fails her record.
#include "playthrough/Player.h"

#include "BoardScene/BoardScene.h"
#include "Challenges/RoyalQuestCellFull.h"
#include "Challenges/RoyalQuestsTab.h"
#include "Data/VillageRules.h"
#include "Options/OptionsPopup.h"
#include "Social/LeaderboardPopup.h"
#include "UI/ConfirmationPopup.h"
#include "UI/LoadingPopup.h"
#include "UI/MWButton.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"

namespace playthrough {

namespace {

// The royal quests' day turns at 22:00 on the server's clock (the phone's,
// here): the quester comes back this many seconds after it.
constexpr int64_t kDayTurnsAt = 22 * 3600;
constexpr int64_t kBackAfterTheTurn = 120;
// The quester's own looks into the book at the most.
constexpr int kQuesterLooks = 16;
// The half seconds he waits in the book for the answer to his join, at most.
constexpr int kWaitsInTheBook = 8;
// The farmhand's boards of his ended village's fields, back the next day:
// the village's notice of his friends' quests is due on one return in
// three (check_rq), and three returns in a row meet it.
constexpr int kFarmhandBoards = 3;

} // namespace

// Once the road's quests are played (a friend's among them, its reward
// collected) and the later quests are open, the quester leaves the game
// and comes back after the quests' day has turned.
bool Player::questerComesBackTomorrow(VillageScene* village)
{
    if (quester_.stage != 0 || !social_.friendsQuestCollected || !laterQuestsOpen() || !village)
        return false;
    const int64_t now = wallClockNow();
    int64_t back = now / 86400 * 86400 + kDayTurnsAt + kBackAfterTheTurn;
    if (back <= now + 60)
        back += 86400;
    quester_.stage = 1;
    milestones_.push_back("the quester back the next royal quests' day (step " + std::to_string(steps_) + ")");
    comeBackLater(back - now, "the quester comes back once the royal quests' day has turned");
    return true;
}

// A look into the book of his own: after a board played since he came
// back, while a quest of his friend's is to join or to play, or its reward
// to collect.
bool Player::questerWantsALook() const
{
    if (quester_.looks >= kQuesterLooks || pendingCheck_ || quester_.lookedAtScene == reach_.scenesEntered())
        return false;
    switch (quester_.stage) {
    case 1:
        return quester_.boardPlayed && !farmhandStillInTheFields();
    case 2:
        return reach_.scenesEntered() > quester_.firstJoinAtScene;
    case 4:
    case 5:
        return true;
    default:
        return false;
    }
}

// The quests' page: a friend's quest that the purse pays for joined, the
// first friend's quest and then her next one.
bool Player::questerInTheQuests(RoyalQuestsTab* page)
{
    if ((quester_.stage != 1 || !quester_.boardPlayed) &&
        (quester_.stage != 2 || reach_.scenesEntered() <= quester_.firstJoinAtScene))
        return false;
    RoyalQuestCellFull* own = page->CellAtRow(0);
    for (RoyalQuestCellFull* row : gametest::ScreenReader::shownOfClass<RoyalQuestCellFull>(page)) {
        MWButton* join = row->GetJoinButton();
        if (row == own || !drawnOnScreen(join) || !questPaidFor(questPriceShown(join), false))
            continue;
        if (tries_["quester join|" + std::to_string(quester_.stage) + "|" + std::to_string(reach_.scenesEntered())]++ > 0)
            return false;
        const bool first = quester_.stage == 1;
        log(std::string("the quester joins ") + (first ? "a friend's quest" : "the friend's next quest") + ":" +
            saidBy(row));
        quester_.stage = first ? 2 : 3;
        quester_.firstJoinAtScene = first ? reach_.scenesEntered() : quester_.firstJoinAtScene;
        return tapShown(join, first ? "join the friend's quest the notice told of"
                                    : "join the friend's next quest");
    }
    return false;
}

// The join's answer on its way: the tab's waiting popup shows. The quester
// gives up waiting and quits the game; a quest board instead means the
// server answered.
bool Player::questerGivesUpOnTheServer(const gametest::Screen& screen)
{
    auto* board = dynamic_cast<BoardScene*>(screen.scene);
    const bool questsBoard = board && board->GetRules() && board->GetRules()->BoardMode == kRoyalQuestBoardMode;
    if (quester_.stage == 1 && board && !questsBoard)
        quester_.boardPlayed = true;
    // The farmhand's fields: a board of theirs counted once it shows.
    if (plays("farmhand") && board && !questsBoard && farmhand_.countedAtScene >= 0 &&
        reach_.scenesEntered() > farmhand_.countedAtScene) {
        farmhand_.countedAtScene = -1;
        ++farmhand_.boards;
        log("the farmhand's board " + std::to_string(farmhand_.boards) + " of his village's fields");
    }
    if (quester_.stage == 4 || quester_.stage == 3) {
        if (questsBoard) {
            if (quester_.stage == 4)
                milestones_.push_back("the quest joined before the quit played from the tab's call (step " +
                                      std::to_string(steps_) + ")");
            quester_.stage = 5;
            return false;
        }
    }
    if (quester_.stage != 3)
        return false;
    // The book waits for the server's answer: he waits with it, a while.
    if (dynamic_cast<LeaderboardPopup*>(screen.topPopup)) {
        if (tries_["quester waits in the book"]++ >= kWaitsInTheBook)
            return false;
        lastAction_ = "waits in the book for the server's answer to his join";
        log(lastAction_);
        wait(0.5);
        return true;
    }
    auto* waiting = dynamic_cast<LoadingPopup*>(screen.topPopup);
    if (!waiting)
        return false;
    const std::string said = saidBy(waiting);
    if (said.find(text("sq_waiting_for_server")) == std::string::npos)
        return false;
    log("the royal quests' page waits for the server:" + said);
    milestones_.push_back("the quester quits while the server is slow to answer his join (step " +
                          std::to_string(steps_) + ")");
    quester_.stage = 4;
    return relaunchAndCheck("while the server is slow to answer a royal quest's join");
}

// The options' main page: Facebook logged out, once (the book logs him in
// again when it offers it).
bool Player::questerLogsOut(OptionsPopup* options)
{
    if (quester_.loggedOut)
        return false;
    const std::optional<gametest::SeenNode> logOut =
        gametest::ScreenReader::itemWithText(options->GetPageMenu(), text("mm_fb_logout"));
    if (!logOut)
        return false;
    quester_.loggedOut = true;
    milestones_.push_back("Facebook, his only social login, logged out from the options (step " +
                          std::to_string(steps_) + ")");
    return tapSeen(*logOut, "the options' Facebook log-out");
}

// The tab's questions the quester meets: noted (the road answers them).
void Player::questerReadsTheQuestion(ConfirmationPopup* question)
{
    if (!question->GetTitleLabel())
        return;
    const std::string title = question->GetTitleLabel()->getString();
    for (const auto& [key, what] : {std::pair<const char*, const char*>{"sq_warning", "the royal quests' warning"},
                                    {"sq_force_enter_header", "the royal quests' call to play a quest joined"}}) {
        if (title != text(key) || tries_[std::string("quester read ") + key]++ > 0)
            continue;
        log(std::string(what) + " says" + saidBy(question));
        milestones_.push_back(std::string(what) + " answered (step " + std::to_string(steps_) + ")");
    }
}

// --- the farmhand ----------------------------------------------------------

// Back the next quests' day (his friend's quests open, the first of them
// and then her second still to join), the farmhand plays his ended
// village's fields before he looks into the book; each return from them to
// the village is one the friends' notice may be due on.
bool Player::farmhandPlaysTheFields(VillageScene* village, int here)
{
    if (quester_.stage < 1 || quester_.stage > 2 || farmhand_.boards >= kFarmhandBoards || !endedVillages_.count(here))
        return false;
    if (farmhand_.boards == 0 && farmhand_.countedAtScene < 0 && tries_["farmhand's fields"]++ == 0)
        milestones_.push_back("the farmhand plays his village's fields before the book, back the next day (step " +
                              std::to_string(steps_) + ")");
    chainsOnThisBoard_ = 0;
    if (!enterTheFields(village))
        return false;
    farmhand_.countedAtScene = reach_.scenesEntered();
    log("the farmhand plays the ended village " + std::to_string(here) + "'s fields (board " +
        std::to_string(farmhand_.boards + 1) + " of " + std::to_string(kFarmhandBoards) + ")");
    return true;
}

// Back the next day, before his fields are played: no look into the book.
bool Player::farmhandStillInTheFields() const
{
    return plays("farmhand") && quester_.stage == 1 && farmhand_.boards < kFarmhandBoards;
}

// --- the stray -------------------------------------------------------------

// Once the quests' page has shown her friend's quest, the stray, who has
// played none, quits: the menu of the next launch opens the options, where
// she logs out of Facebook (PlayOptions.cpp).
bool Player::strayQuitsToLogOut()
{
    if (stray_.quit || !stray_.friendsQuestSeen)
        return false;
    stray_.quit = true;
    milestones_.push_back("the stray quits to log out, no royal quest played (step " + std::to_string(steps_) + ")");
    return relaunchAndCheck("to log out of Facebook from the menu's options");
}

// The quests' page as the stray reads it: a friend's row before she quits;
// after her log-out, the rows the page draws the first time it shows them
// again (the book's Facebook offer closed: its log-in took, the server's
// did not). In that look she starts and joins nothing (true): with no
// server behind her log-in, the book's quests wait for the next.
bool Player::strayReadsTheQuests(RoyalQuestsTab* page)
{
    RoyalQuestCellFull* own = page->CellAtRow(0);
    const std::vector<RoyalQuestCellFull*> rows = gametest::ScreenReader::shownOfClass<RoyalQuestCellFull>(page);
    if (!stray_.quit) {
        for (RoyalQuestCellFull* row : rows)
            if (row != own && !stray_.friendsQuestSeen) {
                stray_.friendsQuestSeen = true;
                log("the stray sees a friend's royal quest:" + saidBy(row));
            }
        return false;
    }
    if (stray_.rowsReadAfterTheLogOut)
        return stray_.readAtScene == reach_.scenesEntered();
    if (!quester_.loggedOut || rows.empty())
        return false;
    stray_.rowsReadAfterTheLogOut = true;
    stray_.readAtScene = reach_.scenesEntered();
    std::string said;
    for (RoyalQuestCellFull* row : rows)
        said += saidBy(row);
    log("the stray's quests' page after her log-out shows " + std::to_string(rows.size()) + " rows:" + said);
    milestones_.push_back("the quests' page read after the log-out, with no id on the server (step " +
                          std::to_string(steps_) + ")");
    return true;
}

} // namespace playthrough
