#pragma once
// The base of every game scene: the stack of open popups with the rules by
// which they cover and re-enable one another, the dark overlay under shadowed
// popups, the queue of popups waiting for their turn, the back key, the scene
// music, and the events and cloud-save transaction around a scene switch.
//
// Popups open only through TryToAddPopup (the popup factory), which owns the
// popup's record from the call on: it is deleted exactly once, by the queue
// when the scene dies, or by the factory once the popup is made or refused.
#include <deque>
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"
#include "UI/MWPopup.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/EventKeyboard.h"

namespace kiln {
class EventListenerKeyboard;
class LayerColor;
} // namespace kiln

class BottomMenuBar;
class EntityDefinition;
class LandDefinition;
class TopBar;
struct InAppDefinition;
class VillageDefinition;

// A popup asked for while the factory refused it; the queue owns the record.
struct QueuedPopup {
    MWPopupType type;
    PopupData* data;
};

class MWScene : public kiln::Scene, public ORVEventListener {
public:
    static constexpr int kShadowOverlayZOrder = 20;
    static constexpr int kBarZOrder = 30;
    static constexpr int kFirstPopupZOrder = 40;
    static constexpr int kPopupZOrderStep = 3;
    static constexpr int kPopupTag = 773;
    static constexpr int kTopBarTag = 774;
    static constexpr int kMaxPopupType = 52;
    // The tutorial that follows the first sight of the boost on sale.
    static constexpr int kBoostOfferTutorial = 60;

    explicit MWScene(int sceneKind);
    ~MWScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // Tells listeners and the cloud save that the scene is leaving; does not
    // pass the notice on to the children.
    void onExitTransitionDidStart() override;

    virtual VillageDefinition* GetVillageDefinition() = 0;
    virtual void SetInteractive(bool interactive) = 0;
    virtual void OnPopupOpened(MWPopup* popup);
    virtual void OnPopupClosed(MWPopup* popup);
    virtual void OnPopupWillHide(MWPopup* popup);
    virtual void OnPopupWillOpen(MWPopup* popup);
    // The scene's event handler; never reports an event handled.
    bool HandleEvent(const ORVEvent* event) override;
    virtual bool ClosePopup(MWPopupType type);
    void RegisterEventTypes() override;
    virtual bool IsSceneReady() { return true; }
    virtual bool AreNotificationsEnabled() { return mbNotificationsEnabled; }
    virtual bool CanShowNotification(int) { return true; }
    virtual std::string GetActiveVillageDesc() { return "Unknown village"; }
    virtual std::string PrepareSceneScreenshot() { return std::string(); }
    virtual void OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event) = 0;
    virtual bool OnBackButton(kiln::Event* event);
    virtual bool CanShowPopup(MWPopupType, PopupData*) { return true; }
    virtual void onEnterTransitionDidFinishBeforeAchievementCheck() {}
    virtual void onEnterTransitionDidFinishAfterAchievementCheck() {}
    virtual int GetSceneMusic() { return 0; }
    virtual void OnSceneMusicStarted() {}
    virtual int GetSceneLoopSound() { return 0; }
    // Whether the village shown may now be left for another one: only the
    // village scene answers, for its end-of-village sequence.
    virtual bool CanTravelToAnotherVillage() { return false; }
    // The building whose slot must be opened before the entity can stand
    // anywhere; only the village scene knows its slots.
    virtual EntityDefinition* FindUnlockingEntity(const EntityDefinition*) const { return nullptr; }

    // The bars of the kingdom (mode 0), village (1) and board (2) scenes;
    // each is made once, later calls do nothing.
    void CreateTopBar(int mode, VillageDefinition* village);
    void CreateBottomMenuBar(int mode, VillageDefinition* village, LandDefinition* land);
    TopBar* GetTopBar() const { return mpTopBar; }
    BottomMenuBar* GetBottomMenuBar() const { return mpBottomMenuBar; }

    // After an update, the newest what's-new note the player has not seen
    // (game scenes only); older notes count as seen with it.
    void ShowWhatsNewIfNeeded();

    // Popup stack.
    MWPopup* GetTopPopup() const;
    MWPopup* FindPopup(MWPopupType type) const;
    int IndexOfPopup(MWPopupType type) const;
    int GetPopupCount() const { return static_cast<int>(mPopups.size()); }
    bool HasOpenPopups() const { return !mPopups.empty(); }
    const std::vector<MWPopup*>& GetPopups() const { return mPopups; }
    void PushPopup(MWPopup* popup);
    bool HidePopup(MWPopup* popup);
    void HideAllPopups();
    void OnPopupDestroyed(MWPopup* popup);
    static bool IsPopupOpen(MWPopup* popup);
    static MWPopup* FindPopupInRunningScene(MWPopupType type);

    // Popup factory and queue.
    bool TryToAddPopup(MWPopupType type, PopupData* data, bool queueIfRefused);
    bool CanAddPopup(MWPopupType type, PopupData* data);
    bool ShowNextQueuedPopup();
    bool IsPopupTypeQueued(MWPopupType type) const;
    bool HasQueuedPopups() const { return !mQueue.empty(); }
    int GetQueuedPopupCount() const { return static_cast<int>(mQueue.size()); }
    // Whether the factory can make a popup of the type in this build; a
    // request for any other type is never queued.
    virtual bool CanCreatePopupType(MWPopupType type) const;

    // Shadow overlay.
    void ShowShadowOverlay(unsigned char opacity);
    void FadeInShadowOverlay(unsigned char opacity, float time);
    void HideShadowOverlayNow();
    void HideShadowOverlay(float time);
    void HideShadowOverlayIfLast(float time);
    bool IsShadowOverlayVisible() const;
    void SetShadowOverlayVisible(bool visible);
    kiln::LayerColor* GetShadowOverlay() const { return mpShadowOverlay; }
    int GetShadowedPopupCount() const { return miShadowedPopups; }
    kiln::LayerColor* AddShadowLayer(unsigned char opacity, int zOrder, float time);
    void RemoveShadowLayer(int zOrder, float time);

    void SetNotificationsEnabled(bool enabled);
    void PlaySceneMusic();
    // Game sounds through the audio manager; nothing without one (a scene
    // built in a test) and nothing for sound 0.
    static void PlayGameSound(int soundId, bool loop);
    static void StopGameSound(int soundId);

    // Asks for the in-app shop (or, for influence, a notice) on the tab that
    // sells the missing currency (1 coins, 2 runes, 3 influence, 4 boost time).
    void ShowPopupForMoreCurrency(int currency, const std::string& source);
    // Opens a shop popup, asking a child-protected player first.
    void ShowConfirmationPopupForShop(MWPopupType type, PopupData* data);

    // The experience boost has run out: the offer that sells it again, if
    // any, then the profile forgets the boost and the bar hears of it.
    void OnXPBonusFinished();
    // For the village and kingdom scenes: the boost's end is heard from the
    // time manager while the scene lives (the board scene hears it itself).
    void ListenForXPBonusEnd();
    // The offer shown when the boost ends, null for none.
    static InAppDefinition* FindOfferAfterXPBonus(int boostId);
    // The first boost (category 11) of the whole in-app table on sale.
    static InAppDefinition* FirstBoostOnSale();

    // The end of an app invitation: reported to analytics, then the result
    // popup.
    void OnAppInviteFinished(bool success);

    // A text of the string table; the key itself before the table is loaded.
    static std::string GetText(const std::string& key);

    std::string GetSceneName() const;
    int GetSceneKind() const { return miSceneKind; }
    int GetBoardMode() const { return miBoardMode; }
    void SetBoardMode(int mode) { miBoardMode = mode; }

    bool mbNotificationShowing = false;

protected:
    // The per-type creation (autoreleased popup); null when the type makes
    // nothing or its record is missing or of the wrong kind.
    virtual MWPopup* CreatePopup(MWPopupType type, PopupData* data);

    kiln::Node* mpPopupParent;

private:
    enum class AddResult { Opened, Refused, NotCreated };
    AddResult AddPopup(MWPopupType type, PopupData* data);
    bool IsStackFree() const;
    bool IsRecordQueued(const PopupData* data) const;
    void DeleteUnlessQueued(PopupData* data);
    bool CanEnableNotifications() const;
    // The type a companion popup serves (1 for a shop companion, 8 for the
    // ship-loading popup), 0 for any other type.
    static MWPopupType ServedByCompanion(MWPopupType companion);
    // Turns on the controls of the served popup under its companion.
    static void EnableUnderCompanion(MWPopup* served, MWPopupType companion);
    void PostSceneEvent(int type, const char* name, bool withScene);

    kiln::EventListenerKeyboard* mpKeyboardListener = nullptr;
    TopBar* mpTopBar = nullptr;
    BottomMenuBar* mpBottomMenuBar = nullptr;
    std::vector<MWPopup*> mPopups;
    std::deque<QueuedPopup> mQueue;
    kiln::LayerColor* mpShadowOverlay = nullptr;
    int miShadowedPopups = 0;
    bool mbNotificationsEnabled = false;
    int miPendingHides = 0;
    int miSceneKind;
    int miBoardMode = 0;
    bool mbShowingQueuedPopup = false;
    bool mbListensForXPBonusEnd = false;
};
