// Kinds met for the first time on a farm that announces them: a plain kind is
// unlocked at once; a kind hidden in bushes waits under its bushes for its
// discovery (no animal takes it meanwhile), and the discovery unlocks it and
// lets it out even where no discovery popup can open. What a present holds
// is given the same way.
#include "ToolAndObstacleFixture.h"

using boardtest::EventLog;
using boardtest::FarmRuleFixture;

class BushDiscoveryTest : public FarmRuleFixture {
protected:
    void SetUp() override
    {
        FarmRuleFixture::SetUp();
        _rules->TracksDiscoveries = true;
        _profile = Profile::getInstance();
        ASSERT_FALSE(_profile->IsPuzzleUnlocked(9)) << "spelt is hidden in bushes until discovered";
        ASSERT_FALSE(_profile->IsPuzzleUnlocked(10)) << "so is the nanny goat";
    }

    Profile* _profile = nullptr;
};

TEST_F(BushDiscoveryTest, ABushKindWaitsInItsBushesUntilItsDiscoveryUnlocksIt)
{
    EventLog events({kORVEventShowPuzzleDiscoveryPopup, kORVEventNewPuzzleAppearedOnBoard});
    ASSERT_TRUE(layOut({"3 3 3 3 3", "3 3 3 3 3", "3 3 3 3 3", "9 3 3 3 3"}));
    Puzzle* spelt = at(0, 0);
    EXPECT_GE(events.count(kORVEventNewPuzzleAppearedOnBoard), 2);
    EXPECT_TRUE(_profile->IsPuzzleUnlocked(3)) << "a plain kind is unlocked as soon as it shows";
    EXPECT_FALSE(_profile->IsPuzzleUnlocked(9));
    EXPECT_TRUE(_board->HasPendingDiscoveries());
    ASSERT_NE(spelt->GetBushes(), nullptr);
    EXPECT_TRUE(spelt->GetBushes()->isVisible());
    // Spelt is the only crop here: while it hides, no rat finds a crop.
    EXPECT_TRUE(_board->GetTargetCandidates(3, 0, 0).empty());

    start();
    EXPECT_EQ(events.count(kORVEventShowPuzzleDiscoveryPopup), 1);
    EXPECT_TRUE(_profile->IsPuzzleUnlocked(9)) << "no popup opened here; the discovery still counts";
    EXPECT_TRUE(_profile->IsNewlyUnlockedObject(0, 9, -1));
    EXPECT_FALSE(_board->HasPendingDiscoveries());
    EXPECT_FALSE(spelt->GetBushes()->isVisible()) << "out of the bushes";
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(BushDiscoveryTest, AFarmThatDoesNotAnnounceKindsLeavesThemAlone)
{
    _rules->TracksDiscoveries = false;
    ASSERT_TRUE(layOut({"3 3 3 3 3", "3 3 3 3 3", "3 3 3 3 3", "9 3 3 3 3"}));
    EXPECT_FALSE(_board->HasPendingDiscoveries());
    EXPECT_EQ(at(0, 0)->GetBushes(), nullptr);
    EXPECT_EQ(_board->GetTargetCandidates(3, 0, 0), (std::vector<Puzzle*>{at(0, 0)}));
}

TEST_F(BushDiscoveryTest, APresentGivesWhatItHeldEvenWithoutItsPopup)
{
    play({"3 3 3 3 3", "3 3 3 3 3", "3 245 3 3 3", "3 3 3 3 3"},
         [](BoardSave& save) { save.Presents.push_back({10, 1, 1}); });
    drag({{1, 1}});
    EXPECT_EQ(_board->GetState(), BOARD_STATE_OPENING_PRESENT);
    EXPECT_TRUE(_profile->IsPuzzleUnlocked(10));
    EXPECT_TRUE(_profile->IsNewlyUnlockedObject(0, 10, -1));
    advance(3.0);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(BushDiscoveryTest, LongChainsCountTowardTheKindTheyLeadToOnlyWhereTheBoardAnnouncesNewKinds)
{
    // Barley (four to a sheaf) leads to spelt, which is not unlocked yet.
    for (const bool announces : {false, true}) {
        SCOPED_TRACE(announces ? "announcing" : "quiet");
        _rules->TracksDiscoveries = announces;
        const int before = _profile->GetLongChainCount(4);
        play({"3 3 3 3 3", "3 3 3 3 3", "3 3 3 3 3", "4 4 4 4 3"});
        drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        advance(4.0);
        EXPECT_EQ(_profile->GetLongChainCount(4) - before, announces ? 1 : 0);
    }
}
