// The leaver (--player leaver): a player who leaves screens by their other
// ways, each once, and otherwise plays the main road. The keyboard's Escape
// (a phone's back button, sent as the window sends it) takes an ended
// village back to the kingdom, the kingdom back to the main menu, the
// village's shop or the book and a hired worker's notice off the screen,
// and asks to leave a board (answered "no" the first time, "yes" on a board
// of an ended village); the main menu's kingdom name is touched; popups are
// closed by their crosses (the mine's way down, the share popup, the coat of
// arms opened once more when painted) and questions answered "no" (the
// sharing consent, after its agreement is read; a private offer's close
// question, answered with its back, before the offer is touched and bought
// by its own price); the rate-the-game popup is answered "later"; a village
// on the kingdom's map is held for its bubble.
#include "playthrough/Player.h"

#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterMinePopup.h"
#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/RateGamePopup.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandVillage.h"
#include "Kingdom/PathCaravan.h"
#include "Host/UrlOpener.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/WorkerBoughtNotification.h"
#include "Scenes/MainMenuScene.h"
#include "Social/SharePopup.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/MWScaleBar.h"
#include "Village/EntityBubble.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/platform/Application.h"

namespace playthrough {

namespace {

constexpr int kShopPopup = 1;
constexpr int kKingdomNamePopup = 13;
constexpr int kBookPopup = 17;
constexpr int kQuestionPopup = 20;
constexpr int kEnterMinePopup = 5;
constexpr int kSharePopup = 42;
constexpr int kShareConsentPopup = 44;
// A long press on the kingdom's map: held longer than the map waits for.
constexpr double kMapHold = 1.2;
// The villages held on the map at most, for one that shows its bubble.
constexpr int kMostVillagesHeld = 3;

bool showsItsText(kiln::Node* button, const std::string& shown)
{
    if (!button || shown.empty())
        return false;
    for (const std::string& line : gametest::ScreenReader::textsOf(button))
        if (line == shown)
            return true;
    return false;
}

} // namespace

void Player::pressTheBack(const std::string& what)
{
    lastAction_ = "the back key " + what;
    log(lastAction_);
    pressTheBackKey();
    frame();
    settle();
}

bool Player::leaveTheScene(const gametest::Screen& screen)
{
    if (screen.line || screen.finger)
        return false;
    if (leaveTheWorkersNotice(screen))
        return true;
    if (screen.notice)
        return false;
    if (auto* menu = dynamic_cast<MainMenuScene*>(screen.scene))
        return leaveTheMenu(screen, menu);
    if (screen.topPopup)
        return false;
    if (auto* board = dynamic_cast<BoardScene*>(screen.scene))
        return leaveTheBoard(board);
    if (auto* kingdom = dynamic_cast<KingdomScene*>(screen.scene))
        return leaveTheKingdom(kingdom);
    return false;
}

// An ended village left for the kingdom by the back key, once, where the
// road takes the top bar's back.
bool Player::leaveTheVillageByKey()
{
    if (leaver_.villageLeft)
        return false;
    leaver_.villageLeft = true;
    milestones_.push_back("an ended village left by the back key (step " + std::to_string(steps_) + ")");
    pressTheBack("in the ended village, to the kingdom");
    return true;
}

// The kingdom's map, once well on the road (two villages ended): a village
// held for its bubble; then the back key, to the main menu.
bool Player::leaveTheKingdom(KingdomScene* kingdom)
{
    LandLayer* land = kingdom->GetLandLayer();
    if (!land || !kingdom->IsInteractive() || endedVillages_.size() < 2)
        return false;
    for (PathCaravan* caravan : gametest::ScreenReader::shownOfClass<PathCaravan>(land))
        if (caravan->meState == PathCaravan::kTravelling)
            return false;
    // A village held: what it pays shows in a bubble while the finger
    // stays down (the player reads it before lifting the finger).
    if (!leaver_.villageBubbleSeen && leaver_.villagesHeld < kMostVillagesHeld) {
        const std::vector<LandVillage*> villages = gametest::ScreenReader::shownOfClass<LandVillage>(land);
        if (static_cast<int>(villages.size()) > leaver_.villagesHeld) {
            LandVillage* village = villages[static_cast<size_t>(leaver_.villagesHeld++)];
            if (!dragUntilClear(village))
                return true;
            const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(village);
            if (!box)
                return true;
            const kiln::Vec2 at(box->getMidX(), box->getMidY());
            lastAction_ = "hold village " + std::to_string(village->miId) + " on the kingdom's map";
            log(lastAction_);
            touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
            runFor(kMapHold);
            std::string said;
            for (EntityBubble* bubble : gametest::ScreenReader::shownOfClass<EntityBubble>(kingdom))
                for (const std::string& line : gametest::ScreenReader::textsOf(bubble))
                    said += " \"" + line + "\"";
            touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
            frame();
            settle();
            if (!said.empty()) {
                leaver_.villageBubbleSeen = true;
                log("the held village's bubble says" + said);
                milestones_.push_back("a village held on the kingdom's map shows its bubble (step " +
                                      std::to_string(steps_) + ")");
            }
            return true;
        }
    }
    if (leaver_.kingdomLeft)
        return false;
    leaver_.kingdomLeft = true;
    milestones_.push_back("the kingdom left for the main menu by the back key (step " + std::to_string(steps_) + ")");
    pressTheBack("on the kingdom's map, to the main menu");
    return true;
}

// The main menu the kingdom was left for: its kingdom name touched (the
// name's popup comes up), then on with its start.
bool Player::leaveTheMenu(const gametest::Screen& screen, MainMenuScene* menu)
{
    if (!leaver_.kingdomLeft || leaver_.kingdomNameTouched || screen.topPopup || menu->IsIntroPlaying() ||
        !menu->IsMenuShown())
        return false;
    kiln::Menu* name = menu->GetKingdomNameMenu();
    const std::vector<gametest::SeenNode> items = name ? gametest::ScreenReader::pressableItems(name)
                                                       : std::vector<gametest::SeenNode>{};
    if (items.empty())
        return false;
    leaver_.kingdomNameTouched = true;
    return tapSeen(items.front(), "the main menu's kingdom name");
}

// A board past the first village, once a few chains are drawn on it: the
// back key asks to leave; the first time the player stays, the next time,
// on a board of a village that has ended, it leaves.
bool Player::leaveTheBoard(BoardScene* scene)
{
    if (leaver_.boardLeft || !pastTheFirstVillage() || chainsOnThisBoard_ < 3)
        return false;
    // A caravan's board (no village's) is left at once, without a question.
    Board* board = scene->GetBoard();
    const VillageDefinition* village = scene->GetVillageDefinition();
    if (!board || !village || board->GetState() != BOARD_STATE_WAITING_FOR_INPUT || scene->GetEntryMode() == 1 ||
        (scene->GetRules() && scene->GetRules()->BoardMode == kRoyalQuestBoardMode))
        return false;
    if (leaver_.boardStayed) {
        if (!endedVillages_.count(village->GetId()))
            return false;
        leaver_.boardLeaving = true;
    } else if (leaver_.boardAsked) {
        return false;
    }
    leaver_.boardAsked = true;
    pressTheBack(leaver_.boardLeaving ? "on a board of an ended village, to leave it" : "on a board");
    return true;
}

// A hired worker's notice, sent off by the back key as soon as it is idle
// (the player watches it come in).
bool Player::leaveTheWorkersNotice(const gametest::Screen& screen)
{
    auto* notice = dynamic_cast<WorkerBoughtNotification*>(screen.notice);
    if (!notice || leaver_.workerNoticeSent)
        return false;
    leaver_.workerNoticeSent = true;
    // (Read off the screen first: a notice gone from it may be gone for good.)
    for (double t = 0; t < 3.0 && gametest::ScreenReader::read().notice == notice && notice->IsBusy(); t += 1.0 / 60)
        frame();
    if (gametest::ScreenReader::read().notice != notice) {
        log("the worker's notice went before the back key");
        return false;
    }
    milestones_.push_back("a hired worker's notice sent off by the back key (step " + std::to_string(steps_) + ")");
    pressTheBack("on the hired worker's notice");
    return true;
}

// The popups the leaver answers its own way, each once.
bool Player::leaveThePopup(const gametest::Screen& screen, MWPopup* popup)
{
    if (screen.finger)
        return false;
    const int type = popup->GetPopupType();
    // The kingdom's name on the main menu: the back key, which this popup
    // does not heed; then its continue, as the road gives it.
    if (type == kKingdomNamePopup && leaver_.kingdomNameTouched && !leaver_.menuKeyPressed &&
        dynamic_cast<MainMenuScene*>(screen.scene)) {
        leaver_.menuKeyPressed = true;
        pressTheBack("on the main menu's kingdom name");
        return true;
    }
    if (type == kQuestionPopup)
        if (auto* question = dynamic_cast<ConfirmationPopup*>(popup))
            return answerTheQuestionNo(question);
    if (!pastTheFirstVillage())
        return false;
    // The mine's way down, closed by its cross once.
    if (type == kEnterMinePopup && !leaver_.mineClosed)
        if (auto* mine = dynamic_cast<EnterMinePopup*>(popup); mine && mine->GetCloseButton() &&
                                                                gametest::ScreenReader::isShown(mine->GetCloseButton())) {
            leaver_.mineClosed = true;
            return tapShown(mine->GetCloseButton(), "the mine's close");
        }
    // Sharing: the consent's agreement read and the consent declined, the
    // share popup closed by its cross; the share button is tried again.
    if (type == kShareConsentPopup && !leaver_.consentDeclined)
        if (auto* consent = dynamic_cast<ConfirmationPopup*>(popup)) {
            if (!leaver_.agreementRead && consent->GetAgreementLink() &&
                gametest::ScreenReader::isShown(consent->GetAgreementLink())) {
                leaver_.agreementRead = true;
                kiln::Application::setUrlOpener(&browser());
                return tapShown(consent->GetAgreementLink(), "the sharing consent's user agreement");
            }
            if (pressButton(consent->GetCancelButton(), "the sharing consent's no")) {
                leaver_.consentDeclined = true;
                --storeAndOptions_.shareOpenings;
                return true;
            }
        }
    if (type == kSharePopup && !leaver_.shareClosed && dynamic_cast<SharePopup*>(popup))
        if (std::optional<gametest::SeenNode> close = closeButton(popup)) {
            leaver_.shareClosed = true;
            --storeAndOptions_.shareOpenings;
            return tapSeen(*close, "the share popup's close, nothing shared");
        }
    // The rate-the-game popup: "later", by its close.
    if (auto* rate = dynamic_cast<RateGamePopup*>(popup); rate && !leaver_.rateClosed)
        if (rate->GetCloseButton() && pressButton(rate->GetCloseButton(), "the rate-the-game popup's close")) {
            leaver_.rateClosed = true;
            milestones_.push_back("the rate-the-game popup answered \"later\" (step " + std::to_string(steps_) + ")");
            return true;
        }
    // A private offer: the offer itself touched, then its price (its close
    // question answered with back comes first, through the road's close).
    if (auto* offer = dynamic_cast<SpecialOfferPopup*>(popup); offer && leaver_.offerQuestionBacked && !leaver_.offerBought) {
        InAppTableCell* row = offer->GetRow();
        const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(offer);
        if (!leaver_.offerTouched && box) {
            leaver_.offerTouched = true;
            tapPoint(kiln::Vec2(box->getMidX(), box->getMaxY() - 40), "the private offer's picture");
            return true;
        }
        if (row && row->GetPriceButton() && gametest::ScreenReader::isShown(row->GetPriceButton())) {
            leaver_.offerBought = true;
            milestones_.push_back("a private offer bought (step " + std::to_string(steps_) + ")");
            return tapShown(row->GetPriceButton(), "the private offer's price");
        }
    }
    return false;
}

// The questions the leaver answers "no": leaving a board (the first time),
// closing a private offer (with its back, once).
bool Player::answerTheQuestionNo(ConfirmationPopup* question)
{
    if (leaveQuestionOpen(question) && leaver_.boardAsked && !leaver_.boardStayed) {
        leaver_.boardStayed = true;
        return pressButton(question->GetCancelButton(), "the question's no (stays on the board)");
    }
    if (leaveQuestionOpen(question) && leaver_.boardLeaving && !leaver_.boardLeft) {
        leaver_.boardLeft = true;
        milestones_.push_back("a board left by the back key (step " + std::to_string(steps_) + ")");
        return pressButton(question->GetConfirmButton(), "the question's yes (leaves the board)");
    }
    if (!leaver_.offerQuestionBacked && showsItsText(question->GetCancelButton(), text("inapp_offer_close_back"))) {
        leaver_.offerQuestionBacked = true;
        return pressButton(question->GetCancelButton(), "the private offer's close question's back");
    }
    return false;
}

// The road would close the village's shop or the book by its cross: the
// back key instead, once past the first village.
bool Player::closeByTheBackKey(MWPopup* popup)
{
    const int type = popup->GetPopupType();
    if (leaver_.popupClosedByKey || !pastTheFirstVillage() || (type != kShopPopup && type != kBookPopup))
        return false;
    leaver_.popupClosedByKey = true;
    milestones_.push_back("popup " + std::to_string(popup->GetPopupType()) + " closed by the back key (step " +
                          std::to_string(steps_) + ")");
    pressTheBack("on popup " + std::to_string(popup->GetPopupType()));
    return true;
}

} // namespace playthrough
