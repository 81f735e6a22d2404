// The ads and analytics door as the game uses it, over the host's service
// simulation: ad queries one at a time in zone order once the session runs,
// ads muting the game and paying their reward once, the daily cap of German
// players, the catalogue's events with their numbers, the transition zones,
// and the trackers (nothing identifying a child).
#include <gtest/gtest.h>

#include <cmath>

#include <map>

#include "Ads/FuseboxxVariableData.h"
#include "Ads/Tracking.h"
#include "App/AppNotificationCenter.h"
#include "Audio/AudioManager.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Events/ORVEvents.h"
#include "GameSceneFixture.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "Settings/Settings.h"
#include "Time/TimeManager.h"
#include "game/support/Analytics.h"
#include "game/support/GameEventLog.h"

using namespace gametest;
using Service = host::AdsAnalyticsService;
using Variables = std::map<std::string, int64_t>;

namespace {

// Each test gets loaded definitions, a clock, known volume levels and a shown scene, but no ads
// service; a test opens that itself with openDoor(), because some need to see what happens before
// or without a session.
class AdsAndAnalyticsTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        DefinitionsManager::create();
        DefinitionsManager::getInstance()->LoadStaticDefinitions();
        DefinitionsManager::getInstance()->LoadDynamicDefinitions();
        TimeManager::create();
        AudioManager::create();
        // The two levels differ, so a test that expects them back also notices if music and sound
        // were swapped.
        AudioManager::getInstance()->SetMusicVolume(0.5f);
        AudioManager::getInstance()->SetSoundVolume(0.8f);
        showTestScene(2);
    }
    void TearDown() override
    {
        TimeManager::destroy();
        closeAnalytics();
        GameSceneFixture::TearDown();
    }
    // The loading's core step and, after the terms answer, the session.
    void openDoor(Service::Session session = Service::Session::Starts)
    {
        closeAnalytics();
        adsService().setSession(session);
        Fuseboxx::create();
        FuseboxxHelper::create();
        fuseboxx()->StartSession();
    }
    Fuseboxx* fuseboxx() { return Fuseboxx::getInstance(); }
    // The parameters are ordered by how often tests need them, not as in the struct: the braces
    // take preload before end. The item and amount describe the reward and matter for zones whose
    // ad ends with Rewards.
    static Service::Zone zone(bool available, Service::AdEnd end = Service::AdEnd::Closes,
                              Service::Preload preload = Service::Preload::Now, const char* item = "",
                              int amount = 0)
    {
        return {available, preload, end, {"", "", item, amount}};
    }
    // The ads-available answers the game heard, by zone.
    std::map<std::string, bool> announced;
    // Keeps the latest answer for each zone. Events carrying other data are passed over. Tests
    // read the map with at(), which throws for a zone that was never answered, so a missing
    // announcement can't pass for false.
    ORVEventListenerFunctional listener{[this](ORVEventListenerFunctional*, const ORVEvent* event) {
        if (const auto* data = event->GetDataAs<AdAvailabilityData>())
            announced[data->mZone] = data->mAvailable;
        return false;
    }};
    void hearAnswers() { addEventListener(&listener, kORVEventAdsAvailable); }
};

// The flag picks the call: true sends a Preload, false a Check. Pending queries are kept by zone
// name, so c, a, b go out as a, b, c, and queueing a zone again neither adds an entry nor changes
// its flag.
TEST_F(AdsAndAnalyticsTest, QueriesWaitForTheSessionAndGoOutOneAtATimeInZoneOrder)
{
    openDoor(Service::Session::StartsLate);
    for (const char* name : {"c-zone", "a-zone", "b-zone"})
        adsService().setZone(name, zone(true, Service::AdEnd::Closes, Service::Preload::Later));
    // Opening the door has made calls of its own; clearing them lets the lists below be compared
    // whole.
    adsService().forgetCalls();
    fuseboxx()->QueueAdQuery("c-zone", true);
    fuseboxx()->QueueAdQuery("a-zone", false);
    fuseboxx()->QueueAdQuery("b-zone", true);
    fuseboxx()->QueueAdQuery("a-zone", true);
    EXPECT_FALSE(fuseboxx()->GetAdQueries().at("a-zone")) << "a pending zone keeps its flag";
    EXPECT_TRUE(adsService().calls().empty()) << "nothing before the session";

    // The session: the plain check answers at once, the first preload waits.
    adsService().deliverLate();
    EXPECT_EQ(adsService().calls(), (std::vector<std::string>{"Check a-zone", "Preload b-zone"}));
    EXPECT_TRUE(fuseboxx()->IsQueryInProgress());
    // Each further delivery answers the preload in flight and so starts the next: first b-zone's
    // answer sends c-zone, then c-zone's answer empties the queue.
    adsService().deliverLate();
    EXPECT_EQ(adsService().calls().back(), "Preload c-zone");
    adsService().deliverLate();
    EXPECT_TRUE(fuseboxx()->GetAdQueries().empty());
    EXPECT_FALSE(fuseboxx()->IsQueryInProgress());
}

TEST_F(AdsAndAnalyticsTest, AFailedSessionSendsNoQueryAndAnUnansweredQueryIsGivenUp)
{
    openDoor(Service::Session::Fails);
    fuseboxx()->QueueAdQuery("a-zone", true);
    EXPECT_TRUE(adsService().lines("Preload").empty());
    EXPECT_FALSE(fuseboxx()->IsSessionStarted());

    // A second door in the same test, this time with a session that starts. hearAnswers() comes
    // before the queries, so that no answer is missed.
    openDoor();
    hearAnswers();
    adsService().setZone("a-zone", zone(true, Service::AdEnd::Closes, Service::Preload::Never));
    adsService().setZone("b-zone", zone(true));
    fuseboxx()->QueueAdQuery("a-zone", true);
    fuseboxx()->QueueAdQuery("b-zone", true);
    EXPECT_TRUE(adsService().lines("Preload b-zone").empty()) << "behind the unanswered one";
    // Going one second past the timeout is enough to give up a-zone, announce it as unavailable
    // and send b-zone, which then gets its answer normally. Without the timeout one silent zone
    // would block the queue for good.
    advance(Fuseboxx::kQueryTimeoutSeconds + 1, 0.5);
    EXPECT_FALSE(announced.at("a-zone")) << "no answer counts as unavailable";
    EXPECT_TRUE(announced.at("b-zone"));
}

TEST_F(AdsAndAnalyticsTest, AnAdMutesTheGameAndASecondShowIsIgnored)
{
    openDoor();
    AudioManager* audio = AudioManager::getInstance();
    // An ad that stays open gives the test time to look at the muted levels and try a second show,
    // and is then closed by hand. One that fails to display is already over when ShowAdForZone()
    // returns, so only the common end can be checked.
    for (Service::AdEnd end : {Service::AdEnd::StaysOpen, Service::AdEnd::FailsToDisplay}) {
        adsService().setZone("a-zone", zone(true, end));
        adsService().setZone("b-zone", zone(true, end));
        // The recorded calls and the event log start fresh in each round, so the counts of 1 below
        // belong to one ad.
        adsService().forgetCalls();
        EventLog closed({kORVEventAdClosed});
        fuseboxx()->ShowAdForZone("a-zone");
        if (end == Service::AdEnd::StaysOpen) {
            EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.0f);
            EXPECT_FLOAT_EQ(audio->GetSoundVolume(), 0.0f);
            fuseboxx()->ShowAdForZone("b-zone");
            EXPECT_EQ(fuseboxx()->GetCurrentAdZone(), "a-zone") << "the second show is dropped";
            EXPECT_EQ(adsService().lines("Show "), std::vector<std::string>{"Show a-zone"});
            adsService().closeAd();
        }
        // Closed or failed, the same end: levels back, the zone preloaded
        // for its next use, the close posted.
        EXPECT_FALSE(fuseboxx()->IsAdShowing());
        EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.5f);
        EXPECT_FLOAT_EQ(audio->GetSoundVolume(), 0.8f);
        EXPECT_EQ(closed.count(kORVEventAdClosed), 1);
        EXPECT_EQ(adsService().lines("Preload a-zone").size(), 1u);
    }
}

// A reward is not added to the profile directly. It becomes a timed event whose tag carries the
// currency and the amount and whose end time is not in the future, so it is due at once. The
// watched counters rise by one only when something was paid.
TEST_F(AdsAndAnalyticsTest, ARewardedAdPaysOnceAsADueTimedEvent)
{
    openDoor();
    Profile* profile = Profile::getInstance();
    TimeManager* time = TimeManager::getInstance();
    // A fixed seed makes the weighted draws the same on every run, so the comparisons of counts at
    // the end can't fail by chance on one run and pass on the next.
    GameRandom::Seed(7);
    struct Case {
        const char* item;
        int amount;
        int currency; // 0: nothing paid
        int paid;
    };
    // The first random reward ever is row 1 whatever the weights.
    for (const Case& c : {Case{"Random", 0, 1, 100}, Case{"Money", 250, 1, 250}, Case{"Runes", 3, 2, 3},
                          Case{"Influence", 9, 3, 9}, Case{"Hats", 5, 0, 0}, Case{"Money", 70000, 0, 0},
                          Case{"Money", -4, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.item << " " << c.amount);
        adsService().setZone("reward", zone(true, Service::AdEnd::Rewards, Service::Preload::Now, c.item, c.amount));
        const int watched = profile->WatchedRewardAds;
        const int today = profile->WatchedRewardAdsToday;
        fuseboxx()->ShowAdForZone("reward");
        // A duplicate report of the same ad after its close pays nothing.
        adsService().repeatLastReward();
        // The tag is built from the expected values, so finding an event under it proves both
        // currency and amount.
        const uint64_t tag = Fuseboxx::RewardTag(c.currency, c.paid);
        if (c.currency == 0) {
            EXPECT_EQ(profile->WatchedRewardAds, watched);
            continue;
        }
        // The layout from the low end is 32 bits holding 2, then 16 bits of currency, then 16 bits
        // of amount. For 250 of currency 1 that is 250 << 48 | 1 << 32 | 2.
        EXPECT_EQ(tag & 0xFFFFFFFFu, 2u);
        EXPECT_EQ((tag >> 32) & 0xFFFF, static_cast<uint64_t>(c.currency));
        EXPECT_EQ(tag >> 48, static_cast<uint64_t>(c.paid));
        EXPECT_TRUE(time->IsEventFinished(tag) || time->IsEventRunning(tag)) << "due at once";
        EXPECT_LE(time->GetEventEndTime(tag), TimeManager::GetCurrentTime());
        EXPECT_EQ(profile->WatchedRewardAds, watched + 1);
        EXPECT_EQ(profile->WatchedRewardAdsToday, today + 1);
        // Removed so that an event left from this case can't be found in the draws below.
        time->RemoveEvent(tag);
    }
    // Later random rewards follow the weights; the row of weight 0 never.
    std::map<int, int> drawn;
    adsService().setZone("reward", zone(true, Service::AdEnd::Rewards, Service::Preload::Now, "Random", 0));
    // The first case has already used up the fixed first reward, so all 200 draws go by weight. A
    // draw is recognised by its tag, so the rows need different pairs of currency and value; with
    // equal pairs the row visited first would get every count.
    for (int i = 0; i < 200; ++i) {
        fuseboxx()->ShowAdForZone("reward");
        for (const auto& [id, row] : DefinitionsManager::getInstance()->GetAdRewards()) {
            const uint64_t tag = Fuseboxx::RewardTag(row->currency, row->value);
            if (time->HasEvent(tag)) {
                ++drawn[id];
                time->RemoveEvent(tag);
            }
        }
    }
    // drawn[4] is created as 0 when it is read, so the check after this one would also pass if row
    // 4 did not exist. This assertion gives it its meaning.
    ASSERT_NE(DefinitionsManager::getInstance()->GetAdRewardDefinition(4), nullptr) << "the content's weight-0 row";
    EXPECT_EQ(drawn[4], 0);
    EXPECT_GT(drawn[1], drawn[3]);
    EXPECT_GT(drawn[3], 0);
}

// The limit changes the answer the game hears, not the one the service gives: with a limit of 2, a
// German player who has watched 1 is offered the ad, and one who has watched 2 is told it is
// unavailable although the zone has one. Other players are not limited, even at 9.
TEST_F(AdsAndAnalyticsTest, AGermanPlayerIsOfferedRewardedAdsUpToTheDailyLimit)
{
    openDoor();
    hearAnswers();
    DefinitionsManager::getInstance()->ad_limit = 2;
    Profile* profile = Profile::getInstance();
    adsService().setZone("5c816d16", zone(true));
    adsService().setZone("none", zone(false));
    struct Case {
        bool german;
        int watched;
        const char* zone;
        bool offered;
    };
    for (const Case& c : {Case{true, 1, "5c816d16", true}, Case{true, 2, "5c816d16", false},
                          Case{false, 9, "5c816d16", true}, Case{true, 0, "none", false}}) {
        SCOPED_TRACE(testing::Message() << c.german << " " << c.watched);
        Settings::getInstance()->mbIsGermanUser = c.german;
        profile->WatchedRewardAdsToday = c.watched;
        // The plain check is answered within the call, so the announcement can be read on the next
        // line and the same zone can be queued again in the next case.
        fuseboxx()->QueueAdQuery(c.zone, false);
        EXPECT_EQ(announced.at(c.zone), c.offered);
        EXPECT_EQ(FuseboxxHelper::IsAdZoneAvailable(c.zone), c.offered && std::string(c.zone) == "5c816d16")
            << "the catalogue records its own zones only";
    }
}

// The order of the two scenes counts: 1 to 2 and 2 to 1 have different zones. The table also
// covers a switch to the same scene and the numbers 6 and -1.
TEST_F(AdsAndAnalyticsTest, EachSceneSwitchHasItsZone)
{
    struct Case {
        int from, to;
        const char* zone;
    };
    for (const Case& c : {Case{0, 2, "1f7a10cd"}, Case{1, 2, "2c33f4f3"}, Case{2, 1, "7e5203e6"},
                          Case{2, 3, "6dd6ace4"}, Case{1, 4, "2a5d3b68"}, Case{2, 5, "721b71ec"},
                          Case{3, 2, "1e78ad5f"}, Case{4, 1, "22349e4e"}, Case{5, 2, "53aff6cc"}, Case{3, 0, ""},
                          Case{4, 5, ""}, Case{2, 2, ""}, Case{6, 1, ""}, Case{1, -1, ""}})
        EXPECT_EQ(FuseboxxHelper::GetTransitionAdZone(c.from, c.to), c.zone) << c.from << " to " << c.to;
}

// The catalogue as one table: each kind's event with its parameter and the
// numbers the service gets.
TEST_F(AdsAndAnalyticsTest, TheCatalogueSendsEachKindWithItsNamedNumbers)
{
    // The session has to be asked for first; until then reports are held back and the service
    // would show no events.
    openDoor();
    struct Case {
        const char* name;
        const char* parameter;
        int type;
        IFuseboxxVariableData* payload;
        Variables sent;
    };
    // The payload alone doesn't decide what is sent; type and parameter count too. The same
    // FuseboxxPuzzleChangedData sends two numbers under "Puzzle name" but one under "Group name",
    // and FuseboxxToolBoosterData sends its number as "Over max" or as "Influence cost". A cost of
    // 9 for a researched puzzle gives "For runes" 1 and the cost, a cost of 0 gives "For runes" 0
    // and no cost. Type 42 sends no numbers even with a payload.
    const Case cases[] = {
        {"Tool used", "Tool name", 35, new FuseboxxToolUsedData{1, 0, 0},
         {{"Bought", 1}, {"Royal quest", 0}, {"Bought royal quest", 0}}},
        {"Mine extra moves", "Village ID", 8, new FuseboxxMineExtraData{5, 2, 3, 1, 0, 1, 12, 5, 40, 0},
         {{"Level", 5}, {"Local level", 2}, {"Max resource level", 3}, {"Coin on map", 1}, {"Rune on map", 0},
          {"Map on map", 1}, {"Cost runes", 12}, {"Number of moves", 5}, {"Rune balance", 40},
          {"Closed village", 0}}},
        {"Mine entry moves", "Village ID", 9, new FuseboxxMineEntryMovesData{5, 2, 40, 300, 0},
         {{"Level", 5}, {"Local level", 2}, {"Cost coins", 40}, {"Coins balance", 300}, {"Closed village", 0}}},
        {"Mine entry tier", "Village ID", 10, new FuseboxxMineEntryTierData{5, 2, 6, 30, 3, 1},
         {{"Level", 5}, {"Local level", 2}, {"Runes spent", 6}, {"Runes balance", 30}, {"Tier", 3},
          {"Closed village", 1}}},
        {"Farm saved", "Village ID", 6, new FuseboxxFarmSavedData{5, 2, 3, 1, 1, 0, 7, 30, 1},
         {{"Level", 5}, {"Local level", 2}, {"Max resource level", 3}, {"Coins on map", 1}, {"Runes on map", 1},
          {"Map on map", 0}, {"Cost in runes", 7}, {"Runes balance", 30}, {"Closed village", 1}}},
        {"Puzzle changed", "Puzzle name", 12, new FuseboxxPuzzleChangedData{1, 0}, {{"Researched", 1}, {"In almanac", 0}}},
        {"Puzzle changed", "Group name", 12, new FuseboxxPuzzleChangedData{1, 0}, {{"Researched", 1}}},
        {"Puzzle changed first time", "Puzzle name", 31, new FuseboxxPuzzleChangedFirstData{4, 1},
         {{"Player level", 4}, {"Researched", 1}}},
        {"Farm Double Moves", "Village ID", 36, new FuseboxxFarmMovesDoubledData{4, 0, 15, 45, 0},
         {{"Level", 4}, {"Free tool", 0}, {"Cost runes", 15}, {"Runes balance", 45}, {"Closed village", 0}}},
        {"Puzzle researched", "Puzzle name", 14, new FuseboxxPuzzleResearchedData{6, 0}, {{"Level", 6}, {"For runes", 0}}},
        {"Puzzle researched", "Puzzle name", 14, new FuseboxxPuzzleResearchedData{6, 9},
         {{"Level", 6}, {"For runes", 1}, {"Speedup cost", 9}}},
        {"Puzzle discovered", "Source", 15, new FuseboxxPuzzleDiscoveredData{6, 9, 1}, {{"Level", 6}, {"Rare", 1}}},
        {"Puzzle discovered", "Puzzle Name", 15, new FuseboxxPuzzleDiscoveredData{6, 9, 1},
         {{"Level", 6}, {"Rare", 1}, {"For runes", 1}, {"Discovery cost", 9}}},
        {"IAP Bought", "IAP ID", 27, new FuseboxxIAPBoughtData{2, 30, 4, 0, 1},
         {{"Number of started villages", 2}, {"Runes balance", 30}, {"Level", 4}, {"Previous spender", 0},
          {"Special offer", 1}}},
        {"IAP bought", "Source", 27, new FuseboxxIAPBoughtData{2, 30, 4, 0, 1},
         {{"Number of started villages", 2}, {"Runes balance", 30}, {"Level", 4}, {"Previous spender", 0}}},
        {"Building built", "Building name", 30, new FuseboxxBuildingBuiltNameData{0, 1, 0, 1},
         {{"Bought for resource", 0}, {"Bought for coins", 1}, {"Bought for runes", 0}}},
        {"Tools from booster", "Tool name", 47, new FuseboxxToolBoosterData{2}, {{"Over max", 2}}},
        {"Tools boosters", "Booster ID", 47, new FuseboxxToolBoosterData{20}, {{"Influence cost", 20}}},
        {"Runes spent", "Target area", 51, new FuseboxxCurrencySpentData{20}, {{"Currency spent", 20}}},
        {"Gold gained", "Village ID", 53, new FuseboxxCurrencySpentData{5}, {{"Currency gained", 5}}},
        {"Ad viewed", "Level", 60, new FuseboxxAdViewedData{1}, {}},
        {"Ad viewed", "Village ID", 60, new FuseboxxAdViewedData{1}, {{"Is village closed?", 1}}},
        {"Royal Quest Notification", "Type", 61, new FuseboxxRoyalQuestNotificationData{3}, {}},
        {"Trade offer redraw", "Tier", 62, new FuseboxxCurrencyData{4, 0, 2}, {{"Runes spent", 4}, {"Influence spent", 2}}},
        {"Tool bought", "Village ID", 20, new FuseboxxToolBoughtVillageData{0, 6, 0, 1},
         {{"Cost coins", 0}, {"Cost runes", 6}, {"Used", 0}, {"Closed Village", 1}}},
        {"Buy more button clicked", "Target area", 58, nullptr, {}},
        {"Never raised", "Type", 42, new FuseboxxGiftData{1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " / " << c.parameter);
        adsService().forgetCalls();
        FuseboxxHelper::Log(c.name, c.parameter, "x", c.type, c.payload);
        // Fatal, because the lines below index the first event. The variables are then compared as
        // a whole map, so a number too many fails as well as a missing one.
        ASSERT_EQ(adsService().events().size(), 1u);
        EXPECT_EQ(adsService().events()[0].name, c.name);
        EXPECT_EQ(adsService().events()[0].parameterName, c.parameter);
        EXPECT_EQ(adsService().events()[0].variables, c.sent);
    }
    // Currency gained: every source sent, the one that paid filled.
    adsService().forgetCalls();
    FuseboxxHelper::Log("Currency gained", "Currency type", "Gold", 41,
                        FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kAdReward, 250));
    ASSERT_EQ(adsService().events().size(), 1u);
    // All 16 sources are present even though one paid: "Ad reward" has the 250 and "Inapp" is sent
    // as 0.
    EXPECT_EQ(adsService().events()[0].variables.size(), 16u);
    EXPECT_EQ(adsService().events()[0].variables.at("Ad reward"), 250);
    EXPECT_EQ(adsService().events()[0].variables.at("Inapp"), 0);
    // Numbers as parameter values: whole numbers without decimals.
    EXPECT_EQ(FuseboxxEvent("n", "p", 1, nullptr, 3.0f).parameterValue, "3");
    // A fraction is written with six decimals, the form std::to_string gives a float.
    EXPECT_EQ(FuseboxxEvent("n", "p", 1, nullptr, 2.5f).parameterValue, "2.500000");
    EXPECT_EQ(FuseboxxHelper::GetCurrencyName(2), "Runes");
    EXPECT_EQ(FuseboxxHelper::GetCurrencyName(7), "");
}

TEST_F(AdsAndAnalyticsTest, AToolBoughtIsReportedThriceWithItsCosts)
{
    openDoor();
    EntityDefinition* tool = nullptr;
    // Takes the first entity with a positive price in currency 2, runes, rather than a fixed id,
    // so the test doesn't depend on which tools the content has.
    for (const auto& [id, entity] : DefinitionsManager::getInstance()->GetEntities())
        if (entity->GetPrice() > 0 && entity->priceCurrency == 2) {
            tool = entity.get();
            break;
        }
    ASSERT_NE(tool, nullptr) << "the content has a tool priced in runes";
    Profile::getInstance()->CurrentVillage = 1;
    // What the purchase charged: the price times the factor, rounded up.
    const int price = static_cast<int>(std::ceil(static_cast<float>(tool->GetPrice()) *
                                                 DefinitionsManager::getInstance()->board_tool_price_factor));
    // Each purchase gives three events, by tool, scene and village, so the first fills places 0 to
    // 2 and the second 3 to 5. The flag in ToolBoughtData arrives as "Used".
    dispatchEvent(new ORVEvent("tool", kORVEventToolBoughtGold, new ToolBoughtData(tool, false)));
    dispatchEvent(new ORVEvent("tool", kORVEventToolBought, new ToolBoughtData(tool, true)));
    const std::vector<Service::Event>& events = adsService().events();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].parameterName, "Tool Name");
    EXPECT_EQ(events[0].parameterValue, tool->nameKey);
    EXPECT_EQ(events[1].parameterName, "Scene");
    EXPECT_EQ(events[2].parameterName, "Village ID");
    EXPECT_EQ(events[2].parameterValue, "1");
    EXPECT_EQ(events[0].variables, (Variables{{"Cost coins", 0}, {"Cost runes", price}, {"Used", 0}}));
    EXPECT_EQ(events[3].variables, (Variables{{"Cost coins", 0}, {"Cost runes", 0}, {"Used", 1}}))
        << "bought with resources: no costs";
}

// Until StartSession() is called reports go into a buffer that drops its oldest entry when full.
// The 300 logs and one balance make 301 reports; with a limit of 100, logs 201 to 299 and the
// balance would be left, which is why limit - 1 logs are expected. A limit above 301 would need
// more logs here.
TEST_F(AdsAndAnalyticsTest, ReportsWaitForTheTermsAnswerInABoundedBuffer)
{
    closeAnalytics();
    Fuseboxx::create();
    for (int i = 0; i < 300; ++i)
        FuseboxxHelper::Log("Early", "Number", std::to_string(i), 58);
    // Registered last, so it is the newest entry and takes one of the places in the buffer.
    Fuseboxx::getInstance()->RegisterCurrency(1, 40);
    EXPECT_TRUE(adsService().calls().empty());
    Fuseboxx::getInstance()->StartSession();
    const std::vector<std::string> sent = adsService().lines("Log Early");
    ASSERT_EQ(sent.size(), Fuseboxx::kHeldReportsLimit - 1) << "the oldest dropped, the balance kept";
    EXPECT_EQ(sent.back(), "Log Early Number=299");
    EXPECT_EQ(adsService().lines("Currency 1 40").size(), 1u);
    FuseboxxHelper::Log("Later", "Number", "1", 58);
    EXPECT_EQ(adsService().lines("Log Later").size(), 1u) << "sent at once once the session is asked for";
}

// The player may be identified only if both conditions hold: COPPA mode 1 and tracking allowed on
// the device. The cases switch off one at a time, and the login then sends nothing at all, not
// even a line without the id.
TEST_F(AdsAndAnalyticsTest, TheTrackersHearNothingIdentifyingAChild)
{
    host::TrackingServices& trackers = host::TrackingServices::instance();
    AppNotificationCenter::defaultCenter().postNotification("ORVApplicationDidBecomeActive");
    struct Case {
        int coppa;
        bool deviceTracking;
        bool identified;
    };
    for (const Case& c : {Case{1, true, true}, Case{2, true, false}, Case{1, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.coppa << " " << c.deviceTracking);
        // Clears the calls of the case before, so that its login line is not counted for this one.
        trackers.reset();
        trackers.advertisingTrackingEnabled = c.deviceTracking;
        Settings::getInstance()->meCoppaMode = c.coppa;
        EXPECT_EQ(TrackingMayIdentifyPlayer(), c.identified);
        AttributionManager::getInstance().Login("user-7", "");
        EXPECT_EQ(trackers.lines("Attribution login"),
                  c.identified ? std::vector<std::string>{"Attribution login user=user-7 facebook="}
                               : std::vector<std::string>{})
            << "an empty Facebook id still logs in";
    }
    // Activations before the start are not measured; a link without its
    // address is not reported.
    EXPECT_TRUE(trackers.lines("Attribution session").empty());
    trackers.reset();
    // Set before StartTracking(), which reports the identifier: in this mode it has to go out as
    // none, with tracking 0.
    Settings::getInstance()->meCoppaMode = 2;
    openDoor();
    TrackingManager::getInstance().StartTracking();
    EXPECT_EQ(trackers.lines("Attribution identifier"), std::vector<std::string>{"Attribution identifier none tracking=0"});
    // The same notification counts once tracking has started and gives exactly one session. Of the
    // two links after it, only the second brings a url, so one line is expected.
    AppNotificationCenter::defaultCenter().postNotification("ORVApplicationDidBecomeActive");
    AppNotificationCenter::defaultCenter().postNotification("ORVOpenURL");
    AppNotificationCenter::defaultCenter().postNotification("ORVOpenURL", {{"url", "marlwick2://x"}, {"sourceApplication", "mail"}});
    EXPECT_EQ(trackers.lines("Attribution session").size(), 1u);
    EXPECT_EQ(trackers.lines("Attribution opened"), std::vector<std::string>{"Attribution opened marlwick2://x from mail"});
    // The arguments are put into the format as printf does, so the crash log gets finished text.
    TrackingManager::getInstance().Log("[%s line %d] lost", "CloudSaveManager", 12);
    EXPECT_EQ(trackers.lines("Crash log"), std::vector<std::string>{"Crash log [CloudSaveManager line 12] lost"});
    // Goes through every call recorded since the last reset, not just one kind, so a key written
    // out in full by any tracker is found.
    for (const std::string& line : trackers.calls())
        EXPECT_EQ(line.find("T7WMB2XKD9HGPA4ZLC6N"), std::string::npos) << "keys masked: " << line;
}

} // namespace
