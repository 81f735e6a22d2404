/*
 * Makes a road node from a layout entry: create allocates it and hands it to the autorelease pool,
 * or deletes it and returns null when initWithEntry fails.
 */
#include "Kingdom/LandRoad.h"

#include "Kingdom/LandNodeEntry.h"

LandRoad* LandRoad::create(const LandLayout::Entry& entry)
{
    auto* road = new LandRoad();
    if (!road->initWithEntry(entry)) {
        delete road;
        return nullptr;
    }
    road->autorelease();
    return road;
}

bool LandRoad::initWithEntry(const LandLayout::Entry& entry)
{
    if (!kiln::Node::init())
        return false;
    miId = entry.id;
    msImageName = entry.imageName;
    applyLandEntry(this, entry);
    mpSprite = addLandEntrySprite(this, msImageName);
    return true;
}
