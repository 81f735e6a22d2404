/*
 * Draws a still picture of plain rectangles and sets its middle row swaying. init fetches the
 * shader program, then builds sky, ground, sun and tiles from ColourRect nodes; update moves only
 * the tile row, which it finds again through _tiles and the tags 0 to 2. A ColourRect draws in two
 * steps: draw queues a command, and the command's function calls drawRect with the transform it
 * captured.
 */
#include "FirstLightScene.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <new>

#include "kiln/base/Director.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Types.h"

namespace {

// A filled rectangle the size of its content box, in one colour.
class ColourRect : public kiln::Node {
public:
    static ColourRect* create(kiln::GLProgram* program, const kiln::Size& size, const kiln::Color4B& colour)
    {
        auto* rect = new (std::nothrow) ColourRect(program, colour);
        if (!rect)
            return nullptr;
        rect->setContentSize(size);
        rect->autorelease();
        return rect;
    }

    void draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool) override
    {
        _command.init(_globalZOrder);
        // The transform is captured by value because the reference ends with draw. The renderer is
        // given the address of the member _command, so the node has to live until the command has
        // run.
        _command.func = [this, renderer, transform] { drawRect(renderer, transform); };
        renderer->addCommand(&_command);
    }

private:
    ColourRect(kiln::GLProgram* program, const kiln::Color4B& colour)
        : _program(program)
        , _colour(colour)
    {
    }

    // The program takes positions already in world space: the corners go
    // through the node's transform here.
    void drawRect(kiln::Renderer* renderer, const kiln::Mat4& transform) const
    {
        const float w = _contentSize.width;
        const float h = _contentSize.height;
        // Bottom left, bottom right, top left, top right: the order a triangle strip needs.
        // Corners 0, 1, 2 and 1, 2, 3 form the two halves; going round the edge instead would
        // leave a gap.
        const kiln::Vec3 corners[4] = {{0, 0, 0}, {w, 0, 0}, {0, h, 0}, {w, h, 0}};
        kiln::V3F_C4B_T2F vertices[4];
        for (int i = 0; i < 4; ++i) {
            transform.transformPoint(corners[i], &vertices[i].vertices);
            vertices[i].colors = _colour;
        }

        _program->use();
        // The corners were transformed above, so the identity goes in here; the node's transform
        // would be applied twice otherwise.
        _program->setUniformsForBuiltins(kiln::Mat4::IDENTITY);
        kiln::GL::blendFunc(kiln::BlendFunc::ALPHA_NON_PREMULTIPLIED.src, kiln::BlendFunc::ALPHA_NON_PREMULTIPLIED.dst);
        kiln::GL::enableVertexAttribs(kiln::GL::VERTEX_ATTRIB_FLAG_POSITION | kiln::GL::VERTEX_ATTRIB_FLAG_COLOR);
        // Client-side vertices: no buffer may stay bound from the quad batches.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        const auto* base = reinterpret_cast<const GLubyte*>(vertices);
        // The pointers lead into the local array above, so the draw call has to come before this
        // function returns.
        glVertexAttribPointer(kiln::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE,
                              sizeof(kiln::V3F_C4B_T2F), base + offsetof(kiln::V3F_C4B_T2F, vertices));
        // GL_TRUE scales the bytes from 0..255 to 0..1: a red of 92 reaches the shader as about
        // 0.36.
        glVertexAttribPointer(kiln::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                              sizeof(kiln::V3F_C4B_T2F), base + offsetof(kiln::V3F_C4B_T2F, colors));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    }

    kiln::GLProgram* _program;
    kiln::Color4B _colour;
    kiln::CustomCommand _command;
};

struct TileLook {
    kiln::Color4B colour;
    kiln::Color4B inner;
};

// Farm, mine and sea.
constexpr TileLook kTiles[] = {
    {{92, 156, 64, 255}, {150, 204, 96, 255}},
    {{120, 88, 60, 255}, {186, 146, 98, 255}},
    {{44, 104, 168, 255}, {98, 170, 222, 255}},
};

constexpr float kTileSize = 150.0f;
constexpr float kTileGap = 40.0f;

} // namespace

FirstLightScene* FirstLightScene::create()
{
    return initAndAutorelease(new (std::nothrow) FirstLightScene());
}

FirstLightScene::~FirstLightScene()
{
    kiln::safeRelease(_program);
}

bool FirstLightScene::init()
{
    if (!Scene::init())
        return false;
    _program =
        kiln::GLProgramCache::getInstance()->getGLProgram(kiln::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    if (!_program)
        return false;
    // The rectangles keep the bare pointer, so the scene holds the reference for them; the
    // destructor gives it back. An init that fails earlier leaves _program null.
    _program->retain();

    const kiln::Size size = getContentSize();
    // The negative orders put the sky at the very back and the ground and sun before it, behind
    // the tile row.
    addChild(ColourRect::create(_program, size, {40, 52, 92, 255}), -2);
    auto* horizon = ColourRect::create(_program, kiln::Size(size.width, size.height * 0.35f), {64, 92, 60, 255});
    addChild(horizon, -1);
    auto* sun = ColourRect::create(_program, kiln::Size(90, 90), {246, 196, 92, 255});
    sun->setAnchorPoint(0.5f, 0.5f);
    sun->setPosition(size.width * 0.78f, size.height * 0.78f);
    sun->setRotation(45);
    addChild(sun, -1);

    _tiles = kiln::Node::create();
    // Three tiles and the two gaps between them: 3 * 150 + 2 * 40 = 530.
    const float rowWidth = 3 * kTileSize + 2 * kTileGap;
    _tiles->setContentSize(kiln::Size(rowWidth, kTileSize));
    _tiles->setAnchorPoint(0.5f, 0.5f);
    _tiles->setPosition(size.width * 0.5f, size.height * 0.42f);
    addChild(_tiles);
    for (int i = 0; i < 3; ++i) {
        auto* tile = ColourRect::create(_program, kiln::Size(kTileSize, kTileSize), kTiles[i].colour);
        // Left edges at 0, 190 and 380; the last tile ends at 380 + 150 = 530, the row's full
        // width, so the row turns about its true middle.
        tile->setPosition(i * (kTileSize + kTileGap), 0);
        auto* inner = ColourRect::create(_program, kiln::Size(kTileSize * 0.6f, kTileSize * 0.6f), kTiles[i].inner);
        inner->setAnchorPoint(0.5f, 0.5f);
        inner->setPosition(tile->getContentCenter());
        tile->addChild(inner);
        // The tag i is how update finds the tile; a tile without it would make getChildByTag fail
        // there.
        _tiles->addChild(tile, 0, i);
    }

    scheduleUpdate();
    return true;
}

void FirstLightScene::update(float dt)
{
    _time += dt;
    // The row swings 4 degrees to either side and needs 2π / 1.5, about 4.2 units of _time, for a
    // full swing. Below, each tile bobs by 8 around the y of 0 set in init, one radian ahead of
    // its left neighbour, so the motion runs along the row as a wave.
    _tiles->setRotation(4.0f * std::sin(_time * 1.5f));
    for (int i = 0; i < 3; ++i)
        _tiles->getChildByTag(i)->setPositionY(8.0f * std::sin(_time * 2.0f + static_cast<float>(i)));
}
