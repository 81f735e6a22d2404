#pragma once
// One puzzle kind (a tile of a board), read from Config/puzzle_def.csv: its
// board, group, chain rules, what it yields, how it unlocks and researches,
// how it is drawn and which sounds it plays. Owned by the definitions store.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "Data/PuzzleConnections.h"
#include "Events/ORVEventData.h"
#include "kiln/math/Color.h"

namespace kiln {
class Sprite;
}

using PUZZLE_ID = int;

class PuzzleDefinition {
public:
    // Property bits: table value n sets bit 1 << (n - 1), n from 1 to 9.
    enum Property {
        RatAttractor = 1,
        WolfAttractor = 2,
        RatRepeller = 4,
        WolfRepeller = 8,
        CountsTwiceForResource = 64,
    };
    static constexpr int kHighestPropertyValue = 9;

    PuzzleConnections connections;
    int boardType = 0;
    std::string imageName;
    std::vector<std::string> particleNames;
    int soundId = 0;
    std::vector<int> extraSoundIds;
    PUZZLE_ID id = 0;
    int category = 0;
    std::string nameKey;
    std::string idText;
    int groupId = -1;
    int resultGroupId = -1;
    int chainLengthPerResultBeforeResearch = 0;
    int chainLengthPerResult = 0;
    int minChainLengthBeforeResearch = 0;
    int minChainLength = -1;
    int minChainLengthBonus = 0;
    int tier = -1;
    int resourceId = -1;
    int piecesPerResource = -1;
    int piecesPerResourceBeforeResearch = 0;
    int coinValue = 0;
    int runeValue = 0;
    int resultExperience = 0;
    int collectExperience = 0;
    int chestImageNumber = -1;
    int requiredVillageId = -1;
    int respawnCooldown = 0;
    int sortOrder = 0;
    int freeCollectValue = 0;
    int rarity = 0;
    int unlockPrice = 0;
    int extraValue = 0;
    int researchRequirement = 0;
    int unlockTries = 0;
    int alternativeResultGroupId = 0;
    bool hasSeasonImages = false;
    bool hasStateImages = false;
    bool isLayered = false;
    bool isDiscoverable = false;
    bool hasParticles = false;
    float currentProbability = 0.0f;
    std::array<float, 4> seasonProbabilities{};
    float jumpProbability = 0.0f;
    float unlockChance = 0.0f;
    PUZZLE_ID unlocksPuzzleId = 0;
    int unlockCurrency = 1;
    std::map<int, int> researchCosts;
    std::vector<PUZZLE_ID> unlockedByPuzzleIds;
    std::vector<ActionData> unlockActions;
    std::vector<std::string> infoTextKeys;
    int isAnimated = 0;
    int unlockHintKind = -1;
    kiln::Color3B tintColor = kiln::Color3B::WHITE;
    int properties = 0;

    void SetId(int value);
    void AddConnectablePuzzleId(int puzzleId) { connections.puzzleIds.insert(puzzleId); }
    void AddConnectableGroupId(int group) { connections.groupIds.insert(group); }
    void AddConnectablePuzzleIds(const std::set<int>& ids) { connections.puzzleIds.insert(ids.begin(), ids.end()); }
    void AddConnectableGroupIds(const std::set<int>& ids) { connections.groupIds.insert(ids.begin(), ids.end()); }
    void ClearConnections() { connections.Clear(); }
    void SetMinChainLength(int length) { minChainLength = length; }
    void AddMinChainLengthBonus(int bonus) { minChainLengthBonus += bonus; }

    int GetMinimumChainLength() const;
    int GetChainLengthPerResult() const;
    int GetPiecesPerResource() const;
    bool IsResearchable() const { return researchRequirement > 0; }
    int GetResearchRequirement() const { return researchRequirement; }
    bool NeedsResearchMark() const;
    int GetExperienceWithBonus() const;
    int GetResultExperienceWithBonus() const;
    int GetPriceCurrency() const { return unlockCurrency; }
    int GetUnlockPrice() const { return unlockPrice; }

    // unlockTries = 1 / chance rounded up. A chance of 0 or less, or NaN, never
    // unlocks by chance: the largest int, without dividing.
    void SetUnlockChance(float chance);
    void AddResearchCost(int resource, int amount) { researchCosts.emplace(resource, amount); }
    void AddUnlockedBy(int puzzleId);
    void AddExtraSound(int sound);
    void AddUnlockAction(int code, float first, float second) { unlockActions.emplace_back(code, first, second); }
    void AddInfoTextKey(const std::string& key) { infoTextKeys.push_back(key); }
    // Sets one property bit (1, 2, 4 ... 256). An attractor is never paired
    // with its repeller; a value that is not one of the nine bits is refused.
    // Both refusals are logged.
    bool AddProperty(int bit);
    std::vector<int> GetProperties() const;
    bool HasProperty(int mask) const { return (properties & mask) > 0; }

    void PlaySounds() const;
    void UpdateCurrentProbability();

    std::string GetImageFileName() const;
    std::string GetSmallImageName() const;
    kiln::Sprite* CreateSprite(bool researchMark, bool bushesWhenLocked, bool small, bool layered) const;
    kiln::Sprite* CreateLayeredSprite(const kiln::Color3B& color) const;

    int GetChestImageNumber() const;
    std::string GetOpenChestImageName() const;
    bool IsRequiredVillageReached() const;
    // Follows the result groups' active puzzles from this kind while the tier
    // stays below the target's; the walk is bounded, so a cycle in the data
    // cannot hang it.
    bool LeadsTo(PUZZLE_ID target) const;
    static bool LeadsTo(const PuzzleDefinition* from, PUZZLE_ID target);
    int GetObstacleSortKey() const;
    bool IsSelectable() const;
    bool IsFirstTier() const { return tier == 1; }
    bool IsTier6() const { return tier == 6; }
    bool IsTier7() const { return tier == 7; }
    bool IsUsableWith(int value) const { return !(id == 253 && value == 14); }

    static bool IsSpecialPiece(int id);
    static bool IsChangerObstacle(int id);
    static bool IsDestroyerObstacle(int id) { return id >= 79 && id <= 81; }
    static bool IsImmovableObstacle(int id) { return id == 263; }
    static bool IsTreasureMap(int id) { return id >= 85 && id <= 102; }
    static bool IsTreasureChest(int id) { return (id >= 103 && id <= 120) || id == 266; }
    static bool IsShip(int id) { return id == 38; }
    static bool HasHitPoints(int id) { return id >= 251 && id <= 253; }
    // The pirate ships: the pieces with hit points.
    static bool IsPirate(int id) { return HasHitPoints(id); }
    static bool IsMorpher(int id) { return id >= 254 && id <= 262; }
    static bool IsPulsing(int id) { return id == 36; }
    static bool IsChangeable(int id) { return id != 11 && id != 37 && id != 264; }
    static bool UsesShapeOverlay(int id) { return (id >= 12 && id <= 19) || id == 37; }
    static bool IsPuzzle28Or23(int id) { return id == 28 || id == 23; }
    static bool IsPuzzle253(int id) { return id == 253; }

    bool IsSpecialPiece() const { return IsSpecialPiece(id); }
    bool IsChangerObstacle() const { return IsChangerObstacle(id); }
    bool IsDestroyerObstacle() const { return IsDestroyerObstacle(id); }
    bool IsImmovableObstacle() const { return IsImmovableObstacle(id); }
    bool IsFarmBackgroundPiece() const { return IsImmovableObstacle(id); }
    bool IsBackgroundPiece() const { return IsImmovableObstacle(id); }
    bool IsTreasureMap() const { return IsTreasureMap(id); }
    bool IsTreasureChest() const { return IsTreasureChest(id); }
    bool IsShip() const { return IsShip(id); }
    bool HasHitPoints() const { return HasHitPoints(id); }
    bool IsMorpher() const { return IsMorpher(id); }
    bool IsPulsing() const { return IsPulsing(id); }
    bool IsChangeable() const { return IsChangeable(id); }
    bool UsesShapeOverlay() const { return UsesShapeOverlay(id); }
    bool IsPuzzle28Or23() const { return IsPuzzle28Or23(id); }
    bool IsPuzzle253() const { return IsPuzzle253(id); }
    // Looked up in the store at each call, so a reload never leaves a stale
    // record behind.
    bool IsReachableFromPuzzle28() const;
    bool IsReachableFromPuzzle23() const;
    PUZZLE_ID GetChestIdForMap() const { return id + 18; }
    PUZZLE_ID GetMapIdForChest() const { return id - 18; }

    static bool IsSameKind(const PuzzleDefinition* a, const PuzzleDefinition* b);
    static int GetLoopSoundId(PUZZLE_ID id);
    static const std::set<int>& GetTreasureChestIds();
    static bool containsPuzzleOfGroup(int group, const std::map<PUZZLE_ID, PuzzleDefinition*>& puzzles);

private:
    bool BeforeResearch() const;
};
