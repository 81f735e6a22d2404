#pragma once
// The shop's detail panel for a village entity (a building, worker or
// tool): its picture, name and description, how many the village owns
// against the limit, the resources it costs with how many the village has,
// what is still missing, and the two purchase buttons (resources or price),
// with a buy-more button once the tool limit is reached. The panel never
// buys: the shop gives it the two purchase callbacks.
#include <functional>
#include <vector>

#include "Events/ORVEventListener.h"
#include "UI/InfoNode.h"

class EntityDefinition;
class EntityDescriptionTextField;
class MWScaleBar;
class ResourceDefinition;
class VillageDefinition;
namespace kiln {
class EventListenerTouchOneByOne;
class Event;
class Touch;
} // namespace kiln

class VillageEntityInfoNode : public InfoNode, public ORVEventListener {
public:
    static constexpr int kCaravanTag = 1483;
    static constexpr int kCaravanArrowTag = 1484;
    static constexpr int kPointerTag = 156;
    static constexpr float kRequirementWidth = 335;

    static VillageEntityInfoNode* create(VillageDefinition* village, EntityDefinition* entity,
                                         std::function<void()> onBuild, std::function<void()> onBuy,
                                         const kiln::Size& size);
    ~VillageEntityInfoNode() override;

    void SetDefinition(BaseEntity* definition) override;
    void SetTouchEnabled(bool enabled) override;
    void Refresh() override;
    void OnBuildClicked() override;
    void OnBuyClicked() override;
    virtual bool onTouchBegan(kiln::Touch* touch, kiln::Event* event);
    virtual void onTouchEnded(kiln::Touch* touch, kiln::Event* event);
    void RegisterEventTypes() override;
    bool HandleEvent(const ORVEvent* event) override;

    void PointAtButton();
    void OnBuyMoreClicked();
    // The in-app product of more tool room: 33 when offered and enabled,
    // else 34.
    static int ToolRoomOfferId();

    EntityDefinition* GetEntity() const { return mpEntity; }
    EntityDescriptionTextField* GetDescription() const { return mpDescription; }
    MWButton* GetBuyMoreButton() const { return mpBuyMoreButton; }
    kiln::Label* GetRequiredLabel() const { return mpRequiredLabel; }
    kiln::Label* GetFirstLine() const { return mpFirstLine; }
    kiln::Label* GetSecondLine() const { return mpSecondLine; }
    kiln::Node* GetInfluenceNode() const { return mpInfluenceNode; }
    kiln::Label* GetOwnedLabel() const { return mpOwnedLabel; }
    const std::vector<kiln::Node*>& GetResourceCells() const { return mCells; }
    kiln::Node* GetTouchBubble() const { return mpTouchBubble; }
    bool CanAfford() const { return mbCanAfford; }
    bool WasLastToolBoughtWithResources() const { return mbLastToolBoughtWithResources; }

private:
    VillageEntityInfoNode() = default;
    bool initPanel(VillageDefinition* village, EntityDefinition* entity, std::function<void()> onBuild,
                   std::function<void()> onBuy, const kiln::Size& size);
    void ShowPicture();
    void RebuildPriceButton();
    void ShowResourceCells();
    void ShowOwnedBadge();
    void ShowRequirements();
    void PlaceBuyMoreButton();
    void RemoveTouchBubble();

    bool mbTouchEnabled = false;
    std::function<void()> mOnBuild;
    std::function<void()> mOnBuy;
    EntityDefinition* mpEntity = nullptr;
    VillageDefinition* mpVillage = nullptr;
    kiln::Label* mpRequiredLabel = nullptr;
    kiln::Label* mpFirstLine = nullptr;
    kiln::Label* mpSecondLine = nullptr;
    EntityDescriptionTextField* mpDescription = nullptr;
    MWButton* mpBuyMoreButton = nullptr;
    bool mbLastToolBoughtWithResources = true;
    kiln::Label* mpOwnedLabel = nullptr;
    MWScaleBar* mpOwnedBar = nullptr;
    kiln::Node* mpTouchBubble = nullptr;
    kiln::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    kiln::Node* mpInfluenceNode = nullptr;
    bool mbCanAfford = false;
    bool mbLevelMet = true;
    bool mbEntitiesMet = true;
    bool mbCollectionsMet = true;
    bool mbUpgradeMet = true;
    bool mbInfluenceMet = true;
    bool mbSlotMet = true;
    // The resource each cell shows, cell by cell.
    std::vector<ResourceDefinition*> mCellResources;
};
