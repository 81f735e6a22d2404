/*
 * Fills a marker from one layout entry: copies id and image name, places the node, then adds its
 * picture.
 */
#include "Kingdom/LandMarker.h"

#include "Kingdom/LandNodeEntry.h"

bool LandMarker::initWithEntry(const LandLayout::Entry& entry)
{
    if (!kiln::Node::init())
        return false;
    miId = entry.id;
    msImageName = entry.imageName;
    applyLandEntry(this, entry);
    mpSprite = addLandEntrySprite(this, msImageName);
    return true;
}
