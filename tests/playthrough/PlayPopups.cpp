// The popups, as a player answers them: what goes on is pressed (continue,
// OK, claim, play, enter), what sells for money or asks for a rating is
// closed, and the popups that ask for a choice get one.
#include "playthrough/Player.h"

#include "Almanac/Almanac.h"
#include "Almanac/PuzzleDiscoveryPopup.h"
#include "BoardScene/BoardFinishedPopup.h"
#include "Challenges/ChooseNewRoyalQuestPopup.h"
#include "Social/LeaderboardPopup.h"
#include "Social/LoginToFacebookPopup.h"
#include "Trade/TradeOffersPopup.h"
#include "BoardScene/EnterCavePopup.h"
#include "BoardScene/EnterFieldPopup.h"
#include "BoardScene/EnterMinePopup.h"
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "Challenges/DailyRewardPopup.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/CaravanPopup.h"
#include "Kingdom/EnterNamePopup.h"
#include "Localisation/LocalisationManager.h"
#include "Shop/ShopPopup.h"
#include "UI/ChooseSexPopup.h"
#include "UI/MWScale9Node.h"
#include "UI/ConfirmationPopup.h"
#include "UI/LevelUpPopup.h"
#include "UI/MWButton.h"
#include "UI/MWPopup.h"
#include "UI/MessagePopup.h"
#include "Village/EndOfVillagePopup.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"

namespace playthrough {

namespace {

// The seconds the hermit watches a piece discovered hover on its popup.
constexpr double kHermitWatchesADiscovery = 3.0;

// The texts of the buttons a player presses to go on, by their keys, in
// the order a player prefers them.
const std::vector<std::string>& goOnKeys()
{
    static const std::vector<std::string> keys{"mw_continue", "_continue", "dailyreward_claim", "ok_button",
                                               "t_yes",       "caravan_button", "use_button"};
    return keys;
}

// Popups that sell for real money, ask for a rating or a share, or only
// show settings: a player on the road closes them.
bool closedOnTheRoad(int type)
{
    switch (type) {
    case 10: // the in-app shop
    case 24: // options
    case 38: // a special offer
    case 39: // rate the game
    case 42: // share
    case 44: // share consent
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<gametest::SeenNode> Player::goOnButton(kiln::Node* root) const
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!texts)
        return std::nullopt;
    for (const std::string& key : goOnKeys()) {
        const std::string text = texts->GetText(key.c_str());
        if (text.empty() || text == "!!NO_TEXT!!")
            continue;
        for (const gametest::SeenNode& item : gametest::ScreenReader::pressableItems(root))
            for (const std::string& shown : gametest::ScreenReader::textsOf(item.node))
                if (shown == text)
                    return item;
    }
    return std::nullopt;
}

std::optional<gametest::SeenNode> Player::closeButton(kiln::Node* root) const
{
    return gametest::ScreenReader::itemWithPicture(root, "x_icon.png");
}

bool Player::pressButton(kiln::Node* button, const std::string& what)
{
    auto* item = dynamic_cast<kiln::MenuItem*>(button);
    if (!item || !item->isEnabled())
        return false;
    return tapShown(button, what);
}

bool Player::closePopup(MWPopup* popup, const std::string& why)
{
    if (plays("leaver") && closeByTheBackKey(popup))
        return true;
    if (std::optional<gametest::SeenNode> close = closeButton(popup))
        return tapSeen(*close, "popup " + std::to_string(popup->GetPopupType()) + "'s close (" + why + ")");
    return false;
}

bool Player::answerThePopup(const gametest::Screen& screen)
{
    MWPopup* popup = screen.topPopup;
    const int type = popup->GetPopupType();
    // A popup still coming in takes no touch yet: the player reads it first.
    // (A popup is told from the one before it by the popups opened so far,
    // never by its address: a new popup may be given an old one's, and the
    // run must not hang on where the heap puts things.)
    const std::string seen = std::to_string(type) + "|" + std::to_string(screen.popupTypes.size()) + "|" +
                             std::to_string(reach_.popupsOpened());
    if (seen != popupSeen_) {
        popupSeen_ = seen;
        popupSeenAt_ = clock_.seconds;
        // A chest opened is the road's progress while the player hunts
        // them for a collection's pieces, new or not.
        if (type == 19) {
            ++chestsOpened_;
            huntBoardsSinceAChest_ = 0;
            lastNewsStep_ = steps_;
            mapChainTooShort_ = 0;
            chestRead_ = false;
            log("chest " + std::to_string(chestsOpened_) + " opened");
        }
    }
    // What the chest held, read once it shows it (its content comes in a
    // moment after the popup): a piece of the collection wanted, perhaps
    // its last.
    if (type == 19 && !chestRead_) {
        std::string said;
        for (const std::string& text : gametest::ScreenReader::textsOf(popup))
            said += " \"" + text + "\"";
        LocalisationManager* texts = LocalisationManager::getInstance();
        if (!said.empty() && texts) {
            chestRead_ = true;
            log("chest " + std::to_string(chestsOpened_) + " says" + said);
            if (huntingAt_ >= 0 && !wantedCollection_.empty() &&
                said.find("\"" + texts->GetText("h_collection") + "\"") != std::string::npos &&
                said.find("\"" + wantedCollection_ + " ") != std::string::npos) {
                ++piecesFoundAt_[huntingAt_];
                // The last of its five: the collection is whole, the hunt over.
                if (said.find("\"" + wantedCollection_ + " 5/5\"") != std::string::npos) {
                    collectionWanted_ = false;
                    huntBoardsLeft_ = 0;
                    log("the collection \"" + wantedCollection_ + "\" is whole");
                    book_.wholeCollection = wantedCollection_;
                    milestones_.push_back("the collection " + wantedCollection_ + " whole (step " +
                                          std::to_string(steps_) + ")");
                }
            }
        }
    }
    if (clock_.seconds - popupSeenAt_ < 0.6)
        return false;
    const std::string name = "popup " + std::to_string(type);
    // The hermit watches the first piece a board discovers for him hover on
    // its popup a while before he touches it away.
    if (plays("hermit") && type == PuzzleDiscoveryPopup::kType && tries_["the hermit's discovery watched"]++ == 0) {
        log("watches the piece discovered hover on " + name);
        wait(kHermitWatchesADiscovery);
        return true;
    }
    if (plays("leaver") && leaveThePopup(screen, popup))
        return true;
    if (plays("fidget") && fidgetWithThePopup(screen, popup))
        return true;
    if (plays("traveller") && travellerInThePopup(screen, popup))
        return true;
    if (plays("lookout") && lookoutInThePopup(popup))
        return true;
    if (plays("pauper") && pauperInThePopup(screen, popup))
        return true;
    if (plays("surveyor") && surveyorInThePopup(popup))
        return true;
    if (plays("regular") && buyTheBoostAgain(popup))
        return true;
    if (plays("prodder") && prodTheQuestion(screen, popup))
        return true;
    if (plays("gleaner") && gleanerInThePopup(screen, popup))
        return true;
    if (answerAnExtrasPopup(screen, popup))
        return true;
    if (answerThisPopup(screen, popup))
        return true;
    if (closedOnTheRoad(type) && closePopup(popup, "not on the road"))
        return true;
    if (std::optional<gametest::SeenNode> item = goOnButton(popup)) {
        std::string said;
        for (const std::string& text : gametest::ScreenReader::textsOf(popup))
            said += " \"" + text + "\"";
        log(name + " says" + said);
        lastPopupSaid_ = name + " said" + said;
        // A barrier that only tells (popup 27, no price to pay): the road
        // ends there for now.
        if (type == 27 && lastKingdomTap_.rfind("barrier", 0) == 0 && !roadsEndRead_ &&
            villagesOnTheMap_ > 0 && static_cast<int>(endedVillages_.size()) >= villagesOnTheMap_) {
            roadsEndRead_ = true;
            log("the road's end read at " + lastKingdomTap_ + ", every village ended");
            milestones_.push_back("the road's end read, every village ended (step " + std::to_string(steps_) + ")");
        }
        return tapSeen(*item, name + "'s \"" + gametest::ScreenReader::textsOf(item->node).front() + "\"");
    }
    if (closePopup(popup, "nothing else to do"))
        return true;
    // A popup of no known way on: its items in turn.
    const std::vector<gametest::SeenNode> items = gametest::ScreenReader::pressableItems(popup);
    if (items.empty()) {
        // A popup without buttons (a chest that shows what it held): a tap on
        // it, then beside it, as a player taps such a thing away.
        const int tried = tries_[name + "|no buttons"]++;
        const kiln::Rect window = gametest::ScreenReader::window();
        const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(popup);
        if (tried % 2 == 0 && box)
            tapPoint(kiln::Vec2(box->getMidX(), box->getMidY()), name + " itself");
        else
            tapPoint(kiln::Vec2(window.size.width * 0.5f, window.size.height * 0.1f), "beside " + name);
        return true;
    }
    const int tried = tries_[name + "|" + std::to_string(items.size())]++;
    return tapSeen(items[static_cast<size_t>(tried) % items.size()], name + "'s item " + std::to_string(tried % items.size()));
}

// The popups whose answer is more than their go-on button.
bool Player::answerThisPopup(const gametest::Screen& screen, MWPopup* popup)
{
    switch (popup->GetPopupType()) {
    case 1:
        if (auto* shop = dynamic_cast<ShopPopup*>(popup))
            return shopInTheVillage(screen, shop);
        return false;
    case 3:
        if (plays("newcomer") && readTheFieldsPrice(dynamic_cast<EnterFieldPopup*>(popup)))
            return true;
        if (auto* fields = dynamic_cast<EnterFieldPopup*>(popup))
            return pressButton(fields->GetEnterButton(), "the fields' enter");
        return false;
    case 4:
        if (raiseTheMinesTier(popup))
            return true;
        if (plays("newcomer") && closeTheEntryOnce(popup))
            return true;
        if (auto* cave = dynamic_cast<EnterCavePopup*>(popup))
            return pressButton(cave->GetEnterButton(), "the cave's enter");
        return false;
    case 5:
        if (raiseTheMinesTier(popup))
            return true;
        if (auto* mine = dynamic_cast<EnterMinePopup*>(popup); mine && plays("prospector") &&
                                                              deepenTheMineForItsLava(mine))
            return true;
        if (auto* mine = dynamic_cast<EnterMinePopup*>(popup))
            return fillTheMine(mine);
        return false;
    case 8:
        if (auto* sea = dynamic_cast<EnterSeaPopup*>(popup))
            return loadTheShip(sea);
        return false;
    case 9:
        if (auto* cargo = dynamic_cast<EnterSeaResourceLoadPopup*>(popup))
            return pickTheCargo(cargo);
        return false;
    case 6:
        if (auto* levelUp = dynamic_cast<LevelUpPopup*>(popup)) {
            // A level that offers a choice of crests: the first one, a tap
            // on its tile as drawn (the tiles are no buttons: the popup
            // reads the touch itself).
            if (!levelUp->GetCrestChoices().empty() && !levelUp->GetSelectedCrest())
                if (kiln::Node* tiles = levelUp->GetTilesContainer())
                    for (kiln::Node* cell : tiles->getChildren())
                        if (kiln::Node* tile = cell->getChildByTag(LevelUpPopup::kTileTag))
                            if (const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(tile)) {
                                tapPoint(kiln::Vec2(box->getMidX(), box->getMidY()), "the level's first crest");
                                return true;
                            }
            return pressButton(levelUp->GetContinueButton(), "the level-up's continue");
        }
        return false;
    case 7:
        if (auto* finished = dynamic_cast<BoardFinishedPopup*>(popup)) {
            if (plays("sailor") && rescueTheVoyage(finished))
                return true;
            if (plays("rescuer") && rescueEachBoardKindOnce(finished))
                return true;
            // The rescue sells more moves; the player goes on without.
            if (std::optional<gametest::SeenNode> item = goOnButton(popup))
                return tapSeen(*item, "the board's finish");
            return pressButton(finished->GetSkipButton(), "the board's finish (skip)");
        }
        return false;
    case 11:
        if (auto* end = dynamic_cast<EndOfVillagePopup*>(popup)) {
            if (sailsTheFirstSeaEarly() && holdTheVillageForTheSea(end))
                return true;
            if (screen.gameScene && screen.gameScene->GetVillageDefinition())
                endedVillages_.insert(screen.gameScene->GetVillageDefinition()->GetId());
            if (pressButton(end->GetYesButton(), "the end of the village's yes")) {
                ++endOfVillageAnswered_;
                return true;
            }
            if (pressButton(end->GetContinueButton(), "the end of the village's continue")) {
                leavingVillage_ = screen.gameScene ? screen.gameScene->GetVillageDefinition() : nullptr;
                leavingSince_ = clock_.seconds;
                return true;
            }
            return false;
        }
        return false;
    case 13:
    case 14:
        if (auto* naming = dynamic_cast<EnterNamePopup*>(popup)) {
            // The name it offers, kept.
            if (!pressButton(naming->GetContinueButton(), "the name's continue"))
                return false;
            milestones_.push_back("a name given (step " + std::to_string(steps_) + ")");
            return true;
        }
        return false;
    case 20:
        if (auto* question = dynamic_cast<ConfirmationPopup*>(popup))
            return answerTheQuestion(question);
        return false;
    case 22:
        // The barrier's pass: paid when the runes shown reach its price
        // (the number on its confirm button), else left for later.
        if (auto* pass = dynamic_cast<ConfirmationPopup*>(popup)) {
            int price = -1;
            if (pass->GetConfirmButton())
                for (const std::string& text : gametest::ScreenReader::textsOf(pass->GetConfirmButton()))
                    price = std::max(price, numberShown(text));
            if (price >= 0 && runesShown() >= price && pressButton(pass->GetConfirmButton(), "pay " + std::to_string(price) + " runes to pass the barrier")) {
                ++extras_.passesPaid;
                return true;
            }
            runesWanted_ = price;
            return closePopup(pass, "the runes shown do not reach the pass's " + std::to_string(price));
        }
        return false;
    case 25:
        if (auto* caravan = dynamic_cast<CaravanPopup*>(popup)) {
            if (plays("dawdler") && dawdleBeforeTheCaravan())
                return true;
            return pressButton(caravan->GetPlayButton(), "the caravan's play");
        }
        return false;
    case 17:
    case 18:
        if (auto* almanac = dynamic_cast<Almanac*>(popup))
            return turnTheAlmanacsTabs(almanac);
        return false;
    case 30:
        // A waiting text: it goes by itself.
        return false;
    case 31:
        if (auto* book = dynamic_cast<LeaderboardPopup*>(popup))
            return answerTheSocialBook(book);
        return false;
    case 33:
        if (auto* choice = dynamic_cast<ChooseNewRoyalQuestPopup*>(popup))
            return chooseTheRoyalQuest(choice);
        return false;
    case 34:
        if (auto* login = dynamic_cast<LoginToFacebookPopup*>(popup))
            return logInToFacebook(login);
        return false;
    case 32:
        // The hero: the first of the two.
        if (auto* hero = dynamic_cast<ChooseSexPopup*>(popup))
            return plays("newcomer") ? chooseAsTheNewcomer(hero) : tapShown(hero->GetMaleFrame(), "the hero");
        return false;
    case 47:
        if (auto* port = dynamic_cast<TradeOffersPopup*>(popup))
            return tradeAtThePort(port);
        return false;
    case 48:
        if (auto* daily = dynamic_cast<DailyRewardPopup*>(popup))
            return pressButton(daily->GetClaimButton(), "the daily reward's claim");
        return false;
    default:
        return answerAnExtraPopup(screen, popup);
    }
}

// A question: yes, unless it would spend what the road needs (runes) or
// leave what the player means to stay in.
bool Player::answerTheQuestion(ConfirmationPopup* question)
{
    if (plays("minor") && answerTheGrownUpsQuestion(question))
        return true;
    if (playsTheSocialite() && socialiteKeepsTheQuest(question))
        return true;
    if (plays("fumbler") && declineTheAdAsTheFumbler(question))
        return true;
    if (playsTheQuester())
        questerReadsTheQuestion(question);
    if (wantsToLeaveTheBoard_ || !leaveQuestionOpen(question))
        return pressButton(question->GetConfirmButton(), "the question's yes");
    return pressButton(question->GetCancelButton(), "the question's no");
}

bool Player::leaveQuestionOpen(ConfirmationPopup* question) const
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return question->GetTitleLabel() && texts && question->GetTitleLabel()->getString() == texts->GetText("leave_board_h");
}

} // namespace playthrough
