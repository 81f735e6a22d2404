/*
 * An arrow sprite that is set up once at creation and then shown or hidden through fade actions;
 * the animation type is stored and read back but changes nothing here.
 */
#include "Stand-ins/FingerPointerStandIn.h"

#include "kiln/2d/ActionPropertyInterval.h"

FingerPointerStandIn* FingerPointerStandIn::create(int animationType, float angleDegrees)
{
    auto* finger = new FingerPointerStandIn();
    if (!finger->initWithSpriteFrameName("travel_caravan_arrow.png")) {
        delete finger;
        return nullptr;
    }
    finger->miAnimationType = animationType;
    finger->setRotation(angleDegrees);
    finger->autorelease();
    return finger;
}

void FingerPointerStandIn::fadeIn()
{
    runAction(kiln::FadeIn::create(0.3f));
}

void FingerPointerStandIn::fadeOut()
{
    runAction(kiln::FadeOut::create(0.2f));
}
