// The notice board's rewarded ad in the first village, on the road a new
// player takes from the main menu, over the host's ads simulation: the
// village's ask for its zone waits for a late session and goes out once it
// starts; the ad silences the game's music and sounds until it closes, and
// a second tap while it shows shows nothing more; a "Random" reward pays the
// first row of the ad rewards; a German player is offered ads only up to the
// daily limit, any other player without one. A run nobody configured
// offers the ad on the board, plays it for its length and pays once, saved;
// the player's "Ads/settings.txt" chooses other answers. With no ad ready,
// the board's first tap in a run says so, once until an ad gets ready; the
// taps after it open the board's menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Audio/AudioManager.h"
#include "Data/AdRewardDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Host/AdsAnalyticsService.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Settings/Settings.h"
#include "Time/TimeManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"
#include "game/support/GameEventLog.h"
#include "game/support/GameRoad.h"
#include "game/support/ShowsText.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

using Ads = host::AdsAnalyticsService;

constexpr int kGermanQuestionPopup = 20;

class RewardedAdRoadTest : public gametest::GameRoad {
protected:
    void SetUp() override
    {
        gametest::GameRoad::SetUp();
        ads().reset();
    }
    void TearDown() override
    {
        gametest::GameRoad::TearDown();
        ads().reset();
        std::error_code ignored;
        std::filesystem::remove_all(adsFolder(), ignored);
    }
    // Where the player's settings for the ads simulation live.
    static std::filesystem::path adsFolder()
    {
        return kiln::FileUtilsApple::fileLocations().homeFolder() / "Ads";
    }
    static void writeAdsSettings(const std::string& text)
    {
        std::filesystem::create_directories(adsFolder());
        std::ofstream(adsFolder() / "settings.txt") << text;
    }
    // What the player brings, set once the menu shows.
    void onMenuShown() override
    {
        if (atTheMenu_)
            atTheMenu_();
    }
    std::function<void()> atTheMenu_;

    static Ads& ads() { return Ads::instance(); }
    static std::string zoneName() { return FuseboxxHelper::kVillageRewardedAdZone; }
    static size_t shows() { return ads().lines("Show " + zoneName()).size(); }

    static void offerAnAd(Ads::AdEnd end, const char* item = "", int amount = 0)
    {
        Ads::Zone zone;
        zone.available = true;
        zone.end = end;
        zone.reward.rewardItem = item;
        zone.reward.rewardAmount = amount;
        ads().setZone(zoneName(), zone);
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
    // The empty board's line is the one on screen, and no menu opened.
    static void expectTheEmptyBoardsLine(VillageScene* village)
    {
        auto* line = dynamic_cast<DialogNotification*>(PNManager::getInstance()->GetCurrentNotification());
        ASSERT_NE(line, nullptr) << "the tap brings a line";
        ASSERT_NE(line->GetDialog(), nullptr);
        EXPECT_EQ(line->GetDialog()->GetId(), VillageScene::kNoAdDialog);
        EXPECT_TRUE(gametest::showsText(line, LocalisationManager::getInstance()->GetText("dlg_no_ad")));
        EXPECT_EQ(village->GetBuildingMenu(), nullptr) << "the line, not the menu";
    }
    // The reward's dialog tapped away and what it dropped collected; false
    // when no dialog tells of a reward.
    bool collectTheReward(VillageScene* village)
    {
        auto* dialog = dynamic_cast<DialogNotification*>(village->getChildByTag(PNManager::GetNotificationTag()));
        if (!dialog || dialog->GetTypeId() != PNManager::kAdRewardDialog)
            return false;
        tap(dialog->GetBubble());
        runFor(4.0);
        return true;
    }
};

TEST_F(RewardedAdRoadTest, TheZoneWaitsForALateSessionAndTheAdSilencesTheGameUntilItCloses)
{
    ads().setSession(Ads::Session::StartsLate);
    offerAnAd(Ads::AdEnd::StaysOpen);
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    EXPECT_TRUE(ads().lines("Preload").empty()) << "nothing is asked before the session";
    EXPECT_TRUE(ads().lines("Check").empty());
    EXPECT_FALSE(village->IsAdRewardAvailable());

    ads().deliverLate();
    runFor(1.0);
    EXPECT_EQ(ads().lines("Preload " + zoneName()).size(), 1u) << "the village's zone goes out after the session";
    EXPECT_TRUE(village->IsAdRewardAvailable()) << "and its answer marks the board";

    AudioManager* audio = AudioManager::getInstance();
    ASSERT_NE(audio, nullptr);
    const float music = audio->GetMusicVolume();
    const float sound = audio->GetSoundVolume();
    ASSERT_GT(music, 0.0f);
    ASSERT_GT(sound, 0.0f);
    MapSlotDefinition* board = noticeBoard(village);
    ASSERT_NE(board, nullptr);
    tapTheBoard(board);
    EXPECT_EQ(shows(), 1u);
    EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.0f) << "the music is silent during the ad";
    EXPECT_FLOAT_EQ(audio->GetSoundVolume(), 0.0f) << "and the sounds";
    // A second tap while the ad shows: no second ad.
    tapTheBoard(board);
    EXPECT_EQ(shows(), 1u) << "the second show is ignored";
    EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.0f);

    const int runes = Profile::getInstance()->Runes;
    const int watched = Profile::getInstance()->WatchedRewardAds;
    ads().closeAd();
    runFor(1.0);
    EXPECT_FLOAT_EQ(audio->GetMusicVolume(), music) << "the music comes back at its level";
    EXPECT_FLOAT_EQ(audio->GetSoundVolume(), sound);
    EXPECT_EQ(Profile::getInstance()->WatchedRewardAds, watched) << "closed early: nothing paid";
    EXPECT_EQ(Profile::getInstance()->Runes, runes);
}

TEST_F(RewardedAdRoadTest, ARandomRewardPaysTheFirstRowOfTheAdRewards)
{
    offerAnAd(Ads::AdEnd::Rewards, "Random", 0);
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    ASSERT_TRUE(village->IsAdRewardAvailable());
    const AdRewardDefinition* first = DefinitionsManager::getInstance()->GetAdRewardDefinition(1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->currency, CurrencyGold) << "our first row pays gold";
    Profile* profile = Profile::getInstance();
    const int gold = profile->Gold;
    MapSlotDefinition* board = noticeBoard(village);
    ASSERT_NE(board, nullptr);
    tapTheBoard(board);
    EXPECT_EQ(shows(), 1u);
    ASSERT_TRUE(collectTheReward(village)) << "the reward is told by its dialog";
    EXPECT_EQ(profile->Gold, gold + first->value) << "the first random reward ever is the first row";
}

TEST_F(RewardedAdRoadTest, AGermanPlayerIsOfferedAdsUpToTheDailyLimitAndOthersWithoutOne)
{
    struct Case {
        const char* what;
        bool german;
        int fromTheLimit; // ads watched today before, counted from the daily limit
        bool offeredAfterOne;
    };
    const Case cases[] = {
        {"a German player one short of the limit", true, -1, false},
        {"another player past it", false, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads().reset();
        offerAnAd(Ads::AdEnd::Rewards, "Runes", 2);
        gametest::forgetTheSaves();
        int watchedBefore = 0;
        atTheMenu_ = [&] {
            const int limit = DefinitionsManager::getInstance()->ad_limit;
            ASSERT_GT(limit, 1) << "our daily limit of rewarded ads";
            Settings::getInstance()->mbIsGermanUser = c.german;
            Profile* profile = Profile::getInstance();
            watchedBefore = limit + c.fromTheLimit;
            profile->WatchedRewardAdsToday = watchedBefore;
            profile->DayOfTheYear = static_cast<int>(TimeManager::GetCurrentTime() / 86400);
        };
        VillageScene* village = reachTheFirstVillage();
        ASSERT_NE(village, nullptr);
        runFor(1.0);
        ASSERT_TRUE(village->IsAdRewardAvailable()) << "below the limit, or no limit: offered";
        Profile* profile = Profile::getInstance();
        const int runes = profile->Runes;
        MapSlotDefinition* board = noticeBoard(village);
        ASSERT_NE(board, nullptr);
        tapTheBoard(board);
        if (c.german) {
            auto* question = dynamic_cast<ConfirmationPopup*>(village->FindPopup(kGermanQuestionPopup));
            ASSERT_NE(question, nullptr) << "a German player is asked first";
            tap(question->GetConfirmButton());
            runFor(1.0);
        }
        EXPECT_EQ(shows(), 1u);
        ASSERT_TRUE(collectTheReward(village));
        EXPECT_EQ(profile->Runes, runes + 2);
        EXPECT_EQ(profile->WatchedRewardAdsToday, watchedBefore + 1);

        // The zone asked for again after the ad: offered again or not.
        runFor(1.0);
        EXPECT_EQ(village->IsAdRewardAvailable(), c.offeredAfterOne);
        board = noticeBoard(village);
        ASSERT_NE(board, nullptr);
        if (!c.offeredAfterOne) {
            tapTheBoard(board);
            EXPECT_EQ(village->FindPopup(kGermanQuestionPopup), nullptr) << "no ad to ask about";
            EXPECT_EQ(shows(), 1u) << "no ad past the limit";
            EXPECT_EQ(profile->Runes, runes + 2);
        }
        quit();
    }
}

TEST_F(RewardedAdRoadTest, ARunNobodyConfiguredOffersTheAdPlaysItForItsLengthAndPaysOnceSaved)
{
    // Nothing set: the simulation answers as it does for a player.
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    MapSlotDefinition* board = noticeBoard(village);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(village->HasReadyMark(board)) << "the notice board shows the offer";
    const AdRewardDefinition* first = DefinitionsManager::getInstance()->GetAdRewardDefinition(1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->currency, CurrencyGold);
    const int reward = first->value; // the table goes with the quit below
    Profile* profile = Profile::getInstance();
    const int gold = profile->Gold;
    const int watched = profile->WatchedRewardAds;
    ASSERT_EQ(watched, 0) << "a new player";

    tapTheBoard(board);
    EXPECT_EQ(shows(), 1u);
    EXPECT_FALSE(collectTheReward(village)) << "the ad still plays";
    EXPECT_FLOAT_EQ(AudioManager::getInstance()->GetMusicVolume(), 0.0f);
    EXPECT_EQ(profile->WatchedRewardAds, watched);
    runFor(Ads::kPlainAdSeconds);
    ASSERT_TRUE(collectTheReward(village)) << "played to its end, it rewards";
    EXPECT_EQ(profile->Gold, gold + reward);
    EXPECT_EQ(profile->WatchedRewardAds, watched + 1);
    runFor(2 * Ads::kPlainAdSeconds);
    EXPECT_FALSE(collectTheReward(village)) << "paid once";
    EXPECT_EQ(profile->Gold, gold + reward);
    EXPECT_EQ(shows(), 1u);

    quit();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(Profile::getInstance()->Gold, gold + reward) << "the reward is saved";
    EXPECT_EQ(Profile::getInstance()->WatchedRewardAds, watched + 1);
}

TEST_F(RewardedAdRoadTest, ThePlayersSettingsFileChoosesTheZonesAnswers)
{
    const std::string zone = zoneName();
    struct Case {
        const char* what;
        std::string settings;
        bool offered;
        bool paid;
    };
    const Case cases[] = {
        {"not available", "available " + zone + " 0\n", false, false},
        {"a preload never answered", "preload " + zone + " never\n", false, false},
        {"an ad that closes", "outcome " + zone + " closes\n", true, false},
        {"an ad that fails", "# the service has trouble\noutcome " + zone + " fails\n", true, false},
        {"a line it cannot read, then one it can", "outcome " + zone + " explodes\nseconds " + zone +
                                                       " soon\navailable " + zone + " 0\n",
         false, false},
        {"rewards at once", "seconds " + zone + " 0\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads().reset();
        gametest::forgetTheSaves();
        writeAdsSettings(c.settings);
        VillageScene* village = reachTheFirstVillage();
        ASSERT_NE(village, nullptr);
        runFor(1.0);
        MapSlotDefinition* board = noticeBoard(village);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(village->HasReadyMark(board), c.offered);
        EXPECT_EQ(village->IsAdRewardAvailable(), c.offered);
        const int gold = Profile::getInstance()->Gold;
        tapTheBoard(board);
        EXPECT_EQ(shows(), c.offered ? 1u : 0u);
        runFor(Ads::kPlainAdSeconds + 1.0);
        EXPECT_EQ(collectTheReward(village), c.paid);
        EXPECT_EQ(Profile::getInstance()->WatchedRewardAds, c.paid ? 1 : 0);
        if (!c.paid) {
            EXPECT_EQ(Profile::getInstance()->Gold, gold);
        }
        EXPECT_GT(AudioManager::getInstance()->GetMusicVolume(), 0.0f) << "the music is back";
        quit();
    }
}

TEST_F(RewardedAdRoadTest, WithNoAdReadyTheBoardsFirstTapInARunSaysSoOnceUntilAnAdGetsReady)
{
    // No ad at the village's ask; the preload's answer comes when the test
    // hands it over.
    Ads::Zone none;
    none.available = false;
    none.preload = Ads::Preload::Later;
    Ads::Zone ready = none;
    ready.available = true;
    ready.end = Ads::AdEnd::Closes;
    ads().setZone(zoneName(), none);
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    ASSERT_FALSE(village->IsAdRewardAvailable());
    MapSlotDefinition* board = noticeBoard(village);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(village->HasReadyMark(board));

    gametest::EventLog events({kORVEventDisplayDialog});
    tapTheBoard(board);
    EXPECT_EQ(events.count(kORVEventDisplayDialog), 1);
    expectTheEmptyBoardsLine(village);
    EXPECT_EQ(shows(), 0u);
    tapAwayDialogLines();
    tapTheBoard(board);
    EXPECT_EQ(events.count(kORVEventDisplayDialog), 1) << "said once in the run";
    EXPECT_NE(village->GetBuildingMenu(), nullptr) << "the next tap opens the board's menu";
    EXPECT_EQ(village->GetContextMenuSlot(), board);
    tapTheBoard(board);
    EXPECT_EQ(events.count(kORVEventDisplayDialog), 1);

    // An ad gets ready: the tap offers it, as ever, and the line stays away.
    ads().setZone(zoneName(), ready);
    ads().deliverLate();
    runFor(1.0);
    ASSERT_TRUE(village->IsAdRewardAvailable());
    EXPECT_TRUE(village->HasReadyMark(board));
    ads().setZone(zoneName(), none); // the one ad there was
    tapTheBoard(board);
    EXPECT_EQ(shows(), 1u) << "the ready board offers its ad";
    EXPECT_EQ(events.count(kORVEventDisplayDialog), 1);
    ads().deliverLate();
    runFor(1.0);
    ASSERT_FALSE(village->IsAdRewardAvailable()) << "asked again after the ad: none left";

    // The ad that was ready makes the empty board worth its word again.
    tapTheBoard(board);
    EXPECT_EQ(events.count(kORVEventDisplayDialog), 2);
    expectTheEmptyBoardsLine(village);
    EXPECT_EQ(shows(), 1u);
    tapAwayDialogLines();

    // A new run says it again, once.
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    ASSERT_FALSE(village->IsAdRewardAvailable());
    board = noticeBoard(village);
    ASSERT_NE(board, nullptr);
    gametest::EventLog again({kORVEventDisplayDialog});
    tapTheBoard(board);
    EXPECT_EQ(again.count(kORVEventDisplayDialog), 1) << "the first tap of the new run";
    expectTheEmptyBoardsLine(village);
    tapAwayDialogLines();
    tapTheBoard(board);
    EXPECT_EQ(again.count(kORVEventDisplayDialog), 1);
    EXPECT_NE(village->GetBuildingMenu(), nullptr);
}

} // namespace
