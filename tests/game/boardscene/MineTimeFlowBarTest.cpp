// The mine's strip drawn from its pictures: 160 strip units over the rock
// picture's width, the tunnel dug so far over the rock the moves reach and
// the darker rock of the capacity, timber every ten moves, the ore of each
// deeper tier where it starts (and gone once reached), the miner and the
// moves left.
#include "TimeBarFixture.h"

#include <memory>

#include "Animation/SamAnimNode.h"
#include "BoardScene/MineTimeFlowBar.h"
#include "Data/MineBoardSettings.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventType.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "game/support/GameEventLog.h"

namespace boardscenetest {
namespace {

using gametest::EventLog;

// Shows the strip alone in a scene. showBar fills in the mine settings and creates the bar but
// does not set it up: a test goes on with Setup, which derives the tiers from the settings, or
// with SetData, which takes every value directly. Positions on the strip count ten units of
// entrance before move 0, so a move m lies at (m + 10) / 160 of the width.
class MineTimeFlowBarTest : public TimeBarFixture {
protected:
    // 60 moves of a mine holding 100: tier 1 costs 20, tier 2 is unlocked
    // and takes the rest (tier 3 is locked).
    MineTimeFlowBar* showBar(int firstTier = 0, int capacity = 100)
    {
        _mine.Moves = 60;
        _mine.MineExtraValue = capacity;
        _mine.VisitValue = firstTier;
        _mine.TierCost = {20, 30, 25, 25};
        // These unlocks are written on every call, so a test that wants other tiers open must
        // change them after showBar and before Setup.
        _mine.TierUnlocked = {1, 1, 0, 0};
        _rules = std::make_unique<VillageRules>(nullptr, 1);
        // The rules point at the fixture's own settings, so a later change to _mine is seen by the
        // next Setup.
        _rules->Mine = &_mine;
        // The general factory is used on purpose: kind 2 must give the mine's bar, which the cast
        // checks.
        auto* bar = dynamic_cast<MineTimeFlowBar*>(TimeFlowBar::create(2, 600));
        // A function that returns a value cannot use ASSERT, so the failure is recorded here and
        // null is handed back for the caller to stop on.
        EXPECT_NE(bar, nullptr);
        if (!bar)
            return nullptr;
        bar->setPosition(0, kBarY);
        runScene({bar});
        return bar;
    }
    static bool shows(const kiln::Sprite* sprite, const char* frameName)
    {
        kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        return sprite && frame && sprite->getTexture() == frame->getTexture() &&
               sprite->getTextureRect().equals(frame->getRect());
    }
    // The mean colour of a stretch of the strip (points from its own x),
    // along its middle.
    std::array<int, 3> stripColour(MineTimeFlowBar* bar, float from, float to)
    {
        std::vector<std::array<int, 2>> points;
        const float x0 = bar->GetStrip()->getPositionX();
        // Seven points are spread evenly with both ends included. From 0 to 60 they lie ten apart,
        // and the one at 0 is dropped because it falls on a post.
        for (int i = 0; i <= 6; ++i) {
            const float x = from + (to - from) * i / 6.0f;
            // Clear of the timber posts at every 32 points.
            if (static_cast<int>(x) % 32 < 6)
                continue;
            points.push_back({static_cast<int>(x0 + x), static_cast<int>(kBarY) + 20});
        }
        return meanColour(points);
    }
    static constexpr float kBarY = 100;
    // Declared before _rules and so destroyed after it, which keeps the pointer held by the rules
    // valid for as long as they exist.
    MineBoardSettings _mine;
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(MineTimeFlowBarTest, TheStripMapsOneHundredSixtyUnitsOverItsPicture)
{
    MineTimeFlowBar* bar = showBar();
    ASSERT_NE(bar, nullptr);
    bar->Setup(_rules.get());
    const float S = bar->GetStripWidth();
    kiln::SpriteFrame* rock = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("mine_timebar_bg_02.png");
    ASSERT_NE(rock, nullptr);
    EXPECT_FLOAT_EQ(S, rock->getRect().size.width);
    // Tier 1 takes its cost of 20. Tier 2 is the last open one and takes the remaining 40 of the
    // 60 moves, whatever its own cost of 30 says.
    EXPECT_EQ(bar->GetSeasonLengths(), (std::vector<int>{20, 40}));
    EXPECT_EQ(bar->GetSeasonIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(bar->GetMovesLabel()->getString(), "60");
    EXPECT_FLOAT_EQ(bar->GetStrip()->getPositionX(), 4);

    // Reachable part S x (60 + 10) / 160; the capacity's floor(S x 110 / 160).
    EXPECT_FLOAT_EQ(bar->GetReachableWidth(), S * 70 / 160);
    ASSERT_NE(bar->GetReachableClip()->getStencil(), nullptr);
    EXPECT_FLOAT_EQ(bar->GetReachableClip()->getStencil()->getContentSize().width, S * 70 / 160);
    EXPECT_FLOAT_EQ(bar->GetCapacityClip()->getStencil()->getContentSize().width, std::floor(S * 110 / 160));
    // A lower order is drawn first: the capacity's rock lies at the back, the reachable rock over
    // it and the dug tunnel in front.
    EXPECT_LT(bar->GetCapacityClip()->getLocalZOrder(), bar->GetReachableClip()->getLocalZOrder());
    EXPECT_LT(bar->GetReachableClip()->getLocalZOrder(), bar->GetFill()->getLocalZOrder());
    // Ten of 160 units make 6.25 percent, so the tunnel already shows an entrance before the first
    // move.
    EXPECT_FLOAT_EQ(bar->GetFill()->getPercentage(), 10.0f / 160 * 100) << "move 0 lies ten units in";

    // Timber for every ten moves of the capacity, and one more.
    ASSERT_EQ(bar->GetBorders().size(), 11u);
    const float post = bar->GetBorders()[0]->getContentSize().width;
    for (size_t i = 0; i < bar->GetBorders().size(); ++i) {
        EXPECT_TRUE(shows(bar->GetBorders()[i], "mine_timebar_border_01.png"));
        EXPECT_FLOAT_EQ(bar->GetBorders()[i]->getPositionX(), post * static_cast<float>(i));
    }
    EXPECT_FLOAT_EQ(post, S / 16) << "a timber frame is ten moves long";

    // Only the deeper tier has an ore: tier 2 shows resource 1 where it starts.
    ASSERT_EQ(bar->GetTierIcons().size(), 2u);
    EXPECT_EQ(bar->GetTierIcons()[0], nullptr);
    ASSERT_NE(bar->GetTierIcons()[1], nullptr);
    EXPECT_TRUE(shows(bar->GetTierIcons()[1], "mine_timebar_resource_01.png"));
    // Tier 2 starts after 20 moves, which is 30 units along with the entrance, and the picture
    // stands ten points to the left of that.
    EXPECT_FLOAT_EQ(bar->GetTierIcons()[1]->getPositionX(), S * 30 / 160 - 10);

    auto* miner = dynamic_cast<SamAnim::SamAnimNode*>(bar->GetWorker());
    ASSERT_NE(miner, nullptr) << "the miner is the stripe animation";
    EXPECT_EQ(miner->GetCurrentSection(), "01");
    EXPECT_FLOAT_EQ(miner->getPositionX(), -13);
    EXPECT_FLOAT_EQ(miner->getPositionY(), -6);
}

TEST_F(MineTimeFlowBarTest, CapacitiesThatAreNotWholeTensStillGetTheirTimber)
{
    struct Case {
        int capacity;
        size_t borders;
    };
    MineTimeFlowBar* bar = showBar();
    ASSERT_NE(bar, nullptr);
    // The timber is the capacity in tens, rounded up, plus one: 95 gives 10 + 1 and 1 gives 1 + 1.
    // Zero and negative capacities keep a single frame, and a huge one stops at 16, which fills
    // the strip exactly. One bar serves all the cases, so each call must also replace the timber
    // of the one before.
    for (const Case& c : {Case{95, 11}, Case{100, 11}, Case{1, 2}, Case{0, 1}, Case{-20, 1}, Case{100000, 16}}) {
        bar->SetData(0, 60, c.capacity, 0, 0, 1, {20, 40}, {1, 2}, -1);
        EXPECT_EQ(bar->GetBorders().size(), c.borders) << c.capacity;
    }
    // Tier ids without an ore picture show none.
    bar->SetData(0, 60, 100, 0, 0, 1, {20, 20, 20}, {1, 7, 0}, -1);
    // Id 1 is the top tier, which has no ore, and 7 and 0 are no tiers of the mine. Each must
    // leave an empty entry instead of a wrong picture.
    for (kiln::Sprite* icon : bar->GetTierIcons())
        EXPECT_EQ(icon, nullptr);
}

TEST_F(MineTimeFlowBarTest, AMineStartingInTheThirdTierShowsTheDeeperOres)
{
    _mine.TierUnlocked = {1, 1, 1, 1};
    MineTimeFlowBar* bar = showBar(2);
    ASSERT_NE(bar, nullptr);
    // Has to come after showBar, which closes tiers 3 and 4 again.
    _mine.TierUnlocked = {1, 1, 1, 1};
    bar->Setup(_rules.get());
    EXPECT_EQ(bar->GetSeasonIds(), (std::vector<int>{3, 4}));
    // The start tier counts from 0, so 2 is the tier with id 3. It takes its cost of 25 and tier 4
    // gets the other 35 moves.
    EXPECT_EQ(bar->GetSeasonLengths(), (std::vector<int>{25, 35}));
    ASSERT_EQ(bar->GetTierIcons().size(), 2u);
    // An ore's picture number is the tier's id less one. The first entry is filled this time
    // because the mine starts below the top tier.
    EXPECT_TRUE(shows(bar->GetTierIcons()[0], "mine_timebar_resource_02.png"));
    EXPECT_TRUE(shows(bar->GetTierIcons()[1], "mine_timebar_resource_03.png"));
}

TEST_F(MineTimeFlowBarTest, AStartTierThatIsNoTierOrLockedStartsAtTheTop)
{
    MineTimeFlowBar* bar = showBar();
    ASSERT_NE(bar, nullptr);
    // Tiers 1 and 2 are open, 3 and 4 locked.
    for (int first : {7, -1, 3, 2}) {
        _mine.VisitValue = first;
        // 7 and -1 lie outside the four tiers, while 3 and 2 are real but locked. All four fall
        // back to the top tier on the same bar, so nothing may linger from the previous round.
        bar->Setup(_rules.get());
        EXPECT_EQ(bar->GetSeasonIds(), (std::vector<int>{1, 2})) << first;
        EXPECT_EQ(bar->GetCurrentSeason(), 1) << first;
    }
}

TEST_F(MineTimeFlowBarTest, ARestoredBarHasPassedTheOresOfItsTiers)
{
    MineTimeFlowBar* bar = showBar();
    ASSERT_NE(bar, nullptr);
    // 30 moves are used and tier 2 started at 20, so its ore is gone at once, with no fade to wait
    // for.
    bar->SetData(30, 60, 100, 0, 0, 1, {20, 40}, {1, 2}, 2);
    ASSERT_NE(bar->GetTierIcons()[1], nullptr);
    EXPECT_EQ(bar->GetTierIcons()[1]->getOpacity(), 0);
    EXPECT_EQ(bar->GetMovesLabel()->getString(), "30");
    // 30 moves and the ten units of entrance make 40 of 160, or 25 percent.
    EXPECT_NEAR(bar->GetFill()->getPercentage(), 40.0f / 160 * 100, 0.01);
    bar->SetData(10, 60, 100, 0, 0, 1, {20, 40}, {1, 2}, 1);
    EXPECT_EQ(bar->GetTierIcons()[1]->getOpacity(), 255) << "a tier still ahead keeps its ore";
}

TEST_F(MineTimeFlowBarTest, MovesDigTheTunnelAndPassedOresComeBackWhenMovesAreGivenBack)
{
    // The log is opened before the bar exists so that season changes sent during its set-up are
    // counted too.
    EventLog events({kORVEventSeasonChanged});
    MineTimeFlowBar* bar = showBar();
    ASSERT_NE(bar, nullptr);
    bar->Setup(_rules.get());
    // The reachable part covers 60 moves and the entrance of ten, so a seventieth of it is the
    // width of one move.
    const float perMove = bar->GetReachableWidth() / 70;
    kiln::Sprite* ore = bar->GetTierIcons()[1];
    ASSERT_NE(ore, nullptr);

    // 25 moves pass the start of tier 2 at 20. The label and the season follow at once, while the
    // tunnel, the miner and the ore are given 0.6 seconds to get there.
    bar->ChangeMoves(25, true);
    EXPECT_EQ(bar->GetMovesLabel()->getString(), "35");
    EXPECT_EQ(bar->GetCurrentSeason(), 2);
    advance(0.6);
    EXPECT_NEAR(bar->GetFill()->getPercentage(), 35.0f / 160 * 100, 0.01);
    EXPECT_NEAR(bar->GetWorker()->getPositionX(), 25 * perMove - 13, 0.01);
    EXPECT_EQ(ore->getOpacity(), 0) << "a reached tier's ore goes";

    // The pictures: the tunnel dug, the rock still reachable, the darker rock
    // of the capacity beyond.
    const float S = bar->GetStripWidth();
    // The three stretches keep a few points away from each edge, and the first also stops short of
    // the miner. On a strip 512 points wide they run from 36 to 64, from 122 to 220 and from 228
    // to 348.
    const auto tunnel = stripColour(bar, S * 10 / 160 + 4, 25 * perMove - 16);
    const auto rock = stripColour(bar, S * 35 / 160 + 10, bar->GetReachableWidth() - 4);
    const auto deep = stripColour(bar, bar->GetReachableWidth() + 4, std::floor(S * 110 / 160) - 4);
    // Warm light means clearly more red than blue; the grey rock below must keep the two close
    // together.
    EXPECT_GT(tunnel[0], tunnel[2] + 30) << "the tunnel is lit warm";
    EXPECT_LT(std::abs(rock[0] - rock[2]), 40) << "the rock is grey";
    EXPECT_GT(rock[0] + rock[1] + rock[2], deep[0] + deep[1] + deep[2] + 90) << "the capacity's rock is darker";

    // Back at 15 moves, the bar is in tier 1 again. With false as the second argument the miner
    // and the tunnel are in place as the call returns, and the ore alone needs time to come back.
    bar->ChangeMoves(-10, false);
    EXPECT_EQ(bar->GetCurrentSeason(), 1);
    EXPECT_NEAR(bar->GetWorker()->getPositionX(), 15 * perMove - 13, 0.01);
    EXPECT_NEAR(bar->GetFill()->getPercentage(), 25.0f / 160 * 100, 0.01);
    advance(0.6);
    EXPECT_EQ(ore->getOpacity(), 255) << "moves given back bring the passed ore back";
    // Crossing move 20 forwards and back accounts for two of the changes; the log also holds one
    // from before the first move.
    EXPECT_EQ(events.count(kORVEventSeasonChanged), 3);
}

TEST_F(MineTimeFlowBarTest, AnOreReachedBeforeTheFirstMoveWaitsForIt)
{
    MineTimeFlowBar* bar = showBar(2);
    ASSERT_NE(bar, nullptr);
    _mine.TierUnlocked = {1, 1, 1, 1};
    bar->Setup(_rules.get());
    // The mine starts in tier 3, so this ore lies at move 0 and counts as reached from the outset.
    kiln::Sprite* first = bar->GetTierIcons()[0];
    ASSERT_NE(first, nullptr);
    // Time enough for a fade to finish, so full opacity here means that none was started.
    advance(0.6);
    EXPECT_EQ(first->getOpacity(), 255) << "no move yet";
    bar->ChangeMoves(1, true);
    advance(0.6);
    EXPECT_EQ(first->getOpacity(), 0) << "the first move takes it";

    // Set up again: a move given back first never fades it.
    bar->Setup(_rules.get());
    // Fetched again because Setup may have built new icons, which would leave the earlier pointer
    // stale.
    first = bar->GetTierIcons()[0];
    bar->ChangeMoves(-1, false);
    advance(0.6);
    EXPECT_EQ(first->getOpacity(), 255);
    bar->OnPuzzlesCollected();
    EXPECT_EQ(dynamic_cast<SamAnim::SamAnimNode*>(bar->GetWorker())->GetCurrentSection(), "01");
}

} // namespace
} // namespace boardscenetest
