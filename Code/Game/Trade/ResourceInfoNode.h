#pragma once
// The shop's pane for a resource of the village market: its name, picture
// and the village's stock, and up to three actions the shop hands in: sell
// one, buy one, and send what the castle's current stage still needs from
// the village to the kingdom. A touch held on the picture shows which piece
// yields the resource and how far the village is towards the next one.
#include <functional>

#include "UI/InfoNode.h"

class MWCounter;
class MWGUIBackground;
class PuzzleToResourceBubble;
class ResourceDefinition;
class VillageDefinition;
namespace kiln {
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace kiln

class ResourceInfoNode : public InfoNode {
public:
    using Action = std::function<void(kiln::Ref*)>;

    static ResourceInfoNode* create(VillageDefinition* village, ResourceDefinition* resource, const Action& sell,
                                    const Action& buy, const Action& send, const kiln::Size& size);
    ~ResourceInfoNode() override;

    // Anything that is not a resource shows no resource.
    void SetDefinition(BaseEntity* definition) override;
    void SetTouchEnabled(bool enabled) override;
    void Refresh() override;
    void OnBuildClicked() override {}
    void OnBuyClicked() override {}
    kiln::Node* CreatePriceNode() override;
    virtual bool onTouchBegan(kiln::Touch* touch, kiln::Event* event);
    virtual void onTouchEnded(kiln::Touch* touch, kiln::Event* event);

    ResourceDefinition* GetResource() const { return mpResource; }
    MWButton* GetSellButton() const { return mpSellButton; }
    MWButton* GetSendButton() const { return mpSendButton; }
    kiln::Label* GetSellLabel() const { return mpSellLabel; }
    kiln::Label* GetBuyLabel() const { return mpBuyLabel; }
    kiln::Node* GetCastleRequiredNode() const { return mpCastleRequired; }
    kiln::Sprite* GetResourceSprite() const { return mpResourceSprite; }
    MWCounter* GetStockCounter() const { return mpStockCounter; }
    PuzzleToResourceBubble* GetPuzzleBubble() const { return mpPuzzleBubble; }
    bool DoesCastleNeedIt() const { return mbCastleNeedsIt; }
    int GetSendable() const { return miSendable; }

private:
    ResourceInfoNode() = default;
    bool init(VillageDefinition* village, ResourceDefinition* resource, const Action& sell, const Action& buy,
              const Action& send, const kiln::Size& size);
    kiln::Node* CreateSellPriceNode() const;
    kiln::Node* CreatePriceNodeWithText(const std::string& text) const;
    void LayOut();
    void RemoveBubble();

    VillageDefinition* mpVillage = nullptr;
    ResourceDefinition* mpResource = nullptr;
    Action mSend;
    MWGUIBackground* mpBackground = nullptr;
    kiln::Sprite* mpResourceSprite = nullptr;
    MWCounter* mpStockCounter = nullptr;
    MWButton* mpSellButton = nullptr;
    MWButton* mpSendButton = nullptr;
    kiln::Label* mpSellLabel = nullptr;
    kiln::Label* mpBuyLabel = nullptr;
    kiln::Label* mpCastleLabel = nullptr;
    kiln::Sprite* mpCastleIcon = nullptr;
    kiln::Node* mpCastleRequired = nullptr;
    kiln::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    PuzzleToResourceBubble* mpPuzzleBubble = nullptr;
    bool mbCastleNeedsIt = false;
    int miSendable = 0;
};
