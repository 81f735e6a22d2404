#pragma once
// A label that counts a time down by itself, as "%02d:%02d:%02d" (mode 0) or
// as the count of units under way (mode 1).
#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Label.h"

class TimerLabel : public kiln::Label {
public:
    static TimerLabel* create(FontConfigType font, float seconds);
    static TimerLabel* createWithMode(FontConfigType font, int mode, int unitSeconds, float seconds);

    void SetTime(float seconds);
    void Tick(float dt);

    float GetRemaining() const { return mfRemaining; }

private:
    TimerLabel() = default;
    bool initWithMode(FontConfigType font, int mode, int unitSeconds, float seconds);

    float mfRemaining = 0.0f;
    int miMode = 0;
    int miUnitSeconds = 0;
};
