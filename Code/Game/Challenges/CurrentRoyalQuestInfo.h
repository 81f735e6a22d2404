#pragma once
// What the game knows of the royal quest under way outside the manager's
// records: the quest the royal quests tab is starting or joining while its
// server request runs, and the quest whose board the village scene enters.
// One per process, made on first use and dropped with the royal quests
// manager.
#include <memory>
#include <string>

#include "Server/ServerQuestData.h"

class CurrentRoyalQuestInfo {
public:
    // The one record, made when first asked for.
    static CurrentRoyalQuestInfo* Get();
    static void Destroy();

    // Takes the quest; the one before goes.
    void SetPendingQuest(ServerQuestData* quest) { pendingQuest.reset(quest); }
    ServerQuestData* GetPendingQuest() const { return pendingQuest.get(); }

    std::unique_ptr<ServerQuestData> pendingQuest;
    int definitionId = -1;
    std::string questId;
};
