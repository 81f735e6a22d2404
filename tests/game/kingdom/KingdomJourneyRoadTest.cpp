// The kingdom's whole road as a player takes it: from the first village's
// caravan, the caravan sent from each site's bubble, its stops passed with
// its popup's runes, each village founded, named, entered, finished and left
// by its own caravan, the castle built for the ford's stop, the ford paid,
// the island village over it, the hollow and the moor beyond it, the end
// game begun once the last of them is ended, and the cliffs at the end of
// the land's road reached, with a restart in the middle of a journey. Every
// step is a touch on what the screen shows.
#include <algorithm>
#include <string>
#include <vector>

#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Kingdom/EnterKingdomNamePopup.h"
#include "Kingdom/KingdomLabel.h"
#include "Kingdom/StartEndGamePopup.h"
#include "game/support/ScreenReader.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MessagePopup.h"
#include "game/support/Analytics.h"
#include "game/support/KingdomRoad.h"
#include "game/support/TutorialState.h"

namespace kingdom_journey_road {

// The end game's lesson, its lines before the castle's story page and its
// line after it.
constexpr int kEndGameLesson = 58;
constexpr int kEndGameLine = 223;
constexpr int kEndGameFarewell = 224;

} // namespace kingdom_journey_road

namespace {

class KingdomJourneyRoadTest : public gametest::KingdomRoad {
protected:
    // A finished village's next site: open once the village is left, the
    // caravan sent there from its bubble (the site waits for no piece),
    // past its stop, and the village founded, named and entered, or null.
    VillageScene* onToTheSite(int spotId)
    {
        if (spotState(spotId) != LandLayer::kSpotOpen) {
            ADD_FAILURE() << "site " << spotId << " is open: " << states();
            return nullptr;
        }
        if (!sendTheCaravanTo(spotId)) {
            ADD_FAILURE() << "the caravan goes to site " << spotId << ": " << states();
            return nullptr;
        }
        runFor(LandLayer::kLegTime + 0.5);
        passTheStops(spotId);
        if (testing::Test::HasFatalFailure())
            return nullptr;
        return nameAndEnter(spotId);
    }

    // What the map shows on arrival answered as the player answers it (its
    // lines tapped away, heard in order, the kingdom named where the finger
    // points at its banner, other popups closed) until the popup of the
    // given type is on top; that popup, or null.
    MWPopup* answerTheMapUntil(KingdomScene* scene, int popupType, std::vector<int>& saidSoFar)
    {
        for (int round = 0; round < 40; ++round) {
            if (MWPopup* top = scene->GetTopPopup()) {
                if (top->GetPopupType() == popupType)
                    return top;
                if (auto* levelUp = dynamic_cast<LevelUpPopup*>(top)) {
                    tap(levelUp->GetContinueButton());
                    runFor(2.0);
                } else if (auto* naming = dynamic_cast<EnterKingdomNamePopup*>(top)) {
                    tap(naming->GetEditBox());
                    for (int i = 0; i < 30; ++i)
                        controller_->getView()->deleteBackward();
                    controller_->getView()->insertText("Fernvale");
                    tap(naming->GetContinueButton());
                    runFor(1.0);
                } else if (!closeTheTopPopup(scene)) {
                    ADD_FAILURE() << "popup " << top->GetPopupType() << " shows a button that closes it";
                    return nullptr;
                }
                continue;
            }
            const std::vector<int> lines = hearTheLines(1.0);
            saidSoFar.insert(saidSoFar.end(), lines.begin(), lines.end());
            KingdomLabel* banner = map() ? map()->getKingdomLabel() : nullptr;
            const gametest::Screen screen = gametest::ScreenReader::read();
            const std::optional<kiln::Rect> box = banner ? gametest::ScreenReader::shownBox(banner) : std::nullopt;
            if (lines.empty() && !screen.line && screen.finger && screen.finger->settled && box &&
                box->containsPoint(screen.finger->target)) {
                tap(banner);
                runFor(0.5);
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(KingdomJourneyRoadTest, TheCaravanTakesTheRoadThroughEverySiteAcrossARestartToTheEndGameAndItsLastBarrier)
{
    // The road's tolls are paid with runes, bought in the in-app shop
    // wherever the purse is short.
    VillageScene* village = backInTheFinishedFirstVillage();
    ASSERT_NE(village, nullptr);
    // The mill's site: its pieces not found yet, the runes open its way and
    // the caravan goes, stop by stop, with a restart after the first.
    village = toTheMillsVillage(village, true);
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->GetVillageDefinition()->GetId(), 2);

    // The mill's village done and left: the miners' site opens.
    ASSERT_NE(finishAndLeave(village), nullptr);
    ASSERT_EQ(spotState(2), LandLayer::kSpotFinished);
    ASSERT_EQ(spotState(4), LandLayer::kSpotOpen);
    ASSERT_TRUE(openTheWayWithRunes(4)) << states();
    ASSERT_TRUE(sendTheCaravanTo(4)) << states();
    runFor(LandLayer::kLegTime + 0.5);
    passTheStops(4);
    village = nameAndEnter(4, refusedName());
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->GetVillageDefinition()->GetId(), 3);

    // The miners' village done and left: no site is left open, so the ford
    // opens.
    ASSERT_NE(finishAndLeave(village), nullptr);
    ASSERT_EQ(spotState(3), LandLayer::kSpotOpen);

    // The ford: a tap on its site sends the caravan at once. Its stop waits
    // for the castle: the lesson asks for the keep, which is built.
    tapOnMap(map()->mmSpots.at(3));
    runFor(0.5);
    ASSERT_EQ(spotState(3), LandLayer::kSpotTravelledTo) << states();
    runFor(LandLayer::kLegTime + 0.5);
    clearTheWay(kingdom());
    gametest::adsService().reset();
    ASSERT_TRUE(buildTheKeep()) << states();
    clearTheWay(kingdom());
    // Kept with the profile's built pieces at once (the castle shop's next
    // stage follows from them), and told to the analytics catalogue.
    const std::vector<int>& built = Profile::getInstance()->KingdomBuildingsHistory;
    EXPECT_NE(std::find(built.begin(), built.end(), 1), built.end()) << "the keep is among the built pieces";
    EXPECT_EQ(gametest::analyticsLines("Log Castle built Entity name=castle_keep").size(), 1u);
    // The castle stands: the next time the map opens, the caravan's arrival
    // at its stop is told and the stop passed.
    ASSERT_NE(continueAfterARestart<KingdomScene>(), nullptr);
    passTheStops(3);
    // The barrier's story, then the caravan sets up before the ford and its
    // pass is offered: the runes are paid.
    EXPECT_TRUE(lineShows(MWScene::GetText("dlg_barrier_story"))) << "the barrier's story is told";
    EXPECT_EQ(spotState(3), LandLayer::kSpotReached) << "the caravan sets up once it is told";
    tapAwayDialogLines();
    ASSERT_EQ(spotState(3), LandLayer::kSpotBuilt) << states();
    ASSERT_NE(kingdom()->FindPopup(LandLayer::kPassBarrierPopup), nullptr)
        << "the ford's pass is offered (" << noticeState(kingdom()) << ")";
    ASSERT_TRUE(payThePass());
    EXPECT_EQ(spotState(3), LandLayer::kSpotFinished) << "the ford is open";

    // Over the ford, the island's site opens; the cliffs, a barrier, wait
    // until no site is left open. The island is founded, named, entered,
    // finished and left as the villages before it, and after it the hollow
    // and the moor.
    ASSERT_EQ(spotState(6), LandLayer::kSpotOpen) << states();
    EXPECT_EQ(spotState(5), LandLayer::kSpotWaitingBarrier) << states();
    ASSERT_TRUE(openTheWayWithRunes(6)) << states();
    ASSERT_TRUE(sendTheCaravanTo(6)) << states();
    runFor(LandLayer::kLegTime + 0.5);
    passTheStops(6);
    village = nameAndEnter(6, refusedName());
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->GetVillageDefinition()->GetId(), 5);
    ASSERT_NE(finishAndLeave(village), nullptr);
    ASSERT_EQ(spotState(6), LandLayer::kSpotFinished) << states();
    EXPECT_EQ(spotState(5), LandLayer::kSpotWaitingBarrier) << "the hollow's site is open: " << states();

    // The hollow, beside the island, its way free.
    village = onToTheSite(7);
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->GetVillageDefinition()->GetId(), 4);
    EXPECT_EQ(Profile::getInstance()->GetVillageStatus(4), 1) << "the hollow is begun";
    ASSERT_NE(finishAndLeave(village), nullptr);
    ASSERT_EQ(spotState(7), LandLayer::kSpotFinished) << states();
    EXPECT_EQ(spotState(5), LandLayer::kSpotWaitingBarrier) << "the moor's site is open: " << states();
    EXPECT_FALSE(Profile::getInstance()->AreAllVillagesCompleted()) << "the moor is still to come";

    // The moor, the vale's last village: once it is ended every main
    // village is, and back on the map the end game begins: its lines, the
    // castle's story page, and a last line once the page is closed.
    village = onToTheSite(8);
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->GetVillageDefinition()->GetId(), 7);
    EXPECT_EQ(village->GetVillageDefinition()->GetEntityCount(118), 0) << "the moor's town hall is put up by the player";
    finishTheVillage(village);
    {
        // Its build brings the painter's lesson.
        const std::vector<int> asked = gametest::tutorialRequests();
        EXPECT_NE(std::find(asked.begin(), asked.end(), 40), asked.end()) << "the painter's lesson is asked for";
    }
    village = continueAfterARestart<VillageScene>();
    ASSERT_NE(village, nullptr);
    KingdomScene* scene = leaveByTheCaravan(village);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(Profile::getInstance()->AreAllVillagesCompleted());
    using namespace kingdom_journey_road;
    std::vector<int> before;
    auto* endGame = dynamic_cast<StartEndGamePopup*>(answerTheMapUntil(scene, StartEndGamePopup::kPopupType, before));
    ASSERT_NE(endGame, nullptr) << "the end game's page opens (heard" << heard(before) << ", " << noticeState(scene)
                                << ")";
    EXPECT_TRUE(said(before, kEndGameLine)) << "heard" << heard(before);
    runFor(0.5);
    tap(endGame->GetContinueButton());
    runFor(1.0);
    EXPECT_EQ(scene->FindPopup(StartEndGamePopup::kPopupType), nullptr) << "its continue closes the page";
    const std::vector<int> after = hearTheLines(6.0);
    EXPECT_TRUE(said(after, kEndGameFarewell)) << "heard" << heard(after);
    EXPECT_TRUE(TutorialManager::getInstance()->wasTutorialPlayed(kEndGameLesson));
    clearTheWay(scene);
    tapTheGround();
    ASSERT_EQ(spotState(8), LandLayer::kSpotFinished) << states();
    ASSERT_EQ(spotState(5), LandLayer::kSpotOpen) << "the cliffs open once the moor is done";

    // The cliffs: the end of the land's road tells why the caravan stops.
    tapTheGround();
    tapOnMap(map()->mmSpots.at(5));
    runFor(0.5);
    ASSERT_EQ(spotState(5), LandLayer::kSpotTravelledTo) << states();
    runFor(LandLayer::kLegTime + 0.5);
    passTheStops(5);
    EXPECT_TRUE(lineShows(MWScene::GetText("dlg_barrier_story")));
    tapAwayDialogLines();
    EXPECT_EQ(spotState(5), LandLayer::kSpotBuilt) << states();
    auto* message = dynamic_cast<MessagePopup*>(kingdom()->FindPopup(LandLayer::kBarrierMessagePopup));
    ASSERT_NE(message, nullptr) << "the cliffs explain themselves (" << noticeState(kingdom()) << ")";
}

namespace kingdom_journey_road {

// Our achievements counted within one village from its first entry.
constexpr int kSettlerAchievement = 22;   // buildings put up in the village
constexpr int kFarmsteadAchievement = 23; // its farm entered

AchievementDefinition* achievement(int id)
{
    AchievementManager* achievements = AchievementManager::getInstance();
    return achievements ? achievements->GetAchievementDefinition(id) : nullptr;
}

} // namespace kingdom_journey_road

// What the first village built and the visits to its farm count towards the
// trophies of one village; the second village, entered for the first time,
// counts them again from nought, and what it builds counts there.
TEST_F(KingdomJourneyRoadTest, ANewVillageCountsItsBuildingsAndFarmVisitsFromNought)
{
    using namespace kingdom_journey_road;
    VillageScene* village = backInTheFinishedFirstVillage();
    ASSERT_NE(village, nullptr);
    clearTheWay(village);
    BoardScene* farm = enterTheFarm(village);
    ASSERT_NE(farm, nullptr) << "the first village's farm is entered (" << noticeState(village) << ")";
    runFor(2.0);
    closeLessonPopup(farm);
    tapAwayDialogLines(3.0);
    village = leaveTheBoard(farm);
    ASSERT_NE(village, nullptr);
    AchievementDefinition* settler = achievement(kSettlerAchievement);
    AchievementDefinition* farmstead = achievement(kFarmsteadAchievement);
    ASSERT_NE(settler, nullptr);
    ASSERT_NE(farmstead, nullptr);
    EXPECT_GE(settler->CurrentScore, 3) << "the granary, the great granary and the bell tower count";
    EXPECT_GE(farmstead->CurrentScore, 1) << "the farm entered counts";

    village = toTheMillsVillage(village);
    ASSERT_NE(village, nullptr);
    settler = achievement(kSettlerAchievement);
    farmstead = achievement(kFarmsteadAchievement);
    EXPECT_EQ(settler->CurrentScore, 0) << "the new village counts its buildings from nought";
    EXPECT_EQ(farmstead->CurrentScore, 0) << "and its farm's visits";
    EXPECT_FALSE(settler->IsDone);

    // The new village's first building counts there. (A later launch
    // recounts the trophy as the most buildings any one village has.)
    clearTheWay(village);
    ASSERT_TRUE(haveThePriceOf(village, DefinitionsManager::getInstance()->GetEntityDefinition(gametest::kGranary)));
    clearTheWay(village);
    buyBuilding(village, gametest::kGranary);
    MapSlotDefinition* slot = markedSlot(village);
    ASSERT_NE(slot, nullptr);
    tapSlot(village, slot);
    tapSlot(village, slot);
    runFor(3.5);
    ASSERT_EQ(slot->GetCurrentEntityId(), gametest::kGranary);
    EXPECT_EQ(achievement(kSettlerAchievement)->CurrentScore, 1);
}
