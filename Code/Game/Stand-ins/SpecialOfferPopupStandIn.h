#pragma once
// Stand-in for the shop's special-offer popup (SpecialOfferPopup, type 38)
// until the shop issue builds it: a framed note naming the offer, with a
// close button. It holds the offer, which the scene base reads for the back
// key and for the tutorial that follows the first boost offer. The shop
// issue replaces it in the popup factory and in MWScene's two rules.
#include "UI/MWPopup.h"

namespace kiln {
class Menu;
} // namespace kiln

struct InAppDefinition;

class SpecialOfferPopupStandIn : public MWPopup {
public:
    static constexpr MWPopupType kType = 38;

    // Null without an offer.
    static SpecialOfferPopupStandIn* create(MWScene* scene, InAppDefinition* offer, bool flag);
    InAppDefinition* GetOffer() const { return mpOffer; }
    void SetTouchEnabled(bool enabled) override;
    void OnCloseClicked();

private:
    SpecialOfferPopupStandIn(MWScene* scene, InAppDefinition* offer);
    bool init() override;

    InAppDefinition* mpOffer;
    kiln::Menu* mpMenu = nullptr;
};
