#pragma once
// Process-wide start-up flags the save store reads. The loading sequence sets
// gSaveInitialized once the cloud authentication step has finished (and its
// reset clears it); gStaticConfigLoaded while the static game data is loaded.
extern bool gSaveInitialized;
extern bool gStaticConfigLoaded;
