// Pieces' lights, lit shader and periodic animations, and the small records
// they use (light sources, image states, puzzle groups).
#include <cmath>

#include "Animation/SamAnimNode.h"
#include "Board/LightSource.h"
#include "Board/PuzzleImageStates.h"
#include "BoardFixture.h"
#include "Data/PuzzleGroup.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEvents.h"
#include "UI/ShaderCache.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"

#include "kiln/2d/SpriteFrameCache.h"

// Exact comparisons of the values the updaters push (tests only).
namespace kiln {
// Both operators sit in namespace kiln so that GoogleTest's templates find them through the
// argument types; declared at global scope they would be missed inside EXPECT_EQ. No tolerance is
// applied, so an expected value has to come out of the same float arithmetic as the actual one.
inline bool operator==(const Vec4& a, const Vec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
inline bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// GoogleTest looks up PrintTo by argument type as well. With it a failed comparison prints the
// components instead of a dump of raw bytes.
inline void PrintTo(const Vec4& v, std::ostream* out) { *out << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")"; }
inline void PrintTo(const Vec3& v, std::ostream* out) { *out << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
} // namespace kiln

using boardtest::BoardFixture;
using boardtest::EventLog;

// Checks how pieces gain, hold and lose lights, and how their shaders and timed animations follow.
// Each test makes real pieces through piece(), which puts them in the fixture's scene, then drives
// them either by calling update() directly or by running frames with frame() and advance(). Tests
// that depend on the device class set it before creating a piece, because the lit shader and a
// piece's own light are already checked right after creation. Light removal is observed through an
// EventLog opened before the step under test.
class PuzzleLightsTest : public BoardFixture {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the shader cache and the sprite frames
        // exist only within the base fixture's lifetime.
        BoardFixture::SetUp();
        ShaderCache::create();
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/board.plist");
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the shader cache goes while the base fixture is still up.
        ShaderCache::destroy();
        BoardFixture::TearDown();
    }
    // Makes a piece of the given kind and hands it to the scene, which keeps it alive; the
    // returned pointer is good only while the piece stays in the scene. An unknown kind records a
    // failure and returns null, and callers use the result unchecked.
    Puzzle* piece(int kind, kiln::Vec2 at = kiln::Vec2(200, 300))
    {
        Puzzle* made = Puzzle::create(DefinitionsManager::getInstance()->GetPuzzleDefinition(kind));
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns a pointer. The null check below therefore has to guard the rest.
        EXPECT_NE(made, nullptr) << kind;
        if (made) {
            made->setPosition(at);
            _scene->addChild(made);
        }
        return made;
    }
    // Writes to the shared settings, so call it before piece() when the test depends on what a
    // piece sets up at creation.
    void deviceClass(int performance) { Settings::getInstance()->miDevicePerformanceClass = performance; }
};

TEST_F(PuzzleLightsTest, AMediumDeviceLightsAPieceOnlyWhenExactlyOneLightShinesOnIt)
{
    // Class 3 is a class at which coal gets the lit shader, as the capable devices test below
    // shows.
    deviceClass(3);
    Puzzle* coal = piece(13);
    LightSource a(kiln::Color4F(1, 0.5f, 0.25f, 1), kiln::Vec2(260, 330), 0.8f);
    LightSource b(kiln::Color4F(1, 1, 1, 1), kiln::Vec2(100, 100), 1.0f);
    // An unlit piece still returns one entry, so front() is valid; all zeros in info mean that no
    // light counts.
    EXPECT_EQ(coal->GetSingleLightUniforms().front().info, kiln::Vec4(0, 0, 0, 0)) << "no light";
    coal->AddLight(&a);
    // Copied, so it still describes light a alone after b is added. With the piece at (200, 300)
    // and the light at (260, 330) the position comes to (110, 20, 100).
    const Puzzle::LightUniform one = coal->GetSingleLightUniforms().front();
    // x from the piece's left edge, y down from its top edge, 100 above it.
    EXPECT_EQ(one.position, kiln::Vec3(260 + 50 - 200, 300 + 50 - 330, 100));
    // The first three components are the light's red, green and blue, and the fourth is its
    // intensity of 0.8, not the colour's alpha of 1.
    EXPECT_EQ(one.info, kiln::Vec4(1, 0.5f, 0.25f, 0.8f));
    coal->AddLight(&b);
    EXPECT_EQ(coal->GetSingleLightUniforms().front().info, kiln::Vec4(0, 0, 0, 0)) << "two lights switch it off";
    // With a gone, b is the only light again, and its white at intensity 1.0 gives four ones. That
    // tells it apart from a.
    coal->RemoveLight(&a);
    EXPECT_EQ(coal->GetSingleLightUniforms().front().info, kiln::Vec4(1, 1, 1, 1));

    // A high-end device fills one slot per light and darkens the rest.
    coal->AddLight(&a);
    // Light a was removed and added again, so it now stands behind b: slot 0 holds b and slot 1
    // holds a.
    const auto slots = coal->GetMultipleLightUniforms();
    // ASSERT, because the lines below index into the slots. The ten slots match the ten lights a
    // piece can hold.
    ASSERT_EQ(slots.size(), 10u);
    EXPECT_EQ(slots[0].info, kiln::Vec4(1, 1, 1, 1));
    EXPECT_EQ(slots[1].info, kiln::Vec4(1, 0.5f, 0.25f, 0.8f));
    for (size_t i = 2; i < slots.size(); ++i)
        EXPECT_EQ(slots[i].info, kiln::Vec4(0, 0, 0, 0)) << i;
}

TEST_F(PuzzleLightsTest, APieceHoldsAtMostTenLightsEachOnce)
{
    Puzzle* coal = piece(13);
    // Sized once up front, so the addresses given to the piece stay valid; growing the vector
    // would move the lights.
    std::vector<LightSource> lights(11);
    for (LightSource& light : lights)
        coal->AddLight(&light);
    // Offers a light the piece already holds.
    coal->AddLight(&lights[0]);
    ASSERT_EQ(coal->GetLights().size(), 10u);
    // A full piece refuses the newcomer and does not push out an older light.
    EXPECT_EQ(std::count(coal->GetLights().begin(), coal->GetLights().end(), &lights[10]), 0) << "the eleventh";
    // Removal closes the gap, so lights[4] moves from index 4 to index 3. The slot order of the
    // uniforms follows this list.
    coal->RemoveLight(&lights[3]);
    EXPECT_EQ(coal->GetLights()[3], &lights[4]) << "the rest keep their order";
    coal->ClearLights();
    EXPECT_TRUE(coal->GetLights().empty());
}

TEST_F(PuzzleLightsTest, GasGlowsOnlyWhileActiveWithItsBreathingAndLitPiecesAreNotLitByOthers)
{
    deviceClass(3);
    Puzzle* gas = piece(36);
    EXPECT_EQ(gas->GetOwnLight(), nullptr);
    // Breathing runs from creation, before the gas is active; its image scale is what later drives
    // the glow.
    EXPECT_NE(gas->GetImage()->getActionByTag(Puzzle::kGasBreathingTag), nullptr);
    EXPECT_EQ(gas->GetShadowNode()->getChildByTag(36) != nullptr, true) << "the methane shadow";
    gas->SetObstacleActive(true);
    ASSERT_NE(gas->GetOwnLight(), nullptr);
    EXPECT_EQ(gas->GetLitProgramState(), nullptr) << "a piece that glows is not lit by others";
    EXPECT_NE(gas->GetImage()->getActionByTag(Puzzle::kGasShakeTag), nullptr);
    // Intensity is the image scale to the tenth power plus 0.2, with 1.2 as the ceiling. Scale
    // 0.87 gives about 0.248 + 0.2 = 0.448, scale 1.0 gives exactly 1.2, and 1.05 would give about
    // 1.83 but is held at 1.2.
    struct {
        float scale;
        float intensity;
    } cases[] = {{1.0f, 1.2f}, {0.87f, std::pow(0.87f, 10.0f) + 0.2f}, {1.05f, 1.2f}};
    for (const auto& c : cases) {
        // A running breathing or shake action could overwrite the scale set on the next line, so
        // all actions are stopped before update() reads it.
        gas->GetImage()->stopAllActions();
        gas->GetImage()->setScale(c.scale);
        gas->update(0.1f);
        EXPECT_NEAR(gas->GetOwnLight()->GetIntensity(), c.intensity, 1e-4) << c.scale;
    }
    // Deactivating drops the light and tells the board so no piece keeps it.
    EventLog log({kORVEventLightDestroyed});
    gas->SetObstacleActive(false);
    EXPECT_EQ(gas->GetOwnLight(), nullptr);
    EXPECT_EQ(log.count(kORVEventLightDestroyed), 1);
    EXPECT_EQ(gas->GetImage()->getActionByTag(Puzzle::kGasShakeTag), nullptr);
}

TEST_F(PuzzleLightsTest, MinePiecesWithANormalMapGetTheLitShaderOnCapableDevicesOnly)
{
    // Kind 13 is lit on classes 3 and 4 but not on 2. Kind 264 glows by itself and kind 1 is no
    // mine piece, so neither is lit even on class 3.
    struct {
        int performance;
        int kind;
        bool lit;
    } cases[] = {{3, 13, true}, {4, 13, true}, {2, 13, false}, {3, 264, false}, {3, 1, false}};
    for (const auto& c : cases) {
        // Set before the piece is made, because the lit state is checked straight after creation.
        deviceClass(c.performance);
        Puzzle* made = piece(c.kind);
        EXPECT_EQ(made->GetLitProgramState() != nullptr, c.lit) << c.performance << " " << c.kind;
        if (c.lit) {
            // Coal is a framed kind: its picture is the overlay over the frame.
            kiln::Node* drawn = made->GetImage()->getChildByTag(Puzzle::kFramedOverlayTag);
            ASSERT_NE(drawn, nullptr);
            EXPECT_EQ(drawn->getGLProgramState(), made->GetLitProgramState());
            // The dimmed look must keep the same program state; swapping in another shader here
            // would cut the piece off from its light uniforms.
            made->HideHighlight(); // dimming goes through the shader's overlay colour
            EXPECT_EQ(drawn->getGLProgramState(), made->GetLitProgramState());
        }
    }
}

TEST_F(PuzzleLightsTest, ALitMinePieceIsBrighterUnderALightThanInTheDark)
{
    deviceClass(3);
    // A piece is 100 by 100 with its position at the lower left corner, so taking 50 off each axis
    // puts its middle at the centre of the window.
    const kiln::Vec2 at(_windowWidth / 2.0f - 50, _windowHeight / 2.0f - 50);
    Puzzle* coal = piece(13, at);
    ASSERT_NE(coal->GetLitProgramState(), nullptr);
    const kiln::Vec2 middle = coal->convertToWorldSpace(kiln::Vec2(50, 50));
    const std::array<int, 2> centre{static_cast<int>(middle.x), static_cast<int>(middle.y)};
    // Read before the light is added, so both samples come from the same pixel of the same piece
    // and differ only by the light.
    const auto dark = pixelsOfNextFrame({centre});
    // Straight above the middle of the piece (the light space is the piece's parent's).
    LightSource light(kiln::Color4F(1, 1, 1, 1), coal->getPosition(), 1.5f);
    // By the position rule tested above, this light lands at (50, 50, 100) in the piece's space,
    // its exact middle.
    coal->AddLight(&light);
    const auto lit = pixelsOfNextFrame({centre});
    ASSERT_EQ(dark.size(), 1u);
    ASSERT_EQ(lit.size(), 1u);
    // The channels are summed, and the margin of 60 asks for 20 more per channel on average, so a
    // slight rendering difference does not pass for light.
    EXPECT_GT(lit[0][0] + lit[0][1] + lit[0][2], dark[0][0] + dark[0][1] + dark[0][2] + 60);
}

TEST_F(PuzzleLightsTest, RuneLightsPulseWithTheirAnimationAndStillRunesKeepTheirLight)
{
    deviceClass(3);
    Puzzle* rune = piece(254);
    ASSERT_NE(rune->GetOwnLight(), nullptr);
    // What is expected depends on how the rune is drawn, so the still case is checked only when
    // its image is no animation node.
    if (dynamic_cast<SamAnim::SamAnimNode*>(rune->GetImage()) == nullptr) {
        // A still rune: the update stops before its wobble and its clock.
        rune->update(0.5f);
        EXPECT_FLOAT_EQ(rune->GetOwnLight()->GetIntensity(), 1.0f);
        EXPECT_FLOAT_EQ(rune->GetElapsedTime(), 0.0f);
    }
    // Lava wobbles its light in a figure of eight around the piece.
    Puzzle* lava = piece(264, kiln::Vec2(100, 100));
    ASSERT_NE(lava->GetOwnLight(), nullptr);
    // This call places the light for time 0 and then moves the clock to 0.25.
    lava->update(0.25f); // the wobble follows the time before this frame
    // A zero step places the light for time 0.25 without moving the clock on. The offsets are
    // sin(0.5) * 20, about 9.59, and sin(0.25) * 20, about 4.95, so the light ends near (109.59,
    // 104.95).
    lava->update(0.0f);
    const kiln::Vec2 expected = kiln::Vec2(100, 100) + kiln::Vec2(std::sin(0.5f) * 20, std::sin(0.25f) * 20);
    EXPECT_NEAR(lava->GetOwnLight()->mPosition.x, expected.x, 1e-3);
    EXPECT_NEAR(lava->GetOwnLight()->mPosition.y, expected.y, 1e-3);
}

TEST_F(PuzzleLightsTest, AGlowingPieceTakesItsLightAlongWhenItGoes)
{
    deviceClass(4);
    // Opened before the lava is made, so the single event counted at the end also shows that
    // creating a light announces no destruction.
    EventLog log({kORVEventLightDestroyed});
    Puzzle* lava = piece(264);
    ASSERT_NE(lava->GetOwnLight(), nullptr);
    lava->removeFromParentAndCleanup(true);
    // Leaving the scene is not enough: the autorelease pool may still hold the piece, and its
    // light goes only when the piece itself does.
    frame(); // the autorelease pool lets go of it
    EXPECT_EQ(log.count(kORVEventLightDestroyed), 1);
}

// A piece off the board's grid (falling in, flying off to the panel) that
// still holds another piece's light lets go of it when that light goes, by a
// change of kind or with its piece: it would draw with a freed light.
TEST_F(PuzzleLightsTest, APieceOffTheGridLetsGoOfALightThatGoes)
{
    deviceClass(4);
    // Both ways a light can end are run with fresh pieces each time.
    for (bool pieceGoes : {false, true}) {
        SCOPED_TRACE(pieceGoes ? "the glowing piece goes" : "the glowing piece changes its light");
        Puzzle* lava = piece(264);
        ASSERT_NE(lava->GetOwnLight(), nullptr);
        Puzzle* coal = piece(13, kiln::Vec2(200, 400));
        // Attached by hand, since no board is there to pass lights between pieces. The coal holds
        // a plain pointer to a light it does not own.
        coal->AddLight(lava->GetOwnLight());
        ASSERT_EQ(coal->GetLights().size(), 1u);
        if (pieceGoes) {
            lava->removeFromParentAndCleanup(true);
            frame();
        } else {
            // Kept only as an address to search for. After RefreshOwnLight() it must not be
            // dereferenced.
            LightSource* old = lava->GetOwnLight();
            lava->RefreshOwnLight();
            EXPECT_EQ(std::count(coal->GetLights().begin(), coal->GetLights().end(), old), 0);
            lava->removeFromParentAndCleanup(true);
            frame();
        }
        EXPECT_TRUE(coal->GetLights().empty()) << "no light left that has gone";
        // Clears the scene for the next round, and the frame lets the pool release the piece.
        coal->removeFromParentAndCleanup(true);
        frame();
    }
}

TEST_F(PuzzleLightsTest, LightIntensityStaysWithinItsRange)
{
    // The range is 0 to 1.5 with both ends allowed: 2.0 becomes 1.5 and -1.0 becomes 0. NaN
    // compares false with everything and could slip through a plain clamp, so it has its own case
    // and ends as 0.
    struct {
        float given;
        float kept;
    } cases[] = {{2.0f, 1.5f}, {-1.0f, 0.0f}, {0.7f, 0.7f}, {1.5f, 1.5f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        LightSource light;
        light.SetIntensity(c.given);
        EXPECT_FLOAT_EQ(light.GetIntensity(), c.kept) << c.given;
    }
    EXPECT_FLOAT_EQ(LightSource().GetIntensity(), 1.0f);
}

TEST_F(PuzzleLightsTest, ImageStatesMapSevenPicturesToTheirNumbersAndTheEighthToZero)
{
    // Works without a piece: names and numbers are kept even when there is nothing to show them
    // on. The picture number goes in before the extension, and the first state is 1.
    PuzzleImageStates states(nullptr, "sea_puzzle_ship.png");
    EXPECT_EQ(states.GetState(), 1);
    EXPECT_EQ(states.GetImageName(), "sea_puzzle_ship_01.png");
    // The key is the picture number modulo 8, so pictures 1 to 7 keep their number and picture 8
    // lands on 0.
    const std::map<int, std::string> expected = {
        {0, "sea_puzzle_ship_08.png"}, {1, "sea_puzzle_ship_01.png"}, {2, "sea_puzzle_ship_02.png"},
        {3, "sea_puzzle_ship_03.png"}, {4, "sea_puzzle_ship_04.png"}, {5, "sea_puzzle_ship_05.png"},
        {6, "sea_puzzle_ship_06.png"}, {7, "sea_puzzle_ship_07.png"}};
    EXPECT_EQ(states.GetStateImages(), expected);
    // A number without a picture is still stored as the state; only the image name becomes empty.
    states.SetState(9);
    EXPECT_EQ(states.GetState(), 9);
    EXPECT_EQ(states.GetImageName(), "");
    EXPECT_EQ(PuzzleImageStates(nullptr, "noext").GetImageName(), "noext_01.png");
}

TEST_F(PuzzleLightsTest, AStateChangeShowsItsPictureOnThePiece)
{
    Puzzle* coal = piece(13);
    PuzzleImageStates states(coal, "mine_puzzle_coal.png");
    kiln::Node* before = coal->GetImage();
    states.SetState(4);
    // Read again after the change, because a piece may replace its image node when its picture
    // changes.
    auto* sprite = dynamic_cast<kiln::Sprite*>(coal->GetImage());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite, before) << "a still picture reuses the sprite";
    states.SetState(12); // no picture: the piece keeps the last one
    EXPECT_EQ(coal->GetImage(), before);
}

TEST_F(PuzzleLightsTest, GroupsGiveTheirBasePuzzleAndAnnounceANewActivePuzzleOnce)
{
    // In the ranges tested, groups 100 to 104 give the group less 99 and groups 110 to 114 the
    // group less 104, so 104 gives 5 and 110 gives 6. Groups between and outside these give 0,
    // meaning no base puzzle.
    struct {
        int group;
        int base;
    } cases[] = {{100, 1}, {104, 5}, {105, 0}, {107, 0}, {109, 0}, {110, 6}, {114, 10}, {115, 0}, {99, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PuzzleGroup::GetBasePuzzleId(c.group), c.base) << c.group;
    EventLog log({kORVEventActivePuzzleInGroupChanged});
    PuzzleGroup group(101);
    group.SetActivePuzzle(2);
    // Setting the same puzzle again must stay silent, so the log ends at one event and not two.
    group.SetActivePuzzle(2);
    EXPECT_EQ(log.count(kORVEventActivePuzzleInGroupChanged), 1);
}

TEST_F(PuzzleLightsTest, OreShinesOnceAfterItsDelayAndOnlyOres)
{
    Puzzle* coal = piece(13);
    // Even with no delay nothing is added, so the missing child is not merely a shine still
    // waiting.
    coal->Glitter(0.0f);
    EXPECT_EQ(coal->getChildByTag(Puzzle::kShineTag), nullptr) << "coal has no mineral shine";
    Puzzle* copper = piece(14);
    // The shine node is added at once but stays hidden until the 0.2 s have passed.
    copper->Glitter(0.2f);
    kiln::Node* shine = copper->getChildByTag(Puzzle::kShineTag);
    ASSERT_NE(shine, nullptr);
    EXPECT_FALSE(shine->isVisible());
    advance(0.3);
    EXPECT_TRUE(shine->isVisible());
    advance(2.0);
    // Looked up by tag and not through shine, which may already be freed once its node has removed
    // itself.
    EXPECT_EQ(copper->getChildByTag(Puzzle::kShineTag), nullptr) << "gone once its section ended";
}

TEST_F(PuzzleLightsTest, OverlayFlashAndEarthLooks)
{
    Puzzle* coal = piece(13);
    ASSERT_NE(coal->GetEarth(), nullptr);
    coal->SetOverlayImage("heart.png");
    kiln::Sprite* first = coal->GetOverlayImage();
    ASSERT_NE(first, nullptr);
    // The middle of a piece 100 units wide and high.
    EXPECT_EQ(first->getPosition(), kiln::Vec2(50, 50));
    coal->SetOverlayImage("bushes.png");
    EXPECT_EQ(first->getParent(), nullptr) << "the old overlay is replaced";
    coal->RemoveOverlayImage();
    EXPECT_EQ(coal->GetOverlayImage(), nullptr);

    coal->SetEarthDimmed(true);
    // Dimming swaps the earth's shader program and leaves the sprite in place; undoing it puts the
    // standard sprite program back.
    EXPECT_EQ(coal->GetEarth()->getGLProgram(), kiln::GLProgramCache::getInstance()->getGLProgram("OverlayPuzzleShader"));
    coal->SetEarthDimmed(false);
    EXPECT_EQ(coal->GetEarth()->getGLProgram(),
              kiln::GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP"));

    Puzzle* clover = piece(1);
    clover->FlashRed();
    // The flash goes to red and back. At 0.2 s green and blue are low but need not be exactly 0,
    // hence the bound of 64; by 0.5 s the tint is white again.
    advance(0.2);
    EXPECT_LT(clover->GetImage()->getColor().g, 64) << "red at the turn";
    EXPECT_LT(clover->GetImage()->getColor().b, 64);
    advance(0.3);
    EXPECT_EQ(clover->GetImage()->getColor(), kiln::Color3B::WHITE);
}

TEST_F(PuzzleLightsTest, AnimatedKindsIdleAndPlayTheirPeriodicAndActionSections)
{
    // A kind drawn from an animation file: the menu's animation has the
    // sections 01 to 08, enough to stand in for a piece's 01 to 04.
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/Animations_MainMenu.plist");
    // This is the shared definition that piece() fetches too, so the edits below reach each piece
    // of kind 1 made afterwards.
    PuzzleDefinition* kind = DefinitionsManager::getInstance()->GetPuzzleDefinition(1);
    kind->imageName = "main_menu_01.png";
    // Mode 1 stays on section 01 with no timer. Mode 2 idles on 02 and carries a tagged action
    // that waits for the next periodic section.
    struct {
        int mode;
        const char* section;
        bool periodic;
    } modes[] = {{1, "01", false}, {2, "02", true}};
    for (const auto& m : modes) {
        kind->isAnimated = m.mode;
        Puzzle* made = piece(1);
        auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(made->GetImage());
        ASSERT_NE(animation, nullptr) << m.mode;
        EXPECT_EQ(animation->GetCurrentSection(), m.section) << m.mode;
        EXPECT_EQ(animation->getActionByTag(Puzzle::kPeriodicAnimationTag) != nullptr, m.periodic) << m.mode;
    }
    // Relies on the loop above having left isAnimated at 2.
    Puzzle* idle = piece(1); // mode 2
    auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(idle->GetImage());
    ASSERT_NE(animation, nullptr);
    // Every 10 to 20 s the periodic section plays, then the wait starts anew.
    bool sawPeriodic = false;
    // 420 frames of 0.05 s make 21 s, just past the longest wait of 20 s.
    for (int i = 0; i < 420 && !sawPeriodic; ++i) {
        frame(0.05);
        sawPeriodic = animation->GetCurrentSection() == "03";
    }
    EXPECT_TRUE(sawPeriodic);
    // Up to 10 s for section 03 to end and the wait to be set again; the frame limit keeps a
    // failure from looping forever.
    for (int i = 0; i < 200 && animation->getActionByTag(Puzzle::kPeriodicAnimationTag) == nullptr; ++i)
        frame(0.05);
    EXPECT_NE(animation->getActionByTag(Puzzle::kPeriodicAnimationTag), nullptr) << "rescheduled";
    // An action plays 04 instead, ending the wait, and starts idling again after.
    idle->PlayActionAnimation();
    EXPECT_EQ(animation->GetCurrentSection(), "04");
    EXPECT_EQ(animation->getActionByTag(Puzzle::kPeriodicAnimationTag), nullptr);
    for (int i = 0; i < 200 && animation->GetCurrentSection() == "04"; ++i)
        frame(0.05);
    EXPECT_EQ(animation->GetCurrentSection(), "02");
    EXPECT_NE(animation->getActionByTag(Puzzle::kPeriodicAnimationTag), nullptr);
    // A morpher drawn from an animation changes after 0.62 s.
    EXPECT_FLOAT_EQ(idle->ChangeMorpherIntoPuzzle(false, 2), 0.62f);
    // Runs past the 0.62 s, as the kind changes only at the end of that time.
    advance(0.7);
    EXPECT_EQ(idle->GetPuzzleId(), 2);
}
