// The rules behind the challenge rows and the daily calendar: what a reward
// preview shows (the first two rewards, experience with the player's bonus,
// a puzzle as one), the rune price of skipping a wait, the objective's text,
// and which days the calendar shows.
#include "ChallengeFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BoardScene/BoardGuiSheet.h"
#include "Challenges/ChallengeCell.h"
#include "Challenges/ChallengeRepresentationNode.h"
#include "Challenges/DailyRewardPopup.h"
#include "Challenges/GenericChallengeCell.h"
#include "Challenges/StoryChallengeCell.h"
#include "UI/MWRewardButton.h"
#include "kiln/2d/Menu.h"
#include "Challenges/TimeEventHandler.h"
#include "Data/DailyRewardDefinition.h"
#include "UI/MWScale9Node.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "game/support/InTheLongestLanguages.h"
#include "game/support/WorldBox.h"

namespace challengetest {
namespace {

// The cells and icons take their pictures from the atlases and the board sheet, so these are
// loaded before each test, on top of what the challenge fixture prepares.
class ChallengeCellsTest : public ChallengeFixture {
protected:
    void SetUp() override
    {
        ChallengeFixture::SetUp();
        // Holds back what the loading prints. The capture must be ended by GetCapturedStdout()
        // below, whose text is dropped, before another one can begin.
        testing::internal::CaptureStdout();
        Loading::LoadGlobalAtlases();
        Loading::LoadAdditionalAtlases();
        LoadBoardGuiSheet();
        testing::internal::GetCapturedStdout();
    }

    // Lists the texts of the node's direct children in child order. Labels nested deeper are not
    // found, so it suits the flat reward and price nodes.
    static std::vector<std::string> labelsOf(kiln::Node* node)
    {
        std::vector<std::string> texts;
        for (kiln::Node* child : node->getChildren())
            if (auto* label = dynamic_cast<kiln::Label*>(child))
                texts.push_back(label->getString());
        return texts;
    }

    static std::string text(const char* key) { return LocalisationManager::getInstance()->GetText(key); }
};

TEST_F(ChallengeCellsTest, ARewardPreviewShowsTheFirstTwoRewardsWithTheExperienceBonus)
{
    ChallengeDefinition* challenge = gametest::registerChallenge(990001, 0, 4, 2, -1, 10);
    ASSERT_NE(challenge, nullptr);
    Profile* profile = Profile::getInstance();
    // A reward is a pair of kind and amount. Kind 0 is experience, 1 gold, 2 runes and 3 a puzzle,
    // whose second number is not an amount: 12 still shows as +1.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> rewards;
        double bonus;
        float multiplier;
        std::vector<std::string> shown;
    };
    // The bonus raises experience only: 10 x 1.25 is 12.5 and shows as +13, while 50 gold beside
    // it stay +50. The multiplier turns 5 into 7.5, shown as +8. An amount of 0 leaves no label at
    // all, not a "+0".
    const std::vector<Case> cases{
        {"experience 10 with a 25 % bonus", {{0, 10}}, 0.25, 1, {"+13"}},
        {"gold and experience", {{1, 50}, {0, 10}}, 0.25, 1, {"+50", "+13"}},
        {"only the first two", {{1, 5}, {2, 3}, {4, 9}}, 0, 1, {"+5", "+3"}},
        {"an amount of 0 shows nothing", {{1, 0}, {2, 3}}, 0, 1, {"+3"}},
        {"a puzzle is one", {{3, 12}}, 0, 1, {"+1"}},
        {"a multiplier rounds up", {{1, 5}}, 0, 1.5f, {"+8"}},
    };
    for (const Case& c : cases) {
        // One challenge serves all the cases, so its rewards and the player's bonus are set before
        // the preview is made, which reads them while it is being built.
        challenge->rewards = c.rewards;
        profile->ExperienceBonus = c.bonus;
        kiln::Node* preview = ChallengeCell::CreateRewardsNode(challenge, true, c.multiplier);
        EXPECT_EQ(labelsOf(preview), c.shown) << c.what;
    }
    // The claim button of the row shows the same amounts.
    challenge->rewards = {{1, 50}, {0, 10}};
    // The last case left the bonus at 0, so it is set again before the amount is asked for.
    profile->ExperienceBonus = 0.25;
    EXPECT_EQ(ChallengeCell::ShownRewardAmount(0, 10, 1), 13);
    // A caravan challenge shows its journey instead of rewards.
    challenge->category = ChallengeCategoryCaravan;
    // The challenge still has its gold and experience; the category alone makes the preview drop
    // them. The two children it shows are not labels.
    kiln::Node* caravan = ChallengeCell::CreateRewardsNode(challenge, true, 1);
    EXPECT_TRUE(labelsOf(caravan).empty());
    EXPECT_EQ(caravan->getChildrenCount(), 2u);
    // Without a challenge the result is an empty node, not null, so it can be added to a row as it
    // is.
    EXPECT_EQ(ChallengeCell::CreateRewardsNode(nullptr, true, 1)->getChildrenCount(), 0u);
}

// Two lists may show the same completed challenge: the first claim pays,
// the other row's claim finds it claimed and pays nothing.
TEST_F(ChallengeCellsTest, AStoryRowPaysOnlyAClaimThatHappenedAndTellsItsListToRefresh)
{
    ChallengeDefinition* challenge = gametest::registerChallenge(990010, ChallengeCategoryStory, 7, 2, -1, 5);
    ASSERT_NE(challenge, nullptr);
    challenge->rewards = {{1, 40}, {2, 2}};
    // Has to come before the rows are made, since a row decides at its creation whether it gets a
    // claim button.
    meet(challenge);
    kiln::Scene* scene = kiln::Director::getInstance()->getRunningScene();
    StoryChallengeCell* first = StoryChallengeCell::create(nullptr, kiln::Size(600, 160), challenge, true, true);
    StoryChallengeCell* second = StoryChallengeCell::create(nullptr, kiln::Size(600, 160), challenge, true, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // In the running scene the rows live on through the frames below, which the delayed refresh
    // needs.
    scene->addChild(first);
    scene->addChild(second);
    ASSERT_NE(first->GetClaimButton(), nullptr);
    Profile* profile = Profile::getInstance();
    // The balances are noted first, so the checks hold whatever the player starts with.
    const int gold = profile->Gold;
    const int runes = profile->Runes;
    // Listens for both kinds of refresh, to show that a story row wakes the story list and leaves
    // the generic one alone.
    EventLog events({kORVEventRefreshStoryChallenges, kORVEventRefreshGenericChallenges});

    first->GetClaimButton()->activate();
    EXPECT_EQ(challenge->State, ChallengeStateClaimed);
    EXPECT_EQ(profile->Gold, gold + 40);
    EXPECT_EQ(profile->Runes, runes + 2);
    EXPECT_FALSE(first->GetClaimButton()->isEnabled()) << "no second press";
    // The first button is now disabled, but the second row has a button of its own that still
    // looks ready. What stops a second payment there is the state of the shared challenge.
    first->GetClaimButton()->activate();
    second->GetClaimButton()->activate();
    EXPECT_EQ(profile->Gold, gold + 40) << "paid once";
    EXPECT_EQ(events.count(kORVEventRefreshStoryChallenges), 0) << "a frame later";
    // The refresh goes out after the press has been handled and not within it. Both rows were
    // pressed, yet one refresh is all that follows.
    frame();
    frame();
    EXPECT_EQ(events.count(kORVEventRefreshStoryChallenges), 1);
    EXPECT_EQ(events.count(kORVEventRefreshGenericChallenges), 0);

    // A claimed challenge shows its reward without a button.
    StoryChallengeCell* claimed = StoryChallengeCell::create(nullptr, kiln::Size(600, 160), challenge, true, true);
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(claimed->GetClaimButton(), nullptr);
    EXPECT_NE(claimed->GetRewardPreview(), nullptr);
    // Takes the rows out again, so the running scene does not keep them after the test.
    first->removeFromParent();
    second->removeFromParent();
}

TEST_F(ChallengeCellsTest, TheCaravanPopupsRowShowsNeitherFrameNorRewardNorClaim)
{
    ChallengeDefinition* challenge = gametest::registerChallenge(990011, ChallengeCategoryCaravan, 977, 2, -1, 5);
    ASSERT_NE(challenge, nullptr);
    // With the challenge met, a missing claim can only come from the two false flags passed below,
    // where the story rows pass true.
    meet(challenge);
    StoryChallengeCell* row = StoryChallengeCell::create(nullptr, kiln::Size(438, 140), challenge, false, false);
    ASSERT_NE(row, nullptr);
    // The cast gives null for a missing frame and also for a plain node in its place.
    EXPECT_EQ(dynamic_cast<MWScale9Node*>(row->GetFrame()), nullptr) << "no frame";
    // The menu is still there, hidden and switched off, so code that asks the row for it does not
    // get null.
    ASSERT_NE(row->GetMenu(), nullptr);
    EXPECT_FALSE(row->GetMenu()->isVisible());
    EXPECT_FALSE(row->GetMenu()->isEnabled());
    // Neither kind of row can be made without a challenge; create() answers null.
    EXPECT_EQ(StoryChallengeCell::create(nullptr, kiln::Size(438, 140), nullptr, false, false), nullptr);
    EXPECT_EQ(GenericChallengeCell::create(nullptr, kiln::Size(298, 160), nullptr), nullptr);
}

TEST_F(ChallengeCellsTest, SkippingAWaitCostsAWholeRuneForEveryStartedStretch)
{
    DefinitionsManager::getInstance()->challenge_skip_seconds_per_rune = 60;
    // With 60 seconds to a rune, 125 s begin a third stretch and cost 3, while 120 s fill exactly
    // two and cost 2. Even one second costs a rune. A wait that is over, at 0 or below, costs
    // nothing.
    struct Case {
        int seconds, price;
    } const cases[] = {{125, 3}, {120, 2}, {61, 2}, {60, 1}, {1, 1}, {0, 0}, {-5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GenericChallengeCell::SpeedUpPrice(c.seconds), c.price) << c.seconds << " s";
    kiln::Node* price = GenericChallengeCell::CreateSpeedUpPriceNode(125);
    EXPECT_EQ(labelsOf(price), std::vector<std::string>{"3"});
    // Without a rate in the tables a wait costs one rune, never a division by 0.
    DefinitionsManager::getInstance()->challenge_skip_seconds_per_rune = 0;
    EXPECT_EQ(GenericChallengeCell::SpeedUpPrice(300), 1);
}

TEST_F(ChallengeCellsTest, SpeedingUpAWaitPaysTheShownPriceOrOpensTheShop)
{
    DefinitionsManager::getInstance()->challenge_skip_seconds_per_rune = 60;
    ChallengeDefinition* challenge = gametest::registerChallenge(990002, 0, 4, 2, -1, 10);
    ASSERT_NE(challenge, nullptr);
    // State 2 together with a running timer under the challenge's own tag is what puts the cell
    // into its waiting mode, so both are set up before the cell is made.
    challenge->State = 2;
    TimeManager* time = TimeManager::getInstance();
    time->StartEvent(125, TimeEventHandler::MakeChallengeTimerTag(990002), false);
    GenericChallengeCell* cell = GenericChallengeCell::create(nullptr, kiln::Size(298, 160), challenge);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetMode(), 1) << "the wait for the next challenge";
    ASSERT_NE(cell->GetSpeedUpButton(), nullptr);
    Profile* profile = Profile::getInstance();
    // One rune short of the price: 125 s cost 3.
    profile->Runes = 2;
    cell->OnSpeedUpClicked(nullptr);
    EXPECT_EQ(profile->Runes, 2) << "too few runes: nothing paid";
    // The timer began at 125 s. The looser bound leaves room for the time the test itself takes.
    EXPECT_GT(time->GetRemainingTime(cell->GetWaitTag()), 100);
    profile->Runes = 5;
    cell->OnSpeedUpClicked(nullptr);
    // 5 - 3 leaves 2. It is the same number as after the refused try, but this time it has been
    // paid down from 5.
    EXPECT_EQ(profile->Runes, 2) << "3 runes for 125 s";
    // The time manager gets one update before the wait is checked.
    time->update(0.1f);
    EXPECT_LE(time->GetRemainingTime(cell->GetWaitTag()), 0) << "the wait is over";
}

// A row of the village's challenges (as wide as the book's page gives it)
// keeps its "Reward:" on its card beside wide rewards, waiting or to claim,
// in the languages whose word is longest: it began before the card and the
// list cut its first letters ("eward:").
TEST_F(ChallengeCellsTest, TheRewardWordStartsOnItsCardBesideWideRewards)
{
    ChallengeDefinition* challenge = gametest::registerChallenge(990003, 0, 4, 2, -1, 10);
    ASSERT_NE(challenge, nullptr);
    // Amounts of four and three digits make the rewards wide enough to press against the word
    // beside them.
    challenge->rewards = {{1, 1500}, {0, 250}};
    gametest::inTheLongestLanguages([&](LocalisationManager*) {
        // The two states in which the row shows its reward: 1 while the challenge runs and 3 when
        // it can be claimed. The cell is made anew for each language and state, because its texts
        // are laid out when it is created.
        for (int state : {1, 3}) {
            challenge->State = state;
            GenericChallengeCell* cell = GenericChallengeCell::create(nullptr, kiln::Size(298, 160), challenge);
            ASSERT_NE(cell, nullptr);
            ASSERT_NE(cell->GetRewardLabel(), nullptr) << state;
            // Label and frame are compared in world coordinates, as positions inside different
            // parents could not be set against each other.
            const kiln::Rect word = gametest::worldBox(cell->GetRewardLabel());
            const kiln::Rect card = gametest::worldBox(cell->GetFrame());
            EXPECT_GE(word.getMinX(), card.getMinX()) << "state " << state << ": \""
                                                      << dynamic_cast<kiln::Label*>(cell->GetRewardLabel())->getString()
                                                      << "\" starts before its card";
            // Sets a limit to shrinking, so the word cannot be made to fit by becoming too small
            // to read.
            EXPECT_GE(cell->GetRewardLabel()->getScale(), 0.6f) << "state " << state << ": still readable";
        }
    });
}

// The card that waits for the next generic challenge says so in a whole
// line, "New challenge in" over the hours, minutes and seconds left, each
// text on its card and clear of the speed-up button, in the languages whose
// words are longest, for a short and a long wait.
TEST_F(ChallengeCellsTest, TheWaitingCardShowsItsWholeCountdownClearOfItsButton)
{
    DefinitionsManager::getInstance()->challenge_skip_seconds_per_rune = 60;
    ChallengeDefinition* challenge = gametest::registerChallenge(990004, 0, 4, 2, -1, 10);
    ASSERT_NE(challenge, nullptr);
    challenge->State = 2;
    // The long wait is 36000 s, ten hours, plus 59 minutes and 59 seconds. The short one checks
    // that empty hours and single digits are filled up with zeros.
    struct Case {
        int seconds;
        const char* shown;
    } const cases[] = {{125, "00:02:05"}, {36000 + 59 * 60 + 59, "10:59:59"}};
    TimeManager* time = TimeManager::getInstance();
    gametest::inTheLongestLanguages([&](LocalisationManager* texts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.seconds);
            // Started before the cell is created, which finds the wait by this tag and shows its
            // remaining time.
            time->StartEvent(c.seconds, TimeEventHandler::MakeChallengeTimerTag(990004), false);
            GenericChallengeCell* cell = GenericChallengeCell::create(nullptr, kiln::Size(298, 160), challenge);
            ASSERT_NE(cell, nullptr);
            ASSERT_EQ(cell->GetMode(), 1);
            ASSERT_NE(cell->GetFrame(), nullptr);
            ASSERT_NE(cell->GetSpeedUpButton(), nullptr);
            const kiln::Rect card = gametest::worldBox(cell->GetFrame());
            const kiln::Rect button = gametest::worldBox(cell->GetSpeedUpButton());
            std::vector<std::string> shown;
            // Visits labels at any depth, unlike labelsOf(), because the button's texts lie inside
            // the button. It is a std::function so that it can call itself by name.
            std::function<void(kiln::Node*)> read = [&](kiln::Node* node) {
                for (kiln::Node* child : node->getChildren()) {
                    if (auto* label = dynamic_cast<kiln::Label*>(child); label && !label->getString().empty()) {
                        shown.push_back(label->getString());
                        const kiln::Rect box = gametest::worldBox(label);
                        // A text may touch the card's edge but not cross it.
                        EXPECT_TRUE(box.getMinX() >= card.getMinX() && box.getMaxX() <= card.getMaxX() &&
                                    box.getMinY() >= card.getMinY() && box.getMaxY() <= card.getMaxY())
                            << "\"" << label->getString() << "\" keeps to its card";
                        // The button's own price is in it.
                        bool inButton = false;
                        // Climbs from the label to the root. A label with the button among its
                        // ancestors belongs there and is not held to the overlap check.
                        for (kiln::Node* up = label->getParent(); up; up = up->getParent())
                            inButton = inButton || up == cell->GetSpeedUpButton();
                        if (!inButton) {
                            EXPECT_FALSE(box.intersectsRect(button))
                                << "\"" << label->getString() << "\" runs into the speed-up button";
                        }
                    }
                    read(child);
                }
            };
            read(cell);
            // These texts must be among those shown, in any order; the card may show others too,
            // such as the price.
            const std::vector<std::string> expected = {texts->GetText("ch_new_in"), c.shown,
                                                       texts->GetText("ch_speed_up")};
            for (const std::string& text : expected)
                EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << "the card shows \"" << text << "\"";
            // The next case uses the same tag, so this wait is ended and the end taken in by an
            // update before another one is started.
            time->FinishEventNow(TimeEventHandler::MakeChallengeTimerTag(990004));
            time->update(0.1f);
        }
    });
}

TEST_F(ChallengeCellsTest, TheObjectivesTextSaysWhatIsLeftToDo)
{
    // The last argument, 5, is the target count that appears in the expected texts.
    ChallengeDefinition* challenge = gametest::registerChallenge(990003, 1, 4, 2, -1, 5);
    ASSERT_NE(challenge, nullptr);
    challenge->textKey = "ch_any_pieces";
    const std::string base = text("ch_any_pieces");
    struct Case {
        // An override of -1 means none. Another value stands in for the count, so 5 over a count
        // of 3 reads as done.
        int kind, count, override_;
        bool progress;
        std::string expected;
        bool completed = false;
    };
    // Kind 2 with 3 of 5 says 2 left, and 7 of 5 says done rather than a negative rest. Kind 10
    // goes by the completed flag, so the same count of 0 reads done or 5 left. Without progress
    // the text ends after the target. Kinds 1 and 16 show the target but never the progress, kinds
    // 4, 11 and 18 only the base text, and kind 26 nothing.
    const std::vector<Case> cases{
        {2, 3, -1, true, base + " 5 " + text("ch_left_1") + "2 " + text("ch_left_2")},
        // A calm year is met with nothing counted: its reward waits, done.
        {10, 0, -1, true, base + " 5 " + text("ch_done"), true},
        {10, 0, -1, true, base + " 5 " + text("ch_left_1") + "5 " + text("ch_left_2")},
        {2, 7, -1, true, base + " 5 " + text("ch_done")},
        {2, 3, 5, true, base + " 5 " + text("ch_done")},
        {2, 3, -1, false, base + " 5 "},
        {1, 3, -1, true, base + " 5 "},
        {16, 3, -1, true, base + " 5 "},
        {4, 3, -1, true, base},
        {11, 3, -1, true, base},
        {18, 3, -1, true, base},
        {26, 3, -1, true, ""},
    };
    for (const Case& c : cases) {
        challenge->objectiveKind = c.kind;
        challenge->CurrentCount = c.count;
        challenge->completed = c.completed;
        // Built on the objective of the row's own kind, whose icon we have.
        const int kind = challenge->objectiveKind;
        // Creating the node also makes the icon, so kind 2 stands in during create(). The case's
        // own kind must be back before BuildText(), which reads it when it is called.
        challenge->objectiveKind = 2;
        ChallengeRepresentationNode* node = ChallengeRepresentationNode::create(challenge, c.override_, c.progress, 300);
        challenge->objectiveKind = kind;
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->BuildText(c.progress), c.expected) << "kind " << c.kind << ", count " << c.count;
    }
}

TEST_F(ChallengeCellsTest, ARoyalQuestsProgressComesFromTheHub)
{
    ChallengeDefinition* goal = gametest::joinRoyalQuest(3);
    ASSERT_NE(goal, nullptr);
    // The challenge's own count is set to 0, so the 3 missing from the expected rest can only have
    // come from the royal quest's progress.
    goal->CurrentCount = 0;
    ChallengeRepresentationNode* node = ChallengeRepresentationNode::create(goal, -1, true, 330);
    ASSERT_NE(node, nullptr);
    const std::string left = text("ch_left_1") + std::to_string(goal->targetCount - 3) + " " + text("ch_left_2");
    // Only the rest is looked for, as the words before it depend on the tables.
    EXPECT_NE(node->BuildText(true).find(left), std::string::npos) << node->BuildText(true);
}

TEST_F(ChallengeCellsTest, WhatIsLeftReadsAsWordsInEveryLanguage)
{
    ChallengeDefinition* challenge = gametest::registerChallenge(990004, 1, 4, 2, -1, 30);
    ASSERT_NE(challenge, nullptr);
    challenge->textKey = "ch_any_pieces";
    challenge->CurrentCount = 0;
    LocalisationManager* texts = LocalisationManager::getInstance();
    // The language is shared by the whole program, so it is remembered here and put back at the
    // end.
    const int language = texts->GetCurrentLanguage();
    struct Case {
        int language;
        const char* left;
    };
    for (const Case& c : {Case{kLanguageEnglish, "(30 left)"}, Case{kLanguageGerman, "(30 übrig)"},
                          Case{kLanguageRussian, "(30 осталось)"}}) {
        // Set before the node is made, because the label takes its text at creation.
        texts->SetLanguage(c.language);
        ChallengeRepresentationNode* node = ChallengeRepresentationNode::create(challenge, -1, true, 300);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetLabel(), nullptr);
        const std::string shown = node->GetLabel()->getString();
        EXPECT_NE(shown.find(c.left), std::string::npos) << c.language << ": " << shown;
    }
    texts->SetLanguage(language);
}

TEST_F(ChallengeCellsTest, EveryKindTheTablesCountHasAnIconInOurSheets)
{
    // Goes through the loaded tables, so a challenge added later with a kind that has no icon
    // fails here under its own id.
    for (const auto& [id, challenge] : hub()->GetChallengeDefinitions()) {
        kiln::Node* icon = challenge->CreateIcon();
        EXPECT_NE(icon, nullptr) << "challenge " << id << " of kind " << challenge->objectiveKind;
    }
    // These kinds are tried on a bare definition with nothing but the kind set, so their icon may
    // not depend on a target item or a text.
    for (int kind : {20, 21, 22, 23}) {
        ChallengeDefinition probe;
        probe.objectiveKind = kind;
        EXPECT_NE(probe.CreateIcon(), nullptr) << "kind " << kind;
    }
}

TEST_F(ChallengeCellsTest, ABuildingsAndAPaintJobsIconIsTheEntityAsTheVillageDrawsItAnimated)
{
    // Kind 13 names the building to build; kind 15 always shows entity 118.
    int met = 0;
    for (const auto& [id, challenge] : hub()->GetChallengeDefinitions()) {
        // Passes over a kind 13 challenge whose target is -1, since it names no building to
        // compare with. Kind 15 is kept whatever its target.
        if ((challenge->objectiveKind != 13 || challenge->targetItem == -1) && challenge->objectiveKind != 15)
            continue;
        SCOPED_TRACE(id);
        ++met;
        const int entity = challenge->objectiveKind == 15 ? 118 : challenge->targetItem;
        // The cast gives null for a simple sprite, which is how a still picture is told from the
        // entity's own drawing.
        auto* icon = dynamic_cast<EntityGraphicalRepresentation*>(challenge->CreateIcon());
        ASSERT_NE(icon, nullptr) << "a picture of the entity, not a still frame";
        ASSERT_NE(icon->getDefinition(), nullptr);
        EXPECT_EQ(icon->getDefinition()->id, entity);
        // Works both ways: an entity with animations must be running them, and one without any
        // must not claim to.
        EXPECT_EQ(icon->isAnimating(), !icon->getAnimations().empty()) << "its animations run";
    }
    // Without a minimum the loop would pass even if it had skipped every challenge.
    EXPECT_GE(met, 2) << "our tables hold a building's and a paint job's challenge";
}

TEST_F(ChallengeCellsTest, TheCalendarShowsTheBlockOfFiveThatHoldsToday)
{
    // Owns the definitions for the whole test, while the lists hold plain pointers to them. When
    // this vector grows it moves the owners and not the definitions, so earlier lists stay valid.
    std::vector<std::unique_ptr<DailyRewardDefinition>> owned;
    // Builds a cycle whose days count from 1, while the calendar's positions count from 0: day 1
    // is at index 0.
    auto cycleOf = [&owned](int days) {
        std::vector<DailyRewardDefinition*> list;
        for (int day = 1; day <= days; ++day) {
            owned.push_back(std::make_unique<DailyRewardDefinition>());
            owned.back()->day = day;
            list.push_back(owned.back().get());
        }
        return list;
    };
    struct Case {
        int cycle, today, first;
        std::vector<int> shownIndices;
    };
    // Today's index picks the block: 4 still lies in 0 to 4, and 7 lies in 5 to 9, so the first
    // shown is 5. A cycle of 7 has only indices 5 and 6 in its second block, and the calendar
    // fills the other three places from the start with 0, 1 and 2.
    const std::vector<Case> cases{
        {10, 0, 0, {0, 1, 2, 3, 4}},
        {10, 4, 0, {0, 1, 2, 3, 4}},
        {10, 7, 5, {5, 6, 7, 8, 9}},
        {7, 5, 5, {5, 6, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        const std::vector<DailyRewardDefinition*> list = cycleOf(c.cycle);
        const int first = DailyRewardPopup::FirstShownIndexFor(list, c.today);
        EXPECT_EQ(first, c.first) << "cycle " << c.cycle << ", today " << c.today;
        std::vector<int> shown;
        // Walks as the calendar does, five steps counted by k, while NextIndex() leads i from the
        // cycle's last day back to 0.
        for (int i = first, k = 0; k < 5; ++k, i = DailyRewardPopup::NextIndex(i, c.cycle))
            shown.push_back(i);
        EXPECT_EQ(shown, c.shownIndices) << "cycle " << c.cycle << ", today " << c.today;
    }
    // Lengths that are not a real cycle: 0 lets the index simply go up by one, and -1 sends it to
    // 0.
    EXPECT_EQ(DailyRewardPopup::NextIndex(4, 0), 5) << "no wrap";
    EXPECT_EQ(DailyRewardPopup::NextIndex(4, -1), 0) << "back to the start";
}

} // namespace
} // namespace challengetest
