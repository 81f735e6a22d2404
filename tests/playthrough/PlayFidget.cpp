// The fidget (--player fidget): a player who touches the other things a
// screen offers, each once, and otherwise plays the main road. A hired
// worker's notice is touched to send it off, a quest's notice sent off by
// the back key while it waits, a walker's quest bubble touched (the book it
// opens is closed) and the village shared while a walker shows one; the
// day's reward popup is touched on its prize before the claim and beside
// it; a question is touched away from its buttons before it is answered, a
// purchase's answer taken by the back key; the rate-the-game popup is
// answered by its rate button; a locked crest's bubble is left to go by
// itself; a tax drop on the kingdom's map is left lying over a relaunch
// (once two villages have ended).
#include "playthrough/Player.h"

#include "Almanac/Almanac.h"
#include "Board/BonusDrop.h"
#include "Challenges/DailyRewardPopup.h"
#include "InAppShop/RateGamePopup.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Notifications/ChallengeNotification.h"
#include "Notifications/WorkerBoughtNotification.h"
#include "Social/SharePopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/SpeechBubble.h"
#include "Village/EntityBubble.h"
#include "Village/PathWalker.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"

namespace playthrough {

namespace {

constexpr int kQuestionPopup = 20;
constexpr int kPurchaseAnswerPopup = 21;
constexpr int kSharePopup = 42;
constexpr int kShareConsentPopup = 44;
// The touches a hired worker's notice is given before the player lets it
// go by itself (one that hides by itself takes none).
constexpr int kMostWorkerNoticeTouches = 2;

// The walker on the village's map whose quest bubble shows, if one does.
PathWalker* walkerWithABubble(VillageScene* village)
{
    for (PathWalker* walker : gametest::ScreenReader::shownOfClass<PathWalker>(village))
        if (walker->HasQuestBubble() && walker->GetQuestIconMenu() &&
            gametest::ScreenReader::isShown(walker->GetQuestIconMenu()))
            return walker;
    return nullptr;
}

// The bubble's icon, the part of it that takes the touch.
kiln::Node* questIcon(PathWalker* walker)
{
    kiln::Menu* menu = walker ? walker->GetQuestIconMenu() : nullptr;
    if (!menu)
        return nullptr;
    for (kiln::Node* child : menu->getChildren())
        if (dynamic_cast<kiln::MenuItem*>(child) && gametest::ScreenReader::isShown(child))
            return child;
    return nullptr;
}

} // namespace

bool Player::fidgetWithTheScene(const gametest::Screen& screen)
{
    if (screen.line || screen.finger)
        return false;
    // A hired worker's notice touched, to send it off before its time.
    if (auto* worker = dynamic_cast<WorkerBoughtNotification*>(screen.notice);
        worker && !fidget_.workerNoticeGone && fidget_.workerNoticeTouches < kMostWorkerNoticeTouches) {
        if (worker->IsBusy() || worker->GetState() != WorkerBoughtNotification::kShown)
            return false;
        ++fidget_.workerNoticeTouches;
        kiln::Node* bubble = worker->GetBubble() ? static_cast<kiln::Node*>(worker->GetBubble()) : worker;
        if (!tapShown(bubble, "the hired worker's notice"))
            return false;
        if (gametest::ScreenReader::read().notice != worker || worker->GetState() != WorkerBoughtNotification::kShown) {
            fidget_.workerNoticeGone = true;
            milestones_.push_back("a hired worker's notice touched and sent off (step " + std::to_string(steps_) + ")");
        }
        return true;
    }
    // A quest's notice waiting on the screen: the back key sends it off.
    if (auto* quest = dynamic_cast<ChallengeNotification*>(screen.notice); quest && !fidget_.questNoticeSent) {
        if (quest->IsBusy())
            return false;
        fidget_.questNoticeSent = true;
        milestones_.push_back("a quest's notice sent off by the back key while it waits (step " +
                              std::to_string(steps_) + ")");
        pressTheBack("on a quest's notice");
        return true;
    }
    if (screen.notice || screen.topPopup)
        return false;
    if (auto* village = dynamic_cast<VillageScene*>(screen.scene))
        return fidgetInTheVillage(village);
    return false;
}

// A walker shows the quest under way in a bubble: the village shared while
// it shows, then the bubble itself touched (it opens the book).
bool Player::fidgetInTheVillage(VillageScene* village)
{
    if (village->GetInteractionMode() != VillageScene::kNormalMode || village->GetBuildingMenu() ||
        !village->IsInteractive())
        return false;
    if (fidget_.bubbleTouched)
        return false;
    PathWalker* walker = walkerWithABubble(village);
    if (!walker)
        return false;
    if (!fidget_.sharedWithBubble) {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        auto* share = bar ? dynamic_cast<kiln::MenuItem*>(bar->GetShareButton()) : nullptr;
        if (share && share->isEnabled() && gametest::ScreenReader::isShown(share)) {
            fidget_.sharedWithBubble = true;
            fidget_.sharing = true;
            return tapShown(share, "the village's share, a walker's quest bubble showing");
        }
    }
    kiln::Node* icon = questIcon(walker);
    if (!icon)
        return false;
    fidget_.bubbleTouched = true;
    fidget_.bookFromBubble = true;
    milestones_.push_back("a walker's quest bubble touched (step " + std::to_string(steps_) + ")");
    return tapShown(icon, "a walker's quest bubble");
}

bool Player::fidgetWithThePopup(const gametest::Screen& screen, MWPopup* popup)
{
    if (screen.finger)
        return false;
    const int type = popup->GetPopupType();
    // The book a walker's bubble opened: read on its page, then closed.
    if (auto* book = dynamic_cast<Almanac*>(popup); book && fidget_.bookFromBubble) {
        fidget_.bookFromBubble = false;
        log("the quest bubble's book opens on mode " + std::to_string(book->GetCurrentMode()));
        return closePopup(book, "the quest bubble's book read");
    }
    // The village shared: the consent given, the first service taken.
    if (fidget_.sharing && type == kShareConsentPopup)
        if (auto* consent = dynamic_cast<ConfirmationPopup*>(popup))
            return pressButton(consent->GetConfirmButton(), "the sharing consent's yes");
    if (fidget_.sharing && type == kSharePopup)
        if (auto* share = dynamic_cast<SharePopup*>(popup)) {
            fidget_.sharing = false;
            for (const auto& [button, target] : share->GetServiceButtons())
                if (button && gametest::ScreenReader::isShown(button)) {
                    milestones_.push_back("the village shared while a walker's bubble shows (step " +
                                          std::to_string(steps_) + ")");
                    return tapShown(button, "the share popup's service " + std::to_string(target));
                }
            return false;
        }
    // The day's reward: its prize touched for the bubble that tells of it,
    // then a touch beside the cards (the bubble goes); then the road's claim.
    if (auto* daily = dynamic_cast<DailyRewardPopup*>(popup); daily && !daily->IsClaimed()) {
        if (!fidget_.prizeTouched && daily->GetNextSpecialPrize() && daily->GetPrizeIcon() &&
            gametest::ScreenReader::isShown(daily->GetPrizeIcon())) {
            fidget_.prizeTouched = true;
            return tapShown(daily->GetPrizeIcon(), "the day's reward's prize");
        }
        if (fidget_.prizeTouched && !fidget_.prizeBubbleRead) {
            fidget_.prizeBubbleRead = true;
            std::string said;
            if (EntityBubble* bubble = daily->GetPrizeBubble())
                for (const std::string& line : gametest::ScreenReader::textsOf(bubble))
                    said += " \"" + line + "\"";
            if (said.empty())
                note("daily-prize-bubble-silent", "the day's reward's prize was touched, and no bubble tells of it");
            else
                log("the day's reward's prize bubble says" + said);
            const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(daily->GetFrame());
            if (box) {
                tapPoint(kiln::Vec2(box->getMinX() + 30, box->getMaxY() - 30), "the day's reward beside its cards");
                if (daily->GetPrizeBubble())
                    note("daily-prize-bubble-stays", "the day's reward's prize bubble stays after a touch beside it");
                return true;
            }
        }
        return false;
    }
    // A question touched away from its buttons (by its frame's corner),
    // before it is answered.
    if (type == kQuestionPopup && !fidget_.questionTouched)
        if (auto* question = dynamic_cast<ConfirmationPopup*>(popup)) {
            const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(question->GetFrame());
            if (box) {
                fidget_.questionTouched = true;
                tapPoint(kiln::Vec2(box->getMinX() + 25, box->getMinY() + 25), "a question away from its buttons");
                if (gametest::ScreenReader::read().topPopup != popup)
                    note("question-touched-away", "a question went at a touch away from its buttons");
                return true;
            }
        }
    // A purchase's answer: the back key, which takes its button's way.
    if (type == kPurchaseAnswerPopup && !fidget_.purchaseAnswerKeyed && dynamic_cast<ConfirmationPopup*>(popup)) {
        fidget_.purchaseAnswerKeyed = true;
        milestones_.push_back("a purchase's answer taken by the back key (step " + std::to_string(steps_) + ")");
        pressTheBack("on a purchase's answer");
        return true;
    }
    // The rate-the-game popup: rated.
    if (auto* rate = dynamic_cast<RateGamePopup*>(popup); rate && !fidget_.rated)
        if (pressButton(rate->GetRateButton(), "the rate-the-game popup's rate")) {
            fidget_.rated = true;
            milestones_.push_back("the game rated from its popup (step " + std::to_string(steps_) + ")");
            return true;
        }
    return false;
}

// The first tax drop met on the kingdom's map is left lying: the player
// quits and comes back, and looks that it still lies there.
bool Player::leaveTheDropLying(int dropsShown)
{
    // (Past the castle's lesson, whose drop the lesson itself collects.)
    if (fidget_.dropLeft || dropsShown == 0 || pendingCheck_ || endedVillages_.size() < 2)
        return false;
    fidget_.dropLeft = true;
    fidget_.dropsBefore = dropsShown;
    log("leaves " + std::to_string(dropsShown) + " drop(s) lying on the kingdom's map");
    return relaunchAndCheck("a drop left on the kingdom's map");
}

// Back on the map after that relaunch: the drops must lie there again.
void Player::lookForTheDropLeft(int dropsShown)
{
    if (!fidget_.dropLeft || fidget_.dropChecked || pendingCheck_)
        return;
    fidget_.dropChecked = true;
    log("back on the kingdom's map, " + std::to_string(dropsShown) + " drop(s) lie there (" +
        std::to_string(fidget_.dropsBefore) + " before)");
    if (dropsShown < fidget_.dropsBefore)
        stop("a drop left on the kingdom's map is gone after quitting and launching again (" +
             std::to_string(fidget_.dropsBefore) + " before, " + std::to_string(dropsShown) + " after)");
    else
        milestones_.push_back("a drop on the kingdom's map kept over a relaunch (step " + std::to_string(steps_) + ")");
}

} // namespace playthrough
