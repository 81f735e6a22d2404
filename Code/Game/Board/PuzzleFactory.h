#pragma once
// Decides the kind of every piece that enters a board and makes the pieces
// ahead of their use: a weighted draw over the board's piece set by season or
// tier, limits on a few families, a forced kind for the next batch, and the
// pairing of a treasure map with its chest. Made pieces wait in the pool
// (one reference each) until the board takes them.
#include <deque>
#include <map>
#include <vector>

#include "Data/PuzzleDefinition.h"
#include "Events/ORVEventListener.h"

class Board;
class Puzzle;
class VillageRules;

class PuzzleFactory : public ORVEventListener {
public:
    PuzzleFactory();
    ~PuzzleFactory() override;

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    void LoadBoardPuzzles(int boardKind, VillageRules* rules);
    void SetBoard(Board* board) { mBoard = board; }
    void NormalizeProbabilities();

    std::vector<Puzzle*> CreatePuzzles(int count, PUZZLE_ID requested, bool resultOfLongChain);
    std::vector<Puzzle*> CreatePuzzlesForColumns(const std::map<int, int>& countsByColumn, PUZZLE_ID requested,
                                                 bool resultOfLongChain);
    Puzzle* CreatePuzzleForColumn(int column, PUZZLE_ID requested, bool resultOfLongChain);
    // Pieces of a kind of this board's set, queued to spawn before every
    // other piece waiting in the pool; nothing when the kind is not in the
    // set. The int is the long-chain mark of the made pieces.
    std::vector<Puzzle*> CreatePieces(int count, PUZZLE_ID kind, int resultOfLongChain);
    // The caller takes over the pool's reference.
    Puzzle* TakePuzzleForColumn(int column);
    void ShufflePool();
    void SetMapsEnabled(bool enabled, bool normalize);
    bool AreMapsEnabled() const { return mMapsEnabled; }
    bool ConvertPoolPuzzleTo(PUZZLE_ID kind);
    Puzzle* AddPuzzleToPool(PUZZLE_ID kind, bool resultOfLongChain);
    int CountPoolPuzzlesOfLimitGroup(const PuzzleDefinition* definition) const;
    void SetSpawningMode(int mode, PUZZLE_ID type);
    int GetSpawningMode() const { return mSpawningMode; }
    PUZZLE_ID GetSpawningType() const { return mSpawningType; }
    bool HasActivePuzzleOfGroup(int groupId) const;

    const std::map<PUZZLE_ID, PuzzleDefinition*>& GetPieceSet() const { return mPieceSet; }
    std::deque<Puzzle*>& GetPool() { return mPool; }
    // Takes pieces out of the pool without releasing them (the farm keeps
    // background pieces apart); the caller holds their reference.
    Puzzle* ExtractFromPool(size_t index);

private:
    // The kind to make for one place: by spawning mode, else the weighted
    // draw. Never null while the set holds any kind the store knows.
    PuzzleDefinition* chooseKind(std::map<PUZZLE_ID, float>& weights);
    bool isAcceptedByLimits(const PuzzleDefinition* definition) const;
    Puzzle* makePiece(PuzzleDefinition* definition, bool resultOfLongChain);

    int mBoardKind = 0;
    bool mMapsEnabled = true;
    int mSpawningMode = 0;
    PUZZLE_ID mSpawningType = 0;
    std::map<PUZZLE_ID, PuzzleDefinition*> mPieceSet;
    std::deque<Puzzle*> mPool;
    Board* mBoard = nullptr;
};
