#pragma once
// The playable map of one kingdom land: built from the land's layout
// document, it shows every spot as the land's save says (a teaser, open,
// travelled to, reached, built, finished), walks the caravan along the
// routes leg by leg, and keeps the land's save in step. The kingdom scene
// makes one for the current land.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"
#include "Kingdom/LandLayout.h"
#include "Save/ISerializable.h"
#include "kiln/2d/Layer.h"
#include "kiln/math/Color.h"
#include "kiln/math/Geometry.h"

struct BonusDropData;
class BonusDrop;
class CastleEntityDefinition;
class EntityBubble;
class Notification;
class EntityGraphicalRepresentation;
class KingdomLabel;
class LandBarrier;
class LandDecorSpot;
class LandDefinition;
class LandRoad;
class LandSave;
class LandSpot;
class LandSpotDefinition;
class LandSpotLabel;
class LandVillage;
class NotificationBar;
class MapPath;
class MWScene;
class ORVEvent;
class PathCaravan;
class TutorialArrow;
namespace kiln {
class Action;
class Event;
class Touch;
class Menu;
class Scene;
class ParticleSystem;
} // namespace kiln

class LandLayer : public kiln::Layer, public ISerializable, public ORVEventListener {
public:
    // Spot states kept in the land's save.
    enum SpotState {
        kSpotTeaser = -1,
        kSpotOpen = 2,
        kSpotWaitingBarrier = 3,
        kSpotTravelledTo = 4,
        kSpotReached = 5,
        kSpotBuilt = 6,
        kSpotFinished = 7,
        kSpotLeft = 8,
    };
    static constexpr float kFadeTime = 0.2f;
    static constexpr float kLegTime = 2.0f;
    // A caravan this close to the start of its next leg walks on as it is.
    static constexpr float kCaravanKeepDistance = 3.0f;
    static constexpr int kCaravanTutorial = 16;
    static constexpr int kCaravanSound = 73;

    static LandLayer* create(MWScene* scene, LandDefinition* land);
    // Entries into the caravan board since the caravan last finished a leg
    // (or since the game started).
    static int GetCaravanBoardEntries();
    // The map of the running kingdom, or null: what a dialog's or a
    // notice's callback acts on, since the notice queue outlives scenes.
    static LandLayer* GetRunning();
    ~LandLayer() override;
    virtual bool init(MWScene* scene, LandDefinition* land);

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    SaveLoadOperationStatus Save() override;
    SaveLoadOperationStatus Load() override;
    void onEnterTransitionDidFinish() override;

    // Spot states.
    void forgetSpotsWithoutRecord();
    void initSpotStates();
    void completeVillageOnSpot(int spotId);
    void refreshSpots(bool animated);
    bool canStartTravel() const;
    bool areSpotPuzzlesUnlocked(int spotId) const;
    // The spot's record names stops the caravan can walk (a path for the
    // first at least): a site without one is no destination.
    bool hasRoute(int spotId) const;
    int countSpotsInState(int state) const;
    int getSpotState(int spotId) const;

    // Marks.
    void addSpotMark(int spotId, bool animated);
    void addSpotTargetMark(int spotId, bool animated);
    void addLockIcon(int spotId, bool animated);
    void showBanner(int spotId, bool animated);
    void removeBanner(int spotId, bool animated);
    void clearSpotMarks(bool animated);
    void clearSpotTargetMarks(bool animated);
    void clearLockIcons(bool animated);
    void hideParticlesOfPath(int obstacleId, bool animated);
    void showParticlesOfPath(int obstacleId, bool animated);
    void hideParticlesOfDecorSpot(int decorSpotId, bool animated);

    // Caravan travel.
    void startTravelToSpot(int spotId);
    void continueCaravanTravel();
    void onCaravanTravelFinished();
    void onCaravanArrivedToObstacle(int caravanId);
    void onCaravanArrivedToSpot(int spotId);
    // Moves the caravan on from a stop whose challenges are done, once: a
    // second call while the move is on its way does nothing.
    void startTravellingToNextObstacle(int skipValue, bool animated);
    // A completed caravan challenge's notice has gone: the stop it belongs
    // to is left when all its challenges are done.
    void onChallengeNoticeHidden(const Notification* notice);
    bool mbObstacleAdvancePending = false;
    void enterCaravanBoardCallback();
    void initCaravans();
    void placeCaravanAtCurrentObstacle(bool refreshHints);
    void placeCaravanAtRouteEnd();
    void placeCaravanAtSpot(int spotId);
    void placeCaravanAtBarrier(int spotId);
    void placeCaravanAtVillage(int spotId);
    void removeCaravan(bool animated);
    // The hint arrows: over the caravan (a scene child, so the map's own
    // layers never cover it) while it waits for the player, or over the
    // village the player works in; none while a tax waits to be collected.
    static constexpr int kCaravanArrowZ = 31;
    static constexpr int kCaravanArrowTag = 433;
    void refreshHintArrows();
    void showCaravanArrow();
    void removeCaravanArrow();
    bool isCaravanArrowVisible() const;
    void setCaravanArrowVisible(bool visible);
    TutorialArrow* getCaravanArrow() const { return mpCaravanArrow; }
    // The route (obstacle ids in travel order) of the spot being travelled to.
    std::vector<int> currentRoute() const;

    // Leaving the map: the drops are gathered, the profile and the land
    // saved together, then the factory's scene replaces the kingdom (an
    // empty factory only gathers and saves).
    void changeScene(std::function<kiln::Scene*()> factory);
    void collectAllBonusDrops(std::function<void()> done);
    void onVillageClicked(LandVillage* village);
    void enterVillage(LandVillage* village, std::vector<ORVEvent*> events);
    // The royal-quest notice's way from the map: the village last played
    // (an active one, else a finished, else an endless one, else the newest
    // village of the map after the first) entered with its royal quests
    // open on the quest.
    void enterLastActiveVillage(const std::string& questId);

    // Touches: one at a time; the object under the finger is picked when
    // the touch begins and its handler runs when it ends; a touch held
    // still for half a second opens the information bubble instead.
    static constexpr float kHoldTime = 0.5f;
    static constexpr float kHoldSlop = 10.0f;
    static constexpr int kSpotClickSound = 88;
    static constexpr int kCaravanClickSound = 1;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchMoved(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchCancelled(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchHeld(kiln::Touch* touch, kiln::Event* event);
    void setInteractive(bool interactive);
    bool isCaravanTappable() const;
    void onCaravanClicked(PathCaravan* caravan);
    void onSpotClicked(LandSpot* spot);
    void onBarrierClicked(LandBarrier* barrier);
    void onEmptyMapTapped();
    // A site's bubble keeps this far from the screen's sides.
    static constexpr float kSpoilerScreenMargin = 10.0f;
    void showVillageSpoilerBubble(int spotId);
    void hideSpoilerBubble();
    bool isSpoilerBubbleVisible() const;
    int getHighestOpenSpotId() const;
    // The teaser of the next village is due once per finished spot.
    bool shouldShowContentGate();
    void setCaravanPulsating(bool pulsating);
    bool isCaravanPulsating() const;
    // The villages whose tax-ready mark or question mark shows.
    std::vector<LandVillage*> getVillagesWithMarks() const;
    kiln::Node* getTouchedNode() const { return mpTouchedNode; }
    bool isOnCastle(const kiln::Vec2& mapPoint) const;
    LandDecorSpot* builtDecorSpotAt(const kiln::Vec2& mapPoint) const;
    kiln::Vec2 mTouchPoint;
    kiln::Node* mpTouchedNode = nullptr;
    LandDecorSpot* mpTouchedDecorSpot = nullptr;
    void showVillageInfoBubble(LandVillage* village);
    void hideInfoBubble();
    // Shows a bonus bubble (its currency, amount and time left) where the
    // finger is, in place of the one shown.
    void showBonusBubble(int currency, int amount, bool hangsBelow, float secondsLeft);
    // The same for any bubble made.
    void showInfoBubble(EntityBubble* bubble);
    kiln::Action* mpHoldAction = nullptr;
    EntityBubble* mpSpoilerBubble = nullptr;
    int miSpoilerSpotId = -1;
    int mbPlacingDecor = 0;

    // Village taxes: two timers per finished village (kinds 4 and 7); when
    // kind 4 falls due the village shows its exclamation, and a tap on it
    // drops the tax and starts the timers again.
    static constexpr uint32_t kVillageTaxKind = 4;
    static constexpr uint32_t kVillageTaxSecondKind = 7;
    static constexpr uint32_t kCastleTaxKind = 9;
    static constexpr uint32_t kCastleTaxSecondKind = 11;
    // (land << 48) | (spot << 32) | kind; ids keep their low 16 bits.
    static uint64_t VillageTaxTag(int landId, int spotId, uint32_t kind);
    static uint64_t CastleTaxTag(int landId, uint32_t kind);
    void initVillageTimers();
    void restartVillageTimers(int spotId);
    bool onTimeEvent(uint64_t tag);
    void onVillageBonusReady(int spotId);
    void collectVillageTaxes(LandVillage* village);
    void dropVillageTaxes(int spotId);
    void clearVillageTaxTimers(int spotId);
    // The land's reminder that taxes wait (tag land << 32 | 9), scheduled
    // with the host's notification centre at the nearest running tax timer,
    // or in seconds when none runs sooner; the delay used.
    int scheduleBonusDropNotification(int seconds);
    void spawnSavedBonusDrops();

    // Arrival at a spot: the village is founded (named, then entered), or
    // the caravan sets up at the barrier, which is then paid (runes) or
    // explained (a message).
    static constexpr int kPassBarrierPopup = 22;
    static constexpr int kBarrierMessagePopup = 27;
    static constexpr int kBarrierDialog = 2012;
    static constexpr int kVillageNamedSound = 105;
    static constexpr int kVillageNamePopup = 14;
    void tryToBuildVillageOnSpot(int spotId);
    // How far the name banner rises into view (0.4 s up, then a settle).
    static constexpr float kLabelRise = 200.0f;
    void initKingdomLabel();
    void showKingdomLabel();
    // The hint bar at the bottom while a decoration is placed: where it may
    // go, or the tap that confirms. Its close button ends the placing.
    static constexpr float kNotificationBarHeight = 87.0f;
    static constexpr int kNotificationBarZ = 200;
    void initNotifications();
    void showNotificationBarContent(kiln::Node* hint);
    void hideNotificationBar();
    NotificationBar* mpNotificationBar = nullptr;
    kiln::Node* mpBuildHint = nullptr;
    kiln::Node* mpUpgradeHint = nullptr;
    kiln::Node* mpConfirmHint = nullptr;
    // The name banner and the bottom bar slide in and out together.
    void showInterface();
    void hideInterface();
    void onExitTransitionDidStart() override;
    KingdomLabel* getKingdomLabel() const { return mpKingdomLabel; }
    void tryToSetupAtBarrier(int spotId);
    // The barrier's story told: the caravan sets up in front of it and its
    // pass offer opens.
    void setUpAtBarrier(int spotId);

    kiln::Node* getMapNode() const { return mpMapNode; }
    LandSave* getLandSave() const { return mpLandSave; }
    LandDefinition* getLand() const { return mpLand; }
    PathCaravan* getCaravan() const { return mpCaravan; }
    MWScene* getScene() const { return mpScene; }
    const LandLayout& getLayout() const { return mLayout; }
    const MapPath* getPath(int obstacleId) const;
    bool isCastleBuilt() const;

    // Decorations and the castle: what stands on the decoration spots, the
    // castle's tax (the runes and period of every piece built, summed), and
    // placing a bought piece: markers on the spots that take it, a
    // pulsating preview on the spot tapped, the build on a second tap.
    static constexpr int kCastleTaxMarkTag = 160;
    static constexpr int kBuildSound = 38;
    static constexpr int kConfettiSound = 180;
    static constexpr int kRateGamePopup = 39;
    void initDecors();
    void initCastleTimers();
    EntityGraphicalRepresentation* getCastleEntity() const;
    LandDecorSpot* getCastleDecorSpot() const;
    void showTaxesSign();
    void onCastleClicked();
    void dropCastleTaxes();
    void removeCastleTaxMark();
    void showCastleTaxMark();
    void hideCastleTaxMark();
    bool isCastleTaxMarkVisible() const;
    void restartCastleTimers();
    void onBonusDropCollected(const BonusDropData& data);
    void onCastleBoughtInstant(CastleEntityDefinition* entity);
    // Painting the castle: the colours are kept with the land at once, the
    // paint animation plays over every paintable piece, and the pieces take
    // the colours when it has covered them.
    static constexpr int kPaintSound = 74;
    static constexpr float kPaintTime = 1.5f;
    void paintCastle(const kiln::Color3B& roof, const kiln::Color3B& walls);
    kiln::Rect getPaintableBounds() const;
    bool showDecorMarkers(CastleEntityDefinition* entity, bool upgrade, bool animated);
    void removeDecorMarkers(bool animated);
    void fadeOutDecorMarker(LandDecorSpot* spot);
    void fadeInDecorMarker(LandDecorSpot* spot);
    void hideMenuItems();
    void onDecorSpotClicked(LandDecorSpot* spot);
    void previewDecorOnSpot();
    void clearDecorPreview();
    // False (and nothing paid) when the balance or the kingdom's resources
    // no longer cover the piece.
    bool buildDecor(bool animated);
    bool canPayForDecor(const CastleEntityDefinition* entity) const;
    void endDecorPlacement(bool quiet);
    void enterDecorPlacementView();
    void leaveDecorPlacementView();
    void removePlacementPreview();
    int miTaxRunes = 0;
    int miTaxPeriod = 0;
    bool mbShowRateGamePopup = false;
    CastleEntityDefinition* mpDecorDefinition = nullptr;
    LandDecorSpot* mpSelectedDecorSpot = nullptr;
    LandDecorSpot* mpPreviewDecorSpot = nullptr;
    EntityGraphicalRepresentation* mpPlacementPreview = nullptr;
    kiln::Vec2 mPlacementOffset;
    std::map<int, EntityGraphicalRepresentation*> mmDecorEntities;
    std::vector<EntityGraphicalRepresentation*> mvPaintableDecorEntities;
    std::map<int, kiln::Node*> mmDecorMarkers;
    kiln::Node* mpInfoBubble = nullptr;

    MWScene* mpScene = nullptr;
    LandSave* mpLandSave = nullptr;
    LandDefinition* mpLand = nullptr;
    std::string msAtlasPath;
    std::string msCastleAtlasPath;
    bool mbIgnoreCaravanArrival = false;
    // Set by the first changeScene; the map takes no touches after it.
    bool mbLeaving = false;
    int miPendingSpotId = -1;
    int miSkipObstacleValue = 0;
    bool mbNoCaravanTask = false;
    bool mbInteractive = true;
    bool mbCaravanJustArrived = false;

    kiln::Node* mpMapNode = nullptr;
    kiln::Node* mpLabelLayer = nullptr;
    kiln::Node* mpSpotMarkLayer = nullptr;
    kiln::Node* mpSpotTargetLayer = nullptr;
    kiln::Node* mpLockLayer = nullptr;
    kiln::Node* mpVillageIconLayer = nullptr;
    kiln::Node* mpBannerLayer = nullptr;
    kiln::Node* mpBonusDropLayer = nullptr;
    kiln::Node* mpDecorMarkerLayer = nullptr;
    kiln::Menu* mpMenu = nullptr;
    KingdomLabel* mpKingdomLabel = nullptr;
    PathCaravan* mpCaravan = nullptr;
    TutorialArrow* mpCaravanArrow = nullptr;

    std::map<int, LandSpot*> mmSpots;
    std::map<int, LandVillage*> mmVillages;
    std::map<int, LandBarrier*> mmBarriers;
    std::map<int, LandSpotLabel*> mmVillageLabels;
    std::map<int, kiln::Vec2> mmCaravanSpotPositions;
    std::map<int, LandRoad*> mmRoads;
    std::map<int, const MapPath*> mmPaths;
    std::map<int, bool> mmPathWagons;
    std::map<int, std::unique_ptr<LandDecorSpot>> mmDecorSpots;
    std::multimap<int, LandDecorSpot*> mmDecorSpotsByType;
    std::multimap<int, kiln::ParticleSystem*> mmParticlesByDecorSpot;
    std::multimap<int, kiln::ParticleSystem*> mmParticlesByPath;

protected:
    LandLayer() = default;

    // Saves the land and the profile in one save transaction (the profile
    // first when asked), or the land alone.
    void saveLandAndProfile(bool profileFirst = false);

private:
    void loadMapLayout(const std::string& landName);
    void saveLandAlone();
    LandSpotDefinition* spotRecord(int spotId) const;
    std::vector<int> routeOf(int spotId) const;
    bool wagonFor(int obstacleId) const;
    // Keeps the caravan when keep() says so, else a new one of the kind.
    void ensureCaravan(bool wagon, const std::function<bool(PathCaravan*)>& keep, bool removeAnimated);
    void fade(kiln::Node* node, bool show, bool animated);
    void fadeOutChildren(kiln::Node* layer, bool animated);
    kiln::Node* addMarkAnimation(kiln::Node* layer, const char* sam, int spotId, bool animated);
    void setParticlesOpacity(std::multimap<int, kiln::ParticleSystem*>& map, int id, bool show, bool animated);
    void setSpotState(int spotId, int state);

    void addBonusDrop(const BonusDropData& data, bool save);
    // A drop node for a record the land already keeps.
    void spawnBonusDrop(BonusDropData* saved, const BonusDropData& data);
    // The steps of a build: the state (paid, recorded, rewarded, saved at
    // once) and what the player sees afterwards.
    void payForDecor();
    void applyDecorRewards();
    void addCastleTaxes(bool spawnDrop);
    void placeDecorEntity(EntityGraphicalRepresentation* graphic);
    EntityGraphicalRepresentation* createDecorGraphic(const CastleEntityDefinition* entity) const;
    BonusDropData* recordCastleTaxDrop();
    void placeBuiltDecor();
    void spawnPendingDecorDrop();
    // The piece being built and its tax drop, between the payment and the
    // end of the build's show.
    EntityGraphicalRepresentation* mpBuildGraphic = nullptr;
    BonusDropData* mpPendingDecorDrop = nullptr;

    LandLayout mLayout;
    std::vector<LandSpot*> mSpotOrder;
};
