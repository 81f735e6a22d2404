/*
 * Shows a completed challenge as a character with a panel holding title, objective and reward
 * button, and lets the reward be claimed by the button, by a touch or by a timer. Touch and timer
 * go through CollectRewardOrHide, which presses the button, so all three share one claim path.
 * That path ends in Hide, and OnHideFinish does the closing bookkeeping. mbClaimed keeps the claim
 * from running twice, and mpPanel is set to null once the panel is on its way out. A notice of
 * kind kNewKind builds nothing and only passes through the show and hide steps.
 */
#include "Notifications/ChallengeNotification.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "BoardScene/BoardScene.h"
#include "Challenges/ChallengeCell.h"
#include "Challenges/ChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventDispatcher.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "UI/KitText.h"
#include "UI/MWRewardButton.h"
#include "UI/MWScale9Node.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/Director.h"

namespace {

// Shared by all notices of the process, so the next notice goes on with the sound after the last
// one played.
int gChallengeNoticeSoundIndex = 0;
constexpr int kChallengeNoticeDefaultPicture = 2012;
constexpr int kChallengeNoticeCompletedSound = 44;
const kiln::Color3B kChallengeNoticeGreen(150, 165, 21);
const kiln::Color3B kChallengeNoticeInk(97, 62, 34);

// Null also when the running scene is not an MWScene.
MWScene* challengeNoticeRunningScene()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
}

// An empty sprite stands in for a frame that cannot be had, so callers may use the result
// unchecked, but its size may then be zero.
kiln::Sprite* challengeNoticeSprite(const char* frame)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : kiln::Sprite::create();
}

} // namespace

// The base class gets a number of its own for each kind: 1003 for completed, 1004 for new and -1
// for any other.
ChallengeNotification::ChallengeNotification(int kind, ChallengeDefinition* challenge, int mode)
    : Notification(kind == kCompletedKind ? 1003 : kind == kNewKind ? 1004 : -1), miKind(kind),
      mpChallenge(challenge), miMode(mode)
{
}

// Ownership is as with other autoreleased nodes: a failed notice is deleted here, a good one must
// be added or retained by the caller.
ChallengeNotification* ChallengeNotification::create(int kind, ChallengeDefinition* challenge, int mode)
{
    auto* notice = new ChallengeNotification(kind, challenge, mode);
    if (!notice->init()) {
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

int ChallengeNotification::GetSoundIndex()
{
    return gChallengeNoticeSoundIndex;
}

void ChallengeNotification::ResetSoundIndexForTests()
{
    gChallengeNoticeSoundIndex = 0;
}

int ChallengeNotification::GetChallengeId() const
{
    return mpChallenge ? mpChallenge->id : -1;
}

// Builds the parts from the inside out, since each size depends on the one before: reward row,
// objective row, panel, whole notice. Without a challenge it fails, so the other methods of a
// created notice may use mpChallenge unchecked.
bool ChallengeNotification::init()
{
    if (!kiln::Node::init() || !mpChallenge)
        return false;
    // Other kinds stay without panel, button and sounds, which is why later methods check for
    // these before using them.
    if (miKind != kCompletedKind)
        return true;
    mvSounds = {96, 97, 98};

    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // A presenter of -1 means none is set, and the default picture is taken.
    const int pictureId = mpChallenge->presenter == -1 ? kChallengeNoticeDefaultPicture : mpChallenge->presenter;
    // The id is looked up among the workers first and among all entities second. If neither knows
    // it, the file name stays empty, and an empty node replaces a picture that cannot be made.
    const EntityDefinition* worker = definitions ? definitions->GetWorkerDefinition(pictureId) : nullptr;
    if (!worker && definitions)
        worker = definitions->GetEntityDefinition(pictureId);
    const std::string frameName = worker ? worker->graphicsName + ".png" : std::string();
    kiln::Node* picture = Notification::CreatePointerNode(frameName, 4);
    if (!picture)
        picture = kiln::Node::create();
    picture->setAnchorPoint(kiln::Vec2(0.5f, 0.f));
    addChild(picture);
    // The worker's opaque part: its feet stand on the notice's bottom edge.
    kiln::Rect opaque(0, 0, picture->getContentSize().width, picture->getContentSize().height);
    // Without a sprite under this tag the whole picture node counts as opaque.
    if (auto* sprite = dynamic_cast<kiln::Sprite*>(picture->getChildByTag(1010)))
        if (kiln::SpriteFrame* frame = sprite->getSpriteFrame())
            opaque = frame->getSourceColorRect();

    kiln::Node* reward = CreateReward();
    // The reward's width is the least width of the objective row, and the wider of the two sets
    // the panel. A reward of 200 gives a row of 324 and asks for a panel of 364, which CreatePanel
    // may still widen to its minimum.
    kiln::Node* objective = CreateObjectiveRow(reward->getContentSize().width);
    mpPanel = CreatePanel(std::max(reward->getContentSize().width + 40.f, objective->getContentSize().width + 40.f));
    const kiln::Size panel = mpPanel->getContentSize();
    mpPanel->setAnchorPoint(kiln::Vec2(0.5f, 0.f));
    // The panel stands on top of the opaque part, and the picture is lowered by the empty strip
    // beneath it. With an opaque part that starts at y 10 and is 200 high, the picture goes to y
    // -10 and the panel begins at y 200.
    mpPanel->setPosition(kiln::Vec2(panel.width / 2, opaque.size.height));
    picture->setPosition(kiln::Vec2(mpPanel->getPositionX(), -opaque.origin.y));

    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* title = texts ? texts->CreateLabel(KitText("ch_popup_completed"), kFontConfig30Bold,
                                                    kiln::TextHAlignment::LEFT, 0)
                               : nullptr;
    // Holds when there is no title label; the objective then moves up into its place.
    float titleBottom = panel.height - 5;
    if (title) {
        title->setColor(kChallengeNoticeGreen);
        title->setAnchorPoint(kiln::Vec2(0.5f, 1.f));
        title->setPosition(kiln::Vec2(panel.width / 2, panel.height - 5));
        mpPanel->addChild(title, 5);
        titleBottom = title->getPositionY() - title->getContentSize().height;
    }
    objective->setAnchorPoint(kiln::Vec2(0.5f, 1.f));
    objective->setPosition(kiln::Vec2(panel.width / 2, titleBottom - 5));
    mpPanel->addChild(objective, 5);
    // Button and label are centred on the row's y 0 instead of standing on it, so the row is
    // raised by the full button height plus 8 to stay inside the panel.
    reward->setPosition(kiln::Vec2((panel.width - reward->getContentSize().width) / 2,
                                   reward->getContentSize().height + 8));
    mpPanel->addChild(reward, 4);
    addChild(mpPanel);
    setContentSize(kiln::Size(panel.width, opaque.size.height + panel.height));
    setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return true;
}

// Besides returning the row it sets mpMenu and mpRewardButton. If no button can be made, the row
// holds just the label, and CollectRewardOrHide later hides the notice without a claim.
kiln::Node* ChallengeNotification::CreateReward()
{
    kiln::Node* row = kiln::Node::create();
    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2(0.f, 0.f));
    mpMenu->setPosition(kiln::Vec2(0.f, 0.f));
    // Kept for categories that have no case below, such as caravan challenges.
    const char* source = "reward button - ?";
    switch (mpChallenge->category) {
    case ChallengeCategoryStory:
        source = "reward button - quest";
        break;
    case ChallengeCategoryGeneric:
        source = "reward button - challenge";
        break;
    case ChallengeCategoryRoyalQuest:
        source = "reward button - royal quest";
        break;
    case ChallengeCategoryEndless:
        source = "reward button - quest - closed village";
        break;
    default:
        break;
    }
    mpRewardButton = MWRewardButton::createForReward(
        2, mpChallenge->rewards, [this](kiln::Ref* sender) { ClaimRewardCallback(sender); }, source, false, 0, 1);
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(KitText("ch_reward"), kFontConfig24Bold,
                                                    kiln::TextHAlignment::LEFT, 0)
                               : nullptr;
    const float labelWidth = label ? label->getContentSize().width : 0.f;
    float width = labelWidth;
    float height = 0.f;
    if (mpRewardButton) {
        ChallengeDefinition* challenge = mpChallenge;
        // Paid only for a claim that happens: a challenge claimed meanwhile
        // (in the almanac, or a caravan's second claim) pays nothing twice.
        mpRewardButton->SetClaim([this] {
            if (ChallengeManager* hub = ChallengeManager::getInstance(); hub && hub->ClaimChallenge(mpChallenge)) {
                // For kind 4 targetCount is passed on to the profile and is not shown as an
                // amount: ObjectiveText leaves it out for this kind.
                if (mpChallenge->objectiveKind == 4)
                    if (Profile* profile = Profile::getInstance())
                        profile->CompleteUnlockPuzzleChallenge(mpChallenge->targetCount);
                return true;
            }
            // Nothing to pay: the notice still goes, a frame later (the
            // button is in the middle of its tap).
            mbClaimed = true;
            // The timer must not try the claim again during the wait. mbClaimed, set just before,
            // makes ClaimRewardCallback return at once and turns touches away.
            stopActionByTag(kAutoClaimActionTag);
            runAction(kiln::Sequence::create(kiln::DelayTime::create(0), kiln::CallFunc::create([this] { Hide(); }),
                                             nullptr));
            return false;
        });
        // Captures the challenge and not the notice, so it does not depend on the notice still
        // being there when the rewards have been given.
        mpRewardButton->mOnRewardsGiven = [challenge](kiln::Ref*) { ChallengeCell::OnRewardCollected(challenge); };
        mpRewardButton->SetActive(true);
        mpRewardButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        const kiln::Size button = mpRewardButton->getContentSize();
        // A label of 80 and a button of 100 make a row of 188: the label ends at 80, and the
        // button, centred at 138, begins at 88.
        width = button.width + labelWidth + 8;
        height = button.height;
        mpRewardButton->setPosition(kiln::Vec2(width - button.width / 2, 0.f));
        mpMenu->addChild(mpRewardButton);
    }
    row->addChild(mpMenu);
    if (label) {
        label->setAnchorPoint(kiln::Vec2(0.f, 0.5f));
        label->setColor(kChallengeNoticeGreen);
        label->setPosition(kiln::Vec2(0.f, 0.f));
        row->addChild(label);
    }
    row->setContentSize(kiln::Size(width, height));
    // Done while the notice is being built, so the challenge stops counting as newly unlocked even
    // before Show.
    if (Profile* profile = Profile::getInstance())
        profile->RemoveNewlyUnlockedObject(2, mpChallenge->id, true, -1);
    return row;
}

// Puts together the challenge's text, its target and what is left. With a target of 5 and a
// progress of 3 the text is followed by 5 and the wording for 2 left; with a progress of 5 or more
// it ends in the "done" text.
std::string ChallengeNotification::ObjectiveText() const
{
    const int kind = mpChallenge->objectiveKind;
    std::string text = KitText(mpChallenge->textKey.c_str());
    // These kinds show their text alone, without numbers.
    if (kind == 4 || kind == 10 || kind == 11 || kind == 18 || kind > 25 || kind < 0)
        return text;
    text += " " + std::to_string(mpChallenge->targetCount) + " ";
    // These two kinds show the target but no progress.
    if (kind == 16 || kind == 1)
        return text;
    // Royal quests take their progress from the manager; the definition's own count is used for
    // them just when there is no manager.
    int progress = mpChallenge->CurrentCount;
    if (mpChallenge->category == ChallengeCategoryRoyalQuest)
        if (ChallengeManager* hub = ChallengeManager::getInstance())
            progress = hub->GetChallengeCurrentCount(mpChallenge->id);
    // Widened before subtracting, so extreme counts cannot overflow an int. Progress beyond the
    // target gives a negative number, which counts as done.
    const long long left = static_cast<long long>(mpChallenge->targetCount) - progress;
    if (left < 1)
        return text + KitText("ch_done");
    return text + KitLeftText(left);
}

// Lays out a frame with the icon at the left and the text beside it, at least 324 wide and always
// 68 high. A plain node takes over when the frame cannot be made, so the caller gets a row in
// either case.
kiln::Node* ChallengeNotification::CreateObjectiveRow(float width)
{
    const kiln::Size size(std::max(width, 324.f), 68.f);
    MWScale9Node* frame = MWScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png", size);
    kiln::Node* row = frame ? static_cast<kiln::Node*>(frame) : kiln::Node::create();
    row->setContentSize(size);
    row->setAnchorPoint(kiln::Vec2(0.f, 0.f));
    row->setPosition(kiln::Vec2(0.f, 0.f));
    float iconX = size.width * 0.05f;
    float iconWidth = 0.f;
    const int kind = mpChallenge->objectiveKind;
    // Kinds outside 0 to 25 have no icon, and their text moves left because iconWidth stays 0.
    if (kind >= 0 && kind <= 25)
        if (kiln::Node* icon = mpChallenge->CreateIcon()) {
            const float height = icon->getContentSize().height;
            // Icons are only ever shrunk: one 128 high gets a scale of 0.5, one 40 high keeps 1.
            // The check avoids a division by zero for an icon without height.
            const float scale = height > 0 ? std::min(64.f / height, 1.f) : 1.f;
            icon->setScale(scale);
            icon->setAnchorPoint(kiln::Vec2(0.f, 0.5f));
            icon->setPosition(kiln::Vec2(iconX, size.height * 0.5f));
            row->addChild(icon, 1);
            iconWidth = icon->getContentSize().width * scale;
        }
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Kept from going negative because it is cast to unsigned below. A row of 324 with an icon 64
    // wide leaves 291.6 - 64 = 227.6, so lines wrap at 227.
    const float maxWidth = std::max(0.f, size.width * 0.9f - iconWidth);
    if (kiln::Label* label = texts ? texts->CreateLabel(ObjectiveText(), kFontConfig18, kiln::TextHAlignment::LEFT,
                                                        static_cast<unsigned>(maxWidth))
                                   : nullptr) {
        label->setAnchorPoint(kiln::Vec2(0.f, 1.f));
        label->setColor(kChallengeNoticeInk);
        label->setPosition(kiln::Vec2(iconX + iconWidth + 4, size.height * 0.8f));
        row->addChild(label, 1);
    }
    row->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return row;
}

// Assembles the panel from one corner and one edge picture, turned for each side, plus a stretched
// middle and an ornament at the bottom. Widths below the minimum are raised to it; the height is
// fixed.
kiln::Node* ChallengeNotification::CreatePanel(float width)
{
    const float W = std::max(width, kMinimumPanelWidth);
    const float H = kPanelHeight;
    kiln::Node* panel = kiln::Node::create();
    panel->setContentSize(kiln::Size(W, H));
    panel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    kiln::Sprite* ornament = challengeNoticeSprite("challanges_cloud_05.png");
    const kiln::Size corner = challengeNoticeSprite("challanges_cloud_01.png")->getContentSize();
    // A divisor below, so at least 1 even when the frame is missing and the sprite is empty.
    const float ew = std::max(1.f, challengeNoticeSprite("challanges_cloud_02.png")->getContentSize().width);
    // The panel's lower edge is lifted so that the ornament reaches below it: an ornament 40 high
    // gives 40 / 2 - 6 = 14.
    const float b = ornament->getContentSize().height / 2 - 6;
    // Stretch factors for the edges between two corners. A panel 400 wide with corners of 50 and
    // an edge picture of 20 needs (400 - 100) / 20 = 15. The upright sides use the same picture
    // turned by a quarter, so they too divide by its width. A panel too small for its corners gets
    // 0, not a negative scale that would mirror the picture.
    const float t = std::max(0.f, (W - 2 * corner.width) / ew);
    const float u = std::max(0.f, (H - b - 2 * corner.height) / ew);
    // The scale acts along the picture's own axes before it is turned, so the stretch of an
    // upright side is also given as sx.
    auto piece = [panel](kiln::Sprite* sprite, kiln::Vec2 anchor, float rotation, kiln::Vec2 at, float sx, float sy,
                         int z) {
        sprite->setAnchorPoint(anchor);
        sprite->setRotation(rotation);
        sprite->setPosition(at);
        sprite->setScale(sx, sy);
        panel->addChild(sprite, z);
    };
    piece(ornament, {0.5f, 0.f}, 0, {W / 2, 0}, 1, 1, 2);
    const float cw = corner.width;
    const float ch = corner.height;
    piece(challengeNoticeSprite("challanges_cloud_01.png"), {0, 1}, 270, {0, b}, 1, 1, 2);
    piece(challengeNoticeSprite("challanges_cloud_02.png"), {1, 1}, 180, {cw, b}, t, 1, 0);
    piece(challengeNoticeSprite("challanges_cloud_01.png"), {0, 1}, 180, {W, b}, 1, 1, 0);
    piece(challengeNoticeSprite("challanges_cloud_02.png"), {0, 1}, -90, {0, b + ch}, u, 1, 0);
    piece(challengeNoticeSprite("challanges_cloud_01.png"), {0, 1}, 0, {0, H}, 1, 1, 0);
    piece(challengeNoticeSprite("challanges_cloud_01.png"), {0, 1}, 90, {W, H}, 1, 1, 5);
    piece(challengeNoticeSprite("challanges_cloud_02.png"), {0, 1}, 0, {cw, H}, t, 1, 0);
    piece(challengeNoticeSprite("challanges_cloud_02.png"), {1, 1}, 90, {W, b + ch}, u, 1, 0);
    // t * ew and u * ew are the inner width and height again, here divided by the middle picture's
    // own size.
    piece(challengeNoticeSprite("challanges_cloud_03.png"), {0, 0}, 0, {cw, b + ch}, t * ew / std::max(1.f,
          challengeNoticeSprite("challanges_cloud_03.png")->getContentSize().width), u * ew / std::max(1.f,
          challengeNoticeSprite("challanges_cloud_03.png")->getContentSize().height), 0);
    return panel;
}

// Plays the sounds in turn across notices: index 2 plays 98 and stores (2 + 1) % 3 = 0, so the
// next notice begins again with 96. A notice without sounds leaves the shared index alone.
void ChallengeNotification::PlayNextSound()
{
    if (mvSounds.empty())
        return;
    const size_t index = static_cast<size_t>(gChallengeNoticeSoundIndex) % mvSounds.size();
    MWScene::PlayGameSound(mvSounds[index], false);
    gChallengeNoticeSoundIndex = static_cast<int>((index + 1) % mvSounds.size());
}

// Starts the entrance and, in modes 1 and 2, the timer that collects the reward by itself. In
// other modes the notice stays until it is touched.
void ChallengeNotification::Show(MWScene* scene)
{
    if (miKind == kNewKind) {
        // Nothing is shown for this kind. The delays of 0 let both steps run from the action
        // system and not inside Show, so the caller is done with Show before the notice finishes.
        runAction(kiln::Sequence::create(kiln::DelayTime::create(0), kiln::CallFunc::create([this] { OnShowFinish(); }),
                                         kiln::DelayTime::create(0), kiln::CallFunc::create([this] { Hide(); }),
                                         nullptr));
        return;
    }
    PlayNextSound();
    Notification::Show(scene);
    if (miKind == kCompletedKind)
        MWScene::PlayGameSound(kChallengeNoticeCompletedSound, false);
    // The panel waits for the first move of 0.3 seconds and then pops up, so it is at full size
    // after 0.6 seconds, a little after the notice has settled at 0.45.
    if (mpPanel) {
        mpPanel->setScale(0);
        mpPanel->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.3f),
                                                  kiln::EaseBackOut::create(kiln::ScaleTo::create(0.3f, 1.f)), nullptr));
    }
    SetTouchEnabled(true);
    // Hide finds this layer again by the same z order, so the notice's own z order must not change
    // while it is up.
    if (scene)
        scene->AddShadowLayer(48, getLocalZOrder() - 1, 0.225f);
    const float x = getPositionX();
    const float h = getContentSize().height;
    // Rises a little too far and sinks back: a notice 200 high goes to y 190 and then to 180. The
    // targets are absolute, so the start height does not matter.
    runAction(kiln::Sequence::create(kiln::EaseSineOut::create(kiln::MoveTo::create(0.3f, kiln::Vec2(x, 0.95f * h))),
                                     kiln::EaseSineInOut::create(kiln::MoveTo::create(0.15f, kiln::Vec2(x, 0.9f * h))),
                                     kiln::CallFunc::create([this] { OnShowFinish(); }), nullptr));
    if (miMode == 1 || miMode == 2) {
        // In mode 1 the timer comes due as the notice settles: whichever
        // comes first, the reward is collected then, never skipped.
        kiln::Action* timer = kiln::Sequence::create(kiln::DelayTime::create(miMode == 1 ? 0.45f : 1.6f),
                                                     kiln::CallFunc::create([this] {
                                                         if (IsBusy())
                                                             mbCollectWhenSettled = true;
                                                         else
                                                             CollectRewardOrHide();
                                                     }),
                                                     nullptr);
        // The tag lets a claim or Hide stop the timer.
        timer->setTag(kAutoClaimActionTag);
        runAction(timer);
    }
}

void ChallengeNotification::OnShowFinish()
{
    // Goes first, because CollectRewardOrHide does nothing while the notice is still busy.
    Notification::OnShowFinish();
    if (mbCollectWhenSettled) {
        mbCollectWhenSettled = false;
        CollectRewardOrHide();
    }
}

// Presses the reward button as a tap would, so claim, payment and callback run in their usual
// order. Without a button, or once claimed, it just hides the notice.
void ChallengeNotification::CollectRewardOrHide()
{
    if (IsBusy())
        return;
    if (miKind == kCompletedKind && mpRewardButton && !mbClaimed) {
        mpRewardButton->Activate();
        return;
    }
    Hide();
}

// A touch anywhere collects the reward, except in mode 1, where this is left to the timer. Touches
// are swallowed even when they do nothing, until the claim; after it they pass on to whatever lies
// below.
bool ChallengeNotification::onTouchBegan(kiln::Touch*, kiln::Event*)
{
    if (mbClaimed)
        return false;
    if (!IsBusy() && miMode != 1)
        CollectRewardOrHide();
    return true;
}

// The button's callback: plays the burst, tells the challenge lists to refresh, updates the
// almanac flag and sends the notice away. A second call returns at once.
void ChallengeNotification::ClaimRewardCallback(kiln::Ref*)
{
    if (mbClaimed)
        return;
    stopActionByTag(kAutoClaimActionTag);
    mbClaimed = true;
    MWScene* scene = dynamic_cast<MWScene*>(getParent());
    if (!scene)
        scene = challengeNoticeRunningScene();
    if (ORVParticle* burst = scene ? ParticleCache::getInstance()->GetParticle("Particles/challenge_big_particle.plist")
                                   : nullptr) {
        burst->setAutoRemoveOnFinish(true);
        burst->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        if (mpPanel) {
            // The panel's anchor point in its own coordinates: for a panel 400 wide anchored at
            // (0.5, 0) this is (200, 0), the middle of its lower edge. It has to be read before
            // the panel is removed below.
            const kiln::Vec2 anchor(mpPanel->getAnchorPoint().x * mpPanel->getContentSize().width,
                                    mpPanel->getAnchorPoint().y * mpPanel->getContentSize().height);
            burst->setPosition(mpPanel->convertToWorldSpace(anchor));
        }
        scene->addChild(burst, INT_MAX);
    }
    // Story challenges have their own event; every other category, royal quests and caravans
    // included, refreshes the generic list.
    if (mpChallenge->category == ChallengeCategoryStory)
        dispatchEvent(new ORVEvent("ORVeventRefreshStoryChallenges ", kORVEventRefreshStoryChallenges));
    else
        dispatchEvent(new ORVEvent("ORVeventRefreshGenericChallenges", kORVEventRefreshGenericChallenges));
    Profile* profile = Profile::getInstance();
    if (VillageDefinition* village = profile ? profile->CurrentVillageDefinition : nullptr) {
        const int villageKind = village->GetVillageState();
        ChallengeManager* hub = ChallengeManager::getInstance();
        // Completed challenges still waiting in the current village; which category is counted
        // depends on the village's state. The tab flag is cleared only when none is left.
        int left = 0;
        if (hub && villageKind <= 2)
            left = hub->GetCompletedChallengesCount(ChallengeCategoryStoryAndGeneric, village->GetId());
        else if (hub && (villageKind == 3 || villageKind == 4))
            left = hub->GetCompletedChallengesCount(ChallengeCategoryEndless, village->GetId());
        if (left == 0)
            profile->SetAlmanacTabFlag(2, 2, false, true);
    }
    // The panel goes with the tap that claimed it, drawn no more from now.
    if (mpPanel) {
        mpPanel->setVisible(false);
        mpPanel->runAction(kiln::RemoveSelf::create(true));
        // Tells Hide that the panel is already dealt with.
        mpPanel = nullptr;
    }
    Hide();
}

// Ends the notice both after a claim and without one. A notice of kind kNewKind has neither shadow
// nor movement to undo and finishes at once.
void ChallengeNotification::Hide()
{
    Notification::Hide();
    if (miKind == kNewKind) {
        OnHideFinish();
        return;
    }
    if (MWScene* scene = challengeNoticeRunningScene())
        scene->RemoveShadowLayer(getLocalZOrder() - 1, 0.225f);
    // Still set when the notice leaves without a claim.
    if (mpPanel) {
        mpPanel->setVisible(false);
        mpPanel->runAction(kiln::RemoveSelf::create(true));
        mpPanel = nullptr;
    }
    // Otherwise the timer could come due during the way out and start a second Hide.
    stopActionByTag(kAutoClaimActionTag);
    const float x = getPositionX();
    const float h = getContentSize().height;
    // The entrance in reverse: a short rise to 0.95 of the height, then down to y 0.
    runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::MoveTo::create(0.15f, kiln::Vec2(x, 0.95f * h))),
                                     kiln::EaseSineOut::create(kiln::MoveTo::create(0.3f, kiln::Vec2(x, 0.f))),
                                     kiln::CallFunc::create([this] { OnHideFinish(); }), nullptr));
}

// Logs the completed challenge and settles caravan challenges once the notice is gone from view.
// Both are skipped on a board that has no village; a running scene that is no board does not count
// as such.
void ChallengeNotification::OnHideFinish()
{
    auto* board = dynamic_cast<BoardScene*>(challengeNoticeRunningScene());
    Profile* profile = Profile::getInstance();
    VillageDefinition* village = profile ? profile->CurrentVillageDefinition : nullptr;
    const bool villageless = board && !board->GetVillageDefinition();
    if (!villageless) {
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        // Notices in mode 1 are not logged.
        if (miKind == kCompletedKind && miMode != 1 && village && definitions &&
            definitions->GetVillageDefinition(village->GetId())) {
            const int kind = village->GetVillageState();
            // mbClaimed is also true when the button was pressed but the claim had nothing to pay.
            FuseboxxHelper::Log("Challenge completed", "Village ID", std::to_string(village->GetId()), 25,
                                new FuseboxxChallengeCompletedData{mpChallenge->category == ChallengeCategoryStory,
                                                                   mpChallenge->category == ChallengeCategoryGeneric,
                                                                   mbClaimed, kind == 3 || kind == 4});
        }
        // A caravan challenge the notice did not get to claim is claimed now;
        // one already claimed is never claimed again.
        if (miKind == kCompletedKind && mpChallenge->category == ChallengeCategoryCaravan &&
            mpChallenge->State != ChallengeStateClaimed)
            if (ChallengeManager* hub = ChallengeManager::getInstance())
                hub->ClaimChallenge(mpChallenge);
    }
    // Comes last, after the notice's own fields have been read for the log and the claim.
    Notification::OnHideFinish();
}
