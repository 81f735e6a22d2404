#pragma once
// Stand-in for the player's profile until the profile issue builds `Profile`:
// only the few values and operations that the data definitions and the action
// conductor ask of the profile, held in plain fields so tests can set them.
// Replace every use with `Profile` when it lands.
#include <map>
#include <set>
#include <string>
#include <vector>

class ProfileStandIn {
public:
    static ProfileStandIn* getInstance();
    static void create();
    static void destroy();

    // The experience bonus as a fraction (0.25 = +25 %); the friends' share is
    // included when asked for.
    double GetExperienceBonus(bool withFriends) const { return withFriends ? experienceBonus + friendsBonus : experienceBonus; }
    void AddExperienceBonus(double amount);

    // 0 not started, 1 in research, 2 researched.
    int GetResearchState(int puzzleId) const;
    bool IsPuzzleUnlocked(int puzzleId) const { return unlockedPuzzles.count(puzzleId) != 0; }
    int GetVillageStatus(int villageId) const;

    // Owned castle entities of a land: entity id to count.
    std::map<int, int> GetCastleEntities(int landId) const;

    bool IsToolUnlocked(int toolId) const { return unlockedTools.count(toolId) != 0; }
    void UnlockTool(int toolId) { unlockedTools.insert(toolId); }
    int GetEntityAllowance(int entityId) const;
    void AddEntityLimitBonus(int entityId, int amount) { entityAllowances[entityId] += amount; }
    int GetToolLimitFactor() const { return toolLimitFactor; }

    bool HasWorker(int entityId) const { return workers.count(entityId) != 0; }
    void AddWorkers(int entityId, int count) { workers[entityId] += count; }
    void SetNewMarker(int entityId) { newMarkers.insert(entityId); }

    void SetEndlessPresetAvailable(int presetId, bool available);
    void UnlockCollection(int collectionId) { unlockedCollections.insert(collectionId); }
    bool IsCrestUnlocked(int crestId) const { return unlockedCrests.count(crestId) != 0; }
    void UnlockCrest(int crestId) { unlockedCrests.insert(crestId); }
    void AddSeenFriends(const std::vector<std::string>& ids);

    double experienceBonus = 0.0;
    double friendsBonus = 0.0;
    int experienceBonusCalls = 0;
    std::map<int, int> researchStates;
    std::set<int> unlockedPuzzles;
    std::map<int, int> villageStatuses;
    std::map<int, std::map<int, int>> castleEntities;
    std::set<int> unlockedTools;
    std::map<int, int> entityAllowances;
    int toolLimitFactor = 1;
    std::map<int, int> workers;
    std::set<int> newMarkers;
    std::set<int> endlessPresets;
    std::set<int> unlockedCollections;
    std::set<int> unlockedCrests;
    bool canShowLeaderboardsIcon = false;
    std::vector<std::string> friendList;
    std::vector<std::string> seenFriendsList;
};
