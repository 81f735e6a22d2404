#pragma once
// The village's stock of the board's resources, in rows of five slots: each
// the resource's picture with its quantity, shaded without a count while the
// player has not unlocked it, and the castle mark while the castle still
// needs it. Slots are keyed by the resource's source puzzle; every kind that
// yields the resource counts in that slot.
#include <map>
#include <vector>

#include "Village/VillageInventoryInfoNode.h"

class ResourceDefinition;

class VillageInventoryInfoNode::PseudoBackpack : public kiln::Node {
public:
    static constexpr int kSlotsPerRow = 5;
    static constexpr int kSpriteTag = 1156;
    static constexpr int kCounterTag = 1155;
    static constexpr float kSlotGap = 13.0f;

    static PseudoBackpack* create(VillageDefinition* village, int boardType);
    // The resources a backpack lists, in display order: those of the board's
    // active puzzles, then the village's other resources of this board type
    // (known definitions only, no repeats).
    static std::vector<ResourceDefinition*> ListResources(VillageDefinition* village, int boardType);

    void OnPuzzleUnlocked(PuzzleDefinition* puzzle);
    int GetSlotCount(PuzzleDefinition* puzzle) const;
    void SetSlotCount(PuzzleDefinition* puzzle, int count);
    kiln::Vec2 GetSlotWorldPosition(int resourceId) const;
    PuzzleDefinition* FindPuzzleAt(const kiln::Vec2& worldPoint) const;

    kiln::Node* GetSlot(PuzzleDefinition* puzzle) const;
    // The slot of a resource (through its source puzzle), or null.
    kiln::Node* GetSlotOfResource(int resourceId) const;
    const std::vector<kiln::Node*>& GetRows() const { return mRows; }
    const std::map<PuzzleDefinition*, kiln::Node*>& GetSlots() const { return mSlots; }

private:
    PseudoBackpack() = default;
    bool initBackpack(VillageDefinition* village, int boardType);
    kiln::Node* CreateSlot(ResourceDefinition* resource);
    void revealSlot(kiln::Node* slot);

    VillageDefinition* mpVillage = nullptr;
    int miBoardType = 0;
    std::map<PuzzleDefinition*, kiln::Node*> mSlots;
    std::vector<kiln::Node*> mRows;
};
