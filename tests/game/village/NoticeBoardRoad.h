#pragma once
// The first village's notice board as the player works it, on the road of
// ShopRoad, over the host's ads simulation: the board dragged into view and
// tapped where it stands, its ad watched and the reward's dialog tapped
// away. Each test meets the simulation as a new device meets the service:
// nothing served yet, and the player's settings for it gone.
#include <filesystem>
#include <system_error>

#include "Data/AdRewardDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Host/AdsAnalyticsService.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"
#include "game/village/ShopRoad.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace gametest {

class NoticeBoardRoad : public ShopRoad {
protected:
    using Ads = host::AdsAnalyticsService;

    void SetUp() override
    {
        ShopRoad::SetUp();
        forgetTheAdsService();
    }
    void TearDown() override
    {
        ShopRoad::TearDown();
        forgetTheAdsService();
    }

    static Ads& ads() { return Ads::instance(); }

    // Where the simulation keeps what it served the device, and the
    // player's settings for it.
    static std::filesystem::path adsFolder()
    {
        return kiln::FileUtilsApple::fileLocations().homeFolder() / "Ads";
    }
    static void forgetTheAdsService()
    {
        ads().reset();
        std::error_code ignored;
        std::filesystem::remove_all(adsFolder(), ignored);
    }

    // The notice board, dragged into view.
    MapSlotDefinition* noticeBoard(VillageScene* village)
    {
        for (const auto& [id, slot] : village->GetLayout().slots)
            if (slot->GetCurrentEntityId() == VillageScene::kNoticeBoardEntity && slot->graphics) {
                dragUntilShown(slot->graphics);
                return slot.get();
            }
        return nullptr;
    }
    void tapTheBoard(MapSlotDefinition* board)
    {
        tapAt(board->graphics->convertToWorldSpace(kiln::Vec2(board->graphics->getContentSize().width / 2, 40)));
        runFor(1.0);
    }

    // The reward's dialog tapped away and what it dropped collected (the
    // game run on for `landing` seconds, as long as the drops take to land);
    // false when no dialog tells of a reward.
    bool collectTheReward(VillageScene* village, double landing = 4.0)
    {
        // The notice on screen (one going away may still be the scene's
        // child), tapped once it has grown and takes the tap.
        auto* dialog = dynamic_cast<DialogNotification*>(PNManager::getInstance()->GetCurrentNotification());
        if (!dialog || dialog->GetTypeId() != PNManager::kAdRewardDialog || dialog->getParent() != village)
            return false;
        for (int i = 0; i < 120 && dialog->IsBusy(); ++i)
            frame();
        tap(dialog->GetBubble());
        runFor(landing);
        return true;
    }

    // A new player's first gold, as one without the in-app shop gets it in
    // a few seconds: the board's ad, in a run nobody configured, watched to
    // its end and its reward (our first ad reward pays gold) collected. The
    // gold it paid, or 0 (a failure added).
    int goldFromTheBoardsAd(VillageScene* village)
    {
        letNoticesPass(3.0);
        Profile* profile = Profile::getInstance();
        const int before = profile->GetCurrencyAmount(CurrencyGold);
        MapSlotDefinition* board = noticeBoard(village);
        if (!board || !village->IsAdRewardAvailable()) {
            ADD_FAILURE() << "the notice board offers its ad";
            return 0;
        }
        tapTheBoard(board);
        runFor(Ads::kPlainAdSeconds);
        if (!collectTheReward(village)) {
            ADD_FAILURE() << "the ad, watched to its end, pays its reward (" << noticeState(village) << ")";
            return 0;
        }
        // Its coins have landed by then.
        const int paid = static_cast<int>(profile->GetCurrencyAmount(CurrencyGold) - before);
        if (paid <= 0)
            ADD_FAILURE() << "the board's first ad pays gold";
        return paid > 0 ? paid : 0;
    }
};

} // namespace gametest
