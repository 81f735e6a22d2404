// The farm's season calendar drawn from its pictures: slices cut from each
// season's picture with the remainder on the last, every season but the
// current one darkened by the overlay shader, the farmer walking the strip,
// the calendar counting down and tearing a page off for every move.
#include "TimeBarFixture.h"

#include <memory>

#include "Animation/SamAnimNode.h"
#include "BoardScene/FarmTimeFlowBar.h"
#include "Data/FarmBoardSettings.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventType.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "game/support/GameEventLog.h"

namespace boardscenetest {
namespace {

using gametest::EventLog;

// A slice gets its share of the width rounded down to whole points, and the next slice starts
// where it ends. The last slice keeps its unrounded share and adds the fractions the others lost:
// three shares of 33.33 in 100 points become 33, 33 and 33.33 + 0.67 = 34.
TEST(FarmSliceTest, WholeSharesSideBySideAndTheRemainderOnTheLast)
{
    // The expected spans also fix the count: a limit of 0 gives no spans even with two lengths,
    // while a skipped or negative length inside a valid calendar still keeps its entry.
    struct Case {
        float usable;
        int limit;
        std::vector<int> lengths;
        std::vector<FarmTimeFlowBar::SliceSpan> spans;
    };
    const Case cases[] = {
        // 544 x 4/12 = 181.33, x 2/12 = 90.67, x 6/12 = 272: 181 + 90, and
        // 272 with the lost 1 point.
        {544, 12, {4, 2, 6}, {{0, 181}, {181, 90}, {271, 273}}},
        {100, 3, {1, 1, 1}, {{0, 33}, {33, 33}, {66, 34}}},
        {544, 8, {8}, {{0, 544}}},
        // A negative season from a damaged save takes no room.
        {544, 12, {4, -2, 6}, {{0, 181}, {181, 0}, {181, 272.333f}}},
        // A limit of 0 shares nothing out (and never divides by it).
        {544, 0, {0, 0}, {}},
        {544, 12, {}, {}},
    };
    for (const Case& c : cases) {
        const auto spans = FarmTimeFlowBar::SliceSpans(c.usable, c.limit, c.lengths);
        ASSERT_EQ(spans.size(), c.spans.size()) << c.limit;
        // The starts are whole numbers and are compared as such. The last width is a sum of float
        // fractions, so it gets a small tolerance. In the negative case it is 272 + 0.333, not the
        // 363 points left on the strip: only lost fractions are handed on.
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_FLOAT_EQ(spans[i].x, c.spans[i].x) << c.limit << " slice " << i;
            EXPECT_NEAR(spans[i].width, c.spans[i].width, 1e-3) << c.limit << " slice " << i;
        }
    }
}

// Builds a farm bar from settings held in the fixture. The bar comes back on the running scene but
// without seasons; each test then fills it through Setup or SetData.
class FarmTimeFlowBarTest : public TimeBarFixture {
protected:
    // Seasons 2, 0, 1, 3 at multiplier 2: spring 4, autumn 2, winter 6.
    FarmTimeFlowBar* showBar(std::array<int, 4> seasons = {2, 0, 1, 3}, int multiplier = 2)
    {
        _farm.SeasonLength = seasons;
        _farm.FieldsMultiplier = multiplier;
        // The rules point at the fixture's own _farm. That member is declared before _rules, so it
        // is destroyed after them and the pointer holds for as long as they live.
        _rules = std::make_unique<VillageRules>(nullptr, 1);
        _rules->Farm = &_farm;
        auto* bar = dynamic_cast<FarmTimeFlowBar*>(TimeFlowBar::create(1, 600));
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here, null is returned and the caller's ASSERT_NE stops the test.
        EXPECT_NE(bar, nullptr);
        if (!bar)
            return nullptr;
        bar->setPosition(0, kBarY);
        runScene({bar});
        return bar;
    }
    // The mean colour along the bottom of a slice, clear of the farmer.
    std::array<int, 3> sliceColour(FarmTimeFlowBar* bar, size_t slice)
    {
        // The slice's x serves as a screen x because showBar puts the bar at x 0; only the height
        // needs kBarY added.
        const kiln::Sprite* sprite = bar->GetSlices().at(slice);
        const float x = sprite->getPositionX();
        const float w = sprite->getContentSize().width;
        std::vector<std::array<int, 2>> points;
        // Seven points from 1/8 to 7/8 of the width keep the samples off both edges, where a
        // neighbouring slice would mix into the mean.
        for (int i = 1; i <= 7; ++i)
            points.push_back({static_cast<int>(x + w * i / 8.0f), static_cast<int>(kBarY) + 6});
        return meanColour(points);
    }
    static constexpr float kBarY = 100;
    FarmBoardSettings _farm;
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(FarmTimeFlowBarTest, SkippedSeasonLeavesThreeSlicesOfTheirOwnPictures)
{
    FarmTimeFlowBar* bar = showBar();
    ASSERT_NE(bar, nullptr);
    bar->Setup(_rules.get());
    ASSERT_EQ(bar->GetSeasonIds(), (std::vector<int>{1, 3, 4}));
    ASSERT_EQ(bar->GetSlices().size(), 3u);
    kiln::Node* calendar = bar->GetCalendarNode();
    ASSERT_NE(calendar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetUsableWidth(), 600 - calendar->getContentSize().width);
    // The limit is the sum of the seasons times the multiplier: (2 + 0 + 1 + 3) x 2 = 12. The
    // season of length 0 gets neither a slice nor an id, so the ids jump from 1 to 3.
    const auto spans = FarmTimeFlowBar::SliceSpans(bar->GetUsableWidth(), 12, {4, 2, 6});
    float total = 0;
    for (size_t i = 0; i < 3; ++i) {
        const kiln::Sprite* slice = bar->GetSlices()[i];
        const char* names[] = {"farm_timebar_01.png", "farm_timebar_03.png", "farm_timebar_04.png"};
        kiln::SpriteFrame* picture = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(names[i]);
        ASSERT_NE(picture, nullptr) << names[i];
        // The slice is the part of its season's picture that lies under it.
        EXPECT_EQ(slice->getTexture(), picture->getTexture()) << names[i];
        // The cut starts as far into the picture as the slice stands along the strip, so autumn
        // shows its picture from x = spans[1].x on, not from its left edge.
        EXPECT_FLOAT_EQ(slice->getTextureRect().origin.x, picture->getRect().origin.x + spans[i].x) << names[i];
        EXPECT_FLOAT_EQ(slice->getPositionX(), spans[i].x);
        EXPECT_NEAR(slice->getContentSize().width, spans[i].width, 1e-3);
        total += slice->getContentSize().width;
    }
    EXPECT_NEAR(total, bar->GetUsableWidth(), 1e-3) << "the slices fill the strip";
    EXPECT_GT(bar->GetSlices()[0]->getLocalZOrder(), bar->GetSlices()[2]->getLocalZOrder())
        << "the first season lies on top";
}

TEST_F(FarmTimeFlowBarTest, OnlyTheCurrentSeasonIsDrawnUndarkened)
{
    FarmTimeFlowBar* bar = showBar();
    ASSERT_NE(bar, nullptr);
    bar->Setup(_rules.get());
    // The colours are read from the drawn frame, so the change of darkening needs time to finish
    // first.
    advance(0.4);
    const auto spring = sliceColour(bar, 0);
    auto autumn = sliceColour(bar, 1);
    auto winter = sliceColour(bar, 2);
    EXPECT_GT(spring[1], spring[0]) << "spring's meadow is green";
    EXPECT_GT(spring[1], spring[2]);
    EXPECT_GT(spring[1], 110);
    for (const auto& dark : {autumn, winter})
        EXPECT_LT(std::max({dark[0], dark[1], dark[2]}), 70) << "seasons still to come are darkened";

    // Four moves use up spring. The season changes when the used moves reach the sum of the
    // lengths so far: autumn holds from 4 used, winter from 4 + 2 = 6.
    bar->ChangeMoves(4, true);
    advance(0.4);
    autumn = sliceColour(bar, 1);
    EXPECT_GT(autumn[0], autumn[1]) << "autumn's field is red-brown";
    EXPECT_GT(autumn[1], autumn[2]);
    EXPECT_GT(autumn[0], 130);
    EXPECT_LT(std::max({sliceColour(bar, 0)[0], sliceColour(bar, 0)[1]}), 60) << "spring is past: darkened";

    bar->ChangeMoves(2, true);
    advance(0.4);
    winter = sliceColour(bar, 2);
    EXPECT_GT(std::min({winter[0], winter[1], winter[2]}), 170) << "winter's snow";
    EXPECT_GE(winter[2], winter[0]);
}

TEST_F(FarmTimeFlowBarTest, AMoveTearsAPageOffAndWalksTheFarmer)
{
    // The log has to exist before Setup, since the first season is posted there and is one of the
    // two events counted at the end.
    EventLog events({kORVEventSeasonChanged});
    FarmTimeFlowBar* bar = showBar();
    ASSERT_NE(bar, nullptr);
    bar->Setup(_rules.get());
    EXPECT_EQ(bar->GetMovesLabel()->getString(), "12");
    ASSERT_NE(dynamic_cast<SamAnim::SamAnimNode*>(bar->GetWorker()), nullptr) << "the farmer is the stripe animation";
    const float step = bar->GetUsableWidth() / 12;
    EXPECT_FLOAT_EQ(bar->GetWorker()->getPositionX(), -5);
    EXPECT_FLOAT_EQ(bar->GetWorker()->getPositionY(), -2);

    kiln::SpriteFrame* page = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("farm_calendar_02.png");
    ASSERT_NE(page, nullptr);
    // Counts the torn pages among the bar's direct children. The rectangle is compared as well as
    // the texture because frames packed into one sheet share their texture.
    const auto pages = [bar, page] {
        int count = 0;
        for (kiln::Node* child : bar->getChildren())
            if (auto* sprite = dynamic_cast<kiln::Sprite*>(child); sprite &&
                sprite->getTexture() == page->getTexture() && sprite->getTextureRect().equals(page->getRect()))
                ++count;
        return count;
    };
    // Three moves in one call tear off a single page, while the label drops by all three.
    bar->ChangeMoves(3, true);
    EXPECT_EQ(pages(), 1) << "one page per move made";
    EXPECT_EQ(bar->GetMovesLabel()->getString(), "9");
    EXPECT_EQ(dynamic_cast<SamAnim::SamAnimNode*>(bar->GetWorker())->GetCurrentSection(), "02");
    advance(0.3);
    // The farmer stands at used moves x step, shifted by the same -5 he starts with.
    EXPECT_NEAR(bar->GetWorker()->getPositionX(), 3 * step - 5, 0.01);
    advance(0.4);
    EXPECT_EQ(pages(), 0) << "the page flew off and went";

    // Moves given back walk the farmer back without a page.
    bar->ChangeMoves(-2, false);
    EXPECT_EQ(pages(), 0);
    advance(0.3);
    EXPECT_NEAR(bar->GetWorker()->getPositionX(), step - 5, 0.01);
    EXPECT_EQ(bar->GetMovesLabel()->getString(), "11");

    // To the end of the year: the last season stays.
    bar->ChangeMoves(10, false);
    bar->ChangeMoves(1, false);
    EXPECT_EQ(bar->GetMovesLeft(), 0);
    EXPECT_EQ(bar->GetCurrentSeason(), 4);
    EXPECT_EQ(bar->GetHighlightedSeason(), 4);
    EXPECT_EQ(events.count(kORVEventSeasonChanged), 2) << "spring at set-up, then winter: ten moves jump autumn";
    bar->OnPuzzlesCollected();
    EXPECT_EQ(dynamic_cast<SamAnim::SamAnimNode*>(bar->GetWorker())->GetCurrentSection(), "01");
}

TEST_F(FarmTimeFlowBarTest, ARestoredBarShowsItsSeasonAndPostsOnlyARealChange)
{
    EventLog events({kORVEventSeasonChanged});
    FarmTimeFlowBar* bar = showBar();
    ASSERT_NE(bar, nullptr);
    // Five of twelve moves are used, which lies between 4 and 6 and so in slice 1, autumn. The
    // last argument is the season the bar had, 3, and it matches, so nothing is posted.
    bar->SetData(5, 12, 0, 0, 0, 2, {4, 2, 6}, {1, 3, 4}, 3);
    EXPECT_EQ(bar->GetHighlightedSlice(), 1);
    EXPECT_EQ(events.count(kORVEventSeasonChanged), 0) << "the tracking finds the season it had";
    advance(0.4);
    const auto autumn = sliceColour(bar, 1);
    EXPECT_GT(autumn[0], 130) << "animated from darkened to full";
    EXPECT_NEAR(bar->GetWorker()->getPositionX(), bar->GetUsableWidth() / 12 * 5 - 5, 0.01);
    EXPECT_EQ(bar->GetMovesLabel()->getString(), "7");

    // A save whose season is behind its moves catches up once.
    bar->SetData(7, 12, 0, 0, 0, 2, {4, 2, 6}, {1, 3, 4}, 3);
    EXPECT_EQ(events.count(kORVEventSeasonChanged), 1);
    EXPECT_EQ(bar->GetHighlightedSeason(), 4);

    // The calendar bounces back to its own scale, even bounced twice.
    kiln::Node* calendar = bar->GetCalendarNode();
    bar->PlayCalendarBounce();
    advance(0.1);
    // This call lands in the middle of the first bounce. If it took the scale of that moment as
    // the one to return to, the calendar would end up larger than 1.
    bar->PlayCalendarBounce();
    advance(0.2);
    EXPECT_GT(calendar->getScale(), 1.4f) << "the second bounce starts from the calendar's own scale";
    advance(0.4);
    EXPECT_FLOAT_EQ(calendar->getScale(), 1.0f);
}

} // namespace
} // namespace boardscenetest
