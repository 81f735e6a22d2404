#pragma once
// Stand-in for the kingdom's ship-loading popup (EnterSeaResourceLoadPopup,
// type 9) until the kingdom issue builds it: a small framed panel naming the
// slot's kind, with a close button. Like the popup it stands for, it has no
// touch listener of its own, only its menu, so the enter-sea popup's
// buttons around it stay reachable. Replaced in the popup factory by the
// kingdom issue.
#include "UI/MWPopup.h"

namespace kiln {
class Menu;
} // namespace kiln

class EnterSeaPopupStandIn;
class MWButton;
class ResourceDefinition;
class VillageDefinition;

class EnterSeaResourceLoadPopupStandIn : public MWPopup {
public:
    static constexpr MWPopupType kType = 9;

    // Null without an opener or a village.
    static EnterSeaResourceLoadPopupStandIn* create(MWScene* scene, EnterSeaPopupStandIn* opener,
                                                    VillageDefinition* village, int group,
                                                    ResourceDefinition* current, int slotMaxLevel, bool guided);

    EnterSeaPopupStandIn* GetOpener() const { return mpOpener; }
    int GetGroup() const { return miGroup; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    void SetTouchEnabled(bool enabled) override;

private:
    EnterSeaResourceLoadPopupStandIn(MWScene* scene, EnterSeaPopupStandIn* opener, VillageDefinition* village,
                                     int group);
    bool init() override;

    EnterSeaPopupStandIn* mpOpener;
    VillageDefinition* mpVillage;
    int miGroup;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpCloseButton = nullptr;
};
