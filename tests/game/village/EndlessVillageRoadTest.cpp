// A finished village played on, as the player meets it: the first village
// built to its end, ended from its caravan, and entered again from the
// kingdom's map. Entered so, it is closed and plays its first endless
// preset: the herald's line, the preset's boards, its tier of endless
// challenges shown in the book and counting on its boards; a challenge met
// there is claimed from the book, paid once, and all of it stands after the
// game was quit and started again.
#include <gtest/gtest.h>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/StoryChallengeCell.h"
#include "Challenges/StoryChallengesTab.h"
#include "Data/ChallengeDefinition.h"
#include "Data/EndlessPresetDefinition.h"
#include "Data/VillageRules.h"
#include "Notifications/ChallengeNotification.h"
#include "Notifications/PNManager.h"
#include "Events/ORVEventDispatcher.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWRewardButton.h"
#include "UI/TopBar.h"
#include "game/support/GameEventLog.h"
#include "game/village/EndOfVillageRoad.h"
#include "kiln/2d/Label.h"
#include "kiln/extensions/TableView.h"

namespace endless_village_road {

constexpr int kFirstVillage = 1;
constexpr int kFirstVillageSpot = 1;
constexpr int kEndlessList = 2;
// The first village's first-time preset, and the challenge of its tier
// that asks for two visits of the farm.
constexpr int kFirstTimePreset = 1;
constexpr int kTwoFarmVisits = 41;

class EndlessVillageRoadTest : public gametest::EndOfVillageRoad {
protected:
    static ChallengeManager* hub() { return ChallengeManager::getInstance(); }

    // The book's challenges page, the village's list.
    StoryChallengesTab* openChallengesPage(VillageScene* village)
    {
        book_ = openTheBook(village, kAlmanacModeChallenges);
        return book_ ? dynamic_cast<StoryChallengesTab*>(book_->GetLeftTab()) : nullptr;
    }

    // The row the page shows for the challenge, or null.
    static StoryChallengeCell* rowOf(StoryChallengesTab* page, int challengeId)
    {
        kiln::extension::TableView* table = page->GetTableView();
        for (int i = 0; table && i < page->numberOfCellsInTableView(table); ++i)
            if (kiln::extension::TableViewCell* row = table->cellAtIndex(i))
                if (auto* cell = dynamic_cast<StoryChallengeCell*>(row->getChildByTag(StoryChallengesTab::kCellTag));
                    cell && cell->GetChallenge() && cell->GetChallenge()->id == challengeId)
                    return cell;
        return nullptr;
    }

    void closeTheBook(VillageScene* village)
    {
        EXPECT_TRUE(closeThePopup(village, 17));
        runFor(1.0);
    }

    // The farm entered from the village and left again by the back key.
    VillageScene* visitTheFarm(VillageScene* village)
    {
        BoardScene* farm = enterTheFarmAndSettle(village);
        if (!farm)
            return nullptr;
        VillageScene* back = leaveTheBoard(farm);
        if (back) {
            runFor(2.0);
            tapAwayDialogLines(3.0);
        }
        return back;
    }

    Almanac* book_ = nullptr;
};

TEST_F(EndlessVillageRoadTest, TheEndedFirstVillageEnteredFromTheKingdomOffersAnEndlessChallengePlayedAndClaimed)
{
    // The first village built to its end and ended from its caravan.
    KingdomScene* kingdom = endTheFirstVillage();
    ASSERT_NE(kingdom, nullptr);
    EXPECT_EQ(Profile::getInstance()->GetVillageStatus(kFirstVillage), 3);
    // The caravan has gone with no new village entered: the level counts
    // from its start.
    Profile* player = Profile::getInstance();
    ASSERT_GT(player->ExpLevelStart, 0) << "a level past the first";
    EXPECT_GE(player->ExpCurrent, static_cast<uint32_t>(player->ExpLevelStart));

    // Entered again from the map: closed, playing its first-time preset,
    // its tier of endless challenges handed out and shown.
    gametest::EventLog shown({kORVEventEnableEndlessChallengeTier, kORVEventNewEndlessChallenge});
    VillageScene* village = enterFromTheKingdom(kingdom, kFirstVillageSpot);
    ASSERT_NE(village, nullptr);
    // Its bar shows the level's progress from the level's start.
    EXPECT_GE(player->ExpCurrent, static_cast<uint32_t>(player->ExpLevelStart));
    ASSERT_TRUE(village->GetTopBar() && village->GetTopBar()->GetExperienceText());
    const std::string progress = village->GetTopBar()->GetExperienceText()->getString();
    EXPECT_TRUE(!progress.empty() && progress.front() != '-') << progress;
    VillageDefinition* definition = village->GetVillageDefinition();
    EXPECT_TRUE(village->IsClosedVillageEntry());
    EXPECT_EQ(definition->GetVillageState(), 4);
    ASSERT_NE(definition->GetCurrentEndlessPreset(), nullptr) << "a closed village plays a preset";
    EXPECT_EQ(definition->GetCurrentEndlessPreset()->Id, kFirstTimePreset);
    EXPECT_EQ(definition->GetRules()->BoardMode, 2) << "its boards count for the endless challenges";
    EXPECT_EQ(shown.count(kORVEventEnableEndlessChallengeTier), 1);
    const int offered = hub()->GetChallengesCount(kEndlessList, kFirstVillage);
    ASSERT_GT(offered, 0) << "the preset's tier is the village's list";
    EXPECT_EQ(shown.count(kORVEventNewEndlessChallenge), offered) << "each one announced";
    ChallengeDefinition* visits = hub()->GetChallengeDefinition(kTwoFarmVisits);
    ASSERT_NE(visits, nullptr);
    ASSERT_EQ(visits->State, 1) << "offered";
    // The offers a closed village shows on entry, closed as a player closes them.
    closeTheOffers(village);
    tapAwayDialogLines();
    StoryChallengesTab* page = openChallengesPage(village);
    ASSERT_NE(page, nullptr) << "the book opens on the challenges (" << noticeState(village) << ", book "
                             << (book_ != nullptr) << ")";
    EXPECT_EQ(page->GetListKind(), StoryChallengesTab::kEndlessList);
    EXPECT_NE(rowOf(page, kTwoFarmVisits), nullptr) << "the book shows it";
    closeTheBook(village);

    // Played on the farm: once, then after a restart once more.
    village = visitTheFarm(village);
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(visits->CurrentCount, 1) << "the farm entered counts for the closed village";
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    visits = hub()->GetChallengeDefinition(kTwoFarmVisits);
    ASSERT_EQ(village->GetVillageDefinition()->GetCurrentEndlessPreset()->Id, kFirstTimePreset) << "kept";
    EXPECT_EQ(visits->CurrentCount, 1) << "and its count";
    closeTheOffers(village);
    tapAwayDialogLines();
    // An offer held back by a lesson's line shows once the line is read.
    closeTheOffers(village);
    // The second visit meets it: its notice shows its reward, claimed by a
    // tap (two quick ones: paid once).
    Profile* profile = Profile::getInstance();
    BoardScene* farm = enterTheFarm(village);
    ASSERT_NE(farm, nullptr);
    // What the farm's entry cost is paid by now.
    const int gold = profile->GetCurrencyAmount(CurrencyGold);
    ChallengeNotification* notice = nullptr;
    for (int i = 0; i < 60 * 10 && !notice; ++i) {
        frame();
        auto* current = dynamic_cast<ChallengeNotification*>(PNManager::getInstance()->GetCurrentNotification());
        if (current && current->GetChallengeId() == kTwoFarmVisits && current->GetRewardButton())
            notice = current;
    }
    ASSERT_NE(notice, nullptr) << "the met challenge's notice (" << noticeState(farm) << ")";
    EXPECT_TRUE(visits->completed) << "met at the second visit";
    runFor(0.5);
    doubleTap(notice->GetRewardButton());
    runFor(3.0);
    EXPECT_EQ(visits->State, 4) << "claimed";
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold + visits->rewards.front().second) << "paid once";
    runFor(2.0);
    closeLessonPopup(farm);
    tapAwayDialogLines(3.0);
    village = leaveTheBoard(farm);
    ASSERT_NE(village, nullptr);
    runFor(2.0);
    // A lesson's line said on the way back takes the next touch: read and
    // tapped away before the book's button.
    tapAwayDialogLines(3.0);
    page = openChallengesPage(village);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rowOf(page, kTwoFarmVisits), nullptr) << "the book lists it no more";
    closeTheBook(village);

    // And so it stands after a restart.
    const int paid = profile->GetCurrencyAmount(CurrencyGold);
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    profile = Profile::getInstance();
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), paid);
    const std::vector<ChallengeDefinition*>* list = hub()->GetChallengeList(kEndlessList, kFirstVillage);
    ASSERT_NE(list, nullptr);
    for (const ChallengeDefinition* left : *list)
        EXPECT_NE(left->id, kTwoFarmVisits) << "a claimed challenge leaves the list";
    EXPECT_EQ(static_cast<int>(list->size()), offered - 1);
}

} // namespace endless_village_road
