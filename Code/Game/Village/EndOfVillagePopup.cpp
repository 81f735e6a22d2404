/*
 * Asks whether to leave the village and, after a yes, counts up the influence, the tools and the
 * workers before a continue button grants the influence and completes the village. OnYes gathers
 * the items and builds the counters, update runs the influence count, and the later phases follow
 * one another mostly through delayed actions on the popup, so stopping its actions breaks the
 * chain. mbLocked shuts the way back once yes is pressed, and mbGranted lets the grant happen only
 * once. Most parts stand in the panel's coordinates, the copied experience bar in the popup's own.
 */
#include "Village/EndOfVillagePopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "BoardScene/MWCounter.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "kiln/base/Log.h"
#include "Scenes/MWScene.h"
#include "Challenges/AchievementManager.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "UI/TopBar.h"
#include "Village/VillageGuiSheet.h"
#include "Village/VillageScene.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionProgressTimer.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/platform/FileUtils.h"

namespace {

const kiln::Color3B kEndOfVillageInk(114, 93, 39);
constexpr int kEndOfVillageYesSound = 75;
constexpr int kEndOfVillageCountLoopSound = 84;
constexpr int kEndOfVillageCountDoneSound = 21;
constexpr int kEndOfVillageItemSound = 78;

AudioManager* endOfVillageAudio()
{
    return AudioManager::getInstance();
}

// The delay lives on the node that runs it: if that node's actions are stopped first, the function
// is never called.
kiln::FiniteTimeAction* after(float delay, const std::function<void()>& function)
{
    return kiln::Sequence::create(kiln::DelayTime::create(delay), kiln::CallFunc::create(function), nullptr);
}

// Jumps to the scale at once and eases back to 1 in 0.06 seconds. Because it ends at a fixed 1,
// pulses that follow closely do not add up.
kiln::FiniteTimeAction* pulse(float scale)
{
    return kiln::Sequence::create(kiln::ScaleTo::create(0, scale), kiln::ScaleTo::create(0.06f, 1.0f), nullptr);
}

} // namespace

EndOfVillagePopup* EndOfVillagePopup::create(MWScene* scene, VillageDefinition* village)
{
    auto* popup = new EndOfVillagePopup(scene);
    if (!popup->init(village)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// A null village is refused here, because the later steps use mpVillage without asking again.
bool EndOfVillagePopup::init(VillageDefinition* village)
{
    if (!MWPopup::init() || !village)
        return false;
    LoadVillageGuiSheet();
    mpVillage = village;

    mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kiln::Size(464, 500));
    if (!mpFrame)
        return false;
    addChild(mpFrame, 2);
    const kiln::Size frameSize = mpFrame->getContentSize();
    setContentSize(frameSize);
    mpFrame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpFrame->setPosition(frameSize.width / 2, frameSize.height / 2);
    // Starts almost invisibly small; ShowPopup grows it to full size. The parts below are laid out
    // in the frame's own unscaled coordinates.
    mpFrame->setScale(0.078f);

    mpPanel = MWGUIBackground::create(kiln::Size(frameSize.width - 36, 378), false);
    if (!mpPanel)
        return false;
    mpPanel->setAnchorPoint(kiln::Vec2::ZERO);
    mpPanel->setPosition(18, 18);
    mpFrame->addChild(mpPanel, 10);
    const kiln::Size panel = mpPanel->getContentSize();

    kiln::Vec2 ribbonPosition(frameSize.width / 2, frameSize.height - 18);
    if (kiln::Sprite* ribbon = kiln::Sprite::createWithSpriteFrameName("ribbon.png")) {
        const kiln::Size size = ribbon->getContentSize();
        if (size.width > 0)
            ribbon->setScaleX(frameSize.width / size.width);
        ribbonPosition.y -= size.height / 2;
        ribbon->setPosition(ribbonPosition);
        mpFrame->addChild(ribbon, 5);
    }
    const std::string ribbonFile = kiln::FileUtils::getInstance()->fullPathForFilename("Animations/ribbon_01.sam");
    // The first tail goes to the right of the frame, the second is mirrored on the left; both
    // overlap it by 6 points from behind and stay hidden until ShowPopup plays them. Without the
    // animation file the popup does without them.
    for (int i = 0; i < 2; ++i) {
        SamAnim::SamAnimNode* tail = ribbonFile.empty() ? nullptr : SamAnim::SamAnimNode::create(ribbonFile);
        if (!tail)
            continue;
        const kiln::Size size = tail->getContentSize();
        const float y = frameSize.height - 62 - size.height / 2;
        tail->setPosition(i == 0 ? frameSize.width + size.width / 2 - 6 : 6 - size.width / 2, y);
        tail->SetFlipX(i == 1);
        tail->setVisible(false);
        mpFrame->addChild(tail, -5);
        mpRibbonAnimations[i] = tail;
    }
    if (kiln::Label* title = CreateKitLabel(KitText("end_village_h"), kFontConfig40Bold, 1, 0)) {
        title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        title->setColor(kiln::Color3B(250, 241, 229));
        title->setPosition(ribbonPosition + kiln::Vec2(0, 4));
        mpFrame->addChild(title, 5);
    }

    mpMessageLabel = CreateKitLabel("", kFontConfig20, 0, 380);
    mpMessageLabel->setAnchorPoint(kiln::Vec2(0.5f, 1));
    mpMessageLabel->setColor(kEndOfVillageInk);
    mpMessageLabel->setPosition(panel.width / 2, panel.height - 2);
    mpPanel->addChild(mpMessageLabel, 1);

    mpInfoBar = MWScaleBar::createWithParts("info_bg_07.png", "info_bg_08.png", "info_bg_09.png", panel.width);
    if (mpInfoBar) {
        mpInfoBar->setPosition(0, 88);
        // Stretches the bar to a height of 180 whatever the size of its pictures.
        const float height = mpInfoBar->getContentSize().height;
        if (height > 0)
            mpInfoBar->setScaleY(180 / height);
        mpPanel->addChild(mpInfoBar, 1);
    }
    // The bar spans 88 to 268 in the panel. The value is set even without a bar, because the
    // second label and the wagon are placed from it.
    mfInfoBarTop = 88 + 180;

    mpSecondLabel = CreateKitLabel("", kFontConfig24, 0, 350);
    mpSecondLabel->setAnchorPoint(kiln::Vec2(0.5f, 1));
    mpSecondLabel->setColor(kEndOfVillageInk);
    mpSecondLabel->setPosition(panel.width / 2, mfInfoBarTop - 13);
    mpPanel->addChild(mpSecondLabel, 2);

    mpWagon = kiln::Sprite::createWithSpriteFrameName(mpVillage->caravanOnPath ? "wagon_icon.png" : "wagon_icon_02.png");
    // An empty sprite stands in for a missing picture, since the flights and pulses use the wagon
    // without a check.
    if (!mpWagon)
        mpWagon = kiln::Sprite::create();
    mpWagon->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpWagon->setPosition(panel.width / 2 - 10, mfInfoBarTop - 102 - mpWagon->getContentSize().height / 2);
    mpPanel->addChild(mpWagon, 21);

    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2::ZERO);
    mpPanel->addChild(mpMenu, 10);
    ShowFirstScreen();
    return true;
}

// The question with its yes and close buttons. OnYes later reuses the two labels with other texts.
void EndOfVillagePopup::ShowFirstScreen()
{
    const kiln::Size panel = mpPanel->getContentSize();
    mpMessageLabel->setString(KitText("t_leave_village"));
    // Centred in the space above the info bar.
    mpMessageLabel->setPosition(panel.width / 2, panel.height - (panel.height - mfInfoBarTop) / 2 +
                                                     mpMessageLabel->getContentSize().height / 2);
    mpYesButton = MWButton::create(2, "", KitText("t_yes").c_str(), [this](kiln::Ref*) { OnYes(); }, 0);
    if (mpYesButton) {
        mpYesButton->SetPadding(50);
        mpYesButton->setPosition(panel.width / 2, 45);
        mpMenu->addChild(mpYesButton);
    }
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton) {
        // Gives the button this popup's own way out, so that closing by the corner also sends the
        // cancelled event.
        MWButton::SetCallbackWithSound(mpCloseButton, [this](kiln::Ref*) { Cancel(); });
        // The corner is the popup's; the menu stands in the panel.
        mpCloseButton->setPosition(mpCloseButton->getPosition() - mpPanel->getPosition());
        mpMenu->addChild(mpCloseButton);
    }
}

// Works only until yes is pressed; after that the popup is left through the continue button.
void EndOfVillagePopup::Cancel()
{
    if (mbLocked)
        return;
    mbAccepted = false;
    Close();
    dispatchEvent(new ORVEventEndOfVillageCancelled());
}

// Gives one id for each item that will fly into the wagon, and the true number of workers in
// total. Above kMaxWorkerItems each kind gets its share rounded down, but at least one item: with
// a maximum of 20, counts of 30 and 10 would give 15 and 5. Through the rounding the list can end
// slightly off the maximum.
std::vector<int> EndOfVillagePopup::WorkerItems(const std::vector<std::pair<int, int>>& workers, float& total)
{
    // Adds up repeated ids and orders the items by id, which puts free workers, id -1, ahead of
    // ids from 0 up.
    std::map<int, int> counts;
    int64_t sum = 0;
    for (const auto& [id, count] : workers)
        if (count > 0) {
            counts[id] += count;
            sum += count;
        }
    total = static_cast<float>(sum);
    std::vector<int> items;
    for (const auto& [id, count] : counts) {
        int copies = count;
        if (sum > kMaxWorkerItems)
            copies = std::max(static_cast<int>(static_cast<double>(count) / static_cast<double>(sum) * kMaxWorkerItems), 1);
        items.insert(items.end(), static_cast<size_t>(copies), id);
    }
    return items;
}

void EndOfVillagePopup::OnYes()
{
    if (mbLocked)
        return;
    // Set before anything else, so that a second tap cannot gather the tools and build the
    // counters again.
    mbLocked = true;
    const kiln::Size panel = mpPanel->getContentSize();

    // Each kind of tool the village has at least one of becomes a single item; its number is shown
    // on the item's counter.
    for (EntityDefinition* tool : mpVillage->GetBuildableEntities())
        if (tool && mpVillage->GetEntityCount(tool->id) > 0)
            mTools.push_back(tool);
    // Tools of equal value16 keep the order in which the village lists them.
    std::stable_sort(mTools.begin(), mTools.end(),
                     [](const EntityDefinition* a, const EntityDefinition* b) { return a->value16 < b->value16; });
    std::vector<std::pair<int, int>> workers;
    for (EntityDefinition* worker : mpVillage->GetWorkers())
        if (worker)
            workers.emplace_back(worker->id, mpVillage->GetEntityCount(worker->id));
    // Free workers belong to no definition and travel under the id -1, which StartWorkerPhase
    // draws with the plain worker picture.
    if (const Profile* profile = Profile::getInstance(); profile && profile->FreeWorkers > 0)
        workers.emplace_back(-1, profile->FreeWorkers);
    mWorkerItems = WorkerItems(workers, mfWorkersTotal);
    // What one flying item adds to the total: 40 workers shown as 20 items count 2 each. No items
    // give 0 instead of a division by zero.
    mfValuePerWorkerItem = mWorkerItems.empty() ? 0 : mfWorkersTotal / static_cast<float>(mWorkerItems.size());

    if (AudioManager* audio = endOfVillageAudio())
        audio->PlaySound(kEndOfVillageYesSound);
    if (mpYesButton)
        mpYesButton->setVisible(false);
    if (mpCloseButton) {
        mpCloseButton->removeFromParentAndCleanup(true);
        mpCloseButton = nullptr;
    }

    mpMessageLabel->setString(KitText("end_village_gold"));
    mpMessageLabel->setPosition(panel.width / 2, panel.height - 14);
    // Without tools the tool phase is skipped, so the label announces the workers from the start.
    mpSecondLabel->setString(KitText(mTools.empty() ? "end_village_workers" : "end_village_tools"));

    mpInfluenceIcon = kiln::Sprite::createWithSpriteFrameName("gui_influence.png");
    if (!mpInfluenceIcon)
        mpInfluenceIcon = kiln::Sprite::create();
    mpInfluenceIcon->setPosition(215, panel.height - 68);
    mpPanel->addChild(mpInfluenceIcon, 100);
    mpInfluenceLabel = CreateKitLabel("+0", kFontConfig40Bold, 2, 0);
    // Anchored at its right edge, so the number grows to the left, away from the icon.
    mpInfluenceLabel->setAnchorPoint(kiln::Vec2(1, 0.5f));
    mpInfluenceLabel->setColor(kiln::Color3B(255, 127, 0));
    mpInfluenceLabel->setPosition(mpInfluenceIcon->getBoundingBox().getMinX() - 5, mpInfluenceIcon->getPositionY());
    mpPanel->addChild(mpInfluenceLabel, 1);

    mpTotalBar = MWScaleBar::createWithParts("buoy_icon_04.png", "buoy_icon_03.png", "buoy_icon_02.png", 64);
    if (mpTotalBar) {
        mpTotalBar->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpPanel->addChild(mpTotalBar, mpWagon->getLocalZOrder() + 1);
        mpTotalLabel = CreateKitLabel("...", kFontConfig40Bold, 1, 0);
        mpTotalLabel->setColor(kEndOfVillageInk);
        mpTotalLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpTotalBar->addChild(mpTotalLabel, 1);
    }

    const Profile* profile = Profile::getInstance();
    const bool boost = profile && profile->IsXPBonusBoostActive();
    // A copy of the top bar's experience bar, hidden for now. StartInfluenceCount lays it over the
    // real one and drains it.
    mpExperienceBarBackground = kiln::Sprite::createWithSpriteFrameName(boost ? "exp_bar_03.png" : "exp_bar_01.png");
    mpExperienceBar = TopBar::CreateExperienceBar(boost);
    for (kiln::Node* node : {static_cast<kiln::Node*>(mpExperienceBarBackground), static_cast<kiln::Node*>(mpExperienceBar)})
        if (node) {
            node->setVisible(false);
            addChild(node, 4);
        }

    // The pitch climbs by 3 over a whole phase however many items there are: 6 tools raise it by
    // 0.5 each.
    mfToolPitchStep = mTools.empty() ? 0 : 3.0f / static_cast<float>(mTools.size());
    mfWorkerPitchStep = mWorkerItems.empty() ? 0 : 3.0f / static_cast<float>(mWorkerItems.size());
    // Also gives the bar and its label their first position.
    SetTotalValue(mfToolsCounted);

    mpContinueButton = MWButton::create(2, "", KitText("MW_CONTINUE").c_str(), [this](kiln::Ref*) { OnContinue(); }, 0);
    if (mpContinueButton) {
        mpMenu->addChild(mpContinueButton);
        mpContinueButton->SetPadding(50);
        mpContinueButton->setPosition(panel.width / 2, 45);
        // Shown by EndSequence once the counting is over.
        mpContinueButton->setVisible(false);
    }
    // Comes last, because the count it starts writes to the labels and bars made above.
    StartInfluenceCount();
}

// Shows the whole part of the value, or dots for zero and below. The bar only ever widens, and it
// is placed again on each call so that its right edge stays 52 points left of the wagon's
// position: a width of 64 puts its centre at -84.
void EndOfVillagePopup::SetTotalValue(float value)
{
    if (!mpTotalBar || !mpTotalLabel)
        return;
    const float before = mpTotalLabel->getContentSize().width;
    if (value > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%i", static_cast<int>(value));
        mpTotalLabel->setString(text);
    } else {
        mpTotalLabel->setString("...");
    }
    const float width = mpTotalLabel->getContentSize().width;
    if (width > before)
        mpTotalBar->SetWidth(std::max(mpTotalBar->GetWidth(), width + 22));
    const kiln::Size bar = mpTotalBar->getContentSize();
    mpTotalBar->setPosition(mpWagon->getPosition() + kiln::Vec2(-bar.width / 2 - 52, 64));
    mpTotalLabel->setPosition(bar.width / 2 - 5, bar.height / 2);
}

// Sets up a count that update carries out frame by frame. The experience bar drains in the same
// time as the influence rises, so the one seems to turn into the other.
void EndOfVillagePopup::StartInfluenceCount()
{
    if (AudioManager* audio = endOfVillageAudio())
        audio->PlaySound(kEndOfVillageCountLoopSound, true);
    MWScene* scene = GetScene();
    TopBar* bar = scene ? scene->GetTopBar() : nullptr;
    const float percentage = bar ? bar->GetExperiencePercentage() : 0;
    // A full bar of 100 percent gives 0.9, which the minimum raises to one second.
    const float duration = std::max(percentage / 111.111f, 1.0f);
    if (scene && scene->CanTravelToAnotherVillage() && bar && mpExperienceBar) {
        // The top bar stands outside the popup, so its place goes through world coordinates into
        // the popup's.
        const kiln::Vec2 at = convertToNodeSpace(bar->GetExperienceBarWorldPosition());
        for (kiln::Node* node : {static_cast<kiln::Node*>(mpExperienceBarBackground), static_cast<kiln::Node*>(mpExperienceBar)})
            if (node) {
                node->setPosition(at);
                node->setVisible(true);
            }
        // The drain starts from the percentage the timer has, so this comes before the action.
        mpExperienceBar->setPercentage(percentage);
        mpExperienceBar->runAction(kiln::ProgressTo::create(duration, 0));
    }
    // A negative value counts as none; with a target of 0 the first update already ends the count.
    mfInfluenceTarget = static_cast<float>(std::max(mpVillage->value22, 0));
    mfInfluenceRate = (mfInfluenceTarget - mfInfluenceValue) / duration;
    mpInfluenceLabel->setScale(1.2f);
    mbCounting = true;
    scheduleUpdate();
}

// Adds the rate times the frame's time until the target is reached: at 50 per second a frame of
// 0.02 seconds adds 1. The frame that reaches the target also ends the count and starts the next
// phase.
void EndOfVillagePopup::update(float dt)
{
    if (!mbCounting)
        return;
    mfInfluenceValue += mfInfluenceRate * dt;
    if (mfInfluenceValue >= mfInfluenceTarget) {
        if (AudioManager* audio = endOfVillageAudio()) {
            audio->StopSound(kEndOfVillageCountLoopSound);
            audio->PlaySound(kEndOfVillageCountDoneSound);
        }
        // The last step usually overshoots, and OnContinue grants this very value, so it is set to
        // the exact target.
        mfInfluenceValue = mfInfluenceTarget;
        mbCounting = false;
        unscheduleUpdate();
        mpInfluenceLabel->setScale(1.0f);
        for (kiln::Node* node : {static_cast<kiln::Node*>(mpExperienceBarBackground), static_cast<kiln::Node*>(mpExperienceBar)})
            if (node)
                node->setVisible(false);
        MWScene* scene = GetScene();
        if (scene && scene->CanTravelToAnotherVillage())
            if (Profile* profile = Profile::getInstance()) {
                // The top bar is refreshed while the experience equals the start of the level, and
                // only then does it drop to zero; the other order could hand the bar a value below
                // its level's start. The max keeps a negative start from turning into a huge
                // unsigned number.
                profile->ExpCurrent = static_cast<uint32_t>(std::max(profile->ExpLevelStart, 0));
                profile->ExpPool = 0;
                if (TopBar* bar = scene->GetTopBar())
                    bar->Refresh(TopBar::kExperienceBarElement | TopBar::kExperienceTextElement, false);
                profile->ExpCurrent = 0;
            }
        runAction(after(0.25f, [this] { StartToolPhase(); }));
    }
    char text[32];
    std::snprintf(text, sizeof text, "+%i", static_cast<int>(mfInfluenceValue));
    mpInfluenceLabel->setString(text);
}

// Stretches the wagon in height only. Its anchor is at the bottom, so it swells upwards and stays
// on its base.
void EndOfVillagePopup::PulseWagon(float delay)
{
    mpWagon->runAction(kiln::Sequence::create(kiln::DelayTime::create(delay), kiln::ScaleTo::create(0, 1, 1.07f),
                                              kiln::ScaleTo::create(0.06f, 1, 1), nullptr));
}

// Scales the picture so that its longer side is 100: one of 200 by 50 becomes 100 by 25. The
// counter sits in the lower right corner. A missing picture leaves an empty sprite, and the check
// for a size of 0 avoids a division by zero.
kiln::Node* EndOfVillagePopup::CreateToolItem(EntityDefinition* tool)
{
    auto* item = kiln::Node::create();
    kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(tool->graphicsName + ".png");
    if (!icon)
        icon = kiln::Sprite::create();
    const kiln::Size size = icon->getContentSize();
    const float largest = std::max(size.width, size.height);
    const float scale = largest > 0 ? 100 / largest : 1;
    icon->setScale(scale);
    icon->setAnchorPoint(kiln::Vec2::ZERO);
    item->addChild(icon, 0);
    item->setContentSize(kiln::Size(size.width * scale, size.height * scale));
    if (MWCounter* counter = MWCounter::create(mpVillage->GetEntityCount(tool->id), 0, MWCounter::DefaultFontConfig())) {
        counter->setScale(2);
        counter->setAnchorPoint(kiln::Vec2(1, 0));
        counter->setPosition(item->getContentSize().width, 0);
        item->addChild(counter, 1);
    }
    item->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return item;
}

// Sends the items in from the right, one every 0.1 seconds, and calls flight.count for each and
// flight.then once at the end. Three tools start at 0, 0.1 and 0.2, are counted at 0.26, 0.36 and
// 0.46, and with an end delay of 0.36 the next phase begins at 0.56. An empty list never calls
// then, so the callers deal with that case first.
void EndOfVillagePopup::FlyIntoWagon(const std::vector<kiln::Node*>& items, const WagonFlight& flight)
{
    const kiln::Vec2 wagon = mpWagon->getPosition();
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        const float t = 0.1f * static_cast<float>(i);
        kiln::Node* item = items[static_cast<size_t>(i)];
        item->setPosition(wagon + kiln::Vec2(132, flight.height));
        item->setVisible(false);
        item->setScale(0.542f);
        // Earlier items lie above later ones, so the z order falls by one for each item.
        mpPanel->addChild(item, flight.topZ - i);
        item->runAction(kiln::Sequence::create(kiln::DelayTime::create(t),
                                               kiln::CallFunc::create([item] { item->setVisible(true); }),
                                               kiln::MoveTo::create(flight.flightTime, wagon + kiln::Vec2(20, flight.height)),
                                               kiln::RemoveSelf::create(true), nullptr));
        PulseWagon(t + 0.23f);
        // The count runs on the total bar together with its pulse, or on the popup when there is
        // no bar, so that the sounds and totals go on either way.
        if (mpTotalBar)
            mpTotalBar->runAction(kiln::Sequence::create(kiln::DelayTime::create(t + 0.26f),
                                                         kiln::CallFunc::create(flight.count), pulse(1.1f), nullptr));
        else
            runAction(after(t + 0.26f, flight.count));
        // The end delay is measured from the start of the last item, not from its arrival.
        if (i == count - 1)
            runAction(after(t + flight.endDelay, flight.then));
    }
}

void EndOfVillagePopup::StartToolPhase()
{
    // A popup closed under the sequence ends it here.
    if (!MWScene::IsPopupOpen(this))
        return;
    if (mTools.empty()) {
        StartWorkerPhase();
        return;
    }
    const int count = static_cast<int>(mTools.size());
    // One above the first item, so the tools vanish behind the wagon: three tools get 4, 3 and 2,
    // the wagon 5.
    mpWagon->setLocalZOrder(count + 2);
    std::vector<kiln::Node*> items;
    for (EntityDefinition* tool : mTools)
        items.push_back(CreateToolItem(tool));
    // The end delay of 0.36 is longer than the 0.26 at which an item is counted, so the last tool
    // is in the total before the labels fade.
    FlyIntoWagon(items, {25, 0.25f, count + 1, 0.36f, [this] { CountTool(); }, [this] { FadeInFadeOutCounter(); }});
}

void EndOfVillagePopup::CountTool()
{
    if (AudioManager* audio = endOfVillageAudio())
        audio->PlaySound(kEndOfVillageItemSound, false, 0, mfToolPitch);
    // Raised after the sound, so the first tool is heard at the starting pitch.
    mfToolPitch += mfToolPitchStep;
    // Adds one for each kind of tool, not for each piece.
    mfToolsCounted += 1;
    SetTotalValue(mfToolsCounted);
}

void EndOfVillagePopup::FadeInFadeOutCounter()
{
    mpSecondLabel->runAction(kiln::Sequence::create(
        kiln::FadeOut::create(0.3f), kiln::DelayTime::create(0.1f),
        kiln::CallFunc::create([this] { mpSecondLabel->setString(KitText("end_village_workers")); }),
        kiln::DelayTime::create(0.1f), kiln::FadeIn::create(0.3f), nullptr));
    if (mpTotalBar)
        mpTotalBar->runAction(kiln::Sequence::create(kiln::FadeOut::create(0.3f), kiln::DelayTime::create(0.2f),
                                                     kiln::FadeIn::create(0.3f), nullptr));
    if (mpTotalLabel)
        mpTotalLabel->runAction(kiln::Sequence::create(
            kiln::FadeOut::create(0.3f), kiln::DelayTime::create(0.1f),
            kiln::CallFunc::create([this] { mpTotalLabel->setString("..."); }), kiln::DelayTime::create(0.1f),
            kiln::FadeIn::create(0.3f), nullptr));
    runAction(after(1.0f, [this] { StartWorkerPhase(); }));
}

// With no workers it goes straight to the end, as otherwise the continue button would never
// appear.
void EndOfVillagePopup::StartWorkerPhase()
{
    if (mWorkerItems.empty()) {
        EndSequence();
        return;
    }
    // One above the 21 that the first worker gets, so the workers too pass behind the wagon.
    mpWagon->setLocalZOrder(22);
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    std::vector<kiln::Node*> items;
    for (int id : mWorkerItems) {
        // The id -1 and an id without a definition both get the plain worker picture.
        const EntityDefinition* worker = definitions && id != -1 ? definitions->GetEntityDefinition(id) : nullptr;
        kiln::Sprite* item =
            kiln::Sprite::createWithSpriteFrameName(worker ? worker->graphicsName + ".png" : "worker_base.png");
        items.push_back(item ? item : kiln::Sprite::create());
    }
    FlyIntoWagon(items, {55, 0.33f, 21, 0.42f, [this] { CountWorker(); }, [this] { EndSequence(); }});
}

void EndOfVillagePopup::CountWorker()
{
    if (AudioManager* audio = endOfVillageAudio())
        audio->PlaySound(kEndOfVillageItemSound, false, 0, mfWorkerPitch);
    mfWorkerPitch += mfWorkerPitchStep;
    mfWorkersValue += mfValuePerWorkerItem;
    ++miWorkersCounted;
    // The shares add up with rounding: the last item shows the exact total.
    if (miWorkersCounted >= static_cast<int>(mWorkerItems.size()))
        mfWorkersValue = mfWorkersTotal;
    SetTotalValue(mfWorkersValue);
}

// The finished event goes out when the counting is over, before the player presses continue and
// before the influence is granted.
void EndOfVillagePopup::EndSequence()
{
    if (mpContinueButton) {
        mpContinueButton->setVisible(true);
        mpContinueButton->runAction(CreateBoingAction(0, 1, 1));
    }
    dispatchEvent(new ORVAchievementEventVillageFinished(new ORVEventData<int>(mpVillage->GetId())));
}

void EndOfVillagePopup::OnContinue()
{
    // A second tap while the popup closes grants nothing.
    if (mbGranted)
        return;
    mbGranted = true;
    if (AchievementManager* achievements = AchievementManager::getInstance())
        achievements->ResetAchievementsProgress(1006, 0, false);
    MWScene* scene = GetScene();
    if (!scene)
        return;
    // The button appears only after the influence count has ended, so this is the full target and
    // not a value on its way up.
    const int amount = static_cast<int>(mfInfluenceValue);
    // The grant and the village's end are saved together: a game ended
    // between them would grant the influence again.
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->startSaveTransaction();
    if (Profile* profile = Profile::getInstance()) {
        profile->AddCurrency(3, amount, "end of village popup");
        profile->Save();
    }
    if (auto* village = dynamic_cast<VillageScene*>(scene))
        village->CompleteVillage();
    saves->finishSaveTransaction();
    kiln::log("EndOfVillagePopup: village %d ended, %d influence granted", mpVillage ? mpVillage->GetId() : -1, amount);
    // Refreshed after the grant, so that the counter has the new amount to show.
    if (TopBar* bar = scene->GetTopBar())
        bar->Refresh(TopBar::kInfluenceElement, true);
    FuseboxxHelper::Log("Currency gained", "Currency type", "Influence", 41,
                        FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kEndVillage, amount));
    // Set before Close, as Cancel does, so the answer is in place while the popup closes.
    mbAccepted = true;
    Close();
}

// Grows the frame from its tiny starting scale a little past full size and back. Touches stay off
// for 0.1 + 0.1 + 0.43 = 0.63 seconds, and the last step turns them on and reports the animation
// as finished.
void EndOfVillagePopup::ShowPopup(float)
{
    // Clears whatever the popup itself was still running; this has to come before the counting
    // chain, which also lives in the popup's actions.
    stopAllActions();
    setVisible(true);
    if (MWScene* scene = GetScene())
        scene->OnPopupWillOpen(this);
    SetTouchEnabled(false);
    mpFrame->runAction(kiln::Sequence::create(
        kiln::EaseSineOut::create(kiln::ScaleTo::create(0.1f, 1.085f)),
        kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.1f, 1.0f)), kiln::DelayTime::create(0.43f),
        kiln::CallFunc::create([this] {
            SetTouchEnabled(true);
            HandleShowAnimationFinished();
        }),
        nullptr));
    for (SamAnim::SamAnimNode* tail : mpRibbonAnimations)
        if (tail) {
            tail->setVisible(true);
            tail->PlaySection("01", false);
        }
}

// Switches the popup's own touch listener and the buttons together. The menu is made near the end
// of init, hence the check.
void EndOfVillagePopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    EnableTouchListener(enabled, 0);
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}
