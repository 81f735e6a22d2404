#pragma once
// One in-app offer in front of the player outside the in-app shop (popup
// type 38): a framed popup with a title and the offer's row, bought from
// its price button at once. The private offer gets its own title, a ribbon
// and a confirmation before it may be dismissed.
#include "Events/ORVEventListener.h"
#include "UI/MWPopup.h"

namespace kiln {
class Label;
class Menu;
} // namespace kiln
namespace SamAnim {
class SamAnimNode;
} // namespace SamAnim

struct InAppDefinition;
class InAppTableCell;

class SpecialOfferPopup : public MWPopup, public ORVEventListener {
public:
    static constexpr MWPopupType kType = 38;
    static constexpr int kPrivateOfferCategory = 10;

    // Null without an offer or for a category the popup does not show.
    static SpecialOfferPopup* create(MWScene* scene, InAppDefinition* offer, bool hideClose);
    ~SpecialOfferPopup() override;

    // The price scale that fits the text on the price button.
    static float PriceScaleFor(const std::string& price);
    static InAppTableCell* CreateRow(InAppDefinition* offer, int storeState, float priceScale);

    void ShowPopup(float duration) override;
    void SetTouchEnabled(bool enabled) override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;
    void CloseCallback(kiln::Ref* sender);
    void RegisterEventTypes() override;
    bool HandleEvent(const ORVEvent* event) override;

    InAppDefinition* GetOffer() const { return mpOffer; }
    InAppTableCell* GetRow() const { return mpRow; }
    kiln::Label* GetTitle() const { return mpTitle; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    SamAnim::SamAnimNode* GetLeftRibbonEnd() const { return mpLeftRibbonEnd; }
    SamAnim::SamAnimNode* GetRightRibbonEnd() const { return mpRightRibbonEnd; }
    kiln::Node* GetRibbon() const { return mpRibbon; }
    int GetStoreState() const { return miStoreState; }

private:
    explicit SpecialOfferPopup(MWScene* scene);
    bool initOffer(InAppDefinition* offer, bool hideClose);
    void Buy();

    int miStoreState = 5;
    InAppDefinition* mpOffer = nullptr;
    InAppTableCell* mpRow = nullptr;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpCloseButton = nullptr;
    kiln::Label* mpTitle = nullptr;
    kiln::Node* mpRibbon = nullptr;
    SamAnim::SamAnimNode* mpLeftRibbonEnd = nullptr;
    SamAnim::SamAnimNode* mpRightRibbonEnd = nullptr;
};
