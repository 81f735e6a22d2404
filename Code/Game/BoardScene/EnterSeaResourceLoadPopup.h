#pragma once
// Popup 9: what goes into one cargo box of the ship. It lists every
// resource of the box's kind that can go to sea (farm resources for a farm
// box, ores for a mine box), each with the units the village can still put
// on board, its sea load and whether the box is big enough for it. A tap
// loads the resource (or, on the box's own resource, empties the box); every
// way out posts the picked resource (185) and closes.
#include <vector>

#include "UI/MWPopup.h"

namespace kiln {
class Menu;
class MenuItemSprite;
class Ref;
} // namespace kiln
class EnterSeaPopup;
class MWButton;
class ResourceDefinition;
class VillageDefinition;

class EnterSeaResourceLoadPopup : public MWPopup {
public:
    static constexpr MWPopupType kType = 9;
    static constexpr int kPickSound = 71;

    // Null without an opener or a village.
    static EnterSeaResourceLoadPopup* create(MWScene* scene, EnterSeaPopup* opener, VillageDefinition* village,
                                             int group, ResourceDefinition* current, int slotMaxLevel, bool guided);
    ~EnterSeaResourceLoadPopup() override;
    bool init(int slotMaxLevel);

    // The resources a box of the group takes, in list order.
    static std::vector<ResourceDefinition*> CollectCandidates(int group);

    void ResourceTileCallback(kiln::Ref* sender);
    void CloseCallback(kiln::Ref* sender);
    void SetTouchEnabled(bool enable) override;

    EnterSeaPopup* GetOpener() const { return mpOpener; }
    int GetGroup() const { return miGroup; }
    ResourceDefinition* GetCurrent() const { return mpCurrent; }
    const std::vector<kiln::MenuItemSprite*>& GetTiles() const { return mTiles; }
    kiln::MenuItemSprite* GetTile(int resourceId) const;
    MWButton* GetCloseButton() const { return mpCloseButton; }

private:
    EnterSeaResourceLoadPopup(MWScene* scene, EnterSeaPopup* opener, VillageDefinition* village, int group,
                              ResourceDefinition* current, bool guided);

    bool mbGuided = false;
    ResourceDefinition* mpCurrent = nullptr;
    kiln::Menu* mpButtonMenu = nullptr;
    kiln::Menu* mpTileMenu = nullptr;
    // Held: the opener fills its box when the pick comes, whatever closed
    // meanwhile.
    EnterSeaPopup* mpOpener = nullptr;
    VillageDefinition* mpVillage = nullptr;
    int miGroup = 0;
    std::vector<kiln::MenuItemSprite*> mTiles;
    MWButton* mpCloseButton = nullptr;
    // Picked or closed: the popup answers once.
    bool mbDone = false;
};
