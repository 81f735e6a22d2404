// The settlement's book, as a player uses it once the settlement stands:
// the Facebook log-in it offers taken, the friends' rows on the leaderboard
// (a present sent to each, the presents they sent collected), the royal
// quests' page (each quest the choice offers started in turn, the farm's,
// the sea's and the mine's, its board played, its reward collected once the
// friends have played theirs; a friend's quest joined once he has asked for
// help, its board played and its reward collected; one more quest bought
// for runes when the day's are taken); the almanac's every tab
// turned once; a village's trade port, its offers tried for the stock shown.
#include "playthrough/Player.h"

#include <cstdio>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "BoardScene/BoardScene.h"
#include "Challenges/ChooseNewRoyalQuestPopup.h"
#include "Challenges/RoyalQuestCellFull.h"
#include "Challenges/RoyalQuestCellSmall.h"
#include "Challenges/RoyalQuestsTab.h"
#include "Notifications/SocialNotification.h"
#include "Data/TradeOfferDefinition.h"
#include "Data/VillageRules.h"
#include "Data/VillageDefinition.h"
#include "Gifts/GiftMessengerCounter.h"
#include "UI/TimerLabel.h"
#include "Social/LeaderboardPopup.h"
#include "Social/LeaderboardTab.h"
#include "Social/LeaderboardTableRow.h"
#include "Social/InviteTableRow.h"
#include "Options/OptionsPopup.h"
#include "Tutorial/FingerPointer.h"
#include "UI/ConfirmationPopup.h"
#include "Localisation/LocalisationManager.h"
#include "Social/LoginToFacebookPopup.h"
#include "UI/LoadingPopup.h"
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
constexpr int kMostBookLooks = 48;
// A royal quest after the first, or a friend's joined, waits until every
// village has ended and the store and the options have been looked through
// (their rewards' experience and the gold they cost would change that road:
// a level reached early brought the market's lesson into a village with
// nothing to sell, a quest's board the herald's notice over the almanac's
// options tab), and is then paid in gold only from a purse this many times
// its price.
constexpr int kQuestPurseTimes = 4;
// The seconds the book is given to show its page before the player gives up
// on this look (a server that does not answer).
constexpr double kBookPatience = 20.0;

} // namespace

// A quest's price as its button shows it: the amount and the currency of
// its picture (1 gold, 2 runes, 0 neither).
std::pair<int, int> Player::questPriceShown(kiln::Node* button) const
{
    int currency = 0;
    for (const int kind : {1, 2})
        if (!gametest::ScreenReader::showingPicture(button, GetCurrencyPriceIconName(kind)).empty())
            currency = kind;
    int amount = -1;
    for (const std::string& text : gametest::ScreenReader::textsOf(button))
        amount = std::max(amount, numberShown(text));
    return {amount, currency};
}

// Whether the purse shown pays a royal quest's price now: the first quest
// from whatever gold there is, later ones once the villages, the store and
// the options are done and only from a purse well above the price.
bool Player::questPaidFor(std::pair<int, int> price, bool first) const
{
    const auto [amount, currency] = price;
    if (amount < 0 || (!first && !laterQuestsOpen()))
        return false;
    if (currency == 1)
        return amount * (first ? 1 : kQuestPurseTimes) <= goldShown();
    if (currency == 2)
        return everyVillageEnded() && amount <= runesShown();
    return false;
}

// The quests after the first (a friend's joined among them) wait for every
// village ended and the store and the options looked through.
bool Player::laterQuestsOpen() const
{
    return everyVillageEnded() && storeVisited() && storeAndOptions_.optionsTabDone;
}

// An offer of the choice not played yet that the purse shown pays for now
// (or no choice seen yet).
bool Player::ownQuestPaidForNow() const
{
    if (social_.questOffers.empty())
        return true;
    for (const auto& [said, price] : social_.questOffers)
        if (!social_.questsChosen.count(said) && questPaidFor(price, social_.questsChosen.empty()))
            return true;
    return false;
}

bool Player::ownQuestsLeft() const
{
    if (social_.questOffers.empty())
        return true;
    for (const auto& [said, price] : social_.questOffers)
        if (!social_.questsChosen.count(said))
            return true;
    return false;
}

bool Player::socialLeftToDo() const
{
    return ownQuestsLeft() || social_.questsCollected < static_cast<int>(social_.questsChosen.size()) ||
           !social_.friendsQuestCollected || social_.presentsSent.empty() || social_.presentsCollected == 0;
}

// Something in the book the player can do now: a reward waits, a present
// is to send or collect, a friend's quest to join (once the later quests
// are open: a look before would find nothing to do), or a quest offered
// that the purse shown pays for.
bool Player::socialWorthALook() const
{
    if (social_.questsCollected < static_cast<int>(social_.questsChosen.size()) ||
        (social_.friendsQuestJoined && !social_.friendsQuestCollected))
        return true;
    if (social_.presentsSent.empty() || social_.presentsCollected == 0)
        return true;
    if (!social_.friendsQuestJoined && (social_.helpAsked || !ownQuestsLeft()) && laterQuestsOpen())
        return true;
    return ownQuestPaidForNow();
}

// A friend's call for help with his royal quest, on the courier's notice:
// its help button touched while the player has joined none of the friends'
// quests yet (any other touch would send the courier away).
bool Player::answerTheCallForHelp(const gametest::Screen& screen)
{
    auto* notice = dynamic_cast<SocialNotification*>(screen.notice);
    if (!notice || notice->IsHidden() || notice->GetKind() < 1 || notice->GetKind() > 3 || social_.friendsQuestJoined)
        return false;
    if (!dynamic_cast<VillageScene*>(screen.scene) || !notice->GetContent())
        return false;
    const std::vector<MWButton*> help = gametest::ScreenReader::shownOfClass<MWButton>(notice->GetContent());
    const std::string key = "call for help|" + std::to_string(reach_.scenesEntered());
    if (help.empty() || tries_.count(key))
        return false;
    // The courier still coming in takes a touch for nothing: the player
    // waits for him.
    if (notice->IsBusy()) {
        wait(0.5);
        return true;
    }
    ++tries_[key];
    std::string said;
    for (const std::string& text : gametest::ScreenReader::textsOf(notice->GetContent()))
        said += " \"" + text + "\"";
    log("a friend asks for help with his royal quest:" + said);
    if (!social_.helpAsked)
        milestones_.push_back("a friend's call for help with a royal quest answered (step " + std::to_string(steps_) + ")");
    social_.helpAsked = true;
    return tapShown(help.front(), "the courier's help button (a friend's royal quest)");
}

// The settlement's icon, tapped once after each board played while the book
// still holds something to do (and once at first).
bool Player::openTheSocialBook(VillageScene* village)
{
    kiln::MenuItemSprite* icon = village->GetMapIcon(VillageScene::kSettlementIconTag);
    if (!icon || !icon->isEnabled() || !gametest::ScreenReader::isShown(icon))
        return false;
    if (plays("courtier") && courtierComesBackAtDaysEnd())
        return true;
    if (plays("stray") && strayQuitsToLogOut())
        return true;
    if (playsTheQuester() && questerComesBackTomorrow(village))
        return true;
    // The farmhand's fields come before any look of his, back the next day.
    if (farmhandStillInTheFields())
        return false;
    const bool courtierBack = plays("courtier") && (courtier_.daysEnd == 1 || courtier_.messenger == 2);
    const bool questerLook = playsTheQuester() && questerWantsALook();
    if (!courtierBack && !questerLook && (!socialLeftToDo() || !socialWorthALook() || social_.looks >= kMostBookLooks))
        return false;
    const int mark = reach_.scenesEntered();
    if (social_.looks > 0 && social_.lookedAtScenes == mark && !courtierBack && !questerLook)
        return false;
    if (!dragUntilClear(icon))
        return true;
    social_.lookedAtScenes = mark;
    if (questerLook) {
        quester_.lookedAtScene = mark;
        ++quester_.looks;
    }
    // (Back for the day's end or the messenger: this look is his, until the
    // book shows; a book that does not open after a few taps is given up.)
    if (courtierBack && tries_["courtier's look"]++ >= 3) {
        courtier_.daysEnd = courtier_.daysEnd == 1 ? 2 : courtier_.daysEnd;
        courtier_.messenger = courtier_.messenger == 2 ? 3 : courtier_.messenger;
    }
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
    if (plays("courtier") && courtierStaysInTheBook(book))
        return true;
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

// A friend's row's present (its reward) not yet collected in this look
// into the book, counted as collected.
MWRewardButton* Player::friendsPresentToCollect(LeaderboardTableRow* row)
{
    MWRewardButton* reward = row->GetRewardButton();
    if (!drawnOnScreen(reward) || !row->GetNameLabel())
        return nullptr;
    const std::string key = "present from " + row->GetNameLabel()->getString() + "|" + std::to_string(social_.looks);
    if (tries_[key]++ != 0)
        return nullptr;
    ++social_.presentsCollected;
    if (social_.presentsCollected == 1)
        milestones_.push_back("a friend's present collected (step " + std::to_string(steps_) + ")");
    return reward;
}

// The friends' rows: a present a friend sent (the row's reward) collected, a
// present sent to each friend whose row offers it, once a day each.
bool Player::playTheLeaderboard(LeaderboardTab* page)
{
    if (playsTheSocialite() && socialiteInTheBook(page))
        return true;
    if (plays("courtier") && courtierWatchesTheMessenger(page))
        return true;
    for (LeaderboardTableRow* row : gametest::ScreenReader::shownOfClass<LeaderboardTableRow>(page)) {
        if (row->IsOwnRow() || !row->GetNameLabel())
            continue;
        const std::string name = row->GetNameLabel()->getString();
        if (MWRewardButton* reward = friendsPresentToCollect(row))
            return tapShown(reward, "the present " + name + " sent");
        const int day = static_cast<int>((wallClockNow() - firstWallClock_) / 86400);
        if (MWButton* send = row->GetSendButton(); drawnOnScreen(send) && send->isEnabled()) {
            const std::string key = name + "|" + std::to_string(day);
            if (social_.presentsSent.insert(key).second) {
                if (social_.presentsSent.size() == 1)
                    milestones_.push_back("a present sent to a friend (step " + std::to_string(steps_) + ")");
                return tapShown(send, "send a present to " + name);
            }
        }
        // A friend's almanac, by the book's icon on the row: once (the
        // reader reads each friend's, once each).
        if (plays("reader") && drawnOnScreen(row->GetAlmanacIcon()) && social_.friendsBooksRead.insert(name).second) {
            social_.friendsAlmanacOpened = true;
            social_.friendsBookOf = name;
            book_.friendPagesTouched.clear();
            return tapShown(row->GetAlmanacIcon(), name + "'s almanac");
        }
        if (!social_.friendsAlmanacOpened && drawnOnScreen(row->GetAlmanacIcon())) {
            social_.friendsAlmanacOpened = true;
            return tapShown(row->GetAlmanacIcon(), name + "'s almanac");
        }
    }
    return false;
}

// The quests' rows shown: a reward collected wherever an ended quest shows
// one (the own slot's, a friend's quest the player helped with); a
// friend's quest joined once he has asked for help (or once the own quests
// are all played), while the purse pays its price; the own slot's start
// while the choice may hold a quest not played yet.
bool Player::playTheRoyalQuests(RoyalQuestsTab* page)
{
    if (plays("stray") && strayReadsTheQuests(page))
        return false;
    RoyalQuestCellFull* own = page->CellAtRow(0);
    const std::string look = std::to_string(social_.looks) + "|" + std::to_string(reach_.scenesEntered());
    for (RoyalQuestCellFull* row : gametest::ScreenReader::shownOfClass<RoyalQuestCellFull>(page)) {
        MWRewardButton* reward = row->GetRewardButton();
        if (!drawnOnScreen(reward))
            continue;
        const bool ownRow = row == own;
        if (tries_["quest reward|" + std::to_string(row->getIdx()) + "|" + look]++ > 0)
            continue;
        if (playsTheQuester() && !ownRow && quester_.stage == 5) {
            quester_.stage = 6;
            milestones_.push_back("the reward of the quest played from the tab's call collected (step " +
                                  std::to_string(steps_) + ")");
        }
        if (ownRow) {
            if (social_.questsCollected++ == 0)
                milestones_.push_back("a royal quest's reward collected (step " + std::to_string(steps_) + ")");
        } else {
            if (!social_.friendsQuestCollected)
                milestones_.push_back("a friend's royal quest's reward collected (step " + std::to_string(steps_) + ")");
            social_.friendsQuestCollected = true;
        }
        return tapShown(reward, ownRow ? "the royal quest's reward" : "the reward of a friend's royal quest");
    }
    if (playsTheSocialite() && socialiteInTheQuests(page))
        return true;
    if (playsTheQuester() && questerInTheQuests(page))
        return true;
    if (!social_.friendsQuestJoined && (social_.helpAsked || !ownQuestsLeft())) {
        for (RoyalQuestCellFull* row : gametest::ScreenReader::shownOfClass<RoyalQuestCellFull>(page)) {
            MWButton* join = row->GetJoinButton();
            if (row == own || !drawnOnScreen(join) || !questPaidFor(questPriceShown(join), false))
                continue;
            if (tries_["quest join|" + look]++ > 0)
                break;
            std::string said;
            for (const std::string& text : gametest::ScreenReader::textsOf(row))
                said += " \"" + text + "\"";
            log("the friend's royal quest joined says" + said);
            social_.friendsQuestJoined = true;
            milestones_.push_back("a friend's royal quest joined (step " + std::to_string(steps_) + ")");
            return tapShown(join, "join a friend's royal quest");
        }
    }
    if (!own || !gametest::ScreenReader::isShown(own))
        return false;
    if (buyAnotherQuest(page))
        return true;
    if (MWButton* start = own->GetStartButton(); drawnOnScreen(start) && ownQuestPaidForNow()) {
        if (tries_["quest start|" + look]++ == 0)
            return tapShown(start, "the own slot's start (a royal quest)");
    }
    return false;
}

// The day's quests all taken (the own slot offers one more for runes) while
// the book holds another to play: a friend's quest to join (he asked for
// help, or the choice has nothing new), or a quest of the choice not played
// yet that the purse pays for. One more is bought, once a day, from the
// runes shown, once the later quests are open; the page then offers the
// start and the joins again.
bool Player::buyAnotherQuest(RoyalQuestsTab* page)
{
    RoyalQuestCellFull* own = page->CellAtRow(0);
    MWButton* more = own ? own->GetBuyMoreButton() : nullptr;
    if (!drawnOnScreen(more) || !laterQuestsOpen())
        return false;
    bool friendsToJoin = false;
    if (!social_.friendsQuestJoined && (social_.helpAsked || !ownQuestsLeft()))
        for (RoyalQuestCellFull* row : gametest::ScreenReader::shownOfClass<RoyalQuestCellFull>(page))
            friendsToJoin = friendsToJoin || (row != own && !drawnOnScreen(row->GetRewardButton()));
    if (!friendsToJoin && !(ownQuestsLeft() && ownQuestPaidForNow()))
        return false;
    int price = -1;
    for (const std::string& text : gametest::ScreenReader::textsOf(more))
        price = std::max(price, numberShown(text));
    if (price < 0 || price > runesShown())
        return false;
    const int day = static_cast<int>((wallClockNow() - firstWallClock_) / 86400);
    if (tries_["quest buy more|" + std::to_string(day)]++ > 0)
        return false;
    milestones_.push_back("another royal quest bought for the day (step " + std::to_string(steps_) + ")");
    return tapShown(more, std::string("the own slot's one more quest for ") + std::to_string(price) + " runes (" +
                              (friendsToJoin ? "a friend's quest to join" : "a quest of the choice to play") + ")");
}

// The choice of quests: each offer's words and price noted; of those not
// played yet, the cheapest the purse pays for, gold before runes (the road
// keeps its runes for the barriers while it has villages to play).
bool Player::chooseTheRoyalQuest(ChooseNewRoyalQuestPopup* choice)
{
    kiln::Node* chosen = nullptr;
    std::pair<int, int> chosenPrice{-1, 0};
    std::string chosenSaid;
    std::string chosenQuest;
    const bool first = social_.questsChosen.empty();
    for (RoyalQuestCellSmall* offer : choice->GetOfferCells()) {
        if (!offer->GetMenu() || offer->GetMenu()->getChildren().empty())
            continue;
        kiln::Node* price = offer->GetMenu()->getChildren().front();
        if (!drawnOnScreen(price))
            continue;
        std::string said;
        for (const std::string& text : gametest::ScreenReader::textsOf(offer))
            said += " \"" + text + "\"";
        // An offer is known by its quest's words, its first text (the
        // rewards it shows grow with the player's level).
        const std::vector<std::string> texts = gametest::ScreenReader::textsOf(offer);
        const std::string quest = texts.empty() ? said : texts.front();
        const std::pair<int, int> shown = questPriceShown(price);
        social_.questOffers[quest] = shown;
        if (social_.questsChosen.count(quest) || !questPaidFor(shown, first))
            continue;
        // Gold before runes, then the cheaper.
        if (chosen && (shown.second > chosenPrice.second ||
                       (shown.second == chosenPrice.second && shown.first >= chosenPrice.first)))
            continue;
        chosen = price;
        chosenPrice = shown;
        chosenSaid = said;
        chosenQuest = quest;
    }
    if (chosen) {
        log("the royal quest chosen says" + chosenSaid);
        social_.questsChosen.insert(chosenQuest);
        if (social_.questsChosen.size() == 2)
            milestones_.push_back("a second royal quest chosen (step " + std::to_string(steps_) + ")");
        return tapShown(chosen, "the royal quest for " + std::to_string(chosenPrice.first) +
                                    (chosenPrice.second == 2 ? " runes" : " gold"));
    }
    if (kiln::Menu* close = choice->GetCloseMenu(); close && !close->getChildren().empty())
        return tapShown(close->getChildren().front(), "the choice of quests' close (none new the purse pays for)");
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
    if (playsTheSocialite() && socialiteAtTheLogIn(login))
        return true;
    if (tries_["facebook log-in"]++ < 2 && pressButton(login->GetLoginButton(), "the Facebook log-in"))
        return true;
    if (kiln::Menu* close = login->GetCloseMenu(); close && !close->getChildren().empty())
        return tapShown(close->getChildren().front(), "the Facebook log-in's close (it did not log in)");
    return false;
}

// --- the socialite ---------------------------------------------------------

// The leaderboard: a friend's almanac opened as the friends' lesson says;
// the invite row's button touched once, after the book's first Facebook
// offer was closed (a friend is invited before Facebook is logged in, so
// the invite asks for the log-in first).
bool Player::socialiteInTheBook(LeaderboardTab* page)
{
    // The friends' lesson asks for a friend's almanac: the player opens one
    // as it says (the road opened one before the lesson came).
    if (socialite_.friendsLessonRead && !socialite_.friendsLessonFollowed) {
        for (LeaderboardTableRow* row : gametest::ScreenReader::shownOfClass<LeaderboardTableRow>(page)) {
            if (row->IsOwnRow() || !row->GetNameLabel() || !drawnOnScreen(row->GetAlmanacIcon()))
                continue;
            socialite_.friendsLessonFollowed = true;
            return tapShown(row->GetAlmanacIcon(),
                            row->GetNameLabel()->getString() + "'s almanac (as the friends' lesson says)");
        }
    }
    if (socialite_.invited || !socialite_.offerClosed)
        return false;
    for (InviteTableRow* row : gametest::ScreenReader::shownOfClass<InviteTableRow>(page)) {
        if (!drawnOnScreen(row->GetInviteButton()))
            continue;
        socialite_.invited = true;
        milestones_.push_back("a friend invited from the book (step " + std::to_string(steps_) + ")");
        return tapShown(row->GetInviteButton(), "the leaderboard's invite");
    }
    return false;
}

// The quests' page: the start its lesson points at touched, a participant's
// picture touched once (its bubble tells his share), and the first own
// quest that waits for its friends abandoned by the row's cross (its
// question answered no the first time, then yes by the popups' road).
bool Player::socialiteInTheQuests(RoyalQuestsTab* page)
{
    RoyalQuestCellFull* own = page->CellAtRow(0);
    // The quests' lesson points at the own slot's start: touched as it
    // says, once (the choice it opens is the road's).
    if (!socialite_.startFingerFollowed && own && own->GetFinger() && gametest::ScreenReader::isShown(own->GetFinger()) &&
        drawnOnScreen(own->GetStartButton())) {
        socialite_.startFingerFollowed = true;
        return tapShown(own->GetStartButton(), "the own slot's start, where the quests' lesson points");
    }
    if (!socialite_.participantTouched) {
        for (RoyalQuestCellFull* row : gametest::ScreenReader::shownOfClass<RoyalQuestCellFull>(page))
            for (const RoyalQuestCellFull::ParticipantEntry& entry : row->GetParticipants()) {
                if (!entry.participant || !drawnOnScreen(entry.icon))
                    continue;
                socialite_.participantTouched = true;
                milestones_.push_back("a royal quest's participant looked at (step " + std::to_string(steps_) + ")");
                if (!tapShown(entry.icon, "a royal quest's participant's picture"))
                    return false;
                // The bubble read for as long as it shows.
                wait(3.5);
                return true;
            }
    }
    if (socialite_.abandoned || !own || !gametest::ScreenReader::isShown(own) || !drawnOnScreen(own->GetAbandonButton()))
        return false;
    // (The first cross's question is answered no: the second time it goes.)
    socialite_.abandoned = socialite_.abandonDeclined;
    std::string said;
    for (const std::string& text : gametest::ScreenReader::textsOf(own))
        said += " \"" + text + "\"";
    log("the own quest's row, its cross touched, says" + said);
    if (socialite_.abandoned)
        milestones_.push_back("a royal quest abandoned (step " + std::to_string(steps_) + ")");
    return tapShown(own->GetAbandonButton(), "the own quest's cross (abandon it)");
}

// The abandon's question, the first time: no, the quest is kept.
bool Player::socialiteKeepsTheQuest(ConfirmationPopup* question)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (socialite_.abandonDeclined || !texts || !question->GetTitleLabel() ||
        question->GetTitleLabel()->getString() != texts->GetText("sq_cancel_h"))
        return false;
    socialite_.abandonDeclined = true;
    return pressButton(question->GetCancelButton(), "the abandon's no (the quest kept, this time)");
}

// The Facebook log-in: the book's first offer closed; in the options, the
// first log-in after the log-out closed too. Any other is the road's.
bool Player::socialiteAtTheLogIn(LoginToFacebookPopup* login)
{
    kiln::Menu* close = login->GetCloseMenu();
    if (!close || close->getChildren().empty() || !drawnOnScreen(close->getChildren().front()))
        return false;
    if (!socialite_.offerClosed) {
        socialite_.offerClosed = true;
        milestones_.push_back("the book's Facebook offer closed (step " + std::to_string(steps_) + ")");
        return tapShown(close->getChildren().front(), "the Facebook log-in's close (the book's first offer)");
    }
    if (socialite_.optionsFacebook == 1) {
        socialite_.optionsFacebook = 2;
        return tapShown(close->getChildren().front(), "the Facebook log-in's close (from the options)");
    }
    if (socialite_.optionsFacebook == 2) {
        socialite_.optionsFacebook = 3;
        milestones_.push_back("Facebook logged in again from the options (step " + std::to_string(steps_) + ")");
    }
    return false;
}

// The options' main page: the Facebook button logs out, then logs in
// (its log-in closed once, then taken).
bool Player::socialiteInTheOptions(OptionsPopup* options)
{
    if (socialite_.optionsFacebook >= 3)
        return false;
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!texts)
        return false;
    const std::optional<gametest::SeenNode> logOut =
        gametest::ScreenReader::itemWithText(options->GetPageMenu(), texts->GetText("mm_fb_logout"));
    const std::optional<gametest::SeenNode> logIn =
        gametest::ScreenReader::itemWithText(options->GetPageMenu(), texts->GetText("mm_fb_login"));
    // (A log-in that never comes back to the page is given up after a few.)
    if ((logOut || logIn) && tries_["options facebook"]++ >= 6)
        return false;
    if (logOut && socialite_.optionsFacebook == 0) {
        socialite_.optionsFacebook = 1;
        milestones_.push_back("Facebook logged out from the options (step " + std::to_string(steps_) + ")");
        return tapSeen(*logOut, "the options' Facebook log-out");
    }
    if (logIn && socialite_.optionsFacebook == 0)
        socialite_.optionsFacebook = 1;
    if (logIn)
        return tapSeen(*logIn, "the options' Facebook log-in");
    return false;
}

// Her log-in from the options, asked for again after the log-out: while
// its waiting popup shows she waits with it.
bool Player::socialiteWaitsForTheLogIn(const gametest::Screen& screen)
{
    if (socialite_.optionsFacebook < 3 || socialite_.logInWaited)
        return false;
    const auto waiting = [this](const gametest::Screen& seen) {
        auto* popup = dynamic_cast<LoadingPopup*>(seen.topPopup);
        return popup && saidBy(popup).find(text("fb_login_wait")) != std::string::npos;
    };
    if (!waiting(screen))
        return false;
    socialite_.logInWaited = true;
    lastAction_ = "waits for the Facebook log-in's answer";
    log(lastAction_ + ":" + saidBy(screen.topPopup));
    const int64_t since = wallClockNow();
    for (int i = 0; i < 240 && waiting(gametest::ScreenReader::read()); ++i)
        wait(0.5);
    const int64_t waited = wallClockNow() - since;
    const bool gone = !waiting(gametest::ScreenReader::read());
    milestones_.push_back("the Facebook log-in waited for " + std::to_string(waited) + " s, " +
                          (gone ? "its waiting popup gone" : "still waiting") + " (step " + std::to_string(steps_) +
                          ")");
    log("waited " + std::to_string(waited) + " s for the Facebook log-in");
    return true;
}

// --- the courtier ----------------------------------------------------------

namespace {

// The royal quests' day turns at 22:00 on the server's clock (the phone's,
// here): the courtier comes back this many seconds before it, and stays
// in the book this long.
constexpr int64_t kDayTurnsAt = 22 * 3600;
constexpr int64_t kBackBeforeTheTurn = 40;
constexpr double kStaysInTheBook = 60.0;
// The bubble over a friend's quest that asks for help, read this long.
constexpr double kReadsTheHelpBubble = 4.5;
// The messenger: the courtier comes back this many seconds before the
// counter says he is home, and watches him come for at most this long.
constexpr int64_t kBackBeforeTheMessenger = 45;
constexpr int kWatchesTheMessengerAtMost = 60;
constexpr int kWatchesPastTheTime = 12;
// A friend's present waiting, the courtier collects it this many seconds
// before the messenger is home (the server is slow to answer it).
constexpr int kCollectsBeforeHome = 8;

// The seconds a timer shows ("01:02:03"); -1 for none.
int secondsShown(const std::string& text)
{
    int h = 0, m = 0, sec = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &sec, &tail) != 3)
        return -1;
    return h * 3600 + m * 60 + sec;
}

} // namespace

// Once a royal quest's board has been played and its reward is in, the
// courtier leaves the game and comes back shortly before the quests' day
// turns (the next such evening).
bool Player::courtierComesBackAtDaysEnd()
{
    // (First the messenger he waits for, when one is on his way.)
    if (courtier_.messenger == 1) {
        courtier_.messenger = 2;
        comeBackLater(courtier_.messengerBackIn, "the courtier looks in as the gift messenger comes home");
        return true;
    }
    if (courtier_.daysEnd != 0 || social_.questsCollected == 0 || courtier_.messenger == 2)
        return false;
    const int64_t now = wallClockNow();
    const int64_t dayStart = now / 86400 * 86400;
    int64_t back = dayStart + kDayTurnsAt - kBackBeforeTheTurn;
    if (back <= now + 60)
        back += 86400;
    courtier_.daysEnd = 1;
    milestones_.push_back("back just before the royal quests' day turns (step " + std::to_string(steps_) + ")");
    comeBackLater(back - now, "the courtier looks in as the royal quests' day ends");
    return true;
}

// The book open on a page: the courtier reads the bubble a friend's call
// for help brings; back before the day's end, he stays in it while the
// day turns.
bool Player::courtierStaysInTheBook(LeaderboardPopup* book)
{
    if (book->GetDisplayState() != LeaderboardPopup::kDisplayContent)
        return false;
    // The book he came back for shows.
    if (courtier_.daysEnd == 1 || courtier_.messenger == 2) {
        tries_["courtier's look"] = 0;
        if (courtier_.daysEnd == 1)
            courtier_.daysEnd = 3;
        if (courtier_.messenger == 2)
            courtier_.messenger = 4;
    }
    // (The book a friend's call for help opened shows a bubble over his
    // quest: read for as long as it shows.)
    if (social_.helpAsked && !courtier_.helpBubbleRead && book->GetCurrentTab() == LeaderboardPopup::kTabRoyalQuests) {
        courtier_.helpBubbleRead = true;
        lastAction_ = "reads the bubble over the friend's quest";
        log(lastAction_);
        wait(kReadsTheHelpBubble);
        return true;
    }
    if (courtier_.daysEnd != 3)
        return false;
    courtier_.daysEnd = 2;
    lastAction_ = "stays in the book while the royal quests' day turns";
    log(lastAction_);
    wait(kStaysInTheBook);
    social_.lookStartedAt = clock_.seconds;
    return true;
}

// The own row's counter of gift messengers: while one is on his way, the
// time until he is home. Far off, the courtier leaves (the book closed by
// the road) to come back shortly before; near, he watches the counter
// until the messenger is home. A friend's present waiting, he collects it
// just before: the tab waits for the server's answer as the messenger
// comes, and the counter, left as it was, counts its own second past the
// time.
bool Player::courtierWatchesTheMessenger(LeaderboardTab* page)
{
    if (courtier_.messenger != 0 && courtier_.messenger != 4 && courtier_.messenger != 5)
        return false;
    for (LeaderboardTableRow* row : gametest::ScreenReader::shownOfClass<LeaderboardTableRow>(page)) {
        GiftMessengerCounter* counter = row->IsOwnRow() ? row->GetGiftCounter() : nullptr;
        TimerLabel* timer = counter ? counter->GetTimer() : nullptr;
        if (!timer || !gametest::ScreenReader::isShown(timer))
            continue;
        const int seconds = secondsShown(timer->getString());
        if (seconds <= 0)
            break;
        if (seconds > kWatchesTheMessengerAtMost) {
            if (courtier_.messenger != 0)
                return false;
            courtier_.messenger = 1;
            courtier_.messengerBackIn = seconds - kBackBeforeTheMessenger;
            log("the gift messenger is home in " + timer->getString() + ": the courtier comes back shortly before");
            return false;
        }
        if (courtier_.messenger != 5)
            milestones_.push_back("a gift messenger watched coming home (step " + std::to_string(steps_) + ")");
        if (seconds <= kCollectsBeforeHome || courtier_.messenger == 5)
            for (LeaderboardTableRow* other : gametest::ScreenReader::shownOfClass<LeaderboardTableRow>(page))
                if (MWRewardButton* present = other->IsOwnRow() ? nullptr : friendsPresentToCollect(other)) {
                    courtier_.messenger = 3;
                    if (!tapShown(present, "the present " + other->GetNameLabel()->getString() +
                                               " sent, as the messenger comes home (" + timer->getString() + ")"))
                        return false;
                    wait(seconds + kWatchesPastTheTime);
                    return true;
                }
        lastAction_ = "watches the gift messenger's counter (" + timer->getString() + ")";
        log(lastAction_);
        if (courtier_.messenger != 5 && seconds > kCollectsBeforeHome) {
            courtier_.messenger = 5;
            wait(seconds - kCollectsBeforeHome);
            return true;
        }
        courtier_.messenger = 3;
        // (The counter counts its own second past the time shown, and the
        // book took some to show.)
        wait(seconds + kWatchesPastTheTime);
        return true;
    }
    // (Back too late: the messenger came home while the courtier was away.)
    if (courtier_.messenger == 4 || courtier_.messenger == 5)
        courtier_.messenger = 3;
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
    if (plays("browser") && browseTheBook(book))
        return true;
    if (plays("caller") && callOverTheBook(book))
        return true;
    if (plays("pupil") && pupilTakesTheAchievement(book))
        return true;
    if (playTheAlmanacsPage(book) || playTheBook(book) || playTheFriendsPage(book))
        return true;
    // (The reader turns each friend's book's tabs, one book after another.)
    const std::string owner = !book->IsFriendMode() ? "own"
                              : plays("reader")     ? "friend|" + social_.friendsBookOf
                                                    : "friend";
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
        if (!row->GetOffer() || !drawnOnScreen(row->GetBuyButton()))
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
    if (MWButton* close = port->GetCloseButton(); drawnOnScreen(close))
        return tapShown(close, "the trade port's close (every offer tried)");
    return false;
}

} // namespace playthrough
