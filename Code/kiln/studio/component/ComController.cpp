#include "kiln/studio/component/ComController.h"

#include "kiln/2d/Node.h"

namespace kilnstudio {

ComController::ComController()
{
    setName("KLComController");
}

ComController* ComController::create()
{
    auto* component = new ComController();
    component->init();
    component->autorelease();
    return component;
}

kiln::Ref* ComController::createInstance()
{
    return create();
}

void ComController::onEnter()
{
    if (kiln::Node* owner = getOwner())
        owner->scheduleUpdate();
}

} // namespace kilnstudio
