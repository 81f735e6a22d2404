#pragma once
// The save store's lines for the crash reporter's log ("[file line N] ...").
// Until the tracking layer exists they go to the engine log with the same text.
#include "kiln/base/Log.h"

#define SAVE_TRACK_LOG(format, ...) kiln::log("[%s line %d] " format, "CloudSaveManager", __LINE__, ##__VA_ARGS__)
