#pragma once
// One snapshot of a puzzle board: the state after the latest move (current)
// or one move earlier (previous, for taking a move back), kept as
// "Board/currBoard.orv" or "Board/prevBoard.orv"; a finished board the player
// chose to keep is "Board/board_<village>_<kind>.orv". The documents go to the
// cache archive while a royal quest runs, else to the save archive. The board
// fills and reads the fields; this record only carries them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Profile/PurseCredit.h"
#include "Save/ISerializable.h"

class VillageRules;

class BoardSave : public ISerializable {
public:
    // The village id of boards opened without a village.
    static constexpr int kNoVillageId = 999999999;
    // Move counts a loaded snapshot is held to: beyond any board, small
    // enough that their sums and products with the multiplier stay in range.
    static constexpr int32_t kMaxMoves = 100000;
    static constexpr int32_t kMaxMovesMultiplier = 100;

    struct PuzzleEntry {
        int32_t puzzleId = 0;
        // The piece's flags, bit 0 to 7: isObstacleActive, isObstacleGroup,
        // isPoisoned, isAlreadyTicked, isAlreadyFired, wasActivatedThisTurn,
        // isResultOfLongChain, isLastPuzzle.
        uint8_t flags = 0;
        int32_t obstacleCounter = 0;
        int32_t power = 0;
        bool Flag(int bit) const { return (flags >> bit) & 1; }
        void SetFlag(int bit, bool on) { flags = static_cast<uint8_t>(on ? flags | (1 << bit) : flags & ~(1 << bit)); }
        bool operator==(const PuzzleEntry&) const = default;
    };
    struct PresentEntry {
        int32_t puzzleId = 0;
        int32_t column = 0;
        int32_t row = 0;
        bool operator==(const PresentEntry&) const = default;
    };
    struct BackgroundEntry {
        int32_t puzzleID = 0;
        int32_t column = 0;
        int32_t row = 0;
        bool operator==(const BackgroundEntry&) const = default;
    };
    struct TreasureEntry {
        int32_t chestDefinitionId = -1;
        int32_t treasureDefinitionId = -1;
        int32_t collectionDefinitionId = -1;
        bool isMapPresent = false;
        bool isChestPresent = false;
        bool operator==(const TreasureEntry&) const = default;
    };
    struct ShipEntry {
        int32_t column = 0;
        int32_t row = 0;
        int32_t direction = 0;
        int32_t puzzleBeneath = 0;
        bool operator==(const ShipEntry&) const = default;
    };

    // Every board value a move stores (all but the in-app list, the ship and
    // where the documents go).
    struct FillData {
        bool hasMorphers = false;
        bool bonusIslandSpawned = false;
        bool bonusIslandJustSpawned = false;
        std::vector<PuzzleEntry> puzzles;
        std::vector<PresentEntry> presents;
        std::vector<BackgroundEntry> backgroundPuzzles;
        std::map<int, int> freeMovesDone;
        std::map<int, int> puzzlesFreeMoves;
        int32_t gold = 0;
        int32_t goldSpentOnBoard = 0;
        int32_t runes = 0;
        int32_t runesSpentOnBoard = 0;
        int32_t moves = 0;
        int32_t maxMoves = 0;
        int32_t maxMineMoves = 0;
        int32_t islandMoves = 0;
        int32_t maxIslandMoves = 0;
        int32_t movesMultiplier = 0;
        std::vector<int32_t> seasonsLengths;
        std::vector<int32_t> seasonsIndices;
        int32_t currentSeason = 0;
        int32_t mineMovesExtensions = 0;
        int32_t experienceGained = 0;
        int32_t puzzlesCollected = 0;
        std::map<int, int> toolsQuantities;
        TreasureEntry treasure;
        std::map<int, int> morphers;
        int32_t spawningMode = 0;
        int32_t spawningType = 0;
        int32_t queuedChest = 0;
        std::map<int, int> researchProgress;
        std::map<int, int> puzzleCooldownMap;
        int32_t prevNextPuzzleGroup = -1;
    };

    BoardSave(bool previousMove, bool inCache);
    ~BoardSave() override = default;

    static std::string BoardDocumentName(int boardKind, int villageId);
    std::string GetDocumentName() const;

    SaveLoadOperationStatus Save() override;
    SaveLoadOperationStatus Load() override;
    int SaveAsBoardDocument(int boardKind, int villageId);
    SaveLoadOperationStatus LoadBoardDocument(int boardKind, int villageId);
    static bool HasBoardDocument(int boardKind, int villageId, bool inCache);
    static void DeleteBoardDocument(int boardKind, int villageId, bool inCache);
    // Whether a board played with these rules keeps its documents in the
    // cache archive: a royal quest's board does, so the save archive's board
    // of the village (a move sequence left unfinished, a kept field) is
    // neither read nor changed by it.
    static bool InCacheFor(const VillageRules* rules);

    // Takes the board's present state: the snapshot becomes the current one
    // and stops being cleared. The collectibles and resources maps are kept
    // as they were when none is given.
    void Fill(const FillData& data, const std::map<int, int>* collectibles, const std::map<int, int>* resources);
    void AddInAppDefinition(int inAppDefinitionId) { InAppDefinitions.push_back(inAppDefinitionId); }
    void SetShip(int column, int row, int direction, int puzzleBeneath) { Ship = {column, row, direction, puzzleBeneath}; }
    // Not cleared and one entry per cell of a board of that size.
    bool IsResumable(int columns, int rows) const;

    void ToJson(rapidjson::Value& object, rapidjson::Document::AllocatorType& alloc) const;
    void FromJson(const rapidjson::Value& object);
    std::string ToJsonText() const;

    bool Cleared = true;
    bool PreviousMove;
    bool HasMorphers = false;
    bool BonusIslandSpawned = false;
    bool BonusIslandJustSpawned = false;
    std::vector<PuzzleEntry> Puzzles;
    std::vector<PresentEntry> Presents;
    std::vector<BackgroundEntry> BackgroundPuzzles;
    std::map<int, int> FreeMovesDone;
    std::map<int, int> PuzzlesFreeMoves;
    int32_t Gold = 0;
    int32_t GoldSpentOnBoard = 0;
    int32_t Runes = 0;
    int32_t RunesSpentOnBoard = 0;
    int32_t Moves = 0;
    int32_t MaxMoves = 0;
    int32_t MaxMineMoves = 0;
    int32_t IslandMoves = 0;
    int32_t MaxIslandMoves = 0;
    int32_t MovesMultiplier = 0;
    std::vector<int32_t> SeasonsLengths;
    std::vector<int32_t> SeasonsIndices;
    int32_t CurrentSeason = 0;
    int32_t MineMovesExtensions = 0;
    int32_t ExperienceGained = 0;
    int32_t PuzzlesCollected = 0;
    std::map<int, int> ToolsQuantities;
    std::map<int, int> CollectiblesQuantities;
    std::map<int, int> ResourcesQuantities;
    TreasureEntry Treasure;
    std::map<int, int> Morphers;
    int32_t SpawningMode = 0;
    int32_t SpawningType = 0;
    int32_t QueuedChest = 0;
    ShipEntry Ship;
    std::vector<int32_t> InAppDefinitions;
    // What reached the purse from outside the board after this snapshot was
    // taken and before the next one ("mCredited"): handed out again on top
    // of this snapshot's purse when the board goes back to it. Written only
    // when there is some.
    PurseCredit Credited;
    std::map<int, int> ResearchProgress;
    std::map<int, int> PuzzleCooldownMap;
    bool InCache;
    int32_t PrevNextPuzzleGroup = -1;

private:
    int writeDocument(const std::string& name);
    SaveLoadOperationStatus readDocument(const std::string& name);
};
