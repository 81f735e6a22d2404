#pragma once
// The road piece of one obstacle of the kingdom map (its id is the
// obstacle's), shown once the caravan has passed it.
#include "Kingdom/LandMarker.h"

class LandRoad : public LandMarker {
public:
    static LandRoad* create(const LandLayout::Entry& entry) { return createFromEntry<LandRoad>(entry); }
};
