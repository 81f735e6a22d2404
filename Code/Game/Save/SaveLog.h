#pragma once
// The save store's lines for the crash reporter's log ("[file line N] ..."),
// also written to the engine log.
#include "Ads/Tracking.h"
#include "kiln/base/Log.h"

#define SAVE_TRACK_LOG(format, ...)                                                                              \
    do {                                                                                                         \
        kiln::log("[%s line %d] " format, "CloudSaveManager", __LINE__, ##__VA_ARGS__);                          \
        TrackingManager::getInstance().Log("[%s line %d] " format, "CloudSaveManager", __LINE__, ##__VA_ARGS__); \
    } while (false)
