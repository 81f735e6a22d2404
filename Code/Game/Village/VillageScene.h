#pragma once
// The village: its map read from the village's layout (ground, decoration,
// building slots and what stands on them, paths with their walkers), the
// map icons that lead to the farm, mine and sea, the signpost with the
// village's name, bonus drops on the ground and production timers, under
// the village's top and bottom bars. The map scrolls under the finger; a
// tap on a building collects what it produced or opens its menu. Every way
// out goes through LeaveVillageAndGoToAnotherScene, which collects the drops
// first and saves the village.
#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Save/ISerializable.h"
#include "Scenes/MWScene.h"
#include "Village/VillageLayout.h"

namespace kiln {
class EventListenerTouchOneByOne;
class Label;
class Menu;
class MenuItemSprite;
class Sprite;
class Touch;
} // namespace kiln

class BoardScene;
class BonusDrop;
class FingerPointer;
class NotificationBar;
class ORVEventListenerFunctional;
struct BonusDropData;
class EntityDefinition;
struct TradeOfferDefinition;
class EntityGraphicalRepresentation;
class ORVEvent;
class ScrollLayer;
class VillageBuildingMenu;
class VillageCaravan;
class VillageProduction;
class ResourceDefinition;
class VillageRules;
class WalkerLaborOffice;

class VillageScene : public MWScene, public ISerializable {
public:
    enum InteractionMode : int { kNormalMode = 0, kBuildMode = 1, kSwapMode = 2 };
    enum SlotRule : int { kFreeSlot = 0, kUpgradeSlot = 1, kAnyUnlockedSlot = 3 };
    // Map icon tags.
    // The notice board shows the village's rewarded ad; with none ready its
    // first tap in a run says so instead of opening its menu.
    static constexpr int kNoticeBoardEntity = 170;
    static constexpr int kNoAdDialog = 47;
    // A tap on the former portal (a portal left behind in an earlier
    // village) tells why it sleeps; a tap on the surf shack sends the surfer
    // down a stream.
    static constexpr int kFormerPortalDialog = 155;
    static constexpr int kSurfShackEntity = 183;
    static constexpr int kWipeoutMusic = 11;
    // Every ride whose count (before it) is a multiple of this clears the
    // interface away for the show; the others leave it up.
    static constexpr int kWipeoutShowEvery = 1963;
    static constexpr int kSettlementIconTag = 202;
    // The settlement (the friends' and royal quests' book) and the portal:
    // built, the profile remembers it for the top bar's tooltips.
    static constexpr int kSettlementEntity = 66;
    static constexpr int kPortalEntity = 17;
    static constexpr int kFieldsIconTag = 77;
    static constexpr int kMineIconTag = 82;
    static constexpr int kSeaIconTag = 66;
    static constexpr int kPortalIconTag = 151;
    static constexpr int kPortalSpotType = 504;
    static constexpr int kPortalWorkerEntity = 2012;
    static constexpr int kPortIconTag = 152;
    // Marks over a building (ready, ad) carry this tag.
    static constexpr int kEntityIconTag = 160;
    static constexpr int kHaltedSnapshotTag = 8584893;
    // The box of a slot with nothing on it, and of a map icon.
    static constexpr float kSlotBoxWidth = 100.0f;
    static constexpr float kSlotBoxHeight = 60.0f;

    // Null when there is no village or the scene cannot be made.
    static VillageScene* create(VillageDefinition* village, int enteredFromKingdom, int previousSceneKind,
                                VillageRules* boardRules);
    // The main menu's road: a caravan board or the village's board left
    // unfinished (or the board type asked for) is resumed from the menu
    // (entry mode 0) and returns to the village; otherwise the village.
    static kiln::Scene* createForMainMenu(int villageId, int boardType = -1);
    // The board of the royal quest the player is in and has not played out,
    // or null.
    static BoardScene* CreateActiveRoyalQuestBoard();
    // A run told to open a board takes the main menu's road into it once
    // the menu shows.
    static void EnterBoardWhenMenuShows(int boardType);
    // An enter popup's way onto its board: from a village scene the village
    // is left (drops collected, saved) and the board knows it came from
    // there; from any other scene the board replaces it at once.
    static void EnterBoardFromPopup(MWScene* from, VillageDefinition* village, int boardType, MWPopupType popupType);
    ~VillageScene() override;

    bool init() override;
    VillageDefinition* GetVillageDefinition() override { return mpVillage; }
    void SetInteractive(bool interactive) override;
    bool IsInteractive() const { return mbInteractive; }
    void OnPopupOpened(MWPopup* popup) override;
    void OnPopupClosed(MWPopup* popup) override;
    bool ClosePopup(MWPopupType type) override;
    bool CanTravelToAnotherVillage() override;
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    std::string GetActiveVillageDesc() override;
    void OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event) override;
    void onEnterTransitionDidFinishBeforeAchievementCheck() override;
    void onEnterTransitionDidFinishAfterAchievementCheck() override;
    int GetSceneMusic() override;
    void OnSceneMusicStarted() override;
    int GetSceneLoopSound() override;
    // Draws the village for sharing; the picture's file name, empty when it
    // could not be written.
    std::string PrepareSceneScreenshot() override;
    bool CanCreatePopupType(MWPopupType type) const override;

    // The scene's own document: what stands on each slot, with its colours.
    SaveLoadOperationStatus Save() override;
    SaveLoadOperationStatus Load() override;
    // The path switches of the built buildings, run again on every load.
    void ApplyStoredActions();

    // Interface and notifications.
    void SetInterfaceVisible(bool visible);
    bool IsInterfaceVisible() const { return mbInterfaceShown; }
    void SetNotificationsShowing(bool showing);
    bool AreNotificationsShowing() const { return mbNotificationsShowing; }
    void ShowEntityIcons();
    void HideEntityIcons();
    void HideMapIcons();

    // Layout.
    void LoadVillageLayout(const std::string& layoutName, const std::string& atlasName);
    void ShowUnlockGroupItems(MapSlotDefinition* slot, bool fade);
    void HideRemoveGroupItems(MapSlotDefinition* slot, bool fade);
    void RestoreRemoveGroupItems(MapSlotDefinition* slot, bool fade);
    void HideUnlockGroupItems(MapSlotDefinition* slot, bool fade);
    void MarkUnlockedSlots();

    // Touches.
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event);
    void onTouchMoved(kiln::Touch* touch, kiln::Event* event);
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event);
    void onTouchCancelled(kiln::Touch* touch, kiln::Event* event);
    void CancelTouch();
    MapSlotDefinition* PickTappedEntity(std::vector<MapSlotDefinition*> candidates, kiln::Touch* touch);
    void OnSlotTapped(MapSlotDefinition* slot);
    std::vector<kiln::MenuItemSprite*> GetMapIconItems() const;
    void ReenableMenuItems();
    void DisableCoveredMenuItems(kiln::Node* node);
    void ScrollToNode(kiln::Node* node, float distance);

    // Buildings.
    void BuildEntity(MapSlotDefinition* slot, EntityDefinition* entity, bool automatic, bool animated);
    bool SlotMatchesRule(const MapSlotDefinition* slot, const EntityDefinition* entity, int rule) const;
    std::vector<MapSlotDefinition*> GetSlotsForEntity(const EntityDefinition* entity, int rule) const;
    MapSlotDefinition* FindSlotForEntity(const EntityDefinition* entity, int rule) const;
    bool CanBuildOnSlot(const MapSlotDefinition* slot, const EntityDefinition* entity) const;
    // A building no slot of the map can take now (every slot of its kind
    // full, locked or not standing what it replaces): the village offers it
    // nowhere while the scene shows.
    bool IsEntityBlockedBySlot(const EntityDefinition* entity) const;
    EntityDefinition* FindUnlockingEntity(const EntityDefinition* entity) const;
    int CountSlotsOfType(int spotType) const;
    void BuildStartingEntities();
    void SpawnBuildingBonusDrops(const EntityDefinition* entity, kiln::Vec2 position, bool noExperience);
    void SpawnPendingBonusDrops();
    void TakePendingBonusDrops();
    void SpawnBonusDrop(BonusDropData* data);
    void OnBonusDropCollected(BonusDrop* drop);
    bool IsBuildInProgress() const { return mbBuildInProgress; }
    // A worker bought for the village: announced by the worker-bought
    // notice, then flown from it onto a walk path, where it walks.
    void SpawnWorker(EntityDefinition* worker);
    // The notice's call when it hides its worker's picture (null: nothing).
    void OnWorkerArrived(const EntityDefinition* worker, kiln::Sprite* notice);

    // Build and swap modes: markers over the slots that fit, a first tap
    // previews the building as a ghost, a second tap on the same slot builds
    // or swaps. What is paid, changed and saved happens before the
    // animation; a build under way ignores taps and the back key.
    void StartBuildMode(EntityDefinition* entity, bool paidWithGold);
    void EndBuildMode(bool cancelled);
    void StartSwapMode(MapSlotDefinition* slot);
    void EndSwapMode();
    void SwapSlot();
    void PreviewSlot(bool withoutPriceBar);
    void EndSlotPreview();
    bool ShowSlotMarkers(const EntityDefinition* entity, int rule, bool fade);
    void RemoveSlotMarkers(bool fade);
    void ScrollToNearestSlot();
    void ShowInterfaceForSwapAndBuildMode();
    void HideInterfaceForSwapAndBuildMode();
    EntityDefinition* GetEntityBeingBuilt() const { return mpBuildEntity; }
    MapSlotDefinition* GetSwapSource() const { return mpSwapSource; }
    MapSlotDefinition* GetPreviewedSlot() const { return mpPreviewSlot; }
    kiln::Sprite* GetPreviewGhost() const { return mpPreviewGhost; }
    kiln::Node* GetPriceBar() const { return mpPriceBar; }
    kiln::Sprite* GetSlotMarker(MapSlotDefinition* slot) const;
    size_t GetSlotMarkerCount() const { return mSlotMarkers.size(); }
    // The price a swap onto the slot costs: nothing back onto its own slot.
    int GetSwapPrice(const MapSlotDefinition* target) const;

    // The mode bar: a hint of what a tap does in build and swap mode, and
    // its close button, the way out of either mode.
    enum ModeHint : int { kBuildHint = 0, kUpgradeHint, kSwapHint, kConfirmHint, kSwapConfirmHint, kModeHintCount };
    void initNotifications();
    NotificationBar* GetModeBar() const { return mpModeBar; }
    kiln::Node* GetModeHint(int hint) const;
    // The hint the bar shows or fades in; -1 while it shows none.
    int GetShownModeHint() const { return miShownModeHint; }

    // The end of a village: once it is done (status 2) a caravan waits on
    // its path; a tap on it collects what is ready and the completed
    // challenges, then the top bar asks whether to end the village. Accepted
    // with a way onward, the caravan drives off and the player arrives in
    // the kingdom.
    void CreateCaravan();
    VillageCaravan* GetCaravan() const { return mpCaravan; }
    void OnCaravanTapped();
    void ShowCompletedChallenges();
    // The end of the village accepted: completed (the way on, saved as on the
    // kingdom) or, with nowhere to go, closed where it stands and prepared
    // for its endless play; saved together, once. The end-of-village popup
    // calls it in the transaction of its grant.
    void CompleteVillage();
    // Saves the player as on the kingdom before the caravan leaves; the
    // scene changes when it has arrived at the end of its path.
    void SendCaravanToAnotherVillage();
    // Whether the village's caravan may show (the signpost's lesson keeps it
    // away until the village has its name); allowed again, it comes.
    void SetCaravanAllowed(bool allowed);
    bool IsCaravanAllowed() const { return mbCaravanAllowed; }

    // Friends' royal quests: after a board, now and then, a notice of a
    // friend's quest that needs help.
    void NotifyFriendsNeedRoyalQuestHelp();
    // The count the notices' period runs on: the returns from a board that
    // asked for the news this run of the game (a notice posted, or one not
    // due yet).
    static int GetRoyalQuestHelpNoticeCount();

    // New trade offers, announced one after the other by a bubble over the
    // trade port.
    void ShowNewTradeOffer();
    kiln::Node* GetTradeOfferBubble() const { return mpTradeOfferBubble; }
    size_t GetWaitingTradeOfferCount() const { return mTradeOffersWaiting.size(); }

    // Building taps and production.
    void onBuildingClicked(MapSlotDefinition* slot);
    void HandleSlotTap(MapSlotDefinition* slot);
    // The labor office's wipeout: a surfer rides a stream while the walkers
    // dance, to music 11. The interface hides for the ride when asked and
    // comes back when it ends (or at once when no ride could start); each
    // finished ride counts once in the profile's WipeoutPlayCount, saved.
    void StartWipeout(bool hideInterface);
    bool IsWipeoutRunning() const { return mbWipeoutRunning; }
    // The menu over a building (its tooltip, swap and paint); the point is
    // where the map was touched, the slot's place when null.
    void SpawnBuildingContextMenu(MapSlotDefinition* slot, const kiln::Vec2* point);
    VillageBuildingMenu* GetBuildingMenu() const { return mpBuildingMenu; }
    MapSlotDefinition* GetContextMenuSlot() const { return mpContextMenuSlot; }
    // New colours for a slot: kept and saved at once, shown on the building
    // when the paint animation has played.
    void Paint(MapSlotDefinition* slot, const kiln::Color3B& primary, const kiln::Color3B& secondary);
    void ShowReadyMark(MapSlotDefinition* slot);
    // The notice board's mark of a ready ad (another exclamation); a slot
    // already marked keeps its mark.
    void ShowAdMark(MapSlotDefinition* slot);
    void RemoveReadyMark(MapSlotDefinition* slot);
    bool HasReadyMark(const MapSlotDefinition* slot) const;
    void CollectAllReadyBuildings();

    // Map icons and signpost.
    void RefreshMapIcons();
    bool HasMineIcon() const;
    bool HasPortalIcon() const;
    bool HasSettlementIcon() const;
    kiln::MenuItemSprite* GetMapIcon(int tag) const;
    void CreateSignpost();
    void SetSignpostText(const std::string& text);
    kiln::Label* GetSignpostLabel() const { return mpSignpostLabel; }

    // Leaving.
    void LeaveVillageAndGoToAnotherScene(std::function<kiln::Scene*()> next);
    bool IsLeaving() const { return static_cast<bool>(mNextScene); }
    void CollectAllBonusDrops(std::function<void()> done);
    static kiln::Scene* CreateKingdomTransition();
    void GoToFields();
    void GoToMine();
    void GoToSea();
    // The trade port's window, when the village has a port.
    void OpenTradeOffers();
    // The portal's shop (the portal icon's click).
    void OpenPortalPopup();
    void EnterRoyalQuestBoard(const std::string& questId, int royalQuestId);
    void PostEventAfterEnter(ORVEvent* event);
    bool HasEntered() const { return mbEntered; }
    bool IsAdRewardAvailable() const { return mbAdRewardAvailable; }

    // The tutorial's suggestions: each shows the tutorial hand over what the
    // player should do next, listens for it being done (or no longer
    // possible) and calls back; none outlives the scene. Most wait for the
    // notices to pass first and do nothing when the scene has gone by then.
    void TutorialSuggestClickingOnEntity(int entityId, std::function<void(bool)> done);
    void TutorialSuggestBuyingEntity(int entityId, std::function<void()> done);
    void TutorialSuggestEnteringFields(std::function<void()> done);
    void TutorialSuggestOpeningEnterSeaPopup();
    void TutorialSuggestOpeningEnterMinePopup(bool endOnClose);
    void TutorialSuggestOpeningMarket(std::function<void()> done);
    void TutorialSuggestOpeningPortalPopup();
    void TutorialSuggestOpeningLeaderboardsPopup();
    void TutorialSuggestSwipe(std::function<void()> done);
    // The touch lies in the building's box and on one of its drawn pixels.
    bool IsTouchOnSlotGraphics(MapSlotDefinition* slot, kiln::Touch* touch) const;
    // The suggestions' listeners still waiting, and the building
    // suggestion's touch listener (null when none).
    size_t GetTutorialListenerCount() const { return mTutorialListeners.size(); }
    kiln::EventListenerTouchOneByOne* GetTutorialTouchListener() const { return mpTutorialTouchListener; }

    // Paths switched on and off by the buildings' actions.
    void SwitchPath(int id, bool enable);
    void SwitchStream(int id, bool enable);
    void SwitchTrail(int id, bool enable);

    // What the map shows, for the tests and the labor office.
    VillageLayout& GetLayout() { return mLayout; }
    kiln::Sprite* GetMapNode() const { return mpMap; }
    ScrollLayer* GetScrollLayer() const { return mpScrollLayer; }
    kiln::Menu* GetMapIconMenu() const { return mpMapIcons; }
    // The map's layer for the walkers' bubbles.
    kiln::Node* GetFigureLayer() const { return mpFigureLayer; }
    WalkerLaborOffice* GetLaborOffice() const { return mpLaborOffice; }
    const std::set<BonusDrop*>& GetBonusDrops() const { return mDrops; }
    int GetInteractionMode() const { return miMode; }
    bool IsClosedVillageEntry() const { return mbClosedVillageEntry; }
    int GetPreviousSceneKind() const { return miPreviousSceneKind; }
    bool AreAnimationsHalted() const { return mbAnimationsHalted; }
    void HaltAnimations();
    void ResumeAnimations();

protected:
    MWPopup* CreatePopup(MWPopupType type, PopupData* data) override;

private:
    // A shop purchase (currency or the village's resources) paid, or refused.
    bool PayForShopPurchase(const EntityDefinition* entity, bool withCurrency, const char* reason);
    void SaveShopPurchase();
    // The resource market: one unit bought for its gold price, one sold for
    // its sell value, or what the castle still needs of it sent to the
    // kingdom; each paid once, granted once and saved with its payment, a
    // balance or stock that no longer covers it refused.
    void BuyMarketResource(ResourceDefinition* resource);
    void SellMarketResource(ResourceDefinition* resource);
    void SendResourceToCastle(ResourceDefinition* resource);
    // The portal's sales: a worker (it arrives as a free worker's drop at
    // the portal) and a tools booster; each paid, granted and saved at once.
    void BuyPortalWorker(const EntityDefinition* worker);
    void BuyToolsBooster(int boosterId);
    void RefreshPortalIcon(const MapSlotDefinition* slot);
    // The port starts drawing offers once a building stands on its slot.
    void OpenTradePort();
    // A trade offer bought: re-checked, paid, rewarded, finished and saved.
    void BuyTradeOffer(const TradeOfferDefinition* offer);
    // The rewarded ad: its zone asked for on entering, its availability
    // shown on the notice board, the board's tap, the reward's drop.
    void QueryAdZone();
    void OnAdAvailability(bool available, const std::string& zone);
    void OnNoticeBoardClicked(MapSlotDefinition* slot);
    // Posts a building's dialog line; false when our dialogs lack it.
    bool ShowBuildingDialog(int dialogId);
    void SpawnAdReward(int currency, int amount);
    // On entering: the day's ad count and the special offers not yet seen.
    void OnEnteredForOffers();
    VillageScene(VillageDefinition* village, int enteredFromKingdom, int previousSceneKind, VillageRules* rules);
    void ShowModeHint(int hint);
    void HideModeBar();
    // Slides the bar in or out as the hint asks, once any slide under way is over.
    void settleModeBar();
    // The bar's close button: ends the mode the village is in.
    void OnModeBarClosed();
    void OnNewTradeOffer(const TradeOfferDefinition* offer, int villageId);
    kiln::Node* CreateTradeOfferBubble(const TradeOfferDefinition* offer) const;
    void OnEndOfVillageClosed(bool accepted);
    // Entering: the village's challenge manager named to the hub (its story
    // and generic challenges, or a closed village's endless ones), the first
    // visit's set-up, and a closed village's endless challenge and its
    // preset's set-up (once per preset), saved.
    void PostVillageChallengeManager();
    void SetUpFirstEntry();
    void ChooseEndlessChallengeOfClosedVillage();
    void PrepareClosedVillage();
    // The puzzles the village found, each offered in a discovery popup
    // (none in the first village); true when one was.
    bool PresentPendingPuzzles();
    // A closed village's tier played to its end: its next preset and the
    // set-up for it.
    void OnEndlessTierFinished();
    bool IsEndlessTierFinished() const;

    // Everything a build changes, pays and counts, saved together (the
    // player's builds); the graphics follow.
    void CommitBuild(MapSlotDefinition* slot, EntityDefinition* entity, bool automatic, bool animated);
    void PlaceBuiltGraphics(MapSlotDefinition* slot, EntityGraphicalRepresentation* graphics, bool animated);
    void StartBuiltEntityTimers(MapSlotDefinition* slot, EntityDefinition* entity, bool automatic, bool animated);
    void FinishBuild(MapSlotDefinition* slot, EntityDefinition* entity, bool automatic);
    void HistoryStep(EntityDefinition* entity, bool automatic);
    // The build's payment still covered: gold (the offer opens when short)
    // or the village's resources.
    bool CanPayForBuild(const EntityDefinition* entity);
    void SpawnQueuedBuildingDrops();
    // The two "Building built" records of a build mode that placed its building.
    void LogBuildingBuilt(const EntityDefinition* entity);
    void OnModeSlotTapped(MapSlotDefinition* slot);
    // A mode's map: icons, bars and marks away, the preview made; and back.
    void EnterModeDisplay(const EntityDefinition* entity);
    void LeaveModeDisplay();
    // The scene, the profile with its achievements and the time manager, saved together.
    void SaveModeChange();
    void PlayBuildDust(const MapSlotDefinition* slot, EntityGraphicalRepresentation* graphics, int depth);
    void placeOnSlot(kiln::Node* graphics, const MapSlotDefinition* at);
    void fadeMarker(MapSlotDefinition* slot, bool in);
    void removeGhost();
    void releasePreviewGraphics();
    void PlaceSavedBuildings();
    bool HasDefaultPrimaryColor(const MapSlotDefinition* slot) const;
    bool HasDefaultSecondaryColor(const MapSlotDefinition* slot) const;
    void SpawnBuildingOutput(MapSlotDefinition* slot);
    void RestartProduction(const EntityDefinition* entity);
    // Reports the currencies a collected building gave, one report per
    // currency (gold, runes, influence) it gives anything of.
    void LogBuildingCurrencyGained(const EntityDefinition* entity);
    kiln::MenuItemSprite* makeMapIcon(int tag, const char* image, std::function<void()> click);
    void placeMapIcon(kiln::MenuItemSprite* icon, const MapSlotDefinition* slot, kiln::Vec2 offset,
                      bool pulse = true);
    void finishLeaving();
    static void fadeNode(kiln::Node* node, bool in, bool fade);
    kiln::Vec2 toMap(kiln::Touch* touch) const;
    static kiln::Rect slotBox(const MapSlotDefinition* slot);
    static kiln::Rect boxInParent(kiln::Node* node);
    MapSlotDefinition* slotOfEntity(int entityId) const;
    void addEntityMark(MapSlotDefinition* slot, const char* animation);

    VillageDefinition* mpVillage;
    // The village's id, to find it again where the store may have let it go.
    int miVillageId = -1;
    bool mbEnteredFromKingdom;
    int miPreviousSceneKind;
    VillageRules* mpBoardRules;

    // Input and modes.
    int miMode = kNormalMode;
    bool mbInteractive = true;
    // The building hit when the touch began, tapped when it ends there.
    MapSlotDefinition* mpTouchedSlot = nullptr;
    kiln::Vec2 mTouchBegan;
    // The open building menu (a child of the scene) and the slot it was
    // opened for, which a second tap on that slot does not open again.
    VillageBuildingMenu* mpBuildingMenu = nullptr;
    MapSlotDefinition* mpContextMenuSlot = nullptr;
    // The slot whose paint popup is open.
    int miPaintSlotId = -1;
    // Build and swap modes.
    EntityDefinition* mpBuildEntity = nullptr;
    bool mbPaidWithGold = false;
    MapSlotDefinition* mpSwapSource = nullptr;
    MapSlotDefinition* mpSelectedSlot = nullptr;
    MapSlotDefinition* mpPreviewSlot = nullptr;
    EntityGraphicalRepresentation* mpPreviewGraphics = nullptr;
    kiln::Sprite* mpPreviewGhost = nullptr;
    kiln::Vec2 mPreviewAnchorOffset;
    int miPreviewDepthBase = 0;
    std::map<MapSlotDefinition*, kiln::Sprite*> mSlotMarkers;
    kiln::Node* mpPriceBar = nullptr;
    // The ghost was under the finger when the touch began.
    bool mbGhostTouched = false;
    bool mbModeInterfaceHidden = false;
    bool mbWipeoutRunning = false;
    kiln::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    std::function<kiln::Scene*()> mNextScene;
    bool mbBuildInProgress = false;

    // Map and layers.
    VillageLayout mLayout;
    bool mbLayoutLoaded = false;
    std::string mAtlasName;
    kiln::Sprite* mpMap = nullptr;
    kiln::Node* mpMarkerLayer = nullptr;
    kiln::Node* mpDropLayer = nullptr;
    kiln::Menu* mpMapIcons = nullptr;
    kiln::Node* mpFigureLayer = nullptr;
    kiln::Node* mpEffectLayer = nullptr;
    ScrollLayer* mpScrollLayer = nullptr;
    EntityGraphicalRepresentation* mpSignpost = nullptr;
    kiln::Label* mpSignpostLabel = nullptr;
    std::multimap<int, kiln::Node*> mItemsByRemoveGroup;
    std::multimap<int, kiln::Node*> mItemsByUnlockGroup;
    std::vector<kiln::Node*> mParticles;

    // Drops and marks.
    std::set<BonusDrop*> mDrops;
    std::vector<std::unique_ptr<BonusDropData>> mPendingDrops;
    std::vector<kiln::Node*> mReadyMarks;

    // Flags.
    bool mbEntered = false;
    std::vector<ORVEvent*> mEventsAfterEnter;
    bool mbInterfaceShown = true;
    bool mbNotificationsShowing = false;
    bool mbEntityIconsHidden = false;
    bool mbClosedVillageEntry = false;
    bool mbAnimationsHalted = false;
    bool mbDocumentFound = false;

    // The mode bar and its hints (retained).
    NotificationBar* mpModeBar = nullptr;
    std::array<kiln::Node*, kModeHintCount> mModeHints{};
    int miShownModeHint = -1;
    // Trade offers announced while the scene showed, first in first out,
    // and the bubble of the one shown.
    std::deque<const TradeOfferDefinition*> mTradeOffersWaiting;
    kiln::Node* mpTradeOfferBubble = nullptr;

    // The caravan standing in the village (a child of the map), whether the
    // tutorial lets it come, the touch that began on it, and its departure.
    VillageCaravan* mpCaravan = nullptr;
    bool mbCaravanAllowed = true;
    bool mbCaravanTouched = false;
    bool mbCaravanSent = false;
    enum VillageEnding : int { kVillageNotEnded, kVillageEndedWithWayOn, kVillageEndedClosed };
    int miVillageEnding = kVillageNotEnded;

    WalkerLaborOffice* mpLaborOffice = nullptr;
    std::unique_ptr<VillageProduction> mpProduction;
    // The tutorial's suggestions: a hand on the map (the swipe's on the
    // scene), a wait on game events that ends with the suggestion or the
    // scene, and the building suggestion's touch listener.
    FingerPointer* AddTutorialFinger(int animationType, kiln::Node* parent, kiln::Vec2 position, bool fadeIn);
    // A hand shown where the screen does not reach is no help: the map
    // glides until the point (in the map's space) lies well inside it.
    void ScrollTutorialTargetIntoView(kiln::Vec2 pointOnMap);
    void ListenForTutorial(std::initializer_list<int> types, std::function<bool(const ORVEvent*)> step);
    void DropTutorialListener(ORVEventListenerFunctional* listener);
    void RemoveTutorialTouchListener();
    // Every suggestion's wait and touch listener dropped (the scene goes).
    void RemoveTutorialSuggestions();
    // A map icon's click replaced for a suggestion and a hand over it that
    // shows while no popup is open; null when the village has no such icon.
    FingerPointer* PointAtMapIcon(int tag, std::function<void()> click);
    bool IsShowingThisScene() const;
    // The lessons asked for on entering: the first village's first steps,
    // the village's features, a closed village's market, the later
    // villages' levelling and friends.
    void RequestEntryTutorials(bool firstEntry, int villageStatus);
    // The fifth village's lesson of its lighthouse (entity 95): due while
    // that village is not finished, once the lighthouse stands (or has just
    // been built).
    bool IsLighthouseLessonDue(bool builtNow) const;
    // The market's lesson (sending resources to the castle).
    void RequestMarketTutorial();
    static constexpr int kLighthouseVillage = 5;
    static constexpr int kLighthouseEntity = 95;
    std::vector<ORVEventListenerFunctional*> mTutorialListeners;
    kiln::EventListenerTouchOneByOne* mpTutorialTouchListener = nullptr;
    bool mbTutorialTouchOnBuilding = false;
    bool mbTutorialTouchDragged = false;
    // Gone with the scene: calls handed out (the worker notice's) check it.
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
    // A rewarded ad of the village's zone is ready to show.
    bool mbAdRewardAvailable = false;
};
