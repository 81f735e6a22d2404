#pragma once
// The right page beside the museum: four texts and two pictures explaining
// how collections are found and completed. It holds no data and reacts to
// nothing.
#include "Almanac/AlmanacRightTab.h"

class MuseumTutorialTab : public AlmanacRightTab {
public:
    static MuseumTutorialTab* create(float width, float height);
    bool init(float width, float height);

    void SetTabEnabled(bool) override {}
    void OnTabClosing() override {}
};
