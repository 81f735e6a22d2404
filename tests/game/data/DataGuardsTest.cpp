// Counts and cycles that must be at least 1, and sets handed out in id order.
#include <gtest/gtest.h>

#include <climits>

#include "DataTestSupport.h"
#include "Events/ORVEventListenerFunctional.h"

namespace {

// Tests that need tables write them to bundle before calling a Load method on store. The member
// order is needed: store is bound to what scope returns, and scope is destroyed before bundle.
class DataGuards : public testing::Test {
protected:
    // Keeps the loaders' output off the console and returns it, for the tests that look for the
    // reason a row was turned away.
    std::string quiet(const std::function<void()>& load)
    {
        testing::internal::CaptureStdout();
        load();
        return testing::internal::GetCapturedStdout();
    }
    datatest::ScratchBundle bundle;
    datatest::StoreScope scope;
    DefinitionsManager& store = scope.store();
};

TEST_F(DataGuards, StepsAndCyclesAreAtLeastOne)
{
    // Levels 2 and 3 both stand at 50, so the last step is 50 - 50 = 0 and has to be raised to 1.
    bundle.table("levels.csv", "h\n1,x,0,1,1\n2,x,50,1,1\n3,x,50,1,1\n");
    // Chest 1 ends in a path length of 0 and is refused. Chest 2 differs in that column only, with
    // 3, and shows that the rest of the row is acceptable.
    bundle.table("chests.csv", "h\n1,1,1,4,0\n2,1,1,4,3\n");
    // Offer 1 has a duration of 0 where offer 2 has 60; the zero alone costs it its place in the
    // store.
    bundle.table("trade_port.csv", "h\n1,1;1;5,1;2;1,0,1,1\n2,1;1;5,1;2;1,60,1,1\n");
    const std::string log = quiet([&] {
        store.LoadLevels();
        store.LoadChests();
        store.LoadTradePorts();
    });
    EXPECT_EQ(store.GetLastLevelExperienceStep(), 1) << "a flat last step counts as one";
    EXPECT_EQ(store.GetChestDefinition(1), nullptr);
    EXPECT_NE(store.GetChestDefinition(2), nullptr);
    EXPECT_EQ(store.GetTradeOfferDefinition(1), nullptr);
    EXPECT_NE(store.GetTradeOfferDefinition(2), nullptr);
    EXPECT_NE(log.find("path length 0"), std::string::npos) << log;
    EXPECT_NE(log.find("duration 0"), std::string::npos) << log;
}

TEST_F(DataGuards, AFarmYearNeedsAtLeastOneMove)
{
    const std::string prefix = "h\n";
    // Village 1: farm list 1, four seasons of 0. Village 2: no farm list.
    bundle.table("village.csv", prefix + "1,1,s,-,v.json,1,-1,-1,-1,0,0,0,0\n2,1,s,-,v.json,-1\n");
    // Caravan 1 has 0 in its last four columns and is refused; caravan 2 differs there by a single
    // 1, which is enough to keep it.
    bundle.table("caravan.csv", "h\n1,1,2,6;6,0,0,0,0\n2,1,2,6;6,0,0,1,0\n");
    const std::string log = quiet([&] {
        store.LoadVillages();
        store.LoadCaravans();
    });
    EXPECT_EQ(store.GetVillageDefinition(1), nullptr);
    EXPECT_NE(store.GetVillageDefinition(2), nullptr);
    EXPECT_EQ(store.GetCaravanDefinition(1), nullptr);
    EXPECT_NE(store.GetCaravanDefinition(2), nullptr);
    EXPECT_NE(log.find("a year needs at least one"), std::string::npos) << log;
}

TEST_F(DataGuards, SetsComeInIdOrder)
{
    // The rows are out of order on purpose: 9, 2, 5 must come back as 2, 5, 9, so file order does
    // not pass.
    bundle.table("chests.csv", "h\n9,1,1,4,3\n2,1,1,4,3\n5,1,1,4,3\n");
    bundle.table("treasures.csv", "h\n8,1,1,1,1,5,1\n3,1,1,1,1,5,1\n");
    store.LoadChests();
    store.LoadTreasures();
    std::vector<int> chests;
    for (const ChestDefinition* chest : store.GetChestDefinitionsFor({1, 1}))
        chests.push_back(chest->id);
    EXPECT_EQ(chests, (std::vector<int>{2, 5, 9}));
    std::vector<int> treasures;
    for (const TreasureDefinition* treasure : store.GetTreasureDefinitionsFor({1, 1}))
        treasures.push_back(treasure->id);
    EXPECT_EQ(treasures, (std::vector<int>{3, 8}));
    // The amounts are pairs led by the treasure id and follow the same order: 3 comes first
    // although 8 is the first row.
    const auto amounts = store.GetInitialTreasureAmounts();
    ASSERT_EQ(amounts.size(), 2u);
    EXPECT_EQ(amounts[0].first, 3);
}

TEST_F(DataGuards, ConnectionsByKindOrGroup)
{
    bundle.table("puzzle_def.csv", "h\n5,1,50,1,a,a.png,0,-1,-1,-1,3\n6,1,60,1,b,b.png,0,-1,-1,-1,3\n");
    store.LoadPuzzles();
    PuzzleConnections connections;
    // Either match is enough. Puzzle 5 is not listed itself and connects through group 50 of its
    // table row, so the puzzles must be loaded first; puzzle 6 is listed by id while its group 60
    // is not. Puzzle 7 has neither.
    connections.groupIds.insert(50);
    connections.secondPuzzleIds.insert(6);
    EXPECT_TRUE(connections.CanConnect(5));
    EXPECT_TRUE(connections.CanConnect(6));
    EXPECT_FALSE(connections.CanConnect(7));
}

} // namespace

namespace {

TEST_F(DataGuards, CreditsAreKeyedByTheirWholeKey)
{
    // Both credits_ keys share their beginning, so matching on a prefix would mix them up. The
    // second credits_art row must not replace brush with pen.
    bundle.table("credits.csv", "h\ncredits_art,brush\ncredits_code,gear\ncredits_art,pen\nlonely\n");
    quiet([&] { store.LoadCredits(); });
    EXPECT_EQ(store.GetCreditImageName("credits_art"), "brush") << "the first row of a key";
    EXPECT_EQ(store.GetCreditImageName("credits_code"), "gear");
    EXPECT_EQ(store.GetCreditImageName("lonely"), "") << "a row short of its picture is turned away";
}

TEST_F(DataGuards, ActivePuzzleChangesAreAnnouncedOnce)
{
    std::vector<std::pair<int, int>> changes;
    // The listener has to exist before the first SetActivePuzzle, or that change would be missed.
    // It writes to the local changes by reference, so it is deleted before the test ends.
    auto* listener = runOnEvent(kORVEventActivePuzzleInGroupChanged, [&](const ORVEvent* e) {
        const auto* data = e->GetDataAs<ActionIntIntData>();
        changes.emplace_back(data->mFirst, data->mSecond);
        return false;
    });
    PuzzleGroup group(40);
    group.AddPuzzle(4);
    group.AddPuzzle(9);
    group.SetActivePuzzle(9);
    // Setting the puzzle that is already active announces nothing: three calls leave two entries,
    // each the group id followed by the new puzzle id. Adding puzzles is silent too.
    group.SetActivePuzzle(9);
    group.SetActivePuzzle(4);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{40, 9}, {40, 4}}));
    delete listener;
}

TEST_F(DataGuards, CurrentProbabilityFollowsTheRunningBoard)
{
    PuzzleDefinition puzzle;
    // The running phase counts from 1, so phase 3 picks -3, which becomes 0, and phase 4 picks 4.
    // Phase 9 lies past the four entries and falls back to the first.
    puzzle.seasonProbabilities = {1, 2, -3, 4};
    puzzle.UpdateCurrentProbability();
    EXPECT_FLOAT_EQ(puzzle.currentProbability, 1.0f) << "no board: the first entry";
    int phase = 3;
    // The source captures phase by reference, so the later assignments are seen without setting it
    // again; currentProbability still changes only when UpdateCurrentProbability runs.
    store.tierOrSeasonSource = [&] { return phase; };
    puzzle.UpdateCurrentProbability();
    EXPECT_FLOAT_EQ(puzzle.currentProbability, 0.0f) << "not above 0 is 0";
    phase = 4;
    puzzle.UpdateCurrentProbability();
    EXPECT_FLOAT_EQ(puzzle.currentProbability, 4.0f);
    phase = 9;
    puzzle.UpdateCurrentProbability();
    EXPECT_FLOAT_EQ(puzzle.currentProbability, 1.0f);
}

TEST_F(DataGuards, TheRemoteConfigurationIsTheServicesDocumentInTheBundle)
{
    // On this host the ads service's configuration is a document of the
    // bundle, which arrives with the session.
    bundle.write("Config/RemoteConfiguration.json", R"({"var_data-check_rq": 4, "server-serverFeaturesEnabled": false,
                                                        "var_data-friend_xp_bonus": 2.5, "ignored": null})");
    // The document is written before the session opens because it is read with the session; the
    // second document below likewise needs a new openAnalytics to take effect.
    gametest::openAnalytics();
    EXPECT_TRUE(Fuseboxx::getInstance()->IsGameConfigurationReceived());
    EXPECT_TRUE(store.ApplyRemoteConfiguration());
    EXPECT_EQ(store.check_rq, 4);
    EXPECT_FALSE(store.serverFeaturesEnabled);
    EXPECT_FLOAT_EQ(store.friend_xp_bonus, 2.5f);
    EXPECT_EQ(Fuseboxx::GetGameConfigurationValue("ignored"), "");
    // Not an object: no configuration, and the game data stays.
    bundle.write("Config/RemoteConfiguration.json", "[1, 2]");
    gametest::openAnalytics();
    // The 4 from the first session must be gone: a refused document leaves no values behind, and a
    // missing value reads as an empty string.
    EXPECT_EQ(Fuseboxx::GetGameConfigurationValue("var_data-check_rq"), "");
    gametest::closeAnalytics();
}

} // namespace

namespace {

TEST(DataGuardNumbers, HugePricesAndBonusesStayInsideAnInt)
{
    ResourceDefinition r;
    r.maxMarketPrice = INT_MAX;
    // INT_MAX has no exact float: it rounds up to 2147483648, one more than an int can hold, so
    // converting the price back needs a limit.
    r.marketPrice = static_cast<float>(INT_MAX);
    r.shownMarketPrice = INT_MAX;
    r.priceDropPerSale = 1.0f;
    r.RecoverMarketPrice();
    r.LowerMarketPriceAfterSale();
    EXPECT_EQ(r.shownMarketPrice, INT_MAX);
    // Five times INT_MAX would overflow, so the sale value stops at INT_MAX.
    EXPECT_EQ(r.GetSaleValue(5), INT_MAX);
    // 1e40 is beyond the range of a float. The result then falls back to the plain 1000 instead of
    // being held at the upper limit.
    datatest::freshProfile().ExperienceBonus = 1e40;
    PuzzleDefinition puzzle;
    puzzle.collectExperience = 1000;
    EXPECT_EQ(puzzle.GetExperienceWithBonus(), 1000) << "an infinite product is no bonus";
    // This product is finite but too large, about 1000 * 1e7 = 1e10, so here the result is held at
    // INT_MAX.
    Profile::getInstance()->ExperienceBonus = 1e7;
    EXPECT_EQ(puzzle.GetExperienceWithBonus(), INT_MAX);
    datatest::dropProfile();
}

} // namespace

#include "Challenges/RoyalQuestsManager.h"

namespace {

TEST(RoyalQuestProgress, CreditsOnlyTheEntrysUserOnItsOwnCopy)
{
    ServerQuestData quest;
    quest.QuestID = "q-17";
    quest.QuestDefinitionID = 2;
    // The user ana is listed twice, and progress goes to both records: 4 + 1 + 2 = 7 and 0 + 1 + 2
    // = 3, while bo stays at 1.
    quest.Participants = {{"ana", false, 4, false, false}, {"bo", false, 1, false, false}, {"ana", false, 0, false, false}};
    RoyalQuestProgress entry("ana", quest);
    EXPECT_FALSE(entry.hasFinishedPlaying);
    entry.quest.addParticipantProgress(entry.userId, 1);
    entry.quest.addParticipantProgress(entry.userId, 2);
    EXPECT_EQ(entry.quest.Participants[0].QuestProgress, 7);
    EXPECT_EQ(entry.quest.Participants[1].QuestProgress, 1);
    EXPECT_EQ(entry.quest.Participants[2].QuestProgress, 3);
    EXPECT_EQ(quest.Participants[0].QuestProgress, 4) << "the caller's record is not touched";
}

} // namespace

namespace {

TEST(ChallengeRecords, AnyTargetKindsAndObjectiveItems)
{
    const std::set<int> any = {0, 1, 2, 5, 6, 7, 8, 9, 12, 13, 20, 22, 23, 24, 25};
    // The range runs past both ends of the set, so -1, 26 and 27 are checked as well as the gaps
    // inside it.
    for (int kind = -1; kind <= 27; ++kind) {
        ChallengeDefinition challenge;
        challenge.objectiveKind = kind;
        EXPECT_EQ(challenge.IsAnyTargetType(), any.count(kind) == 1) << kind;
    }
    ChallengeDefinition challenge;
    // An empty piece between separators is skipped, but a piece that is not a number is kept as 0,
    // so four pieces give three items.
    challenge.ParseObjectiveItems("3;;7;x");
    EXPECT_EQ(challenge.objectiveItems, (std::vector<int>{3, 7, 0}));
    EXPECT_TRUE(challenge.HasObjectiveItem(7));
    EXPECT_FALSE(challenge.HasObjectiveItem(4));
    challenge.targetCount = 10;
    // AddProgress accumulates and returns true once the target is reached: 9 of 10 is not enough,
    // 9 + 1 is. After the reset, 3 is below the target again.
    EXPECT_FALSE(challenge.AddProgress(9));
    EXPECT_TRUE(challenge.AddProgress(1));
    challenge.ResetProgress();
    EXPECT_FALSE(challenge.SetProgress(3));
}

} // namespace
