#pragma once
// The farm board: its grid size comes from the village's farm settings,
// pieces fall with a squash, and farm background pieces (kind 263) lie under
// ordinary pieces, hold them and leave with them.
#include <vector>

#include "Board/Board.h"

class FarmBoard : public Board {
public:
    ~FarmBoard() override;

    bool InitBoard(BoardScene* scene, int boardKind, VillageRules* rules) override;
    void BuildGrid() override;
    int GetRowCount() const override;
    int GetColumnCount() const override;
    void DropPuzzle(Puzzle* piece, float duration) override;
    float FillBoard() override;
    void CollectPuzzles(std::vector<Puzzle*>& pieces, int consumesMove, int fromChain) override;
    void SetPuzzlePool(const std::map<int, int>& countsByColumn, int requested, bool resultOfLongChain) override;
    void RefreshPuzzlePool(int count, int requested, bool resultOfLongChain) override;
    void OnPuzzleRemoved(Puzzle* piece) override;
    // A kind hidden in bushes waits for its discovery popup under bushes.
    void UnlockPuzzleOf(Puzzle* piece) override;
    float ProcessBackgroundPuzzle(Puzzle* background, Puzzle* target, float delay);
    float PlacePendingBackgroundPuzzles(float delay);
    void MoveBackgroundPuzzlesOutOfPool();
    int CountBackgroundPuzzles() const;
    const std::vector<Puzzle*>& GetPendingBackgroundPieces() const { return mPendingBackground; }

protected:
    // A farm conversion gives the active puzzle of the matched kind's group
    // and leaves the joker's tint as it is.
    PuzzleDefinition* convertedKind(PuzzleDefinition* match) const override;
    void afterConversion() override {}

private:
    friend class Board;
    FarmBoard() = default;

    std::vector<Puzzle*> mPendingBackground;
};
