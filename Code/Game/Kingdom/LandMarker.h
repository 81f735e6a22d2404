#pragma once
// A picture of the kingdom map placed from a layout entry and faded as one:
// what the spot marker and the road piece both are.
#include <string>

#include "Kingdom/LandLayout.h"
#include "kiln/2d/Node.h"

class LandMarker : public kiln::Node {
public:
    int miId = -1;
    std::string msImageName;
    kiln::Node* mpSprite = nullptr;

protected:
    bool initWithEntry(const LandLayout::Entry& entry);

    template <typename Marker>
    static Marker* createFromEntry(const LandLayout::Entry& entry)
    {
        auto* marker = new Marker();
        if (!marker->initWithEntry(entry)) {
            delete marker;
            return nullptr;
        }
        marker->autorelease();
        return marker;
    }
};
