/*
 * Builds the banner for a finished achievement or badge and carries it through its life as a chain
 * of actions. init lays out icon and texts and takes the content size from the background, and
 * that height is the distance of both slides. Show slides the banner down, OnShowFinish lets it
 * rest, Hide slides it back and OnHideFinish updates the almanac tab flag. Each step is started by
 * the callback that ends the action sequence before it, so a sequence that is stopped early also
 * stops everything after it.
 */
#include "Notifications/AchievementDoneNotification.h"

#include <algorithm>
#include <utility>

#include "Audio/AudioManager.h"
#include "Data/AchievementDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Challenges/AchievementManager.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

constexpr int kAchievementBannerSound = 44;
// Used for both slides: with the rest between them the banner takes 0.4 + 1.1 + 0.4 = 1.9 seconds
// from Show to OnHideFinish.
constexpr float kAchievementSlideTime = 0.4f;
constexpr float kAchievementRestTime = 1.1f;
// The profile's flag and the event in OnHideFinish both use this tab and flag pair, so listeners
// hear about the same flag that was stored.
constexpr int kAchievementAlmanacTab = 3;
constexpr int kAchievementRewardFlag = 2;

// The line width 0 means no wrapping, so the label's content width is that of the whole line,
// which init needs for its sums. The bottom left anchor lets init place texts by their left edge.
// Gives null without a manager or when the label cannot be made.
kiln::Label* achievementLabel(const std::string& text, FontConfigType font, const kiln::Color3B& colour)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, 0) : nullptr;
    if (label) {
        label->setColor(colour);
        label->setAnchorPoint(kiln::Vec2(0, 0));
    }
    return label;
}

// Whether a finished achievement (not a badge) still has its reward waiting.
bool hasUncollectedAchievementReward()
{
    const AchievementManager* achievements = AchievementManager::getInstance();
    return achievements && achievements->HasUncollectedAchievementReward();
}

} // namespace

// A notice whose init fails was not yet autoreleased, so it is deleted directly. A good one is
// handed to the autorelease pool: the caller has to add it to a parent or retain it to keep it.
AchievementDoneNotification* AchievementDoneNotification::create(AchievementDefinition* achievement)
{
    auto* notice = new AchievementDoneNotification(achievement);
    if (!notice->init()) {
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

// Fails when any needed part is missing. The parts made up to then are autoreleased, so an early
// return has nothing to free.
bool AchievementDoneNotification::init()
{
    if (!Notification::init() || !mpAchievement)
        return false;
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!texts)
        return false;
    const kiln::Color3B brown(92, 61, 13);
    kiln::Label* title = achievementLabel("", kFontConfig24, brown);
    kiln::Label* name = achievementLabel("", kFontConfig30Bold, brown);
    kiln::Label* count = nullptr;
    kiln::Sprite* icon = nullptr;
    float iconScale = 1.f;
    if (!title || !name)
        return false;
    float textWidth = 0.f;
    if (mpAchievement->badge) {
        icon = kiln::Sprite::createWithSpriteFrameName("stats_badge_01.png");
        title->setString(texts->GetText("badge_finished"));
        name->setString(texts->GetText(mpAchievement->descriptionKey) + ":");
        count = achievementLabel(std::to_string(mpAchievement->target), kFontConfig30Bold, kiln::Color3B(150, 165, 21));
        if (!count)
            return false;
        // The name and the count share a line with a gap of 10, the title has its own line, and
        // the wider line counts: a title of 180 against 150 + 10 + 40 gives 200.
        textWidth = std::max(title->getContentSize().width,
                             name->getContentSize().width + 10 + count->getContentSize().width);
    } else {
        icon = kiln::Sprite::createWithSpriteFrameName(mpAchievement->GetTrophyImageName());
        iconScale = 0.7f;
        title->setString(texts->GetText("achiev_finished"));
        name->setString(texts->GetText(mpAchievement->nameKey));
        textWidth = std::max(title->getContentSize().width, name->getContentSize().width);
    }
    if (!icon)
        return false;
    const float iconWidth = icon->getContentSize().width * iconScale;
    // The width is a margin of 36, the icon, a gap of 14, the text and a margin of 36 again. A
    // trophy 100 wide is drawn 70 wide; with a text of 200 the background becomes 200 + 72 + 70 +
    // 14 = 356, and the text runs from 120 to 320.
    MWScaleBar* background = MWScaleBar::create("achiev_bg_01.png", "achiev_bg_02.png", textWidth + 72 + iconWidth + 14);
    if (!background)
        return false;
    addChild(background, -5);
    setContentSize(background->getContentSize());
    icon->setScale(iconScale);
    icon->setPosition(kiln::Vec2(iconWidth * 0.5f + 36, 48));
    name->setPosition(kiln::Vec2(icon->getPositionX() + iconWidth * 0.5f + 14, 48));
    title->setPosition(kiln::Vec2(name->getPositionX(), 15));
    background->addChild(icon, 1);
    background->addChild(name, 1);
    background->addChild(title, 1);
    if (count) {
        count->setPosition(kiln::Vec2(name->getPositionX() + name->getContentSize().width + 10, name->getPositionY()));
        background->addChild(count, 1);
    }
    return true;
}

void AchievementDoneNotification::Show(MWScene* scene)
{
    Notification::Show(scene);
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(kAchievementBannerSound);
    // Set as the slide begins, not when the banner has been seen to the end.
    mpAchievement->PopupShown = true;
    SetTouchEnabled(false);
    // The move is relative to where the banner stands, so that start position must already be
    // right. Hide moves by the same height the other way and brings it back there.
    runAction(kiln::Sequence::create(
        kiln::EaseCubicActionOut::create(kiln::MoveBy::create(kAchievementSlideTime, kiln::Vec2(0, -getContentSize().height))),
        kiln::CallFunc::create([this] { OnShowFinish(); }), nullptr));
}

void AchievementDoneNotification::OnShowFinish()
{
    Notification::OnShowFinish();
    runAction(kiln::Sequence::create(kiln::DelayTime::create(kAchievementRestTime),
                                     kiln::CallFunc::create([this] { Hide(); }), nullptr));
}

void AchievementDoneNotification::Hide()
{
    Notification::Hide();
    runAction(kiln::Sequence::create(
        kiln::EaseCubicActionOut::create(kiln::MoveBy::create(kAchievementSlideTime, kiln::Vec2(0, getContentSize().height))),
        kiln::CallFunc::create([this] { OnHideFinish(); }), nullptr));
}

void AchievementDoneNotification::OnHideFinish()
{
    if (Profile* profile = Profile::getInstance()) {
        // The flag is worked out anew rather than just set: it goes off when no achievement reward
        // is waiting, for example because it was collected while the banner was up.
        profile->SetAlmanacTabFlag(kAchievementAlmanacTab, kAchievementRewardFlag, hasUncollectedAchievementReward(),
                                   true);
        profile->SaveWithAchievements();
    }
    // Sent after the profile has changed, so that a listener reading the flag finds the new value.
    dispatchEvent(new ORVEvent("", kORVEventAlmanacTabStateChanged,
                               new ActionIntIntData(kAchievementAlmanacTab, kAchievementRewardFlag)));
    Notification::OnHideFinish();
}
