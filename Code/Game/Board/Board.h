#pragma once
// The playing field of every puzzle board: a grid of pieces (column 0 at the
// left, row 0 at the bottom), the touch input that draws chains, the state
// machine that runs a move to its end, the piece factory and the two
// snapshots (after the latest move, and one move earlier). FarmBoard, and
// later the mine and sea boards, supply gravity, filling and collecting.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Board/BoardState.h"
#include "Profile/BoardSave.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEventListener.h"
#include "kiln/2d/Layer.h"

namespace kiln {
class EventListenerTouchOneByOne;
class GLProgram;
class Touch;
class Event;
} // namespace kiln

class BoardSave;
struct PurseCredit;
class BoardScene;
class ChalkLine;
struct MineralDefinition;
class Puzzle;
class Ship;
class PuzzleFactory;
class VillageRules;
class ActionData;
class AwaitingAction;
struct ChestDefinition;
struct TreasureDefinition;
class CollectionDefinition;

class Board : public kiln::Layer, public ORVEventListener {
public:
    static constexpr int kDelayedStateTag = 121;
    static constexpr int kBubbleTimerTag = 131;
    // The puzzle discovery popup, whose closing moves a present's opening on.
    static constexpr int kDiscoveryPopupType = 16;
    // A board still blocked after this many refills in a row ends instead of
    // refilling forever.
    static constexpr int kMaxBlockedRefills = 3;
    // A piece standing on a background piece is drawn this much smaller, so
    // the background piece shows around it.
    static constexpr float kOnBackgroundPieceScale = 0.8f;

    // Null for a kind other than 1, 2 or 3, or when the board cannot start
    // (a farm without farm settings).
    static Board* create(BoardScene* scene, int boardKind, VillageRules* rules);
    static Board* GetCurrentBoard() { return sCurrentBoard; }
    ~Board() override;

    // Events.
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    virtual bool InitBoard(BoardScene* scene, int boardKind, VillageRules* rules);
    virtual void BuildGrid();
    virtual int GetRowCount() const { return 6; }
    virtual int GetColumnCount() const { return 6; }
    kiln::Vec2 GetCellPosition(int column, int row) const;
    kiln::Vec2 GetGridOffset() const;
    // The playing area in board space, grown to a farm grid larger than it.
    kiln::Rect GetFramedArea() const;
    // Everything the board draws around its pieces, in board space: its
    // backdrop's area, the grid and the frame.
    kiln::Rect GetDrawnBounds() const;
    int GetBoardKind() const { return mBoardKind; }
    PuzzleFactory* GetPuzzleFactory() const { return mFactory; }
    // The scene around the board; null for a board played without one (the
    // board's own tests), which then reads only the current time bar.
    BoardScene* GetScene() const { return mScene; }
    // The village whose kept board this is (the no-village id without scene).
    int GetVillageId() const;
    // The next-collectible bubble the board asked for: its type while shown,
    // -1 otherwise. The scene holds the bubble itself.
    void ShowBubble(int type);
    void HideBubble();
    bool IsBubbleShown() const { return mBubbleType >= 0; }
    int GetBubbleType() const { return mBubbleType; }
    // The count the chain's bubble shows and its treasure face (0 the
    // count, 1 the chest of a complete treasure chain, 2 the lock).
    int GetBubbleCount() const { return mBubbleCount; }
    int GetBubbleFace() const { return mBubbleFace; }
    // Which bubble a chain asks for, and whether one is due; the next
    // collectible of the chain (0 for a chain of mixed kinds).
    void UpdateChainBubble(const kiln::Vec2& point);
    bool IsNextCollectibleBubbleDue(int mode);
    int GetChainResultPuzzleId() const;
    Puzzle* GetFirstHitPointObstacle() const;
    // How many times the board asked its scene for the end-of-board popup.
    int GetFinishRequestCount() const { return mFinishRequests; }
    VillageRules* GetVillageRules() const { return mRules; }
    ChalkLine* GetChainLine() const { return mChainLine; }
    Puzzle* GetPuzzle(int column, int row) const;
    void CloseBoard();
    bool IsClosed() const { return mClosed; }

    // Touch.
    void SetTouchEnabled(bool on);
    bool IsTouchEnabled() const { return mTouchListener != nullptr; }
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchMoved(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchCancelled(kiln::Touch* touch, kiln::Event* event) override;

    // Chains.
    Puzzle* GetPuzzleAtPoint(const kiln::Vec2& point) const;
    Puzzle* GetPuzzleForDrag(const kiln::Vec2& point) const;
    virtual bool StartChainAtTouch(const kiln::Vec2& point);
    bool UpdateChainAtPoint(const kiln::Vec2& point);
    void EndChainInput();
    // A chain whose finger lost its touch (the board's touches turned off
    // under it, as a popup opening over the board does) is let go unplayed.
    virtual void DropChainInput();
    // Darkens the board behind the pieces (and the sea's frame) while a
    // chain, a tool or the final choice lights up what may be taken.
    void SetBoardShading(bool on);
    bool IsBoardShaded() const { return mBoardShaded; }
    // The pieces (and the sea's frame) in the dimming overlay program, or back
    // in the plain one.
    void SetOverlayShader(bool on);
    bool IsOverlayShaderOn() const { return mOverlayShader; }
    kiln::Node* GetBackground() const { return mBackground; }
    kiln::Node* GetFrame() const { return mFrame; }
    // The node whose sprites are the frame: the frame, or on the mine the
    // backdrop that carries it.
    kiln::Node* GetFrameHolder() const;
    virtual bool OnChainFinished();
    virtual void UpdatePuzzlesHighlight(Puzzle* head);
    virtual void ProcessChain();
    virtual int GetRequiredChainLength(const std::vector<Puzzle*>& chain) const;
    virtual int GetChainPiecesPerResult() const;
    int GetPiecesPerResult(int kind) const;
    PuzzleDefinition* GetChainResultDefinition(const PuzzleDefinition* definition) const;
    virtual bool IsMoveAllowed() const { return true; }
    virtual bool IsPairedEndsChain() const;
    const std::vector<Puzzle*>& GetChain() const { return mChain; }
    void SetResultDiscount(int kind, int discount);
    // Covered pieces: a chain may run over the farm's background pieces,
    // which then trade places with the pieces standing on them until the
    // touch ends (null puts them back).
    void SwapCoveredPuzzles(Puzzle* piece);
    Puzzle* GetSwappedPiece() const { return mSwappedPiece; }
    const std::vector<Puzzle*>& GetSwappedPieces() const { return mSwappedPieces; }

    // Connection sets.
    virtual std::set<int> GetConnectablePuzzleIds(int puzzleId) const;
    virtual std::set<int> GetConnectablePuzzleIdsForChain(const std::vector<Puzzle*>& chain) const;
    // The pieces a finger may draw next onto the end of the chain.
    virtual std::vector<Puzzle*> GetChainCandidates(const std::vector<Puzzle*>& chain) const;
    // Whether the piece may join the chain as its next piece: a neighbour
    // of the chain's newest piece, not in the chain, and lit by the chain's
    // highlight. The touch and the possible-move search both ask it, so the
    // search counts exactly the chains a finger can draw.
    bool CanJoinChain(const std::vector<Puzzle*>& chain, Puzzle* piece) const;
    // The highlight's rule wherever the piece lies: every piece of the chain
    // in turn, as the chain's newest piece, left the piece lit (a piece the
    // highlight once dims stays dimmed while the chain grows).
    virtual bool ChainLetsJoin(const std::vector<Puzzle*>& chain, const Puzzle* piece) const;
    virtual std::vector<Puzzle*> GetConnectableNeighbours(Puzzle* piece) const;
    std::vector<Puzzle*> GetSameKindNeighbours(Puzzle* piece) const;

    // Placement and removal.
    void PlacePuzzle(Puzzle* piece, int column, int row);
    // Stores a placed piece in its cell (the grid holds one reference).
    void StorePuzzle(Puzzle* piece, int column, int row);
    // The one way a piece leaves the board: every list, map and the map or
    // chest reference lets go of it, its cell is emptied, its removal runs.
    // noCollect also picks the board's own removal animation; withParticles
    // bursts the particles of particleKind (0: the piece's own kind).
    virtual void RemovePuzzle(Puzzle* piece, float delay, float duration, bool keepFlag = false,
                              bool noCollect = false, bool withParticles = false, int particleKind = 0);
    void ClearCell(int column, int row);
    virtual void SpawnPuzzlesInColumn(int count, int column);
    virtual void DropPuzzle(Puzzle* piece, float duration) = 0;
    virtual float FillBoard() = 0;
    // Straight falls: every piece drops into the holes below it and each
    // column that is left open at the top gets new pieces. Returns the time
    // the falls take (0 for an empty grid).
    float DropAndRefillColumns(float duration);
    virtual void CollectPuzzles(std::vector<Puzzle*>& pieces, int consumesMove, int fromChain) = 0;
    virtual void ResolveBoardBlock();
    virtual void SetPuzzlePool(const std::map<int, int>& countsByColumn, int requested, bool resultOfLongChain);
    virtual void RefreshPuzzlePool(int count, int requested, bool resultOfLongChain);
    virtual void OnPuzzleRemoved(Puzzle*) {}
    void AddObstacle(Puzzle* piece);
    // The order the obstacle steps walk the list in.
    void SortObstacles();
    void RemoveObstacle(Puzzle* piece);
    void AddMorpher(Puzzle* piece);
    void RemoveMorpher(Puzzle* piece);
    void AddBackgroundPiece(Puzzle* piece);
    void RemoveBackgroundPiece(Puzzle* piece);
    void SetPuzzleCooldown(int puzzleId, int moves) { mPuzzleCooldowns[puzzleId] = moves; }
    void TickPuzzleCooldowns();
    const std::vector<Puzzle*>& GetObstacles() const { return mObstacles; }
    const std::vector<Puzzle*>& GetMorphers() const { return mMorphers; }
    const std::vector<Puzzle*>& GetBackgroundPieces() const { return mBackgroundPieces; }
    const std::vector<Puzzle*>& GetDyingPieces() const { return mDyingPieces; }

    // Neighbourhood and queries.
    Puzzle* GetNeighbour(Puzzle* piece, int direction) const;
    // In cell order (column, then row), never by address, so draws from it
    // replay alike.
    std::vector<Puzzle*> GetNeighbourSet(Puzzle* piece, bool excludeSpecial, bool excludeClaimed) const;
    std::vector<Puzzle*> GetNeighbourhood(Puzzle* piece, bool includeSelf) const;
    virtual std::map<int, int> CountPuzzlesByType() const;
    virtual std::vector<int> GetPuzzleIds() const;
    int CountLimitedPuzzlesOfKind(int puzzleId) const;
    int CountHitPointObstacles() const;
    bool HasTreasureMap() const { return mMapOnBoard; }
    bool GetPuzzleCooldown(int puzzleId) const;
    const std::map<int, int>& GetPuzzleCooldowns() const { return mPuzzleCooldowns; }
    std::vector<Puzzle*> GetPuzzlesOfKind(int kind) const;
    bool HasPuzzleOfKind(int kind) const { return !GetPuzzlesOfKind(kind).empty(); }
    int CountPuzzlesOfKind(int kind) const { return static_cast<int>(GetPuzzlesOfKind(kind).size()); }
    static int GetCellDistance(const Puzzle* a, const Puzzle* b);

    // Move search and shuffle.
    bool HasPossibleMove();
    bool CanChainFrom(Puzzle* start);
    bool IsCompleteMapChain(const std::vector<Puzzle*>& chain) const;
    bool HasChainOfKind(int kind) const;
    void CollectAllOrdinaryPuzzles();
    void ShufflePuzzles(const kiln::Vec2& gatherPoint, std::vector<int> excludedCells);
    bool IsShuffling() const { return mShuffling; }
    // Nodes the last possible-move search visited (for the benchmark).
    long GetLastSearchSteps() const { return mSearchSteps; }

    // State machine.
    void ChangeState(int next);
    void ChangeStateAfter(int next, float seconds);
    void ApplyDeferredState();
    void FinishMove();
    int GetState() const { return mState; }
    // Set by the final collection: no tool can be used any more.
    bool IsInFinalCollection() const { return mFinalCollection; }
    void SetHoldStateChanges(bool hold) { mHoldStates = hold; }
    void OnBoardBlocked();
    // The board's own tutorials, started as the board waits for input.
    void CheckBoardTutorials();
    // Marks the board for saving; the snapshot is written when the board next
    // waits for input, so a snapshot never holds half a move.
    void RequestSave() { mSavePending = true; }
    // The inventory hears that its tools' usability may have changed, unless
    // the caller tells it itself (the wait for input, which refreshes anyway).
    void SaveBoardState(bool refreshTools = true);
    int GetSaveCount() const { return mSaveCount; }
    BoardSave* GetCurrentSnapshot() const { return mCurrentSnapshot; }
    // The board's documents are in the cache archive (a royal quest's board).
    bool AreSnapshotsInCache() const { return mbSnapshotsInCache; }
    BoardSave* GetPreviousSnapshot() const { return mPreviousSnapshot; }
    void SetFinishOnRelease(bool on) { mFinishOnRelease = on; }
    bool IsFinishOnRelease() const { return mFinishOnRelease; }
    // A caravan whose goal was claimed ends now: the final collection when
    // pieces may still be chained, else the end-of-board popup.
    void FinishCaravanBoard();
    void SetSavingSuppressed(bool on) { mSavingSuppressed = on; }
    bool IsSavingSuppressed() const { return mSavingSuppressed; }
    void SetOnWaitingCallback(std::function<void()> callback) { mOnWaiting = std::move(callback); }
    const std::map<int, int>& GetPuzzlesFreeMoves() const { return mPuzzlesFreeMoves; }
    const std::map<int, int>& GetFreeMovesDone() const { return mFreeMovesDone; }

    // Morphers (the mine's runes): the step of state 9, and the table that
    // says what each morpher kind becomes.
    void UpdateMorphers();
    const std::map<int, MineralDefinition*>& GetMorphersTable() const { return mMorphersTable; }
    // An existing entry for the kind stays.
    void AddMorpherMineral(int kind, MineralDefinition* mineral);
    bool HasMorphersPresent() const { return mMorphersPresent; }
    // An index into a list of n by the board's uniform draw r:
    // floor(r x (n - 1) + 0.5), so the ends are half as likely; -1 for none.
    static int PickSpreadIndex(int count);

    // Immovables and methane gas (states 12, 15 and 16).
    void UpdateObstacles_Immovables();
    void ResetGasGroups();
    void BuildGasGroups();
    void CollectGasGroup(Puzzle* start, std::vector<Puzzle*>& group);
    std::vector<Puzzle*> GetGasGroup(Puzzle* piece);
    bool ExplodeRipeGasGroups();
    bool ExplodeGasGroup(std::vector<Puzzle*>& group);
    void UpdateGasExplosions();
    virtual void UpdateGasWarnings(bool changeState);
    const std::vector<std::vector<Puzzle*>>& GetGasGroups() const { return mGasGroups; }

    // Lava in the changers' pass: a gas piece it touches queues its whole
    // group, which explodes at the end of the pass; and the lava flares.
    void QueueGasGroupOf(Puzzle* gas);
    void ExplodeQueuedGasGroups();
    void FlareLava(Puzzle* lava);
    const std::vector<std::vector<Puzzle*>>& GetQueuedGasGroups() const { return mGasGroupsToExplode; }
    // A treasure map or chest was destroyed: both treasure flags and piece
    // references go, every map and chest piece turns to earth (11), and
    // "Map destroyed" is posted.
    void DestroyTreasure();

    // The sea: the ship (null on other boards) and where it stands in the
    // snapshots, whirls and pirates (in the changers' pass) and the swirl
    // around the ship after a whirl reached it (state 14).
    virtual Ship* GetShip() const { return nullptr; }
    virtual void StoreShipState(BoardSave*) const {}
    virtual void CreateShip(const BoardSave::ShipEntry&) {}
    virtual void MoveShipTo(const BoardSave::ShipEntry&) {}
    // Direction (0 to 7) of a point seen from another.
    static int GetDirection(const kiln::Vec2& from, const kiln::Vec2& to);
    // One whirl's or pirate's turn; the longest action and the step's sounds
    // grow with it.
    void UpdateWhirl(Puzzle* whirl, float& longest, std::set<int>& sounds);
    void UpdatePirate(Puzzle* pirate, float& longest, std::set<int>& sounds);
    // Ticks and runs the whirls and pirates of the obstacle list not yet
    // handled in this move.
    void UpdateWhirlsAndPirates(float& longest, std::set<int>& sounds);
    void SwapWhirlWithPuzzle(Puzzle* whirl, Puzzle* piece, float duration);
    std::vector<Puzzle*> FindPathToShip(Puzzle* pirate, Puzzle* ship);
    void ShootThePlayer(Puzzle* pirate, Ship* ship);
    void ShuffleBoardIfNeeded();
    void CheckDefeatedPirates();
    void ShowPirateDialog();
    Puzzle* GetShipHit() const { return mShipHit; }
    int GetRemovalAnimationKind() const { return mRemovalAnimationKind; }
    bool IsBonusIslandSpawned() const { return mBonusIslandSpawned; }

    // Restoring. False (nothing changed) for a snapshot that does not fit
    // this board: wrong size, unknown kinds, or cleared.
    virtual bool RestoreFromStateSave(BoardSave* save);
    bool RestorePreviousMove();
    bool CanRestorePreviousMove() const;
    // Hands a product bought during the board to the player again after the
    // purse went back to a snapshot taken before the purchase.
    void GrantInAppDefinition(int inAppDefinitionId);
    bool IsSnapshotResumable(const BoardSave* save) const;
    // The board kept from last year, brought up to the village's current
    // puzzles: a saved kind becomes the village's kind of the same group.
    bool RestoreForNextYear();
    bool HasKeptBoard() const;
    void SaveKeptBoard();
    void DeleteKeptBoard();
    void ClearSnapshots();
    bool IsRestored() const { return mRestored; }

    // Obstacle steps after a move: destroyers (the mole), changers (animals,
    // weeds, growers, lava, moss, the jumper), their clean-up, the end of the
    // move and of the board.
    void UpdateObstacles_Destroyers();
    void UpdateObstacles_Changers();
    void CleanupObstacles();
    void CleanupAfterMove();
    // True when the finished popup is due (nothing is left to collect).
    bool FinishBoard();
    // The finished step: the final collection or the end-of-board popup.
    void EndOrCollectFinal();
    virtual bool HasSelectablePuzzle() const;
    virtual void ShowSelectablePuzzles();
    // Whether a chain of end pieces alone can still be drawn; the final
    // collection waits for one, so without one the board ends at once.
    virtual bool HasFinalCollectionChain();
    // Moves bought after the end: the board plays on as before its final
    // collection (tools usable, every piece lit, chains of any kind).
    void LeaveFinalCollection();

    // Target finders and queries.
    std::vector<Puzzle*> GetNeighboursOfFamily(Puzzle* piece, int family) const;
    std::vector<Puzzle*> GetTargetCandidates(int family, int preferredProperty, int avoidedProperty) const;
    Puzzle* PickRandomTarget(int family, int preferredProperty, int avoidedProperty);
    Puzzle* PickJumpTarget(Puzzle* piece);
    void SetNextPuzzle(int mode, int kind, bool showInBar);
    // A kind seen for the first time: unlocked at once, or (farm kinds
    // hidden in bushes) queued for its discovery popup.
    virtual void UnlockPuzzleOf(Puzzle* piece);
    void RefreshPuzzlesOfKind(int kind);
    bool HasPendingDiscoveries() const { return !mDiscoveryQueue.empty(); }
    int GetChestDefinitionValue() const;
    bool HasPuzzleOfFamily(int family) const;
    std::vector<Puzzle*> GetPuzzlesOfGroup(int group, bool includeCovered) const;
    float CollectPuzzlesOfGroup(int group);
    void CollectPuzzlesAround(Puzzle* centre, int radius);
    void ChangePuzzlesOfKind(int fromKind, int toKind);
    virtual void ConvertPuzzles(int fromFamily, int toFamily);
    int GetNextPuzzleGroup() const { return mNextPuzzleGroup; }
    void TintPuzzlesOfKind269(int kind);
    void ApplyNextPuzzleGroupTint();
    // The kind the time bar was asked to show as the next puzzle, 0 none.
    int GetNextPuzzleShown() const { return mNextPuzzleShown; }

    // Tools: a tool waiting for its targets, and the target-shaped actions.
    void StartAwaitingAction(const ActionData* record);
    void ContinueToolSelection();
    void HighlightToolTargets();
    void SelectPuzzleForTool(Puzzle* piece);
    void PerformToolAction();
    void CancelAwaitingAction();
    void ClearAwaitingAction();
    void SetAllVisualStates(int state);
    void AddToolMarker(Puzzle* piece, kiln::Node* marker);
    float SwitchPuzzles(Puzzle* a, Puzzle* b);
    float CollectGroupIn3x3(Puzzle* target, int group);
    float CollectInTriangle(Puzzle* a, Puzzle* b, Puzzle* c);
    AwaitingAction* GetAwaitingAction() const { return mAwaitingAction; }
    const std::vector<Puzzle*>& GetToolTargets() const { return mToolTargets; }
    int GetToolTargetsLeft() const { return mToolTargetsLeft; }
    kiln::Node* GetMarkerLayer() const { return mMarkerLayer; }

    // Treasure maps, chests and presents.
    void ChooseTreasure(int chestId);
    void SetMapPuzzle(Puzzle* piece, PuzzleDefinition* definition);
    void SetChestPuzzle(Puzzle* piece, PuzzleDefinition* definition);
    // The map tool's map (and, off the sea, its chest) on random ordinary
    // pieces; false when it gives up (no map for the list, too few pieces),
    // leaving the board as it was.
    virtual bool ForceSpawnMap(int listId);
    // A chest of the list on a random piece: the sea's; farm and mine boards
    // place nothing.
    virtual void PlaceRandomSpecialPuzzle(int /*listId*/) {}
    void OpenChest();
    // The chest-opened popup has closed: the top bar and the tool list show
    // what the opened chest gave (the refill behind the popup may already
    // have drawn the next chest's reward).
    void ShowChestRewardReceived(const TreasureDefinition* reward);
    void CollectTreasure();
    void OpenPresent(int puzzleId);
    int GetPresentContentInChain() const;
    virtual bool IsEndPieceChainMode() const { return mChainStartsOnMap && mMapOnBoard; }
    void SetTreasureDefinitions(int chestDefinitionId, int treasureDefinitionId, int collectionDefinitionId);
    ChestDefinition* GetTreasureChest() const { return mTreasureChest; }
    TreasureDefinition* GetTreasureReward() const { return mTreasureReward; }
    CollectionDefinition* GetTreasureCollection() const { return mTreasureCollection; }
    Puzzle* GetMapPiece() const { return mMapPiece; }
    Puzzle* GetChestPiece() const { return mChestPiece; }
    bool HasChestOnBoard() const { return mChestOnBoard; }
    // The list of the treasure on the board (its map's group less 1000 x the
    // board kind, its chest's 100 more); -1 without map or chest.
    int GetCurrentTreasureNumber() const;
    const std::map<int, Puzzle*>& GetPresents() const { return mPresents; }
    // The chest popup's data the board last asked for (reward, collection
    // item or -1), for the scene's popup and for tests.
    int GetOpenedChestCount() const { return mOpenedChests; }
    int GetLastCollectionItem() const { return mLastCollectionItem; }
    // Set by the board's inventory when it adds a take-back tool: the next
    // take-back charges that tool's price.
    void SetTakeBackCosts(bool costs) { mTakeBackCosts = costs; }

protected:
    Board();
    virtual void CreateBackground(int boardKind);
    void onStateEntered(int previous);
    bool sweepDyingPieces();
    void postEvent(int type, const char* name);
    void scheduleChainBubble();
    void showNextCollectibleBubble();
    // The bubble over the chain, shown through the scene when there is one.
    void showChainBubble(int type, int puzzleId, const kiln::Vec2& worldPoint);
    void setBubbleCount(int count);
    void setBubbleFace(int face);
    // Temporary connections of the chain being drawn; every definition that
    // got one is emptied when the touch ends.
    void addTemporaryConnection(Puzzle* on, int kind);
    void removeTemporaryConnection(Puzzle* on, int kind);
    void clearTemporaryConnections();
    // The discovery popup of a kind (popup 16) was asked for; when none is
    // open or waiting, the kind is unlocked here and the board moves on.
    bool discoveryPopupPending() const;
    void discoverWithoutPopup(PuzzleDefinition* definition, int nextState);
    bool isSelectableAtEnd(const Puzzle* piece) const;
    void fillSnapshot(BoardSave* save) const;
    // Empties the grid and lays the snapshot's cells out again, each kind
    // passed through the mapper; false (nothing changed) when the snapshot
    // does not fit.
    bool rebuildCells(BoardSave* save, const std::function<int(int)>& kindFor);
    void restoreCommon(BoardSave* save);
    // The purse as the snapshot holds it, less the costs, with what reached
    // it from outside the board since (credit) on top.
    bool restorePurse(const BoardSave* save, int goldCost, int runeCost, const PurseCredit& credit);
    // Turns obstacles waiting for their replacement kind into it; true when
    // there were any.
    bool replacePendingObstacles();
    // A piece of the treasure chest record's path group.
    bool isTreasurePathPiece(const Puzzle* piece) const;
    // What the chain's newest piece lets join (its highlight), with the
    // chain's first piece for a map chain.
    bool headLetsJoin(const Puzzle* first, const Puzzle* head, const Puzzle* piece) const;
    // The conversion's two board-kind differences: which kind a matched
    // definition gives, and what follows the conversion.
    virtual PuzzleDefinition* convertedKind(PuzzleDefinition* match) const;
    virtual void afterConversion();
    bool searchChain(std::vector<Puzzle*>& chain, std::vector<char>& inChain, int required);
    // The search over kinds numbered by their first cell: which kinds each
    // accepts (a bit mask), the minimum chain of each, the kind of each cell.
    void prepareFastSearch();
    bool fastSearch(int last, uint64_t accepted, int required, int length);

    kiln::EventListenerTouchOneByOne* mTouchListener = nullptr;
    BoardScene* mScene = nullptr;
    int mBubbleType = -1;
    int mBubbleCount = 0;
    int mBubbleFace = 0;
    Puzzle* mSwappedPiece = nullptr;
    std::vector<Puzzle*> mSwappedPieces; // each held (retained) while swapped
    std::vector<PuzzleDefinition*> mTemporaryConnections;
    // The kind whose discovery popup the board asked for last.
    PuzzleDefinition* mDiscoveryShown = nullptr;
    int mFinishRequests = 0;
    VillageRules* mRules = nullptr;
    int mBoardKind = 0;
    int mState = -1;
    int mDeferredState = -1;
    std::vector<std::vector<Puzzle*>> mGrid;
    std::vector<Puzzle*> mChain;
    bool mChainShortenedToStart = false;
    bool mFinishOnRelease = false;
    kiln::Vec2 mLastTouchPoint;
    kiln::Node* mBackground = nullptr;
    kiln::Node* mFrame = nullptr;
    bool mBoardShaded = false;
    bool mOverlayShader = false;
    ChalkLine* mChainLine = nullptr;
    PuzzleFactory* mFactory = nullptr;
    bool mResultDiscountOff = true;
    int mDiscountedKind = 0;
    int mDiscount = 0;
    std::vector<PuzzleDefinition*> mDiscoveryQueue;
    bool mShuffling = false;
    std::vector<Puzzle*> mObstacles;
    std::vector<Puzzle*> mSavedObstacles;
    std::vector<Puzzle*> mMorphers;
    std::vector<Puzzle*> mBackgroundPieces;
    bool mChainStartsOnGas = false;
    std::map<int, Puzzle*> mPresents;
    bool mChainStartsOnMap = false;
    bool mMapOnBoard = false;
    bool mChestOnBoard = false;
    Puzzle* mMapPiece = nullptr;
    Puzzle* mChestPiece = nullptr;
    int mChestPathLength = 0;
    BoardSave* mCurrentSnapshot = nullptr;
    BoardSave* mPreviousSnapshot = nullptr;
    bool mRestored = false;
    bool mSaveOnWaiting = true;
    bool mSavingSuppressed = false;
    bool mMarkPreviousSnapshot = false;
    bool mbSnapshotsInCache = false;
    bool mSavePending = false;
    int mSaveCount = 0;
    std::function<void()> mOnWaiting;
    std::map<int, int> mPuzzlesFreeMoves;
    std::map<int, int> mFreeMovesDone;
    std::vector<Puzzle*> mDyingPieces;
    bool mMorpherChain = false;
    bool mMorphersPresent = false;
    std::map<int, MineralDefinition*> mMorphersTable;
    std::vector<std::vector<Puzzle*>> mGasGroups;
    std::vector<std::vector<Puzzle*>> mGasGroupsToExplode;
    bool mHoldStates = false;
    bool mStateRequestedWhileHeld = false;
    bool mShowCollectibleBubble = false;
    bool mFinalCollection = false;
    kiln::Node* mMarkerLayer = nullptr;
    bool mClosed = false;
    bool mTouchBeganOnPiece = false;
    std::map<int, int> mPuzzleCooldowns;
    std::map<int, int> mPlacedKinds;
    int mNextPuzzleGroup = -1;
    // Tools.
    AwaitingAction* mAwaitingAction = nullptr;
    std::vector<Puzzle*> mToolTargets;
    int mToolTargetsLeft = 0;
    // Treasure.
    ChestDefinition* mTreasureChest = nullptr;
    TreasureDefinition* mTreasureReward = nullptr;
    // What the last opened chest gave, until its popup has closed.
    const TreasureDefinition* mOpenedChestReward = nullptr;
    CollectionDefinition* mTreasureCollection = nullptr;
    PuzzleDefinition* mMapDefinition = nullptr;
    PuzzleDefinition* mChestDefinition = nullptr;
    int mOpenedChests = 0;
    int mNextPuzzleShown = 0;
    bool mTakeBackCosts = false;
    bool mTakingBack = false; // the take-back restores the purse and purchases itself
    bool mRebuildingCells = false;
    int mLastCollectionItem = -1;
    int mBlockedRefills = 0;
    Puzzle* mShipHit = nullptr; // held (retained) until the swirl
    int mRemovalAnimationKind = 0;
    bool mBonusIslandSpawned = false;
    bool mBonusIslandJustSpawned = false;
    long mSearchSteps = 0;
    // Kinds' connectable sets, kept only while one search runs.
    mutable std::map<int, std::set<int>> mConnectableCache;
    mutable int mSearchDepth = 0;
    bool mFastSearch = false;
    std::vector<int> mCellKind;      // board kind index per cell, -1 empty or not searchable
    std::vector<uint64_t> mKindAccepts;
    std::vector<int> mKindMinChain;
    std::vector<char> mInChain;
    std::vector<int> mFlood;
    std::vector<char> mSeen;

private:
    void setSeaFrameProgram(kiln::GLProgram* program);

    static inline Board* sCurrentBoard = nullptr;
};
