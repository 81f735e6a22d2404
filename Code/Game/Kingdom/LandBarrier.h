#pragma once
// A barrier of the kingdom map (a ford, cliffs...): an animation when its
// image is a ".sam" file, a sprite otherwise, with its mist.
#include <string>

#include "Kingdom/LandLayout.h"
#include "kiln/2d/Node.h"

class LandBarrier : public kiln::Node {
public:
    static LandBarrier* create(const LandLayout::Entry& entry);
    virtual bool init(const LandLayout::Entry& entry);

    int miId = -1;
    std::string msImageName;
    kiln::Node* mpGraphic = nullptr;
    kiln::Node* mpEffect = nullptr;
};
