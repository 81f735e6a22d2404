#pragma once
// A village's naming popup (type 14): opened when a village is founded on
// the kingdom map (entering it once named) and from the village. A refused
// name brings the dialog that says so and the stored name back into the box.
#include <functional>

#include "Kingdom/EnterNamePopup.h"

class EnterVillageNamePopup : public EnterNamePopup {
public:
    static constexpr MWPopupType kPopupType = 14;
    static constexpr int kMaxNameLength = 15;
    static constexpr int kRefusedNameDialog = 164;

    static EnterVillageNamePopup* create(MWScene* scene, int villageId, const std::function<void()>& onNamed);

    void OnContinueDone() override;
    void OnNameChangedAnalytics() override {}
    bool OnNameEntered(const std::string& text) override;
    int GetMaxLength() const override { return kMaxNameLength; }
    std::string GetTitle() const override;
    std::string GetDefaultName() const override;
    std::string GetCurrentName() const override;

    int GetVillageId() const { return miVillageId; }

private:
    EnterVillageNamePopup(MWScene* scene, int villageId, std::function<void()> onNamed)
        : EnterNamePopup(scene, kPopupType), miVillageId(villageId), mOnNamed(std::move(onNamed))
    {
    }

    int miVillageId = -1;
    std::function<void()> mOnNamed;
};
