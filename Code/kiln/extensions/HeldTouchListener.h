#pragma once
// The one-by-one touch listener the controls and scroll views register.
#include "kiln/2d/Layer.h"
#include "kiln/base/EventListenerTouch.h"

namespace kiln::extension {

// A listener whose handlers call the layer's own one-by-one touch handlers,
// holding the layer for the length of each call. Autoreleased; the caller
// registers it.
EventListenerTouchOneByOne* createHeldTouchListener(Layer* layer);

} // namespace kiln::extension
