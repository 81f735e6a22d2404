#pragma once
// Stand-in for the settings value meSelectedSaveStorage (0 not chosen,
// 1 local, 2 cloud) until the settings document carries it and hands it to
// CloudSaveManager::setSelectedStorageAccess. Held in memory only.
class SaveStorageSettingStandIn {
public:
    static int get();
    static void set(int value);
};
