// The traveller (--player traveller): a player who travels the kingdom's
// map otherwise, and otherwise plays the main road. She watches the intro
// through; she closes the caravan's popup once before sending it, and skips
// a later obstacle for runes where the purse holds its price (in its popup,
// and once the store has filled the purse in its board's book); she cancels
// the end of a village once (the second she ends) and plays a board there
// before ending it again; she touches the herald's notice of the taxes in a
// village, which takes her to the map to gather them; she changes the
// kingdom's name on its banner once a second village has ended; and she
// quits and comes back at other points than the main road: on a mine's and
// on a sea's board, on the map with the caravan waiting at its obstacle,
// while it drives, and with a barrier's pass left unpaid.
#include "playthrough/Player.h"

#include "Almanac/Almanac.h"
#include "Almanac/CaravanChallengesInstructionsTab.h"
#include "BoardScene/BoardScene.h"
#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Kingdom/CaravanPopup.h"
#include "Kingdom/EnterNamePopup.h"
#include "Kingdom/KingdomLabel.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/PathCaravan.h"
#include "Notifications/TaxesNotification.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "UI/RibbonLabel.h"
#include "Village/EndOfVillagePopup.h"
#include "Village/VillageScene.h"
#include "kiln/extensions/EditBox.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace playthrough {

namespace {

constexpr int kCaravanEntry = 1;
// The name the traveller gives her kingdom, once she has seen some of it.
constexpr const char* kTravellersKingdom = "Wayfarers Rest";
// The characters wiped from the name's field before the new name is typed
// (more than any name holds).
constexpr int kNameWipes = 40;
// The tries at the fields' board after the village's end was cancelled.
constexpr int kPlayOnTries = 6;

} // namespace

// The popups she answers otherwise: the caravan's (closed once, skipped
// once for runes), the end of a village (cancelled once), the kingdom's
// name (changed once, later).
bool Player::travellerInThePopup(const gametest::Screen& screen, MWPopup* popup)
{
    if (auto* caravan = dynamic_cast<CaravanPopup*>(popup)) {
        if (!traveller_.caravanClosed && caravan->GetCloseButton() &&
            tapShown(caravan->GetCloseButton(), "the caravan's popup closed before sending it")) {
            traveller_.caravanClosed = true;
            return true;
        }
        MWButton* skip = caravan->GetSkipButton();
        if (!traveller_.caravanSkipped && skip && firstVillageEnded_) {
            const int price = largestNumberOn(skip);
            const int runes = runesShown();
            if (price > 0 && runes >= price &&
                pressButton(skip, "the caravan's obstacle skipped for " + std::to_string(price) + " runes")) {
                traveller_.caravanSkipped = true;
                traveller_.runesBeforeSkip = runes;
                traveller_.skipPrice = price;
                milestones_.push_back("a caravan's obstacle skipped for runes (step " + std::to_string(steps_) + ")");
                return true;
            }
        }
        return false;
    }
    // The caravan's page in the book of its board: its obstacle skipped for
    // the runes it asks, where the purse holds them; once.
    if (auto* book = dynamic_cast<Almanac*>(popup); book && traveller_.bookTries > 0 && !traveller_.bookAnswered) {
        auto* page = dynamic_cast<CaravanChallengesInstructionsTab*>(book->GetRightTab());
        if (!page)
            return false;
        traveller_.bookAnswered = true;
        const int price = page->GetSkipPrice();
        const int runes = runesShown();
        log("the caravan's page offers its obstacle skipped for " + std::to_string(price) + " runes; the purse shows " +
            std::to_string(runes));
        if (price <= 0 || runes < price || !page->GetSkipButton() ||
            !pressButton(page->GetSkipButton(), "the caravan's obstacle skipped from the book for " +
                                                    std::to_string(price) + " runes"))
            return false;
        traveller_.runesBeforeSkip = runes;
        traveller_.skipPrice = price;
        milestones_.push_back("a caravan's obstacle skipped for runes from the book (step " + std::to_string(steps_) + ")");
        return true;
    }
    if (auto* end = dynamic_cast<EndOfVillagePopup*>(popup)) {
        // The second village's end, on its first screen (its yes and its cross).
        if (traveller_.endCancelled || endedVillages_.empty() || !end->GetYesButton() || !end->GetCloseButton() ||
            !gametest::ScreenReader::isShown(end->GetYesButton()))
            return false;
        if (!tapShown(end->GetCloseButton(), "the end of the village's cross (to play on)"))
            return false;
        traveller_.endCancelled = true;
        traveller_.cancelledIn = screen.gameScene && screen.gameScene->GetVillageDefinition()
                                     ? screen.gameScene->GetVillageDefinition()->GetId()
                                     : -1;
        milestones_.push_back("a village's end cancelled to play on (step " + std::to_string(steps_) + ")");
        return true;
    }
    if (auto* naming = dynamic_cast<EnterNamePopup*>(popup); naming && popup->GetPopupType() == 13) {
        if (traveller_.nameTyped || endedVillages_.size() < 2 || !naming->GetEditBox())
            return false;
        // The field touched (the keyboard comes), the name there wiped and
        // the traveller's typed; the continue follows on the next look.
        if (!tapShown(naming->GetEditBox(), "the kingdom's name field"))
            return false;
        kiln::KLEAGLView* view = controller_->getView();
        for (int i = 0; i < kNameWipes; ++i)
            view->deleteBackward();
        view->insertText(kTravellersKingdom);
        settle();
        log("types the kingdom's name \"" + std::string(kTravellersKingdom) + "\"");
        traveller_.nameTyped = true;
        return true;
    }
    return false;
}

// On a caravan's board, once the store has filled the purse (and after
// the popup's skip): the book opened from the bottom bar for the caravan's
// page, asked again after a chain where it did not come (a few times).
bool Player::openTheCaravansBook(BoardScene* scene)
{
    constexpr int kBookTries = 4;
    if (traveller_.bookAnswered || traveller_.bookTries >= kBookTries || !traveller_.caravanSkipped ||
        traveller_.skipPrice > 0 || !storeVisited() || !scene->GetRules() ||
        scene->GetRules()->BoardMode != kCaravanBoardMode ||
        tries_["traveller:caravan's book|" + std::to_string(chainsOnThisScene_)]++ > 0)
        return false;
    BottomMenuBar* bar = scene->GetBottomMenuBar();
    if (!bar || !pressButton(bar->GetAlmanacButton(), "the bottom bar's book (the caravan's page, for its skip)"))
        return false;
    ++traveller_.bookTries;
    return true;
}

// The map's parts she touches otherwise: the kingdom's banner, once a
// second village has ended, for its name; then the banner read for it.
bool Player::travellerOnTheMap(KingdomScene* kingdom)
{
    KingdomLabel* banner = gametest::ScreenReader::firstShownOfClass<KingdomLabel>(kingdom);
    RibbonLabel* ribbon = banner ? banner->GetRibbonLabel() : nullptr;
    checkTheSkipsPrice();
    if (!ribbon || !gametest::ScreenReader::shownBox(ribbon))
        return false;
    if (traveller_.nameTyped && !traveller_.nameRead) {
        traveller_.nameRead = true;
        std::string shown;
        for (const std::string& text : gametest::ScreenReader::textsOf(banner))
            shown += " \"" + text + "\"";
        log("the kingdom's banner says" + shown);
        if (shown.find(kTravellersKingdom) == std::string::npos)
            note("kingdom name kept", "the kingdom's banner does not show the name typed for it (\"" +
                                          std::string(kTravellersKingdom) + "\"):" + shown);
        return false;
    }
    if (traveller_.nameTyped || endedVillages_.size() < 2 || tries_["traveller:banner"]++ >= 2)
        return false;
    lastKingdomTap_ = "the kingdom's banner";
    return tapShown(ribbon, "the kingdom's name banner, for another name");
}

// An obstacle skipped: once the popup or book has gone, the runes shown
// fell by its price.
void Player::checkTheSkipsPrice()
{
    if (traveller_.skipPrice <= 0 || gametest::ScreenReader::read().topPopup)
        return;
    const int now = runesShown();
    log("the runes after the skip: " + std::to_string(traveller_.runesBeforeSkip) + " -> " + std::to_string(now));
    if (now != traveller_.runesBeforeSkip - traveller_.skipPrice)
        note("skip price " + std::to_string(traveller_.skipPrice),
             "the caravan's obstacle skipped for " + std::to_string(traveller_.skipPrice) +
                 " runes took the runes shown from " + std::to_string(traveller_.runesBeforeSkip) + " to " +
                 std::to_string(now));
    traveller_.skipPrice = -1;
}

// The herald's notice of the taxes in a village, touched on its scroll
// once (it takes the player to the map, where they are gathered).
bool Player::touchTheHeraldsNotice(const gametest::Screen& screen)
{
    auto* notice = dynamic_cast<TaxesNotification*>(screen.notice);
    if (traveller_.heraldTouched || !notice || !firstVillageEnded_ || !dynamic_cast<VillageScene*>(screen.scene) ||
        !notice->IsOpen() || !notice->IsTouchEnabled() || notice->IsBusy())
        return false;
    traveller_.heraldTouched = true;
    milestones_.push_back("the herald's notice of the taxes touched (step " + std::to_string(steps_) + ")");
    return tapShown(notice, "the herald's notice of the taxes");
}

// After the village's end was cancelled: one board of its fields played
// before the caravan is tapped again.
bool Player::playOnAfterTheEnd(const gametest::Screen& screen)
{
    if (!traveller_.endCancelled || traveller_.playedOn)
        return false;
    if (dynamic_cast<BoardScene*>(screen.scene)) {
        traveller_.playedOn = true;
        log("plays on in the village whose end was cancelled");
        return false;
    }
    auto* village = dynamic_cast<VillageScene*>(screen.scene);
    if (!village || screen.topPopup || screen.line || screen.notice ||
        village->GetInteractionMode() != VillageScene::kNormalMode)
        return false;
    if (tries_["traveller:play on"]++ >= kPlayOnTries) {
        traveller_.playedOn = true;
        note("play on after the end", "after the village's end was cancelled, its fields' board could not be entered");
        return false;
    }
    return enterTheFields(village);
}

// Her own points of quitting and coming back: mid-board on a mine and on a
// sea, and on the kingdom's map with the caravan waiting at its obstacle,
// while it drives, and at a barrier whose pass the purse does not reach.
bool Player::relaunchAsTraveller(const gametest::Screen& screen)
{
    if (auto* scene = dynamic_cast<BoardScene*>(screen.scene)) {
        Board* board = scene->GetBoard();
        if (chainsOnThisBoard_ < 5 || !board || board->GetState() != BOARD_STATE_WAITING_FOR_INPUT ||
            scene->GetEntryMode() == kCaravanEntry ||
            (scene->GetRules() && scene->GetRules()->BoardMode == kRoyalQuestBoardMode))
            return false;
        if (scene->GetBoardType() == BOARD_TYPE_MINE && !relaunched_.count("mid-mine-board"))
            return relaunchAndCheck("mid-mine-board");
        if (scene->GetBoardType() == BOARD_TYPE_SEA && !relaunched_.count("mid-sea-board"))
            return relaunchAndCheck("mid-sea-board");
        return false;
    }
    auto* kingdom = dynamic_cast<KingdomScene*>(screen.scene);
    LandLayer* land = kingdom ? kingdom->GetLandLayer() : nullptr;
    if (!land || !kingdom->IsInteractive())
        return false;
    PathCaravan* caravan = gametest::ScreenReader::firstShownOfClass<PathCaravan>(land);
    if (traveller_.caravanClosed && caravan && caravan->meState != PathCaravan::kTravelling &&
        !relaunched_.count("mid-route"))
        return relaunchAndCheck("mid-route");
    if (firstVillageEnded_ && caravan && caravan->meState == PathCaravan::kTravelling &&
        relaunched_.count("mid-route") && !relaunched_.count("while the caravan drives"))
        return relaunchAndCheck("while the caravan drives");
    if (lastKingdomTap_.rfind("barrier", 0) == 0 && runesWanted_ > 0 && runesShown() < runesWanted_ &&
        !relaunched_.count("at a barrier"))
        return relaunchAndCheck("at a barrier");
    return false;
}

} // namespace playthrough
