// A piece's obstacle countdown and power, its kind changes and removal, and
// the looks a board gives it (earth, bushes, falling in from above).
#include "Animation/SamAnimNode.h"
#include "BoardFixture.h"
#include "Events/ORVEvents.h"
#include "kiln/2d/Label.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"

using boardtest::BoardFixture;
using boardtest::EventLog;

// Checks a piece's obstacle life cycle, its changes of kind and its removal, along with the earth,
// bushes and hiding that alter its look. Pieces are made with piece() and stand in a plain scene
// without a board, so the tests call TickObstacle(), ChangeType() and the like themselves. Effects
// that take time are checked twice, straight after the call and again once advance() has run past
// their length. The last test walks the definitions and confirms that the pictures, animations and
// particles they lead to can be found.
class PuzzleObstacleTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/board.plist");
    }
    // The scene keeps the piece alive. An unknown kind records a failure and returns null, which
    // callers do not check.
    Puzzle* piece(int kind, kiln::Vec2 at = kiln::Vec2(200, 200))
    {
        Puzzle* made = Puzzle::create(DefinitionsManager::getInstance()->GetPuzzleDefinition(kind));
        EXPECT_NE(made, nullptr) << kind;
        if (made) {
            made->setPosition(at);
            _scene->addChild(made);
        }
        return made;
    }
    // Dereferences the counter node unchecked, so use it only on pieces that have one, such as the
    // wolf.
    static std::string section(Puzzle* p) { return p->GetCounterNode()->GetCurrentSection(); }
};

TEST_F(PuzzleObstacleTest, TheCounterShowsItsNumberOnlyFromOneUpAndKeepsItsLastSectionAboveThree)
{
    Puzzle* wolf = piece(34);
    ASSERT_NE(wolf->GetCounterNode(), nullptr) << "the counter animation is in the bundle";
    EXPECT_EQ(wolf->GetObstacleCounter(), 3) << "a wolf starts at three";
    EXPECT_FALSE(wolf->GetCounterNode()->isVisible()) << "asleep, the number stays hidden";
    // Needed before the table: while the obstacle sleeps the number stays hidden whatever the
    // counter says.
    wolf->SetObstacleActive(true);
    // The rows run in order on one wolf, and each builds on the one before. 5 has no section of
    // its own, so "2" stays from the first row; 0 and -4 hide the number but keep "1". Negative
    // counters are stored as 0.
    struct {
        int given;
        int kept;
        bool visible;
        const char* section;
    } cases[] = {{2, 2, true, "2"}, {5, 5, true, "2"}, {1, 1, true, "1"}, {0, 0, false, "1"}, {-4, 0, false, "1"}};
    for (const auto& c : cases) {
        wolf->SetObstacleCounter(c.given);
        EXPECT_EQ(wolf->GetObstacleCounter(), c.kept) << c.given;
        EXPECT_EQ(wolf->GetCounterNode()->isVisible(), c.visible) << c.given;
        EXPECT_EQ(section(wolf), c.section) << c.given;
    }
}

TEST_F(PuzzleObstacleTest, AnActiveObstacleCountsDownThroughItsSectionsAndFiresAtZero)
{
    Puzzle* wolf = piece(34);
    wolf->SetObstacleActive(true);
    wolf->SetObstacleCounter(3);
    // Each tick takes one off and plays the section named after the number it leaves: 3 to 2 plays
    // "3_down", 2 to 1 plays "2_down". The step from 1 to 0 returns true.
    EXPECT_FALSE(wolf->TickObstacle());
    EXPECT_EQ(section(wolf), "3_down");
    EXPECT_FALSE(wolf->TickObstacle());
    EXPECT_EQ(section(wolf), "2_down");
    EXPECT_TRUE(wolf->TickObstacle()) << "fires on the third tick";
    EXPECT_EQ(wolf->GetObstacleCounter(), 0);
    EXPECT_FALSE(wolf->GetCounterNode()->isVisible());
}

TEST_F(PuzzleObstacleTest, WakingFollowsTheActivationChanceMorphersAlwaysWakeAndGasNeverTicks)
{
    // A morpher wakes on its first tick and fires on the third after (3, 2, 1, 0).
    Puzzle* rune = piece(254);
    std::vector<bool> fired;
    // The first tick only wakes the rune and leaves its counter at 3. The next two bring it to 2
    // and 1, and the fourth reaches 0 and fires.
    for (int i = 0; i < 4; ++i)
        fired.push_back(rune->TickObstacle());
    EXPECT_EQ(fired, (std::vector<bool>{false, false, false, true}));

    struct {
        float chance;
        bool wakes;
    } cases[] = {{0.0f, false}, {1.0f, true}, {-1.0f, false}};
    // Chances of 0 and below never wake the wolf and 1 wakes it for certain, so no row depends on
    // the random draw.
    for (const auto& c : cases) {
        Puzzle* wolf = piece(34);
        // The chance lives in the piece's definition, not in the piece, so each round sets it anew
        // before ticking.
        wolf->GetDefinition()->jumpProbability = c.chance;
        // The tick stands left of the && so that it runs on each pass. Only a wolf that must not
        // wake is barred from firing; one that wakes may fire within the 20 ticks.
        for (int i = 0; i < 20; ++i)
            EXPECT_FALSE(wolf->TickObstacle() && !c.wakes);
        EXPECT_EQ(wolf->IsObstacleActive(), c.wakes) << c.chance;
    }

    Puzzle* gas = piece(36);
    // Taken before the tick to show that gas neither wakes nor counts down through it.
    const int counter = gas->GetObstacleCounter();
    EXPECT_FALSE(gas->TickObstacle());
    EXPECT_FALSE(gas->IsObstacleActive());
    EXPECT_EQ(gas->GetObstacleCounter(), counter);
}

TEST_F(PuzzleObstacleTest, ActivatingGasTwiceStartsOneShakeAndTheHeartFollowsThePower)
{
    Puzzle* gas = piece(36);
    gas->SetObstacleActive(true);
    gas->SetObstacleActive(true);
    // A second shake started by the repeated activation would make this three.
    EXPECT_EQ(gas->GetImage()->getNumberOfRunningActions(), 2) << "breathing and one shake";
    auto* image = dynamic_cast<kiln::Sprite*>(gas->GetImage());
    ASSERT_NE(image, nullptr);
    kiln::SpriteFrame* warning = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("mine_puzzle_gasx.png");
    ASSERT_NE(warning, nullptr);
    // The origin of the texture rectangle tells which frame of the atlas the sprite shows.
    EXPECT_EQ(image->getTextureRect().origin, warning->getRect().origin) << "the warning picture";

    Puzzle* pirate = piece(251);
    pirate->SetPower(3);
    ASSERT_NE(pirate->GetPowerCounter(), nullptr);
    // The cast gives null when the label is missing, so the text is checked only where there is
    // one.
    auto* label = dynamic_cast<kiln::Label*>(pirate->GetPowerCounter()->getChildByTag(Puzzle::kPowerLabelTag));
    if (label) { // labels need the text manager, which this fixture does not load
        EXPECT_EQ(label->getString(), "3");
    }
    // Negative power is stored as 0, and at 0 the heart node is taken away, not just hidden.
    pirate->SetPower(-5);
    EXPECT_EQ(pirate->GetPower(), 0);
    EXPECT_EQ(pirate->GetPowerCounter(), nullptr) << "no heart without power";
}

TEST_F(PuzzleObstacleTest, AKindChangeResetsTheObstacleAndAReplacementOfThatKindIsDone)
{
    Puzzle* wolf = piece(34);
    wolf->SetObstacleActive(true);
    // Each flag is set by hand so that the change of kind has something to clear; left at their
    // defaults, the checks below would prove nothing.
    wolf->mAlreadyFired = true;
    wolf->mAlreadyTicked = true;
    wolf->mObstacleGroup = true;
    // The pending replacement names the same kind the piece is about to become, so the change
    // fulfils it and both replacement fields are cleared.
    wolf->mReplacementKind = 35;
    wolf->mPendingReplacement = true;
    wolf->ChangeType(35);
    EXPECT_EQ(wolf->GetPuzzleId(), 35);
    EXPECT_EQ(wolf->mReplacementKind, 0);
    EXPECT_FALSE(wolf->mPendingReplacement);
    EXPECT_FALSE(wolf->IsObstacleActive());
    EXPECT_FALSE(wolf->mAlreadyFired || wolf->mAlreadyTicked || wolf->mObstacleGroup || wolf->mActivatedThisTurn);
    // The counter starts afresh for the new kind.
    EXPECT_EQ(wolf->GetObstacleCounter(), 3);

    // An unknown kind keeps the old kind and look.
    kiln::Node* image = wolf->GetImage();
    // No definition has this number, so the call must leave both the kind and the image node
    // untouched.
    wolf->ChangeType(99999);
    EXPECT_EQ(wolf->GetPuzzleId(), 35);
    EXPECT_EQ(wolf->GetImage(), image);

    // A kind with hit points shows no heart after a change until the board sets it.
    wolf->ChangeType(252);
    EXPECT_EQ(wolf->GetPower(), 0);
    EXPECT_EQ(wolf->GetPowerCounter(), nullptr);
}

TEST_F(PuzzleObstacleTest, AnimatedKindChangesEndInTheNewKind)
{
    Puzzle* coal = piece(13);
    bool done = false;
    // The callback writes to a local by reference, so the animation has to finish within this
    // test; the two advances below cover 0.7 s.
    coal->ChangeTypeWithAnimation(14, 0.1f, [&] { done = true; });
    // The call only starts the animation. The old kind stays until the switch part way through.
    EXPECT_EQ(coal->GetPuzzleId(), 13);
    advance(0.3);
    EXPECT_EQ(coal->GetPuzzleId(), 14);
    advance(0.4);
    EXPECT_TRUE(done);
    // The image shrinks and grows during the change and has to end at the piece's own scale.
    EXPECT_NEAR(coal->GetImage()->getScaleY(), coal->getScaleY(), 1e-4) << "grown back";

    Puzzle* gas = piece(36);
    // Captures only the output of this one call, so the count of one line is not disturbed by
    // other logging.
    testing::internal::CaptureStdout();
    gas->ChangeTypeWithExplosionAnimation(37, 0.2f);
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_NE(logged.find("Changing type to RUBBLE with animation"), std::string::npos);
    advance(0.3);
    EXPECT_EQ(gas->GetPuzzleId(), 37);

    Puzzle* rune = piece(254);
    // Asked before the change starts, while the image still belongs to the rune.
    const bool animated = dynamic_cast<SamAnim::SamAnimNode*>(rune->GetImage()) != nullptr;
    // The returned time tells which path was taken: 0.16 s for a kind drawn as a still picture,
    // 0.62 s for one with its animation loaded, and 0 when an animated kind has no animation node.
    // In the last case nothing changes and the rune stays 254.
    const float length = rune->ChangeMorpherIntoPuzzle(false, 15);
    if (rune->GetDefinition()->isAnimated == 0) {
        EXPECT_FLOAT_EQ(length, 0.16f);
    } else {
        EXPECT_FLOAT_EQ(length, animated ? 0.62f : 0.0f);
    }
    advance(0.7);
    EXPECT_EQ(rune->GetPuzzleId(), length > 0 ? 15 : 254);
}

TEST_F(PuzzleObstacleTest, APieceRemovedOutsideABoardSceneStillEndsRemoved)
{
    Puzzle* coal = piece(13);
    EventLog log({kORVEventPuzzleDestroyed});
    // The two times add up to 0.3 s, and removal shows only once they have passed, so the check
    // right after the call still finds the piece there.
    coal->RemoveFromBoard(0.1f, 0.2f, Puzzle::Squash, false, false, false, 0);
    EXPECT_FALSE(coal->IsRemoved());
    advance(0.4);
    EXPECT_TRUE(coal->IsRemoved());
    EXPECT_FALSE(coal->isVisible());
    EXPECT_EQ(coal->getParent(), _scene) << "nowhere to lift it to: it stays where it was";
}

TEST_F(PuzzleObstacleTest, MinePiecesLoseTheirEarthAsTheNewestOfAChainAndGetItBack)
{
    Puzzle* coal = piece(13);
    ASSERT_NE(coal->GetEarth(), nullptr);
    // A negative order puts the earth behind the siblings at zero and above.
    EXPECT_EQ(coal->GetEarth()->getLocalZOrder(), -2);
    // The newest piece of a chain drops its earth and starts the tagged shrink on its container.
    coal->ChangeVisualState(Puzzle::Newest);
    EXPECT_EQ(coal->GetEarth(), nullptr);
    EXPECT_NE(coal->GetContainer()->getActionByTag(Puzzle::kChainShrinkTag), nullptr);
    coal->ChangeVisualState(Puzzle::Normal);
    // GetEarth() is asked again after each state change, because the earth node is dropped and
    // restored and an older pointer may be stale.
    EXPECT_NE(coal->GetEarth(), nullptr);
    coal->ChangeVisualState(Puzzle::ToolTarget);
    EXPECT_EQ(coal->GetEarth(), nullptr);
    // A tool target loses its shadow as well as its earth.
    EXPECT_EQ(coal->GetShadowNode(), nullptr);
    EXPECT_EQ(piece(1)->GetEarth(), nullptr) << "farm pieces have no earth";
}

TEST_F(PuzzleObstacleTest, RuneStonesStandAboveTheirNeighboursInBothBands)
{
    Puzzle* rune = piece(254);
    Puzzle* coal = piece(13);
    rune->ShowHighlight();
    coal->ShowHighlight();
    // Highlighting lifts a piece into the upper band and dimming puts it into the lower one, where
    // the rune has order 2. In both bands the rune has to stay above the coal in the same state.
    EXPECT_EQ(rune->getLocalZOrder(), 57);
    EXPECT_GT(rune->getLocalZOrder(), coal->getLocalZOrder());
    EXPECT_TRUE(rune->IsZOrderInUpperBand());
    rune->ChangeVisualState(Puzzle::Dimmed);
    coal->ChangeVisualState(Puzzle::Dimmed);
    EXPECT_EQ(rune->getLocalZOrder(), 2);
    EXPECT_GT(rune->getLocalZOrder(), coal->getLocalZOrder());
    EXPECT_TRUE(rune->IsZOrderInLowerBand());
}

TEST_F(PuzzleObstacleTest, BushesHideThePieceAndARevealGrowsItBack)
{
    Puzzle* clover = piece(1);
    // Locks the piece and hides its image behind the bushes.
    clover->ShowBushes();
    ASSERT_NE(clover->GetBushes(), nullptr);
    EXPECT_TRUE(clover->mLocked);
    EXPECT_FALSE(clover->GetImage()->isVisible());
    // Noted before the reveal, which grows the image back and must end at exactly this scale.
    const float scale = clover->GetImage()->getScale();
    clover->RevealFromBushes();
    // Both flags change at once, before the animation has run; only the look takes time.
    EXPECT_TRUE(clover->mRevealed);
    EXPECT_FALSE(clover->mLocked);
    advance(0.4);
    // The bushes node is kept and merely hidden, so GetBushes() still returns it and a later
    // ShowBushes() can bring it back.
    EXPECT_FALSE(clover->GetBushes()->isVisible());
    EXPECT_FLOAT_EQ(clover->GetImage()->getScale(), scale);
    clover->ShowBushes(); // locked again: the bushes come back whole
    EXPECT_TRUE(clover->GetBushes()->isVisible());
    EXPECT_FLOAT_EQ(clover->GetBushes()->getScale(), 1.0f);
}

TEST_F(PuzzleObstacleTest, APieceAboveTheTopStaysHiddenUntilItFallsOnScreen)
{
    // The limit itself counts as on screen: a piece exactly at 90 percent of the window height
    // stays visible, and one unit higher is hidden.
    const float limit = 0.9f * kiln::Director::getInstance()->getWinSize().height;
    Puzzle* at = piece(1, kiln::Vec2(100, limit));
    at->HideUntilOnScreen();
    EXPECT_TRUE(at->isVisible());
    Puzzle* above = piece(1, kiln::Vec2(100, limit + 1));
    above->HideUntilOnScreen();
    EXPECT_FALSE(above->isVisible());
    // A frame without movement must not reveal the piece.
    frame();
    EXPECT_FALSE(above->isVisible());
    above->setPositionY(limit);
    // The height is checked as frames run, so moving the piece shows only after the next one.
    frame();
    EXPECT_TRUE(above->isVisible());
}

TEST_F(PuzzleObstacleTest, EveryPictureAnimationSectionAndParticleThePiecesNameIsInTheBundle)
{
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    // The sections are those the pieces ask for by name. The counter has number sections only up
    // to 3, and countdown sections for 3 and 2.
    struct {
        const char* file;
        std::vector<std::string> sections;
    } animations[] = {{"Animations/counter.sam", {"1", "2", "3", "2_down", "3_down"}},
                      {"Animations/explosion.sam", {"01"}},
                      {"Animations/diamond_shine.sam", {"01"}},
                      {"Animations/crystal_shine.sam", {"01"}},
                      {"Animations/iron_shine.sam", {"01"}},
                      {"Animations/silver_shine.sam", {"01"}},
                      {"Animations/gold_shine.sam", {"01"}},
                      {"Animations/beryl_shine.sam", {"01"}}};
    for (const auto& a : animations) {
        // ASSERT here and on the node below, since asking for sections needs a loaded animation.
        ASSERT_TRUE(files->isFileExist(a.file)) << a.file;
        SamAnim::SamAnimNode* node = SamAnim::SamAnimNode::create(files->fullPathForFilename(a.file), 0, nullptr);
        ASSERT_NE(node, nullptr) << a.file;
        for (const std::string& section : a.sections)
            EXPECT_TRUE(node->HasSection(section)) << a.file << " " << section;
    }
    for (const char* particle : {"Particles/Earth.plist", "Particles/mine_rune_01_particle.plist",
                                 "Particles/mine_rune_02_particle.plist", "Particles/lava_02_particle.plist",
                                 "Particles/trail_particle.plist", "Particles/rune_trail_particle.plist",
                                 "Particles/Experience.plist"})
        EXPECT_TRUE(files->isFileExist(particle)) << particle;
    // Asks the frame cache and not the file system, because these pictures are parts of an atlas
    // and have no files of their own.
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    for (const char* frame : {"mine_puzzle_gas.png", "mine_puzzle_gasx.png", "line_1.png", "line_dashed_1.png",
                              "line_dashed_4.png", "map_bonus_glow.png", "bushes.png", "heart.png"})
        EXPECT_NE(frames->getSpriteFrameByName(frame), nullptr) << frame;
    for (const auto& [id, definition] : DefinitionsManager::getInstance()->GetPuzzles()) {
        // Cuts at the first dot, so "mine_puzzle_coal.png" gives "mine_puzzle_coal" and its normal
        // map is "mine_puzzle_coal_n.png". A name without a dot is kept whole.
        const std::string base = definition->imageName.substr(0, definition->imageName.find('.'));
        if (definition->boardType == 2) {
            EXPECT_TRUE(files->isFileExist("NormalMaps/" + base + "_n.png")) << "normal map of " << id;
        }
        // A kind with state images needs all eight pictures, the eighth being the one shown for
        // state 0. The fixed "_0" works because the numbers stay below ten.
        if (definition->hasStateImages) {
            for (int i = 1; i <= 8; ++i) {
                EXPECT_NE(frames->getSpriteFrameByName(base + "_0" + std::to_string(i) + ".png"), nullptr)
                    << "picture " << i << " of " << id;
            }
        }
        // Any mode other than 0 draws the piece from an animation file named after its picture.
        if (definition->isAnimated != 0) {
            const std::string file = "Animations/" + base + ".sam";
            EXPECT_TRUE(files->isFileExist(file)) << "animation of " << id;
        }
    }
}
