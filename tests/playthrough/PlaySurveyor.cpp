// The surveyor (--player surveyor): a player who looks the kingdom's map
// over at other moments, and otherwise plays the main road. She quits and
// comes back while the caravan waits at the castle's stop with its lesson
// said, as soon as a site shows the caravan arrived there (before its
// village is named), and while the name popup of a later village waits;
// she types the first village's name she is asked for anew, key by key and
// longer than the field takes; she shares the map's picture while the
// caravan calls for a tap; she closes the hint bar once while a castle part
// waits for its spot; she goes back to the map once from the village she
// has just settled, before it ends; and her finger, once, rests on the map
// as the phone cancels the touch.
#include "playthrough/Player.h"

#include <algorithm>

#include "Kingdom/EnterNamePopup.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/PathCaravan.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/NotificationBar.h"
#include "Social/ShareCommand.h"
#include "Social/SharePopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/TopBar.h"
#include "BoardScene/BoardScene.h"
#include "Data/VillageDefinition.h"
#include "Village/VillageScene.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/extensions/EditBox.h"
#include "kiln/platform/GLViewProtocol.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace playthrough {

namespace {

constexpr int kKingdomNamePopup = 13;
constexpr int kVillageNamePopup = 14;
constexpr int kSharePopup = 42;
constexpr int kShareConsentPopup = 44;
// The name the surveyor types for the first village she is asked to name:
// longer than the field takes, typed as a keyboard types, key by key.
constexpr const char* kSurveyorsVillage = "Surveyors Landing on the Grey Water";
// The characters wiped from the field before it (more than it holds).
constexpr int kNameWipes = 40;

} // namespace

// Her moments on the map, looked for before a line is read or an arrow
// followed: the relaunches while the caravan waits, the share over the
// caravan's call, the hint bar closed, the touch the phone cancels.
bool Player::surveyTheMap(const gametest::Screen& screen)
{
    auto* kingdom = dynamic_cast<KingdomScene*>(screen.scene);
    LandLayer* land = kingdom ? kingdom->GetLandLayer() : nullptr;
    if (!land || pendingCheck_)
        return false;
    PathCaravan* caravan = gametest::ScreenReader::firstShownOfClass<PathCaravan>(land);
    const bool standing = caravan && caravan->meState != PathCaravan::kTravelling;
    // The castle's stop: the line says the road is blocked without a
    // castle; the game is closed while it says so.
    if (screen.line && !screen.line->IsBusy() && !screen.topPopup && standing &&
        !relaunched_.count("at the castle's stop, its lesson said")) {
        const std::string said = saidBy(screen.line);
        if (said.find(text("dlg_tut_122_0")) != std::string::npos) {
            log("the line says" + said);
            return relaunchAndCheck("at the castle's stop, its lesson said");
        }
    }
    if (screen.topPopup || screen.line || screen.notice || !kingdom->IsInteractive())
        return false;
    // A site the caravan has just reached (it stands over the site, whose
    // village is still to be named): the game closed then, once.
    if (standing && !relaunched_.count("a site reached, its name still to come"))
        if (const std::optional<kiln::Rect> at = gametest::ScreenReader::shownBox(caravan))
            for (LandSpot* spot : gametest::ScreenReader::shownOfClass<LandSpot>(land)) {
                const std::optional<kiln::Rect> site = gametest::ScreenReader::shownBox(spot);
                if (site && site->containsPoint(kiln::Vec2(at->getMidX(), at->getMidY()))) {
                    log("the caravan stands on site " + std::to_string(spot->miId));
                    surveyor_.siteReached = spot->miId;
                    return relaunchAndCheck("a site reached, its name still to come");
                }
            }
    // A castle part or decoration waiting for its spot: the hint bar's
    // cross, once, on the second placing (the first is the lesson's keep).
    if (NotificationBar* bar = gametest::ScreenReader::firstShownOfClass<NotificationBar>(land)) {
        if (!surveyor_.barShown) {
            surveyor_.barShown = true;
            ++surveyor_.placings;
        }
        MWButton* close = bar->getCloseButton();
        if (!surveyor_.barClosed && surveyor_.placings >= 2 && close && gametest::ScreenReader::isShown(close)) {
            surveyor_.barClosed = true;
            surveyor_.purseBeforeTheCross = purseShown();
            milestones_.push_back("the hint bar closed while a part waits for its spot (step " + std::to_string(steps_) + ")");
            return tapShown(close, "the hint bar's cross, the placing left");
        }
    } else if (surveyor_.barShown) {
        surveyor_.barShown = false;
        if (surveyor_.barClosed && !surveyor_.purseBeforeTheCross.empty()) {
            log("the purse after the placing was left: " + surveyor_.purseBeforeTheCross + " -> " + purseShown());
            surveyor_.purseBeforeTheCross.clear();
        }
    }
    // The caravan calls for a tap (its arrow over it): the map's picture
    // shared then, once, from the bottom bar.
    if (!surveyor_.shareTapped && standing && !screen.arrows.empty())
        if (BottomMenuBar* bottom = kingdom->GetBottomMenuBar()) {
            auto* share = dynamic_cast<kiln::MenuItem*>(bottom->GetShareButton());
            if (share && share->isEnabled() && gametest::ScreenReader::isShown(share)) {
                surveyor_.shareTapped = true;
                surveyor_.sharing = true;
                return tapShown(share, "the bottom bar's share, the caravan calling");
            }
        }
    // A finger laid on the map as the phone takes the touch away (a call
    // coming in), once the first village has ended.
    if (firstVillageEnded_ && !surveyor_.touchCancelled && standing) {
        surveyor_.touchCancelled = true;
        const kiln::Size win = kiln::Director::getInstance()->getWinSize();
        const kiln::Vec2 at(win.width / 2, win.height / 2);
        lastAction_ = "a touch on the map cancelled";
        log("a finger on the map at (" + std::to_string(static_cast<int>(at.x)) + ", " +
            std::to_string(static_cast<int>(at.y)) + "), the touch cancelled by the phone");
        touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesCancel, at);
        settle();
        return true;
    }
    return false;
}

// The village last settled, before it has ended: once a board of it has
// been played, the player goes back to the map by the top bar's back to
// look it over (the caravan gone from it, the new village its goal).
bool Player::surveyTheActiveVillage(const gametest::Screen& screen)
{
    if (dynamic_cast<BoardScene*>(screen.scene) && surveyor_.siteReached >= 0)
        surveyor_.boardPlayedSinceTheSite = true;
    auto* village = dynamic_cast<VillageScene*>(screen.scene);
    if (!village || surveyor_.backToTheMap || !surveyor_.boardPlayedSinceTheSite || screen.topPopup || screen.line ||
        screen.notice || screen.finger || !screen.arrows.empty() ||
        village->GetInteractionMode() != VillageScene::kNormalMode || !village->GetVillageDefinition() ||
        endedVillages_.count(village->GetVillageDefinition()->GetId()))
        return false;
    TopBar* bar = TopBar::GetCurrent();
    const std::vector<gametest::SeenNode> back =
        bar && bar->GetBackMenu() ? gametest::ScreenReader::pressableItems(bar->GetBackMenu()) : std::vector<gametest::SeenNode>();
    if (back.empty())
        return false;
    surveyor_.backToTheMap = true;
    return tapSeen(back.front(), "the top bar's back, to look the map over (this village goes on)");
}

// The popups she answers otherwise: the first village's name typed anew,
// a later name popup left open as the game closes, the share's consent and
// its first service.
bool Player::surveyorInThePopup(MWPopup* popup)
{
    const int type = popup->GetPopupType();
    if (auto* naming = dynamic_cast<EnterNamePopup*>(popup); naming && type == kVillageNamePopup) {
        kiln::extension::EditBox* field = naming->GetEditBox();
        if (!surveyor_.nameTyped && field) {
            // The field touched (the keyboard comes), what it holds wiped
            // and the name typed a key at a time; the continue follows.
            if (!tapShown(field, "the village's name field"))
                return false;
            kiln::KLEAGLView* view = controller_->getView();
            for (int i = 0; i < kNameWipes; ++i)
                view->deleteBackward();
            const std::string name = kSurveyorsVillage;
            for (char key : name) {
                view->insertText(std::string(1, key));
                frame();
            }
            settle();
            surveyor_.nameTyped = true;
            surveyor_.fieldShows = saidBy(field);
            log("types the village's name \"" + name + "\" key by key; the field shows" + surveyor_.fieldShows);
            // The field keeps what it takes of the name, from its start.
            const std::string kept = surveyor_.fieldShows.size() > 3
                                         ? surveyor_.fieldShows.substr(2, surveyor_.fieldShows.size() - 3)
                                         : std::string();
            if (kept.empty() || kept.size() >= name.size() || name.rfind(kept, 0) != 0)
                note("village name field", "typed \"" + name + "\" key by key, the name's field shows" +
                                               surveyor_.fieldShows);
            return true;
        }
        // A later village's name, asked for on the map as the caravan
        // reaches its site: the game closed while the popup waits.
        auto* kingdom = dynamic_cast<KingdomScene*>(gametest::ScreenReader::read().scene);
        if (surveyor_.nameTyped && kingdom && !relaunched_.count("while the name popup waits")) {
            log("the name popup says" + saidBy(popup));
            return relaunchAndCheck("while the name popup waits");
        }
        return false;
    }
    if (type == kKingdomNamePopup)
        return false;
    if (!surveyor_.sharing)
        return false;
    if (type == kShareConsentPopup)
        if (auto* consent = dynamic_cast<ConfirmationPopup*>(popup))
            return pressButton(consent->GetConfirmButton(), "the sharing consent's yes");
    if (type == kSharePopup)
        if (auto* share = dynamic_cast<SharePopup*>(popup)) {
            const auto& services = share->GetServiceButtons();
            // Twitter where the popup offers it (it asks for no log-in
            // first), else the first service shown.
            auto chosen = std::find_if(services.begin(), services.end(), [](const auto& service) {
                return service.second == ShareCommand::kTwitter && gametest::ScreenReader::isShown(service.first);
            });
            if (chosen == services.end())
                chosen = std::find_if(services.begin(), services.end(),
                                      [](const auto& service) { return gametest::ScreenReader::isShown(service.first); });
            surveyor_.sharing = false;
            if (chosen == services.end()) {
                note("map share", "the share popup over the kingdom's map shows no service");
                return false;
            }
            milestones_.push_back("the map shared while the caravan calls (step " + std::to_string(steps_) + ")");
            return tapShown(chosen->first, "the share popup's service " + std::to_string(chosen->second));
        }
    return false;
}

} // namespace playthrough
