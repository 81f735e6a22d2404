#pragma once
// The rules of one place where boards are played (a village, an endless
// preset, a caravan journey or a royal quest): its board settings, its own
// copies of their puzzle lists, entity limits, treasure weights and switches.
// Data-driven actions change it; a board writes it into the shared puzzle
// definitions when it starts.
#include <map>
#include <memory>
#include <vector>

#include "Data/FarmBoardSettings.h"
#include "Data/MineBoardSettings.h"
#include "Data/PuzzleBoardSettings.h"
#include "Data/SeaBoardSettings.h"

class EntityDefinition;
class PuzzleDefinition;
class VillageDefinition;

class VillageRules {
public:
    using PuzzleSet = std::vector<std::unique_ptr<PuzzleBoardSettings>>;

    VillageRules(VillageDefinition* village, int boardMode);
    VillageRules(const VillageRules&) = delete;
    VillageRules& operator=(const VillageRules&) = delete;

    void SetAllPuzzlesAvailable(bool available) { AllPuzzlesAvailable = available; }
    bool IsPuzzleAvailable(int puzzleId) const;
    // Whether the almanac offers research and the active-puzzle choice here
    // (not on a royal quest's boards).
    bool IsResearchAllowed() const { return ResearchAllowed; }
    void SetBoardPuzzleSets(int farmListId, int mineListId, int seaListId);
    void ResetTreasures();
    std::map<int, PuzzleDefinition*> GetBoardPuzzles(int boardKind) const;
    void ActivateBoardPuzzles();
    void ApplyToPuzzleDefinitions();
    // True for the codes the rules apply (whether or not anything matched).
    // Parameters that are NaN or beyond an int are refused with a log line.
    bool ApplyAction(int code, float p1, float p2);
    void SetEntityLimit(int entityId, int limit) { EntityLimits[entityId] = limit; }
    int GetEntityLimit(const EntityDefinition* entity) const;
    int GetEntityLimitById(int entityId) const;
    void RefreshAvailableTools();
    int GetPirateRewardPuzzleId() const;
    int GetSeaCargoValue() const;
    // The same for the mine row: the isles a full ship of mine goods is worth.
    int GetSeaMineCargoValue() const;
    int GetChangeTierPrice() const;
    int GetMineMoreMovesPrice() const;
    int GetSaveFieldsPrice() const;
    int GetSaveSeaPrice() const;

    PuzzleSet& GetPuzzleSet(int boardKind);

    bool AllPuzzlesAvailable = false;
    std::map<int, bool> PuzzleAvailability;
    PuzzleSet FarmPuzzles;
    PuzzleSet MinePuzzles;
    PuzzleSet SeaPuzzles;
    // Treasure id to this place's draw weight, ordered by id.
    std::map<int, float> TreasureWeights;
    std::vector<EntityDefinition*> AvailableTools;
    std::map<int, int> EntityLimits;
    FarmBoardSettings* Farm = nullptr;
    MineBoardSettings* Mine = nullptr;
    SeaBoardSettings* Sea = nullptr;
    VillageDefinition* Village;
    bool GrantsExperience = false;
    bool ChainRuleSwitch = false;
    bool ToolsIgnoreLimits = false;
    bool ConsumesVillageResources = true;
    bool TracksDiscoveries = false;
    bool TimeFlowWarnings = false;
    // Whether the place has workers (the top bar's free-workers counter):
    // a village's rules do, a caravan's journey and a royal quest's do not.
    bool EnablesWorkers = true;
    bool ResearchAllowed = true;
    int BoardMode;
    int PirateRewardPuzzleId = 0;

private:
    int seaCargoValue(bool farmRow) const;
    int remotePrice(const char* keyFormat, int tableValue) const;
    PuzzleSet* setOfPuzzle(int puzzleId);
    PuzzleSet* setOfGroup(int groupId, int* lowestMember);
};
