/*
 * Builds and runs the bar along the top of the screen: back button, currency counters, workers and
 * experience. Each group is a sibling of the bar in the scene, not its child, so that a popup can
 * lift some counters above itself and leave others below; the bar therefore passes parent,
 * position, visibility and removal on to them. Values come from the Profile and reach the labels
 * through Refresh, mostly on events. In mode 1, update moves pooled experience into the profile
 * frame by frame, and popups pause and resume that flow.
 */
#include "UI/TopBar.h"
#include "Village/VillageScene.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Audio/AudioManager.h"
#include "Scenes/SpecialOfferPopupData.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Kingdom/KingdomScene.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Village/VillagePopupData.h"
#include "Scenes/MWScene.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/TransitionClouds.h"
#include "UI/GeometryHelpers.h"
#include "UI/GuiHelpers.h"
#include "UI/MWPopup.h"
#include "UI/MWScaleBar.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "UI/TooltipsManager.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

// The bar set up last. The destructor clears it only if it still points at the dying bar, so a
// successor built earlier stays current.
TopBar* gCurrent = nullptr;

const kiln::Color3B kBrown(122, 84, 56);

kiln::Label* barLabel(const std::string& text, FontConfigType font = kFontConfig20Bold)
{
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        return texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, 0);
    return kiln::Label::createWithSystemFont(text, "Helvetica", 20);
}

// Without a localisation manager the key itself is shown.
std::string topBarText(const char* key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key) : std::string(key);
}

void topBarSound(int id)
{
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(id, false, 0.0f, 1.0f);
}

// The pattern must read one long long, hence "%lld" even where the caller passes an int. Longer
// results are cut off to fit the buffer.
std::string format(const char* pattern, long long value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// A node's position is relative to its parent, so the parent does the conversion. A node that is
// null or has no parent gives ZERO.
kiln::Vec2 worldPosition(const kiln::Node* node)
{
    if (!node || !node->getParent())
        return kiln::Vec2::ZERO;
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

// Which groups a popup of the type lifts, and whether it locks the plus buttons.
struct PopupReaction {
    bool coins, runes, influence, workers, experience, plusOff;
};

// Types not listed lift nothing and lock nothing. Types 47 and 48 lift the same three counters and
// differ only in the plus buttons.
PopupReaction reactionFor(int type)
{
    switch (type) {
    case 3: case 4: case 5: case 7: case 8:
        return {true, true, false, false, false, false};
    case 10:
        return {true, true, false, false, false, true};
    case 13: case 14: case 37:
        return {false, false, false, false, false, true};
    case 17:
        return {true, true, true, true, true, false};
    case 47:
        return {true, true, true, false, false, false};
    case 48:
        return {true, true, true, false, false, true};
    default:
        return {false, false, false, false, false, false};
    }
}

} // namespace

TopBar* TopBar::create(MWScene* scene, VillageDefinition* village, int mode)
{
    auto* bar = new TopBar();
    if (!bar->init(scene, village, mode)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

TopBar* TopBar::GetCurrent()
{
    return gCurrent;
}

TopBar::~TopBar()
{
    // The groups were retained when they were made. removeFromParentAndCleanup sets the pointers
    // to null after its own release, so a bar that was removed that way releases nothing twice
    // here.
    for (kiln::Node** group : {&mpInfluenceGroup, reinterpret_cast<kiln::Node**>(&mpBackMenu), &mpRunesGroup,
                               &mpCoinsGroup, &mpWorkersGroup, &mpExperienceGroup}) {
        if (*group)
            (*group)->release();
        *group = nullptr;
    }
    // The existing instance is asked for, as getInstance would create a new manager during
    // shut-down just to remove nothing from it.
    if (TooltipsManager* tooltips = TooltipsManager::getExistingInstance()) {
        tooltips->RemoveTooltip(1);
        tooltips->RemoveTooltip(2);
        tooltips->RemoveTooltip(3);
    }
    if (gCurrent == this)
        gCurrent = nullptr;
}

// The mode decides what gets built: 2 has back, coins and runes; 0 adds influence and the
// experience group; 1 also runs update on every frame. With any other mode no group is made, which
// is why the rest of the class tests its pointers.
bool TopBar::init(MWScene* scene, VillageDefinition* village, int mode)
{
    if (!kiln::Node::init())
        return false;
    mpVillage = village;
    mpScene = scene;
    miMode = mode;
    // The badge is built with this level. Refresh compares against it and rewrites the level label
    // only when the profile's level differs.
    if (village && Profile::getInstance())
        miRecordedLevel = Profile::getInstance()->Level;
    const kiln::Size window = kiln::Director::getInstance()->getWinSize();
    mfWindowWidth = window.width;
    mfWindowHeight = window.height;
    if (mode == 2) {
        CreateCurrencyElements();
    } else if (mode == 1) {
        CreateCurrencyElements();
        scheduleUpdate();
        CreateExperienceElements();
    } else if (mode == 0) {
        CreateCurrencyElements();
        CreateExperienceElements();
    }
    // The groups must exist by now. The order set here is the one setParent later uses to add them
    // to the scene.
    ApplyZOrders();
    StartListening();
    setContentSize(window);
    gCurrent = this;
    return true;
}

MWScaleBar* TopBar::CreateFrame(float width)
{
    return MWScaleBar::create("topbar_01.png", "topbar_02.png", width);
}

// The same frame serves both states, scaled down while pressed. BackCallback receives null in
// place of the sender. The lambda keeps a raw pointer to the bar, so a button must not be pressed
// after the bar is gone; taking the groups out of the scene together with the bar sees to that.
kiln::MenuItemSprite* TopBar::CreateButton(const char* frame, float selectedScale,
                                           void (TopBar::*callback)(kiln::Ref*))
{
    kiln::Sprite* normal = kiln::Sprite::createWithSpriteFrameName(frame);
    kiln::Sprite* selected = kiln::Sprite::createWithSpriteFrameName(frame);
    selected->setScale(selectedScale);
    return kiln::MenuItemSprite::create(normal, selected, [this, callback](kiln::Ref* sender) {
        (this->*callback)(callback == &TopBar::BackCallback ? nullptr : sender);
    });
}

// Lays the counters out from left to right. Each position is derived from the frame and icon
// before it, so the order of the calls matters.
void TopBar::CreateCurrencyElements()
{
    const Profile* profile = Profile::getInstance();
    const float h = mfWindowHeight;
    const bool inApps = profile && profile->InAppsUnlocked;

    mpBackMenu = kiln::Menu::create();
    // The group has no parent until setParent runs, so the bar's own reference keeps it alive. The
    // other groups are retained for the same reason.
    mpBackMenu->retain();
    mpBackButton = CreateButton("topbar_back_btn.png", 0.8f, &TopBar::BackCallback);
    mpBackButton->setAnchorPoint(0.5f, 0.5f);
    mpBackButton->setPosition(33, h - 33);
    mpBackMenu->addChild(mpBackButton);
    const float backY = mpBackButton->getPositionY();

    // Fills the members passed by reference. The icon is centred on the frame's right edge, so
    // half of it sticks out; the next counter's x and the tooltip areas allow for that half. The
    // label is anchored on its right side, so longer numbers grow to the left.
    auto counter = [&](kiln::Node*& group, MWScaleBar*& frame, kiln::Sprite*& icon, kiln::Label*& label,
                       const char* iconName, float x, bool visible, int amount) {
        group = kiln::Node::create();
        group->retain();
        group->setVisible(visible);
        frame = CreateFrame(106);
        frame->setAnchorPoint(0.0f, 0.5f);
        frame->setPosition(x, backY);
        group->addChild(frame);
        const kiln::Size f = frame->getContentSize();
        icon = kiln::Sprite::createWithSpriteFrameName(iconName);
        icon->setAnchorPoint(0.5f, 0.5f);
        icon->setPosition(f.width, f.height / 2);
        frame->addChild(icon);
        label = barLabel(format("%lld", amount));
        label->setColor(kBrown);
        label->setAnchorPoint(1.0f, 0.5f);
        label->setPosition(0.7f * f.width, f.height / 2);
        frame->addChild(label);
    };
    auto plus = [&](MWScaleBar* frame, kiln::MenuItemSprite*& button, void (TopBar::*callback)(kiln::Ref*)) {
        kiln::Menu* menu = kiln::Menu::create();
        // With the menu at the frame's origin, the button's position can be given in the frame's
        // own coordinates.
        menu->setPosition(0, 0);
        frame->addChild(menu);
        button = CreateButton("gui_plus.png", 0.9f, callback);
        button->setPosition(frame->getContentSize().width - 2, 16);
        button->setEnabled(inApps);
        button->setVisible(inApps);
        menu->addChild(button);
    };

    // The x is the back button's right edge plus 4. For a button 50 wide that is 33 + 25 + 4 = 62.
    counter(mpCoinsGroup, mpCoinsFrame, mpCoinsIcon, mpCoinsLabel, "gui_coins.png",
            mpBackButton->getPositionX() + mpBackButton->getContentSize().width / 2 + 4,
            profile && profile->GoldUnlocked, profile ? profile->GetCurrencyAmount(CurrencyGold) : 0);
    plus(mpCoinsFrame, mpCoinsPlus, &TopBar::OnBuyCoinsClicked);
    counter(mpRunesGroup, mpRunesFrame, mpRunesIcon, mpRunesLabel, "gui_rune.png",
            mpCoinsFrame->getPositionX() + mpCoinsFrame->getContentSize().width
                + mpCoinsIcon->getContentSize().width / 2 + 4,
            profile && profile->RunesUnlocked, profile ? profile->GetCurrencyAmount(CurrencyRunes) : 0);
    plus(mpRunesFrame, mpRunesPlus, &TopBar::OnBuyRunesClicked);
    // Mode 2 ends here, so the influence members stay null.
    if (miMode == 2)
        return;
    counter(mpInfluenceGroup, mpInfluenceFrame, mpInfluenceIcon, mpInfluenceLabel, "gui_influence.png",
            mpRunesFrame->getPositionX() + mpRunesFrame->getContentSize().width
                + mpRunesIcon->getContentSize().width / 2 + 4,
            profile && profile->InfluenceUnlocked, profile ? profile->GetCurrencyAmount(CurrencyInfluence) : 0);
}

// Finds the star's label again by its tag and keeps it for Refresh. The pointer is null if the
// star could not be made.
kiln::Sprite* TopBar::CreateLevelBadge()
{
    kiln::Sprite* badge = CreateLevelStar();
    mpLevelLabel = badge ? dynamic_cast<kiln::Label*>(badge->getChildByTag(kLevelLabelTag)) : nullptr;
    return badge;
}

kiln::Sprite* TopBar::CreateLevelStar()
{
    const int level = Profile::getInstance() ? Profile::getInstance()->Level : 1;
    kiln::Sprite* badge = kiln::Sprite::createWithSpriteFrameName("exp_bar_star.png");
    if (!badge)
        return nullptr;
    // From level 100 on the smaller font is used for the three digits. Without a profile the star
    // shows level 1.
    kiln::Label* label = barLabel(format("%lld", level), level < 100 ? kFontConfig30Bold : kFontConfig24Bold);
    label->setColor(kiln::Color3B::WHITE);
    label->setAnchorPoint(0.5f, 0.5f);
    label->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2 + 2);
    label->enableShadow(kiln::Color4B(0, 0, 0, 102), kiln::Size(2, -2), 0);
    badge->addChild(label, 0, kLevelLabelTag);
    return badge;
}

kiln::ProgressTimer* TopBar::CreateExperienceBar(bool boost)
{
    kiln::ProgressTimer* bar =
        kiln::ProgressTimer::create(kiln::Sprite::createWithSpriteFrameName(boost ? "exp_bar_04.png" : "exp_bar_02.png"));
    bar->setType(kiln::ProgressTimer::Type::BAR);
    bar->setAnchorPoint(0.5f, 0.5f);
    // The bar changes along x only, and the midpoint at the left edge makes it fill from left to
    // right. It starts full, so the caller has to set the real percentage, as Refresh does.
    bar->setBarChangeRate(kiln::Vec2(1, 0));
    bar->setMidpoint(kiln::Vec2(0, 0.5f));
    bar->setPercentage(100);
    return bar;
}

// Builds the group from the right edge of the window inwards: the frame with the level badge
// first, then the bar, its texts and plus button, and last the workers. The two early returns
// leave the later members null.
void TopBar::CreateExperienceElements()
{
    const Profile* profile = Profile::getInstance();
    mpExperienceGroup = kiln::Node::create();
    mpExperienceGroup->retain();
    mpExperienceFrame = CreateFrame(295);
    mpExperienceFrame->setAnchorPoint(1.0f, 0.5f);
    mpExperienceFrame->setPosition(mfWindowWidth - 33, mfWindowHeight - 33);
    mpExperienceGroup->addChild(mpExperienceFrame, 0);
    const kiln::Size f = mpExperienceFrame->getContentSize();
    mpLevelBadge = CreateLevelBadge();
    mpLevelBadge->setAnchorPoint(0.5f, 0.5f);
    mpLevelBadge->setPosition(0.95f * f.width, f.height / 2 - 5);
    mpExperienceFrame->addChild(mpLevelBadge, 0);

    const VillageRules* rules = mpVillage ? mpVillage->GetRules() : nullptr;
    // Outside mode 1, or in a village that grants no experience, the bar, the texts, the plus
    // button and the workers are not built, and the frame is made fully transparent.
    if (miMode != 1 || !rules || !rules->GrantsExperience) {
        mpExperienceFrame->setOpacity(0);
        return;
    }
    const bool boost = profile && profile->IsXPBonusBoostActive();
    mpBarBackground = kiln::Sprite::createWithSpriteFrameName(boost ? "exp_bar_03.png" : "exp_bar_01.png");
    mpBarBackground->setAnchorPoint(0.5f, 0.5f);
    mpBarBackground->setPosition(f.width / 2 + 9, f.height / 2);
    mpExperienceFrame->addChild(mpBarBackground, 0);
    const kiln::Vec2 barPosition = mpBarBackground->getPosition();
    mpProgressBar = CreateExperienceBar(boost);
    mpProgressBar->setPosition(barPosition);
    mpExperienceFrame->addChild(mpProgressBar, 1);
    mpExperienceText = barLabel("");
    mpExperienceText->setColor(kiln::Color3B::WHITE);
    mpExperienceText->setAnchorPoint(0.5f, 0.5f);
    mpExperienceText->setPosition(barPosition);
    mpExperienceText->enableShadow(kiln::Color4B(0, 0, 0, 102), kiln::Size(2, -2), 0);
    mpExperienceFrame->addChild(mpExperienceText, 3);
    // The bonus text and the boost star share the place at x = 36, so just one of them exists at a
    // time. OnExperienceBoostChanged swaps them when a boost starts or ends.
    if (!boost) {
        mpBonusText = barLabel("");
        mpBonusText->setColor(kBrown);
        mpBonusText->setAnchorPoint(0.5f, 0.5f);
        mpBonusText->setPosition(36, barPosition.y);
        mpExperienceFrame->addChild(mpBonusText, 3);
    } else {
        mpBoostStar = kiln::Sprite::createWithSpriteFrameName("gui_exp_star_02.png");
        mpBoostStar->setAnchorPoint(0.5f, 0.5f);
        mpBoostStar->setPosition(36, barPosition.y - 1);
        // One full turn takes 4 seconds.
        mpBoostStar->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(4.0f, 360.0f)));
        mpExperienceFrame->addChild(mpBoostStar, 3);
        mpBoostText = barLabel("x2");
        mpBoostText->setColor(kiln::Color3B::WHITE);
        mpBoostText->setAnchorPoint(0.5f, 0.5f);
        mpBoostText->setPosition(mpBoostStar->getPositionX(), barPosition.y);
        mpBoostText->enableShadow(kiln::Color4B(0, 0, 0, 102), kiln::Size(2, -2), 0);
        mpExperienceFrame->addChild(mpBoostText, 3);
    }
    kiln::Menu* menu = kiln::Menu::create();
    menu->setPosition(mpProgressBar->getContentSize().width / 2, 0);
    mpExperienceFrame->addChild(menu, 0);
    mpExperiencePlus = CreateButton("gui_plus.png", 0.9f, &TopBar::OnBuyExperienceBonusClicked);
    mpExperiencePlus->setPosition(140, 16);
    menu->addChild(mpExperiencePlus, 5);

    if (!rules || !rules->EnablesWorkers)
        return;
    mpWorkersGroup = kiln::Node::create();
    mpWorkersGroup->retain();
    mpWorkersFrame = CreateFrame(88);
    mpWorkersFrame->setAnchorPoint(1.0f, 0.5f);
    mpWorkersIcon = kiln::Sprite::createWithSpriteFrameName("gui_worker.png");
    // Stands to the left of the experience frame, with room for the part of the worker icon that
    // sticks out. In a window 960 wide with a frame of 295 and an icon of 50, x is 927 - 295 - 2 -
    // 20 = 610.
    mpWorkersFrame->setPosition(mpExperienceFrame->getPositionX() - f.width - 2
                                    - 0.4f * mpWorkersIcon->getContentSize().width,
                                mfWindowHeight - 33);
    mpWorkersGroup->addChild(mpWorkersFrame);
    const kiln::Size w = mpWorkersFrame->getContentSize();
    mpWorkersIcon->setAnchorPoint(0.5f, 0.0f);
    mpWorkersIcon->setPosition(0.95f * w.width, 0);
    mpWorkersFrame->addChild(mpWorkersIcon);
    mpWorkersLabel = barLabel(format("%lld", profile ? profile->FreeWorkers : 0));
    mpWorkersLabel->setColor(kBrown);
    mpWorkersLabel->setAnchorPoint(1.0f, 0.5f);
    mpWorkersLabel->setPosition(0.65f * w.width, w.height / 2);
    mpWorkersFrame->addChild(mpWorkersLabel);
}

// Placement in the scene.

std::vector<kiln::Node*> TopBar::Groups() const
{
    // Groups that were not built, or were already given up on removal, are left out, so the
    // callers can loop without null tests.
    std::vector<kiln::Node*> groups;
    for (kiln::Node* group : {static_cast<kiln::Node*>(mpBackMenu), mpCoinsGroup, mpRunesGroup, mpInfluenceGroup,
                              mpWorkersGroup, mpExperienceGroup})
        if (group)
            groups.push_back(group);
    return groups;
}

// When the bar gets a parent, its groups join the same parent, each with its own z order. A group
// that already has a parent is not added again. A null parent leaves the groups alone;
// removeFromParentAndCleanup takes them out.
void TopBar::setParent(kiln::Node* parent)
{
    kiln::Menu::setParent(parent);
    if (!parent)
        return;
    for (kiln::Node* group : Groups())
        if (!group->getParent())
            parent->addChild(group, group->getLocalZOrder());
}

// The groups would stay in the scene if just the bar were removed. Each is detached, released and
// forgotten, so a bar taken out this way has given up its groups for good. The base call comes
// last because it may drop the last reference to the bar.
void TopBar::removeFromParentAndCleanup(bool cleanup)
{
    for (kiln::Node** group : {reinterpret_cast<kiln::Node**>(&mpBackMenu), &mpRunesGroup, &mpInfluenceGroup,
                               &mpCoinsGroup, &mpWorkersGroup, &mpExperienceGroup}) {
        if (!*group)
            continue;
        (*group)->removeFromParentAndCleanup(cleanup);
        (*group)->release();
        *group = nullptr;
    }
    kiln::Menu::removeFromParentAndCleanup(cleanup);
}

// Siblings do not inherit the bar's position, so it is copied to each group. Moving the bar thus
// slides everything together.
void TopBar::setPosition(const kiln::Vec2& position)
{
    kiln::Menu::setPosition(position);
    for (kiln::Node* group : Groups())
        group->setPosition(position);
}

void TopBar::setPosition(float x, float y)
{
    setPosition(kiln::Vec2(x, y));
}

void TopBar::setVisible(bool visible)
{
    kiln::Menu::setVisible(visible);
    for (kiln::Node* group : Groups())
        group->setVisible(visible);
    // Tooltips follow the visibility, or a hidden counter would still answer touches. The groups
    // must be switched first, because PrepareTooltips skips those that are not visible.
    if (visible)
        PrepareTooltips();
    else
        RemoveTooltips();
}

// One step of the experience flow. It runs while mbCollecting is set: points move from the
// profile's pool, the bar is redrawn and the fill sound loops. The flow ends with a level-up, with
// an empty pool in instant mode, or when one of two popups is found open.
void TopBar::update(float dt)
{
    kiln::Menu::update(dt);
    AudioManager* audio = AudioManager::getInstance();
    // Called on each idle frame, so it first checks that the sound is playing.
    auto stopSound = [audio] {
        if (audio && audio->IsSoundPlaying(kFillSound))
            audio->StopSound(kFillSound);
    };
    Profile* profile = Profile::getInstance();
    if (!mbCollecting || miMode == 0 || !profile) {
        stopSound();
        return;
    }
    // Popup types 1 and 17 pause the flow, and OnPopupDestroyed sets mbCollecting again when they
    // close. The fill sound ends one frame later, when the test above finds the flag cleared.
    if (mpScene && (mpScene->FindPopup(1) || mpScene->FindPopup(17))) {
        mbCollecting = false;
        return;
    }
    // Instant mode passes the whole pool in place of the frame time, so a pool of 500 is offered
    // as a step of 500. Once the pool is empty, popup 11 is requested and the flow stops, while
    // mbInstant stays set until ResumeExperienceCollection.
    if (mbInstant) {
        if (profile->ExpPool == 0) {
            mbCollecting = false;
            if (mpScene)
                mpScene->TryToAddPopup(11, new VillagePopupData(0, mpVillage, false), true);
            return;
        }
        dt = static_cast<float>(profile->ExpPool);
    }
    const int result = profile->AddExperienceFromPool(dt);
    // Result 3 shows the bar full and hides its text, result 0 just silences the sound, and result
    // 2 leads to LevelUp after the display has been refreshed. In the first two cases mbCollecting
    // stays set, so the next frame tries again.
    if (result == 3) {
        stopSound();
        if (mpProgressBar)
            mpProgressBar->setPercentage(100);
        if (mpExperienceText)
            mpExperienceText->setVisible(false);
        return;
    }
    if (result == 0) {
        stopSound();
        return;
    }
    if (audio && !audio->IsSoundPlaying(kFillSound))
        audio->PlaySound(kFillSound, true, 0.0f, 1.0f);
    Refresh(kExperienceBarElement | kExperienceTextElement | kLevelElement, true);
    if (result == 2)
        LevelUp();
}

// Runs once the refreshed values are on the bar. The order is save, stop the flow, then popups,
// analytics and tutorial. With no scene it ends after stopping the flow.
void TopBar::LevelUp()
{
    Profile* profile = Profile::getInstance();
    // The level's reward is paid: the profile and the village it was earned
    // in are written together, in one container write, so a kill now keeps
    // both as they stand.
    if (auto* village = dynamic_cast<VillageScene*>(mpScene); village && !mbInstant) {
        CloudSaveManager* saves = CloudSaveManager::getInstance();
        saves->startSaveTransaction();
        profile->SaveWithAchievements();
        village->Save();
        saves->finishSaveTransaction();
    }
    if (AudioManager* audio = AudioManager::getInstance())
        audio->StopSound(kFillSound);
    // Collection waits while the level-up popup is open; OnPopupDestroyed starts it again when a
    // popup of type 6 closes.
    mbCollecting = false;
    if (!mpScene)
        return;
    mpScene->TryToAddPopup(6, new VillagePopupData(0, mpVillage, false), true);
    // The offers the new level brings wait behind its popup.
    for (InAppDefinition* offer : profile->GetUnseenLevelUpOffers())
        mpScene->TryToAddPopup(38, new SpecialOfferPopupData(offer, false), true);
    // Analytics hears of the new level with the balances as the player sees
    // them, a price still reserved included.
    if (Fuseboxx::IsEnabled()) {
        const int level = std::max(0, profile->Level);
        FuseboxxHelper::Log("Level up", "New level", 11,
                            new FuseboxxLevelUpData{profile->GetCurrencyAmount(CurrencyRunes),
                                                    profile->GetCurrencyAmount(CurrencyGold),
                                                    profile->GetStartedVillagesCount()},
                            static_cast<float>(level));
        if (Fuseboxx* fuseboxx = Fuseboxx::getInstance())
            fuseboxx->RegisterLevel(level);
    }
    // The second level's lesson speaks once its level-up popup has closed.
    TutorialManager* tutorials = TutorialManager::getInstance();
    if (tutorials && profile->Level == 2 && !tutorials->wasTutorialPlayed(kSecondLevelTutorial))
        tutorials->playOrQueueTutorial(mpScene, kSecondLevelTutorial);
}

// Starts handing over the whole pool at once and locks the back button meanwhile. A second call
// changes nothing until ResumeExperienceCollection has ended this state.
void TopBar::StartInstantExperienceCollection()
{
    if (mbInstant)
        return;
    mbCollecting = true;
    mbInstant = true;
    SetBackButtonEnabled(false);
}

// Goes back to collecting by frame time and unlocks the back button. It does nothing unless the
// instant collection was started before.
void TopBar::ResumeExperienceCollection()
{
    if (!mbInstant)
        return;
    mbCollecting = true;
    mbInstant = false;
    SetBackButtonEnabled(true);
}

// A bar built without a progress bar reports 0.
float TopBar::GetExperiencePercentage() const
{
    return mpProgressBar ? mpProgressBar->getPercentage() : 0.0f;
}

void TopBar::OnExperienceBoostChanged(bool active)
{
    // Only the village's bar has the pieces to rebuild.
    if (miMode != 1)
        return;
    if (mpBarBackground)
        mpBarBackground->setSpriteFrame(active ? "exp_bar_03.png" : "exp_bar_01.png");
    if (mpExperienceFrame && mpBarBackground) {
        // The background keeps its place, so it serves as the anchor for the pieces rebuilt around
        // it.
        const kiln::Vec2 barPosition = mpBarBackground->getPosition();
        if (mpProgressBar) {
            mpProgressBar->removeFromParentAndCleanup(true);
            mpProgressBar = CreateExperienceBar(active);
            mpProgressBar->setPosition(barPosition);
            mpExperienceFrame->addChild(mpProgressBar, active ? 1 : 0);
        }
        // Old pieces are removed and forgotten before new ones are made, so a repeated event does
        // not stack a second star or text on the first.
        for (kiln::Node** node : {reinterpret_cast<kiln::Node**>(&mpBoostStar), reinterpret_cast<kiln::Node**>(&mpBoostText),
                                  reinterpret_cast<kiln::Node**>(&mpBonusText)}) {
            if (*node)
                (*node)->removeFromParentAndCleanup(true);
            *node = nullptr;
        }
        if (active) {
            mpBoostStar = kiln::Sprite::createWithSpriteFrameName("gui_exp_star_02.png");
            mpBoostStar->setPosition(36, barPosition.y - 1);
            mpBoostStar->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(4.0f, 360.0f)));
            mpExperienceFrame->addChild(mpBoostStar, 0);
            mpBoostText = barLabel("x2");
            mpBoostText->setColor(kiln::Color3B::WHITE);
            mpBoostText->enableShadow(kiln::Color4B(0, 0, 0, 102), kiln::Size(2, -2), 0);
            mpBoostText->setPosition(mpBoostStar->getPositionX(), barPosition.y);
            mpExperienceFrame->addChild(mpBoostText, 0);
        } else {
            mpBonusText = barLabel("");
            mpBonusText->setColor(kBrown);
            mpBonusText->setPosition(36, barPosition.y);
            mpExperienceFrame->addChild(mpBonusText, 0);
        }
    }
    // The new progress bar starts at 100 and a new bonus text starts empty; this refresh gives
    // both their real values.
    Refresh(kExperienceBarElement | kExperienceTextElement, true);
}

// Like the four getters below, this gives ZERO when its element was not built or has no parent.
kiln::Vec2 TopBar::GetCoinsIconWorldPosition() const
{
    return worldPosition(mpCoinsIcon);
}
kiln::Vec2 TopBar::GetRunesIconWorldPosition() const
{
    return worldPosition(mpRunesIcon);
}
kiln::Vec2 TopBar::GetInfluenceIconWorldPosition() const
{
    return worldPosition(mpInfluenceIcon);
}
kiln::Vec2 TopBar::GetWorkersIconWorldPosition() const
{
    return worldPosition(mpWorkersIcon);
}
kiln::Vec2 TopBar::GetExperienceBarWorldPosition() const
{
    return worldPosition(mpProgressBar);
}

// Returns the parts that exist and are switched on. For the back menu it lists the button itself,
// not the menu that holds it.
std::vector<kiln::Node*> TopBar::GetVisibleParts() const
{
    std::vector<kiln::Node*> elements;
    for (kiln::Node* node : {static_cast<kiln::Node*>(mpBackButton), mpRunesGroup, mpInfluenceGroup, mpCoinsGroup,
                             mpWorkersGroup, mpExperienceGroup})
        if (node && node->isVisible())
            elements.push_back(node);
    return elements;
}

// Z orders.

void TopBar::ApplyZOrders()
{
    // Each group is paired with its slot in mZOrders, so the order of the pairs has no effect.
    // Groups that were not built are skipped.
    const std::pair<kiln::Node*, int> groups[] = {
        {mpBackMenu, TopBarZOrders::kBack},       {mpRunesGroup, TopBarZOrders::kRunes},
        {mpCoinsGroup, TopBarZOrders::kCoins},    {mpWorkersGroup, TopBarZOrders::kWorkers},
        {mpExperienceGroup, TopBarZOrders::kExperience}, {mpInfluenceGroup, TopBarZOrders::kInfluence}};
    for (const auto& [group, index] : groups)
        if (group)
            group->setLocalZOrder(mZOrders.z[static_cast<size_t>(index)]);
}

// A value of -1 means that the popup has no opinion on that group. A record of (-1, 501) over a
// current state of (10, 20) becomes (10, 501).
void TopBar::MergeZOrders(TopBarZOrders& record, const TopBarZOrders& current)
{
    for (size_t i = 0; i < record.z.size(); ++i)
        if (record.z[i] == -1)
            record.z[i] = current.z[i];
}

// Replays the popup records in opening order on top of the base, so the popup opened last has the
// final word. Starting from the base each time allows a record to leave from the middle: with a
// base of 10 and one popup that asks for 101 the counter stands at 101, and it returns to 10 when
// that record goes.
void TopBar::RecomputeZOrders()
{
    TopBarZOrders current = mBaseZOrders;
    for (const auto& entry : mPopupZOrders) {
        TopBarZOrders record = entry.second;
        MergeZOrders(record, current);
        current = record;
    }
    mZOrders = current;
    ApplyZOrders();
}

// Drops the newest record, whichever popup it belongs to.
void TopBar::PopZOrders()
{
    if (mPopupZOrders.empty())
        return;
    mPopupZOrders.pop_back();
    RecomputeZOrders();
}

// Refresh.

float TopBar::ExperiencePercentage(int64_t current, int64_t levelStart, int64_t levelEnd)
{
    // The share of the level already done: a current of 150 between 100 and 300 gives 50 / 200, or
    // 25. An empty or reversed level counts as full, which also avoids a division by zero. The
    // result is not clamped, so a current below the start gives a negative value.
    const int64_t span = levelEnd - levelStart;
    if (span <= 0)
        return 100.0f;
    return static_cast<float>(static_cast<double>(current - levelStart) / static_cast<double>(span) * 100.0);
}

// Plays a particle effect in the middle of the target, as its child, so it moves with it. If the
// cache, the effect or the target is missing, nothing happens.
void TopBar::AddSmallBurst(kiln::Node* target, const char* file)
{
    ParticleCache* cache = ParticleCache::getInstance();
    ORVParticle* particle = cache ? cache->GetParticle(file) : nullptr;
    if (!target || !particle)
        return;
    particle->setAutoRemoveOnFinish(true);
    particle->setAnchorPoint(0.5f, 0.5f);
    particle->setPosition(target->getContentSize().width / 2, target->getContentSize().height / 2);
    target->addChild(particle);
}

void TopBar::AddRevealBurst(kiln::Node* group, MWScaleBar* frame, const char* file)
{
    ParticleCache* cache = ParticleCache::getInstance();
    ORVParticle* particle = cache ? cache->GetParticle(file) : nullptr;
    if (!group || !frame || !particle)
        return;
    particle->setAutoRemoveOnFinish(true);
    particle->setAnchorPoint(0.5f, 0.5f);
    particle->setScale(3.0f);
    const kiln::Vec2 anchor = frame->getAnchorPoint();
    const kiln::Size size = frame->getContentSize();
    // The frame's position refers to its anchor, so the way from there to its centre is added. A
    // frame 106 wide anchored at (0, 0.5) gives an offset of (53, 0).
    particle->setPosition(frame->getPosition()
                          + kiln::Vec2((0.5f - anchor.x) * size.width, (0.5f - anchor.y) * size.height));
    group->addChild(particle, INT_MAX);
}

// Brings the elements whose bits are set in line with the profile. Elements that this mode did not
// build are skipped. With animate set, counters also bounce and burst; without it, only texts,
// buttons and visibility change.
void TopBar::Refresh(int elements, bool animate)
{
    const Profile* profile = Profile::getInstance();
    if (!profile || elements == 0)
        return;
    const bool inApps = profile->InAppsUnlocked;
    // The shared path for coins and runes. The plus button follows the in-app unlock on each
    // refresh.
    auto currency = [&](int bit, kiln::Node* group, MWScaleBar* frame, kiln::Label* label, kiln::Sprite* icon,
                        kiln::MenuItemSprite* plus, int amount, int sound, const char* particles, bool unlocked) {
        if (!(elements & bit) || !label)
            return;
        label->setString(format("%lld", amount));
        if (plus) {
            plus->setEnabled(inApps);
            plus->setVisible(inApps);
        }
        if (animate) {
            topBarSound(sound);
            icon->runAction(CreateBoingAction(0, 1, 1));
            if (plus)
                plus->runAction(CreateBoingAction(0.1f, 1, 1));
            AddSmallBurst(icon, particles);
        }
        // Reveals a counter whose currency has been unlocked since the bar was built. A refresh
        // can show a group but does not hide one.
        if (!group->isVisible() && unlocked) {
            group->setVisible(true);
            if (animate)
                AddRevealBurst(group, frame, particles);
        }
    };
    currency(kCoinsElement, mpCoinsGroup, mpCoinsFrame, mpCoinsLabel, mpCoinsIcon, mpCoinsPlus,
             profile->GetCurrencyAmount(CurrencyGold), 21, "Particles/coin_particle.plist", profile->GoldUnlocked);
    currency(kRunesElement, mpRunesGroup, mpRunesFrame, mpRunesLabel, mpRunesIcon, mpRunesPlus,
             profile->GetCurrencyAmount(CurrencyRunes), 99, "Particles/rune_particle.plist", profile->RunesUnlocked);
    // Influence has no plus button, and its reveal has extra steps, so it does not use the shared
    // path. The group is made visible before PrepareTooltips, which would skip it otherwise.
    if ((elements & kInfluenceElement) && mpInfluenceGroup) {
        mpInfluenceLabel->setString(format("%lld", profile->GetCurrencyAmount(CurrencyInfluence)));
        if (animate) {
            topBarSound(99);
            mpInfluenceIcon->runAction(CreateBoingAction(0, 1, 1));
            AddSmallBurst(mpInfluenceIcon, "Particles/influence_particle.plist");
        }
        if (!mpInfluenceGroup->isVisible() && profile->InfluenceUnlocked) {
            mpInfluenceGroup->setVisible(true);
            if (animate)
                AddRevealBurst(mpInfluenceGroup, mpInfluenceFrame, "Particles/influence_particle.plist");
            PrepareTooltips();
            RequestInfluenceTutorial();
        }
    }
    // Experience in 64 bits and signed: a current below the level start (a
    // profile mid-update) shows as a negative span, never a wrapped one.
    const int64_t current = profile->ExpCurrent;
    const int64_t start = profile->ExpLevelStart;
    const int64_t end = profile->ExpNextLevel;
    if (elements & kExperienceBarElement) {
        if (mpExperiencePlus) {
            mpExperiencePlus->setEnabled(inApps);
            mpExperiencePlus->setVisible(inApps);
        }
        if (mpProgressBar)
            mpProgressBar->setPercentage(ExperiencePercentage(current, start, end));
    }
    // The text counts from the start of the level: a current of 150 between 100 and 300 reads
    // "50/200".
    if (elements & kExperienceTextElement) {
        if (mpExperienceText) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%lld/%lld", static_cast<long long>(current - start),
                          static_cast<long long>(end - start));
            mpExperienceText->setString(buffer);
        }
        // A bonus of 0.25 reads "+25%". The cast drops fractions of a percent.
        if (mpBonusText)
            mpBonusText->setString(format("+%lld%%", static_cast<long long>(profile->GetExperienceBonus(true) * 100)));
    }
    if ((elements & kWorkersElement) && mpWorkersLabel) {
        mpWorkersLabel->setString(format("%lld", profile->FreeWorkers));
        if (animate) {
            mpWorkersIcon->runAction(CreateBoingAction(0, 1, 1));
            AddSmallBurst(mpWorkersIcon, "Particles/worker_particle.plist");
        }
    }
    // The label already shows the recorded level from when it was built, so it is rewritten only
    // for a different one.
    if ((elements & kLevelElement) && mpLevelLabel && profile->Level != miRecordedLevel)
        mpLevelLabel->setString(format("%lld", profile->Level));
    if ((elements & kExperienceParticleElement) && animate)
        AddSmallBurst(mpLevelBadge, "Particles/exp_particle.plist");
}

// Translates a currency type into its element bit. Other types are ignored.
void TopBar::RefreshCurrency(int currencyType, bool animate)
{
    if (currencyType == CurrencyGold)
        Refresh(kCoinsElement, animate);
    else if (currencyType == CurrencyRunes)
        Refresh(kRunesElement, animate);
    else if (currencyType == CurrencyInfluence)
        Refresh(kInfluenceElement, animate);
}

void TopBar::PulseExperienceIcon()
{
    if (!mpLevelBadge)
        return;
    mpLevelBadge->runAction(CreateBoingAction(0, 1, 1));
    AddSmallBurst(mpLevelBadge, "Particles/coin_particle.plist");
}

// Events.

bool TopBar::HandleEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventUpdateTopBar:
        if (const auto* data = event->GetDataAs<UpdateTopBarData>())
            Refresh(data->mFirst, data->mSecond);
        break;
    case kORVEventLockInAppButton:
        Refresh(97, false);
        Refresh(6, false);
        break;
    case kORVEventXPBonusAdded:
        OnExperienceBoostChanged(true);
        break;
    case kORVEventXPBonusFinished:
        OnExperienceBoostChanged(false);
        break;
    case kORVEventPopupWillOpen:
        // Both the payload and the popup inside it are tested, as the handler uses the popup
        // straight away.
        if (const auto* data = event->GetDataAs<ORVEventData<MWPopup*>>(); data && data->GetValue())
            OnPopupWillOpen(data->GetValue());
        break;
    case kORVEventPopupDestroyed:
        if (const auto* data = event->GetDataAs<ORVEventData<MWPopup*>>(); data && data->GetValue())
            OnPopupDestroyed(data->GetValue());
        break;
    default:
        break;
    }
    return false;
}

void TopBar::RegisterEventTypes()
{
    for (int type : {kORVEventPopupDestroyed, kORVEventPopupWillOpen, kORVEventUpdateTopBar, kORVEventLockInAppButton,
                     kORVEventXPBonusAdded, kORVEventXPBonusFinished})
        addEventListener(this, type);
}

// Takes the tooltips away while a popup is open, lifts the counters the popup needs and locks the
// back button. OnPopupDestroyed undoes all of this.
void TopBar::OnPopupWillOpen(MWPopup* popup)
{
    RemoveTooltips();
    // Lifted counters stand one step above the popup: for a popup at 500 they go to 501.
    const int z = popup->getLocalZOrder() + 1;
    const PopupReaction reaction = reactionFor(popup->GetPopupType());
    // A popup that lifts nothing still gets a record with all slots unset, because
    // OnPopupDestroyed recognises popups by their record.
    TopBarZOrders record = TopBarZOrders::Unset();
    if (reaction.coins)
        record.z[TopBarZOrders::kCoins] = z;
    if (reaction.runes)
        record.z[TopBarZOrders::kRunes] = z;
    if (reaction.influence)
        record.z[TopBarZOrders::kInfluence] = z;
    if (reaction.workers)
        record.z[TopBarZOrders::kWorkers] = z;
    if (reaction.experience)
        record.z[TopBarZOrders::kExperience] = z;
    if (reaction.plusOff) {
        if (mpCoinsPlus)
            mpCoinsPlus->setEnabled(false);
        if (mpRunesPlus)
            mpRunesPlus->setEnabled(false);
    }
    // One record per popup, replaced if the same popup opens again.
    auto same = std::find_if(mPopupZOrders.begin(), mPopupZOrders.end(),
                             [popup](const auto& entry) { return entry.first == popup; });
    if (same != mPopupZOrders.end())
        mPopupZOrders.erase(same);
    mPopupZOrders.emplace_back(popup, record);
    RecomputeZOrders();
    SetBackButtonEnabled(false);
}

// The popup's type is read here, so the popup must still be usable while this event is handled.
// The address alone identifies its record.
void TopBar::OnPopupDestroyed(MWPopup* popup)
{
    auto entry = std::find_if(mPopupZOrders.begin(), mPopupZOrders.end(),
                              [popup](const auto& e) { return e.first == popup; });
    // A popup the bar never saw open (refused, or built and dropped unshown)
    // neither lowers other popups' counters nor unlocks the buttons.
    if (entry == mPopupZOrders.end())
        return;
    // Tooltips come back only when the scene has no open popup left, or touches meant for a popup
    // could open a bubble.
    if (mpScene && !mpScene->HasOpenPopups())
        PrepareTooltips();
    const int type = popup->GetPopupType();
    // Types 1 and 17 made update pause, and type 6 is the popup LevelUp asks for. Closing one of
    // them lets the experience flow again.
    if (type == 1 || type == 6 || type == 17)
        mbCollecting = true;
    RequestInfluenceTutorial();
    mPopupZOrders.erase(entry);
    RecomputeZOrders();
    // With another popup still open the buttons stay locked; the last one to close unlocks them.
    if (!mPopupZOrders.empty() || (mpScene && mpScene->GetTopPopup()))
        return;
    SetBackButtonEnabled(true);
    // The plus buttons come back only if in-app purchases are unlocked, not simply because the
    // popup has closed.
    const bool inApps = Profile::getInstance() && Profile::getInstance()->InAppsUnlocked;
    if (mpCoinsPlus)
        mpCoinsPlus->setEnabled(inApps);
    if (mpRunesPlus)
        mpRunesPlus->setEnabled(inApps);
}

// Buttons and tooltips.

void TopBar::BackCallback(kiln::Ref*)
{
    topBarSound(1);
    // Leaving belongs to the scene: a board (scene kinds 3 to 5) asks
    // through its own back button, a village leaves for the kingdom and the
    // kingdom for the main menu; in any other scene the button only clicks.
    if (mpScene && mpScene->GetSceneKind() >= 3 && mpScene->GetSceneKind() <= 5)
        mpScene->OnBackButton(nullptr);
    else if (auto* village = dynamic_cast<VillageScene*>(mpScene))
        village->LeaveVillageAndGoToAnotherScene(&VillageScene::CreateKingdomTransition);
    else if (auto* kingdom = dynamic_cast<KingdomScene*>(mpScene))
        kingdom->LeaveKingdomAndGoToAnotherScene([] { return TransitionClouds::create([] {
            return static_cast<kiln::Scene*>(MainMenuScene::create(false)); }); });
}

void TopBar::OnBuyCoinsClicked(kiln::Ref*)
{
    if (!mpScene)
        return;
    topBarSound(1);
    dispatchEvent(new ORVEventShowPopupForCurrency(new ActionIntStringData(1, "top bar coins")));
}

void TopBar::OnBuyRunesClicked(kiln::Ref*)
{
    if (!mpScene)
        return;
    topBarSound(1);
    dispatchEvent(new ORVEventShowPopupForCurrency(new ActionIntStringData(2, "top bar runes")));
}

void TopBar::OnBuyExperienceBonusClicked(kiln::Ref*)
{
    // An open bubble is closed first, since it was added at the highest z order and would stay in
    // front of the popup.
    dispatchEvent(new ORVEventHideTopBarTooltips());
    dispatchEvent(new ORVEventShowPopupForCurrency(new ActionIntStringData(4, "top bar xp")));
}

// Works on the whole menu. After the bar has been removed there is no menu, and the call does
// nothing.
void TopBar::SetBackButtonEnabled(bool enabled)
{
    if (mpBackMenu)
        mpBackMenu->setEnabled(enabled);
}

// Registers the areas of influence (1), workers (2) and experience (3), as far as they are built,
// visible and not yet registered, so it can be called repeatedly. An area already registered is
// not recomputed; RemoveTooltips has to come first for that.
void TopBar::PrepareTooltips()
{
    TooltipsManager* tooltips = TooltipsManager::getInstance();
    // The bar is at the top of the screen, so below is tried first and above last.
    const std::vector<int> directions{kTooltipBelow, kTooltipLeft, kTooltipRight, kTooltipAbove};
    // The village shows the bar out of sight and then slides it into place
    // (0, 0): an area is where its counter stands once the bar is in place,
    // or a touch on the counter would miss it.
    const kiln::Vec2 offset = getPosition();
    // The frame's box is widened by the half icon that sticks out and takes the icon's height.
    // Subtracting the bar's offset gives the final place: with the bar still 100 too high, a
    // counter found at y = 700 is registered at 600.
    auto area = [offset](MWScaleBar* frame, kiln::Node* icon) {
        kiln::Rect rect = frame->getBoundingBox();
        rect.size.width = frame->getContentSize().width + icon->getContentSize().width / 2;
        rect.size.height = icon->getContentSize().height;
        ConvertRectToWorldSpace(frame, rect);
        rect.origin -= offset;
        return rect;
    };
    // Stores the key and looks the text up when the bubble opens, so the bubble shows the text
    // valid at that time.
    auto key = [](const char* k) { return [k] { return topBarText(k); }; };
    if (mpInfluenceIcon && mpInfluenceFrame && mpInfluenceGroup && mpInfluenceGroup->isVisible()
        && !tooltips->HasTooltip(1)) {
        // The portal is checked when the bubble opens, not when the area is registered, so
        // building one changes the text without a new registration.
        auto first = [] {
            const Profile* profile = Profile::getInstance();
            return topBarText(profile && profile->IsPortalBuiltInAnyVillage > 0 ? "tooltip_influence_3_1"
                                                                          : "tooltip_influence_2_1");
        };
        tooltips->AddTooltip(1, key("tooltip_influence_h"), first, key("tooltip_influence_2_2"),
                             area(mpInfluenceFrame, mpInfluenceIcon), directions);
    }
    if (mpWorkersIcon && mpWorkersFrame && mpWorkersGroup && mpWorkersGroup->isVisible() && !tooltips->HasTooltip(2)) {
        auto second = [] {
            const Profile* profile = Profile::getInstance();
            return topBarText(profile && profile->IsPortalBuiltInAnyVillage > 0 ? "tooltip_workers_2_2"
                                                                          : "tooltip_workers_1_2");
        };
        tooltips->AddTooltip(2, key("tooltip_workers_h"), key("tooltip_workers_1_1"), second,
                             area(mpWorkersFrame, mpWorkersIcon), directions);
    }
    if (mpExperienceGroup && mpExperienceFrame && mpLevelBadge && mpExperienceGroup->isVisible()
        && !tooltips->HasTooltip(3)) {
        tooltips->AddTooltip(3, key("tooltip_exp_h"), key("tooltip_exp_1_1"), key("tooltip_exp_1_2"),
                             area(mpExperienceFrame, mpLevelBadge), directions);
    }
}

// Does not create a manager if there is none, as there is then nothing to remove.
void TopBar::RemoveTooltips()
{
    TooltipsManager* tooltips = TooltipsManager::getExistingInstance();
    if (!tooltips)
        return;
    tooltips->RemoveTooltip(1);
    tooltips->RemoveTooltip(2);
    tooltips->RemoveTooltip(3);
}

// ---- The tutorial's finger at the influence counter

void TopBar::RequestInfluenceTutorial()
{
    constexpr int kInfluenceTutorial = 46;
    TutorialManager* tutorials = TutorialManager::getInstance();
    // This is asked when influence is revealed and after each recorded popup closes, so the test
    // for a tutorial already played is what ends the requests.
    if (tutorials && mpScene && !tutorials->wasTutorialPlayed(kInfluenceTutorial))
        tutorials->playOrQueueTutorial(mpScene, kInfluenceTutorial);
}

// The finger is looked up by its tag each time instead of being kept in a member, so no pointer is
// left behind when the finger is removed elsewhere.
FingerPointer* TopBar::InfluenceFinger() const
{
    return mpInfluenceGroup ? dynamic_cast<FingerPointer*>(mpInfluenceGroup->getChildByTag(kInfluenceFingerTag))
                            : nullptr;
}

void TopBar::PointAtInfluence()
{
    if (!mpInfluenceIcon || !mpInfluenceGroup)
        return;
    // One finger at a time: a second call moves nothing on top of the first.
    RemoveInfluenceFinger();
    FingerPointer* finger = FingerPointer::create(0, -40);
    if (!finger)
        return;
    // Held by the counter's group, it moves with the bar (which may still be
    // sliding back after a build).
    finger->setPosition(mpInfluenceGroup->convertToNodeSpace(GetInfluenceIconWorldPosition()) + kiln::Vec2(-5, 0));
    // Starts fully transparent, so that the fade over 0.3 seconds begins from nothing.
    finger->setOpacity(0);
    finger->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.3f)));
    mpInfluenceGroup->addChild(finger, INT_MAX, kInfluenceFingerTag);
}

// The loop runs until no child carries the tag, so it also clears more than one finger.
void TopBar::RemoveInfluenceFinger()
{
    if (mpInfluenceGroup)
        while (kiln::Node* finger = mpInfluenceGroup->getChildByTag(kInfluenceFingerTag))
            finger->removeFromParentAndCleanup(true);
}

bool TopBar::HasInfluenceFinger() const
{
    return InfluenceFinger() != nullptr;
}

// The finger only fades and stays a child of the group, so ShowInfluenceFinger can bring it back;
// RemoveInfluenceFinger takes it out. Running actions are stopped first, or an unfinished fade-in
// would work against this one.
void TopBar::HideInfluenceFinger()
{
    if (FingerPointer* finger = InfluenceFinger()) {
        finger->stopAllActions();
        finger->fadeOut();
    }
}

// Does nothing if the finger was removed or never placed; PointAtInfluence is what creates it.
void TopBar::ShowInfluenceFinger()
{
    if (FingerPointer* finger = InfluenceFinger()) {
        finger->stopAllActions();
        finger->fadeIn();
    }
}
