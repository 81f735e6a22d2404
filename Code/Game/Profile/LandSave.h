#pragma once
// The saved state of one kingdom land: its spots' states, the castle's
// decorations bought and placed, the castle colours, the caravan's target and
// progress, the bonus drops on the map, the spots bought with runes and the
// content-gating notices shown. Owned by its land record; the document is
// "Land/" + land name + ".orv" in the save archive.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Board/BonusDrop.h"
#include "Save/ISerializable.h"
#include "kiln/math/Color.h"

class CastleEntityDefinition;
class LandDefinition;
class VillageDefinition;

class LandSave : public ISerializable {
public:
    explicit LandSave(LandDefinition* land);
    ~LandSave() override = default;

    std::string GetDocumentName() const;
    SaveLoadOperationStatus Save() override;
    SaveLoadOperationStatus Load() override;
    void Reset();
    bool IsLoaded() const { return mLoaded; }

    std::string ToJsonText() const;
    // Reads the members of a parsed document (after Reset); false when the
    // text does not parse.
    bool FromJsonText(const std::string& text);

    // Spots
    int GetSpotState(int spot) const;
    void SetSpotState(int spot, int state);
    void UnlockSpotByRunes(int spot) { SpotsUnlockedByRunes.insert(spot); }
    bool IsSpotUnlockedByRunes(int spot) const { return SpotsUnlockedByRunes.count(spot) != 0; }
    bool HasShownContentGating(int id) const;
    void SetShownContentGating(int id, bool shown) { ShownContentGating[id] = shown; }

    // Decorations
    void UnlockDecor(int decor) { UnlockedDecors.insert(decor); }
    void ApplyVillageStartActions(VillageDefinition* village);
    void ApplyVillageCompletionActions(VillageDefinition* village);
    void PlaceDecor(int spot, int decor);
    int GetDecorCount(int decor) const;
    bool HasDecor(int decor) const { return GetDecorCount(decor) > 0; }
    int CountBoughtDecors() const;
    bool IsDecorPlaced(int decor) const;
    const std::vector<int>* GetSpotDecorHistory(int spot) const;
    bool HasSpotDecor(int spot) const;
    int GetSpotCurrentDecor(int spot) const;
    std::vector<int> GetAllSpotDecors() const;
    bool CanPlaceDecorOnSpot(const CastleEntityDefinition* decor, int spot) const;
    bool IsDecorAvailable(const CastleEntityDefinition* decor) const;
    void UpdateAvailableDecorSpots();
    bool AreDecorRequirementsMet(const CastleEntityDefinition* decor) const;
    bool HasRequiredDecors(const CastleEntityDefinition* decor) const;
    bool AreDecorCollectionsComplete(const CastleEntityDefinition* decor) const;
    bool HasDecorResources(const CastleEntityDefinition* decor) const;
    bool CanPayWithGold(const CastleEntityDefinition* decor) const;
    bool IsAnyDecorBuyable(bool checkPrice) const;
    // The runes the castle pays per period: the bonus of every castle entity
    // built, times how many stand.
    int GetCastleTaxAmount() const;
    void RebuildCastleParts();

    LandDefinition* Land;
    std::set<VillageDefinition*> VillagesWithStartActions;
    std::set<VillageDefinition*> VillagesWithCompletionActions;
    std::vector<CastleEntityDefinition*> AvailableDecors;
    std::set<int> UnlockedDecors;
    bool CastleAvailable = false;
    std::map<int, int> DecorsCounts;
    std::map<int, std::vector<int>> SpotsDecorsHistory;
    std::map<int, int> SpotsStates;
    std::map<int, bool> ShownContentGating;
    // The records of the bonus drops lying on the map. The land keeps them
    // itself until the map's drop nodes, which will own them, exist.
    std::vector<std::unique_ptr<BonusDropData>> BonusDrops;
    int CurrentObstacleIndex = -1;
    int TravellingToSpot = -1;
    kiln::Color3B CastleRoofColor;
    kiln::Color3B CastleWallsColor;
    std::set<int> SpotsUnlockedByRunes;

private:
    void applyActions(VillageDefinition* village, bool completion);
    bool mLoaded = false;
};
