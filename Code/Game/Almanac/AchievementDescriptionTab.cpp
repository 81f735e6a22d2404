/*
 * Builds the page for one achievement from nothing each time: FillWithAchievement drops all
 * children, stacks the new ones from the top down and leaves the reward to AddRewardSection. A
 * select event, a change of the shown record, a highlight change and a finished collection all
 * lead to that one rebuild. RewardCallback runs the collection in a fixed order: lock the buttons,
 * unlock and mark inside one save transaction, then fly the crest and rebuild after a delay. The
 * node members point into the current build, so they hold only until the next one.
 */
#include "Almanac/AchievementDescriptionTab.h"

#include <algorithm>
#include <climits>
#include <string>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacLabel.h"
#include "Almanac/AlmanacProgressFill.h"
#include "Almanac/AlmanacSilhouette.h"
#include "Data/AchievementDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Social/GameCenterManager.h"
#include "Tutorial/FingerPointer.h"
#include "UI/GeometryHelpers.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"

namespace {

const kiln::Color3B kDescriptionPageInk(99, 63, 39);

float descriptionPageScaledHeight(const kiln::Node* node)
{
    return node->getContentSize().height * node->getScaleY();
}

// Four quarters of the frame picture mirrored into a whole frame.
kiln::Node* descriptionPageTrophyFrame()
{
    // The corners run top left, top right, bottom left, bottom right. With a quarter of 60 by 60
    // they sit at (0, 60), (60, 60), (0, 0) and (60, 0), and the frame measures 120 by 120. If the
    // picture is missing the loop stops, and the caller still gets a node it can place.
    kiln::Node* frame = kiln::Node::create();
    kiln::Size quarter;
    for (int corner = 0; corner < 4; ++corner) {
        kiln::Sprite* piece = kiln::Sprite::createWithSpriteFrameName("gui_achievements_bg.png");
        if (!piece)
            break;
        quarter = piece->getContentSize();
        const bool right = corner == 1 || corner == 3;
        const bool bottom = corner >= 2;
        piece->setAnchorPoint(kiln::Vec2(0, 0));
        piece->setFlippedX(right);
        piece->setFlippedY(bottom);
        piece->setPosition(kiln::Vec2(right ? quarter.width : 0, bottom ? 0 : quarter.height));
        frame->addChild(piece);
    }
    frame->setContentSize(kiln::Size(quarter.width * 2, quarter.height * 2));
    frame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return frame;
}

// The collect text in a node a little wider than the text.
kiln::Node* descriptionPageCollectText()
{
    kiln::Label* text =
        CreateAlmanacLabel(AlmanacText("achievement_collect"), kFontConfig30Bold, kiln::Color3B::WHITE);
    kiln::Node* node = kiln::Node::create();
    // A text 100 wide gets a node 120 wide with the text centred at 60, which leaves 10 free on
    // either side.
    node->setContentSize(kiln::Size(text->getContentSize().width * 1.2f, text->getContentSize().height));
    text->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    text->setPosition(kiln::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    node->addChild(text);
    return node;
}

} // namespace

AchievementDescriptionTab::AchievementDescriptionTab()
{
    StartListening();
}

AchievementDescriptionTab* AchievementDescriptionTab::create(float width, float height)
{
    auto* tab = new AchievementDescriptionTab();
    tab->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    tab->setContentSize(kiln::Size(width, height));
    tab->autorelease();
    return tab;
}

void AchievementDescriptionTab::RegisterEventTypes()
{
    addEventListener(this, kORVEventAchievementSelect);
    addEventListener(this, kORVEventAchievementOrBadgeChanged);
}

// A select event without a record leaves the page as it is, since FillWithAchievement ignores
// null. A change event counts only for the record on show; others would cost a rebuild for
// nothing.
bool AchievementDescriptionTab::HandleEvent(const ORVEvent* event)
{
    const auto* payload = event->GetDataAs<ORVEventData<AchievementDefinition*>>();
    AchievementDefinition* record = payload ? payload->GetValue() : nullptr;
    if (event->GetType() == kORVEventAchievementSelect)
        FillWithAchievement(record);
    else if (event->GetType() == kORVEventAchievementOrBadgeChanged && record && record == mpSelectedAchievement) {
        // A reward being paid can move scores; the button that pays is not
        // dropped under its own tap: the rebuild after the collection shows it.
        auto* paying = dynamic_cast<MWRewardButton*>(mpCollectButton);
        if (!paying || !paying->IsPaid())
            FillWithAchievement(record);
    }
    return false;
}

void AchievementDescriptionTab::SetTabEnabled(bool enabled)
{
    if (mpRewardMenu)
        mpRewardMenu->setEnabled(enabled);
    if (mpGameCenterMenu)
        mpGameCenterMenu->setEnabled(enabled);
}

// The finger is placed only while the reward section is built, so a new highlight needs a rebuild.
// With nothing selected yet the id is just kept for the next fill.
void AchievementDescriptionTab::SetHighlightedAchievement(int id)
{
    miHighlightedAchievementId = id;
    FillWithAchievement(mpSelectedAchievement);
}

void AchievementDescriptionTab::ClearHighlightedAchievement()
{
    if (miHighlightedAchievementId == -1)
        return;
    miHighlightedAchievementId = -1;
    FillWithAchievement(mpSelectedAchievement);
}

void AchievementDescriptionTab::FillWithAchievement(AchievementDefinition* record)
{
    if (!record)
        return;
    mpSelectedAchievement = record;
    // This also cancels a rebuild still waiting from RewardCallback, so a player who picks another
    // achievement during the crest's flight is not thrown back to the collected one.
    stopAllActions();
    removeAllChildrenWithCleanup(true);
    // These pointed at children that have just been removed. The parts below are optional, and a
    // part that is not built must read as null, because SetTabEnabled and RewardCallback test for
    // that.
    mpRewardMenu = nullptr;
    mpGameCenterMenu = nullptr;
    mpCrestNode = nullptr;
    mpCollectButton = nullptr;
    const float W = getContentSize().width;
    const float H = getContentSize().height;

    kiln::Label* title = CreateAlmanacLabel(AlmanacText(record->nameKey), kFontConfig30, kDescriptionPageInk);
    // A title wider than the page less 40 is shrunk to fit: on a page 400 wide, a title of 450
    // gets the scale 360 / 450 = 0.8.
    if (title->getContentSize().width > W - 40 && title->getContentSize().width > 0)
        title->setScale((W - 40) / title->getContentSize().width);
    title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    title->setPosition(kiln::Vec2(W * 0.5f, H * 0.96f));
    addChild(title);
    mpTitle = title;

    // One dot is measured to learn how many fill the width. With W = 400 and a dot 5 wide, 80 fit
    // and 77 are drawn. A width of zero gives no dots instead of a division by zero, and the max
    // keeps the count from going negative before the cast to size_t.
    const float dot = CreateAlmanacLabel(".", kFontConfig20, kDescriptionPageInk)->getContentSize().width;
    const int fits = dot > 0 ? static_cast<int>(W / dot) : 0;
    kiln::Label* leader = CreateAlmanacLabel(std::string(static_cast<size_t>(std::max(fits - 3, 0)), '.'),
                                               kFontConfig20, kiln::Color3B(164, 144, 127));
    leader->setAnchorPoint(kiln::Vec2(0.5f, 1));
    // The scaled height is used because the title may have been shrunk above. From here on each
    // part hangs from the one before it, so the order of these steps is the layout from top to
    // bottom.
    leader->setPosition(kiln::Vec2(W * 0.5f, title->getPositionY() - descriptionPageScaledHeight(title) / 2 - 5));
    addChild(leader);

    kiln::Node* frame = descriptionPageTrophyFrame();
    frame->setPosition(kiln::Vec2(
        W * 0.5f, leader->getPositionY() - leader->getContentSize().height - frame->getContentSize().width / 2 - 15));
    addChild(frame);
    const std::string image = record->GetTrophyImageName();
    kiln::Sprite* trophy = kiln::Sprite::createWithSpriteFrameName(image);
    mpTrophy = trophy;
    if (trophy) {
        trophy->setPosition(kiln::Vec2(frame->getContentSize().width / 2, frame->getContentSize().height / 2));
        frame->addChild(trophy);
        // The trophy keeps its own colours once the achievement is done, collected or not. Before
        // that it is a silhouette, and the fill appears only above zero: a ratio of 0.4 gives 40
        // percent, a ratio of 0 the bare silhouette.
        if (!record->IsDone) {
            DrawAsAlmanacSilhouette(trophy, kiln::Color3B(202, 180, 154));
            const float percent = record->GetProgressRatio().first * 100.0f;
            if (percent > 0)
                AddAlmanacProgressFill(trophy, image, percent, kFontConfig24Bold, kiln::Vec2(0.5f, 0));
        }
    }

    if (!record->RewardTaken)
        AddRewardSection(record, W, H);

    kiln::Sprite* gameCenter = kiln::Sprite::createWithSpriteFrameName("ios_achiev_icon.png");
    kiln::Sprite* gameCenterPressed = kiln::Sprite::createWithSpriteFrameName("ios_achiev_icon.png");
    // The menu exists only when Game Center is enabled and both pictures loaded; otherwise
    // mpGameCenterMenu stays null.
    if (GameCenterManager::IsEnabled() && gameCenter && gameCenterPressed) {
        gameCenterPressed->setScale(0.9f);
        kiln::MenuItemSprite* item = kiln::MenuItemSprite::create(
            gameCenter, gameCenterPressed, [](kiln::Ref*) { GameCenterManager::getInstance()->showGameCenterAchievements(); });
        item->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpGameCenterMenu = kiln::Menu::create();
        mpGameCenterMenu->setPosition(kiln::Vec2(0, 0));
        mpGameCenterMenu->addChild(item);
        item->setPosition(
            kiln::Vec2(W - gameCenter->getContentSize().width / 2, gameCenter->getContentSize().height / 2));
        addChild(mpGameCenterMenu);
    }

    // The text follows RewardTaken, not IsDone: an achievement that is done but not collected
    // still shows the plain description. The "_done" text comes with the rebuild after the
    // collection.
    const std::string key = record->RewardTaken ? record->descriptionKey + "_done" : record->descriptionKey;
    kiln::Label* description = CreateAlmanacLabel(AlmanacText(key), kFontConfig24, kDescriptionPageInk,
                                                    kiln::TextHAlignment::CENTER, static_cast<unsigned int>(W * 0.85f));
    description->setAnchorPoint(kiln::Vec2(0.5f, 1));
    description->setPosition(kiln::Vec2(W * 0.5f, frame->getPositionY() - frame->getContentSize().height / 2 - 15));
    addChild(description);
    mpDescription = description;
}

// Heading and menu are placed by the page's height, not hung from the parts above: with H = 600
// the heading stands at 125 and the menu at 90. A crest (kind 5) gets a plain button, and its
// unlocking is left to RewardCallback; other kinds get a reward button. Each early return leaves
// mpCollectButton null, so nothing can be collected and no finger is shown.
void AchievementDescriptionTab::AddRewardSection(AchievementDefinition* record, float W, float H)
{
    kiln::Label* heading =
        CreateAlmanacLabel(AlmanacText("mw_reward"), kFontConfig24, kiln::Color3B(150, 165, 21));
    heading->setAnchorPoint(kiln::Vec2(0.5f, 0));
    heading->setPosition(kiln::Vec2(W * 0.5f, H * 0.2f + 5));
    addChild(heading);
    mpRewardMenu = kiln::Menu::create();
    mpRewardMenu->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpRewardMenu->setPosition(kiln::Vec2(W * 0.5f, H * 0.15f));
    addChild(mpRewardMenu);
    const auto callback = [this](kiln::Ref* sender) { RewardCallback(sender); };

    if (record->rewardKind == 5) {
        // A crest this game does not know shows the heading alone.
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        if (!definitions || !definitions->GetCrestDefinition(record->rewardValue))
            return;
        const RewardEntry entry{kRewardCrest, -1, record->rewardValue, 0};
        kiln::Node* crest = MWRewardButton::CreateRewardIcon(&entry);
        if (!crest)
            return;
        if (record->IsDone) {
            MWButton* button = MWButton::createWithNodes(2, descriptionPageCollectText(), descriptionPageCollectText(), callback, 0);
            if (!button)
                return;
            button->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            mpRewardMenu->addChild(button);
            // The crest is a child of the button, centred on its right edge, so it moves with the
            // button. FlyCrest later has to convert its position from the button's space.
            crest->setScale(0.7f);
            crest->setPosition(kiln::Vec2(button->getContentSize().width, button->getContentSize().height / 2));
            button->addChild(crest);
            mpCollectButton = button;
        } else {
            // An unfinished crest is only shown: no button is made, mpCollectButton stays null and
            // the finger below is skipped.
            crest->setScale(0.9f);
            crest->setPosition(kiln::Vec2(heading->getPositionX(), heading->getPositionY() * 0.6f));
            addChild(crest);
        }
        mpCrestNode = crest;
    } else {
        MWRewardButton* button = MWRewardButton::createForAchievement(2, record, callback, "reward button - achievement",
                                                                      !record->IsDone, 0, 1);
        if (!button)
            return;
        // An unfinished achievement shows its reward too, but the button becomes active only once
        // the achievement is done.
        button->SetActive(record->IsDone);
        button->SetPaidInOneSave(true);
        button->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpRewardMenu->addChild(button);
        mpCollectButton = button;
    }
    // The finger points only at a button of the highlighted achievement. The id -1 means no
    // highlight and is ruled out first, so that it can never match a record.
    if (mpCollectButton && miHighlightedAchievementId != -1 && miHighlightedAchievementId == record->id)
        if (FingerPointer* finger = FingerPointer::create(0, -40)) {
            finger->setPosition(kiln::Vec2(mpCollectButton->getContentSize().width / 2,
                                           mpCollectButton->getContentSize().height / 2));
            finger->setTag(kFingerTag);
            mpCollectButton->addChild(finger, INT_MAX);
        }
}

void AchievementDescriptionTab::RewardCallback(kiln::Ref*)
{
    AchievementDefinition* record = mpSelectedAchievement;
    // The first tap collects: the button is off from here on, and a record
    // already collected pays nothing.
    if (!record || record->RewardTaken || !record->IsDone)
        return;
    if (mpCollectButton)
        mpCollectButton->setEnabled(false);
    if (mpRewardMenu)
        mpRewardMenu->setEnabled(false);
    // A currency has been credited by the reward button just now, inside the
    // same save; the crest is unlocked here. Both are written with the mark
    // that the reward is taken before anything is shown.
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (saves)
        saves->startSaveTransaction();
    // The mark is set before the event goes out, so a listener that looks at the record already
    // finds the reward taken. The save comes after both the unlocking and the mark, and before the
    // transaction is closed, so the two are written together.
    Profile* profile = Profile::getInstance();
    if (record->rewardKind == 5 && profile)
        profile->UnlockCrest(record->rewardValue);
    record->RewardTaken = true;
    dispatchEvent(new ORVEvent("Achievement reward taken", kORVEventAchievementRewardCollected,
                               new ORVEventData<AchievementDefinition*>(record)));
    if (profile)
        profile->SaveWithAchievements();
    if (saves)
        saves->finishSaveTransaction();

    // FlyCrest is tried for a crest alone. When it cannot fly the delay is 0, but the rebuild
    // still goes through an action instead of being called directly here.
    const bool flew = record->rewardKind == 5 && FlyCrest();
    const float delay = flew ? kCrestFlightTime : 0.0f;
    // The highlight has done its work once its reward is collected; another achievement's
    // highlight is left alone.
    if (miHighlightedAchievementId == record->id)
        miHighlightedAchievementId = -1;
    // The page is rebuilt without the reward once the crest has landed; the
    // button that called is never dropped inside its own tap.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(delay),
                                     kiln::CallFunc::create([this, record] { FillWithAchievement(record); }),
                                     nullptr));
}

bool AchievementDescriptionTab::FlyCrest()
{
    // The flight needs the book as the direct parent, since the crest is moved into the book's
    // space and the target is given there. A zero position is taken as no badges button.
    auto* book = dynamic_cast<Almanac*>(getParent());
    if (!book || !mpCrestNode)
        return false;
    const kiln::Vec2 target = book->GetTabButtonPosition(kAlmanacModeBadges);
    if (target == kiln::Vec2::ZERO)
        return false;
    kiln::Node* crest = mpCrestNode;
    // The position is taken through world space while the crest still has its old parent; after
    // the removal below that parent could no longer be asked.
    const kiln::Vec2 start =
        book->convertToNodeSpace(crest->getParent()->convertToWorldSpace(crest->getPosition())) + kiln::Vec2(50, 60);
    // Removing the crest gives up its parent's hold on it, so the extra retain keeps it alive
    // until the book has taken it. It is released only after addChild.
    crest->retain();
    crest->removeFromParentAndCleanup(false);
    crest->setPosition(start);
    book->addChild(crest, INT_MAX);
    crest->release();
    kiln::BezierConfig first;
    kiln::BezierConfig second;
    // The path bends through a point halfway across and 100 above the target: from (100, 300) to
    // (500, 600) that is (300, 700). The two halves take 0.25 seconds each, in step with the
    // growing to 1.4 and the shrinking back to 1. The flight thus ends at 0.5 seconds, before the
    // rebuild at kCrestFlightTime.
    MakeSmoothBezierPair(start, kiln::Vec2((start.x + target.x) / 2, target.y + 100), target, first, second);
    crest->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::Sequence::create(kiln::BezierTo::create(0.25f, first),
                                                   kiln::BezierTo::create(0.25f, second), nullptr),
                            kiln::Sequence::create(kiln::ScaleTo::create(0.25f, 1.4f),
                                                   kiln::ScaleTo::create(0.25f, 1.0f), nullptr),
                            nullptr),
        kiln::CallFunc::create([book, crest] {
            crest->setVisible(false);
            if (AlmanacTab* button = book->FindTabButton(kAlmanacModeBadges))
                button->PlayBounce();
        }),
        nullptr));
    // The crest now belongs to the book, so the page forgets it; a second call finds no crest and
    // returns false.
    mpCrestNode = nullptr;
    return true;
}
