// The sea moves bar: its counters as the sea time flow bar drives them, its
// sailors as the sea board's events call them, and its picture drawn.
#include "BuildPaths.h"
#include "BoardSceneFixture.h"

#include "Animation/SamAnimNode.h"
#include "Board/Ship.h"
#include "Village/VillageScene.h"
#include "BoardScene/SeaMovesBar.h"
#include "BoardScene/SeaTimeFlowBar.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "game/support/GameEventLog.h"
#include "rendering/DirectorGLFixture.h"
#include "support/SourcePaths.h"

namespace boardscenetest {
namespace {

// Checks the sea moves bar at three levels: alone in a scene, inside the sea time flow bar, and on
// a real sea board. The fixture prepares the event dispatcher and the sprite sheet, shows a bar
// and steps frames, so a test can change a counter or post an event and then look at labels,
// sailors or pixels. Counts and animation sections are read straight after the call that changes
// them, while pops, idling and leaving are read only after frames have run. The scene test at the
// end uses the board fixture instead and compares the counters before and after one dragged
// voyage.
class SeaMovesBarTest : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        // The base comes first, then the search path, because the sheet below is found through it.
        // The dispatcher exists before any test builds a bar or posts an event.
        DirectorGLFixture::SetUp();
        searchIn({MARLWICK_BUNDLE_DIR});
        ORVEventDispatcher::create();
        // The game's global sheet (the harbour bar), loaded at start-up.
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    }
    void TearDown() override
    {
        // The running scene and its nodes are released while the dispatcher still exists; the
        // other order would leave listening nodes to go after it.
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        ORVEventDispatcher::destroy();
        DirectorGLFixture::TearDown();
    }
    SeaMovesBar* showBar()
    {
        // A failed creation is only recorded here, since a fatal assertion cannot be used in a
        // function that returns a value. The null is passed on, so callers assert on the result
        // before they use it.
        SeaMovesBar* bar = SeaMovesBar::create(800);
        EXPECT_NE(bar, nullptr);
        if (bar)
            runScene({bar});
        return bar;
    }
    void advance(double seconds)
    {
        // The small tolerance keeps rounding in the summed steps from adding a frame: 0.1 seconds
        // gives two frames and 1.0 gives twenty.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 20)
            frame(1.0 / 20);
    }
    // The event carries no payload. Nothing here deletes it, so it is left to dispatchEvent.
    static void post(int type) { dispatchEvent(new ORVEvent("sea test", type, nullptr)); }
};

TEST_F(SeaMovesBarTest, CountersShowTheirCountAndPopOnEveryChange)
{
    SeaMovesBar* bar = showBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetWheelLabel(), nullptr);
    ASSERT_NE(bar->GetIsleLabel(), nullptr);
    // One step of a running sequence: the counter to change, the change, then the total and the
    // text expected after it.
    struct Case {
        bool wheel;
        int delta;
        int count;
        const char* shown;
    };
    // All rows run on the same bar, so each total builds on the row before and the order matters.
    // The wheel goes 0 + 5 = 5, then 4, then 4 again, then 4 - 6 = -2, which shows that the count
    // is not held at zero. The isle counter starts from its own 0.
    const Case cases[] = {
        {true, 5, 5, "5"}, {true, -1, 4, "4"}, {true, 0, 4, "4"}, {true, -6, -2, "-2"},
        {false, 3, 3, "3"}, {false, 0, 3, "3"}, {false, -3, 0, "0"},
    };
    for (const Case& c : cases) {
        kiln::Label* label = c.wheel ? bar->GetWheelLabel() : bar->GetIsleLabel();
        c.wheel ? bar->ChangeWheelCounter(c.delta) : bar->ChangeIsleCounter(c.delta);
        EXPECT_EQ(c.wheel ? bar->GetWheelCount() : bar->GetIsleCount(), c.count);
        EXPECT_EQ(label->getString(), c.shown);
        // Two frames in, the label must be clearly enlarged, for a change of zero as well.
        advance(0.1);
        EXPECT_GT(label->getScale(), 1.1f) << "a change of " << c.delta << " pops the label";
        // The label has to be back at rest before the next row, or that row could pass on what is
        // left of this pop.
        advance(0.3);
        EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
    }
}

TEST_F(SeaMovesBarTest, SailorsFollowTheSeaBoardsEventsAndNeverConsumeThem)
{
    SeaMovesBar* bar = showBar();
    ASSERT_NE(bar, nullptr);
    SamAnim::SamAnimNode* steer = bar->GetSteerSailor();
    SamAnim::SamAnimNode* scope = bar->GetScopeSailor();
    ASSERT_NE(steer, nullptr) << "Animations/steer_man.sam loads";
    ASSERT_NE(scope, nullptr) << "Animations/scope_man.sam loads";
    EXPECT_FALSE(steer->isVisible());
    EXPECT_FALSE(scope->isVisible());
    // The log starts listening once the bar is built. Its counts are compared with the number of
    // posts at the end, so an event the bar swallowed before it reached the log would show as one
    // too few.
    gametest::EventLog after({kORVEventSeaBoardMapShuffleChainStarted, kORVEventSeaBoardShipMovementChainStarted,
                              kORVEventSeaBoardTouchEnded, kORVEventShipMovementEnded});

    // A chain on the ship: the steer sailor comes in and idles; the touch's
    // end alone does not send him away, the end of the movement does.
    post(kORVEventSeaBoardShipMovementChainStarted);
    // No frame runs between the post and this check, so the bar has to react within the dispatch
    // itself.
    EXPECT_TRUE(steer->isVisible());
    EXPECT_EQ(steer->GetCurrentSection(), "in");
    advance(1.0);
    EXPECT_EQ(steer->GetCurrentSection(), "idle");
    post(kORVEventSeaBoardTouchEnded);
    advance(2.0);
    EXPECT_TRUE(steer->isVisible());
    EXPECT_EQ(steer->GetCurrentSection(), "idle") << "the idle loop goes on";
    post(kORVEventShipMovementEnded);
    // Leaving has two stages: the section changes at once, and the sailor is hidden by the end of
    // the next second.
    EXPECT_EQ(steer->GetCurrentSection(), "out");
    advance(1.0);
    EXPECT_FALSE(steer->isVisible());
    EXPECT_FALSE(scope->isVisible());

    // Any other chain: the scope sailor, gone at the touch's end.
    post(kORVEventSeaBoardMapShuffleChainStarted);
    EXPECT_TRUE(scope->isVisible());
    EXPECT_FALSE(steer->isVisible());
    advance(1.0);
    post(kORVEventSeaBoardTouchEnded);
    EXPECT_EQ(scope->GetCurrentSection(), "out");
    advance(1.0);
    EXPECT_FALSE(scope->isVisible());

    // A hide for a hidden sailor does nothing.
    bar->HideSailorAnimation();
    bar->HideScopeAnimation();
    EXPECT_FALSE(steer->isVisible());
    EXPECT_FALSE(scope->isVisible());
    bar->ShowMoveAnimation(7);
    EXPECT_FALSE(steer->isVisible() || scope->isVisible()) << "other move types call no sailor";

    // The touch's end was posted twice, once for each chain, and the others once. The direct calls
    // to hide and show sailors must add nothing to these counts.
    EXPECT_EQ(after.count(kORVEventSeaBoardShipMovementChainStarted), 1);
    EXPECT_EQ(after.count(kORVEventSeaBoardMapShuffleChainStarted), 1);
    EXPECT_EQ(after.count(kORVEventSeaBoardTouchEnded), 2);
    EXPECT_EQ(after.count(kORVEventShipMovementEnded), 1);
}

TEST_F(SeaMovesBarTest, TheSeaTimeBarKeepsItsCountersAtWhatIsLeft)
{
    // The journey's two loads are the two counts; the chains' limit is none of them.
    SeaBoardSettings sea(1, 0, 0, 0, -1, -1, 40);
    // The first value becomes the wheel count and the second the isle count.
    sea.JourneyValues = {12, 3};
    // The rules are given the address of the local settings, so those must stay alive while the
    // rules are used.
    VillageRules rules(nullptr, 1);
    rules.Sea = &sea;
    SeaTimeFlowBar* bar = SeaTimeFlowBar::create(800);
    ASSERT_NE(bar, nullptr);
    runScene({bar});
    bar->Setup(&rules);
    // The moves bar is the one the time flow bar owns, not one from showBar, so the checks below
    // cover the link between the two.
    SeaMovesBar* moves = bar->GetMovesBar();
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->GetWheelCount(), 12);
    EXPECT_EQ(moves->GetIsleCount(), 3);
    // The moves bar shows what is left while the time bar is told what is used: 12 - 2 = 10 and 3
    // - 1 = 2, both right before any frame has run.
    bar->ChangeMovesUsed(2, 0.2f);
    bar->AddSecondaryUsed(1);
    EXPECT_EQ(moves->GetWheelCount(), 10);
    EXPECT_EQ(moves->GetIsleCount(), 2);
    bar->ChangeMovesUsed(-1, 0.2f); // a move given back
    EXPECT_EQ(moves->GetWheelCount(), 11);
    // A resumed board's counts replace what is shown.
    bar->SetData(7, 12, 0, 3, 3, 1, {12}, {1}, -1);
    // Seven used of 12 leaves 5 and three used of 3 leaves 0; the 11 and 2 shown before play no
    // part.
    EXPECT_EQ(moves->GetWheelCount(), 5);
    EXPECT_EQ(moves->GetIsleCount(), 0);
    EXPECT_EQ(moves->GetWheelLabel()->getString(), "5");
}

TEST_F(SeaMovesBarTest, TheSeaAndItsCountersAreDrawn)
{
    SeaMovesBar* bar = showBar();
    ASSERT_NE(bar, nullptr);
    // Looked up by name, so that a missing picture is reported as itself and not just as a wrong
    // colour further down.
    for (const char* name : {"sea_puzzle_story_01.png", "sea_border_shadow_02.png", "harbor_bar_05.png",
                             "sea_puzzle_isle.png", "sea_puzzle_steerwheel.png"})
        EXPECT_NE(kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(name), nullptr) << name;
    const kiln::Size size = bar->getContentSize();
    EXPECT_FLOAT_EQ(size.width, 800);
    EXPECT_GT(size.height, 0);
    // The sea's middle, right of the counters, is drawn in the sea's blues.
    const std::vector<testsupport::Pixel> pixels = pixelsOfNextFrame({{{400, static_cast<int>(size.height / 2)}}});
    ASSERT_EQ(pixels.size(), 1u);
    // Red is at index 0 and blue at index 2. The comparison is loose enough to survive small
    // changes to the art, and the floor of 80 keeps a nearly black frame from passing.
    EXPECT_GT(pixels[0][2], pixels[0][0]) << "blue over red";
    EXPECT_GT(pixels[0][2], 80);
}

// A sea board played by touch: the voyage calls the steer sailor, the wheel
// shows the move spent, and the pieces sailed over count into the scene.
class SeaMovesBarSceneTest : public BoardSceneFixture {};

TEST_F(SeaMovesBarSceneTest, AVoyageByTouchCallsTheSteerSailorAndCountsItsPieces)
{
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    auto* scene = dynamic_cast<BoardScene*>(VillageScene::createForMainMenu(1, 3));
    ASSERT_NE(scene, nullptr);
    // Set by hand, because the scene is made here and not by one of the fixture's enter helpers.
    _scene = scene;
    kiln::Director::getInstance()->runWithScene(scene);
    advance(4.0);
    auto* bar = dynamic_cast<SeaTimeFlowBar*>(scene->GetTimeFlowBar());
    ASSERT_NE(bar, nullptr);
    SeaMovesBar* moves = bar->GetMovesBar();
    ASSERT_NE(moves, nullptr);
    // Without a limit above zero the wheel would have no move to lose.
    ASSERT_GT(bar->GetMoveLimit(), 0);
    EXPECT_EQ(moves->GetWheelCount(), bar->GetMoveLimit() - bar->GetMovesUsed());
    EXPECT_EQ(moves->GetIsleCount(), bar->GetSecondaryLimit() - bar->GetSecondaryUsed());

    // The sea's first lessons, one after the other, as the player reads them.
    for (int i = 0; i < 3; ++i) {
        letTheTutorialPass(scene);
        advance(1.0);
    }
    Board* board = scene->GetBoard();
    Ship* ship = board->GetShip();
    ASSERT_NE(ship, nullptr);
    const int c = ship->GetColumn(), r = ship->GetRow();
    const int directions[8][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}, {-1, 1}};
    // Both starting values are taken after the lessons and before the first drag, so the
    // differences below come from the voyage alone.
    const int wheelBefore = moves->GetWheelCount();
    const int collectedBefore = scene->GetPuzzlesCollected();
    bool sailed = false;
    for (const auto& d : directions) {
        const int c1 = c + d[0], r1 = r + d[1], c2 = c + 2 * d[0], r2 = r + 2 * d[1];
        // Checking the far cell is enough, as the near one lies between it and the ship. With six
        // columns and the ship in column 4, a step of 1 gives column 6 and is skipped.
        if (c2 < 0 || c2 >= board->GetColumnCount() || r2 < 0 || r2 >= board->GetRowCount())
            continue;
        Puzzle* a = board->GetPuzzle(c1, r1);
        Puzzle* b = board->GetPuzzle(c2, r2);
        // Both pieces have the same id, so testing the first for an ordinary piece is enough.
        if (!a || !b || a->GetPuzzleId() != b->GetPuzzleId() || !a->IsOrdinaryPiece())
            continue;
        drag({{c, r}, {c1, r1}, {c2, r2}});
        // The board is freshly entered, so zero moves used means the drag was not taken and the
        // next direction is tried.
        if (bar->GetMovesUsed() == 0)
            continue;
        sailed = true;
        // Checked before time advances, since the sailor is gone once the voyage ends.
        EXPECT_TRUE(moves->GetSteerSailor() && moves->GetSteerSailor()->isVisible()) << "the ship is steered";
        break;
    }
    ASSERT_TRUE(sailed) << "the ship has a run of one kind beside it";
    advance(5.0);
    // A voyage costs one move, however many pieces it passes over.
    EXPECT_EQ(moves->GetWheelCount(), wheelBefore - 1);
    EXPECT_EQ(scene->GetPuzzlesCollected(), collectedBefore + 2) << "the two pieces sailed over count, the ship does not";
    EXPECT_FALSE(moves->GetSteerSailor()->isVisible()) << "the voyage is over";
}

} // namespace
} // namespace boardscenetest
