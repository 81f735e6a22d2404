#pragma once
// Counts the player's contribution to a running royal quest: the royal-quests
// manager adds one for every collected piece that matches the quest's
// objective, credited to the participants with the entry's user id.
#include <memory>
#include <string>

#include "Server/ServerQuestData.h"

class RoyalQuestProgressEntry {
public:
    RoyalQuestProgressEntry(std::string userId, const ServerQuestData& quest)
        : mUserId(std::move(userId)), mQuest(std::make_unique<ServerQuestData>(quest))
    {
    }

    void AddProgress(int amount)
    {
        if (mQuest)
            mQuest->addParticipantProgress(mUserId, amount);
    }

    const std::string& GetUserId() const { return mUserId; }
    const ServerQuestData* GetQuest() const { return mQuest.get(); }
    bool mFlag = false;

private:
    std::string mUserId;
    std::unique_ptr<ServerQuestData> mQuest;
};
