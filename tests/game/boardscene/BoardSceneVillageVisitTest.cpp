// A village's boards played to their end: each counts one visit of its kind,
// kept in the village's saved document (also across a restart, and beside
// what else the document holds), and the first farm's tutorial on the way
// back once its first two challenges are claimed.
#include "BoardSceneFixture.h"
#include "game/support/ChallengePlay.h"

#include <rapidjson/document.h>

#include "Data/ChallengeDefinition.h"
#include "Data/VillageDefinition.h"
#include "game/support/TutorialState.h"

namespace boardscenetest {
namespace {

// Works on village 1's definition and checks it from three sides: the counters in memory, the JSON
// text that CloudSaveManager holds, and the log of tutorials asked for. A board is entered through
// the fixture, ended, and the VillageScene that follows is compared with the definition. The
// tutorial tests post the claim event themselves instead of playing the challenges. Tutorial state
// is shared by the whole process, so it is cleared around each test and again before each event
// whose requests are counted.
class BoardSceneVillageVisitTest : public BoardSceneFixture {
protected:
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        gametest::resetTutorials();
    }
    void TearDown() override
    {
        gametest::resetTutorials();
        BoardSceneFixture::TearDown();
    }

    // Looked up afresh at each call, never kept: the first test destroys and rebuilds
    // DefinitionsManager halfway, and a pointer held across that would dangle.
    static VillageDefinition* village() { return DefinitionsManager::getInstance()->GetVillageDefinition(1); }

    // Gives null when the village is undefined or its scene cannot be made, so callers assert on
    // the result before using it. The board types follow the visit counters: 1 farm, 2 mine, 3
    // sea.
    BoardScene* enterVillageBoard(int boardType)
    {
        if (!village())
            return nullptr;
        village()->ActivateBoardPuzzles();
        if (!makeVillageScene(boardType, village()))
            return nullptr;
        showBoardScene();
        advance(0.5);
        return _scene;
    }

    // The parsed document keeps its own copies of the strings, so it may outlive the local text.
    // An empty or malformed save leaves it null instead of an object, which is why callers assert
    // IsObject() before they look up a key.
    static rapidjson::Document villageDocument()
    {
        rapidjson::Document document;
        const std::string text = CloudSaveManager::getInstance()->readSave("VillageDefs/villageDefSave1.orv");
        document.Parse(text.c_str(), text.size());
        return document;
    }

    // Registers the challenge only when the tables lack it. A challenge found again still has the
    // State an earlier step gave it, so the tests set State before every event.
    static ChallengeDefinition* challenge(int id)
    {
        ChallengeManager* manager = ChallengeManager::getInstance();
        if (!manager->GetChallengeDefinition(id))
            gametest::registerChallenge(id, 0, 1, 0, -1, 1);
        return manager->GetChallengeDefinition(id);
    }
};

TEST_F(BoardSceneVillageVisitTest, EachBoardPlayedCountsOneVisitOfItsKindAndTheVillageKeepsIt)
{
    // The farm comes twice, so its count has to grow from a kept value and not just be set to 1.
    // The expected counts end as 2, 1, 1; index 0 stays unused because kinds start at 1.
    const int kinds[] = {1, 2, 3, 1};
    int expected[4] = {0, 0, 0, 0};
    for (int type : kinds) {
        SCOPED_TRACE(testing::Message() << "board " << type);
        BoardScene* scene = enterVillageBoard(type);
        ASSERT_NE(scene, nullptr);
        // Ending the board brings in another scene, which may drop the last reference to this one.
        // The extra reference keeps it alive for the second Finish and the back press.
        scene->retain();
        // The end asked for twice (a back press after the result) counts once.
        scene->Finish(false, 0, false);
        scene->Finish(true, 0, true);
        scene->OnBackButton(nullptr);
        VillageScene* back = sceneAfterTheBoard();
        ASSERT_NE(back, nullptr) << "back to the village";
        EXPECT_EQ(back->GetVillageDefinition(), village());
        scene->release();
        ++expected[type];
        // All three kinds are compared after every board, so a visit credited to the wrong kind
        // fails at the board that caused it.
        for (int kind = 1; kind <= 3; ++kind)
            EXPECT_EQ(village()->GetBoardVisits(kind), expected[kind]) << "kind " << kind;
    }
    // The village's document holds the counts under its own keys.
    const rapidjson::Document document = villageDocument();
    ASSERT_TRUE(document.IsObject());
    const rapidjson::Value& root = document["VillageDefinition"];
    EXPECT_EQ(root["ID"].GetInt(), 1);
    EXPECT_EQ(root["FarmVisits"].GetInt(), 2);
    EXPECT_EQ(root["MineVisits"].GetInt(), 1);
    EXPECT_EQ(root["SeaVisits"].GetInt(), 1);

    // A new run reads the counts back from the container on disk, written
    // once the next scene has come (a game scene closes the change's save).
    // The village the board went back to is closed first: its bars listen to
    // the store that is made anew.
    kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
    advance(0.5);
    CloudSaveManager::getInstance()->finishSceneTransitionTransaction();
    restartStore();
    // The profile goes before the definitions and comes back only once they are loaded again.
    Profile::destroy();
    DefinitionsManager::destroy();
    DefinitionsManager::create();
    // Whatever the loading prints is captured and thrown away, to keep it out of the test's
    // output.
    testing::internal::CaptureStdout();
    DefinitionsManager::getInstance()->LoadStaticDefinitions();
    DefinitionsManager::getInstance()->LoadDynamicDefinitions();
    testing::internal::GetCapturedStdout();
    Profile::create();
    // Loading the definitions alone restores no visits. This zero shows that the 2, 1, 1 below
    // come from Load() and not from memory left over.
    EXPECT_EQ(village()->GetBoardVisits(1), 0);
    EXPECT_EQ(village()->Load(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(village()->GetBoardVisits(1), 2);
    EXPECT_EQ(village()->GetBoardVisits(2), 1);
    EXPECT_EQ(village()->GetBoardVisits(3), 1);
    EXPECT_EQ(village()->GetBoardVisits(4), 0) << "no such kind";
}

TEST_F(BoardSceneVillageVisitTest, SavingTheVisitsKeepsWhatElseTheDocumentHolds)
{
    // The mine and sea keys are left out on purpose, while BuildingsHistory and meVillageState
    // stand for data that the visit counters have no part in.
    const std::string before =
        "{\"VillageDefinition\":{\"ID\":1,\"FarmVisits\":2,\"BuildingsHistory\":[4,7],\"meVillageState\":1}}";
    CloudSaveManager::getInstance()->writeSave("VillageDefs/villageDefSave1.orv", before.c_str(),
                                               static_cast<int64_t>(before.size()));
    ASSERT_EQ(village()->Load(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(village()->GetBoardVisits(1), 2);
    // Load() has brought in 2 farm visits, so this makes 3.
    village()->AddBoardVisit(1, 1);
    village()->AddBoardVisit(9, 1); // no such board: nothing
    village()->Save();
    const rapidjson::Document document = villageDocument();
    ASSERT_TRUE(document.IsObject());
    const rapidjson::Value& root = document["VillageDefinition"];
    EXPECT_EQ(root["FarmVisits"].GetInt(), 3);
    // The key was absent from the text written above; saving adds it with a zero.
    EXPECT_EQ(root["MineVisits"].GetInt(), 0);
    ASSERT_TRUE(root.HasMember("BuildingsHistory")) << "the buildings are the village's, not the board's";
    EXPECT_EQ(root["BuildingsHistory"].Size(), 2u);
    EXPECT_EQ(root["meVillageState"].GetInt(), 1);
}

TEST_F(BoardSceneVillageVisitTest, TheFirstFarmsTwoClaimedChallengesLeadToTheWayBack)
{
    BoardScene* scene = enterVillageBoard(1);
    ASSERT_NE(scene, nullptr);
    // One row is a whole situation: claimed is the id the event carries, state3 and state4 are the
    // states of challenges 3 and 4 at that moment (4 is claimed), and tutorial says whether number
    // 25 is to be asked for.
    struct Case {
        const char* what;
        int farmVisits;
        bool seen;
        int claimed;
        int state3, state4;
        bool tutorial;
    };
    const Case cases[] = {
        {"challenge 3 claimed after 4", 0, false, 3, 4, 4, true},
        {"challenge 4 claimed after 3", 0, false, 4, 4, 4, true},
        {"the farm was played before", 1, false, 3, 4, 4, false},
        {"the tutorial was seen", 0, true, 3, 4, 4, false},
        {"another challenge claimed", 0, false, 5, 4, 4, false},
        {"challenge 4 not claimed yet", 0, false, 3, 4, 2, false},
    };
    // One board scene serves all the rows, so each row sets every condition anew and inherits
    // nothing from the row before.
    for (const Case& c : cases) {
        village()->farmVisits = c.farmVisits;
        // Has to come before the marking below, which it would otherwise wipe out. It also empties
        // the request log, so the count belongs to this row alone.
        gametest::resetTutorials();
        if (c.seen)
            gametest::markTutorialsPlayed({25});
        challenge(3)->State = c.state3;
        challenge(4)->State = c.state4;
        dispatchEvent(new ORVEvent("Village challenge claimed", kORVEventVillageChallengeClaimed,
                                   new ORVEventData<int>(c.claimed)));
        const std::vector<int>& asked = gametest::tutorialRequests();
        // An exact count: a second request for the same event fails as well. The first two rows
        // differ only in the id claimed last, so the order of the two claims must not matter.
        EXPECT_EQ(std::count(asked.begin(), asked.end(), 25), c.tutorial ? 1 : 0) << c.what;
    }
}

TEST_F(BoardSceneVillageVisitTest, ACaravanBoardLeadsToNoVillageTutorial)
{
    VillageRules* rules = farmRules({3, 0, 0, 0});
    rules->BoardMode = 3;
    ASSERT_NE(enter(rules, 1), nullptr);
    // Cleared after the board is entered, so requests made while it opened do not count and the
    // log can be expected to be wholly empty.
    gametest::resetTutorials();
    // The same states and claimed id as the first row of the test before, so what differs is the
    // board.
    challenge(3)->State = 4;
    challenge(4)->State = 4;
    dispatchEvent(new ORVEvent("Village challenge claimed", kORVEventVillageChallengeClaimed,
                               new ORVEventData<int>(3)));
    EXPECT_TRUE(gametest::tutorialRequests().empty());
}

} // namespace
} // namespace boardscenetest
