// The challenges tab's caravan page: the skip price left by the first
// caravan challenge, and the purchase with runes.
#include "game/almanac/AlmanacFixture.h"

#include "Almanac/CaravanChallengesInstructionsTab.h"
#include "Almanac/EndlessChallengesInstructionsTab.h"
#include "Almanac/PuzzleDescriptionTextField.h"
#include "Data/CaravanDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Challenges/ChallengeManager.h"
#include "game/support/ChallengePlay.h"
#include "UI/MWButton.h"

namespace {

using almanactest::AlmanacFixture;
using gametest::EventLog;

// These tests check the caravan page both as a bare price formula and as a page of the opened
// almanac, where a tap on the skip button spends runes and sends events. The journey lives in
// singletons: startJourney marks caravan 1 as active in the Profile, brings its stop up and sets
// the progress of the first challenge there. In the tests that buy, the village is opened first,
// then the journey is set, then the rune balance, and only then the book. The last two tests build
// their pages directly, without the book.
class CaravanInstructionsTest : public AlmanacFixture {
protected:
    // A caravan journey under way, its board being played, its first
    // challenge the given share done (that challenge in `first`).
    CaravanDefinition* startJourney(double shareDone, ChallengeDefinition** first = nullptr)
    {
        Profile* profile = Profile::getInstance();
        profile->ActiveCaravan = 1;
        profile->PlayerOnCaravan = true;
        CaravanDefinition* caravan = DefinitionsManager::getInstance()->GetCaravanDefinition(1);
        if (!caravan || !gametest::reachCaravanStop(caravan->ChallengeGroup)) {
            // ADD_FAILURE records the failure but does not end the test, and an ASSERT_ macro
            // cannot be used in a function that returns a value. `first` is left untouched here,
            // so a caller that starts it at null can stop on it.
            ADD_FAILURE() << "caravan 1 and its stop";
            return caravan;
        }
        std::vector<ChallengeDefinition*>* list = ChallengeManager::getInstance()->GetChallengeList(3, -1);
        if (!list || list->empty()) {
            ADD_FAILURE() << "the stop has its challenges";
            return caravan;
        }
        ChallengeDefinition* challenge = list->front();
        // The cast cuts towards zero: half of a target of 5 gives 2.
        challenge->CurrentCount = static_cast<int>(shareDone * challenge->targetCount);
        if (first)
            *first = challenge;
        return caravan;
    }
};

TEST(CaravanSkipPriceTest, TheSkipCostsWhatIsLeftOfTheChallengeRoundedUp)
{
    struct Case {
        int progress, objective, price, expected;
    };
    // Of 40 with 21 done, 19 are left: 19 * 30 / 40 = 14.25, which costs 15. Progress is held
    // between 0 and the objective, so -5 costs the full 30 and not 34, and 55 costs nothing. An
    // objective of 0 gives 0 instead of a division by zero.
    for (const Case& c : {Case{0, 40, 30, 30}, Case{20, 40, 30, 15}, Case{21, 40, 30, 15}, Case{39, 40, 30, 1},
                          Case{40, 40, 30, 0}, Case{55, 40, 30, 0}, Case{-5, 40, 30, 30}, Case{3, 0, 30, 0},
                          Case{0, 10, 0, 0}})
        EXPECT_EQ(CaravanChallengesInstructionsTab::ComputeSkipPrice(c.progress, c.objective, c.price), c.expected)
            << c.progress << "/" << c.objective << " of " << c.price;
}

TEST_F(CaravanInstructionsTest, ABalanceEqualToThePriceBuysTheSkipAndClosesTheBook)
{
    ASSERT_NE(openVillage(), nullptr);
    unlockAllTabs();
    ChallengeDefinition* first = nullptr;
    CaravanDefinition* caravan = startJourney(0.5, &first);
    ASSERT_NE(caravan, nullptr);
    ASSERT_NE(first, nullptr);
    const int price =
        CaravanChallengesInstructionsTab::ComputeSkipPrice(first->CurrentCount, first->targetCount, caravan->SkipPrice);
    // A price of 0 would leave no skip to buy.
    ASSERT_GT(price, 0);
    Profile* profile = Profile::getInstance();
    // Adds the difference, which may be negative, so that the balance ends exactly at the price
    // whatever the profile started with.
    profile->AddRunes(price - profile->GetCurrencyAmount(2), "test");
    ASSERT_EQ(profile->GetCurrencyAmount(2), price);

    Almanac* book = openFromBottomBar();
    ASSERT_NE(book, nullptr);
    auto* page = dynamic_cast<CaravanChallengesInstructionsTab*>(book->GetRightTab());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetSkipPrice(), price);
    ASSERT_NE(page->GetSkipButton(), nullptr);
    EventLog log({kORVEventForceCaravanChallengeFinish, kORVEventSkipCaravanObstacleRequest});
    tap(worldCentre(page->GetSkipButton()));
    advance(1.0);
    EXPECT_EQ(profile->GetCurrencyAmount(2), 0);
    // Comparing the whole list checks the order too: the challenge is finished before the obstacle
    // is skipped, each once.
    EXPECT_EQ(log.seen, (std::vector<int>{kORVEventForceCaravanChallengeFinish, kORVEventSkipCaravanObstacleRequest}));
    EXPECT_EQ(_villageScene->FindPopup(17), nullptr);
}

TEST_F(CaravanInstructionsTest, TooFewRunesOfferMoreAndChangeNothing)
{
    ASSERT_NE(openVillage(), nullptr);
    unlockAllTabs();
    startJourney(0);
    Profile* profile = Profile::getInstance();
    // With no progress the skip costs the caravan's full price, and a single rune falls short of
    // it.
    profile->AddRunes(1 - profile->GetCurrencyAmount(2), "test");
    Almanac* book = openFromBottomBar();
    ASSERT_NE(book, nullptr);
    auto* page = dynamic_cast<CaravanChallengesInstructionsTab*>(book->GetRightTab());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetSkipButton(), nullptr);
    EventLog log({kORVEventSkipCaravanObstacleRequest});
    tap(worldCentre(page->GetSkipButton()));
    advance(1.0);
    EXPECT_EQ(profile->GetCurrencyAmount(2), 1);
    EXPECT_TRUE(log.seen.empty());
    // The book is still open, unlike after a purchase.
    EXPECT_NE(_villageScene->FindPopup(17), nullptr);
}

TEST_F(CaravanInstructionsTest, AMetObjectiveOffersNoSkipAndAnEmptyJourneyShowsItsNotice)
{
    ASSERT_NE(openVillage(), nullptr);
    CaravanDefinition* caravan = startJourney(1.0);
    auto* met = CaravanChallengesInstructionsTab::create(caravan, 314.205f, 560);
    ASSERT_NE(met, nullptr);
    EXPECT_EQ(met->GetSkipPrice(), 0);
    // A price of 0 takes the button away altogether.
    EXPECT_EQ(met->GetSkipButton(), nullptr);
    EXPECT_EQ(CaravanChallengesInstructionsTab::create(nullptr, 314.205f, 560), nullptr);
    // No challenge left: the notice instead of the instructions.
    const int group = caravan->ChallengeGroup;
    // The group is changed in the shared definition, so it is put back once the page is built; the
    // page keeps the notice it was built with.
    caravan->ChallengeGroup = 99; // a tier with no challenges
    ASSERT_NE(gametest::reachCaravanStop(99), nullptr);
    auto* empty = CaravanChallengesInstructionsTab::create(caravan, 314.205f, 560);
    caravan->ChallengeGroup = group;
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetHerold(), nullptr);
    // Without the herold, a child is the sign that something is shown.
    EXPECT_FALSE(empty->getChildren().empty());
}

TEST_F(CaravanInstructionsTest, AnEndlessVillageWithoutChallengesShowsTheFinishedNote)
{
    ASSERT_NE(openVillage(), nullptr);
    auto* page = EndlessChallengesInstructionsTab::create(_village, 314.205f, 560);
    ASSERT_NE(page, nullptr);
    // The page is still created when there is nothing to play: its text is empty and the herold is
    // missing, while the legend stays beside the note.
    EXPECT_TRUE(page->GetText().empty());
    EXPECT_EQ(page->GetHerold(), nullptr);
    EXPECT_NE(page->GetLegend(), nullptr);
    EXPECT_NE(page->GetFinishedNote(), nullptr);
}

} // namespace
