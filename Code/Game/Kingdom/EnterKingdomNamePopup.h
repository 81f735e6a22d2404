#pragma once
// The kingdom's naming popup (type 13): opened from the kingdom's name on
// the main menu and on the kingdom map. A refused name brings the dialog
// that says so and the kingdom's name back into the box.
#include "Kingdom/EnterNamePopup.h"

class EnterKingdomNamePopup : public EnterNamePopup {
public:
    static constexpr MWPopupType kPopupType = 13;
    static constexpr int kMaxNameLength = 15;
    static constexpr int kRefusedNameDialog = 163;

    static EnterKingdomNamePopup* create(MWScene* scene);

    void OnNameChangedAnalytics() override;
    bool OnNameEntered(const std::string& text) override;
    int GetMaxLength() const override { return kMaxNameLength; }
    std::string GetTitle() const override;
    std::string GetDefaultName() const override;
    std::string GetCurrentName() const override;

private:
    explicit EnterKingdomNamePopup(MWScene* scene) : EnterNamePopup(scene, kPopupType) {}
};
