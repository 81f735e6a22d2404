// Achievements and badges as the started game keeps them: made and filled by
// the loading, counting the game's steps, completing once, reporting ordinary
// achievements (never badges) to Game Center, and saved across a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Board/Puzzle.h"
#include "Challenges/AchievementManager.h"
#include "Data/DefinitionsManager.h"
#include "Data/AchievementDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Host/GameCenterAchievements.h"
#include "Profile/Profile.h"
#include "UI/ChooseSexPopup.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/MenuItem.h"
#include "Scenes/MainMenuScene.h"
#include "Save/CloudSaveManager.h"
#include "game/support/GameEventLog.h"
#include "game/support/GameRoad.h"
#include "game/support/SocialSimulations.h"

namespace {

// Passed as the parameter of a counted step that is not tied to one village, resource or piece.
constexpr int kAny = AchievementManager::kAnyParameter;
// The content's collected-pieces badge (tiers of 10, 50 and 100).
constexpr int kHarvesterBadge = 2;

// Each test calls start() before it touches the achievements, because the manager exists only once
// the loading has made it. What a test learns it reads from the manager's records, the event log
// or the Game Center reports.
class AchievementRoadTest : public gametest::GameRoad {
protected:
    // Social state left by an earlier test is forgotten before the player is given, so that Ada is
    // the one Game Center player the test begins with.
    void SetUp() override
    {
        GameRoad::SetUp();
        gametest::forgetSocialServices();
        gametest::giveGameCenterPlayer("G:1000000001", "Ada");
    }
    // The social services are cleared again after the base has finished, so the player and the
    // reports do not reach the next test.
    void TearDown() override
    {
        GameRoad::TearDown();
        gametest::forgetSocialServices();
    }

    // Asks for the manager anew on each call instead of keeping a pointer, so it also gives the
    // right one after quit() and a second start().
    AchievementManager& achievements()
    {
        AchievementManager* manager = AchievementManager::getInstance();
        EXPECT_NE(manager, nullptr) << "made by the loading";
        return *manager;
    }

    // Makes a record with category 1 and group 90 for a badge, category 2 and group 1 otherwise,
    // and hands it to the manager. The returned pointer is for changing and watching the record;
    // the tests do not delete it. Call BuildIndexes() after the last record is added and filled,
    // and before a step is sent that should reach it.
    AchievementDefinition* addRecord(int id, int type, int parameter, int target, bool badge = false)
    {
        auto* record = new AchievementDefinition();
        record->id = id;
        record->type = type;
        record->parameter = parameter;
        record->target = target;
        record->badge = badge;
        record->category = badge ? 1 : 2;
        record->badgeGroup = badge ? 90 : 1;
        EXPECT_TRUE(achievements().AddAchievement(record));
        return record;
    }

    // A new player takes Play and chooses the hero: from here on the game
    // keeps what the player does.
    void chooseTheHero(MainMenuScene* menu)
    {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(menu, nullptr);
        tap(menu->GetStartItem());
        // The popup needs these frames to come up before it can be looked for as the menu's top
        // popup.
        runFor(0.6);
        auto* choice = dynamic_cast<ChooseSexPopup*>(menu->GetTopPopup());
        ASSERT_NE(choice, nullptr);
        tap(choice->GetMaleFrame());
        runFor(0.5);
    }

    static const host::GameCenterAchievements& gameCenter() { return host::GameCenterAchievements::shared(); }
};

// The three tiers share one step kind, 1014, so each call below feeds all of them at once. The
// amounts 60, 40 and 25 lead through two completions, then the third, then counting beyond the
// last target.
TEST_F(AchievementRoadTest, BadgeTiersOfTenFiftyAndAHundredRiseTogetherAndOnlyTheTopKeepsCounting)
{
    ASSERT_NE(start(), nullptr);
    const std::vector<AchievementDefinition*> tiers = achievements().GetBadgeGroup(kHarvesterBadge);
    ASSERT_EQ(tiers.size(), 3u);
    EXPECT_EQ(tiers[0]->target, 10);
    EXPECT_EQ(tiers[1]->target, 50);
    EXPECT_EQ(tiers[2]->target, 100);
    // Made after start(), so events sent while the game loads are not in the counts.
    gametest::EventLog events({kORVEventSingleAchievementCompleted, kORVEventRefreshBadges});

    // Adding 60 completes the first two tiers in the same walk.
    achievements().NormalProgressAchievement(1014, kAny, 60);
    EXPECT_TRUE(tiers[0]->IsDone);
    EXPECT_TRUE(tiers[1]->IsDone);
    EXPECT_FALSE(tiers[2]->IsDone);
    // Each tier receives the full amount. The 60 is not used up by the lower targets, and the
    // finished tiers keep 60 rather than being cut to 10 and 50.
    for (const AchievementDefinition* tier : tiers)
        EXPECT_EQ(tier->Highscore, 60);
    // One refresh for each tier completed: 60 passes 10 and 50 but not 100.
    EXPECT_EQ(events.count(kORVEventRefreshBadges), 2);
    Profile* profile = Profile::getInstance();
    EXPECT_TRUE(profile->GetAlmanacTabFlag(1, 0)) << "the badges tab opens with the first badge";
    EXPECT_TRUE(profile->GetAlmanacTabFlag(1, 2)) << "a badge reward waits";
    // The second tier is done, yet a higher one is still open above it, so it does not go on
    // counting.
    EXPECT_FALSE(tiers[1]->IncreaseProgressAfterFinished);

    // The third completes; only it goes on counting.
    achievements().NormalProgressAchievement(1014, kAny, 40);
    // 60 + 40 is exactly 100, and reaching the target is enough.
    EXPECT_TRUE(tiers[2]->IsDone);
    EXPECT_TRUE(tiers[2]->IncreaseProgressAfterFinished);
    achievements().NormalProgressAchievement(1014, kAny, 25);
    // 100 + 25 goes past the target without being cut off, while the lower tiers below stay at the
    // 60 they had when they finished.
    EXPECT_EQ(tiers[2]->Highscore, 125);
    EXPECT_EQ(tiers[0]->Highscore, 60);
    EXPECT_EQ(tiers[1]->Highscore, 60);
    EXPECT_EQ(events.count(kORVEventRefreshBadges), 3) << "each tier completes once";
}

// Our farmer, miner and sailor count what the boards report: clovers
// gathered, coal dug, voyages out to sea (each is also a Game Center
// entry, which a goal nothing feeds would keep at 0 % for ever).
TEST_F(AchievementRoadTest, TheFarmerMinerAndSailorCountTheCloversTheCoalAndTheVoyages)
{
    ASSERT_NE(start(), nullptr);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    std::vector<Puzzle*> pieces;
    // Three pieces of id 1 and two of id 13, the clovers and the coal in the cases below. An id
    // that yields no piece is left out here and caught by the size check.
    for (int id : {1, 1, 1, 13, 13})
        if (Puzzle* piece = Puzzle::create(definitions->GetPuzzleDefinition(id))) {
            // Keeps the piece alive until the release after both events, which carry and follow
            // these same pieces.
            piece->retain();
            pieces.push_back(piece);
        }
    ASSERT_EQ(pieces.size(), 5u);
    dispatchEvent(new ORVEventPuzzlesCollected(new PuzzlesCollectedData(pieces, true, false)));
    dispatchEvent(new ORVEvent("Entered Puzzle Board", kORVEventEnteredPuzzleBoard, new ORVEventData<int>(3)));
    for (Puzzle* piece : pieces)
        piece->release();
    // The scores come from one batch of five pieces and one board event. The voyage scores 1
    // although its event carries a 3, so that value is not taken as an amount.
    const struct {
        int id;
        int score;
        const char* what;
    } cases[] = {{1, 3, "the farmer: three clovers"}, {2, 2, "the miner: two coal"}, {3, 1, "the sailor: a voyage"}};
    for (const auto& c : cases) {
        const AchievementDefinition* achievement = achievements().GetAchievementDefinition(c.id);
        ASSERT_NE(achievement, nullptr) << c.what;
        EXPECT_EQ(achievement->CurrentScore, c.score) << c.what;
    }
}

TEST_F(AchievementRoadTest, GameCenterHearsOrdinaryAchievementsOnlyAndAGoalOfZeroIsNeverNaN)
{
    ASSERT_NE(start(), nullptr);
    // A badge tier that names a Game Center id all the same.
    AchievementDefinition* badge = addRecord(9001, 1014, 0, 20, true);
    badge->gameCenterId = "mw2.badge";
    // Built only after the badge has its Game Center id, so the manager works with the finished
    // record.
    achievements().BuildIndexes();
    AchievementDefinition* firstHarvest = achievements().GetAchievementDefinition(7);
    ASSERT_NE(firstHarvest, nullptr);
    // The checks below depend on the content giving this achievement a goal of 0.
    ASSERT_EQ(firstHarvest->target, 0);

    // Score and goal are both 0 here. A plain division would be 0 / 0, which is NaN in floating
    // point; the report must say 0 and the record must stay open.
    achievements().ReportAllAchievementsProgress();
    EXPECT_EQ(gameCenter().percent("mw2.first_harvest"), 0.0) << "nothing collected yet";
    EXPECT_FALSE(firstHarvest->IsDone);

    achievements().NormalProgressAchievement(1014, kAny, 60);
    EXPECT_TRUE(firstHarvest->IsDone) << "a goal of 0 is reached by the first piece";
    EXPECT_EQ(gameCenter().percent("mw2.first_harvest"), 100.0);
    // 60 pieces make 12 percent, which fits a goal of 500. The tolerance allows for floating point
    // rounding.
    EXPECT_NEAR(gameCenter().percent("mw2.gatherer"), 12.0, 1e-3);
    // The badge has passed its target of 20, so its absence from the reports is not for want of
    // progress.
    EXPECT_TRUE(badge->IsDone);
    // A set, because the same id may be reported several times and the order does not matter here.
    std::set<std::string> reported;
    for (const host::GameCenterAchievements::Report& report : gameCenter().reports()) {
        reported.insert(report.id);
        // Rules out infinity as well as NaN, the two results a division by a goal of 0 can give.
        EXPECT_TRUE(std::isfinite(report.percent)) << report.id;
        EXPECT_TRUE(report.accepted) << report.id;
    }
    EXPECT_EQ(reported.count("mw2.badge"), 0u) << "badges are never reported";
    // Compares the whole set, so a missing id fails as much as an extra one.
    EXPECT_EQ(reported, (std::set<std::string>{"mw2.farmer", "mw2.miner", "mw2.first_harvest", "mw2.gatherer"}));
}

TEST_F(AchievementRoadTest, ProgressSurvivesARestartAndACompletionHappensOnce)
{
    chooseTheHero(start());
    achievements().NormalProgressAchievement(1014, kAny, 60);
    {
        // These pointers belong to the running game. They stay inside this block and are fetched
        // again after the restart.
        std::vector<AchievementDefinition*> tiers = achievements().GetBadgeGroup(kHarvesterBadge);
        ASSERT_TRUE(tiers[1]->IsDone);
        // The first tier's reward collected, saved as the badges page saves it.
        tiers[0]->RewardTaken = true;
        dispatchEvent(new ORVEvent("BadgeRewardCollected", kORVEventBadgeRewardCollected));
        Profile::getInstance()->SaveWithAchievements();
        // More counted, then the game ends before anything saves again.
        achievements().NormalProgressAchievement(1014, kAny, 5);
    }
    // The 5 counted since the save are lost here: the tiers stood at 65 for a moment and come back
    // with 60.
    quit();

    ASSERT_NE(start(), nullptr);
    const std::vector<AchievementDefinition*> tiers = achievements().GetBadgeGroup(kHarvesterBadge);
    ASSERT_EQ(tiers.size(), 3u);
    EXPECT_TRUE(tiers[0]->IsDone);
    EXPECT_TRUE(tiers[0]->RewardTaken) << "a collected reward stays collected";
    EXPECT_TRUE(tiers[1]->IsDone);
    EXPECT_FALSE(tiers[1]->RewardTaken);
    EXPECT_EQ(tiers[2]->Highscore, 60) << "the last save's progress";
    EXPECT_TRUE(achievements().IsFirstBadgeCompleted());
    // Achievement 7 has a goal of 0, so the 60 pieces had completed it before the save.
    EXPECT_TRUE(achievements().GetAchievementDefinition(7)->IsDone);

    // Counting on after the restart completes only what was not done.
    gametest::EventLog events({kORVEventSingleAchievementCompleted, kORVEventRefreshBadges});
    // 60 + 39 is 99, one short of the third tier. The first two are far past their targets, but
    // being already done they must not complete a second time.
    achievements().NormalProgressAchievement(1014, kAny, 39);
    EXPECT_EQ(events.count(kORVEventRefreshBadges), 0);
    // The last piece makes it 100.
    achievements().NormalProgressAchievement(1014, kAny, 1);
    EXPECT_EQ(events.count(kORVEventRefreshBadges), 1) << "only the third tier";
    EXPECT_TRUE(tiers[2]->IsDone);
}

TEST_F(AchievementRoadTest, TheSavedDocumentIsReadLeniently)
{
    ASSERT_NE(start(), nullptr);
    AchievementManager& manager = achievements();
    AchievementDefinition* gatherer = manager.GetAchievementDefinition(8);
    ASSERT_NE(gatherer, nullptr);
    // The first entry contradicts itself, with a reward taken but not done. The others carry an id
    // of 777, an id written as text and no id at all, and none of them may make the whole load
    // fail. The last flag is a number where true or false belongs.
    const std::string document = R"({"AchievementsProgress": [
        {"ID": 8, "Highscore": 40, "IsDone": false, "CurrentScore": 12, "RewardTaken": true},
        {"ID": 777, "Highscore": 5},
        {"ID": "9", "Highscore": 5},
        {"Highscore": 5}],
        "FirstAchievementCompleted": true, "FirstBadgeCompleted": 3})";
    // Stored under the manager's own document name, which is where Load() looks.
    CloudSaveManager::getInstance()->writeSave(AchievementManager::kDocumentName, document.c_str(), -1);
    EXPECT_EQ(manager.Load(), SaveLoadOperationStatus::Success);
    EXPECT_TRUE(gatherer->IsDone) << "a collected reward means done";
    EXPECT_TRUE(gatherer->RewardTaken);
    EXPECT_EQ(gatherer->Highscore, 40);
    EXPECT_EQ(gatherer->CurrentScore, 12);
    EXPECT_EQ(manager.GetAchievementDefinition(9)->Highscore, 0) << "an id that is not a number is skipped";
    EXPECT_TRUE(manager.IsFirstAchievementCompleted());
    EXPECT_FALSE(manager.IsFirstBadgeCompleted()) << "not a flag";

    // The text breaks off inside the first entry. Its 99 can still be read, so the old 40
    // surviving shows that nothing is applied before the whole document has been parsed.
    const std::string damaged = R"({"AchievementsProgress": [{"ID": 8, "Highscore": 99)";
    CloudSaveManager::getInstance()->writeSave(AchievementManager::kDocumentName, damaged.c_str(), -1);
    EXPECT_EQ(manager.Load(), SaveLoadOperationStatus::Failure);
    EXPECT_EQ(gatherer->Highscore, 40) << "an unreadable document changes nothing";
}

TEST_F(AchievementRoadTest, StepsReachTheRecordsTheirParameterNamesAndSomeEventsStopHere)
{
    ASSERT_NE(start(), nullptr);
    // Types 1000 and 1017 count only for the village or resource in their parameter. Types 1002
    // and 1044 are given 0 and are fed without such a match.
    AchievementDefinition* village7 = addRecord(9101, 1000, 7, 3);
    AchievementDefinition* village8 = addRecord(9102, 1000, 8, 3);
    AchievementDefinition* villages = addRecord(9103, 1002, 0, 3);
    AchievementDefinition* level = addRecord(9104, 1044, 0, 30);
    AchievementDefinition* resource = addRecord(9105, 1017, 4, 50);
    achievements().BuildIndexes();

    // Listens after the manager, which start() has made, so it counts only the events that the
    // manager lets through.
    gametest::EventLog later({kORVAchievementEventVillageFinished, kORVEventPlayerLeveledUp});
    dispatchEvent(new ORVAchievementEventVillageFinished(new ORVEventData<int>(7)));
    EXPECT_EQ(village7->CurrentScore, 1);
    EXPECT_EQ(village8->CurrentScore, 0) << "another village's";
    EXPECT_EQ(villages->CurrentScore, 1) << "any village";
    EXPECT_EQ(later.count(kORVAchievementEventVillageFinished), 0) << "the manager keeps the event";

    // Set never lowers a score.
    dispatchEvent(new ORVEventPlayerLeveledUp(new ORVEventData<int>(5)));
    // The lower level arrives second and must leave the 5 standing.
    dispatchEvent(new ORVEventPlayerLeveledUp(new ORVEventData<int>(3)));
    EXPECT_EQ(level->CurrentScore, 5);
    EXPECT_EQ(later.count(kORVEventPlayerLeveledUp), 2) << "others hear a level-up too";

    // A resource count follows the stock, down as well.
    dispatchEvent(new ORVEvent("ResourceCountChanged", kORVEventResourceCountChanged,
                               new ResourceCountChangedData(4, 30, 0)));
    // The stock of resource 4 falls from 30 to 12.
    dispatchEvent(new ORVEvent("ResourceCountChanged", kORVEventResourceCountChanged,
                               new ResourceCountChangedData(4, 12, 30)));
    EXPECT_EQ(resource->CurrentScore, 12);
    // Highscore falls with the stock too, in spite of its name.
    EXPECT_EQ(resource->Highscore, 12);
}

} // namespace
