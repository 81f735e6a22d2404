#pragma once
// A village's layout document ("Villages/" + the village's layout name), as
// read: the building slots with their decoration groups, the decoration
// items and particles, the walk paths with their opposite paths, the streams
// and trails, the caravan's place and the map's scroll bounds. The village
// scene builds its map from it; the record itself makes no nodes.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Village/MapPath.h"
#include "Village/MapSlotDefinition.h"
#include "kiln/math/Geometry.h"

// A decoration sprite, animation or particle of the layout; transformation
// points into the layout's document.
struct VillageLayoutItem {
    std::string name;
    bool isAnimation = false;
    bool isParticle = false;
    int removeGroupId = -1;
    int unlockGroupId = -1;
    const rapidjson::Value* transformation = nullptr;
};

// Where the caravan stands: on a walk path (onPath) or a trail, at a segment
// and the parameter of its point nearest to the caravan's place. A segment
// of -1 is the start of the path.
struct CaravanStart {
    bool exists = false;
    bool onPath = true;
    int pathIndex = -1;
    int segmentIndex = -1;
    float parameter = 0.0f;
};

class VillageLayout {
public:
    // Reads and parses the document; false (with a log line) when it is
    // missing or does not parse, leaving the layout empty. Broken parts
    // (a slot id twice, a path with a broken segment or none) are left out,
    // each with a log line.
    bool Load(const std::string& layoutName);
    bool Parse(const std::string& text, const std::string& layoutName);

    MapSlotDefinition* GetSlot(int id) const;
    std::vector<MapSlotDefinition*> GetSlotsOfSpotType(int spotType) const;
    std::vector<MapSlotDefinition*> GetSlotsOfRemoveGroup(int group) const;
    std::vector<MapSlotDefinition*> GetSlotsOfUnlockGroup(int group) const;
    // The first slot read whose building opens the group.
    MapSlotDefinition* GetSlotUnlockingGroup(int group) const;
    // Every group opened by a built slot unlocks its slots.
    void MarkUnlockedSlots();
    void FindCaravanStart();

    // Slots in id order.
    std::map<int, std::unique_ptr<MapSlotDefinition>> slots;
    std::vector<VillageLayoutItem> items;
    std::vector<VillageLayoutItem> particles;
    // Each path's two directions, in file order: as drawn, then the opposite.
    std::vector<MapPath> paths;
    std::vector<MapPath> enabledPaths;
    std::vector<MapPath> streams;
    std::vector<MapPath> enabledStreams;
    std::vector<MapPath> trails;
    std::vector<MapPath> enabledTrails;
    kiln::Vec2 caravanPosition;
    CaravanStart caravanStart;
    bool hasBounds = false;
    kiln::Rect bounds;

private:
    std::vector<MapSlotDefinition*> slotsWhere(int MapSlotDefinition::*field, int value) const;
    void readSpots(const rapidjson::Value& spots);
    void readItems(const rapidjson::Value& list, bool particles);
    void readPaths(const rapidjson::Value& list);
    void readJoinedPaths(const rapidjson::Value& list, std::vector<MapPath>& all, std::vector<MapPath>& enabled,
                         const char* kind);

    rapidjson::Document mDocument;
    std::string mName;
    std::map<int, MapSlotDefinition*> mSlotByUnlocksGroup;
};
