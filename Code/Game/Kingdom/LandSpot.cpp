/*
 * Makes a spot node from a layout entry: init copies the id and image name, places the node and
 * adds its picture, and create returns null when that fails.
 */
#include "Kingdom/LandSpot.h"

#include "Kingdom/LandNodeEntry.h"

LandSpot* LandSpot::create(const LandLayout::Entry& entry)
{
    auto* spot = new LandSpot();
    if (!spot->init(entry)) {
        delete spot;
        return nullptr;
    }
    spot->autorelease();
    return spot;
}

bool LandSpot::init(const LandLayout::Entry& entry)
{
    if (!kiln::Node::init())
        return false;
    miId = entry.id;
    msImageName = entry.imageName;
    applyLandEntry(this, entry);
    mpSprite = addLandEntrySprite(this, msImageName);
    return true;
}
