/*
 * Answers the worker-bought event with a sprite that runs its own timed sequence, so no pointer to
 * it is kept here, only a count of pictures shown. Listening lasts from construction to
 * destruction, and several pictures may be up at once.
 */
#include "Stand-ins/WorkerBoughtNotificationStandIn.h"

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

WorkerBoughtNotificationStandIn::WorkerBoughtNotificationStandIn()
{
    StartListening();
}

WorkerBoughtNotificationStandIn::~WorkerBoughtNotificationStandIn()
{
    removeEventListenerFromAllTypes(this);
}

void WorkerBoughtNotificationStandIn::RegisterEventTypes()
{
    addEventListener(this, kORVEventCreateWorkerBoughtNotification);
}

// Needs event data, a known entity under mValue2, a running scene and a sprite frame; if one is
// missing, nothing is shown or counted. The result is false on each path.
bool WorkerBoughtNotificationStandIn::HandleEvent(const ORVEvent* event)
{
    const auto* data = event ? event->GetDataAs<WorkerBoughtData>() : nullptr;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const EntityDefinition* worker = data && definitions ? definitions->GetEntityDefinition(data->mValue2) : nullptr;
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!worker || !scene)
        return false;
    kiln::Sprite* picture = kiln::Sprite::createWithSpriteFrameName(worker->graphicsName + ".png");
    if (!picture)
        return false;
    ++miShown;
    kiln::log("WorkerBoughtNotificationStandIn: worker %d (kind %d)", worker->id, data->mValue1);
    const kiln::Vec2 origin = director->getVisibleOrigin();
    const kiln::Size visible = director->getVisibleSize();
    // Centred, 120 below the top of the visible area: origin 0 and height 768 give y = 648.
    picture->setPosition(origin.x + visible.width / 2, origin.y + visible.height - 120);
    scene->addChild(picture, 1000);
    // Copied out of the event data, because the sequence calls it only after the delay, when the
    // event may be gone.
    const std::function<void(kiln::Sprite*)> arrived = data->mCallback;
    // The callback comes before RemoveSelf, so the sprite is still in the scene when it is handed
    // over.
    picture->runAction(kiln::Sequence::create(kiln::DelayTime::create(kShowSeconds), kiln::CallFunc::create([picture, arrived] {
                                                  if (arrived)
                                                      arrived(picture);
                                              }),
                                              kiln::RemoveSelf::create(true), nullptr));
    return false;
}
