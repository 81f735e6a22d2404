#include "Events/ORVEventListenerFunctional.h"

#include "Events/ORVEventDispatcher.h"

ORVEventListenerFunctional::ORVEventListenerFunctional(Function function)
    : mFunction(std::make_shared<Function>(std::move(function)))
{
}

ORVEventListenerFunctional::~ORVEventListenerFunctional()
{
    if (mDestroyedFlag)
        *mDestroyedFlag = true;
}

bool ORVEventListenerFunctional::HandleEvent(const ORVEvent* event)
{
    if (!mFunction || !*mFunction)
        return false;
    std::shared_ptr<Function> function = mFunction;
    const bool oneShot = mOneShot;
    bool destroyed = false;
    bool* outerFlag = mDestroyedFlag;
    mDestroyedFlag = &destroyed;
    const bool result = (*function)(this, event);
    if (destroyed) {
        // Someone deleted us during the call: tell an enclosing call too.
        if (outerFlag)
            *outerFlag = true;
        return oneShot ? false : result;
    }
    mDestroyedFlag = outerFlag;
    if (!mOneShot)
        return result;
    if (result && removeEventListenerFromAllTypes(this))
        mDeleteWhenDone = true;
    if (mDeleteWhenDone && !outerFlag)
        delete this;
    // A one-shot listener never ends the delivery for those behind it.
    return false;
}
