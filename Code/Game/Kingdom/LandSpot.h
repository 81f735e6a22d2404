#pragma once
// A spot marker of the kingdom map: where a village or barrier site lies.
#include <string>

#include "Kingdom/LandLayout.h"
#include "kiln/2d/Node.h"

class LandSpot : public kiln::Node {
public:
    static LandSpot* create(const LandLayout::Entry& entry);
    virtual bool init(const LandLayout::Entry& entry);

    int miId = -1;
    std::string msImageName;
    kiln::Node* mpSprite = nullptr;
};
