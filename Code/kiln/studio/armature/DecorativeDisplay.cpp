#include "kiln/studio/armature/DecorativeDisplay.h"

namespace kilnstudio {

DecorativeDisplay* DecorativeDisplay::create()
{
    auto* slot = new DecorativeDisplay();
    slot->init();
    slot->autorelease();
    return slot;
}

DecorativeDisplay::~DecorativeDisplay()
{
    kiln::safeRelease(_display);
    kiln::safeRelease(_displayData);
}

void DecorativeDisplay::setDisplay(kiln::Node* display)
{
    if (display == _display)
        return;
    kiln::safeRetain(display);
    kiln::safeRelease(_display);
    _display = display;
}

void DecorativeDisplay::setDisplayData(DisplayData* data)
{
    if (data == _displayData)
        return;
    kiln::safeRetain(data);
    kiln::safeRelease(_displayData);
    _displayData = data;
}

} // namespace kilnstudio
