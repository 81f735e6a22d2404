/*
 * Builds one barrier node from its layout entry: the graphic comes first, then the mist centred on
 * it, and the node takes the graphic's size. Without a graphic the node still stands, with its
 * size untouched.
 */
#include "Kingdom/LandBarrier.h"

#include "Kingdom/LandNodeEntry.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/Sprite.h"

LandBarrier* LandBarrier::create(const LandLayout::Entry& entry)
{
    auto* barrier = new LandBarrier();
    if (!barrier->init(entry)) {
        delete barrier;
        return nullptr;
    }
    barrier->autorelease();
    return barrier;
}

bool LandBarrier::init(const LandLayout::Entry& entry)
{
    if (!kiln::Node::init())
        return false;
    miId = entry.id;
    msImageName = entry.imageName;
    applyLandEntry(this, entry);
    // Found anywhere in the name, not only at its end.
    if (msImageName.rfind(".sam") != std::string::npos) {
        mpGraphic = createLandAnimation(msImageName);
        if (mpGraphic) {
            mpGraphic->setAnchorPoint(kiln::Vec2(0, 0));
            mpGraphic->setPosition(kiln::Vec2(0, 0));
            addChild(mpGraphic);
        }
    } else {
        mpGraphic = addLandEntrySprite(this, msImageName);
    }
    // Drawn at z order 1, above the graphic; with no graphic the size is zero and the mist sits at
    // the node's origin.
    if (ORVParticle* effect = ParticleCache::getInstance()->GetParticle("Particles/land_barrier_01.plist")) {
        const kiln::Size size = mpGraphic ? mpGraphic->getContentSize() : kiln::Size();
        effect->setPosition(kiln::Vec2(size.width / 2, size.height / 2));
        addChild(effect, 1);
        mpEffect = effect;
    }
    if (mpGraphic)
        setContentSize(mpGraphic->getContentSize());
    return true;
}
