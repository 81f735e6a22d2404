/*
 * Runs a scene's popup stack together with its shadow overlay, bars, sounds and scene-change
 * events. PushPopup puts a popup at the end of mPopups, the end being the top; the OnPopup hooks
 * then follow its life, moving touch between popups and keeping miShadowedPopups and the overlay's
 * depth in step. When a popup is destroyed or a notice is hidden, HandleEvent asks for the next
 * popup waiting in mQueue. Leaving a scene opens a save transaction, which the scene being entered
 * finishes at the end of its transition.
 */
#include "Scenes/MWScene.h"
#include "Time/TimeManager.h"

#include <algorithm>
#include <functional>

#include "BoardScene/EnterSeaPopup.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Notifications/PNManager.h"
#include "Localisation/LocalisationManager.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/IntBoolData.h"
#include "UI/ConfirmationPopup.h"
#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Data/UpdatePopupDefinition.h"
#include "Profile/Profile.h"
#include "Scenes/InAppPopupData.h"
#include "Scenes/SpecialOfferPopupData.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Shop/ShopPopup.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "UI/WhatsNewPopup.h"
#include "Settings/Settings.h"
#include "Audio/AudioManager.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Layer.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/Log.h"

namespace {

// Gives each z order its own tag, so AddShadowLayer and RemoveShadowLayer find the same layer
// without storing a pointer. The mask keeps the hash at or below 1,073,741,823, which leaves room
// to add a z order without overflowing an int.
int ShadowLayerTag(int zOrder)
{
    static const int hash = static_cast<int>(std::hash<std::string>()("shadowlayer") & 0x3fffffff);
    return hash + zOrder;
}

// Performance classes up to 2 count as slow; without Settings the device counts as fast.
bool IsSlowDevice()
{
    const Settings* settings = Settings::getInstance();
    return settings && settings->miDevicePerformanceClass <= 2;
}

} // namespace

MWScene::MWScene(int sceneKind)
    : mpPopupParent(this)
    , miSceneKind(sceneKind)
{
}

// Cuts the links through which notices, timers, popups, keys and events could still reach the
// scene, and frees the popup records it owns.
MWScene::~MWScene()
{
    // The notice queue must not show into a scene that is gone.
    if (PNManager* notices = PNManager::getInstance())
        notices->OnSceneDestroyed(this);
    // The timer callback captures this, so it must go before the scene does; the flag tells
    // whether ListenForXPBonusEnd registered one.
    if (mbListensForXPBonusEnd)
        if (TimeManager* time = TimeManager::getInstance())
            time->removeCallback(this);
    // Popups that outlive the scene (held elsewhere) must not call back.
    for (MWPopup* popup : mPopups) {
        popup->mbNotifyOnDestroy = false;
        popup->mbOnSceneStack = false;
    }
    mPopups.clear();
    // The queue owns the records still waiting.
    for (QueuedPopup& entry : mQueue)
        delete entry.data;
    mQueue.clear();
    if (mpKeyboardListener) {
        kiln::Director* director = kiln::Director::getInstance();
        if (kiln::EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr)
            dispatcher->removeEventListener(mpKeyboardListener);
        mpKeyboardListener = nullptr;
    }
    removeEventListenerFromAllTypes(this);
}

bool MWScene::init()
{
    if (!kiln::Scene::init())
        return false;
    mpShadowOverlay = kiln::LayerColor::create(kiln::Color4B(0, 0, 0, 128));
    addChild(mpShadowOverlay, kShadowOverlayZOrder);
    // Hidden until a popup with a background shadow opens; its opacity is set at that moment.
    mpShadowOverlay->setVisible(false);

    mpKeyboardListener = kiln::EventListenerKeyboard::create();
    mpKeyboardListener->onKeyReleased = [this](kiln::EventKeyboard::KeyCode key, kiln::Event* event) {
        OnKeyboardKey(key, event);
    };
    if (kiln::Director* director = kiln::Director::getInstance())
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(mpKeyboardListener, this);

    // A remote configuration that arrived since the last scene applies now,
    // before the scene reads any tuning value.
    if (Fuseboxx* fuseboxx = Fuseboxx::IsEnabled() ? Fuseboxx::getInstance() : nullptr) {
        FuseboxxHelper::PreloadSceneAdZones(miSceneKind);
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        // The received flag is cleared only after the configuration was applied, so when applying
        // returns false the next scene's init tries again.
        if (definitions && fuseboxx->IsGameConfigurationReceived() && definitions->ApplyRemoteConfiguration())
            fuseboxx->ClearGameConfigurationReceived();
    }
    return true;
}

// Makes the bar once; later calls do nothing. If creation fails the pointer stays null, so a later
// call can try again.
void MWScene::CreateTopBar(int mode, VillageDefinition* village)
{
    if (mpTopBar)
        return;
    mpTopBar = TopBar::create(this, village, mode);
    if (!mpTopBar) {
        kiln::log("MWScene: the top bar of %s could not be made", GetSceneName().c_str());
        return;
    }
    mpTopBar->setPosition(0, 0);
    mpPopupParent->addChild(mpTopBar, kBarZOrder, kTopBarTag);
    mpTopBar->PrepareTooltips();
}

void MWScene::CreateBottomMenuBar(int mode, VillageDefinition* village, LandDefinition* land)
{
    if (mpBottomMenuBar)
        return;
    mpBottomMenuBar = BottomMenuBar::create(this, village, land, mode);
    if (!mpBottomMenuBar) {
        kiln::log("MWScene: the bottom menu bar of %s could not be made", GetSceneName().c_str());
        return;
    }
    const float width = kiln::Director::getInstance()->getWinSize().width;
    // Centres the bar: in a window 1280 wide, a bar of 1000 gets x = 640 - 500 = 140.
    mpBottomMenuBar->setPosition(width / 2 - mpBottomMenuBar->getContentSize().width / 2, 0);
    mpPopupParent->addChild(mpBottomMenuBar, kBarZOrder);
}

// These are the types HandleEvent has a case for; a new case there needs its type added here too.
// The destructor removes the registrations.
void MWScene::RegisterEventTypes()
{
    addEventListener(this, kORVEventPopupDestroyed);
    addEventListener(this, kORVEventShowPopupForCurrency);
    addEventListener(this, kORVEventNotificationHidden);
    addEventListener(this, kORVEventShowInAppConfirmation);
    addEventListener(this, kORVEventBuyMoreButtonPressed);
    addEventListener(this, kORVEventShowDailyRewardPopup);
}

// Returns false whether or not the event was handled. Events that need a payload are ignored when
// GetDataAs yields none.
bool MWScene::HandleEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventPopupDestroyed:
    // Either ending can free the screen for a popup that had to wait.
    case kORVEventNotificationHidden:
        ShowNextQueuedPopup();
        break;
    case kORVEventShowDailyRewardPopup:
        TryToAddPopup(48, nullptr, true);
        break;
    case kORVEventShowPopupForCurrency:
        if (auto* data = event->GetDataAs<ActionIntStringData>())
            ShowPopupForMoreCurrency(data->mFirst, data->mSecond);
        break;
    case kORVEventBuyMoreButtonPressed:
        if (auto* data = event->GetDataAs<ActionIntStringData>()) {
            DefinitionsManager* definitions = DefinitionsManager::getInstance();
            // An offer that is not active opens no popup and logs no click.
            if (InAppDefinition* offer = definitions ? definitions->GetActiveInAppDefinition(data->mFirst) : nullptr) {
                TryToAddPopup(38, new SpecialOfferPopupData(offer, false), false);
                FuseboxxHelper::Log("Buy more button clicked", "Target area", data->mSecond, 58);
            }
        }
        break;
    case kORVEventShowInAppConfirmation:
        if (auto* data = event->GetDataAs<InAppConfirmationData>())
            TryToAddPopup(21,
                          new InAppConfirmationPopupData(data->mText1, data->mText2, data->mFlag1,
                                                         static_cast<InAppDefinition*>(data->mObject), data->mCallback,
                                                         data->mText3, data->mFlag2),
                          false);
        break;
    default:
        break;
    }
    return false;
}

// The dispatcher is checked first, so without one no event or payload is allocated. withScene
// attaches this scene as the payload; otherwise the event carries none.
void MWScene::PostSceneEvent(int type, const char* name, bool withScene)
{
    if (!ORVEventDispatcher::getInstance())
        return;
    dispatchEvent(new ORVEvent(name, type, withScene ? new ORVEventData<MWScene*>(this) : nullptr));
}

// --- entering and leaving -------------------------------------------------

void MWScene::onEnter()
{
    kiln::Scene::onEnter();
    // The music starts on the next frame.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0), kiln::CallFunc::create([this] { PlaySceneMusic(); }),
                                     nullptr));
}

void MWScene::PlaySceneMusic()
{
    // 0 means the scene has no music, and then OnSceneMusicStarted is not called either. With
    // music set, that hook runs even when there is no AudioManager.
    const int music = GetSceneMusic();
    if (music == 0)
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlayMusic(music, true, true);
    OnSceneMusicStarted();
}

// Sound 0 means none, so the result of GetSceneLoopSound can be passed on unchecked, as the
// transition methods do.
void MWScene::PlayGameSound(int soundId, bool loop)
{
    AudioManager* audio = AudioManager::getInstance();
    if (audio && soundId != 0)
        audio->PlaySound(soundId, loop, 0, 1.0f);
}

void MWScene::StopGameSound(int soundId)
{
    AudioManager* audio = AudioManager::getInstance();
    if (audio && soundId != 0)
        audio->StopSound(soundId);
}

// The order is part of the contract: notices are allowed first, then come the two achievement
// hooks with the scene-changed event between them, the loop sound, the second event and last the
// end of the save transaction. A subclass chooses its hook by which side of the event its work
// belongs on.
void MWScene::onEnterTransitionDidFinish()
{
    kiln::Scene::onEnterTransitionDidFinish();
    ShowWhatsNewIfNeeded();
    if (CanEnableNotifications())
        mbNotificationsEnabled = true;
    onEnterTransitionDidFinishBeforeAchievementCheck();
    PostSceneEvent(kORVEventSceneChanged, "Scene changed event", true);
    onEnterTransitionDidFinishAfterAchievementCheck();
    PlayGameSound(GetSceneLoopSound(), true);
    PostSceneEvent(kORVEventSceneChangedAfterAchievementCheck, "Scene changed event", true);
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    // The scene being left opened this transaction in onExitTransitionDidStart; where none is open
    // there is nothing to finish.
    if (saves->isInSceneTransitionTransaction())
        saves->finishSceneTransitionTransaction();
}

// Counterpart of onEnterTransitionDidFinish: stops the loop sound started there and opens the save
// transaction that the next scene finishes.
void MWScene::onExitTransitionDidStart()
{
    // The scene's parts hear it too (the kingdom's map slides its bars away).
    kiln::Scene::onExitTransitionDidStart();
    PostSceneEvent(kORVEventSceneChanging, "Scene changing event", false);
    StopGameSound(GetSceneLoopSound());
    CloudSaveManager::getInstance()->startSceneTransitionTransaction();
}

void MWScene::ShowWhatsNewIfNeeded()
{
    // Kind 0, the main menu, shows no notes.
    if (miSceneKind < 1)
        return;
    Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!profile || !definitions || !profile->ShowUpdatePopups)
        return;
    // The newest note wins; the notes are in ascending id order.
    UpdatePopupDefinition* candidate = nullptr;
    for (const auto& [id, entry] : definitions->GetUpdatePopups())
        if (entry->shown && !profile->IsUpdatePopupSeen(id))
            candidate = entry.get();
    if (!candidate)
        return;
    TryToAddPopup(WhatsNewPopup::kType, new WhatsNewPopupData(candidate), true);
    profile->MarkUpdatePopupSeen(candidate->id);
    // Older notes are marked seen too, so they do not appear one by one on later entries: with 3,
    // 4 and 5 unseen and all to be shown, only 5 is shown and 3 and 4 are marked here. The break
    // relies on the ascending order.
    for (const auto& [id, entry] : definitions->GetUpdatePopups()) {
        if (id >= candidate->id)
            break;
        profile->MarkUpdatePopupSeen(id);
    }
}

// Popup types 6 and 16 hold notices back while on top; ClosePopup lets them through again when it
// closes one, except type 16 in a village.
bool MWScene::CanEnableNotifications() const
{
    const MWPopup* top = GetTopPopup();
    return !top || (top->GetPopupType() != 6 && top->GetPopupType() != 16);
}

// --- popup stack ------------------------------------------------------------

MWPopup* MWScene::GetTopPopup() const
{
    return mPopups.empty() ? nullptr : mPopups.back();
}

MWPopup* MWScene::FindPopup(MWPopupType type) const
{
    const int index = IndexOfPopup(type);
    return index < 0 ? nullptr : mPopups[static_cast<size_t>(index)];
}

// Searches from the bottom, so of two popups with the same type the lower one is found. Returns -1
// when there is none.
int MWScene::IndexOfPopup(MWPopupType type) const
{
    for (size_t i = 0; i < mPopups.size(); ++i)
        if (mPopups[i]->GetPopupType() == type)
            return static_cast<int>(i);
    return -1;
}

void MWScene::PushPopup(MWPopup* popup)
{
    if (!popup)
        return;
    if (MWPopup* top = GetTopPopup()) {
        // Touch is turned off before EnableUnderCompanion runs; the other way round, a companion's
        // served popup would end up disabled.
        if (popup->mbDisableTouchBelow)
            top->SetTouchEnabled(false);
        // A companion leaves the popup it serves usable beneath it.
        EnableUnderCompanion(top, popup->GetPopupType());
    } else if (IsSlowDevice()) {
        // Sent only when the first popup goes onto an empty stack; OnPopupDestroyed sends the
        // matching resume when the stack is empty again.
        PostSceneEvent(kORVEventHaltAnimations, "Halt village animations", false);
    }
    mPopups.push_back(popup);
    popup->mbOnSceneStack = true;
}

// Called before the popup appears. A popup with mbHideOtherPopups clears the others away only
// while it is on top, and OnPopupWillHide shows them again under the same condition.
void MWScene::OnPopupWillOpen(MWPopup* popup)
{
    if (ORVEventDispatcher::getInstance())
        dispatchEvent(new ORVEvent("ORVEventType::kORVEventPopupWillOpen", kORVEventPopupWillOpen,
                                   new ORVEventData<MWPopup*>(popup)));
    if (popup->mbHideOtherPopups && popup == GetTopPopup()) {
        // Hiding may change the stack: walk a snapshot.
        const std::vector<MWPopup*> others = mPopups;
        // Each popup is looked up again before use, because an earlier Hide may have taken it off
        // the stack.
        for (MWPopup* other : others)
            if (other != popup && std::find(mPopups.begin(), mPopups.end(), other) != mPopups.end())
                other->Hide(false, 0.1f);
    }
    if (popup->mbBackgroundShadow) {
        if (popup->mfShadowFadeTime == 0.0f)
            ShowShadowOverlay(popup->miShadowOpacity);
        else
            FadeInShadowOverlay(popup->miShadowOpacity, popup->mfShadowFadeTime);
        // Puts the overlay directly beneath this popup: at z order 20 it goes to 19, darkening
        // what lies lower but not the popup.
        if (mpShadowOverlay)
            mpShadowOverlay->setLocalZOrder(popup->getLocalZOrder() - 1);
        // Counts popups with a shadow, even though they share one overlay; OnPopupWillHide takes
        // the count down again.
        ++miShadowedPopups;
    }
}

// Runs when the opening has finished. Another popup may have been pushed meanwhile, so touch goes
// on only if this one is still the top.
void MWScene::OnPopupOpened(MWPopup* popup)
{
    // A popup already marked for removal is on its way out and must not get touch back.
    if (popup->mbRemoveAfterHide)
        return;
    popup->SetTouchEnabled(popup == GetTopPopup());
    // The served popup's own opening may have turned it off again.
    const MWPopupType type = popup->GetPopupType();
    const MWPopupType served = ServedByCompanion(type);
    const int servedIndex = served ? IndexOfPopup(served) : -1;
    // The served popup must lie beneath its companion; one opened later above it keeps its own
    // touch state.
    if (servedIndex >= 0 && servedIndex < IndexOfPopup(type))
        EnableUnderCompanion(mPopups[static_cast<size_t>(servedIndex)], type);
}

// Maps a companion's type to the popup it serves, 0 meaning it serves none. A new pair needs an
// entry here and a branch in EnableUnderCompanion.
MWPopupType MWScene::ServedByCompanion(MWPopupType companion)
{
    switch (companion) {
    case 2: return 1; // a shop companion over the village shop
    case 9: return 8; // the ship-loading popup over the enter-sea popup
    default: return 0;
    }
}

// Does nothing unless the two types form a pair. The shop gets its touch back as a whole, the sea
// popup only its menu.
void MWScene::EnableUnderCompanion(MWPopup* served, MWPopupType companion)
{
    if (!served || served->GetPopupType() != ServedByCompanion(companion))
        return;
    if (auto* shop = dynamic_cast<ShopPopup*>(served))
        shop->SetTouchEnabled(true);
    else if (auto* sea = dynamic_cast<EnterSeaPopup*>(served))
        sea->SetMenuEnabled(true);
}

// Called as a popup starts to hide, while it is still on the stack. It undoes what OnPopupWillOpen
// did and starts follow-ups that depend on the popup's type.
void MWScene::OnPopupWillHide(MWPopup* popup)
{
    if (ORVEventDispatcher::getInstance())
        dispatchEvent(new ORVEvent("ORVEventType::kORVEventPopupWillHide", kORVEventPopupWillHide,
                                   new ORVEventData<MWPopup*>(popup)));
    // During HideAllPopups each hide uses up one pending count and skips the branch below, which
    // would otherwise bring back popups that are themselves about to close.
    if (miPendingHides > 0) {
        --miPendingHides;
    } else if (popup->mbHideOtherPopups && popup == GetTopPopup()) {
        const std::vector<MWPopup*> others = mPopups;
        for (MWPopup* other : others)
            if (other != popup && std::find(mPopups.begin(), mPopups.end(), other) != mPopups.end())
                other->Show(0.2f);
    }
    if (popup->mbBackgroundShadow) {
        --miShadowedPopups;
        if (miShadowedPopups > 0) {
            // The overlay moves down to the nearest lower popup with a shadow. The search skips
            // the last element, normally the popup now hiding: with three on the stack it starts
            // at index 1.
            for (int i = static_cast<int>(mPopups.size()) - 2; i >= 0; --i) {
                MWPopup* below = mPopups[static_cast<size_t>(i)];
                if (below != popup && below->mbBackgroundShadow) {
                    if (mpShadowOverlay)
                        mpShadowOverlay->setLocalZOrder(below->getLocalZOrder() - 1);
                    break;
                }
            }
        } else {
            // The count can be below zero here: after HideShadowOverlayIfLast set it to 0, the
            // decrement gives -1, and this brings it back to 0 for the next popup.
            miShadowedPopups = 0;
            HideShadowOverlayNow();
        }
    }
    // After the level-up, the player may be asked to rate the game.
    if (popup->GetPopupType() == 6) {
        const Profile* profile = Profile::getInstance();
        if (profile && profile->ShouldShowRateGamePopup())
            TryToAddPopup(39, nullptr, true);
        return;
    }
    // After the first sight of the boost on sale, its tutorial once.
    if (popup->GetPopupType() == SpecialOfferPopup::kType) {
        auto* offer = dynamic_cast<SpecialOfferPopup*>(popup);
        TutorialManager* tutorials = TutorialManager::getInstance();
        if (tutorials && offer && offer->GetOffer() && !tutorials->wasTutorialPlayed(kBoostOfferTutorial) &&
            offer->GetOffer() == FirstBoostOnSale())
            tutorials->playOrQueueTutorial(this, kBoostOfferTutorial);
    }
}

// Only popups marked for removal leave their parent; one hidden for a popup above it stays
// attached so that it can be shown again.
void MWScene::OnPopupClosed(MWPopup* popup)
{
    if (popup && popup->mbRemoveAfterHide)
        popup->removeFromParent();
}

void MWScene::OnPopupDestroyed(MWPopup* popup)
{
    // Read before the erase, which would make another popup the top and hide whether the touch has
    // to move.
    MWPopup* top = GetTopPopup();
    auto it = std::find(mPopups.begin(), mPopups.end(), popup);
    if (it == mPopups.end())
        return;
    mPopups.erase(it);
    popup->mbOnSceneStack = false;
    // Touch passes down only when the top popup went; removing one from the middle leaves the top
    // as it is.
    if (popup == top && !mPopups.empty())
        mPopups.back()->SetTouchEnabled(true);
    // With the last popup gone the scene itself takes input again, and a slow device resumes the
    // animations PushPopup halted.
    if (mPopups.empty()) {
        if (IsSlowDevice())
            PostSceneEvent(kORVEventResumeAnimations, "Resume village animations", false);
        SetInteractive(true);
    }
}

// The return value tells whether a popup of that type was found. For types 6 and 16 notices are
// enabled before that check, so this happens even without an open popup; type 16 is left out in a
// village (kind 2).
bool MWScene::ClosePopup(MWPopupType type)
{
    MWPopup* popup = FindPopup(type);
    if (type == 6 || (type == 16 && miSceneKind != 2)) {
        mbNotificationsEnabled = true;
        if (PNManager* notices = PNManager::getInstance())
            notices->ShowNextNotification();
    } else if (IsSlowDevice()) {
        PostSceneEvent(kORVEventResumeAnimations, "Resume village animations", false);
    }
    if (!popup)
        return false;
    popup->Hide(true, 0.1f);
    return true;
}

bool MWScene::HidePopup(MWPopup* popup)
{
    if (!popup)
        return false;
    popup->Hide(true, 0.1f);
    return true;
}

void MWScene::HideAllPopups()
{
    if (mPopups.empty())
        return;
    // Set before the first Hide, since OnPopupWillHide reads it: with three popups open it starts
    // at 3 and each hide takes one off.
    miPendingHides = static_cast<int>(mPopups.size());
    // A hide of 0 s removes the popup at once: walk a snapshot, top down.
    const std::vector<MWPopup*> popups = mPopups;
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        if (std::find(mPopups.begin(), mPopups.end(), *it) != mPopups.end())
            (*it)->Hide(true, 0.1f);
}

// Compares pointers without dereferencing the argument, so it can be asked about a popup that may
// already be gone. It looks at the running scene, and is false when that is not an MWScene.
bool MWScene::IsPopupOpen(MWPopup* popup)
{
    kiln::Director* director = kiln::Director::getInstance();
    auto* scene = director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
    return scene && std::find(scene->mPopups.begin(), scene->mPopups.end(), popup) != scene->mPopups.end();
}

MWPopup* MWScene::FindPopupInRunningScene(MWPopupType type)
{
    kiln::Director* director = kiln::Director::getInstance();
    auto* scene = director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
    return scene ? scene->FindPopup(type) : nullptr;
}

// True means the key was used up here. The order decides: a notice on screen comes before any
// popup, and the two popups with their own rules come before the general test for closable types.
bool MWScene::OnBackButton(kiln::Event*)
{
    // The back key belongs to a notice on screen: it sends it off when idle.
    if (PNManager* notices = PNManager::getInstance(); notices && notices->IsNoticeShown()) {
        notices->HideCurrentNotificationIfIdle();
        return true;
    }
    MWPopup* top = GetTopPopup();
    if (!top)
        return false;
    // A bundle's offer (category 12) is answered only by its own buttons.
    if (auto* offer = dynamic_cast<SpecialOfferPopup*>(top); offer && offer->GetOffer() &&
                                                                     offer->GetOffer()->category == 12)
        return true;
    // A purchase result answers the back key with its own button's action.
    if (top->GetPopupType() == 21) {
        if (auto* confirmation = dynamic_cast<ConfirmationPopup*>(top))
            confirmation->RunConfirmAction();
        return true;
    }
    // A type that is not closable stays open and the key counts as unused.
    if (MWPopup::IsClosableByBackKey(top->GetPopupType())) {
        top->Hide(true, 0.1f);
        return true;
    }
    return false;
}

// --- shadows ----------------------------------------------------------------

void MWScene::ShowShadowOverlay(unsigned char opacity)
{
    if (!mpShadowOverlay)
        return;
    // An earlier fade would go on changing the opacity, and the end of a HideShadowOverlay fade
    // would even hide the overlay just shown.
    mpShadowOverlay->stopAllActions();
    mpShadowOverlay->setVisible(true);
    mpShadowOverlay->setOpacity(opacity);
}

void MWScene::FadeInShadowOverlay(unsigned char opacity, float time)
{
    if (!mpShadowOverlay)
        return;
    mpShadowOverlay->stopAllActions();
    mpShadowOverlay->setVisible(true);
    // Fades from the current opacity, so an overlay caught halfway through fading out continues
    // from there without a jump.
    mpShadowOverlay->runAction(kiln::FadeTo::create(time, opacity));
}

void MWScene::HideShadowOverlayNow()
{
    if (!mpShadowOverlay || !mpShadowOverlay->isVisible())
        return;
    mpShadowOverlay->stopAllActions();
    // Back to 0, so that the next fade in starts from clear.
    mpShadowOverlay->setOpacity(0);
    mpShadowOverlay->setVisible(false);
}

void MWScene::HideShadowOverlay(float time)
{
    if (!mpShadowOverlay || !mpShadowOverlay->isVisible())
        return;
    mpShadowOverlay->stopAllActions();
    kiln::LayerColor* overlay = mpShadowOverlay;
    // The overlay must stay visible until the fade ends, so hiding it and resetting its depth wait
    // for the end of the sequence. Stopping the actions earlier cancels both. The captured pointer
    // is valid because the overlay itself runs the action.
    overlay->runAction(kiln::Sequence::create(kiln::FadeTo::create(time, 0), kiln::CallFunc::create([overlay] {
                                                  overlay->setVisible(false);
                                                  overlay->setLocalZOrder(kShadowOverlayZOrder);
                                              }),
                                              nullptr));
}

// Lets the last shadowed popup fade the overlay out ahead of its own hide. With two or more
// shadows nothing happens, as the lower popup still needs the overlay.
void MWScene::HideShadowOverlayIfLast(float time)
{
    if (miShadowedPopups != 1)
        return;
    HideShadowOverlay(time);
    miShadowedPopups = 0;
}

// An overlay faded to opacity 0 counts as not visible even if its visible flag is still set.
bool MWScene::IsShadowOverlayVisible() const
{
    return mpShadowOverlay && mpShadowOverlay->isVisible() && mpShadowOverlay->getOpacity() != 0;
}

void MWScene::SetShadowOverlayVisible(bool visible)
{
    if (mpShadowOverlay)
        mpShadowOverlay->setVisible(visible);
}

// Adds a shadow of its own, independent of the popup overlay and its count. There is at most one
// per z order: a second call returns the existing layer and leaves its opacity alone.
kiln::LayerColor* MWScene::AddShadowLayer(unsigned char opacity, int zOrder, float time)
{
    const int tag = ShadowLayerTag(zOrder);
    if (auto* existing = dynamic_cast<kiln::LayerColor*>(getChildByTag(tag)))
        return existing;
    kiln::LayerColor* layer = kiln::LayerColor::create(kiln::Color4B(0, 0, 0, 128));
    layer->setTag(tag);
    if (time == 0.0f) {
        layer->setOpacity(opacity);
    } else {
        // Starts clear, since the layer is created with alpha 128 and the fade would otherwise
        // begin from there.
        layer->setOpacity(0);
        layer->runAction(kiln::FadeTo::create(time, opacity));
    }
    addChild(layer, zOrder);
    return layer;
}

void MWScene::RemoveShadowLayer(int zOrder, float time)
{
    const int tag = ShadowLayerTag(zOrder);
    if (time == 0.0f) {
        removeChildByTag(tag, true);
        return;
    }
    // The layer stays a child during the fade and removes itself at the end.
    if (auto* layer = dynamic_cast<kiln::LayerColor*>(getChildByTag(tag)))
        layer->runAction(kiln::Sequence::create(kiln::FadeTo::create(time, 0), kiln::RemoveSelf::create(true), nullptr));
}

// Enabling also asks for the next waiting notice at once; disabling only stores the flag.
void MWScene::SetNotificationsEnabled(bool enabled)
{
    mbNotificationsEnabled = enabled;
    if (enabled)
        if (PNManager* notices = PNManager::getInstance())
            notices->ShowNextNotification();
}

// Falls back to the key itself when there is no LocalisationManager, so callers still get some
// text.
std::string MWScene::GetText(const std::string& key)
{
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        return texts->GetText(key.c_str());
    return key;
}

// Picks the shop tab for the currency that ran short: 1 opens tab 2, 2 opens tab 1, 4 opens tab 4
// and an unknown number opens tab 1. Currency 3 leads to a message in popup 20 instead of the
// shop.
void MWScene::ShowPopupForMoreCurrency(int currency, const std::string& source)
{
    kiln::Director* director = kiln::Director::getInstance();
    auto* running = director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
    switch (currency) {
    case 1:
        ShowConfirmationPopupForShop(10, new InAppPopupData(2, source));
        break;
    case 2:
        if (!running) {
            ShowConfirmationPopupForShop(10, nullptr);
            break;
        }
        // Closes an open question (type 20) before looking for the shop.
        running->ClosePopup(20);
        if (running->FindPopup(10)) {
            // The shop is open: it turns to the runes tab on the next frame.
            running->runAction(kiln::Sequence::create(kiln::DelayTime::create(0), kiln::CallFunc::create([] {
                                                          dispatchEvent(new ORVEvent("ChangeInAppTab",
                                                                                     kORVEventChangeInAppTab,
                                                                                     new ORVEventData<int>(1)));
                                                      }),
                                                      nullptr));
            // No record here: the shop is already open and the event sets its tab.
            ShowConfirmationPopupForShop(10, nullptr);
        } else {
            ShowConfirmationPopupForShop(10, new InAppPopupData(1, source));
        }
        break;
    case 3:
        ShowConfirmationPopupForShop(
            20, new ConfirmationPopupData(GetText("no_influence_h"), GetText("no_influence_t"), [] {
                // Looks up the running scene when the button is pressed instead of capturing this,
                // so the answer reaches whichever scene is running by then.
                if (auto* scene = dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene()))
                    scene->ClosePopup(20);
            }, {}, GetText("ok_button"), true, ""));
        break;
    case 4:
        ShowConfirmationPopupForShop(10, new InAppPopupData(4, source));
        break;
    default:
        ShowConfirmationPopupForShop(10, new InAppPopupData(1, source));
        break;
    }
}

// Takes over data, which may be null. Outside mode 2, or without Settings, the popup is requested
// directly.
void MWScene::ShowConfirmationPopupForShop(MWPopupType type, PopupData* data)
{
    const Settings* settings = Settings::getInstance();
    if (!settings || settings->meCoppaMode != 2) {
        TryToAddPopup(type, data, true);
        return;
    }
    // A child-protected player is asked first. The record travels with the
    // answer and is freed with the question when the answer is no.
    auto record = std::make_shared<std::unique_ptr<PopupData>>(data);
    TryToAddPopup(20,
                  new ConfirmationPopupData(
                      "", GetText("underage_iap_message"),
                      [this, type, record] {
                          ClosePopup(20);
                          // release() hands the record on and leaves the holder empty, so it is
                          // not freed a second time with the question.
                          TryToAddPopup(type, record->release(), false);
                      },
                      [this] { ClosePopup(20); }, GetText("underage_iap_yes_button"), false,
                      GetText("underage_iap_no_button")),
                  true);
}

// Takes the first match in the map's order. OnPopupWillHide compares its result by pointer to
// recognise the offer that gets the tutorial.
InAppDefinition* MWScene::FirstBoostOnSale()
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!definitions)
        return nullptr;
    for (const auto& [id, offer] : definitions->GetInApps())
        if (offer->category == 11 && offer->sale > 0)
            return offer.get();
    return nullptr;
}

// Picks the offer to show once an experience boost has run out, or null for none. For example, if
// boost 7 is not on sale but an active offer of category 11 has original_price 7, that offer is
// returned.
InAppDefinition* MWScene::FindOfferAfterXPBonus(int boostId)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    InAppDefinition* boost = definitions ? definitions->GetActiveInAppDefinition(boostId) : nullptr;
    if (!boost)
        return nullptr;
    if (boost->category == 12)
        return FirstBoostOnSale(); // a boost that came with another offer
    if (boost->sale > 0)
        return boost;
    // The sale version of the boost names it in its original price.
    for (const auto& [id, offer] : definitions->GetActiveInApps())
        if (offer->category == 11 && offer->original_price == boost->id)
            return offer;
    return nullptr;
}

void MWScene::ListenForXPBonusEnd()
{
    // The kind of the experience boost's timed event (its tag's low 32 bits).
    constexpr uint64_t kXPBonusBoostKind = 8;
    TimeManager* time = TimeManager::getInstance();
    if (!time)
        return;
    // Remembered so that the destructor removes the callback, which holds this.
    mbListensForXPBonusEnd = true;
    time->addCallback(this, [this](TimeManager::TimeEvent event, bool) {
        // Only the low 32 bits name the kind: a tag of 0x500000008 gives 8 and matches, whatever
        // the upper half holds. Events of other kinds are answered with false.
        if ((event.tag & 0xffffffffu) != kXPBonusBoostKind)
            return false;
        if (TimeManager* manager = TimeManager::getInstance()) {
            // The event is removed and the change saved before the end of the boost is acted on.
            manager->RemoveEvent(event.tag);
            manager->Save(false);
        }
        OnXPBonusFinished();
        return true;
    }, false);
}

void MWScene::OnXPBonusFinished()
{
    if (Profile* profile = Profile::getInstance()) {
        // The offer is looked up from the boost's id, so this must come before the id is reset to
        // -1 below.
        if (InAppDefinition* offer = FindOfferAfterXPBonus(profile->CurrentXPBonusBoost))
            TryToAddPopup(38, new SpecialOfferPopupData(offer, false), true);
        profile->CurrentXPBonusBoost = -1;
    }
    // Posted even when there is no Profile or no offer was found.
    PostSceneEvent(kORVEventXPBonusFinished, "XPBonusFinished", false);
}

// Reports the outcome as 1 or 0 and shows the result popup for a failure as well as a success.
void MWScene::OnAppInviteFinished(bool success)
{
    if (Fuseboxx* fuseboxx = Fuseboxx::getInstance())
        fuseboxx->RegisterCustomEventWithInt(2, success ? 1 : 0);
    TryToAddPopup(49, new IntBoolData(0, success), false);
}

std::string MWScene::GetSceneName() const
{
    // The board mode outranks the scene kind: a scene of kind 2 in mode 4 is named "Royal Quest",
    // not "Village".
    if (miBoardMode == 4)
        return "Royal Quest";
    if (miBoardMode == 3)
        return "Caravan";
    switch (miSceneKind) {
    case 0: return "Main Menu";
    case 1: return "Kingdom";
    case 2: return "Village";
    case 3: return "Farm";
    case 4: return "Mine";
    case 5: return "Sea";
    default: return "UNKNOWN_SCENE";
    }
}
