#pragma once
// A framed panel of any size from three horizontal strips: a top strip (a
// title bar in the titled variant), a middle strip stretched to the height
// and a bottom strip.
#include "kiln/2d/Node.h"

class MWScaleBar;

class MWGUIBackground : public kiln::Node {
public:
    static MWGUIBackground* create(const kiln::Size& size, bool variant);
    bool init(const kiln::Size& size, bool variant);

    MWScaleBar* GetTopStrip() const { return mpTop; }
    MWScaleBar* GetMiddleStrip() const { return mpMiddle; }
    MWScaleBar* GetBottomStrip() const { return mpBottom; }

protected:
    MWGUIBackground() = default;

private:
    MWScaleBar* mpTop = nullptr;
    MWScaleBar* mpMiddle = nullptr;
    MWScaleBar* mpBottom = nullptr;
};
