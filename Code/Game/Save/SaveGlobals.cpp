/*
 * Both start-up flags are false until the start-up code sets them.
 */
#include "Save/SaveGlobals.h"

bool gSaveInitialized = false;
bool gStaticConfigLoaded = false;
