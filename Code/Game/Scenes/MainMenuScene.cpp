/*
 * Builds the main menu, can run the game's loading steps behind a loading popup first, and then
 * leads the player into the village or kingdom scene. init creates the nodes, mostly hidden;
 * onEnter then picks either the loading chain or startDisplayingMenu, and the chain ends in
 * startDisplayingMenu too. When the banner animation exists, its sprites drive the positions of
 * the texts and buttons through callbacks; otherwise fixed positions are used. Popups steer the
 * rest: OnPopupClosed refreshes texts, saves the profile or starts the story. Leaving goes through
 * goToGame, which reads the profile and any requested board to choose the next scene.
 */
#include "Scenes/MainMenuScene.h"

#include <algorithm>

#include "Animation/SamAnimNode.h"
#include "App/Loading.h"
#include "Audio/AudioManager.h"
#include "Challenges/ChallengeManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Data/DefinitionsManager.h"
#include "Download/DownloadManager.h"
#include "Localisation/LocalisationManager.h"
#include "UI/ChooseSexPopup.h"
#include "UI/LoadingPopup.h"
#include "UI/MWButton.h"
#include "UI/RibbonLabel.h"
#include "Save/CloudSaveManager.h"
#include "Challenges/TimeEventHandler.h"
#include "Scenes/TransitionDissolveClouds.h"
#include "Kingdom/KingdomScene.h"
#include "Village/VillageScene.h"
#include "Profile/Profile.h"
#include "Scenes/LoginToPlayGamesPopupData.h"
#include "Settings/Settings.h"
#include "Social/SocialManager.h"
#include "Ads/Fuseboxx.h"
#include "UI/ConfirmationPopup.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/TextureCache.h"

namespace {

// False both when there is no Fuseboxx instance and when its session has not begun, so callers
// need no null check of their own.
bool fuseboxxSessionStarted()
{
    const Fuseboxx* fuseboxx = Fuseboxx::getInstance();
    return fuseboxx && fuseboxx->IsSessionStarted();
}

constexpr const char* kMenuAtlas = "Atlases/Animations_MainMenu.plist";
constexpr const char* kFont = "sans-serif";
// Names the repeating session check that init starts, so that the check can stop itself from
// inside its own callback.
constexpr int kCrossPromoCheckTag = 111;
// These popup numbers are compared with GetPopupType in OnPopupClosed and passed to TryToAddPopup,
// so both uses must keep the same value.
constexpr int kLoadingPopup = 30;
constexpr int kOptionsPopup = 24;
constexpr int kChooseSexPopup = 32;
constexpr int kKingdomNamePopup = 13;
// Serves twice: as the height of the clipping mask in init and as the offset in the ribbon
// callback that puts the band's top at the ribbon's lower edge. The two must stay equal or the
// band's top leaves the ribbon.
constexpr float kClipBandHeight = 300.0f;
// How far the sky drifts each way from its place.
constexpr float kSkyDrift = 100.0f;

bool FileExists(const std::string& name)
{
    return kiln::FileUtils::getInstance()->isFileExist(name);
}

// Returns null when the file is absent. The animations are optional, so whoever uses the result
// has to test it; the menu has a flat layout for the case without a banner.
SamAnim::SamAnimNode* CreateAnimation(const std::string& file)
{
    if (!FileExists(file))
        return nullptr;
    return SamAnim::SamAnimNode::create(kiln::FileUtils::getInstance()->fullPathForFilename(file), 0, nullptr);
}

void ApplyFont(kiln::Label* label, FontConfigType type)
{
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        texts->ApplyFontConfig(label, type);
}

// The kingdom's name, or the default text while it has none.
std::string KingdomName(const Profile& profile)
{
    return profile.GetKingdomName();
}

// A missing profile counts as a fresh start, so the menu then greets a new player and goToGame
// picks the first village. Code that goes on to use the profile after a false result can rely on
// it having existed at that moment.
bool IsFreshStart()
{
    const Profile* profile = Profile::getInstance();
    return !profile || profile->IsFreshStart;
}

} // namespace

MainMenuScene::MainMenuScene()
    : MWScene(0)
{
}

// Two-step construction: a failed init deletes the half-built scene and gives null. On success the
// scene is autoreleased, so a caller that wants to keep it must hand it to the director or retain
// it.
MainMenuScene* MainMenuScene::create(bool runInitialization)
{
    auto* scene = new MainMenuScene();
    if (!scene->init(runInitialization)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

MainMenuScene::~MainMenuScene()
{
    // The banner download's callback captures this scene, so requests made in its name are
    // cancelled before its members go.
    if (DownloadManager* downloads = DownloadManager::getInstance())
        downloads->CancelDownloads(this);
    // A waiter is still held here only if the scene goes away in the middle of the loading chain.
    // It is taken off the event lists before it is deleted, so that no list keeps a pointer to
    // freed memory.
    if (mpPopupWaiter) {
        removeEventListenerFromAllTypes(mpPopupWaiter);
        delete mpPopupWaiter;
        mpPopupWaiter = nullptr;
    }
    if (kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance(); frames && FileExists(kMenuAtlas))
        frames->removeSpriteFramesFromFile(kMenuAtlas);
}

// Gives one scale for both buttons, so that they stay the same size as each other. The wider text
// decides: if one label is 1.25 times kMaxButtonWidth and the other fits, both get 0.8. The result
// never exceeds 1, so short texts are not enlarged, and a width of zero is left out to avoid a
// division by zero.
float MainMenuScene::ButtonScaleFor(float startWidth, float optionsWidth)
{
    float scale = 1.0f;
    if (startWidth > 0)
        scale = std::min(scale, kMaxButtonWidth / startWidth);
    if (optionsWidth > 0)
        scale = std::min(scale, kMaxButtonWidth / optionsWidth);
    return scale;
}

// Creates the nodes once and leaves texts empty and most items invisible; RefreshTexts and
// startDisplayingMenu fill and show them later. The order matters in places: the atlas is loaded
// before sprites are made from frame names, and the animations exist before the ribbon and skip
// sign are placed relative to the banner.
bool MainMenuScene::init(bool runInitialization)
{
    if (!MWScene::init())
        return false;
    // Only remembered here; onEnter reads it to choose between loading first and showing the menu
    // at once.
    mbRunInitialization = runInitialization;
    mbIntroPlaying = false;
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    const kiln::Vec2 centre(win.width / 2, win.height / 2);

    if (FileExists(kMenuAtlas))
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kMenuAtlas);

    // A sky that drifts behind everything.
    mpCloudBackground = kiln::Sprite::create("cloudsbg.png");
    if (mpCloudBackground) {
        // The sky drifts 100 points each way: it covers the window at every
        // point of its drift, whatever the screen's size.
        const kiln::Size sky = mpCloudBackground->getContentSize();
        // The scale is at least 1.4 and grows until the sky covers the window plus 100 points on
        // each side, with one point to spare. For a 1024 by 768 window and an 800 by 600 picture
        // the candidates are 1.4, 1226 / 800 = 1.53 and 970 / 600 = 1.62, so 1.62 is used.
        float skyScale = 1.4f;
        if (sky.width > 0 && sky.height > 0)
            skyScale = std::max({skyScale, (win.width + 2 * kSkyDrift + 2) / sky.width,
                                 (win.height + 2 * kSkyDrift + 2) / sky.height});
        mpCloudBackground->setScale(skyScale);
        mpCloudBackground->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // Starts 100 points above the centre because the path below is a diamond whose top corner
        // is the start. The four moves lead to the left, bottom and right corners and back, each
        // 100 points from the window's centre. They add up to zero, so the 28 second loop does not
        // creep away over time.
        mpCloudBackground->setPosition(kiln::Vec2(centre.x, centre.y + 100));
        mpCloudBackground->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
            kiln::MoveBy::create(7, kiln::Vec2(-kSkyDrift, -kSkyDrift)), kiln::MoveBy::create(7, kiln::Vec2(kSkyDrift, -kSkyDrift)),
            kiln::MoveBy::create(7, kiln::Vec2(kSkyDrift, kSkyDrift)), kiln::MoveBy::create(7, kiln::Vec2(-kSkyDrift, kSkyDrift)), nullptr)));
        addChild(mpCloudBackground, 0);
    }

    mpIntroAnimation = CreateAnimation("Animations/intro_01.sam");
    mpCurtainAnimation = CreateAnimation("Animations/curtain_01.sam");
    mpMenuAnimation = CreateAnimation("Animations/main_menu_01.sam");
    // The order rises even for an animation that is missing, so each one keeps its own layer:
    // intro 1, curtain 2, menu banner 3.
    int order = 1;
    for (SamAnim::SamAnimNode* animation : {mpIntroAnimation, mpCurtainAnimation, mpMenuAnimation}) {
        if (animation) {
            animation->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            animation->setPosition(centre);
            addChild(animation, order);
        }
        ++order;
    }

    // The buttons are seen only inside a band that ends at the ribbon's
    // lower edge, so they seem to come out from behind it.
    mpClippingNode = kiln::ClippingNode::create(
        kiln::LayerColor::create(kiln::Color4B(255, 0, 0, 150), win.width, kClipBandHeight));
    mpClippingNode->setAnchorPoint(kiln::Vec2(0, 0));
    mpClippingNode->setPosition(kiln::Vec2(0, 0));
    // Layer 4 is in front of the banner at 3. Drawing order alone would therefore show the buttons
    // over the ribbon; it is the clipping that hides them above its lower edge.
    addChild(mpClippingNode, 4);

    mpMainMenu = kiln::Menu::create();
    mpMainMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpMainMenu->setPosition(kiln::Vec2(0, 0));
    mpClippingNode->addChild(mpMainMenu);
    // The labels start empty. RefreshTexts gives them font, text and scale, and also corrects the
    // size of the menu items, which are built here around an empty text.
    mpStartLabel = kiln::Label::createWithSystemFont("", kFont, 40);
    mpStartLabel->setTextColor(kiln::Color4B(255, 255, 255, 255));
    mpStartLabel->enableShadow(kiln::Color4B(30, 127, 164, 255), kiln::Size(2, -2), 0);
    mpOptionsLabel = kiln::Label::createWithSystemFont("", kFont, 32);
    mpOptionsLabel->setTextColor(kiln::Color4B(255, 255, 255, 255));
    mpOptionsLabel->enableShadow(kiln::Color4B(30, 127, 164, 255), kiln::Size(2, -2), 0);
    mpStartItem = kiln::MenuItemLabel::create(mpStartLabel, MWButton::CreateMenuCallbackWithSound([this](kiln::Ref*) { onStartClicked(); }));
    mpOptionsItem = kiln::MenuItemLabel::create(mpOptionsLabel, MWButton::CreateMenuCallbackWithSound([this](kiln::Ref*) { onOptionsClicked(); }));
    for (kiln::MenuItemLabel* item : {mpStartItem, mpOptionsItem}) {
        item->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // Hidden until startDisplayingMenu shows them in the flat layout, or the banner's sprite
        // callback finds the signs they belong to.
        item->setVisible(false);
        mpMainMenu->addChild(item);
    }

    mpLevelLabel = kiln::Label::createWithSystemFont("", kFont, 28);
    mpLevelLabel->setTextColor(kiln::Color4B(255, 255, 255, 255));
    mpLevelLabel->enableShadow(kiln::Color4B(30, 127, 164, 255), kiln::Size(2, -2), 0);
    mpLevelLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpLevelLabel->setVisible(false);
    mpClippingNode->addChild(mpLevelLabel);

    mpRibbonLabel = RibbonLabel::create(619, 103);
    mpRibbonLabel->setAnchorPoint(kiln::Vec2(0, 0));
    mpRibbonLabel->setPosition(kiln::Vec2(0, 0));
    mpRibbonLabel->setTextColor(kiln::Color3B(255, 255, 255));
    mpRibbonLabel->enableShadow(kiln::Color4B(218, 103, 16, 255));
    mpRibbonLabel->setVisible(false);
    if (!mpMenuAnimation) {
        // Without the banner the text lies flat across the title's place.
        const float y = win.height * 0.62f;
        // Half of the label's height of 103, while 309 is about half of its width of 619. In a
        // window 640 high the text is centred at 396.8 and reaches from 345.3 to 448.3. Each quad
        // is given as bottom and top of its left edge, then bottom and top of its right edge.
        const kiln::Vec2 lift(0, 51.5f);
        const kiln::Vec2 left(centre.x - 309, y), middle(centre.x, y), right(centre.x + 309, y);
        mpRibbonLabel->SetLeftQuad(left - lift, left + lift, middle - lift, middle + lift);
        mpRibbonLabel->SetRightQuad(middle - lift, middle + lift, right - lift, right + lift);
    }
    // As a child of the banner at its origin, the label shares the banner's coordinates, so the
    // ribbon callback can pass sprite corners to it without converting them.
    if (mpMenuAnimation)
        mpMenuAnimation->addChild(mpRibbonLabel, 5);
    else
        addChild(mpRibbonLabel, 5);

    // The skip sign rocks just below the bottom edge until the intro shows it.
    mpSkipBackground = kiln::Sprite::createWithSpriteFrameName("intro_skip_bg.png");
    const kiln::Size skipSize = mpSkipBackground->getContentSize();
    // Without the banner the sign is placed from the window's centre and a banner width of zero.
    const float menuX = mpMenuAnimation ? mpMenuAnimation->getPositionX() : centre.x;
    const float menuWidth = mpMenuAnimation ? mpMenuAnimation->getContentSize().width : 0.0f;
    // The pivot lies near the sign's foot, so the rocking swings its upper part more than its
    // base. The vertical position below is measured to this point as well.
    mpSkipBackground->setAnchorPoint(kiln::Vec2(0.5f, 0.1f));
    // Right of the banner, but never past the window's right edge.
    const float skipX = std::min((win.width + menuX + 0.25f * menuWidth) * 0.5f,
                                 win.width - 0.5f * skipSize.width - SkipRockReach(skipSize) - 4.0f);
    // With the pivot at a tenth of the height, placing it one full height below the edge puts the
    // unrotated sign's top a tenth of its height below the window. Example for the horizontal
    // place: a 1024 wide window and an 800 wide banner at 512 give (1024 + 512 + 200) / 2 = 868,
    // unless the limit at the right edge is smaller.
    mpSkipBackground->setPosition(kiln::Vec2(skipX, -skipSize.height));
    // The rocking uses relative turns of 7.5 degrees there and back, so starting at -3.75 makes it
    // swing evenly between -3.75 and +3.75. Another starting angle would tilt the whole swing to
    // one side.
    mpSkipBackground->setRotation(-3.75f);
    mpSkipBackground->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::RotateBy::create(1.25f, 7.5f)),
                               kiln::EaseSineInOut::create(kiln::RotateBy::create(1.25f, -7.5f)), nullptr)));
    addChild(mpSkipBackground, 4);
    mpSkipLabel = kiln::Label::createWithSystemFont("", kFont, 28);
    mpSkipLabel->setTextColor(kiln::Color4B(155, 122, 76, 255));
    mpSkipItem = kiln::MenuItemLabel::create(mpSkipLabel, MWButton::CreateMenuCallbackWithSound([this](kiln::Ref*) { onSkipClicked(); }));
    mpSkipItem->setPosition(kiln::Vec2(0, 0));
    mpSkipMenu = kiln::Menu::create();
    // The word in the middle of the sign, which shows whole (at 0.81 of its
    // height it stood on the sign's top edge).
    mpSkipMenu->setPosition(kiln::Vec2(0.5f * skipSize.width, 0.5f * skipSize.height));
    mpSkipMenu->addChild(mpSkipItem);
    mpSkipBackground->addChild(mpSkipMenu, 4);

    mpKingdomNameMenu = kiln::Menu::create();
    mpKingdomNameMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpKingdomNameMenu->setPosition(kiln::Vec2(0, 0));
    // A fully transparent 500 by 100 area serves as the button over the kingdom's name; the
    // visible text is the ribbon label. It starts at the title's place in the flat layout, and the
    // ribbon callback moves it along with the banner.
    auto* kingdomNameButton = kiln::MenuItemSprite::create(
        kiln::LayerColor::create(kiln::Color4B(0, 0, 0, 0), 500, 100),
        kiln::LayerColor::create(kiln::Color4B(0, 0, 0, 0), 500, 100), MWButton::CreateMenuCallbackWithSound([this](kiln::Ref*) { onKingdomNameClicked(); }));
    kingdomNameButton->setPosition(kiln::Vec2(centre.x, win.height * 0.62f));
    mpKingdomNameMenu->addChild(kingdomNameButton);
    addChild(mpKingdomNameMenu, 10);
    mpExtrasMenu = kiln::Menu::create();
    mpExtrasMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpExtrasMenu->setPosition(kiln::Vec2(0, 0));
    addChild(mpExtrasMenu, 10);

    // The cross promotion waits for the ads service's session.
    if (fuseboxxSessionStarted()) {
        ShowCrossPromo();
    } else {
        // Looks every half second and stops itself by tag as soon as the session has begun, so
        // ShowCrossPromo is started once from here.
        auto* check = kiln::RepeatForever::create(kiln::Sequence::create(
            kiln::DelayTime::create(0.5f), kiln::CallFunc::create([this] {
                if (!fuseboxxSessionStarted())
                    return;
                stopActionByTag(kCrossPromoCheckTag);
                ShowCrossPromo();
            }),
            nullptr));
        check->setTag(kCrossPromoCheckTag);
        runAction(check);
    }

    if (ParticleCache* particles = ParticleCache::getInstance();
        particles && FileExists("Particles/village_snow_01.plist")) {
        if (ORVParticle* snow = particles->GetParticle("Particles/village_snow_01.plist")) {
            // Placed 15 points above the top edge so the flakes enter from outside the window. It
            // stays hidden until startDisplayingMenu has looked at the winter setting.
            snow->setPosition(kiln::Vec2(win.width / 2, win.height + 15));
            snow->setVisible(false);
            addChild(snow, 29);
            mpSnow = snow;
        }
    }

    RegisterEventTypes();
    return true;
}

void MainMenuScene::RegisterEventTypes()
{
    MWScene::RegisterEventTypes();
    addEventListener(this, kORVEventPlayGamesDeauthenticated);
}

// The base class sees each event first, and its result is not used: this handler reports false in
// every case. Losing the Play Games sign-in rebuilds the button.
bool MainMenuScene::HandleEvent(const ORVEvent* event)
{
    kiln::log("Main menu handle event");
    MWScene::HandleEvent(event);
    if (event->GetType() == kORVEventPlayGamesDeauthenticated)
        CreatePlayGamesButton();
    return false;
}

void MainMenuScene::onEnter()
{
    MWScene::onEnter();
    if (mbRunInitialization)
        startInitialization();
    else
        startDisplayingMenu();
}

// --- the loading chain --------------------------------------------------------

void MainMenuScene::startInitialization()
{
    // Runs once the save step is done; nothing when the scene has gone.
    auto afterSave = [this] {
        Loading::InitializeTerms([this] {
            Loading::InitializeTracking();
            Loading::InitializeSocial();
            Loading::InitializeDynamicConfig();
            Loading::InitializeNotifications();
            // With no loading popup on the scene there is no closing to wait for, so the menu
            // follows directly.
            MWPopup* loadingPopup = FindPopup(kLoadingPopup);
            if (!loadingPopup) {
                startDisplayingMenu();
                return;
            }
            // The waiter is registered before HidePopup is called, so a close event sent during
            // that call is not missed.
            mpPopupWaiter = runOnEvent(kORVEventPopupClosed, [this](const ORVEvent* closed) {
                // Another popup may close in the meantime. Returning false leaves the waiter in
                // place until the closed popup is the loading popup.
                auto* data = closed->GetDataAs<ORVEventData<MWPopup*>>();
                if (!data || !data->GetValue() || data->GetValue()->GetPopupType() != kLoadingPopup)
                    return false;
                mpPopupWaiter = nullptr;
                startDisplayingMenu();
                return true;
            });
            HidePopup(loadingPopup);
        });
    };

    // Registered before the popup is requested, since the opening may be announced during that
    // request. The field is cleared before InitializeSave because afterSave stores the next waiter
    // in it; clearing it afterwards could wipe out that new waiter if the save step finished at
    // once.
    mpPopupWaiter = runOnEvent(kORVEventPopupOpened, [this, afterSave](const ORVEvent*) {
        mpPopupWaiter = nullptr;
        Loading::InitializeSave(afterSave);
        return true;
    });
    const bool opened = TryToAddPopup(kLoadingPopup, new LoadingPopupData(GetText("mm_loading"), true, false), true);
    // All three conditions are needed. A queued popup will still open later, and a waiter already
    // cleared means the opening was seen and loading has begun; falling back in either case would
    // run the loading chain twice.
    if (!opened && !IsPopupTypeQueued(kLoadingPopup) && mpPopupWaiter) {
        // No loading popup in this build: load without one rather than wait
        // for an opening that never comes.
        removeEventListenerFromAllTypes(mpPopupWaiter);
        delete mpPopupWaiter;
        mpPopupWaiter = nullptr;
        Loading::InitializeSave(afterSave);
    }
}

// --- the menu -------------------------------------------------------------------

void MainMenuScene::SetRibbonText(const std::string& text, bool fade)
{
    if (fade)
        mpRibbonLabel->setTextWithFade(text, kFontConfig30Bold);
    else
        mpRibbonLabel->setText(text, kFontConfig40Bold);
}

namespace {
// Room the skip sign's word leaves at each end of the board.
constexpr float kSkipSignMargin = 14.0f;
} // namespace

// Can be called again whenever texts may have changed, as after the options popup or the choice of
// hero. Fonts are applied before strings and strings before measuring, because the scales and item
// sizes below are computed from the finished text.
void MainMenuScene::RefreshTexts()
{
    const bool fresh = IsFreshStart();
    ApplyFont(mpStartLabel, kFontConfig30);
    ApplyFont(mpOptionsLabel, kFontConfig30);
    ApplyFont(mpSkipLabel, kFontConfig30);
    mpStartLabel->setString(GetText(fresh ? "mm_start" : "_continue"));
    mpOptionsLabel->setString(GetText("mm_options"));
    mpStartItem->setScale(1.0f);
    mpOptionsItem->setScale(1.0f);
    // Measured from the labels, whose own size is not affected by the scale set on the items
    // around them.
    const float scale =
        ButtonScaleFor(mpStartLabel->getContentSize().width, mpOptionsLabel->getContentSize().width);
    mpStartItem->setScale(scale);
    mpOptionsItem->setScale(scale);
    mpSkipLabel->setString(GetText("_skip"));
    mpSkipLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    const Profile* profile = Profile::getInstance();
    ApplyFont(mpLevelLabel, kFontConfig30Bold);
    // Without a profile the label reads level 1.
    mpLevelLabel->setString(GetText("mm_level") + " " + std::to_string(profile ? profile->Level : 1));
    // Each item is as large as its text in the language now chosen: a text
    // changed while the menu stands (the options' language) would otherwise
    // overflow the old size and miss the touches past it.
    for (kiln::MenuItemLabel* item : {mpStartItem, mpOptionsItem, mpSkipItem}) {
        if (kiln::Node* label = item->getLabel())
            item->setContentSize(label->getContentSize());
    }
    // The skip label is anchored at its middle, so it has to be moved to the middle of its item
    // after the item has taken the text's new size.
    mpSkipLabel->setPosition(kiln::Vec2(mpSkipItem->getContentSize().width / 2, mpSkipItem->getContentSize().height / 2));
    // The word keeps inside its sign in every language ("Überspringen" is
    // wider than the board the English word was drawn for).
    mpSkipItem->setScale(1.0f);
    if (mpSkipBackground) {
        // The word is shrunk only when it is too wide. On a sign 200 wide the room is 200 - 28 =
        // 172, so a word 215 wide is scaled to 0.8. A sign narrower than its two margins leaves no
        // room, and the scale stays 1 rather than becoming negative.
        const float room = mpSkipBackground->getContentSize().width - 2 * kSkipSignMargin;
        const float width = mpSkipItem->getContentSize().width;
        if (width > room && room > 0)
            mpSkipItem->setScale(room / width);
    }
    // A new player is greeted as the hero they chose, and before the choice
    // as neither.
    const char* greeting = mbHeroChosen ? "mm_welcome" : "mm_welcome_new";
    SetRibbonText(fresh || !profile ? GetText(greeting) : KingdomName(*profile));
}

// Both ways of entering the scene end here. Texts are refreshed first, so that labels already have
// their content when the layout makes them visible.
void MainMenuScene::startDisplayingMenu()
{
    if (mpSnow) {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        mpSnow->setVisible(definitions && definitions->winter_holidays_mode);
    }
    RefreshTexts();
    const bool fresh = IsFreshStart();

    if (mpMenuAnimation) {
        SamAnim::SamAnimNode* menu = mpMenuAnimation;
        // Each kind of player has an opening section followed by one that loops: 01 then 02 for a
        // new player, 04 then 05 for a returning one. The loop starts from the callback at the end
        // of the opening.
        const std::string first = fresh ? "01" : "04";
        const std::string loop = fresh ? "02" : "05";
        menu->PlaySectionWithCallback(first, [menu, loop] { menu->PlaySection(loop, true); }, false);
        InstallSpriteFollowers(fresh);
    } else {
        // Without the banner animation the buttons stand in the band below
        // the title.
        const kiln::Size win = kiln::Director::getInstance()->getWinSize();
        // These heights fit the clipping band as init leaves it, from 0 to 300. Without the banner
        // nothing moves that band, so the buttons show whole.
        mpStartItem->setPosition(kiln::Vec2(win.width / 2, 170));
        mpOptionsItem->setPosition(kiln::Vec2(win.width / 2, 95));
        mpLevelLabel->setPosition(kiln::Vec2(win.width / 2, 250));
        mpStartItem->setVisible(true);
        mpOptionsItem->setVisible(true);
        mpLevelLabel->setVisible(!fresh);
        mpRibbonLabel->setVisible(true);
    }
    mbMenuShown = true;
    ShowMenuExtras();
}

// Ties labels and buttons to sprites inside the banner animation. Each callback receives the quads
// currently drawn for one sprite name; when there are too few, the items tied to them are hidden,
// otherwise they are moved and shown. The count is checked before any index is used.
void MainMenuScene::InstallSpriteFollowers(bool fresh)
{
    using SamAnim::SamAnimTransformation;
    SamAnim::SamAnimNode* menu = mpMenuAnimation;
    const kiln::Size menuSize = menu->getContentSize();
    // A point of the animation, in the space of a node of the scene.
    auto toNode = [menu](kiln::Node* node, const kiln::Vec2& point) {
        return node->convertToNodeSpace(menu->convertToWorldSpace(point));
    };

    menu->SetSpriteTransformCallback("main_menu_01_309x103.png", [this, menu, menuSize](std::string, const std::vector<SamAnimTransformation>* quads) {
        if (!quads || quads->size() < 2) {
            mpRibbonLabel->setVisible(false);
            return;
        }
        // The two quads are the halves of the ribbon. The banner is anchored at its centre, so its
        // position less half its height is its lower edge. With the banner at 320, a height of 640
        // and a ribbon edge at 400, the band is placed at 320 - 320 + 400 - 300 = 100 and its top
        // is at 400.
        const SamAnimTransformation& q0 = (*quads)[0];
        const SamAnimTransformation& q1 = (*quads)[1];
        // The band ends at the ribbon's lower edge: the buttons come out
        // from behind it.
        mpClippingNode->setPositionY(menu->getPositionY() - menuSize.height / 2 + q0.br.y - kClipBandHeight);
        // The text sits across both halves of the ribbon.
        const kiln::Vec2 down(0, -5), lift(0, 5);
        // The second half is treated as a mirror image: its right corners meet the first half in
        // the middle, and its left corners form the ribbon's far end. Averaging the meeting
        // corners gives both text quads one common edge, so no gap opens between them. The ends
        // are raised by 5 and the middle lowered by 5 to bend the text.
        const kiln::Vec2 m1 = (q0.br + q1.br) * 0.5f;
        const kiln::Vec2 m2 = (q0.tr + q1.tr) * 0.5f;
        mpRibbonLabel->SetLeftQuad(q0.bl + lift, q0.tl + lift, m1 + down, m2 + down);
        mpRibbonLabel->SetRightQuad(m1 + down, m2 + down, q1.bl + lift, q1.tl + lift);
        mpRibbonLabel->setVisible(true);
        if (kiln::Node* button = mpKingdomNameMenu->getChildren().empty() ? nullptr : mpKingdomNameMenu->getChildren().front())
            button->setPosition(mpKingdomNameMenu->convertToNodeSpace(
                menu->convertToWorldSpace(kiln::Vec2(q0.bl.x + q0.size.width / 2 + 60, q0.bl.y))));
    });
    menu->SetSpriteTransformCallback("main_menu_01_94x73.png", [this, toNode](std::string, const std::vector<SamAnimTransformation>* quads) {
        if (!quads || quads->size() < 3) {
            mpStartItem->setVisible(false);
            mpOptionsItem->setVisible(false);
            return;
        }
        // The start button follows the third quad and the options button the first, each centred
        // on the middle of its quad's right edge. A quad at (100, 200) sized 94 by 73 gives (194,
        // 236.5) before the conversion to the menu's space.
        const SamAnimTransformation& q0 = (*quads)[0];
        const SamAnimTransformation& q2 = (*quads)[2];
        mpStartItem->setPosition(toNode(mpMainMenu, kiln::Vec2(q2.bl.x + q2.size.width, q2.bl.y + q2.size.height / 2)));
        mpOptionsItem->setPosition(toNode(mpMainMenu, kiln::Vec2(q0.bl.x + q0.size.width, q0.bl.y + q0.size.height / 2)));
        mpStartItem->setVisible(true);
        mpOptionsItem->setVisible(true);
    });
    // A new player gets no callback for the level, so the level label stays hidden as init left
    // it.
    if (!fresh) {
        menu->SetSpriteTransformCallback("main_menu_01_113x80.png", [this, toNode](std::string, const std::vector<SamAnimTransformation>* quads) {
            if (!quads || quads->empty()) {
                mpLevelLabel->setVisible(false);
                return;
            }
            const SamAnimTransformation& q0 = (*quads)[0];
            // Set a little above the middle of the sprite: with the lower edge at 300 and a height
            // of 80, the label is centred at 350.4.
            mpLevelLabel->setPosition(
                toNode(mpClippingNode, kiln::Vec2(q0.bl.x + q0.size.width, q0.bl.y + 0.63f * q0.size.height)));
            mpLevelLabel->setVisible(true);
        });
    }
}

// Covers the main buttons and the kingdom name; the extras menu is switched separately by
// ShowMenuExtras and HideMenuExtras.
void MainMenuScene::SetInteractive(bool interactive)
{
    mpMainMenu->setEnabled(interactive);
    mpKingdomNameMenu->setEnabled(interactive);
}

void MainMenuScene::OnPopupWillOpen(MWPopup* popup)
{
    MWScene::OnPopupWillOpen(popup);
    HideMenuExtras();
}

void MainMenuScene::OnPopupClosed(MWPopup* popup)
{
    // Type and count are read before the base class handles the closing, so the switch below works
    // with the state from before it.
    const int type = popup ? popup->GetPopupType() : 0;
    const int countBefore = GetPopupCount();
    MWScene::OnPopupClosed(popup);
    switch (type) {
    case kKingdomNamePopup:
        // A player still at a fresh start has no name to show, so the name button is switched off
        // and the greeting stays.
        if (IsFreshStart()) {
            mpKingdomNameMenu->setEnabled(false);
        } else if (Profile* profile = Profile::getInstance()) {
            // The new name is the player's progress: kept from here on, even
            // should the player quit from the menu.
            CloudSaveManager::getInstance()->enableSaveDumping();
            profile->SaveWithAchievements();
            SetRibbonText(KingdomName(*profile));
        }
        ShowMenuExtras();
        break;
    // These are the confirmation popup for a failed login and the Play Games login popup, both
    // opened further down. The extras return only if a single popup was counted before the
    // closing, so they stay away while another one is up.
    case 20:
    case 35:
        if (countBefore == 1)
            ShowMenuExtras();
        break;
    case kOptionsPopup:
        ShowMenuExtras();
        RefreshTexts();
        break;
    case kChooseSexPopup:
        // A choice starts the story; closing without one gives the menu back.
        if (auto* choice = dynamic_cast<ChooseSexPopup*>(popup); choice && choice->WasChosen()) {
            // The hero is the player's first progress: kept from here on,
            // even should the intro never be finished.
            CloudSaveManager::getInstance()->enableSaveDumping();
            if (Profile* profile = Profile::getInstance())
                profile->SaveWithAchievements();
            // The greeting the intro fades out is the chosen hero's.
            mbHeroChosen = true;
            // Runs after mbHeroChosen is set, as that flag selects the greeting, and before the
            // intro takes over the ribbon.
            RefreshTexts();
            startPlayingIntro();
        } else
            ShowMenuExtras();
        break;
    default:
        break;
    }
}

void MainMenuScene::ShowMenuExtras()
{
    mpExtrasMenu->setEnabled(true);
    const Profile* profile = Profile::getInstance();
    if (mpCrossPromoBanner) {
        // The promotion is shown from level 5 on, and not at all without a profile.
        mpCrossPromoBanner->setVisible(profile && profile->Level > 4);
        mpCrossPromoBanner->runAction(kiln::FadeTo::create(0.25f, 255));
    }
    // Only an existing button is refreshed here. CreatePlayGamesButton replaces it and hands over
    // its opacity, so the fade continues from what was on screen. The result can be used directly:
    // if no new button can be made, the old one is returned, and it was just checked.
    if (mpPlayGamesButton && SocialManager::isAnySocialFrameworkAvailable())
        CreatePlayGamesButton()->runAction(kiln::FadeTo::create(0.25f, 255));
}

void MainMenuScene::HideMenuExtras()
{
    // Touches are switched off before the fade begins, so a button that is fading out cannot be
    // pressed.
    mpExtrasMenu->setEnabled(false);
    if (mpCrossPromoBanner)
        mpCrossPromoBanner->runAction(kiln::FadeTo::create(0.25f, 0));
    if (mpPlayGamesButton)
        CreatePlayGamesButton()->runAction(kiln::FadeTo::create(0.25f, 0));
}

namespace {

// The extras pulse between 0.97 and 1.03 of their size, 0.8 s a beat.
void PulseForever(kiln::Node* node)
{
    // The scales are absolute targets, so repeating the pair forever does not make the node grow
    // or shrink. Only the first beat starts from the node's normal size.
    node->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.4f, 1.03f)),
                               kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.4f, 0.97f)), nullptr)));
}

// An absent service gives an empty string, which callers treat the same as a value that is not
// set.
std::string RemoteValue(const std::string& key)
{
    return Fuseboxx::getInstance() ? Fuseboxx::GetGameConfigurationValue(key) : std::string();
}

// The kind 0 is the number the constructor passes to MWScene. ShowCrossPromo asks this before
// adding a banner, since a download can finish when another scene is already running.
bool IsMainMenuRunning()
{
    auto* scene = dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene());
    return scene && scene->GetSceneKind() == 0;
}

} // namespace

void MainMenuScene::ShowCrossPromo()
{
    // A texture already cached under this key is used at once, without asking for the remote
    // address or downloading again.
    if (kiln::Texture2D* texture = kiln::Director::getInstance()->getTextureCache()->getTextureForKey("cross_promo_image")) {
        if (IsMainMenuRunning())
            CreateCrossPromoBanner(kiln::Sprite::createWithTexture(texture));
        return;
    }
    DownloadManager* downloads = DownloadManager::getInstance();
    const std::string address = RemoteValue("cross_promo_image");
    // Only web addresses are fetched (the download manager refuses others).
    if (!downloads || address.empty())
        return;
    downloads->DownloadImage(this, address, "cross_promo_image", [this](kiln::Texture2D* texture) {
        if (texture && IsMainMenuRunning())
            CreateCrossPromoBanner(kiln::Sprite::createWithTexture(texture));
    });
}

// Builds the new banner completely before the old one is removed, so at most one is in the extras
// menu. It begins fully transparent and is made visible by the fade in ShowMenuExtras.
kiln::MenuItemSprite* MainMenuScene::CreateCrossPromoBanner(kiln::Sprite* sprite)
{
    if (!sprite)
        return nullptr;
    kiln::Sprite* selected = kiln::Sprite::createWithTexture(sprite->getTexture());
    auto* banner = kiln::MenuItemSprite::create(sprite, selected, [this](kiln::Ref*) { onCrossPromoClicked(); });
    banner->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    const kiln::Size size = banner->getContentSize();
    // The anchor is the centre, so half the size is added to keep a margin of 35 points from the
    // left and bottom edges: a 200 by 120 banner is placed at (135, 95).
    banner->setPosition(kiln::Vec2(35 + size.width / 2, 35 + size.height / 2));
    banner->setOpacity(0);
    PulseForever(banner);
    if (mpCrossPromoBanner)
        mpCrossPromoBanner->removeFromParent();
    mpExtrasMenu->addChild(banner);
    mpCrossPromoBanner = banner;
    return banner;
}

kiln::MenuItemSprite* MainMenuScene::CreatePlayGamesButton()
{
    kiln::Sprite* normal = kiln::Sprite::createWithSpriteFrameName("android_achiev_icon_02.png");
    kiln::Sprite* selected = kiln::Sprite::createWithSpriteFrameName("android_achiev_icon_02.png");
    // Without the picture the current button is kept, which may be none at all.
    if (!normal || !selected)
        return mpPlayGamesButton;
    auto* button = kiln::MenuItemSprite::create(normal, selected, [this](kiln::Ref*) { onGPGSClicked(); });
    button->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    const kiln::Size size = button->getContentSize();
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    // Mirrors the banner's place in the other corner: an 80 by 80 button in a 1024 wide window is
    // centred at (949, 75).
    button->setPosition(kiln::Vec2(win.width - 35 - size.width / 2, 35 + size.height / 2));
    // A replacement takes over the opacity of the button it replaces, so rebuilding it does not
    // make it flash or vanish; a first button starts transparent.
    button->setOpacity(mpPlayGamesButton ? mpPlayGamesButton->getOpacity() : 0);
    PulseForever(button);
    if (mpPlayGamesButton)
        mpPlayGamesButton->removeFromParent();
    mpExtrasMenu->addChild(button);
    mpPlayGamesButton = button;
    return button;
}

void MainMenuScene::onGPGSClicked()
{
    if (!SocialManager::isPlayGamesAvailable())
        return;
    // A signed-in player's achievements screen belongs to the Play Games
    // holder, which is empty on this platform.
    if (SocialManager::isPlayGamesAuthenticated())
        return;
    TryToAddPopup(35,
                  new LoginToPlayGamesPopupData([this](bool success) { OnPlayGamesLoginFinished(success); },
                                                [this] { OnPlayGamesLoginCancelled(); }),
                  true);
}

void MainMenuScene::OnPlayGamesLoginFinished(bool success)
{
    kiln::log("loginCallback success=%d", success ? 1 : 0);
    // Success leaves through the change of save source, which moves to the main menu by itself, so
    // no button or popup is handled here afterwards.
    if (success) {
        if (Settings* settings = Settings::getInstance()) {
            settings->mbCloudBeingTurnedOffBefore = true;
            settings->mbShowSaveLoginNotice = true;
            settings->Save();
            settings->meSelectedSaveStorage = 0;
        }
        if (CloudSaveManager* saves = CloudSaveManager::getInstance())
            saves->toggleSaveSourceWithTransitionToMainMenu();
        return;
    }
    auto* scene = dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene());
    if (!scene)
        return;
    // The message goes to whichever scene is running when the login answers. Its button closes the
    // popup by the same number, 20, under which it was opened.
    scene->TryToAddPopup(20,
                         new ConfirmationPopupData(GetText("sq_warning"), GetText("gpgs_login_failed"),
                                                   [this, scene] {
                                                       scene->ClosePopup(20);
                                                       CreatePlayGamesButton();
                                                   },
                                                   nullptr, GetText("ok_button"), true, ""),
                         false);
}

void MainMenuScene::OnPlayGamesLoginCancelled()
{
    kiln::log("OptionsPopup - PlayGames login canceled.");
    CreatePlayGamesButton();
}

void MainMenuScene::onCrossPromoClicked()
{
    kiln::Application* application = kiln::Application::getInstance();
    if (!application)
        return;
    // Remote values decide where the player is sent: web addresses only.
    for (const char* key : {"cross_promo_app_scheme", "cross_promo_link"}) {
        const std::string address = RemoteValue(key);
        if (address.empty())
            continue;
        if (!DownloadManager::IsAllowedAddress(address)) {
            kiln::log("MainMenuScene: refused to open '%s' from %s: not an http(s) address", address.c_str(), key);
            continue;
        }
        if (application->openURL(address))
            return;
    }
}

void MainMenuScene::OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event)
{
    if (key != kiln::EventKeyboard::KeyCode::KEY_BACK)
        return;
    // The menu itself has nothing to go back to: the key is only for popups.
    MWScene::OnBackButton(event);
}

void MainMenuScene::onEnterTransitionDidFinishBeforeAchievementCheck()
{
    SetNotificationsEnabled(false);
}

void MainMenuScene::onOptionsClicked()
{
    TryToAddPopup(kOptionsPopup, nullptr, false);
}

void MainMenuScene::onKingdomNameClicked()
{
    // The name can be changed neither while the intro plays nor before a new player's fresh start
    // is over.
    if (mbIntroPlaying || IsFreshStart())
        return;
    TryToAddPopup(kKingdomNamePopup, nullptr, false);
}

void MainMenuScene::onStartClicked()
{
    // Both menus are switched off before anything else, so a second tap during the half second
    // before leaving cannot start the departure again.
    mpKingdomNameMenu->setEnabled(false);
    mpMainMenu->setEnabled(false);
    HideMenuExtras();
    if (IsFreshStart()) {
        // Should the choice popup fail to open, the story starts at once
        // rather than leave a new player on a dead menu.
        if (!TryToAddPopup(kChooseSexPopup, nullptr, false))
            startPlayingIntro();
        return;
    }
    // Both branches call goToGame after half a second: at the end of the sky's fade, or after a
    // plain delay when there is no sky picture.
    auto go = kiln::CallFunc::create([this] { goToGame(); });
    if (mpCloudBackground)
        mpCloudBackground->runAction(
            kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeOut::create(0.5f)), go, nullptr));
    else
        runAction(kiln::Sequence::create(kiln::DelayTime::create(0.5f), go, nullptr));
    MWScene::PlayGameSound(4, false);
    if (mpMenuAnimation) {
        mpMenuAnimation->PlaySectionOnceAndRemove("06");
        // The banner is left to play its closing section and remove itself, so the pointer is
        // dropped at once and later checks treat the banner as gone.
        mpMenuAnimation = nullptr;
    }
}

void MainMenuScene::goToBoard(int boardType)
{
    // Has to be stored before goToGame, which reads the request once and then clears it.
    miRequestedBoard = boardType;
    goToGame();
}

// Decides the destination from the profile, then lets a transition build the next scene. From here
// on, -1 stands both for no village and for no requested board.
void MainMenuScene::goToGame()
{
    CloudSaveManager::getInstance()->enableSaveDumping();
    TimeEventHandler::getInstance();
    if (Fuseboxx* fuseboxx = Fuseboxx::getInstance())
        fuseboxx->QueueAdQuery(kGameEntryAdZone, true);
    mbIntroPlaying = false;
    MWScene::StopGameSound(20);
    const bool fresh = IsFreshStart();
    if (fresh)
        MWScene::PlayGameSound(148, false);

    const Profile* profile = Profile::getInstance();
    int village = profile ? profile->CurrentVillage : -1;
    if (fresh)
        village = 1;
    // A saved village id below 1 or unknown is no place to resume; the
    // board entry checks the saved board kind.
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // If the definitions are not available, only the lower bound is checked. A saved 0 becomes -1,
    // while a saved 3 is kept if it is known.
    if (village < 1 || (definitions && !definitions->GetVillageDefinition(village)))
        village = -1;
    const bool onCaravan = profile && profile->PlayerOnCaravan;
    const bool onKingdom = profile && profile->PlayerOnKingdom;

    // The village resumes a board left unfinished, else shows itself.
    // A board asked for by the run goes to the first village when the
    // profile names none.
    const int requestedBoard = miRequestedBoard;
    // Taken out and cleared together, so that a later call without a request does not open the
    // same board again.
    miRequestedBoard = -1;
    if (requestedBoard != -1 && village == -1)
        village = 1;
    // A royal quest's board not yet played out comes before the kingdom.
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    const bool onRoyalQuest = challenges && challenges->GetActiveRoyalQuestDefinition();
    // The kingdom is chosen only when nothing else claims the player: no requested board, no
    // caravan, no active royal quest. Then either a missing village or a stay on the kingdom is
    // enough. With village 3 and none of these flags set the village scene opens; with village -1
    // and the caravan flag set it is the village scene as well, which is then given -1.
    const bool toKingdom = requestedBoard == -1 && !onCaravan && !onRoyalQuest && (village == -1 || onKingdom);
    // The lambda copies the three decisions and does not capture this scene, so building the next
    // scene does not depend on the menu still existing.
    auto factory = [toKingdom, village, requestedBoard]() -> kiln::Scene* {
        // The extra atlases are loaded before either scene is created, and the flag avoids loading
        // them a second time.
        if (!Loading::mbAdditionalAtlasesLoaded)
            Loading::LoadAdditionalAtlases();
        if (toKingdom)
            return KingdomScene::create();
        return VillageScene::createForMainMenu(village, requestedBoard);
    };
    if (auto* transition = TransitionDissolveClouds::create(factory))
        kiln::Director::getInstance()->replaceScene(transition);
}
