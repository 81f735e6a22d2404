/*
 * Builds a touch listener that forwards to the layer's handlers, with a RefHold around each call
 * so that a handler which drops the layer's last other reference does not destroy it midway.
 */
#include "kiln/extensions/HeldTouchListener.h"

#include "kiln/base/Touch.h"
#include "kiln/extensions/RefHold.h"

namespace kiln::extension {

EventListenerTouchOneByOne* createHeldTouchListener(Layer* layer)
{
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [layer](Touch* touch, Event* event) {
        // The result is computed before the hold ends. Between calls the lambdas keep only a plain
        // pointer, so the listener must not fire after the layer is gone.
        RefHold hold(layer);
        return layer->onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [layer](Touch* touch, Event* event) {
        RefHold hold(layer);
        layer->onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [layer](Touch* touch, Event* event) {
        RefHold hold(layer);
        layer->onTouchEnded(touch, event);
    };
    listener->onTouchCancelled = [layer](Touch* touch, Event* event) {
        RefHold hold(layer);
        layer->onTouchCancelled(touch, event);
    };
    return listener;
}

} // namespace kiln::extension
