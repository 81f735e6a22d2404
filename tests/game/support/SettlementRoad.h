#pragma once
// The road to the settlement's book (leaderboard and royal quests) of a
// player whose game talks to the tests' own server: frames with a little
// real time between them for the HTTP worker, the player's id on the
// server, and the settlement's icon tapped as the player taps it.
#include <chrono>
#include <functional>
#include <string>

#include "Server/ServerDataManager.h"
#include "Social/LeaderboardPopup.h"
#include "game/support/GameRoad.h"
#include "support/PumpUntil.h"

namespace gametest {

class SettlementRoad : public GameRoad {
protected:
    // The budget is generous and only spent when something is wrong.
    bool pumpUntil(const std::function<bool()>& condition)
    {
        return testsupport::pumpUntil([this] { frame(); }, condition, std::chrono::seconds(90));
    }

    static std::string serverUserId()
    {
        return ServerDataManager::exists() ? ServerDataManager::getInstance()->getUserID() : std::string();
    }

    LeaderboardPopup* openBookFromTheSettlement(VillageScene* village)
    {
        Profile::getInstance()->ShowLeaderboardsIcon = true;
        village->RefreshMapIcons();
        kiln::MenuItemSprite* icon = village->GetMapIcon(VillageScene::kSettlementIconTag);
        EXPECT_NE(icon, nullptr) << "the settlement shows its icon";
        if (!icon)
            return nullptr;
        dragUntilShown(icon);
        letNoticesPass();
        tap(icon);
        runFor(0.5);
        return dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType));
    }
};

} // namespace gametest
