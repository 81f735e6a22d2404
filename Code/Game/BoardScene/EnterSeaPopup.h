#pragma once
// Popup 8: where the player loads the village's ship before a sea board. The
// ship has two rows of cargo boxes: farm resources in the lower row make the
// farm load (the moves, shown by the helm), mine resources in the upper row
// the mine load (the isles, shown by the palm). A box opens the ship-loading
// popup (type 9) to pick its resource. "SEA_OK" sails once both loads are at
// least 1: the loads become the journey's values, one unit of every loaded
// resource leaves the village, and the sea board follows.
#include <functional>
#include <memory>
#include <vector>

#include "Events/ORVEventListener.h"
#include "Tutorial/FingerPointer.h"
#include "UI/MWPopup.h"

namespace kiln {
class Label;
class Menu;
class MenuItemSprite;
class Node;
class Ref;
} // namespace kiln
class MWButton;
class MWScaleBar;
class ORVEventListenerFunctional;
class ResourceDefinition;
class SeaLoadBar;
class VillageDefinition;

class EnterSeaPopup : public MWPopup, public ORVEventListener {
public:
    static constexpr MWPopupType kType = 8;
    static constexpr int kSlotTag = 114;
    static constexpr int kSlotContentTag = 113;
    static constexpr int kFingerTag = 156;
    static constexpr int kEmptyLabelTag = 2048;

    // One cargo box.
    struct SlotRecord {
        ResourceDefinition* resource = nullptr;
        // The highest resource level the box takes: its index in its row + 2.
        int maxLevel = 0;
        // 1 farm, 2 mine.
        int group = 0;
        kiln::MenuItemSprite* item = nullptr;
    };

    static EnterSeaPopup* create(MWScene* scene, VillageDefinition* village);
    ~EnterSeaPopup() override;
    bool init(VillageDefinition* village);

    // The pill under a loaded resource: its sea load with the helm (farm) or
    // the palm (mine). The ship-loading popup shows the same.
    static kiln::Node* CreateLoadBadge(int value, bool farm);
    // A resource's sea load: what it adds to the load of its kind.
    static int SeaLoadOf(const ResourceDefinition* resource);
    // The box a resource needs (its level).
    static int SlotLevelOf(const ResourceDefinition* resource);

    void CloseCallback(kiln::Ref* sender);
    void GoToSeaCallback(kiln::Ref* sender);
    void SlotCallback(kiln::Ref* sender);
    // Loads (or, with null, empties) the box last tapped.
    void SetSlotResource(ResourceDefinition* resource);
    std::vector<SlotRecord*> GetSlots() const;
    void SetGuidedMode(bool guided) { mbGuided = guided; }
    bool IsGuided() const { return mbGuided; }
    // The button menu alone (close and "SEA_OK").
    void SetMenuEnabled(bool enabled);
    bool IsMenuEnabled() const;

    // A ship-loading popup above goes first; both in 0.1 s.
    void Hide(bool removeAfterHide, float duration) override;
    void SetTouchEnabled(bool enable) override;
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    // The tutorial's guidance: the finger on a box (or on "SEA_OK") until
    // the step is done; only the box under the finger answers meanwhile.
    void SuggestSelectingMineResourcesSlot(std::function<void()> onDone);
    void SuggestSelectingFarmResourcesSlot(std::function<void()> onDone);
    void SuggestEnteringSea(std::function<void()> onDone);

    SeaLoadBar* GetLoadBar() const { return mpLoadBar; }
    MWScaleBar* GetShipBar() const { return mpShipBar; }
    MWButton* GetGoButton() const { return mpGoButton; }
    // Shown while the sail button is greyed: what the ship still needs.
    kiln::Label* GetGoReason() const { return mpGoReason; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    // The boxes of one row (1 farm, 2 mine) from left to right.
    std::vector<kiln::MenuItemSprite*> GetSlotItems(int group) const;
    SlotRecord* GetRecord(kiln::MenuItemSprite* item) const;
    kiln::MenuItemSprite* GetCurrentSlot() const { return mpCurrentSlot; }
    VillageDefinition* GetVillage() const { return mpVillage; }
    kiln::Node* GetFinger() const { return mpFinger; }
    bool HasSailed() const { return mbSailed; }

private:
    explicit EnterSeaPopup(MWScene* scene);
    kiln::Node* buildRow(int group, int count, kiln::Menu*& menu);
    kiln::MenuItemSprite* createSlotItem();
    kiln::Node* CreateSlotContent(ResourceDefinition* resource);
    void RefreshGoButton();
    void suggestSlot(int group, std::function<void()> onDone);
    void dropFinger();
    void dropGuides();

    std::vector<std::unique_ptr<SlotRecord>> mSlots;
    bool mbGuided = false;
    kiln::Menu* mpButtonMenu = nullptr;
    kiln::Menu* mpFarmSlotMenu = nullptr;
    kiln::Menu* mpMineSlotMenu = nullptr;
    VillageDefinition* mpVillage = nullptr;
    MWScaleBar* mpShipBar = nullptr;
    kiln::MenuItemSprite* mpCurrentSlot = nullptr;
    SeaLoadBar* mpLoadBar = nullptr;
    MWButton* mpGoButton = nullptr;
    kiln::Label* mpGoReason = nullptr;
    MWButton* mpCloseButton = nullptr;
    FingerPointer* mpFinger = nullptr;
    bool mbSuggestionActive = false;
    // The tutorial's listeners, gone with the popup at the latest.
    std::vector<ORVEventListenerFunctional*> mGuides;
    bool mbSailed = false;
    bool mbClosing = false;
};
