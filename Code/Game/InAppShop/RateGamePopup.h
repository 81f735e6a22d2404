#pragma once
// The request to rate the game (popup type 39): a framed question with a
// rate button and a close button. The showing is recorded in the profile's
// reminder values; rating stops the reminders and hands the game's rate
// product to the in-app layer (which opens the store page); closing asks
// for them again in a later run.
#include "UI/MWPopup.h"

namespace kiln {
class Menu;
} // namespace kiln

class MWButton;
struct InAppDefinition;

class RateGamePopup : public MWPopup {
public:
    static constexpr MWPopupType kType = 39;
    // The category of the game's rate product.
    static constexpr int kRateCategory = 7;

    // Null when the in-app table has no rate product; nothing is recorded
    // then.
    static RateGamePopup* create(MWScene* scene);

    void OnRateClicked();
    void OnCloseClicked();
    MWButton* GetRateButton() const { return mpRateButton; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    InAppDefinition* GetRateDefinition() const { return mpRateDefinition; }
    void SetTouchEnabled(bool enabled) override;

private:
    explicit RateGamePopup(MWScene* scene);
    bool init() override;

    InAppDefinition* mpRateDefinition = nullptr;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpRateButton = nullptr;
    MWButton* mpCloseButton = nullptr;
};
