#pragma once
// The castle's story page: a framed picture page with a heading, a text and
// a continue button. It carries no data; the tutorial opens it at its step
// and waits for it to close.
#include "UI/MWPopup.h"

namespace kiln {
class Menu;
}

class StartEndGamePopup : public MWPopup {
public:
    static constexpr MWPopupType kPopupType = 50;
    static constexpr float kWidth = 500;
    static constexpr float kHeight = 570;

    static StartEndGamePopup* create(MWScene* scene);

    bool init() override;
    void SetTouchEnabled(bool enabled) override;

    MWButton* GetContinueButton() const { return mpContinueButton; }

    kiln::Menu* mpMenu = nullptr;

private:
    explicit StartEndGamePopup(MWScene* scene) : MWPopup(scene, kPopupType) {}
    void onContinue();

    MWButton* mpContinueButton = nullptr;
    bool mbClosing = false;
};
