// The fidget (--player fidget): a player who touches the other things a
// screen offers, each once, and otherwise plays the main road. The hero is
// chosen a heroine; a quest's notice is sent off by the back key while it
// waits; a village is shared from its bottom bar and a walker's quest
// bubble touched (the book it opens is closed); the day's reward popup is
// touched on its next prize before the claim, then beside it; a question is
// touched away from its buttons before it is answered, a purchase's answer
// taken by the back key; the rate-the-game popup is answered by its rate
// button; a locked crest's bubble is left to go by itself; a tax drop on
// the kingdom's map is left lying over a relaunch.
#include "playthrough/Player.h"

#include <algorithm>

#include "Almanac/Almanac.h"
#include "Board/BonusDrop.h"
#include "Challenges/DailyRewardPopup.h"
#include "InAppShop/RateGamePopup.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Notifications/ChallengeNotification.h"
#include "Social/SharePopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChooseSexPopup.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "Village/EntityBubble.h"
#include "Village/PathWalker.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/platform/Application.h"

namespace playthrough {

namespace {

constexpr int kQuestionPopup = 20;
constexpr int kPurchaseAnswerPopup = 21;
constexpr int kSharePopup = 42;
constexpr int kShareConsentPopup = 44;
// The looks at the kingdom's map, once back, that a drop left there is
// given to show again, or to have paid.
constexpr int kLooksForTheDrop = 10;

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

// The purse's counters as the top bar shows them, added up (a drop pays
// into one of them).
int pursesShown(const std::map<std::string, std::string>& shown)
{
    int total = 0;
    for (const char* name : {"gold", "runes", "influence"})
        if (auto it = shown.find(name); it != shown.end())
            total += std::max(0, numberShown(it->second));
    return total;
}

} // namespace

bool Player::fidgetWithTheScene(const gametest::Screen& screen)
{
    // Back on the kingdom's map after leaving a drop lying there: it lies
    // there again (it flies to the purse by itself a few seconds later).
    if (auto* kingdom = dynamic_cast<KingdomScene*>(screen.scene); kingdom && kingdom->GetLandLayer())
        lookForTheDropLeft(static_cast<int>(gametest::ScreenReader::shownOfClass<BonusDrop>(kingdom->GetLandLayer()).size()));
    if (screen.line || screen.finger)
        return false;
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

// The village shared; a walker's bubble that shows the quest under way
// touched (it opens the book).
bool Player::fidgetInTheVillage(VillageScene* village)
{
    if (village->GetInteractionMode() != VillageScene::kNormalMode || village->GetBuildingMenu() ||
        !village->IsInteractive())
        return false;
    // The village shared from its bottom bar, once past the first village.
    if (!fidget_.villageShared && pastTheFirstVillage()) {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        auto* share = bar ? dynamic_cast<kiln::MenuItem*>(bar->GetShareButton()) : nullptr;
        if (share && share->isEnabled() && gametest::ScreenReader::isShown(share)) {
            fidget_.villageShared = true;
            fidget_.sharing = true;
            return tapShown(share, "the village's share");
        }
    }
    if (fidget_.bubbleTouched)
        return false;
    PathWalker* walker = walkerWithABubble(village);
    if (!walker)
        return false;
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
    // The hero: the second of the two, the heroine.
    if (auto* hero = dynamic_cast<ChooseSexPopup*>(popup); hero && !fidget_.heroineChosen) {
        fidget_.heroineChosen = true;
        milestones_.push_back("the heroine chosen (step " + std::to_string(steps_) + ")");
        return tapShown(hero->GetFemaleFrame(), "the heroine");
    }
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
                    milestones_.push_back("the village shared (step " +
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
    if (auto* rate = dynamic_cast<RateGamePopup*>(popup); rate && !fidget_.rated) {
        // (The review's page it opens is noted by the player's browser.)
        kiln::Application::setUrlOpener(&browser());
        if (pressButton(rate->GetRateButton(), "the rate-the-game popup's rate")) {
            fidget_.rated = true;
            milestones_.push_back("the game rated from its popup (step " + std::to_string(steps_) + ")");
            return true;
        }
    }
    return false;
}

// The first tax drop met on the kingdom's map is left lying: the player
// quits and comes back, and looks that it still lies there (or has paid
// into the purse: the map gathers what it finds lying as it comes in).
bool Player::leaveTheDropLying(int dropsShown)
{
    if (fidget_.dropLeft || dropsShown == 0 || pendingCheck_)
        return false;
    fidget_.dropLeft = true;
    fidget_.dropsBefore = dropsShown;
    fidget_.purseBefore = pursesShown(progressShown());
    log("leaves " + std::to_string(dropsShown) + " drop(s) lying on the kingdom's map, the purse showing " +
        std::to_string(fidget_.purseBefore));
    return relaunchAndCheck("a drop left on the kingdom's map");
}

// Back on the map after that relaunch, within a few looks.
void Player::lookForTheDropLeft(int dropsShown)
{
    if (!fidget_.dropLeft || fidget_.dropChecked || pendingCheck_)
        return;
    ++fidget_.dropLooks;
    const int purse = pursesShown(progressShown());
    const bool kept = dropsShown >= fidget_.dropsBefore || purse > fidget_.purseBefore;
    if (!kept && fidget_.dropLooks < kLooksForTheDrop)
        return;
    fidget_.dropChecked = true;
    log("back on the kingdom's map, " + std::to_string(dropsShown) + " drop(s) lie there (" +
        std::to_string(fidget_.dropsBefore) + " before), the purse showing " + std::to_string(purse));
    if (!kept)
        note("kingdom-drop-lost", "a drop left on the kingdom's map is gone after quitting and launching again, "
                                  "and nothing it held came to the purse");
    else
        milestones_.push_back("a drop on the kingdom's map kept over a relaunch (step " + std::to_string(steps_) + ")");
}

} // namespace playthrough
