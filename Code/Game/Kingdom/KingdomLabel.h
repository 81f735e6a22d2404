#pragma once
// The banner on the kingdom map with the kingdom's name drawn onto its
// ribbon, following the banner's animation. A tap on it opens the popup
// that renames the kingdom; a new name shows at once.
#include "Events/ORVEventListener.h"
#include "kiln/2d/Layer.h"

class RibbonLabel;
namespace SamAnim {
class SamAnimNode;
}
namespace kiln {
class EventListenerTouchOneByOne;
}

class KingdomLabel : public kiln::Layer, public ORVEventListener {
public:
    static constexpr int kKingdomNamePopup = 13;
    static constexpr const char* kBannerFrame = "kingdom_name_309x103.png";

    static KingdomLabel* create();
    ~KingdomLabel() override;

    bool init() override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    RibbonLabel* GetRibbonLabel() const { return mpRibbonLabel; }
    SamAnim::SamAnimNode* GetBannerAnimation() const { return mpBannerAnimation; }

private:
    KingdomLabel() = default;
    bool ContainsTouch(kiln::Touch* touch) const;

    RibbonLabel* mpRibbonLabel = nullptr;
    SamAnim::SamAnimNode* mpBannerAnimation = nullptr;
    kiln::EventListenerTouchOneByOne* mpTouchListener = nullptr;
};
