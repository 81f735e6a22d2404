/*
 * Keeps a slot's node, record and collider, holding one reference to each. Every setter trades the
 * old reference for the new, and the destructor drops what is left.
 */
#include "kiln/studio/armature/DecorativeDisplay.h"

namespace kilnstudio {

DecorativeDisplay* DecorativeDisplay::create()
{
    // The new slot is autoreleased, so a caller that keeps it must retain it.
    auto* slot = new DecorativeDisplay();
    slot->init();
    slot->autorelease();
    return slot;
}

DecorativeDisplay::~DecorativeDisplay()
{
    kiln::safeRelease(_display);
    kiln::safeRelease(_displayData);
    kiln::safeRelease(_colliderDetector);
}

void DecorativeDisplay::setDisplay(kiln::Node* display)
{
    if (display == _display)
        return;
    // Retain first: releasing the old node could destroy the new one if nothing else held it.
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

void DecorativeDisplay::setColliderDetector(ColliderDetector* detector)
{
    if (detector == _colliderDetector)
        return;
    kiln::safeRetain(detector);
    kiln::safeRelease(_colliderDetector);
    _colliderDetector = detector;
}

} // namespace kilnstudio
