#pragma once
// Choosing the best of several save containers (cloud conflict versions,
// duplicates, the working copy, a local save moved into the cloud) by the
// progress their documents show, and small readers of an archive's documents.
#include <cstdint>
#include <string>
#include <vector>

class SaveHelper {
public:
    struct BestSaveStats {
        int32_t index = 0;
        // A candidate that cannot be read whole ranks below every readable one.
        bool readable = false;
        // Written by a later game: we cannot read it, so it never wins, and it
        // is never overwritten or deleted without a copy kept.
        bool newer = false;
        double inAppValue = 0;
        uint64_t totalExperience = 0;
        int32_t constructionsInAllVillages = 0;
        int32_t constructionsInAllLands = 0;
        int32_t obstacleIndex = 0;
        int32_t caravanProgress = 0;
    };

    // The index of the best candidate; -1 for an empty list. On a full tie
    // the later candidate wins (callers put the current file last).
    static int getBestSaveIndex(const std::vector<std::string>& paths);
    // The counters of one container file (readable false when it is missing,
    // damaged, too big or written by a newer game).
    static BestSaveStats readStats(const std::string& path);
    // A null archive means the store's loaded save.
    static void readProfileCounters(const unsigned char* archive, long size, BestSaveStats& stats);
    static int readCaravanProgress(const unsigned char* archive, long size);
    static std::vector<int> readVillageBuildingsHistory(int villageId, const unsigned char* archive, long size);
    static bool isVillageLocked(int villageId, const unsigned char* archive, long size);
    // True when a ranks above b.
    static bool ranksAbove(const BestSaveStats& a, const BestSaveStats& b);
};
