// The settlement's book, as a player uses it once the settlement stands:
// the Facebook log-in it offers taken, the friends' rows on the leaderboard
// (a present sent to each, the presents they sent collected), the royal
// quests' page (a quest started for gold, its board played, its reward
// collected once the friends have played theirs); the almanac's every tab
// turned once; a village's trade port, its offers tried for the stock shown.
#include "playthrough/Player.h"

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "BoardScene/BoardScene.h"
#include "Challenges/ChooseNewRoyalQuestPopup.h"
#include "Challenges/RoyalQuestCellFull.h"
#include "Challenges/RoyalQuestCellSmall.h"
#include "Challenges/RoyalQuestsTab.h"
#include "Data/TradeOfferDefinition.h"
#include "Data/VillageRules.h"
#include "Data/VillageDefinition.h"
#include "Social/LeaderboardPopup.h"
#include "Social/LeaderboardTab.h"
#include "Social/LeaderboardTableRow.h"
#include "Social/LoginToFacebookPopup.h"
#include "Trade/TradeOfferCell.h"
#include "UI/BottomMenuBar.h"
#include "Trade/TradeOffersPopup.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "UI/PopupTab.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"

namespace playthrough {

namespace {

// How often the book is looked into at most: each look after a board
// played, while something is left to do in it.
constexpr int kMostBookLooks = 16;
// The seconds the book is given to show its page before the player gives up
// on this look (a server that does not answer).
constexpr double kBookPatience = 20.0;

bool shownButton(kiln::Node* button)
{
    return button && gametest::ScreenReader::shownBox(button).has_value();
}

} // namespace

bool Player::socialLeftToDo() const
{
    return !social_.questCollected || social_.presentsSent.empty() || social_.presentsCollected == 0;
}

// The settlement's icon, tapped once after each board played while the book
// still holds something to do (and once at first).
bool Player::openTheSocialBook(VillageScene* village)
{
    kiln::MenuItemSprite* icon = village->GetMapIcon(VillageScene::kSettlementIconTag);
    if (!icon || !icon->isEnabled() || !gametest::ScreenReader::isShown(icon))
        return false;
    if (!socialLeftToDo() || social_.looks >= kMostBookLooks)
        return false;
    const int mark = reach_.scenesEntered();
    if (social_.looks > 0 && social_.lookedAtScenes == mark)
        return false;
    if (!dragUntilClear(icon))
        return true;
    social_.lookedAtScenes = mark;
    ++social_.looks;
    social_.lookStartedAt = clock_.seconds;
    social_.leaderboardDone = false;
    social_.questsDone = false;
    if (social_.looks == 1)
        milestones_.push_back("the settlement's book opened (step " + std::to_string(steps_) + ")");
    return tapShown(icon, "the settlement's icon (the book, look " + std::to_string(social_.looks) + ")");
}

bool Player::answerTheSocialBook(LeaderboardPopup* book)
{
    // A book the player did not open by the icon (the game reopens it on the
    // quests after a quest's board, a notice's touch opens it): a new look.
    if (social_.lookedAtScenes != reach_.scenesEntered() || social_.lookStartedAt < 0) {
        social_.lookedAtScenes = reach_.scenesEntered();
        social_.lookStartedAt = clock_.seconds;
        social_.leaderboardDone = false;
        social_.questsDone = false;
    }
    const bool patienceOut = clock_.seconds - social_.lookStartedAt > kBookPatience;
    if (book->GetDisplayState() != LeaderboardPopup::kDisplayContent) {
        if (!patienceOut)
            return false;
        social_.lookStartedAt = -1;
        return closePopup(book, "the book shows no page (display state " + std::to_string(book->GetDisplayState()) + ")");
    }
    const int tab = book->GetCurrentTab();
    if (tab == LeaderboardPopup::kTabLeaderboard && !social_.leaderboardDone) {
        LeaderboardTab* page = book->GetLeaderboardTab();
        if (!page || !page->IsIdle()) {
            if (!patienceOut)
                return false;
            social_.leaderboardDone = true;
        } else if (playTheLeaderboard(page)) {
            return true;
        } else {
            social_.leaderboardDone = true;
        }
    }
    if (tab == LeaderboardPopup::kTabRoyalQuests && !social_.questsDone) {
        RoyalQuestsTab* page = book->GetRoyalQuestsTab();
        if (!page || !page->IsTouchEnabled()) {
            if (!patienceOut)
                return false;
            social_.questsDone = true;
        } else if (playTheRoyalQuests(page)) {
            return true;
        } else {
            social_.questsDone = true;
        }
    }
    // The other page, by its tab.
    for (const int other : {LeaderboardPopup::kTabLeaderboard, LeaderboardPopup::kTabRoyalQuests}) {
        const bool done = other == LeaderboardPopup::kTabLeaderboard ? social_.leaderboardDone : social_.questsDone;
        if (other == tab || done)
            continue;
        if (PopupTab* bookmark = book->GetTab(other); bookmark && gametest::ScreenReader::isShown(bookmark)) {
            social_.lookStartedAt = clock_.seconds;
            return tapShown(bookmark, other == LeaderboardPopup::kTabLeaderboard ? "the book's leaderboard tab"
                                                                                  : "the book's royal quests tab");
        }
    }
    social_.lookStartedAt = -1;
    return closePopup(book, "nothing more to do in the book");
}

// The friends' rows: a present a friend sent (the row's reward) collected, a
// present sent to each friend whose row offers it, once a day each.
bool Player::playTheLeaderboard(LeaderboardTab* page)
{
    for (LeaderboardTableRow* row : gametest::ScreenReader::shownOfClass<LeaderboardTableRow>(page)) {
        if (row->IsOwnRow() || !row->GetNameLabel())
            continue;
        const std::string name = row->GetNameLabel()->getString();
        if (MWRewardButton* reward = row->GetRewardButton(); shownButton(reward)) {
            const std::string key = "present from " + name + "|" + std::to_string(social_.looks);
            if (tries_[key]++ == 0) {
                ++social_.presentsCollected;
                if (social_.presentsCollected == 1)
                    milestones_.push_back("a friend's present collected (step " + std::to_string(steps_) + ")");
                return tapShown(reward, "the present " + name + " sent");
            }
        }
        const int day = static_cast<int>((wallClockNow() - firstWallClock_) / 86400);
        if (MWButton* send = row->GetSendButton(); shownButton(send) && send->isEnabled()) {
            const std::string key = name + "|" + std::to_string(day);
            if (social_.presentsSent.insert(key).second) {
                if (social_.presentsSent.size() == 1)
                    milestones_.push_back("a present sent to a friend (step " + std::to_string(steps_) + ")");
                return tapShown(send, "send a present to " + name);
            }
        }
        // A friend's almanac, by the book's icon on the row: once.
        if (!social_.friendsAlmanacOpened && shownButton(row->GetAlmanacIcon())) {
            social_.friendsAlmanacOpened = true;
            return tapShown(row->GetAlmanacIcon(), name + "'s almanac");
        }
    }
    return false;
}

// The own slot: its reward collected once the quest has ended, else a new
// quest started while none has been played yet.
bool Player::playTheRoyalQuests(RoyalQuestsTab* page)
{
    RoyalQuestCellFull* own = page->CellAtRow(0);
    if (!own || !gametest::ScreenReader::isShown(own))
        return false;
    if (MWRewardButton* reward = own->GetRewardButton(); shownButton(reward)) {
        if (tries_["quest reward|" + std::to_string(social_.looks)]++ == 0) {
            if (!social_.questCollected)
                milestones_.push_back("a royal quest's reward collected (step " + std::to_string(steps_) + ")");
            social_.questCollected = true;
            return tapShown(reward, "the royal quest's reward");
        }
    }
    if (MWButton* start = own->GetStartButton(); shownButton(start) && social_.questsStarted == 0) {
        if (tries_["quest start|" + std::to_string(social_.looks)]++ == 0)
            return tapShown(start, "the own slot's start (a royal quest)");
    }
    return false;
}

// The choice of quests: the cheapest priced in gold that the purse shows
// (the road keeps its runes for the barriers), by the price on its button.
bool Player::chooseTheRoyalQuest(ChooseNewRoyalQuestPopup* choice)
{
    kiln::Node* cheapest = nullptr;
    int cheapestPrice = -1;
    std::string said;
    for (RoyalQuestCellSmall* offer : choice->GetOfferCells()) {
        if (!offer->GetMenu() || offer->GetMenu()->getChildren().empty())
            continue;
        kiln::Node* price = offer->GetMenu()->getChildren().front();
        if (!shownButton(price) || gametest::ScreenReader::showingPicture(price, GetCurrencyPriceIconName(1)).empty())
            continue;
        int amount = -1;
        for (const std::string& text : gametest::ScreenReader::textsOf(price))
            amount = std::max(amount, numberShown(text));
        if (amount < 0 || amount > goldShown() || (cheapest && amount >= cheapestPrice))
            continue;
        cheapest = price;
        cheapestPrice = amount;
        said.clear();
        for (const std::string& text : gametest::ScreenReader::textsOf(offer))
            said += " \"" + text + "\"";
    }
    if (cheapest) {
        log("the royal quest chosen says" + said);
        return tapShown(cheapest, "the royal quest for " + std::to_string(cheapestPrice) + " gold");
    }
    if (kiln::Menu* close = choice->GetCloseMenu(); close && !close->getChildren().empty())
        return tapShown(close->getChildren().front(), "the choice of quests' close (none the gold shown pays)");
    return false;
}

// A royal quest's board on screen: the quest has started.
void Player::noteTheQuestsBoard(BoardScene* board)
{
    const bool quest = board && board->GetRules() && board->GetRules()->BoardMode == kRoyalQuestBoardMode;
    // (Back on it after a relaunch is the same board.)
    if (quest && !social_.onQuestBoard && !pendingCheck_) {
        // Entered from the book, not the village's icons: its chains count
        // from here.
        chainsOnThisBoard_ = 0;
        if (++social_.questsStarted == 1)
            milestones_.push_back("a royal quest's board entered (step " + std::to_string(steps_) + ")");
        log("on a royal quest's board");
    }
    social_.onQuestBoard = quest;
}

bool Player::logInToFacebook(LoginToFacebookPopup* login)
{
    if (tries_["facebook log-in"]++ < 2 && pressButton(login->GetLoginButton(), "the Facebook log-in"))
        return true;
    if (kiln::Menu* close = login->GetCloseMenu(); close && !close->getChildren().empty())
        return tapShown(close->getChildren().front(), "the Facebook log-in's close (it did not log in)");
    return false;
}

// The almanac, by the bottom bar's book: once in each village while it is
// played and once after its story has ended (its challenges' page then
// shows the endless ones).
bool Player::openTheAlmanac(VillageScene* village)
{
    BottomMenuBar* bar = village->GetBottomMenuBar();
    const VillageDefinition* here = village->GetVillageDefinition();
    if (!bar || !here)
        return false;
    const std::string key = std::to_string(here->GetId()) + (endedVillages_.count(here->GetId()) ? "|ended" : "");
    if (almanacOpenedIn_.count(key))
        return openTheMarkedBook(village);
    if (!pressButton(bar->GetAlmanacButton(), "the bottom bar's book"))
        return false;
    almanacOpenedIn_.insert(key);
    book_.markedLookAt.insert(reach_.scenesEntered());
    return true;
}

// The almanac: each tab it shows turned to once (the challenges' tab again
// in a village whose story is over, where it shows the endless ones), then
// the book closed: its pages hold nothing more the road needs than what a
// lesson points at.
bool Player::turnTheAlmanacsTabs(Almanac* book)
{
    const bool ended = [&] {
        const gametest::Screen screen = gametest::ScreenReader::read();
        return screen.gameScene && screen.gameScene->GetVillageDefinition() &&
               endedVillages_.count(screen.gameScene->GetVillageDefinition()->GetId()) > 0;
    }();
    // The pages a stage of their own plays (options, challenges).
    if (playTheAlmanacsPage(book) || playTheBook(book))
        return true;
    const std::string owner = book->IsFriendMode() ? "friend" : "own";
    for (AlmanacTab* tab : book->GetTabButtons()) {
        if (!tab || !tab->IsTouchEnabled() || !tab->GetIcon() || !gametest::ScreenReader::isShown(tab->GetIcon()))
            continue;
        const AlmanacMode mode = tab->GetMode();
        const std::string key = owner + "|" + std::to_string(mode) +
                                (mode == kAlmanacModeChallenges && ended ? "|ended" : "");
        if (book->GetCurrentMode() == mode) {
            almanacTabsSeen_.insert(key);
            continue;
        }
        if (almanacTabsSeen_.insert(key).second)
            return tapShown(tab->GetIcon(), "the almanac's tab " + std::to_string(mode));
    }
    return closePopup(book, "every tab it shows turned to");
}

// The village's trade port (its icon by the port): looked at once each time
// the player comes into the village (the boards played bring new stock).
bool Player::openTheTradePort(VillageScene* village)
{
    kiln::MenuItemSprite* icon = village->GetMapIcon(VillageScene::kPortIconTag);
    if (!icon || !icon->isEnabled() || !gametest::ScreenReader::isShown(icon))
        return false;
    const std::string look = std::to_string(reach_.scenesEntered());
    if (portLookedAtFor_ == look)
        return false;
    if (!dragUntilClear(icon))
        return true;
    portLookedAtFor_ = look;
    return tapShown(icon, "the trade port's icon");
}

// Each offer the port shows for the village's goods tried once on this look:
// the port takes them for what it offers, or the trade waits for more.
bool Player::tradeAtThePort(TradeOffersPopup* port)
{
    for (TradeOfferCell* row : port->GetShownRows()) {
        if (!row->GetOffer() || !shownButton(row->GetBuyButton()))
            continue;
        // Offers priced in gold or runes wait for a purse that holds many
        // times their price (tradeForCurrencyAtThePort). The village's goods
        // are traded.
        if (!gametest::ScreenReader::showingPicture(row->GetPriceIcon(), "puzzle_coin.png").empty() ||
            !gametest::ScreenReader::showingPicture(row->GetPriceIcon(), "puzzle_rune.png").empty())
            continue;
        const std::string key = "trade offer " + std::to_string(row->GetOffer()->Id) + "|" + portLookedAtFor_;
        if (tries_[key]++ > 0)
            continue;
        std::string said;
        for (const std::string& text : gametest::ScreenReader::textsOf(row))
            said += " \"" + text + "\"";
        log("the trade port's offer " + std::to_string(row->GetOffer()->Id) + " says" + said);
        if (++tradesTried_ == 1)
            milestones_.push_back("the trade port's offers tried (step " + std::to_string(steps_) + ")");
        return tapShown(row->GetBuyButton(), "the trade offer " + std::to_string(row->GetOffer()->Id));
    }
    if (tradeForCurrencyAtThePort(port))
        return true;
    if (MWButton* close = port->GetCloseButton(); shownButton(close))
        return tapShown(close, "the trade port's close (every offer tried)");
    return false;
}

} // namespace playthrough
