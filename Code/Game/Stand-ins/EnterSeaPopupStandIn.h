#pragma once
// Stand-in for the kingdom's enter-sea popup (EnterSeaPopup, type 8) until
// the kingdom issue builds it: a framed panel with the ship's two cargo
// slots (farm and mine) and a close button. A slot asks the factory for the
// ship-loading popup (type 9), under which this popup's buttons stay usable
// (the scene calls SetMenuEnabled). The kingdom issue replaces it in the
// popup factory and in MWScene's companion rules.
#include "UI/MWPopup.h"

namespace kiln {
class Menu;
} // namespace kiln

class MWButton;
class VillageDefinition;

class EnterSeaPopupStandIn : public MWPopup {
public:
    static constexpr MWPopupType kType = 8;

    // Null without a village.
    static EnterSeaPopupStandIn* create(MWScene* scene, VillageDefinition* village);

    // The button menu alone (slots and close).
    void SetMenuEnabled(bool enabled);
    bool IsMenuEnabled() const;
    // Opens the ship-loading popup for the slot's group (1 farm, 2 mine).
    void SlotCallback(int group);
    MWButton* GetSlotButton(int group) const { return group == 1 ? mpFarmSlot : group == 2 ? mpMineSlot : nullptr; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    VillageDefinition* GetVillage() const { return mpVillage; }

    void SetTouchEnabled(bool enabled) override;
    // An open ship-loading popup goes first; both in 0.1 s.
    void Hide(bool removeAfterHide, float duration) override;

private:
    EnterSeaPopupStandIn(MWScene* scene, VillageDefinition* village);
    bool init() override;

    VillageDefinition* mpVillage;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpFarmSlot = nullptr;
    MWButton* mpMineSlot = nullptr;
    MWButton* mpCloseButton = nullptr;
};
