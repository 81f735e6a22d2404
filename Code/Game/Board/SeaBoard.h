#pragma once
// The sea board: a 6 x 6 sea with the player's ship in one cell. A chain that
// starts at the ship is a voyage: the ship sails along the chained pieces,
// collects them and shoots the pirates it passes; any other chain is an
// island chain on its own budget of moves. New pieces rise out of the water
// where pieces left instead of falling. A chest met on a voyage stops the
// ship until its popup is gone, and once per board a bonus island (a chest
// far from the ship) may be placed when the island moves run out.
#include <set>
#include <vector>

#include "Board/Board.h"

class Ship;

class SeaBoard : public Board {
public:
    ~SeaBoard() override;

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    bool StartChainAtTouch(const kiln::Vec2& point) override;
    std::set<int> GetConnectablePuzzleIds(int puzzleId) const override;
    std::set<int> GetConnectablePuzzleIdsForChain(const std::vector<Puzzle*>& chain) const override;
    void BuildGrid() override;
    void CollectPuzzles(std::vector<Puzzle*>& pieces, int consumesMove, int fromChain) override;
    std::map<int, int> CountPuzzlesByType() const override;
    std::vector<int> GetPuzzleIds() const override;
    void DropPuzzle(Puzzle* piece, float duration) override;
    float FillBoard() override;
    void ResolveBoardBlock() override;
    int GetRequiredChainLength(const std::vector<Puzzle*>& chain) const override;
    void RemovePuzzle(Puzzle* piece, float delay, float duration, bool keepFlag = false, bool noCollect = false,
                      bool withParticles = false, int particleKind = 0) override;
    int GetChainPiecesPerResult() const override;
    void UpdatePuzzlesHighlight(Puzzle* head) override;
    void ProcessChain() override;
    bool IsMoveAllowed() const override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;
    void DropChainInput() override;
    bool RestoreFromStateSave(BoardSave* save) override;

    // The ship and its snapshots.
    Ship* GetShip() const override { return mShip; }
    void StoreShipState(BoardSave* save) const override;
    void CreateShip(const BoardSave::ShipEntry& entry) override;
    void MoveShipTo(const BoardSave::ShipEntry& entry) override;
    int GetPuzzleBeneath() const { return mPuzzleBeneath; }
    void SetShipLocked(bool locked);
    bool IsShipLocked() const { return mShipLocked; }
    // The moves tutorial's flag: on, it dims the ship and overlays the
    // pieces; off again, it brings them back.
    void SetMovesTutorialActive(bool active);
    bool IsMovesTutorialActive() const { return mMovesTutorialActive; }
    const std::vector<kiln::Vec2>& GetShipPath() const { return mShipPath; }
    const std::vector<int>& GetShipDirections() const { return mShipDirections; }

    // Rising pieces.
    virtual void SpawnNewPuzzle(Puzzle* piece, float delay, bool splash);

    // Moves: the time bar's moves and island moves (no bar: all allowed).
    bool HasMovesLeft() const;
    bool CanStartIslandChain(const Puzzle* piece) const;
    bool CanChainStartAt() const;

    // Chain rules of a voyage.
    bool IsShipChain(const std::vector<Puzzle*>& chain) const;
    bool IsWithinShipRange(Puzzle* piece) const;
    int GetShipRange() const;
    bool CanShipSailTo(Puzzle* head, Puzzle* piece) const;
    // The same for a voyage other than the one being drawn (the search's).
    bool CanShipSailTo(const std::vector<Puzzle*>& voyage, const Puzzle* head, const Puzzle* piece) const;
    bool ChainLetsJoin(const std::vector<Puzzle*>& chain, const Puzzle* piece) const override;
    bool IsEndPieceChainMode() const override;
    bool IsPairedEndsChain() const override;

    // The sea's two lines: 28's and 23's; the replacement of a piece of one
    // line is the other line's base kind.
    static bool IsOfLine(int kind, int base);
    static int GetReplacementKind(int kind);

    // Pirates shot from the ship; the bonus island; treasure placement.
    void ShootThePirate(Puzzle* pirate, Ship* ship);
    void SpawnBonusIsland();
    bool ForceSpawnMap(int listId) override;
    void PlaceRandomSpecialPuzzle(int listId) override;
    void SpawnChestAt(int listId, Puzzle* piece);

    // The selection phase at the end of the board.
    void ShowSelectablePuzzles() override;
    bool HasSelectablePuzzle() const override;
    // At sea the ship collects what lies beside it, one piece at a time.
    bool HasFinalCollectionChain() override { return HasSelectablePuzzle(); }

protected:
    void CreateBackground(int boardKind) override;

private:
    friend class Board;
    SeaBoard();

    void PlayShipStepEffects(bool removeFirstPoint);
    // The boss is down: the profile remembers it, the village's bosun and
    // herald come, and the move can no longer be taken back.
    void OnPirateBossDefeated();
    float fillAfterVoyage();
    std::vector<int> shuffledCells() const;
    // The kinds of the chain in order of first appearance, and the chain's
    // highest kind (the greatest category, the earlier on ties).
    std::vector<PuzzleDefinition*> chainKinds(const std::vector<Puzzle*>& chain) const;
    PuzzleDefinition* highestKind(const std::vector<Puzzle*>& chain) const;
    // Where a later kind of a voyage lets the voyage go on.
    std::set<int> reachOf(PuzzleDefinition* kind, PuzzleDefinition* highest, bool withChest266) const;
    std::set<int> resultLineOf(const PuzzleDefinition* kind) const;
    // What the voyage's newest piece, and an island chain's, lets join.
    bool voyageLetsJoin(const std::vector<Puzzle*>& voyage, const Puzzle* piece) const;
    bool islandLetsJoin(const Puzzle* first, const Puzzle* head, const Puzzle* piece) const;
    void addWaterSplash(const kiln::Vec2& boardPoint);

    Ship* mShip = nullptr;
    int mPuzzleBeneath = 0;
    std::vector<kiln::Vec2> mShipPath;
    std::vector<int> mShipDirections;
    bool mBlockedCollection = false;
    bool mShipLocked = false;
    bool mMovesTutorialActive = false;
    // The chain just collected, as the refill needs it: its cells, kinds and
    // positions (its pieces are gone by then).
    struct ChainCell {
        int column;
        int row;
        int kind;
        kiln::Vec2 position;
    };
    std::vector<ChainCell> mLastChain;
    bool mLastChainIsVoyage = false;
    bool mVoyageStopsAtChests = false;
};
