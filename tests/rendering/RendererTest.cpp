/*
 * Feeds quad and custom commands to a Renderer that has no director, runs render(), and checks the
 * draw counters, the pixels read back, the GL state left behind or the order in which callbacks
 * ran. RendererTest draws for real, while RendererOrderTest records names from custom commands.
 * The renderer is handed plain pointers: the fixtures or the tests own the commands, and both
 * these and the quads they point to must live until render() returns. In both fixtures the GL
 * context comes first, then the renderer and its initGLView(), and after that the commands.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/GroupCommand.h"
#include "kiln/renderer/QuadCommand.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Shaders.h"
#include "rendering/GLTestContext.h"

namespace {

using kiln::BlendFunc;
using kiln::Color4B;
using kiln::CustomCommand;
using kiln::Mat4;
using kiln::QuadCommand;
using kiln::Renderer;
using kiln::V3F_C4B_T2F_Quad;
using testsupport::Pixel;
using testsupport::RefPtr;

using testsupport::kBlack;
using testsupport::kRed;
using testsupport::kGreen;
using testsupport::kBlue;

using testsupport::kTintFragment;

// An axis-aligned quad from (x0, y0) to (x1, y1), texture spanning it whole.
V3F_C4B_T2F_Quad rect(float x0, float y0, float x1, float y1, Color4B color)
{
    V3F_C4B_T2F_Quad quad;
    // Texture v runs downwards while y runs upwards, so the corners at y1 get 0 and those at y0
    // get 1.
    quad.tl = {{x0, y1, 0}, color, {0, 0}};
    quad.bl = {{x0, y0, 0}, color, {0, 1}};
    quad.tr = {{x1, y1, 0}, color, {1, 0}};
    quad.br = {{x1, y0, 0}, color, {1, 1}};
    return quad;
}

// Runs the test twice: drawing through a vertex-array object, and through
// plain buffers as on drivers without them.
class RendererTest : public testsupport::GLTestContext, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it has to be
        // looked for here before any GL call is made.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(kiln::Director::getInstance(), nullptr) << "a director left behind would project the quads";
        kiln::Configuration* configuration = kiln::Configuration::getInstance();
        if (GetParam() && !configuration->supportsShareableVAO())
            GTEST_SKIP() << "the driver has no vertex-array objects";
        // The configuration is shared by the whole process, so each run sets the switch for
        // itself, and does so before the renderer is initialised.
        configuration->setShareableVAOEnabled(GetParam());

        _colorProgram = makeProgram(kiln::shaders::positionTextureColorNoMvpVert, kiln::shaders::positionColorNoMvpFrag);
        _textureProgram =
            makeProgram(kiln::shaders::positionTextureColorNoMvpVert, kiln::shaders::positionTextureColorNoMvpFrag);
        _tintProgram = makeProgram(kiln::shaders::positionTextureColorNoMvpVert, kTintFragment);
        _colorState = makeProgramState(_colorProgram.get());
        _textureState = makeProgramState(_textureProgram.get());

        // Without a director the programs' projection is the identity: the
        // commands carry the whole window-to-clip transform as model-view.
        Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1, 1, &_ortho);

        _renderer = std::make_unique<Renderer>();
        _renderer->initGLView();
        // Pixels that no quad touches must read back as kBlack, which the tests use to check the
        // gaps between quads.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        // Stays 0 in tests that did not ask for the texture. It is deleted before the base fixture
        // tears down, and through the state cache that bound it.
        if (_whiteTexture)
            kiln::GL::deleteTexture(_whiteTexture);
        GLTestContext::TearDown();
    }

    // One command (the colour program's unless told otherwise) over the
    // quads, which must outlive the pass.
    QuadCommand& addQuads(const std::vector<V3F_C4B_T2F_Quad>& quads, float order = 0.0f, GLuint texture = 1,
                          kiln::GLProgramState* state = nullptr, BlendFunc blend = BlendFunc::DISABLE)
    {
        auto command = std::make_unique<QuadCommand>();
        command->init(order, texture, state ? state : _colorState.get(), blend, quads.data(),
                      static_cast<ssize_t>(quads.size()), _ortho);
        _renderer->addCommand(command.get());
        // The vector holds pointers, so the command keeps its address when the vector grows. Both
        // the renderer's pointer and the returned reference depend on that.
        _quadCommands.push_back(std::move(command));
        return *_quadCommands.back();
    }

    CustomCommand& addCustom(float order, std::function<void()> func)
    {
        _customCommands.push_back(std::make_unique<CustomCommand>());
        CustomCommand& command = *_customCommands.back();
        command.init(order);
        // The function runs inside render(), not here, so anything it captures by reference must
        // still exist then.
        command.func = std::move(func);
        _renderer->addCommand(&command);
        return command;
    }

    GLuint whiteTexture()
    {
        if (!_whiteTexture) {
            // Multiplying by white leaves the vertex colour as it is, so a textured quad can be
            // compared with the plain colour constants.
            const GLubyte white[4] = {255, 255, 255, 255};
            glGenTextures(1, &_whiteTexture);
            // Bound through the cache so that its record matches what GL has bound; the plain GL
            // calls below act on this binding.
            kiln::GL::bindTexture2D(_whiteTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        }
        return _whiteTexture;
    }

    // Quads that all cover one pixel column at the left edge, except where
    // the test places others.
    static std::vector<V3F_C4B_T2F_Quad> filler(size_t count)
    {
        // Each quad covers just the pixel at (0, 0), so even a full buffer costs little to draw
        // and leaves the pixels that tests look at alone.
        return std::vector<V3F_C4B_T2F_Quad>(count, rect(0, 0, 1, 1, Color4B::WHITE));
    }

    RefPtr<kiln::GLProgram> _colorProgram, _textureProgram, _tintProgram;
    RefPtr<kiln::GLProgramState> _colorState, _textureState;
    Mat4 _ortho;
    GLuint _whiteTexture = 0;
    // Members are destroyed in reverse order, so the commands go before the renderer, and the
    // renderer before the states and programs.
    std::unique_ptr<Renderer> _renderer;
    std::vector<std::unique_ptr<QuadCommand>> _quadCommands;
    std::vector<std::unique_ptr<CustomCommand>> _customCommands;
};

TEST_P(RendererTest, OneMaterialIsOneDrawCallWhateverTheCommands)
{
    struct Case {
        int commands;
        int quadsEach;
    };
    // VBO_SIZE counts quads. The last case fills the buffer to its final place and must still be
    // one draw call, since a flush is due when a command does not fit, not when the buffer becomes
    // full.
    const Case cases[] = {{1, 1}, {1, 10}, {5, 3}, {2, Renderer::VBO_SIZE / 2}, {1, Renderer::VBO_SIZE}};
    for (const Case& c : cases) {
        // Every run is built before the first is added, because the commands keep pointers into
        // these vectors.
        std::vector<std::vector<V3F_C4B_T2F_Quad>> quads(c.commands, filler(c.quadsEach));
        for (const auto& run : quads)
            addQuads(run);
        _renderer->render();
        const size_t total = static_cast<size_t>(c.commands) * c.quadsEach;
        EXPECT_EQ(_renderer->getDrawnBatches(), 1u) << c.commands << " x " << c.quadsEach;
        // A quad is drawn as two triangles, so it counts six vertices: 5 commands of 3 quads give
        // 90.
        EXPECT_EQ(_renderer->getDrawnVertices(), total * 6) << c.commands << " x " << c.quadsEach;
    }
}

TEST_P(RendererTest, AnotherMaterialOrACustomCommandSplitsTheBatch)
{
    // A second state object with no values of its own, so the two differ by address and not in
    // what they draw.
    auto sameProgramState = makeProgramState(_colorProgram.get());
    struct Case {
        const char* what;
        GLuint secondTexture;
        kiln::GLProgramState* secondState;
        BlendFunc secondBlend;
        bool customBetween;
        size_t draws;
    };
    // Texture, program and blend function decide whether two commands share a draw call; which
    // state object they use does not. A custom command splits the batch even between equal
    // materials, as its code must run after the quads before it and ahead of those behind it.
    const Case cases[] = {
        {"same material", 1, _colorState.get(), BlendFunc::DISABLE, false, 1},
        {"other state of the same program", 1, sameProgramState.get(), BlendFunc::DISABLE, false, 1},
        {"other texture", 2, _colorState.get(), BlendFunc::DISABLE, false, 2},
        {"other program", 1, _textureState.get(), BlendFunc::DISABLE, false, 2},
        {"other blend", 1, _colorState.get(), BlendFunc::ADDITIVE, false, 2},
        {"custom command between", 1, _colorState.get(), BlendFunc::DISABLE, true, 2},
    };
    const auto quads = filler(2);
    for (const Case& c : cases) {
        addQuads(quads);
        if (c.customBetween)
            addCustom(0, [] {});
        addQuads(quads, 0, c.secondTexture, c.secondState, c.secondBlend);
        _renderer->render();
        EXPECT_EQ(_renderer->getDrawnBatches(), c.draws) << c.what;
        // Two commands of two quads at six vertices each, however they are split; the custom
        // command adds nothing to either counter.
        EXPECT_EQ(_renderer->getDrawnVertices(), 24u) << c.what;
    }
}

TEST_P(RendererTest, StateWithUniformsOfItsOwnIsNeverMerged)
{
    auto tintState = makeProgramState(_tintProgram.get());
    const auto quads = filler(1);
    // A material id of 0 marks a command that may not be merged. The three commands here share one
    // state, texture and blend function, and still take a draw call each.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(addQuads(quads, 0, 1, tintState.get()).getMaterialId(), 0u);
    _renderer->render();
    EXPECT_EQ(_renderer->getDrawnBatches(), 3u);
}

TEST_P(RendererTest, CommandAfterACustomOneReappliesItsMaterial)
{
    const auto quads = filler(1);
    const GLuint texture = whiteTexture();
    addQuads(quads, 0, texture);
    // Drawing code of its own that leaves other state behind.
    addCustom(0, [] {
        kiln::GL::useProgram(0);
        kiln::GL::bindTexture2D(0);
        kiln::GL::blendFunc(GL_SRC_ALPHA, GL_ONE);
    });
    // The same material as the first command. If the renderer compared it with the last one
    // applied and skipped the binding, this quad would be drawn with program 0 and no texture.
    addQuads(quads, 0, texture);
    _renderer->render();
    EXPECT_EQ(_renderer->getDrawnBatches(), 2u);
    // Asked of GL itself: after the pass it must hold what the second quad command needs, not what
    // the custom function left.
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(_colorProgram->getProgram()));
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_P(RendererTest, EqualMaterialIdsOfDifferentMaterialsAreNotMerged)
{
    // Two materials whose ids collide. One input word changed alone never
    // collides (each word passes through the hash one to one), so texture
    // and blend function vary together; with scattered texture names a 32-bit
    // hash collides after some tens of thousands of materials.
    const GLenum factors[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR,
                              GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
                              GL_ONE_MINUS_DST_ALPHA};
    struct Material {
        GLuint texture;
        BlendFunc blend;
    };
    // Maps each id to the first material that produced it.
    std::unordered_map<uint32_t, Material> seen;
    Material first{}, second{};
    QuadCommand probe;
    GLuint texture = 12345;
    // Each round tries 100 blend pairs, so tens of thousands of materials take some hundreds of
    // rounds; the limit ends the search if no ids collide. A second.texture of 0 means that no
    // pair has been found yet.
    for (int round = 0; round < 100000 && !second.texture; ++round) {
        // Unsigned overflow wraps round, which makes this a generator modulo 2^32. With an odd
        // increment and a multiplier one above a multiple of 4 it goes through every value before
        // repeating.
        texture = texture * 1664525u + 1013904223u; // distinct over the whole run
        for (GLenum src : factors) {
            for (GLenum dst : factors) {
                const Material material{texture, {src, dst}};
                // The probe is used for its id alone and is not added to the renderer, so it needs
                // no quads.
                probe.init(0, material.texture, _colorState.get(), material.blend, nullptr, 0, Mat4::IDENTITY);
                // On a duplicate id emplace keeps the earlier entry and returns it, which gives
                // the other half of the pair.
                const auto [it, added] = seen.emplace(probe.getMaterialId(), material);
                // The inner loops finish their round after a hit, so the check on second keeps a
                // later collision from replacing the pair.
                if (!added && !second.texture) {
                    first = it->second;
                    second = material;
                }
            }
        }
    }
    ASSERT_NE(second.texture, 0u);

    const auto quads = filler(1);
    const QuadCommand& a = addQuads(quads, 0, first.texture, nullptr, first.blend);
    const QuadCommand& b = addQuads(quads, 0, second.texture, nullptr, second.blend);
    // Both conditions must hold for the test to mean anything: equal ids alone would suggest a
    // merge, and the full comparison has to prevent it.
    ASSERT_EQ(a.getMaterialId(), b.getMaterialId());
    ASSERT_FALSE(a.hasSameMaterial(b));
    _renderer->render();
    EXPECT_EQ(_renderer->getDrawnBatches(), 2u);
    // The second command was drawn last, so its own texture must be bound; a merged batch would
    // have left the first one's.
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(second.texture));
}

TEST_P(RendererTest, FullBufferIsFlushedBeforeTheNextCommand)
{
    auto full = filler(Renderer::VBO_SIZE);
    // The red quad is first in its batch, and so is the green one in the next. Writing the second
    // batch into the buffer before the first is drawn would overwrite the red quad.
    full[0] = rect(8, 8, 24, 24, Color4B::RED);
    addQuads(full);
    const std::vector<V3F_C4B_T2F_Quad> extra{rect(40, 40, 56, 56, Color4B::GREEN)};
    addQuads(extra);
    _renderer->render();
    EXPECT_EQ(_renderer->getDrawnBatches(), 2u);
    EXPECT_EQ(_renderer->getDrawnVertices(), (Renderer::VBO_SIZE + 1u) * 6);
    EXPECT_EQ(pixelAt(16, 16), kRed);
    EXPECT_EQ(pixelAt(48, 48), kGreen);
    EXPECT_EQ(pixelAt(32, 32), kBlack);
}

TEST_P(RendererTest, CommandLargerThanTheBufferIsDrawnInPieces)
{
    constexpr size_t kCount = 25000;
    auto quads = filler(kCount);
    quads[0] = rect(8, 8, 24, 24, Color4B::RED);
    // The first quad of the second piece, while the others are the first and the last of the whole
    // command. A piece that starts at the wrong place or a remainder left out would lose one of
    // the three.
    quads[Renderer::VBO_SIZE] = rect(40, 8, 56, 24, Color4B::BLUE);
    quads[kCount - 1] = rect(40, 40, 56, 56, Color4B::GREEN);
    // Something already waiting in the buffer is drawn first.
    const auto waiting = filler(3);
    addQuads(waiting);
    addQuads(quads);
    _renderer->render();
    // One draw call for the 3 waiting quads and three for the pieces, as 25000 quads need more
    // than two full buffers and no more than three.
    EXPECT_EQ(_renderer->getDrawnBatches(), 4u);
    EXPECT_EQ(_renderer->getDrawnVertices(), (kCount + 3) * 6);
    EXPECT_EQ(pixelAt(16, 16), kRed);
    EXPECT_EQ(pixelAt(48, 16), kBlue);
    EXPECT_EQ(pixelAt(48, 48), kGreen);
    EXPECT_EQ(pixelAt(16, 48), kBlack);
}

TEST_P(RendererTest, DrawsColouredQuadsWhereTheyAre)
{
    const std::vector<V3F_C4B_T2F_Quad> red{rect(8, 8, 24, 24, Color4B::RED)};
    const std::vector<V3F_C4B_T2F_Quad> green{rect(0, 0, 16, 16, Color4B::GREEN)};
    addQuads(red);
    // Positions go through the command's model-view on the way to the buffer.
    Mat4 moved;
    Mat4::createTranslation(40, 40, 0, &moved);
    Mat4 modelView;
    // The translation is applied first, in window units, and the projection second. The other way
    // round, 40 would count as clip units and put the quad far outside the window.
    Mat4::multiply(_ortho, moved, &modelView);
    QuadCommand translated;
    translated.init(0, 1, _colorState.get(), BlendFunc::DISABLE, green.data(), 1, modelView);
    _renderer->addCommand(&translated);
    _renderer->render();

    // A quad from 8 to 24 covers pixels 8 to 23. The green one, moved by 40, covers 40 to 55; left
    // unmoved it would have painted over the red at (8, 8), being added later.
    EXPECT_EQ(pixelAt(8, 8), kRed);
    EXPECT_EQ(pixelAt(23, 23), kRed);
    EXPECT_EQ(pixelAt(24, 24), kBlack);
    EXPECT_EQ(pixelAt(40, 40), kGreen);
    EXPECT_EQ(pixelAt(55, 55), kGreen);
    EXPECT_EQ(pixelAt(39, 39), kBlack);
    EXPECT_EQ(pixelAt(56, 56), kBlack);
    EXPECT_EQ(pixelAt(8, 40), kBlack);
}

TEST_P(RendererTest, TexturedQuadIsTintedByItsVertexColour)
{
    const std::vector<V3F_C4B_T2F_Quad> quad{rect(16, 16, 48, 48, Color4B::BLUE)};
    addQuads(quad, 0, whiteTexture(), _textureState.get());
    _renderer->render();
    EXPECT_EQ(pixelAt(32, 32), kBlue);
    EXPECT_EQ(pixelAt(8, 8), kBlack);
}

TEST_P(RendererTest, LowerGlobalOrderIsDrawnBeneath)
{
    const std::vector<V3F_C4B_T2F_Quad> green{rect(8, 8, 40, 40, Color4B::GREEN)};
    const std::vector<V3F_C4B_T2F_Quad> red{rect(24, 24, 56, 56, Color4B::RED)};
    // Added first but with the higher order, so green must win where the two overlap, from 24 to
    // 39. Drawn in the order added, red would cover it.
    addQuads(green, 0);
    addQuads(red, -1);
    _renderer->render();
    EXPECT_EQ(pixelAt(32, 32), kGreen);
    EXPECT_EQ(pixelAt(48, 48), kRed);
}

TEST_P(RendererTest, BlendFunctionMixesWithWhatIsBeneath)
{
    const std::vector<V3F_C4B_T2F_Quad> red{rect(0, 0, 64, 64, Color4B::RED)};
    const std::vector<V3F_C4B_T2F_Quad> blue{rect(16, 16, 48, 48, Color4B(0, 0, 255, 128))};
    addQuads(red);
    addQuads(blue, 0, 1, nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    _renderer->render();
    const Pixel mixed = pixelAt(32, 32);
    // With alpha 128, blue gives 255 * 128 / 255 = 128 and red keeps 255 * 127 / 255 = 127. The
    // tolerance of 1 allows for rounding in the driver.
    EXPECT_NEAR(mixed[0], 127, 1);
    EXPECT_EQ(mixed[1], 0);
    EXPECT_NEAR(mixed[2], 128, 1);
    EXPECT_EQ(pixelAt(8, 8), kRed);
}

TEST_P(RendererTest, CountersStartAgainEachPass)
{
    const auto quads = filler(4);
    // Both passes must report the same: two draws and 8 quads * 6 = 48 vertices. Counters that ran
    // on would show 4 and 96 in the second.
    for (int pass = 0; pass < 2; ++pass) {
        addQuads(quads);
        addCustom(0, [] {});
        addQuads(quads);
        _renderer->render();
        EXPECT_EQ(_renderer->getDrawnBatches(), 2u) << "pass " << pass;
        EXPECT_EQ(_renderer->getDrawnVertices(), 48u) << "pass " << pass;
    }
    // An empty pass draws nothing.
    _renderer->render();
    EXPECT_EQ(_renderer->getDrawnBatches(), 0u);
}

// Bool() supplies false and true, and the function turns them into readable suffixes, as in
// Paths/RendererTest.CountersStartAgainEachPass/WithVAO.
INSTANTIATE_TEST_SUITE_P(Paths, RendererTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& path) {
                             return std::string(path.param ? "WithVAO" : "WithoutVAO");
                         });

// Execution order, recorded by custom commands; no drawing needed, but the
// renderer only runs its passes once it has its GL objects.
class RendererOrderTest : public testsupport::GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        if (HasFatalFailure())
            return;
        _renderer = std::make_unique<Renderer>();
        _renderer->initGLView();
    }

    void add(const std::string& name, float order)
    {
        _commands.push_back(std::make_unique<CustomCommand>());
        CustomCommand& command = *_commands.back();
        command.init(order);
        // The name is captured by copy, as the argument is often a temporary that is gone when
        // render() calls the function.
        command.func = [this, name] { _executed.push_back(name); };
        _renderer->addCommand(&command);
    }

    std::unique_ptr<Renderer> _renderer;
    std::vector<std::unique_ptr<CustomCommand>> _commands;
    // Grows during render() and is not emptied by it, so a test that runs a second pass clears it
    // first.
    std::vector<std::string> _executed;
};

TEST_F(RendererOrderTest, NegativeZeroPositiveWithZerosInTheOrderAdded)
{
    add("+1", 1);
    add("0", 0);
    add("-1", -1);
    _renderer->render();
    EXPECT_EQ(_executed, (std::vector<std::string>{"-1", "0", "+1"}));

    // The second pass also shows that the queue was emptied: commands left from the first would
    // turn up again in the list.
    _executed.clear();
    add("zero a", 0);
    add("+2", 2);
    add("zero b", 0);
    add("-5", -5);
    add("zero c", 0);
    // A fraction has to sort after the zeros; cut down to a whole number it would land among them.
    add("+0.5", 0.5f);
    add("-7", -7);
    add("zero d", 0);
    _renderer->render();
    EXPECT_EQ(_executed,
              (std::vector<std::string>{"-7", "-5", "zero a", "zero b", "zero c", "zero d", "+0.5", "+2"}));
}

TEST_F(RendererOrderTest, GroupIsDrawnAtItsPlaceSortedWithinItself)
{
    // The renderer is passed in, as there is no director here to take it from.
    kiln::GroupCommand group(_renderer.get());
    kiln::GroupCommand nested(_renderer.get());
    group.init(0);
    nested.init(0);

    add("first", -1);
    add("before", 0);
    // The group goes into the current queue before pushGroup makes its own queue the target. Added
    // after the push, it would end up inside itself.
    _renderer->addCommand(&group);
    _renderer->pushGroup(group.getRenderQueueID());
    add("group +1", 1);
    add("group -1", -1);
    _renderer->addCommand(&nested);
    _renderer->pushGroup(nested.getRenderQueueID());
    // Order 5 counts within the nested queue alone. In the outer group the nested command sorts by
    // its own order, 0, so this still runs ahead of "group +1".
    add("nested", 5);
    _renderer->popGroup();
    add("group 0", 0);
    // Each pop returns to the enclosing queue, so "after" and "last" are sorted with "first" and
    // "before" again.
    _renderer->popGroup();
    add("after", 0);
    add("last", 3);

    _renderer->render();
    EXPECT_EQ(_executed, (std::vector<std::string>{"first", "before", "group -1", "nested", "group 0", "group +1",
                                                   "after", "last"}));

    // The queues are empty after the pass and ready for the next frame.
    _executed.clear();
    _renderer->render();
    EXPECT_TRUE(_executed.empty());
}

TEST_F(RendererOrderTest, PassBeforeInitGLViewRunsNothingAndForgetsTheCommands)
{
    // A renderer of its own, since the one in the fixture has already been through initGLView().
    Renderer renderer;
    int calls = 0;
    CustomCommand command;
    command.func = [&calls] { ++calls; };
    renderer.addCommand(&command);
    renderer.render();
    EXPECT_EQ(calls, 0);

    renderer.initGLView();
    // The command was dropped by the earlier pass and not kept until the renderer was ready, so
    // there is still nothing to run.
    renderer.render();
    EXPECT_EQ(calls, 0);
    // Being dropped does not use the command up: added again, the same object runs once.
    renderer.addCommand(&command);
    renderer.render();
    EXPECT_EQ(calls, 1);
}

} // namespace
