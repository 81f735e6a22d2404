#pragma once
// The small number badge of the inventory, bubbles, popups and menus: a
// number (or a short fixed text) on a rounded three-part background whose
// width follows the text, with a pulse and a floating-difference animation.
#include <string>

#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Node.h"

namespace kiln {
class Label;
class Sprite;
} // namespace kiln

class MWCounter : public kiln::Node {
public:
    // Background looks 0 to 3; any other value falls back to look 0.
    using CounterBackground = int;
    static constexpr int kNoValue = -2147483648;

    static MWCounter* create(int value, CounterBackground background, FontConfigType font);
    static MWCounter* createWithText(const std::string& text, CounterBackground background, FontConfigType font);
    static FontConfigType DefaultFontConfig() { return kFontConfig20; }

    // Nothing when the value is the one shown.
    void SetValue(int value, CounterBackground background);
    // Animation 1 pulses, 0 floats the difference away above the badge; any
    // other value changes the number only.
    void ChangeValue(int value, int animation, CounterBackground background);
    // The label shrinks (never grows) to fit the width.
    void FitToWidth(float width);
    void Rebuild(CounterBackground background);

    int GetValue() const { return miValue; }
    int GetStyle() const { return miBackground; }
    const std::string& GetText() const { return mText; }
    kiln::Label* GetLabel() const { return mpLabel; }
    kiln::Node* GetContainer() const { return mpContainer; }

private:
    MWCounter() = default;
    bool initCounter(int value, const std::string* text, CounterBackground background, FontConfigType font);

    kiln::Node* mpContainer = nullptr;
    kiln::Sprite* mpLeft = nullptr;
    kiln::Sprite* mpMiddle = nullptr;
    kiln::Sprite* mpRight = nullptr;
    kiln::Label* mpLabel = nullptr;
    int miValue = kNoValue;
    std::string mText;
    bool mbTextMode = false;
    FontConfigType mFont = kFontConfig20;
    CounterBackground miBackground = 0;
};
