#pragma once
// The mine board: a fixed 6 by 6 grid played in tiers on the mine's time
// bar. Pieces fall straight down; ores glitter now and then; pieces are lit
// by the lit pieces near them; and now and then a rune morpher, chosen from
// the minerals of the current tier, is placed on the board.
#include <string>
#include <vector>

#include "Board/Board.h"

class LightSource;

class MineBoard : public Board {
public:
    // The ore kinds that glitter, in the order they are listed.
    static constexpr int kGlitterKinds[] = {16, 18, 17, 14, 15, 19};
    static constexpr int kDropTag = 118;

    ~MineBoard() override;

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    bool InitBoard(BoardScene* scene, int boardKind, VillageRules* rules) override;
    void BuildGrid() override;
    bool RestoreFromStateSave(BoardSave* save) override;
    void DropPuzzle(Puzzle* piece, float duration) override;
    float FillBoard() override;
    void CollectPuzzles(std::vector<Puzzle*>& pieces, int consumesMove, int fromChain) override;
    void SpawnPuzzlesInColumn(int count, int column) override;
    void UpdateGasWarnings(bool changeState) override;

    // Morpher placement.
    bool ShouldSpawnMorpher();
    // The mineral a new morpher is made from; null when the tier has none
    // whose morpher kind this board's mine set holds.
    MineralDefinition* ChooseMineral();
    std::vector<MineralDefinition*> KeepMineralsOfBoard(const std::vector<MineralDefinition*>& minerals) const;
    int GetMovesIntoTier() const;
    int GetTierLength() const;
    bool IsMorpherRolled() const { return mMorpherRolled; }
    bool IsMorpherDecided() const { return mMorpherDecided; }

    // Ore glitter (every 4 s): the kinds that may glitter now.
    void GlitterOres();
    std::vector<int> GetGlitterKinds() const;

    // Lights: every unlit grid piece takes the lights of the lit pieces in
    // its column and the two beside it, no more than 150 points above or
    // below.
    void RefreshLights();
    void ApplyNearbyLights(Puzzle* piece);

    const std::vector<std::string>& GetLoadedNormalMaps() const { return mLoadedNormalMaps; }

protected:
    void CreateBackground(int boardKind) override;

private:
    friend class Board;
    MineBoard() = default;

    static bool LightsOn();
    void glitterTick(float);
    void lightsTick(float);
    void FollowFallingPieces(float seconds);
    // Changes a grid piece into the mineral's morpher in place.
    void PlaceMorpherOnGrid(MineralDefinition* mineral);

    bool mMorpherRolled = false;
    bool mMorpherDecided = false;
    std::vector<std::string> mLoadedNormalMaps;
};
