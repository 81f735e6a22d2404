/*
 * Shows a countdown that runs on a scheduled tick every quarter of a second. SetTime starts or
 * restarts it, and Tick lowers the time left, writes the text and ends the schedule once nothing
 * is left.
 */
#include "UI/TimerLabel.h"

#include <algorithm>
#include <cstdio>

TimerLabel* TimerLabel::create(FontConfigType font, float seconds)
{
    return createWithMode(font, 0, 0, seconds);
}

TimerLabel* TimerLabel::createWithMode(FontConfigType font, int mode, int unitSeconds, float seconds)
{
    auto* label = new TimerLabel();
    if (!label->initWithMode(font, mode, unitSeconds, seconds)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool TimerLabel::initWithMode(FontConfigType font, int mode, int unitSeconds, float seconds)
{
    if (!init())
        return false;
    miMode = mode;
    miUnitSeconds = unitSeconds;
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        texts->ApplyFontConfig(this, font);
    SetTime(seconds);
    return true;
}

// The schedule must come before the direct Tick: for a time of zero or less, that Tick takes it
// off again. The zero step also shows the new time at once.
void TimerLabel::SetTime(float seconds)
{
    schedule(kiln::scheduleSelector(&TimerLabel::Tick), 0.25f);
    mfRemaining = seconds;
    Tick(0.0f);
}

void TimerLabel::Tick(float dt)
{
    if (mfRemaining <= 0.0f) {
        unschedule(kiln::scheduleSelector(&TimerLabel::Tick));
        setString("00:00:00");
        return;
    }
    mfRemaining = std::max(mfRemaining - dt, 0.0f);
    char text[64];
    if (miMode == 0) {
        const long long whole = static_cast<long long>(mfRemaining);
        // 3725.9 seconds become 3725, so h = 1, m = 2, s = 5 and the text is "01:02:05".
        const long long h = whole / 3600;
        const long long m = (whole - 3600 * h) / 60;
        const long long s = whole % 60;
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", h, m, s);
        setString(text);
    } else if (miMode == 1) {
        // A unit of 0 seconds would divide by zero: each second is then a unit.
        const int unit = miUnitSeconds > 0 ? miUnitSeconds : 1;
        // With units of 60 seconds, 90 seconds left give 1 + 1 = 2.
        std::snprintf(text, sizeof text, "%i", static_cast<int>(mfRemaining / static_cast<float>(unit)) + 1);
        setString(text);
    }
}
