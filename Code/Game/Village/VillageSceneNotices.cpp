// What the village scene shows of what is going on: the mode bar of the
// build, upgrade and swap modes with its way out, the notice that friends
// need help with a royal quest, and the bubble over the trade port that
// announces each new trade offer.
#include "Village/VillageScene.h"

#include <algorithm>

#include "Challenges/ChallengeManager.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/TradeOfferDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/NotificationBar.h"
#include "Profile/Profile.h"
#include "Social/SocialManager.h"
#include "Trade/TradeOffersPopup.h"
#include "Trade/TradePort.h"
#include "UI/MWScale9Node.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageGuiSheet.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {

constexpr float kVillageModeBarHeight = 87.0f;
constexpr int kVillageModeBarZ = 200;
// The bar's slide in or out, and the scene's action that waits for it.
constexpr float kVillageModeBarSlideTime = 0.45f;
// Marks the waiting action, so that settleModeBar can see whether a wait is already running.
constexpr int kVillageModeBarSettleTag = 0x5642;
// The royal-quest board's mode in its rules.
constexpr int kVillageRoyalQuestBoardMode = 4;
// A trade offer's goods by kind.
constexpr int kVillageTradeCurrency = 1;
constexpr int kVillageTradeResource = 2;
constexpr int kVillageTradeEntity = 3;
// How long one trade-offer bubble stays before the next one.
constexpr float kVillageTradeBubbleTime = 3.2f;

// The returns from a board that asked for the friends' news since the game
// started (those that found no quest to tell of uncounted); never saved.
int sVillageRoyalQuestHelpNotices = 0;

} // namespace

// ---------------------------------------------------------------------------
// The mode bar

void VillageScene::initNotifications()
{
    if (mpModeBar)
        return;
    mpModeBar = NotificationBar::create(1);
    if (!mpModeBar)
        return;
    mpModeBar->setHeight(kVillageModeBarHeight);
    mpModeBar->setAnchorPoint(kiln::Vec2(0.0f, 1.0f));
    // With its top-left corner at the origin, a bar 87 high reaches from y -87 to 0, below the
    // scene's lower edge.
    mpModeBar->setPosition(kiln::Vec2::ZERO);
    mpModeBar->setCloseCallback([this] { OnModeBarClosed(); });
    addChild(mpModeBar, kVillageModeBarZ);
    // The hints' marker icons, and the slot markers of the modes, are the
    // village sheet's.
    LoadVillageGuiSheet();
    mModeHints[kBuildHint] = NotificationBar::CreateHintRow("spot_choose_1", "map_marker_build.png", "spot_choose_2");
    mModeHints[kUpgradeHint] = NotificationBar::CreateHintRow("spot_upgrade_1", "map_marker_upgrade.png", "spot_upgrade_2");
    mModeHints[kSwapHint] = NotificationBar::CreateHintRow("spot_swap_1", "map_marker_swap.png", "spot_swap_2");
    mModeHints[kConfirmHint] = NotificationBar::CreateHintRow("spot_confirm", nullptr, nullptr);
    mModeHints[kSwapConfirmHint] = NotificationBar::CreateHintRow("spot_swap_confirm", nullptr, nullptr);
    // The rows take turns as the bar's content, so the scene holds its own reference to keep alive
    // those that are not in the bar at the moment.
    for (kiln::Node* hint : mModeHints)
        if (hint)
            hint->retain();
}

// Gives null for -1, the value for no hint, and for other numbers out of range; the row itself may
// be null too, so callers must check.
kiln::Node* VillageScene::GetModeHint(int hint) const
{
    return hint >= 0 && hint < kModeHintCount ? mModeHints[static_cast<size_t>(hint)] : nullptr;
}

// Changes the content even while the bar is up: going from kBuildHint to kConfirmHint swaps the
// text, and settleModeBar then finds nothing to do. A hint without a row leaves the bar as it was.
void VillageScene::ShowModeHint(int hint)
{
    kiln::Node* content = GetModeHint(hint);
    if (!mpModeBar || !content)
        return;
    miShownModeHint = hint;
    mpModeBar->setInteractiveContent(content);
    settleModeBar();
}

void VillageScene::HideModeBar()
{
    miShownModeHint = -1;
    settleModeBar();
}

// Brings the bar in line with miShownModeHint, where -1 means hidden. If HideModeBar is called
// while the bar is kShowing, a wait of 0.45 seconds starts; once the bar is kShown and the wish is
// still -1, it slides out.
void VillageScene::settleModeBar()
{
    if (!mpModeBar)
        return;
    const int state = mpModeBar->getState();
    const bool wanted = miShownModeHint != -1;
    if (wanted && state == NotificationBar::kHidden) {
        mpModeBar->show();
    } else if (!wanted && state == NotificationBar::kShown) {
        mpModeBar->hide();
    } else if (state == NotificationBar::kShowing || state == NotificationBar::kHiding) {
        // The bar finishes its slide first; then it follows the mode.
        if (!getActionByTag(kVillageModeBarSettleTag)) {
            // The callback reads the wish afresh, so changes made during the wait need no action
            // of their own.
            kiln::Action* settle = kiln::Sequence::create(kiln::DelayTime::create(kVillageModeBarSlideTime),
                                                          kiln::CallFunc::create([this] { settleModeBar(); }), nullptr);
            settle->setTag(kVillageModeBarSettleTag);
            runAction(settle);
        }
    }
}

void VillageScene::OnModeBarClosed()
{
    // A build or swap under way runs to its end: one build, one charge.
    if (mbBuildInProgress)
        return;
    // The close button means cancel in both modes; with no mode running it does nothing.
    if (miMode == kSwapMode)
        EndSwapMode();
    else if (miMode == kBuildMode)
        EndBuildMode(true);
}

// ---------------------------------------------------------------------------
// Friends' royal quests

int VillageScene::GetRoyalQuestHelpNoticeCount()
{
    return sVillageRoyalQuestHelpNotices;
}

// Announces a friend's quest when the player returns from a board. The conditions come first, then
// how often the news is due, and the search for a quest last.
void VillageScene::NotifyFriendsNeedRoyalQuestHelp()
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const Profile* profile = Profile::getInstance();
    ChallengeManager* challenges = ChallengeManager::getInstance();
    if (!definitions || !profile || !challenges || !definitions->serverFeaturesEnabled ||
        !definitions->royalQuestsEnabled)
        return;
    const bool fromBoard = miPreviousSceneKind >= 3 && miPreviousSceneKind <= 5;
    const VillageRules* rules = mpBoardRules ? mpBoardRules : (mpVillage ? mpVillage->GetRules() : nullptr);
    if (!fromBoard || (rules && rules->BoardMode == kVillageRoyalQuestBoardMode) || !profile->CanShowLeaderboardsIcon() ||
        !SocialManager::isAnySocialFrameworkAvailable() || challenges->GetRemainingRoyalQuestsToday() <= 0)
        return;
    // With check_rq at 0 the news comes once per run, and the test for 0 also keeps the remainder
    // from dividing by it. At 1 each return is due, since n % 1 is 0.
    const int every = definitions->check_rq;
    const bool due = every == 0 ? sVillageRoyalQuestHelpNotices == 0 : sVillageRoyalQuestHelpNotices % every == 0;
    if (!due) {
        // A return between two notices counts too: with a period of 3 the
        // news comes on the first, fourth, seventh ... return, where counting
        // the notices alone would bring it once a run and never again.
        if (every != 0)
            ++sVillageRoyalQuestHelpNotices;
        return;
    }
    challenges->RefreshFriendsRoyalQuests();
    // Three searches in order of preference: the first hit wins, and kind tells the listener which
    // one it was.
    int kind = 1;
    ServerQuestData* quest = challenges->GetRandomQuestAlmostFinished();
    if (!quest) {
        kind = 2;
        quest = challenges->GetRandomQuestOneSpotLeft();
    }
    if (!quest) {
        kind = 3;
        quest = challenges->GetRandomQuestNotSeenOnTheList();
    }
    // The counter stays put when no quest is found, so the next return is still due and looks
    // again.
    if (!quest)
        return;
    dispatchEvent(new ORVEvent("ORVEventFriendsRequiresHelpWithRoyalQuest", kORVEventFriendsRequiresHelpWithRoyalQuest,
                               new FriendsRequiresHelpWithRoyalQuestData(quest, kind)));
    ++sVillageRoyalQuestHelpNotices;
}

// ---------------------------------------------------------------------------
// Trade offers

void VillageScene::OnNewTradeOffer(const TradeOfferDefinition* offer, int villageId)
{
    if (!offer || !mpVillage || villageId != mpVillage->GetId() || FindPopup(TradeOffersPopup::kType))
        return;
    // The queue keeps the pointer, not a copy, so the offer must live until its bubble is made.
    // While a bubble is up the offer waits, and the timer in ShowNewTradeOffer fetches it.
    if (mbEntered)
        mTradeOffersWaiting.push_back(offer);
    if (!mpTradeOfferBubble)
        ShowNewTradeOffer();
}

// Draws an offer as a picture: what is given on the left, an arrow, what is got on the right. The
// parts are placed around the arrow and then shifted into the box. The caller has to add the
// returned node to the scene.
kiln::Node* VillageScene::CreateTradeOfferBubble(const TradeOfferDefinition* offer) const
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    kiln::Node* content = kiln::Node::create();
    kiln::Sprite* arrow = kiln::Sprite::createWithSpriteFrameName("resource_tooltip_05.png");
    arrow->setPosition(kiln::Vec2(0.0f, -10.0f));
    content->addChild(arrow);
    const float f = arrow->getContentSize().width / 2 + 5.0f;
    kiln::Size s;
    const ResourceDefinition* given =
        offer->CostKind == kVillageTradeResource && definitions ? definitions->GetResourceDefinition(offer->CostId)
                                                                : nullptr;
    if (given) {
        kiln::Sprite* image = kiln::Sprite::createWithSpriteFrameName(given->IconFrameName());
        image->setAnchorPoint(kiln::Vec2(1.0f, 0.5f));
        image->setScale(0.6f);
        image->setPosition(kiln::Vec2(-f, 0.0f));
        content->addChild(image);
        s = kiln::Size(image->getContentSize().width * 0.6f, image->getContentSize().height * 0.6f);
    }
    std::string icon;
    float scale = 0.6f;
    float shift = 0.0f;
    if (offer->RewardKind == kVillageTradeCurrency) {
        icon = offer->RewardId == CurrencyRunes       ? "puzzle_rune.png"
               : offer->RewardId == CurrencyInfluence ? "gui_influence.png"
                                                      : "puzzle_coin.png";
        scale = offer->RewardId == CurrencyInfluence ? 0.9f : 0.6f;
    } else if (offer->RewardKind == kVillageTradeEntity) {
        const EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(offer->RewardId) : nullptr;
        // An entity unknown to the definitions leaves icon empty, and the right side stays blank.
        if (entity)
            icon = entity->graphicsName + ".png";
        shift = -12.0f;
    } else if (offer->RewardKind == kVillageTradeResource) {
        const ResourceDefinition* got = definitions ? definitions->GetResourceDefinition(offer->RewardId) : nullptr;
        if (got)
            icon = got->IconFrameName();
    }
    if (!icon.empty()) {
        kiln::Sprite* image = kiln::Sprite::createWithSpriteFrameName(icon);
        image->setAnchorPoint(kiln::Vec2(0.0f, 0.5f));
        image->setScale(scale);
        image->setPosition(kiln::Vec2(f + shift, 0.0f));
        content->addChild(image);
    }
    // The given picture's width counts twice, once for each side, which keeps the arrow in the
    // middle. An arrow 30 wide makes f 20, and a picture of 100 by 80 shrinks to 60 by 48: the box
    // is 40 + 120 + 20 = 180 by 68. Without a given resource s is zero.
    const kiln::Size size(2 * f + 2 * s.width + 20.0f, s.height + 20.0f);
    content->setContentSize(size);
    content->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // The parts were laid out around the arrow; the box's centre is their origin.
    for (kiln::Node* part : content->getChildren())
        part->setPosition(part->getPosition() + kiln::Vec2(size.width / 2, size.height / 2));

    MWScale9Node* frame = MWScale9Node::create("tile_border_33.png", "tile_border_34.png", "tile_border_35.png", size);
    kiln::Sprite* tail = kiln::Sprite::createWithSpriteFrameName("text_bubble_tail_04.png");
    kiln::Node* bubble = kiln::Node::create();
    const kiln::Size frameSize = frame ? frame->getContentSize() : size;
    const kiln::Size tailSize = tail->getContentSize();
    if (frame) {
        frame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        frame->setPosition(kiln::Vec2(frameSize.width / 2, frameSize.height / 2));
        bubble->addChild(frame, 3);
    }
    content->setPosition(kiln::Vec2(frameSize.width / 2, frameSize.height / 2));
    bubble->addChild(content, 3);
    tail->setFlippedX(true);
    // The tail overlaps the frame by 8, and its lower z order puts that edge behind the frame. For
    // a frame 180 wide and a tail of 24, x is 90 + 90 + 12 - 8 = 184.
    tail->setPosition(kiln::Vec2(frameSize.width / 2 + frameSize.width / 2 + tailSize.width / 2 - 8.0f, 15.0f));
    bubble->addChild(tail, 2);
    bubble->setContentSize(
        kiln::Size(frameSize.width + tailSize.width, std::max(frameSize.height, tailSize.height)));
    // Anchored at the lower right, on the tail's side, so the bubble grows and shrinks from the
    // corner nearest the port.
    bubble->setAnchorPoint(kiln::Vec2(1.0f, 0.0f));
    return bubble;
}

// Announces the waiting offers one after another. A call takes the oldest and starts a timer that
// calls this again; the chain stops when the queue is empty.
void VillageScene::ShowNewTradeOffer()
{
    if (mTradeOffersWaiting.empty())
        return;
    const TradeOfferDefinition* offer = mTradeOffersWaiting.front();
    // Taken off before the port is looked for, so an offer that cannot be shown is dropped and
    // does not block the next.
    mTradeOffersWaiting.pop_front();
    if (mpTradeOfferBubble) {
        mpTradeOfferBubble->removeFromParent();
        mpTradeOfferBubble = nullptr;
    }
    MapSlotDefinition* port = nullptr;
    for (auto& [id, slot] : mLayout.slots)
        if (slot->spotType == TradePort::kSpotType) {
            port = slot.get();
            break;
        }
    if (!port || !mpFigureLayer || !offer) {
        kiln::log("VillageScene: no trade port to announce trade offer %d", offer ? offer->Id : -1);
        return;
    }
    kiln::Node* bubble = CreateTradeOfferBubble(offer);
    bubble->setScale(0.1f);
    PlayGameSound(172, false);
    // 0.3 + 2.5 + 0.3 makes 3.1 seconds, just under kVillageTradeBubbleTime, so the bubble has
    // shrunk before the timer removes it.
    bubble->runAction(kiln::Sequence::create(kiln::EaseBackOut::create(kiln::ScaleTo::create(0.3f, 1.0f)),
                                             kiln::DelayTime::create(2.5f),
                                             kiln::EaseBackIn::create(kiln::ScaleTo::create(0.3f, 0.1f)), nullptr));
    // Over the middle of the port's building (its slot when nothing stands there).
    kiln::Vec2 centre = port->position;
    // The building and the bubble may have different parents, so the middle goes through world
    // space to reach the layer's coordinates. Graphics without a parent fall back to the slot's
    // position.
    if (kiln::Node* graphics = port->graphics; graphics && graphics->getParent()) {
        const kiln::Size size = graphics->getContentSize();
        centre = mpFigureLayer->convertToNodeSpace(
            graphics->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2)));
    }
    bubble->setPosition(centre + kiln::Vec2(-70.0f, 20.0f));
    mpFigureLayer->addChild(bubble);
    mpTradeOfferBubble = bubble;
    runAction(kiln::Sequence::create(kiln::DelayTime::create(kVillageTradeBubbleTime), kiln::CallFunc::create([this] {
                                         if (mpTradeOfferBubble) {
                                             mpTradeOfferBubble->removeFromParent();
                                             // Cleared so that OnNewTradeOffer, which tests this
                                             // pointer, can show a later offer at once when the
                                             // queue has run dry.
                                             mpTradeOfferBubble = nullptr;
                                         }
                                         ShowNewTradeOffer();
                                     }),
                                     nullptr));
}
