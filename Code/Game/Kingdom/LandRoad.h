#pragma once
// The road piece of one obstacle of the kingdom map, shown once the caravan
// has passed it.
#include <string>

#include "Kingdom/LandLayout.h"
#include "kiln/2d/Node.h"

class LandRoad : public kiln::Node {
public:
    static LandRoad* create(const LandLayout::Entry& entry);

    int miId = -1;
    std::string msImageName;
    kiln::Node* mpSprite = nullptr;

private:
    bool initWithEntry(const LandLayout::Entry& entry);
};
