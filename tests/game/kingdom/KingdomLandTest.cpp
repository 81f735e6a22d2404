// The kingdom map's layer and tables on their own: a site with no road is no
// destination, a save naming a spot our map no longer has is mended, the
// barrier's story ending after the map has gone touches no gone map, the
// crests won by research name pieces the almanac researches, and the map's
// own handler of the royal-quest notice's way into the last village.
#include "KingdomFixture.h"

#include "Data/CrestDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Kingdom/LandBarrier.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Social/LeaderboardPopup.h"
#include "UI/ConfirmationPopup.h"
#include "Village/VillageScene.h"
#include "game/support/Analytics.h"
#include "game/support/GameEventLog.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomLandTest : public KingdomFixture {};

} // namespace

// Every site of our map has its road: the route's first stop has a path;
// a spot whose record names no stop is refused, with no journey started.
TEST_F(KingdomLandTest, EverySiteHasItsRoadAndASiteWithoutOneIsNoDestination)
{
    ASSERT_NE(enterKingdom(), nullptr);
    LandLayer* land = map();
    for (const auto& [spotId, spot] : land->mmSpots) {
        if (spotId == 1)
            continue;
        SCOPED_TRACE(spotId);
        EXPECT_TRUE(land->hasRoute(spotId)) << "the site has its road";
        const LandSpotDefinition* record = DefinitionsManager::getInstance()->GetLandSpotDefinition(spotId);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->VillageId != -1 || land->mmBarriers.count(spotId)) << "a village or a barrier ends it";
    }
    // A spot whose record names no stop (Stonereach's site, of a land the
    // map does not show): no journey starts.
    gametest::EventLog events({kORVEventCaravanStart});
    ASSERT_TRUE(DefinitionsManager::getInstance()->GetLandSpotDefinition(201)->CaravanIds.empty());
    landSave()->SetSpotState(1, LandLayer::kSpotFinished);
    landSave()->SetSpotState(201, LandLayer::kSpotOpen);
    land->startTravelToSpot(201);
    EXPECT_EQ(land->getSpotState(201), LandLayer::kSpotOpen);
    EXPECT_EQ(landSave()->TravellingToSpot, -1);
    EXPECT_TRUE(land->canStartTravel());
    advance(3.0);
    EXPECT_EQ(events.count(kORVEventCaravanStart), 0);
}

// A save of an older map that sent the caravan to a spot our map has no
// more: the spot is forgotten, the caravan may go again, and with no site
// left open the waiting barrier opens.
TEST_F(KingdomLandTest, ASaveNamingASpotOurMapNoLongerHasIsMended)
{
    editLandSave([](LandSave* save) {
        for (int spot : {1, 2, 4, 6})
            save->SetSpotState(spot, LandLayer::kSpotLeft);
        save->SetSpotState(3, LandLayer::kSpotFinished);
        save->SetSpotState(5, LandLayer::kSpotWaitingBarrier);
        save->SetSpotState(9, LandLayer::kSpotReached);
        save->TravellingToSpot = 9;
        save->CurrentObstacleIndex = 0;
    });
    for (int village : {1, 2, 3, 5})
        Profile::getInstance()->SetVillageStatus(village, 3);
    ASSERT_NE(enterKingdom(), nullptr);
    advance(1.5);
    EXPECT_EQ(landSave()->SpotsStates.count(9), 0u) << "forgotten";
    EXPECT_EQ(landSave()->TravellingToSpot, -1);
    EXPECT_TRUE(map()->canStartTravel());
    EXPECT_EQ(map()->getSpotState(5), LandLayer::kSpotOpen) << "the cliffs open";
}

// The barrier's story queued while the map showed, and read after the map
// has gone: its end acts on no gone map; the next map replays the arrival
// and sets up.
TEST_F(KingdomLandTest, TheBarriersStoryReadAfterTheMapHasGoneActsOnNoGoneMap)
{
    editLandSave([](LandSave* save) {
        for (int spot : {1, 2, 4})
            save->SetSpotState(spot, LandLayer::kSpotLeft);
        save->SetSpotState(3, LandLayer::kSpotReached);
    });
    Profile::getInstance()->SetVillageStatus(1, 3);
    ASSERT_NE(enterKingdom(), nullptr);
    // The map is told not to show its notices (a popup in front); the story
    // waits in the queue.
    mScene->SetNotificationsEnabled(false);
    advance(1.1);
    ASSERT_NE(std::find(PNManager::getInstance()->QueuedKinds().begin(), PNManager::getInstance()->QueuedKinds().end(),
                        PNManager::kDialog),
              PNManager::getInstance()->QueuedKinds().end())
        << "the story waits";
    // The map goes; the story is read in the next scene.
    kiln::Scene* elsewhere = MWScene::create();
    kiln::Director::getInstance()->replaceScene(elsewhere);
    mScene = nullptr;
    advance(1.0);
    tapAwayDialogLines();
    EXPECT_EQ(landSave()->GetSpotState(3), LandLayer::kSpotReached) << "nothing set up without the map";
    // The map again: the arrival is replayed, the story told, the caravan
    // set up and the pass offered.
    ASSERT_NE(enterKingdom(), nullptr);
    advance(1.1);
    tapAwayDialogLines();
    EXPECT_EQ(map()->getSpotState(3), LandLayer::kSpotBuilt);
    EXPECT_NE(dynamic_cast<ConfirmationPopup*>(mScene->FindPopup(LandLayer::kPassBarrierPopup)), nullptr);
}

// The crests won by researching a piece name pieces the almanac lets the
// player research (found on a board, then researched).
TEST_F(KingdomLandTest, TheCrestsWonByResearchNamePiecesThatCanBeResearched)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    int researched = 0;
    for (const auto& [id, crest] : store->GetCrests()) {
        if (crest->ConditionType() != CrestDefinition::kResearchCondition)
            continue;
        SCOPED_TRACE(id);
        ++researched;
        const PuzzleDefinition* puzzle = store->GetPuzzleDefinition(crest->ConditionValue());
        ASSERT_NE(puzzle, nullptr) << "the crest names a piece";
        EXPECT_TRUE(puzzle->isDiscoverable) << "a piece the boards let the player find";
        EXPECT_GE(puzzle->GetResearchRequirement(), 1) << "and research";
    }
    EXPECT_GE(researched, 2) << "crests 3 and 4";
}

// The map's handler of the royal-quest notice's way (event 276): the village
// the player last played is entered and the social book opens there on its
// royal quests. A unit test of the handler: the notice that posts 276 is
// built in villages only, so no player's touch brings it to the map.
TEST_F(KingdomLandTest, TheMapsRoyalQuestWayEntersTheLastVillageWithTheBookOnItsQuests)
{
    struct Case {
        const char* name;
        bool secondVillageStarted;
        int entered;
    };
    for (const Case& c : {Case{"the first village finished", false, 1},
                          Case{"the second started after it", true, 2}}) {
        SCOPED_TRACE(c.name);
        restart(true);
        ASSERT_TRUE(gametest::adsService().loadConfiguration(
            R"({"server-royalQuestsEnabled": "1", "server-serverFeaturesEnabled": "1"})"));
        editLandSave([&c](LandSave* save) {
            save->SetSpotState(1, c.secondVillageStarted ? LandLayer::kSpotLeft : LandLayer::kSpotFinished);
            if (c.secondVillageStarted)
                save->SetSpotState(2, LandLayer::kSpotBuilt);
        });
        Profile::getInstance()->SetVillageStatus(1, 3);
        if (c.secondVillageStarted)
            Profile::getInstance()->SetVillageStatus(2, 1);
        ASSERT_NE(enterKingdom(), nullptr);
        gametest::EventLog asked({kORVEventOpenRoyalQuests});
        dispatchEvent(new ORVEvent("EnterLastVillageFromKingdom", kORVEventEnterLastActiveVillageOnRoyalQuests,
                                   new ORVEventData<std::string>("quest-7")));
        VillageScene* village = nullptr;
        LeaderboardPopup* book = nullptr;
        for (int i = 0; i < 20 * 20 && !book; ++i) {
            advance(0.05);
            village = dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene());
            book = village ? dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType)) : nullptr;
        }
        mScene = nullptr;
        ASSERT_NE(village, nullptr) << "the way leads off the map";
        EXPECT_EQ(village->GetVillageDefinition()->GetId(), c.entered) << "into the village last played";
        EXPECT_EQ(asked.count(kORVEventOpenRoyalQuests), 1) << "the village is asked once for the royal quests";
        ASSERT_NE(book, nullptr) << "the social book opens in the village";
        EXPECT_EQ(book->GetCurrentTab(), LeaderboardPopup::kTabRoyalQuests) << "on the royal quests";
    }
}
