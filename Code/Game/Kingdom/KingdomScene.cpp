/*
 * Sets up the kingdom map as a scene and connects its parts: the land layer, the two bars, the
 * tutorials and the offers. init first marks the player in the profile as being on the map, then
 * builds the layer and bars and saves. Once the entry transition is over, tutorials, special
 * offers and the next village's teaser are requested. Leaving goes through
 * LeaveKingdomAndGoToAnotherScene, which quiets the scene and hands the change to the land layer.
 */
#include "Kingdom/KingdomScene.h"

#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Kingdom/LandLayer.h"
#include "Profile/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "Scenes/SpecialOfferPopupData.h"
#include "UI/TopBar.h"
#include "Kingdom/KingdomLabel.h"
#include "kiln/base/Director.h"

#include <algorithm>
#include <utility>

namespace {

// The name banner narrowed, where the screen is narrow, to stand between
// the bottom bar's buttons on either side of it (at 960 points the castle
// button met its tail), still centred and on the same line.
void fitKingdomLabelBetween(KingdomLabel* label, BottomMenuBar* bar)
{
    if (!label || !bar)
        return;
    const float middle = kiln::Director::getInstance()->getWinSize().width / 2;
    // The room from the middle of the screen to the nearest button edge on
    // each side.
    float room = middle;
    for (kiln::Node* button : {static_cast<kiln::Node*>(bar->GetAlmanacButton()),
                               static_cast<kiln::Node*>(bar->GetCastleButton()),
                               static_cast<kiln::Node*>(bar->GetShareButton()),
                               static_cast<kiln::Node*>(bar->GetStoreButton())}) {
        // Hidden and detached buttons take no room, and one that spans the middle counts on
        // neither side. With the middle at 480 and the nearest edge at 680, room becomes 200.
        if (!button || !button->isVisible() || !button->getParent())
            continue;
        const kiln::Size size = button->getContentSize();
        const kiln::Vec2 low = button->convertToWorldSpace(kiln::Vec2::ZERO);
        const kiln::Vec2 high = button->convertToWorldSpace(kiln::Vec2(size.width, size.height));
        const float left = std::min(low.x, high.x), right = std::max(low.x, high.x);
        if (right <= middle)
            room = std::min(room, middle - right);
        else if (left >= middle)
            room = std::min(room, left - middle);
    }
    const float width = label->getContentSize().width;
    constexpr float kGap = 4.0f;
    // The label is centred, so it may take twice the smaller side less the gap: a room of 200
    // allows 392 points, and a 400-point label is scaled to 0.98. A label that already fits is
    // left as it is, and a zero width never reaches the division.
    if (width <= 0 || 2 * (room - kGap) >= width)
        return;
    const auto middleAndBottom = [label] {
        const kiln::Size size = label->getContentSize();
        const kiln::Vec2 low = label->convertToWorldSpace(kiln::Vec2::ZERO);
        const kiln::Vec2 high = label->convertToWorldSpace(kiln::Vec2(size.width, size.height));
        return std::make_pair((low.x + high.x) / 2, std::min(low.y, high.y));
    };
    // Scaling works about the anchor, so the centre and the lower edge can both move; they are
    // measured in world space before and after. A label 100 high with a centred anchor, scaled
    // from 1 to 0.8, has its lower edge rise by 10, and the position is lowered by that much.
    const auto [middleBefore, bottomBefore] = middleAndBottom();
    // Never below half size, even where the buttons leave less room.
    label->setScale(std::max(0.5f, 2 * (room - kGap) / width));
    const auto [middleAfter, bottomAfter] = middleAndBottom();
    label->setPosition(label->getPosition() + kiln::Vec2(middleBefore - middleAfter, bottomBefore - bottomAfter));
}

} // namespace

KingdomScene::KingdomScene()
    : MWScene(kSceneKind)
{
}

KingdomScene::~KingdomScene()
{
    EndTutorialSuggestions();
}

KingdomScene* KingdomScene::create()
{
    auto* scene = new KingdomScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    scene->RegisterEventTypes();
    return scene;
}

bool KingdomScene::init()
{
    if (!MWScene::init())
        return false;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    LandDefinition* land = store ? store->GetLandDefinition(1) : nullptr;
    // Set before the layer and bars are made, so that what they read from the profile already says
    // the player is on the map.
    if (Profile* profile = Profile::getInstance()) {
        profile->PlayerOnCaravan = false;
        profile->PlayerOnKingdom = true;
        profile->CurrentBoard = -1;
        profile->SetCurrentLand(land);
        profile->InAppsUnlocked = true;
        profile->SharingUnlocked = true;
    }
    mpLandLayer = LandLayer::create(this, land);
    if (mpLandLayer) {
        mpLandLayer->setPosition(kiln::Vec2(0, 0));
        mpLandLayer->setAnchorPoint(kiln::Vec2(0, 0));
        addChild(mpLandLayer, 0);
    }
    CreateTopBar(0, nullptr);
    if (TopBar* bar = GetTopBar())
        bar->RefreshAll(false);
    CreateBottomMenuBar(0, nullptr, land);
    if (BottomMenuBar* bar = GetBottomMenuBar()) {
        // The buttons are refreshed before the label is fitted, since the fit reads their
        // visibility and places.
        bar->RefreshButtons();
        if (mpLandLayer)
            fitKingdomLabelBetween(mpLandLayer->getKingdomLabel(), bar);
    }
    const Profile* profile = Profile::getInstance();
    // Carries 1 when ActiveCaravan is anything but -1, and -1 otherwise or without a profile.
    dispatchEvent(new ORVEvent("activate given challenge manager", kORVEventActivateGivenChallengeManager,
                               new ORVEventData<int>(profile && profile->ActiveCaravan != -1 ? 1 : -1)));
    if (Profile* saving = Profile::getInstance())
        saving->SaveWithAchievements();
    if (store && store->winter_holidays_mode)
        if (ORVParticle* snow = ParticleCache::getInstance()->GetParticle("Particles/village_snow_01.plist")) {
            const kiln::Size size = getContentSize();
            snow->setPosition(kiln::Vec2(size.width * 0.5f, size.height + 15));
            addChild(snow, 29);
        }
    ListenForXPBonusEnd();
    return true;
}

void KingdomScene::SetInteractive(bool interactive)
{
    if (interactive == mbInteractive)
        return;
    // Touches under way are cancelled while the scene still counts as interactive, before the flag
    // changes.
    if (!interactive)
        CancelTouches(nullptr, nullptr);
    mbInteractive = interactive;
    if (mpLandLayer)
        mpLandLayer->setInteractive(interactive);
}

void KingdomScene::OnPopupOpened(MWPopup* popup)
{
    MWScene::OnPopupOpened(popup);
    if (popup && popup->GetPopupType() == 1)
        if (TutorialManager* tutorials = TutorialManager::getInstance())
            tutorials->playOrQueueTutorial(this, 62);
}

bool KingdomScene::CanShowNotification(int notificationType)
{
    // The taxes show on the map itself.
    return notificationType != 1005 && notificationType != 1006;
}

void KingdomScene::OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event)
{
    if (key != kiln::EventKeyboard::KeyCode::KEY_BACK)
        return;
    // The base scene has the first say; only when it does not take the key does this class's own
    // handler run, which acts through the top bar's back callback.
    if (!MWScene::OnBackButton(event))
        OnBackButton(event);
}

bool KingdomScene::OnBackButton(kiln::Event*)
{
    if (TopBar* bar = GetTopBar())
        bar->BackCallback(nullptr);
    return true;
}

void KingdomScene::LeaveKingdomAndGoToAnotherScene(std::function<kiln::Scene*()> nextScene)
{
    // The stored function doubles as the mark that leaving has begun: a second call does nothing,
    // and the first destination stands.
    if (mfnPendingSceneChange || !nextScene)
        return;
    SetNotificationsEnabled(false);
    HideAllPopups();
    stopAllActions();
    SetInteractive(false);
    if (TopBar* bar = GetTopBar())
        bar->SetCollecting(false);
    mfnPendingSceneChange = nextScene;
    if (mpLandLayer)
        mpLandLayer->changeScene(nextScene);
}

void KingdomScene::onEnterTransitionDidFinishAfterAchievementCheck()
{
    Profile* profile = Profile::getInstance();
    if (profile)
        profile->CheckDailyReward();
    if (TutorialManager* tutorials = TutorialManager::getInstance()) {
        tutorials->resumeTutorials(this);
        tutorials->playOrQueueTutorial(this, 15);
        tutorials->playOrQueueTutorial(this, 35);
        if (profile && profile->AreAllVillagesCompleted() && !tutorials->wasTutorialPlayed(58))
            tutorials->playOrQueueTutorial(this, 58);
    }
    if (profile && profile->CurrentVillage >= 2)
        for (InAppDefinition* offer : profile->GetUnseenSpecialOffers())
            TryToAddPopup(38, new SpecialOfferPopupData(offer, false), true);
    // The teaser of the next village: a dialog, then its spoiler bubble
    // (only while this kingdom still runs when the dialog ends).
    DefinitionsManager* store = DefinitionsManager::getInstance();
    DialogDefinition* teaser = store ? store->GetDialogDefinition(kContentGateDialog) : nullptr;
    if (mpLandLayer && teaser && mpLandLayer->shouldShowContentGate()) {
        // The lambda holds a bare pointer that may outlive the scene, so it is compared with the
        // running scene before anything is called through it.
        KingdomScene* scene = this;
        auto show = [scene] {
            kiln::Director* director = kiln::Director::getInstance();
            if (director && director->getRunningScene() == scene && scene->GetLandLayer())
                scene->GetLandLayer()->showVillageSpoilerBubble(scene->GetLandLayer()->getHighestOpenSpotId());
        };
        dispatchEvent(new ORVEventDisplayDialog(new DisplayDialogData(teaser, -1, show, [] {})));
    }
}

bool KingdomScene::IsCastleBuilt() const
{
    // Without a land layer the castle counts as not built.
    return mpLandLayer && mpLandLayer->isCastleBuilt();
}
