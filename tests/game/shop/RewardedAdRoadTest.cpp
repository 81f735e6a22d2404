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
// taps after it open the board's menu. When the village's icons come back
// (a build closed, a line tapped away) a ready ad's mark comes back with
// them, and with none ready the zone is asked again. While an ad plays the
// simulation's stand-in picture covers the game, counting its seconds down,
// and takes the player's fingers; a plain run's zone has only so many ads a
// day, and the next only half an hour after the last, counted across
// launches.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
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
#include "Host/TouchReport.h"
#include "Host/WallClock.h"
#include "Host/Window.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/NotificationBar.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Settings/Settings.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"
#include "game/support/GameEventLog.h"
#include "game/support/PixelsOfNextFrame.h"
#include "game/support/ShowsText.h"
#include "game/support/TermsGateAnswer.h"
#include "game/village/NoticeBoardRoad.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace rewarded_ad_road_test {

constexpr int kGermanQuestionPopup = 20;
// A building the first village's shop sells from the start.
constexpr int kGranary = 1001;

class RewardedAdRoadTest : public gametest::NoticeBoardRoad {
protected:
    void TearDown() override
    {
        gametest::NoticeBoardRoad::TearDown();
        host::WallClock::clear();
        // The next test's phone is not this one's: the terms' answer of a
        // German phone stays with it.
        gametest::forgetTheStoredTermsAnswer();
    }
    static void writeAdsSettings(const std::string& text)
    {
        std::filesystem::create_directories(adsFolder());
        std::ofstream(adsFolder() / "settings.txt") << text;
    }
    // A new phone in Germany: the terms' gate, at the first launch, finds
    // the player's country there, and the game treats its player as a
    // German one.
    void aGermanPhone() { aPhoneIn("DE"); }
    void aPhoneIn(const std::string& region)
    {
        gametest::forgetTheStoredTermsAnswer();
        terms_.reset(); // its hooks go before the next one's are set
        terms_ = std::make_unique<gametest::TermsGateAnswer>(30, region);
    }
    // Whether the game took its player for a German one.
    static bool germanPlayer()
    {
        const Settings* settings = Settings::getInstance();
        return settings && settings->mbIsGermanUser;
    }

    // The board's ad watched to its reward `count` times, as the player
    // watches them: the marked board tapped (a German player's question
    // answered yes), the reward's dialog tapped away and its drops landed,
    // and the board marked again once the zone has answered. False (a
    // failure added) where one was not offered or paid nothing.
    bool watchTheBoardsAds(VillageScene* village, int count)
    {
        for (int watched = 0; watched < count; ++watched) {
            MapSlotDefinition* board = noticeBoard(village);
            if (!board || !village->IsAdRewardAvailable()) {
                ADD_FAILURE() << "the board offers ad " << watched + 1 << " of " << count;
                return false;
            }
            tapTheBoard(board);
            if (auto* question = dynamic_cast<ConfirmationPopup*>(village->FindPopup(kGermanQuestionPopup))) {
                tap(question->GetConfirmButton());
                runFor(1.0);
            }
            // The next ad is watched while its drops fly to the bar.
            if (!collectTheReward(village, 0.5)) {
                ADD_FAILURE() << "ad " << watched + 1 << " of " << count << " pays its reward";
                return false;
            }
            for (int i = 0; i < 120 && !village->IsAdRewardAvailable(); ++i)
                frame();
        }
        runFor(4.0); // the last drops land
        return true;
    }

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
    static Ads::Zone noAd(Ads::Preload preload)
    {
        Ads::Zone zone;
        zone.available = false;
        zone.preload = preload;
        return zone;
    }
    // The zone with an ad that closes when shown.
    static Ads::Zone readyAd(Ads::Zone zone)
    {
        zone.available = true;
        zone.end = Ads::AdEnd::Closes;
        return zone;
    }
    // The first village reached while the zone answers none; its notice
    // board, dragged into view and unmarked, or null.
    MapSlotDefinition* theBoardWithNoAdReady(VillageScene*& village, const Ads::Zone& none,
                                             bool granaryEarned = false)
    {
        ads().setZone(zoneName(), none);
        village = reachTheFirstVillage();
        // The granary's gold earned on the farm first, where asked.
        if (village && granaryEarned && !earnTheGranary(village))
            return nullptr;
        if (!village)
            return nullptr;
        runFor(1.0);
        EXPECT_FALSE(village->IsAdRewardAvailable());
        MapSlotDefinition* board = noticeBoard(village);
        if (board) {
            EXPECT_FALSE(village->HasReadyMark(board));
        }
        return board;
    }
    // The board's mark, shown where the player looks.
    static bool showsTheMark(MapSlotDefinition* board)
    {
        kiln::Node* mark = board->graphics->getChildByTag(VillageScene::kEntityIconTag);
        return mark && mark->isVisible();
    }
    // The village's icons hidden by a build and shown again when the build
    // is closed from the mode bar; what the player had to spend, and what
    // happens meanwhile, is the caller's.
    // The granary's price earned on the village's farm, as the player earns
    // it (the village answered, the farm played through); `village` is the
    // one the player comes back to.
    bool earnTheGranary(VillageScene*& village)
    {
        EntityDefinition* granary = DefinitionsManager::getInstance()->GetEntityDefinition(kGranary);
        return granary && earnTheGoldFor(village, granary->GetPrice());
    }
    void buildAndCloseTheBuild(VillageScene* village, const std::function<void()>& meanwhile = {})
    {
        buyBuilding(village, kGranary);
        ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
        if (meanwhile)
            meanwhile();
        ASSERT_NE(village->GetModeBar(), nullptr);
        tap(village->GetModeBar()->getCloseButton());
        runFor(1.0);
        ASSERT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    }
    size_t zoneAsks() const { return ads().lines("Preload " + zoneName()).size(); }
    // The mark's pixels on screen that are plainly blue (the ad's mark) and
    // plainly orange (a ready production's).
    std::pair<int, int> blueAndOrangeOfTheMark(MapSlotDefinition* board)
    {
        kiln::Node* mark = board->graphics->getChildByTag(VillageScene::kEntityIconTag);
        if (!mark)
            return {0, 0};
        std::vector<kiln::Vec2> points;
        // The mark is drawn around its position, up to half its 40 by 60 box.
        for (float y = -25; y <= 25; y += 5)
            for (float x = -15; x <= 15; x += 5)
                points.push_back(toWindow(board->graphics->convertToWorldSpace(mark->getPosition() + kiln::Vec2(x, y))));
        int blue = 0, orange = 0;
        for (const gametest::FramePixel& p :
             gametest::pixelsOfNextFrame(controller_->getView()->getWindow(), points, [this] { frame(1e-6); })) {
            blue += p[2] > p[0] + 60 ? 1 : 0;
            orange += p[0] > p[2] + 100 && p[1] > p[2] + 40 ? 1 : 0;
        }
        return {blue, orange};
    }

    // What the next frame shows, from every fourth pixel across and down:
    // how many are the village's grass, the menu's sky, and plain white.
    struct ScreenLook {
        int grass = 0;
        int sky = 0;
        int white = 0;
    };
    ScreenLook lookAtTheScreen()
    {
        host::Window& window = controller_->getView()->getWindow();
        const host::PixelSize size = window.drawableSize();
        std::vector<GLubyte> pixels;
        window.setPresentHook([&] {
            pixels.assign(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4, 0);
            glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        });
        for (int i = 0; i < 3 && pixels.empty(); ++i) {
            kiln::Director::getInstance()->drawNextFrame();
            frame(1e-6);
        }
        window.setPresentHook({});
        ScreenLook look;
        for (int y = 0; y < size.height && !pixels.empty(); y += 4)
            for (int x = 0; x < size.width; x += 4) {
                const GLubyte* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(size.width) +
                                            static_cast<size_t>(x)) * 4];
                look.grass += p[1] > p[0] + 20 && p[1] > p[2] + 20 ? 1 : 0;
                look.sky += p[2] > p[0] + 60 && p[2] > p[1] + 15 ? 1 : 0;
                look.white += p[0] > 230 && p[1] > 230 && p[2] > 230 ? 1 : 0;
            }
        return look;
    }

    // A tap as the player's finger makes it: through the touch reports the
    // window hands the game's view (window points from the top left).
    void tapThroughTheWindow(kiln::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const kiln::Size size = node->getContentSize();
        const kiln::Vec2 pixel = toWindow(node->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2)));
        kiln::KLEAGLView* view = controller_->getView();
        const float scale = view->getContentScaleFactor();
        const float height = kiln::Director::getInstance()->getOpenGLView()->getFrameSize().height;
        host::TouchReport report;
        report.count = 1;
        report.touches[0] = host::TouchPoint{0, pixel.x / scale, (height - pixel.y) / scale};
        report.phase = host::TouchPhase::began;
        view->handleTouchReport(report);
        frame();
        report.phase = host::TouchPhase::ended;
        view->handleTouchReport(report);
        frame();
    }
    // The board tapped, and the game run on for a moment.
    void tapTheBoardBriefly(MapSlotDefinition* board)
    {
        tapAt(board->graphics->convertToWorldSpace(kiln::Vec2(board->graphics->getContentSize().width / 2, 40)));
        runFor(0.2);
    }

    // A new player in a run nobody configured (nothing left of an earlier
    // case, the service's count of the day included), in the first village
    // with its notices gone and its notice board in view: the gold the
    // player has and the gold the board's first ad pays.
    struct PlainRun {
        VillageScene* village = nullptr;
        MapSlotDefinition* board = nullptr;
        int gold = 0;
        int reward = 0;
    };
    // At the wall clock's time given, else the system's.
    PlainRun aNewPlayerInAPlainRun(int64_t at = 0)
    {
        ads().reset();
        host::WallClock::clear();
        if (at > 0)
            host::WallClock::set(at);
        gametest::forgetTheSaves();
        std::error_code ignored;
        std::filesystem::remove_all(adsFolder(), ignored);
        PlainRun run;
        run.village = reachTheFirstVillage();
        if (!run.village)
            return {};
        runFor(1.0);
        letNoticesPass(3.0);
        const AdRewardDefinition* first = DefinitionsManager::getInstance()->GetAdRewardDefinition(1);
        run.board = noticeBoard(run.village);
        if (!first || first->currency != CurrencyGold || !run.board) {
            ADD_FAILURE() << "our first ad reward pays gold, and the village has its notice board";
            return {};
        }
        run.reward = first->value;
        run.gold = Profile::getInstance()->Gold;
        return run;
    }
    // The board's ad played to its end: the reward's dialog on screen, grown
    // so that it takes a tap, or null.
    DialogNotification* theAdWatchedToItsDialog(MapSlotDefinition* board)
    {
        tapTheBoardBriefly(board);
        runFor(Ads::kPlainAdSeconds);
        auto* dialog = dynamic_cast<DialogNotification*>(PNManager::getInstance()->GetCurrentNotification());
        if (!dialog || dialog->GetTypeId() != PNManager::kAdRewardDialog)
            return nullptr;
        for (int i = 0; i < 120 && dialog->IsBusy(); ++i)
            frame();
        return dialog;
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

// The day's ads counted as they are watched: a German player (a phone in
// Germany) is offered the board's ad while the day's count is below the
// daily limit, and not once it reaches it; any other player goes on past
// the limit.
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
        {"another player at it", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads().reset();
        offerAnAd(Ads::AdEnd::Rewards, "Runes", 2);
        gametest::forgetTheSaves();
        aPhoneIn(c.german ? "DE" : "US");
        VillageScene* village = reachTheFirstVillage();
        ASSERT_NE(village, nullptr);
        runFor(1.0);
        ASSERT_EQ(germanPlayer(), c.german);
        const int limit = DefinitionsManager::getInstance()->ad_limit;
        ASSERT_GT(limit, 1) << "our daily limit of rewarded ads";
        const int watchedBefore = limit + c.fromTheLimit;
        ASSERT_TRUE(watchTheBoardsAds(village, watchedBefore));
        Profile* profile = Profile::getInstance();
        ASSERT_EQ(profile->WatchedRewardAdsToday, watchedBefore) << "each watched ad counted for the day";
        ASSERT_TRUE(village->IsAdRewardAvailable()) << "below the limit, or no limit: offered";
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
        EXPECT_EQ(shows(), static_cast<size_t>(watchedBefore + 1));
        ASSERT_TRUE(collectTheReward(village));
        EXPECT_EQ(profile->Runes, runes + 2);
        EXPECT_EQ(profile->WatchedRewardAdsToday, watchedBefore + 1);

        // The zone asked for again after the ad: offered again or not.
        runFor(1.0);
        EXPECT_EQ(village->IsAdRewardAvailable(), c.offeredAfterOne);
        board = noticeBoard(village);
        ASSERT_NE(board, nullptr);
        if (!c.offeredAfterOne) {
            tapAwayDialogLines();
            letTheRewardPass(village);
            tapTheBoard(board);
            EXPECT_EQ(village->FindPopup(kGermanQuestionPopup), nullptr) << "no ad to ask about";
            EXPECT_EQ(shows(), static_cast<size_t>(watchedBefore + 1)) << "no ad past the limit";
            EXPECT_EQ(profile->Runes, runes + 2);
        }
        quit();
    }
}

// A German player's last ad of the day (the ones before it watched on the
// board), whose network reports the reward only after the ad has closed:
// the reward is paid once all the same, and the day's count is saved with
// it, so a game killed right after the ad still pays the reward at the next
// launch and offers no ad past the limit.
TEST_F(RewardedAdRoadTest, ARewardReportedAfterTheCloseIsPaidAndTheDaysCountOutlivesAKill)
{
    offerAnAd(Ads::AdEnd::RewardsAfterClose, "Runes", 2);
    aGermanPhone();
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    ASSERT_TRUE(germanPlayer()) << "the phone's country makes a German player";
    const int limit = DefinitionsManager::getInstance()->ad_limit;
    ASSERT_GT(limit, 1);
    ASSERT_TRUE(watchTheBoardsAds(village, limit - 1));
    Profile* profile = Profile::getInstance();
    ASSERT_EQ(profile->WatchedRewardAdsToday, limit - 1);
    ASSERT_TRUE(village->IsAdRewardAvailable()) << "one short of the limit: offered";
    MapSlotDefinition* board = noticeBoard(village);
    ASSERT_NE(board, nullptr);
    tapTheBoard(board);
    auto* question = dynamic_cast<ConfirmationPopup*>(village->FindPopup(kGermanQuestionPopup));
    ASSERT_NE(question, nullptr);
    tap(question->GetConfirmButton());
    runFor(1.0);
    ASSERT_EQ(shows(), static_cast<size_t>(limit));
    EXPECT_EQ(profile->WatchedRewardAds, limit) << "the reward came after the close, and was paid";
    EXPECT_EQ(profile->WatchedRewardAdsToday, limit);
    EXPECT_FALSE(village->IsAdRewardAvailable()) << "the limit reached: no more ads today";
    ads().repeatLastReward();
    runFor(1.0);
    EXPECT_EQ(profile->WatchedRewardAds, limit) << "once";
    const int runes = profile->Runes;

    // Killed at once: no closing save.
    kill();
    ads().reset();
    offerAnAd(Ads::AdEnd::RewardsAfterClose, "Runes", 2);
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    tap(menu->GetStartItem());
    village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr);
    runFor(2.0);
    ASSERT_TRUE(germanPlayer()) << "still a German player";
    profile = Profile::getInstance();
    EXPECT_EQ(profile->WatchedRewardAdsToday, limit) << "the day's count was saved with the reward";
    EXPECT_FALSE(village->IsAdRewardAvailable()) << "no ad past the limit";
    letNoticesPass(3.0);
    ASSERT_TRUE(collectTheReward(village)) << "the reward waits in the saved time events";
    EXPECT_EQ(profile->Runes, runes + 2);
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
        // Each case meets the service afresh: the last case's ad would
        // otherwise still hold the zone's wait.
        std::filesystem::remove(adsFolder() / "served.txt");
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
    const Ads::Zone none = noAd(Ads::Preload::Later);
    const Ads::Zone ready = readyAd(none);
    VillageScene* village = nullptr;
    MapSlotDefinition* board = theBoardWithNoAdReady(village, none);
    ASSERT_NE(board, nullptr);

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

// A German player who declines the question takes the board's mark off
// while its ad stays ready; the mark comes back with the icons once a build
// has hidden them, and the board's next tap asks again.
TEST_F(RewardedAdRoadTest, AReadyAdsMarkTakenOffByADeclinedQuestionComesBackWithTheIcons)
{
    offerAnAd(Ads::AdEnd::Closes);
    aGermanPhone();
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(germanPlayer()) << "the phone's country makes a German player";
    // The granary's gold, earned on the farm first.
    ASSERT_TRUE(earnTheGranary(village));
    runFor(1.0);
    ASSERT_TRUE(village->IsAdRewardAvailable());
    MapSlotDefinition* board = noticeBoard(village);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(showsTheMark(board));
    const auto [blue, orange] = blueAndOrangeOfTheMark(board);
    EXPECT_GT(blue, 5) << "the ad's own mark, in blue";
    EXPECT_EQ(orange, 0) << "not a ready production's";

    tapTheBoard(board);
    auto* question = dynamic_cast<ConfirmationPopup*>(village->FindPopup(kGermanQuestionPopup));
    ASSERT_NE(question, nullptr) << "a German player is asked first";
    EXPECT_FALSE(village->HasReadyMark(board)) << "the tap takes the mark off";
    tap(question->GetCancelButton());
    runFor(1.0);
    EXPECT_EQ(village->FindPopup(kGermanQuestionPopup), nullptr);
    EXPECT_EQ(shows(), 0u) << "declined: no ad";
    ASSERT_TRUE(village->IsAdRewardAvailable()) << "the ad stays ready";
    EXPECT_FALSE(village->HasReadyMark(board));

    const size_t asked = zoneAsks();
    buildAndCloseTheBuild(village);
    board = noticeBoard(village);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(showsTheMark(board)) << "the icons back, the ready ad is marked again";
    EXPECT_EQ(zoneAsks(), asked) << "a ready ad is not asked for again";

    tapTheBoard(board);
    EXPECT_NE(village->FindPopup(kGermanQuestionPopup), nullptr) << "the marked board offers its ad again";
}

// With no ad ready the icons' return asks the zone again (the simulation
// records each ask); an ad that got ready while the icons were away is
// marked at once. The icons hidden by a build, and by the empty board's line.
TEST_F(RewardedAdRoadTest, WithNoAdReadyTheIconsComingBackAskTheZoneAgain)
{
    const Ads::Zone none = noAd(Ads::Preload::Now);
    const Ads::Zone ready = readyAd(none);
    struct Case {
        const char* what;
        bool byTheLine; // else by a build
    };
    const Case cases[] = {{"a build closed", false}, {"the empty board's line tapped away", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads().reset();
        gametest::forgetTheSaves();
        VillageScene* village = nullptr;
        MapSlotDefinition* board = theBoardWithNoAdReady(village, none, !c.byTheLine);
        ASSERT_NE(board, nullptr);

        const size_t asked = zoneAsks();
        ASSERT_GT(asked, 0u) << "the village asked on entry";
        if (c.byTheLine) {
            tapTheBoard(board);
            expectTheEmptyBoardsLine(village);
            EXPECT_EQ(zoneAsks(), asked) << "nothing asked while the line shows";
            ads().setZone(zoneName(), ready);
            tapAwayDialogLines();
        } else {
            buildAndCloseTheBuild(village, [&] {
                EXPECT_EQ(zoneAsks(), asked) << "nothing asked while building";
                ads().setZone(zoneName(), ready);
            });
        }
        EXPECT_GT(zoneAsks(), asked) << "the icons back, the zone is asked again";
        EXPECT_TRUE(village->IsAdRewardAvailable()) << "and its answer is the ad got ready";
        board = noticeBoard(village);
        ASSERT_NE(board, nullptr);
        EXPECT_TRUE(showsTheMark(board)) << "the board is marked";
        quit();
    }
}

// A run nobody configured: the ad the board plays covers the village with
// the simulation's stand-in picture, its seconds counting down (a "5" has
// more lit segments than the "1" at its end), and the player's fingers reach
// nothing under it; when it ends the village is back, and takes the touches
// again. An ad left on screen by a killed game is gone at the next launch.
// (The player's settings let the second ad follow the first at once.)
TEST_F(RewardedAdRoadTest, APlayingAdCoversTheGameWithItsCountdownAndTakesTheTouches)
{
    writeAdsSettings("pause " + zoneName() + " 0\n");
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    MapSlotDefinition* board = noticeBoard(village);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(village->IsAdRewardAvailable());
    EXPECT_GT(lookAtTheScreen().grass, 500) << "the village on screen";
    tapThroughTheWindow(village->GetBottomMenuBar()->GetBuildingsButton());
    runFor(0.5);
    auto* shop = dynamic_cast<ShopPopup*>(village->FindPopup(1));
    ASSERT_NE(shop, nullptr) << "the shop's button opens the shop";
    tap(shop->GetCloseButton());
    runFor(1.0);
    ASSERT_EQ(village->FindPopup(1), nullptr);

    tapTheBoardBriefly(board);
    ASSERT_EQ(shows(), 1u);
    const ScreenLook early = lookAtTheScreen();
    EXPECT_EQ(early.grass, 0) << "the ad's picture covers the village";
    EXPECT_GT(early.white, 20) << "with the seconds left";
    ASSERT_NE(village->GetBottomMenuBar(), nullptr);
    tapThroughTheWindow(village->GetBottomMenuBar()->GetBuildingsButton());
    runFor(0.5);
    EXPECT_EQ(village->FindPopup(1), nullptr) << "the shop's button is under the ad";

    runFor(Ads::kPlainAdSeconds - 1.5); // under a second left
    const ScreenLook late = lookAtTheScreen();
    EXPECT_EQ(late.grass, 0);
    EXPECT_GT(late.white, 0) << "the last second shown";
    EXPECT_GT(early.white, late.white * 3 / 2) << "a 5 counted down to a 1";

    runFor(1.0);
    EXPECT_GT(lookAtTheScreen().grass, 500) << "the ad over, the village is back";
    ASSERT_TRUE(collectTheReward(village));
    letTheRewardPass(village);
    tapThroughTheWindow(village->GetBottomMenuBar()->GetBuildingsButton());
    runFor(0.5);
    EXPECT_NE(village->FindPopup(1), nullptr) << "the fingers reach the game again";

    // Killed while the next ad plays.
    shop = dynamic_cast<ShopPopup*>(village->FindPopup(1));
    ASSERT_NE(shop, nullptr);
    tap(shop->GetCloseButton());
    runFor(1.0);
    ASSERT_EQ(village->FindPopup(1), nullptr);
    board = noticeBoard(village);
    ASSERT_NE(board, nullptr);
    tapTheBoardBriefly(board);
    ASSERT_EQ(shows(), 2u);
    ASSERT_EQ(lookAtTheScreen().grass, 0);
    kill();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(lookAtTheScreen().sky, 500) << "the menu on screen, no ad over it";
    tap(menu->GetStartItem());
    village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr);
    runFor(2.0);
    letNoticesPass(3.0);
    tapThroughTheWindow(village->GetBottomMenuBar()->GetBuildingsButton());
    runFor(0.5);
    EXPECT_NE(village->FindPopup(1), nullptr) << "and the fingers reach the game";
}

// A run nobody configured has only so many ads a day for the board, as a
// service fills a zone: each watched, the board's mark comes back once the
// reward's dialog is gone (the player's settings here let each follow the
// last at once); once they are all watched the board is no longer marked
// and offers none, also after a new launch, until the next day. The
// player's settings may name another number.
TEST_F(RewardedAdRoadTest, APlainRunsZoneHasSoManyAdsADayCountedAcrossLaunches)
{
    const std::string zone = zoneName();
    struct Case {
        const char* what;
        std::string settings;
        int adsADay;
    };
    const Case cases[] = {
        {"the player's settings name two", "daily " + zone + " 2\nseconds " + zone + " 0\npause " + zone + " 0\n", 2},
        {"a plain day's number", "seconds " + zone + " 0\npause " + zone + " 0\n", Ads::kPlainAdsADay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads().reset();
        host::WallClock::clear();
        gametest::forgetTheSaves();
        std::error_code ignored;
        std::filesystem::remove_all(adsFolder(), ignored); // the service's count of the day too
        writeAdsSettings(c.settings);
        VillageScene* village = reachTheFirstVillage();
        ASSERT_NE(village, nullptr);
        runFor(1.0);
        Profile* profile = Profile::getInstance();
        for (int watched = 0; watched < c.adsADay; ++watched) {
            SCOPED_TRACE(watched);
            ASSERT_TRUE(village->IsAdRewardAvailable());
            MapSlotDefinition* board = noticeBoard(village);
            ASSERT_NE(board, nullptr);
            ASSERT_TRUE(showsTheMark(board));
            tapTheBoard(board);
            EXPECT_FALSE(showsTheMark(board)) << "no mark beside the reward's dialog";
            ASSERT_TRUE(collectTheReward(village));
            // What the coins bring (a challenge's notice, a new level).
            letTheRewardPass(village);
        }
        EXPECT_EQ(profile->WatchedRewardAds, c.adsADay);
        EXPECT_FALSE(village->IsAdRewardAvailable()) << "the day's ads are watched";
        MapSlotDefinition* board = noticeBoard(village);
        ASSERT_NE(board, nullptr);
        EXPECT_FALSE(village->HasReadyMark(board));
        tapTheBoard(board);
        EXPECT_EQ(shows(), static_cast<size_t>(c.adsADay)) << "no ad past them";
        tapAwayDialogLines();

        village = continueIntoTheVillage();
        ASSERT_NE(village, nullptr);
        runFor(1.0);
        EXPECT_FALSE(village->IsAdRewardAvailable()) << "a new launch is the same day";

        host::WallClock::advance(86400);
        village = continueIntoTheVillage();
        ASSERT_NE(village, nullptr);
        runFor(1.0);
        EXPECT_TRUE(village->IsAdRewardAvailable()) << "the next day brings ads again";
        board = noticeBoard(village);
        ASSERT_NE(board, nullptr);
        EXPECT_TRUE(showsTheMark(board));
        quit();
    }
}

// A run nobody configured spaces the board's ads, as a service does: the
// ad watched and its reward collected, the board is not marked again and a
// tap on it says it is empty, also after a new launch, until half an hour
// after the ad's end; then the next launch finds the board marked and its
// ad plays. One reward was paid meanwhile, however often the board was
// tapped.
TEST_F(RewardedAdRoadTest, APlainRunsZoneHasTheNextAdOnlyHalfAnHourAfterTheLast)
{
    // Noon: the half hour ends on the same day.
    constexpr int64_t kNoon = 1798804800;
    const PlainRun run = aNewPlayerInAPlainRun(kNoon);
    ASSERT_NE(run.village, nullptr);
    VillageScene* village = run.village;
    ASSERT_TRUE(village->IsAdRewardAvailable());
    ASSERT_TRUE(showsTheMark(run.board));
    tapTheBoard(run.board);
    runFor(Ads::kPlainAdSeconds);
    ASSERT_TRUE(collectTheReward(village)) << "the first ad pays";
    letTheRewardPass(village);
    Profile* profile = Profile::getInstance();
    EXPECT_EQ(profile->Gold, run.gold + run.reward);

    runFor(2.0);
    EXPECT_FALSE(village->IsAdRewardAvailable()) << "no next ad right after the last";
    MapSlotDefinition* board = noticeBoard(village);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(showsTheMark(board));
    for (int tap = 0; tap < 2; ++tap) {
        tapTheBoard(board);
        tapAwayDialogLines();
        board = noticeBoard(village);
        ASSERT_NE(board, nullptr);
    }
    EXPECT_EQ(shows(), 1u) << "the board's taps show no ad";
    EXPECT_EQ(profile->Gold, run.gold + run.reward) << "and pay nothing more";

    host::WallClock::advance(Ads::kPlainAdPauseSeconds - 60);
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    EXPECT_FALSE(village->IsAdRewardAvailable()) << "a new launch within the half hour has none";

    host::WallClock::advance(120);
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    letNoticesPass(3.0);
    EXPECT_TRUE(village->IsAdRewardAvailable()) << "half an hour on, the next ad is there";
    board = noticeBoard(village);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(showsTheMark(board));
    tapTheBoard(board);
    EXPECT_EQ(shows(), 2u) << "and plays";
    quit();
}

// A run nobody configured, killed at each moment of the board's ad: while
// it plays, with the reward's dialog on screen, with the reward's coins on
// their way, and once they have landed. Whatever the moment, the next
// launches pay the ad's reward exactly once (read from the saved profile),
// count the ad once it has been watched, and an ad killed before its end
// pays nothing and is offered again.
TEST_F(RewardedAdRoadTest, AKillAtAnyMomentOfTheAdPaysItsRewardExactlyOnce)
{
    enum class Moment { AdPlaying, DialogShown, CoinsFlying, CoinsLanded };
    struct Case {
        const char* what;
        Moment moment;
    };
    const Case cases[] = {
        {"the ad playing", Moment::AdPlaying},
        {"the reward's dialog on screen", Moment::DialogShown},
        {"the coins on their way", Moment::CoinsFlying},
        {"the coins landed", Moment::CoinsLanded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlainRun run = aNewPlayerInAPlainRun();
        ASSERT_NE(run.village, nullptr);
        VillageScene* village = run.village;
        ASSERT_TRUE(village->IsAdRewardAvailable());
        if (c.moment == Moment::AdPlaying) {
            tapTheBoardBriefly(run.board);
        } else {
            DialogNotification* dialog = theAdWatchedToItsDialog(run.board);
            ASSERT_NE(dialog, nullptr) << "the reward's dialog";
            if (c.moment != Moment::DialogShown) {
                tap(dialog->GetBubble());
                runFor(c.moment == Moment::CoinsFlying ? 0.3 : 4.0);
                if (c.moment == Moment::CoinsFlying) {
                    EXPECT_EQ(Profile::getInstance()->Gold, run.gold) << "the coins still on their way";
                } else {
                    EXPECT_EQ(Profile::getInstance()->Gold, run.gold + run.reward) << "the coins landed";
                }
            }
        }
        EXPECT_EQ(shows(), 1u);
        kill();

        const bool watched = c.moment != Moment::AdPlaying;
        village = continueIntoTheVillage();
        ASSERT_NE(village, nullptr);
        Profile* profile = Profile::getInstance();
        EXPECT_EQ(profile->WatchedRewardAds, watched ? 1 : 0) << "the ad counted once it was watched";
        // The reward's dialog again when its coins had not been sent on.
        const bool dialogAgain = collectTheReward(village);
        EXPECT_EQ(dialogAgain, c.moment == Moment::DialogShown);
        letTheRewardPass(village);
        EXPECT_EQ(profile->Gold, watched ? run.gold + run.reward : run.gold);
        if (!watched) {
            EXPECT_TRUE(village->IsAdRewardAvailable()) << "the ad not watched is offered again";
        }
        kill();

        // What the disk holds, a launch later.
        ASSERT_NE(start(), nullptr);
        EXPECT_EQ(Profile::getInstance()->Gold, watched ? run.gold + run.reward : run.gold) << "paid exactly once";
        EXPECT_EQ(Profile::getInstance()->WatchedRewardAds, watched ? 1 : 0);
        quit();
    }
}

// The tap on the reward's dialog sends its coins on and forgets the reward
// it told of; their landing pays them and takes them off the ground. A game
// killed at any write of either moment would find what that write left. The
// save keeps its last states (the container and two backups, each the state
// of one write); each written since the moment began, and the one it found,
// is launched as the save alone and pays the ad's reward exactly once.
TEST_F(RewardedAdRoadTest, EveryWriteOfTheRewardsCollectionPaysItOnce)
{
    struct Case {
        const char* what;
        bool landing; // else the dialog's tap
    };
    const Case cases[] = {{"the dialog's tap", false}, {"the coins' landing", true}};
    const auto bytesOf = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlainRun run = aNewPlayerInAPlainRun();
        ASSERT_NE(run.village, nullptr);
        VillageScene* village = run.village;
        DialogNotification* dialog = theAdWatchedToItsDialog(run.board);
        ASSERT_NE(dialog, nullptr) << "the reward's dialog";
        const std::filesystem::path container = CloudSaveManager::getInstance()->getLocalSaveFilePath();
        const std::vector<std::filesystem::path> generations = {
            container, CloudSaveManager::getInstance()->getBackupFilePath(0),
            CloudSaveManager::getInstance()->getBackupFilePath(1)};
        std::string atTheStart = bytesOf(container);
        tap(dialog->GetBubble());
        runFor(0.3);
        ASSERT_EQ(Profile::getInstance()->Gold, run.gold) << "the coins on their way";
        if (c.landing) {
            atTheStart = bytesOf(container);
            runFor(3.0);
            ASSERT_EQ(Profile::getInstance()->Gold, run.gold + run.reward) << "the coins landed";
        }
        ASSERT_FALSE(atTheStart.empty());
        kill();

        std::vector<std::string> states;
        for (const std::filesystem::path& file : generations) {
            states.push_back(bytesOf(file));
            if (states.back() == atTheStart)
                break;
        }
        ASSERT_EQ(states.back(), atTheStart) << "the save keeps the state the moment found";
        for (size_t g = 0; g < states.size(); ++g) {
            SCOPED_TRACE(g == 0 ? "the container" : "backup " + std::to_string(g - 1));
            std::error_code ignored;
            for (const std::filesystem::path& file : generations)
                std::filesystem::remove(file, ignored);
            std::ofstream(container, std::ios::binary) << states[g];
            village = continueIntoTheVillage();
            ASSERT_NE(village, nullptr);
            collectTheReward(village);
            letTheRewardPass(village);
            EXPECT_EQ(Profile::getInstance()->Gold, run.gold + run.reward) << "paid once";
            EXPECT_EQ(Profile::getInstance()->WatchedRewardAds, 1);
            quit();
        }
    }
}

} // namespace rewarded_ad_road_test
