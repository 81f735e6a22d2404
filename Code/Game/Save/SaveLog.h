#pragma once
// The save store's lines for the crash reporter's log ("[file line N] ..."),
// also written to the engine log. The save fuzzer, built from the store's
// own few sources, has no crash reporter: its lines go to the engine log only.
#include "kiln/base/Log.h"

#ifdef MARLWICK_SAVE_LOG_ENGINE_ONLY
#define SAVE_TRACK_LOG(format, ...) kiln::log("[%s line %d] " format, "CloudSaveManager", __LINE__, ##__VA_ARGS__)
#else
#include "Ads/Tracking.h"
#define SAVE_TRACK_LOG(format, ...)                                                                              \
    do {                                                                                                         \
        kiln::log("[%s line %d] " format, "CloudSaveManager", __LINE__, ##__VA_ARGS__);                          \
        TrackingManager::getInstance().Log("[%s line %d] " format, "CloudSaveManager", __LINE__, ##__VA_ARGS__); \
    } while (false)
#endif
