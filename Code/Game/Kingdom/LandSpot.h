#pragma once
// A spot marker of the kingdom map: where a village or barrier site lies.
#include "Kingdom/LandMarker.h"

class LandSpot : public LandMarker {
public:
    static LandSpot* create(const LandLayout::Entry& entry) { return createFromEntry<LandSpot>(entry); }
};
