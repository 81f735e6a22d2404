#pragma once
// The cell of a building, worker or tool: in the village shop (usable,
// locked or unaffordable, with its count, price and "new" mark) or in the
// board inventory (a tool with its count, or its buy button when none is
// owned).
#include "UI/TableCell.h"

namespace kiln {
class Label;
class Sprite;
} // namespace kiln

class EntityDefinition;
class MWScale9Node;
class MWScaleBar;
class VillageDefinition;
class VillageRules;

// Why a shop entity can or cannot be bought now.
struct EntityUsability {
    bool available = false;
    bool payable = false;
    bool limitReached = false;
    bool usable = false;
};

class EntityTableCell : public TableCell {
public:
    static constexpr int kFingerTag = 156;
    static constexpr int kLockTag = 1112;
    static constexpr int kBuyNodeTag = 1234;

    static EntityTableCell* createForVillage(VillageDefinition* village, const kiln::Size& size,
                                             ITableCellDestructionListener* listener);
    // The rules record is required (the board passes its own).
    static EntityTableCell* createForBoard(VillageRules* rules, const kiln::Size& size,
                                           ITableCellDestructionListener* listener);
    // The shop's rule: available (level, prerequisites, influence), payable
    // (currency or the village's resources) and below the rules' limit.
    static EntityUsability GetVillageUsability(const VillageDefinition* village, const VillageRules* rules,
                                               const EntityDefinition* entity, int count);

    void SetEntity(EntityDefinition* entity);
    void SetSelected(bool selected) override;
    void AddLockIcon();
    void RemoveBuyNodes();
    bool HasFinger() const;
    void RemoveFinger(bool animated);

    static kiln::Node* CreatePriceNode(const EntityDefinition* entity);
    static kiln::Node* CreateToolButtonBackground(const EntityDefinition* entity);
    static kiln::Node* CreateUseToolBadge(const EntityDefinition* entity, float maxWidth = 0);

    EntityDefinition* GetEntity() const { return mpEntity; }
    MWScale9Node* GetTile() const { return mpTile; }
    kiln::Node* GetIcon() const { return mpIcon; }
    MWScale9Node* GetSelectionBorder() const { return mpSelectionBorder; }
    kiln::Sprite* GetNewMarker() const { return mpNewMarker; }
    int GetCount() const { return miCount; }
    kiln::Label* GetCounterLabel() const { return mpCounterLabel; }
    MWScaleBar* GetCounterBackground() const { return mpCounterBackground; }
    bool IsUsable() const { return mbUsable; }

private:
    EntityTableCell(bool villageVariant, VillageDefinition* village, VillageRules* rules,
                    ITableCellDestructionListener* listener);
    static EntityTableCell* make(bool villageVariant, VillageDefinition* village, VillageRules* rules,
                                 const kiln::Size& size, ITableCellDestructionListener* listener);
    void AddNewMarker();
    void WobbleNewMarker();
    void AddCounter(bool limitReached);

    bool mbVillageVariant = false;
    MWScale9Node* mpTile = nullptr;
    kiln::Node* mpIcon = nullptr;
    MWScale9Node* mpSelectionBorder = nullptr;
    VillageDefinition* mpVillage = nullptr;
    VillageRules* mpRules = nullptr;
    EntityDefinition* mpEntity = nullptr;
    kiln::Sprite* mpNewMarker = nullptr;
    int miCount = 0;
    kiln::Label* mpCounterLabel = nullptr;
    MWScaleBar* mpCounterBackground = nullptr;
    bool mbUsable = false;
};
