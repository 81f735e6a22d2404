#pragma once
// The herald's news that a friend has finished a royal quest the player
// took part in. Shown once per quest; touched inside, it leads to the
// quest: from the kingdom map into the last village, in a village to the
// royal quests' page.
#include <string>

#include "Notifications/HeroldNotification.h"

class RoyalQuestFinishedNotification : public HeroldNotification {
public:
    static constexpr int kTypeId = 1010;

    static RoyalQuestFinishedNotification* create(const std::string& questId);

    bool init() override;
    void Show(MWScene* scene) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;

    const std::string& GetQuestId() const { return msQuestId; }

protected:
    kiln::Node* CreateContentNode() override;

private:
    explicit RoyalQuestFinishedNotification(std::string questId)
        : HeroldNotification(kTypeId), msQuestId(std::move(questId))
    {
    }

    std::string msQuestId;
};
