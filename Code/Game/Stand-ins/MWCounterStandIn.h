#pragma once
// Stand-in for the village's counter badge until the village lands: the
// number or text as a plain label, no styled background; enough for the UI
// kit's widgets to place and read it.
#include <string>

#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Node.h"

namespace kiln {
class Label;
}

class MWCounter : public kiln::Node {
public:
    static MWCounter* create(int value, int style, FontConfigType font);
    static MWCounter* createWithText(const std::string& text, int style, FontConfigType font);
    static FontConfigType DefaultFontConfig() { return kFontConfig20; }

    void SetValue(int value, int style);
    void ChangeValue(int value, int animation, int style);

    int GetValue() const { return miValue; }
    int GetStyle() const { return miStyle; }
    const std::string& GetText() const { return mText; }

private:
    bool initWithText(const std::string& text, int style, FontConfigType font);

    kiln::Label* mpLabel = nullptr;
    FontConfigType mFont = kFontConfig20;
    int miValue = 0;
    int miStyle = 0;
    std::string mText;
};
