// Tooltip bubbles: touches through the GL view, toggling, the lowest id on
// overlaps, placement with corrections, content size and the hide event.
#include <gtest/gtest.h>

#include "Events/ORVEvents.h"
#include "UI/TooltipsManager.h"
#include "game/foundation/GameSceneFixture.h"
#include "game/uikit/FlatFrames.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/platform/GLView.h"

namespace {

// Drives the tooltip manager in a live scene, both by taps through the GL view and by direct
// ShowTooltip calls. SetUp registers small flat frames, starts an event recorder, shows a scene
// and only then fetches the manager. Tests register areas with add or AddTooltip, then judge the
// result by the bubbles among the scene's children, by the manager's own record of the shown
// bubble, or by a bubble's measured size and position. The manager and the frame cache are shared
// instances, so TearDown destroys them to keep one test's tooltips out of the next.
class TooltipsTest : public gametest::GameSceneFixture {
protected:
    void SetUp() override
    {
        gametest::GameSceneFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        for (int i = 1; i <= 6; ++i)
            uikittest::addFlatFrame("bonustime_tooltip_0" + std::to_string(i) + ".png", 12, 12);
        uikittest::addFlatFrame("bonustime_tooltip_07.png", 20, 10);
        uikittest::addFlatFrame("content_100x50.png", 100, 50);
        // Listens from before the first tap, so the count in a test covers every bubble it shows.
        _recorder = std::make_unique<gametest::EventRecorder>(std::vector<int>{kORVEventTooltipShowed});
        _scene = gametest::TestScene::create();
        showScene(_scene);
        _tooltips = TooltipsManager::getInstance();
    }

    void TearDown() override
    {
        // The manager, recorder and frames go while the base fixture still stands; its own
        // TearDown has to come last.
        TooltipsManager::destroyInstance();
        _recorder.reset();
        kiln::SpriteFrameCache::destroyInstance();
        gametest::GameSceneFixture::TearDown();
    }

    // A window point (y up) reported as the view reports it.
    void tap(kiln::Vec2 at)
    {
        intptr_t ids[] = {1};
        float xs[] = {at.x};
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        _glView->handleTouchesBegin(1, ids, xs, ys);
        _glView->handleTouchesEnd(1, ids, xs, ys);
    }

    // Registers a tooltip whose title carries its id and whose text is fixed. Tests that care
    // about the title, text or content node call AddTooltip themselves.
    void add(int id, const kiln::Rect& area, std::vector<int> directions = {kTooltipAbove})
    {
        _tooltips->AddTooltip(
            id, [id] { return "Tip " + std::to_string(id); }, [] { return std::string("Some help"); }, {}, area,
            directions);
    }

    // The bubbles standing in the scene and not on their way out.
    std::vector<TooltipsManager::TooltipNode*> shown()
    {
        // A hidden bubble can remain a child of the scene for some frames, so bubbles that are
        // hiding are skipped. Without that check a switch from one area to another could count
        // two.
        std::vector<TooltipsManager::TooltipNode*> nodes;
        for (kiln::Node* child : _scene->getChildren())
            if (auto* bubble = dynamic_cast<TooltipsManager::TooltipNode*>(child); bubble && !bubble->IsHiding())
                nodes.push_back(bubble);
        return nodes;
    }

    std::unique_ptr<gametest::EventRecorder> _recorder;
    gametest::TestScene* _scene = nullptr;
    TooltipsManager* _tooltips = nullptr;
};

} // namespace

TEST_F(TooltipsTest, TouchingAnAreaTogglesItsBubbleAndAnotherAreaSwitches)
{
    add(1, kiln::Rect(100, 100, 50, 50));
    add(2, kiln::Rect(400, 100, 50, 50));

    tap(kiln::Vec2(120, 120));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->GetId(), 1);
    EXPECT_EQ(_recorder->count(kORVEventTooltipShowed), 1);

    // The area spans 100 to 150 on both axes, so (150, 150) is its far corner and still belongs to
    // it.
    tap(kiln::Vec2(150, 150)); // the same area, edges included: hides it
    EXPECT_TRUE(shown().empty());

    tap(kiln::Vec2(120, 120));
    // One tap does both steps: the bubble of area 1 starts hiding and that of area 2 comes up,
    // with no tap between to close the first.
    tap(kiln::Vec2(420, 120));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->GetId(), 2);

    tap(kiln::Vec2(800, 600)); // outside every area
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(_tooltips->GetShownTooltip(), nullptr);
    // Gives the hiding bubble time to finish and be removed. The loop below looks at the children
    // directly, since shown() would skip a bubble that is still hiding.
    for (int i = 0; i < 10; ++i)
        frame();
    for (kiln::Node* child : _scene->getChildren())
        EXPECT_EQ(dynamic_cast<TooltipsManager::TooltipNode*>(child), nullptr) << "hidden bubbles leave the scene";
}

TEST_F(TooltipsTest, OverlappingAreasShowTheLowestIdAndTwiceRegisteredKeepsTheFirst)
{
    add(7, kiln::Rect(100, 100, 100, 100));
    add(3, kiln::Rect(150, 150, 100, 100));
    _tooltips->AddTooltip(
        3, [] { return std::string("second"); }, {}, {}, kiln::Rect(0, 0, 960, 640), {kTooltipAbove});
    // The point (175, 175) lies in both areas, 100 to 200 for id 7 and 150 to 250 for id 3. Id 7
    // was added first, so the order of registration does not decide.
    tap(kiln::Vec2(175, 175));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->GetId(), 3);
    EXPECT_FALSE(_tooltips->ShowTooltip(3, kiln::Vec2(175, 175))) << "the bubble of that id is already up";
    EXPECT_EQ(_tooltips->ShowTooltip(99, kiln::Vec2(1, 1)), nullptr);
}

TEST_F(TooltipsTest, PlacementPrefersAFittingDirectionElseTheSmallestCorrection)
{
    add(1, kiln::Rect(0, 0, 960, 640), {kTooltipAbove, kTooltipBelow});
    TooltipsManager::TooltipNode* bubble = _tooltips->ShowTooltip(1, kiln::Vec2(480, 620));
    ASSERT_NE(bubble, nullptr);
    const float h = bubble->getContentSize().height;
    // Above would need 620 + 38 + h, past the top of a 640 high window. Below puts the bubble's
    // centre 38 + h / 2 under the point, and the arrow is flipped to sit 4 over the bubble's top
    // edge, pointing back up.
    EXPECT_FLOAT_EQ(bubble->getPositionY(), 620 - 38 - h / 2) << "below, since above does not fit";
    EXPECT_TRUE(static_cast<kiln::Sprite*>(bubble->GetArrow())->isFlippedY());
    EXPECT_FLOAT_EQ(bubble->GetArrow()->getPositionY(), h + 4);
    _tooltips->RemoveTooltip(1);

    // Near the right edge going right or up: both need a shift; up needs less.
    add(2, kiln::Rect(0, 0, 960, 640), {kTooltipRight, kTooltipAbove});
    bubble = _tooltips->ShowTooltip(2, kiln::Vec2(950, 300));
    ASSERT_NE(bubble, nullptr);
    const float w = bubble->getContentSize().width;
    // Going up, the bubble is centred on x = 950 and has to move left by w / 2 - 10 to end at 960.
    // Going right it would start at 950 or beyond and need at least w - 10, so up wins although it
    // is listed second.
    EXPECT_FLOAT_EQ(bubble->getPositionX(), 960 - w / 2);
    EXPECT_FLOAT_EQ(bubble->getPositionY(), 300 + 38 + bubble->getContentSize().height / 2);
}

TEST_F(TooltipsTest, AContentNodeMakesTheBubbleTallerAndCountsForItsWidth)
{
    _tooltips->AddTooltip(
        1, [] { return std::string(); }, [] { return std::string("x"); }, {}, kiln::Rect(0, 0, 10, 10),
        {kTooltipAbove});
    _tooltips->AddTooltip(
        2, [] { return std::string(); }, [] { return std::string("x"); }, {},
        [] { return static_cast<kiln::Node*>(kiln::Sprite::createWithSpriteFrameName("content_100x50.png")); },
        kiln::Rect(0, 0, 10, 10), {kTooltipAbove});
    // ShowTooltip takes the point as given: (480, 100) lies outside the 10 x 10 area, which
    // matters only for taps.
    TooltipsManager::TooltipNode* plain = _tooltips->ShowTooltip(1, kiln::Vec2(480, 100));
    TooltipsManager::TooltipNode* rich = _tooltips->ShowTooltip(2, kiln::Vec2(480, 100));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(rich, nullptr);
    // The plain bubble is read after the rich one has taken its place, so no frame may run between
    // the two calls and these checks. The content adds its height of 50 plus a gap of 8; its width
    // of 100 exceeds the one-letter text and gets 24 of margin.
    EXPECT_FLOAT_EQ(rich->getContentSize().height, plain->getContentSize().height + 50 + 8);
    EXPECT_FLOAT_EQ(rich->getContentSize().width, 100 + 24);
}

TEST_F(TooltipsTest, LongTextsWrapAtTheWidthLimit)
{
    _tooltips->AddTooltip(
        1, {}, [] { return std::string(400, 'w'); }, {}, kiln::Rect(0, 0, 10, 10), {kTooltipAbove});
    TooltipsManager::TooltipNode* bubble = _tooltips->ShowTooltip(1, kiln::Vec2(480, 100));
    ASSERT_NE(bubble, nullptr);
    // The 400 letters hold no space, so the line has to break inside the word. The text stops at
    // 470 and the same margin of 24 makes 494.
    EXPECT_FLOAT_EQ(bubble->getContentSize().width, 470 + 24);
}

TEST_F(TooltipsTest, TheHideEventHidesTheBubbleAndARemovedIdStaysUntilThen)
{
    dispatchEvent(new ORVEventHideTopBarTooltips()); // nothing on screen: nothing happens
    add(1, kiln::Rect(100, 100, 50, 50));
    tap(kiln::Vec2(120, 120));
    // Removing an id only drops its registration. The bubble on screen stays up, and still answers
    // the hide event.
    _tooltips->RemoveTooltip(1);
    EXPECT_FALSE(_tooltips->HasTooltip(1));
    EXPECT_EQ(shown().size(), 1u);
    dispatchEvent(new ORVEventHideTopBarTooltips());
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(_tooltips->GetShownTooltip(), nullptr);
}

TEST_F(TooltipsTest, ABubbleThatWentWithItsSceneIsNeverTouchedAgain)
{
    add(1, kiln::Rect(100, 100, 50, 50));
    tap(kiln::Vec2(120, 120));
    ASSERT_NE(_tooltips->GetShownTooltip(), nullptr);
    showScene(gametest::TestScene::create());
    // Frames have to run for the director to switch scenes and let the first one go, together with
    // its bubble.
    for (int i = 0; i < 5; ++i)
        frame();
    tap(kiln::Vec2(120, 120)); // hides nothing that is gone, shows the bubble in the new scene
    // If the manager still counted the old bubble as shown, this tap on the same area would toggle
    // it off and leave nothing up. shown() is no use here, because _scene still points to the
    // first scene.
    EXPECT_NE(_tooltips->GetShownTooltip(), nullptr);
    dispatchEvent(new ORVEventHideTopBarTooltips());
}
