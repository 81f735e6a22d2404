#pragma once
// What an update brought, from the texts the string table holds under an
// entry's prefix, with a gift of one rune behind its button.
#include <vector>

#include "UI/MWPopup.h"

struct UpdatePopupDefinition;
namespace kiln {
class Label;
class Menu;
class Sprite;
} // namespace kiln

class WhatsNewPopupData : public PopupData {
public:
    explicit WhatsNewPopupData(UpdatePopupDefinition* entry) : mpEntry(entry) {}
    UpdatePopupDefinition* mpEntry = nullptr;
};

class WhatsNewPopup : public MWPopup {
public:
    static constexpr int kType = 46;
    static constexpr float kBaseWidth = 495;
    static constexpr float kBaseHeight = 518;
    static constexpr float kTextWidth = 431;

    static WhatsNewPopup* create(MWScene* scene, UpdatePopupDefinition* entry);
    bool init(UpdatePopupDefinition* entry);
    void SetTouchEnabled(bool enable) override;
    void OnButtonClicked();

    // Widens the label's line width by 10 until it is at most maxHeight
    // high, never beyond the limit (a word wider than the limit, or a text
    // that needs three lines at any width the screen allows, stops there).
    static float FitToTwoLines(kiln::Label* label, float maxHeight, float limit);
    // The widest a text may grow: the popup must stay on the screen.
    static float WidestText();

    kiln::Sprite* GetRuneIcon() const { return mpRuneIcon; }

private:
    explicit WhatsNewPopup(MWScene* scene);

    kiln::Menu* mpMenu = nullptr;
    kiln::Sprite* mpRuneIcon = nullptr;
};
