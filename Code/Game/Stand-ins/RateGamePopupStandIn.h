#pragma once
// Stand-in for the shop issue's rate-the-game popup (RateGamePopup, type 39)
// until that issue builds it: a framed question with a rate button and a
// close button, keeping the popup's rules on the profile's reminder values
// (the showing is recorded, rating stops the reminders, closing asks for
// them again) and handing the game's rate product to the in-app layer. The
// shop issue replaces it in the popup factory.
#include "UI/MWPopup.h"

namespace kiln {
class Menu;
} // namespace kiln

class MWButton;
struct InAppDefinition;

class RateGamePopupStandIn : public MWPopup {
public:
    static constexpr MWPopupType kType = 39;
    // The category of the game's rate product.
    static constexpr int kRateCategory = 7;

    // Null when the in-app table has no rate product; nothing is recorded
    // then.
    static RateGamePopupStandIn* create(MWScene* scene);

    void OnRateClicked();
    void OnCloseClicked();
    MWButton* GetRateButton() const { return mpRateButton; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    InAppDefinition* GetRateDefinition() const { return mpRateDefinition; }
    void SetTouchEnabled(bool enabled) override;

private:
    explicit RateGamePopupStandIn(MWScene* scene);
    bool init() override;

    InAppDefinition* mpRateDefinition = nullptr;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpRateButton = nullptr;
    MWButton* mpCloseButton = nullptr;
};
