/*
 * Builds a row for one badge group and keeps it in step with the player's progress. Two tiers
 * steer it: the current one, the first not done, gives description, score and filling icon, while
 * the reward tier, the first whose reward is not taken, gives target and button. A first pass in
 * init lays everything out; Refresh then changes the existing nodes as scores move, and
 * TryCollectReward pays, saves, clears the row and runs init again. The tiers are plain pointers
 * into the achievement data, so a change to one is seen by whoever else reads it.
 */
#include "Almanac/BadgesCell.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "Almanac/AlmanacLabel.h"
#include "Almanac/AlmanacSilhouette.h"
#include "Almanac/BadgesTab.h"
#include "Challenges/AchievementManager.h"
#include "UI/GuiHelpers.h"
#include "Data/AchievementDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Tutorial/FingerPointer.h"
#include "UI/MWRewardButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/renderer/GLProgramCache.h"

namespace {

kiln::Label* badgesCellLabel(const std::string& text, FontConfigType font, const kiln::Color3B& colour)
{
    kiln::Label* label = CreateAlmanacLabel(text, font, colour);
    // Anchored at the lower left, so that positions and widths can simply be added up when title,
    // score and target are set side by side.
    label->setAnchorPoint(kiln::Vec2(0, 0));
    return label;
}

std::string badgesCellNumber(const char* format, int value)
{
    // Room enough for any int: the longest text, a slash with -2147483648, takes 13 characters
    // with its end mark.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// An empty node the size of the badge's backing, with the backing centred in it.
kiln::Node* badgesCellIconBase()
{
    kiln::Node* icon = kiln::Node::create();
    kiln::Sprite* backing = kiln::Sprite::createWithSpriteFrameName("stats_badge_02.png");
    // Without the backing the node keeps a zero size, and whatever is centred in it lands on its
    // origin.
    if (backing) {
        icon->setContentSize(backing->getContentSize());
        backing->setPosition(kiln::Vec2(icon->getContentSize().width / 2, icon->getContentSize().height / 2));
        icon->addChild(backing, -1);
    }
    return icon;
}

} // namespace

BadgesCell* BadgesCell::create(int groupId, const kiln::Size& size, BadgesTab* tab)
{
    auto* cell = new BadgesCell(tab);
    if (!cell->init(groupId, size)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// Targets count from zero and not from the tier below, so progress within a tier needs the target
// under it. With targets 10, 25 and 50, index 2 gives 25; index 0 has nothing below and gives 0.
int BadgesCell::PreviousTarget(int index) const
{
    return index > 0 && index <= static_cast<int>(mvTiers.size()) ? mvTiers[static_cast<size_t>(index - 1)]->target
                                                                   : 0;
}

float BadgesCell::TierRatio(const AchievementDefinition* tier, float score, float span)
{
    if (span <= 0)
        return tier && tier->IsDone ? 1.0f : 0.0f;
    // With targets 10 and 25 and a best score of 16, score is 6 and span 15, which gives 0.4. The
    // clamp holds a best score beyond the target at a full bar.
    return std::clamp(score / span, 0.0f, 1.0f);
}

// Runs at creation and again on the same object after a reward is collected, so it resets the
// tiers and flags itself. It does not remove old children or clear the pointers to them; whoever
// calls it again must do that first. A group without tiers fails before anything is added.
bool BadgesCell::init(int groupId, const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    miGroupId = groupId;
    const AchievementManager* manager = AchievementManager::getInstance();
    mvTiers = manager ? manager->GetBadgeGroup(groupId) : std::vector<AchievementDefinition*>();
    if (mvTiers.empty())
        return false;
    setContentSize(size);
    mpCurrentTier = nullptr;
    miCurrentTierIndex = 0;
    mpRewardTier = nullptr;
    mbRewardAvailable = false;

    // Lines of five icons from the top down; the first line's top lies 47
    // below the row's top (57 in a one-line row), each further line 60 lower
    // (the row grows by 60 a line). An icon is at most 50 high, so a line
    // stays clear of the next one and of the frame's bottom.
    kiln::Vec2 pen(17, size.height - 47);
    // The first match in the group's order counts as the lowest tier. With A paid, B done but
    // waiting and C unfinished, B becomes the reward tier, C the current one, and a reward is
    // available. B and C are active and show their fill; a D after them is drawn empty.
    for (size_t i = 0; i < mvTiers.size(); ++i) {
        AchievementDefinition* tier = mvTiers[i];
        const int previous = PreviousTarget(static_cast<int>(i));
        bool active = false;
        if (!mpRewardTier && !tier->RewardTaken)
            mpRewardTier = tier;
        if (!mpCurrentTier && !tier->IsDone) {
            mpCurrentTier = tier;
            miCurrentTierIndex = static_cast<int>(i);
            active = true;
        } else if (tier->IsDone && !tier->RewardTaken) {
            mbRewardAvailable = true;
            active = true;
        }
        // The best score can still lie below the previous target, so the difference is held at 0
        // or above.
        kiln::Node* icon = CreateTierIcon(tier, active, static_cast<float>(std::max(tier->Highscore - previous, 0)),
                                          static_cast<float>(tier->target - previous));
        icon->setAnchorPoint(kiln::Vec2(0, 1));
        // Refresh finds the current tier's icon again by this tag.
        icon->setTag(kIconTag + static_cast<int>(i));
        icon->setPosition(pen);
        // Only shrinks: an icon 80 high is scaled to 0.625, and the pen moves on by its scaled
        // width.
        if (icon->getContentSize().height > kIconHeight)
            icon->setScale(kIconHeight / icon->getContentSize().height);
        addChild(icon, 1);
        pen.x += icon->getContentSize().width * icon->getScaleX() + 7;
        // After the fifth icon the pen returns to the left edge, one line down.
        if ((i + 1) % 5 == 0) {
            pen.x = 17;
            pen.y -= 60;
        }
    }
    kiln::Size frameSize = size;
    mpFrame = MWScale9Node::create(mbRewardAvailable ? "tile_border_07.png" : "tile_border_05.png",
                                   mbRewardAvailable ? "tile_border_08.png" : "tile_border_06.png",
                                   mbRewardAvailable ? "tile_border_09.png" : "", frameSize);
    if (mpFrame)
        addChild(mpFrame, -1);
    // With every tier done the last one stands in, so the row still has a description and a score.
    if (!mpCurrentTier)
        mpCurrentTier = mvTiers.back();

    // The texts go on the frame if there is one, else straight on the row, so a missing frame does
    // not cost them.
    kiln::Node* labels = mpFrame ? static_cast<kiln::Node*>(mpFrame) : this;
    mpTitleLabel = badgesCellLabel(AlmanacText(mpCurrentTier->descriptionKey) + ":", kFontConfig24Bold, kiln::Color3B(97, 62, 34));
    mpTitleLabel->setPosition(kiln::Vec2(16, size.height - 34));
    labels->addChild(mpTitleLabel, 1);
    mpScoreLabel =
        badgesCellLabel(badgesCellNumber("%i", mpCurrentTier->Highscore), kFontConfig30Bold, kiln::Color3B(150, 165, 21));
    // The target belongs to the reward tier and not to the current one: a finished tier of 25
    // stays as "/25" beside a score of 30 until its reward is collected.
    mpTargetLabel = mpRewardTier ? badgesCellLabel(badgesCellNumber("/%i", mpRewardTier->target), kFontConfig24Bold,
                                                   kiln::Color3B(163, 136, 109))
                                 : nullptr;
    // The title yields to the counter: the row stays inside the frame, in
    // whatever language the description is longer.
    const float counterWidth = mpScoreLabel->getContentSize().width
                               + (mpTargetLabel ? mpTargetLabel->getContentSize().width : 0.0f);
    // Margins of 16 on both sides and the gap of 5 before the score come off first: in a row 441
    // wide with a counter of 100, the title gets 304.
    const float titleRoom = size.width - 2 * 16 - 5 - counterWidth;
    ScaleNodeToFit(mpTitleLabel, kiln::Size(std::max(titleRoom, 1.0f), mpTitleLabel->getContentSize().height));
    mpScoreLabel->setPosition(
        kiln::Vec2(mpTitleLabel->getPositionX() + mpTitleLabel->getContentSize().width * mpTitleLabel->getScaleX() + 5,
                   mpTitleLabel->getPositionY() - 2));
    labels->addChild(mpScoreLabel, 1);
    // With all rewards taken there is neither target nor button, only the score.
    if (mpRewardTier) {
        mpTargetLabel->setPosition(kiln::Vec2(mpScoreLabel->getPositionX() + mpScoreLabel->getContentSize().width,
                                              mpScoreLabel->getPositionY() + 1));
        labels->addChild(mpTargetLabel, 1);
        RebuildRewardButton();
    }
    return true;
}

// The coloured badge is kept for tiers that are done and paid. A tier that is done but waiting
// still takes the progress icon, filled to the end once the best score has reached its target. An
// inactive tier gets ratio 0 whatever its score.
kiln::Node* BadgesCell::CreateTierIcon(AchievementDefinition* tier, bool active, float score, float span)
{
    const float ratio = active ? TierRatio(tier, score, span) : 0.0f;
    if (!tier || !tier->IsDone || !tier->RewardTaken)
        return CreateProgressIcon(ratio);
    kiln::Node* icon = badgesCellIconBase();
    if (kiln::Sprite* badge = kiln::Sprite::createWithSpriteFrameName("stats_badge_01.png")) {
        badge->setPosition(kiln::Vec2(icon->getContentSize().width / 2, icon->getContentSize().height / 2));
        icon->addChild(badge, 0);
    }
    return icon;
}

// Three layers: the backing at the bottom, a pale silhouette over it, and on top the same badge
// picture in a darker brown, uncovered as far as the ratio goes. If the fill cannot be made, the
// icon stays a plain silhouette.
kiln::Node* BadgesCell::CreateProgressIcon(float ratio)
{
    kiln::Node* icon = badgesCellIconBase();
    const kiln::Vec2 centre(icon->getContentSize().width / 2, icon->getContentSize().height / 2);
    if (kiln::Sprite* silhouette = kiln::Sprite::createWithSpriteFrameName("stats_badge_01.png")) {
        silhouette->setPosition(centre);
        DrawAsAlmanacSilhouette(silhouette, kiln::Color3B(202, 180, 154));
        icon->addChild(silhouette, 0);
    }
    kiln::Sprite* fillSprite = kiln::Sprite::createWithSpriteFrameName("stats_badge_01.png");
    kiln::ProgressTimer* fill = fillSprite ? kiln::ProgressTimer::create(fillSprite) : nullptr;
    if (!fill)
        return icon;
    if (kiln::GLProgramCache* cache = kiln::GLProgramCache::getInstance())
        if (kiln::GLProgram* shape = cache->getGLProgram("ShapeShader_MVP"))
            fill->setGLProgram(shape);
    fill->setColor(kiln::Color3B(163, 136, 109));
    fill->setTag(kProgressTag);
    fill->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    fill->setType(kiln::ProgressTimer::Type::BAR);
    // Only the width changes, and the midpoint at the left edge makes it grow to the right: a
    // ratio of 0.4 uncovers the left 40 percent.
    fill->setBarChangeRate(kiln::Vec2(1, 0));
    fill->setMidpoint(kiln::Vec2(0, 0.5f));
    fill->setPercentage(ratio * 100);
    fill->setPosition(centre);
    icon->addChild(fill, 2);
    return icon;
}

void BadgesCell::SetFrameReady(bool ready)
{
    if (mpFrame)
        mpFrame->ChangeImages(ready ? "tile_border_07.png" : "tile_border_05.png",
                              ready ? "tile_border_08.png" : "tile_border_06.png", ready ? "tile_border_09.png" : "");
}

// Reads mpRewardTier and mbRewardAvailable, so both must be set before the call. The old button
// goes first, along with a finger pointer hanging on it, which makes repeated calls harmless;
// without a reward tier the row is left with no button.
void BadgesCell::RebuildRewardButton()
{
    if (mpRewardButton) {
        mpRewardButton->removeFromParentAndCleanup(true);
        mpRewardButton = nullptr;
    }
    if (!mpRewardTier)
        return;
    mpRewardButton = MWRewardButton::createForAchievement(2, mpRewardTier, nullptr, "reward button - badge",
                                                          !mbRewardAvailable, 0, 1);
    if (!mpRewardButton)
        return;
    mpRewardButton->SetActive(mbRewardAvailable);
    mpRewardButton->SetPaidInOneSave(true);
    mpRewardButton->setAnchorPoint(kiln::Vec2(0, 0));
    kiln::Node* parent = mpFrame ? static_cast<kiln::Node*>(mpFrame) : this;
    // The lower right corner, 5 from both edges: on a parent 441 wide a button of 90 starts at
    // 346. TryCollectReward takes this position as the button's lower left corner, so it depends
    // on the (0, 0) anchor above.
    mpRewardButton->setPosition(
        kiln::Vec2(parent->getContentSize().width - mpRewardButton->getContentSize().width - 5, 5));
    parent->addChild(mpRewardButton, 1);
}

// Updates the row without rebuilding it. One step notices that the current tier has been finished
// and offers its reward; the other notices that this reward has been taken and moves on to the
// next tier. As the first needs the reward untaken and the second needs it taken, one call does at
// most one of them.
void BadgesCell::Refresh()
{
    if (!mpCurrentTier)
        return;
    if (mpScoreLabel)
        mpScoreLabel->setString(badgesCellNumber("%i", mpCurrentTier->Highscore));
    if (!mbRewardAvailable && !mpCurrentTier->RewardTaken) {
        if (!mpCurrentTier->IsDone) {
            kiln::Node* icon = getChildByTag(kIconTag + miCurrentTierIndex);
            // Only progress icons carry the fill's tag, so a coloured badge gives null here and is
            // left alone.
            auto* fill = icon ? dynamic_cast<kiln::ProgressTimer*>(icon->getChildByTag(kProgressTag)) : nullptr;
            if (fill) {
                const int previous = PreviousTarget(miCurrentTierIndex);
                fill->setPercentage(
                    TierRatio(mpCurrentTier, static_cast<float>(std::max(mpCurrentTier->Highscore - previous, 0)),
                              static_cast<float>(mpCurrentTier->target - previous)) *
                    100);
            }
        } else {
            mpRewardTier = mpCurrentTier;
            // Set before the rebuild, which makes the button active or not by this flag.
            mbRewardAvailable = true;
            RebuildRewardButton();
            SetFrameReady(true);
        }
    }
    if (mbRewardAvailable && mpCurrentTier->RewardTaken) {
        ++miCurrentTierIndex;
        mbRewardAvailable = false;
        if (miCurrentTierIndex < static_cast<int>(mvTiers.size())) {
            mpCurrentTier = mpRewardTier = mvTiers[static_cast<size_t>(miCurrentTierIndex)];
            RebuildRewardButton();
            if (mpScoreLabel)
                mpScoreLabel->setString(badgesCellNumber("%i", mpCurrentTier->Highscore));
            if (mpTargetLabel)
                mpTargetLabel->setString(badgesCellNumber("/%i", mpCurrentTier->target));
            SetFrameReady(false);
        } else {
            // Past the last tier the index steps back, so it stays valid for mvTiers: with three
            // tiers 2 becomes 3 and then 2 again, and the current tier does not change.
            --miCurrentTierIndex;
        }
    }
    // A longer score pushes the target along.
    if (mpScoreLabel && mpTargetLabel)
        mpTargetLabel->setPositionX(mpScoreLabel->getPositionX() + mpScoreLabel->getContentSize().width);
}

// Nothing changes unless the reward tier is done and the point is on the button. After that the
// order matters: pause the page's refresh, pay and mark the tier, save, rebuild the row, tell the
// listeners, and only then let the page refresh again.
bool BadgesCell::TryCollectReward(const kiln::Vec2& worldPoint)
{
    if (!mpRewardTier || !mpRewardTier->IsDone || !mpCurrentTier || mpCurrentTier->RewardTaken || !mpRewardButton)
        return false;
    // The button's box in world space, edges included, since the point comes in world space too.
    const kiln::Vec2 origin = mpRewardButton->getParent()->convertToWorldSpace(mpRewardButton->getPosition());
    const kiln::Size size = mpRewardButton->getBoundingBox().size;
    if (worldPoint.x < origin.x || worldPoint.y < origin.y || worldPoint.x > origin.x + size.width ||
        worldPoint.y > origin.y + size.height)
        return false;
    // Clearing the highlight below, or an event sent during the payout, would refresh this row
    // while its nodes are being replaced. The page ignores refreshes until it is resumed.
    BadgesTab* tab = mpTab;
    if (tab)
        tab->SuspendRefresh();
    AchievementDefinition* paid = mpRewardTier;
    // Credited, marked taken and saved in one write before anything is shown:
    // a quit in between neither loses the reward nor pays it twice.
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (saves)
        saves->startSaveTransaction();
    mpRewardButton->Activate();
    HideFingerPointer();
    if (tab)
        tab->ClearHighlightedGroup();
    // Must be set before the save, so that the save holds it, and before init, which would
    // otherwise pick the same tier as the reward tier again.
    paid->RewardTaken = true;
    Profile* profile = Profile::getInstance();
    // A crest earned with a badge is the player's as well.
    if (paid->rewardKind == 5 && profile)
        profile->UnlockCrest(paid->rewardValue);
    if (profile)
        profile->SaveWithAchievements();
    if (saves)
        saves->finishSaveTransaction();

    const kiln::Size cellSize = getContentSize();
    mbRewardAvailable = false;
    // This frees the frame, the button and the labels. Their pointers are cleared before init
    // because RebuildRewardButton would otherwise remove a button that no longer exists, and
    // because init may leave some of them unset, such as the target once all rewards are taken.
    removeAllChildrenWithCleanup(true);
    mpFrame = nullptr;
    mpRewardButton = nullptr;
    mpTitleLabel = mpScoreLabel = mpTargetLabel = nullptr;
    init(miGroupId, cellSize);
    dispatchEvent(new ORVEvent("Badger reward collected ", kORVEventBadgeRewardCollected,
                               new ORVEventData<AchievementDefinition*>(mpRewardTier)));
    if (tab)
        tab->ResumeRefresh(true);
    return true;
}

void BadgesCell::ShowFingerPointer()
{
    // One finger on the button however often the row is refreshed.
    if (!mpRewardButton || mpRewardButton->getChildByTag(kFingerTag))
        return;
    FingerPointer* finger = FingerPointer::create(0, 30);
    if (!finger)
        return;
    finger->setPosition(
        kiln::Vec2(mpRewardButton->getContentSize().width / 2, mpRewardButton->getContentSize().height / 2));
    finger->setTag(kFingerTag);
    // As a child of the button the finger moves and disappears with it; the highest order draws it
    // above the button's other children.
    mpRewardButton->addChild(finger, INT_MAX);
}

void BadgesCell::HideFingerPointer()
{
    if (!mpRewardButton)
        return;
    if (auto* finger = dynamic_cast<FingerPointer*>(mpRewardButton->getChildByTag(kFingerTag))) {
        // The tag goes at once, not after the fade: for those 0.2 seconds ShowFingerPointer can
        // already add a new finger, and a second hide does not fade the old one twice.
        finger->setTag(-1);
        finger->runAction(kiln::Sequence::create(kiln::FadeOut::create(0.2f), kiln::RemoveSelf::create(true), nullptr));
    }
}
