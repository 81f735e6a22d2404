#pragma once
// StandIn for the few saved values of the player's profile that the main
// menu reads (the profile is a later issue): a new player unless a test or
// the intro changes them. Made by the dynamic-data loading step and dropped
// by its reset, as the profile will be.
#include <string>

class PlayerProgressStandIn {
public:
    static PlayerProgressStandIn* getInstance() { return sInstance; }
    static void create()
    {
        if (!sInstance)
            sInstance = new PlayerProgressStandIn();
    }
    static void destroy()
    {
        delete sInstance;
        sInstance = nullptr;
    }

    bool isFreshStart = true;
    int level = 1;
    std::string kingdomName;
    int currentVillage = -1;
    int currentBoard = -1;
    bool playerOnKingdom = false;
    bool playerOnCaravan = false;

private:
    static inline PlayerProgressStandIn* sInstance = nullptr;
};
