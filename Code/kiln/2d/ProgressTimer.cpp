#include "kiln/2d/ProgressTimer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"

namespace kiln {

namespace {

constexpr int kCornerCount = 4;

// The sprite's corners in the order the radial sweep passes them: top-right,
// bottom-right, bottom-left, top-left, packed as bit pairs (x, y) from the
// low end. Any later index gives (0, 0).
Vec2 boundaryCorner(int index)
{
    if (index >= kCornerCount)
        return Vec2::ZERO;
    constexpr unsigned kCorners = 0x4B;
    return Vec2(static_cast<float>((kCorners >> (2 * index + 1)) & 1u),
                static_cast<float>((kCorners >> (2 * index)) & 1u));
}

// Moves the span min..max into 0..1 without changing its length, first off
// the low end, then off the high end.
void shiftIntoUnitRange(float& min, float& max)
{
    if (min < 0.0f) {
        max -= min;
        min = 0.0f;
    }
    if (max > 1.0f) {
        min -= max - 1.0f;
        max = 1.0f;
    }
}

float lerp(float from, float to, float t)
{
    return from * (1.0f - t) + to * t;
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    if (!sprite) {
        log("ProgressTimer: a progress timer needs a sprite");
        return nullptr;
    }
    auto* timer = new ProgressTimer();
    timer->initWithSprite(sprite);
    return autoreleased(timer);
}

ProgressTimer::~ProgressTimer()
{
    safeRelease(_sprite);
}

bool ProgressTimer::initWithSprite(Sprite* sprite)
{
    setPercentage(0.0f);
    _vertexData.clear();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    _midpoint = Vec2(0.5f, 0.5f);
    _barChangeRate = Vec2(1.0f, 1.0f);
    setSprite(sprite);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

void ProgressTimer::setType(Type type)
{
    if (type == _type)
        return;
    _vertexData.clear();
    _type = type;
}

void ProgressTimer::setPercentage(float percentage)
{
    if (std::isnan(percentage)) {
        log("ProgressTimer: ignoring a percentage that is not a number");
        return;
    }
    if (percentage == _percentage)
        return;
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
    updateProgress();
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    if (sprite == _sprite)
        return;
    safeRetain(sprite);
    safeRelease(_sprite);
    _sprite = sprite;
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
    _vertexData.clear();
}

void ProgressTimer::setMidpoint(const Vec2& midpoint)
{
    const Vec2 clamped(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
    if (clamped.x != _midpoint.x || clamped.y != _midpoint.y)
        _fanMidpointStale = true;
    _midpoint = clamped;
}

void ProgressTimer::setColor(const Color3B& color)
{
    if (!_sprite) {
        Node::setColor(color);
        return;
    }
    _sprite->setColor(color);
    updateColor();
}

const Color3B& ProgressTimer::getColor() const
{
    return _sprite ? _sprite->getColor() : Node::getColor();
}

void ProgressTimer::setOpacity(GLubyte opacity)
{
    if (!_sprite) {
        Node::setOpacity(opacity);
        return;
    }
    _sprite->setOpacity(opacity);
    updateColor();
}

GLubyte ProgressTimer::getOpacity() const
{
    return _sprite ? _sprite->getOpacity() : Node::getOpacity();
}

void ProgressTimer::updateColor()
{
    if (!_sprite)
        return;
    const Color4B colour = _sprite->getQuad().tl.colors;
    for (V2F_C4B_T2F& vertex : _vertexData)
        vertex.colors = colour;
}

V2F_C4B_T2F ProgressTimer::vertexAt(const Vec2& alpha) const
{
    V2F_C4B_T2F vertex{};
    if (!_sprite)
        return vertex;
    const V3F_C4B_T2F_Quad& quad = _sprite->getQuad();
    vertex.vertices = Vec2(lerp(quad.bl.vertices.x, quad.tr.vertices.x, alpha.x),
                           lerp(quad.bl.vertices.y, quad.tr.vertices.y, alpha.y));
    // A rectangle turned in its sheet runs its texture axes the other way
    // round.
    const Vec2 texAlpha = _sprite->isTextureRectRotated() ? Vec2(alpha.y, alpha.x) : alpha;
    vertex.texCoords = Tex2F{lerp(quad.bl.texCoords.u, quad.tr.texCoords.u, texAlpha.x),
                             lerp(quad.bl.texCoords.v, quad.tr.texCoords.v, texAlpha.y)};
    return vertex;
}

void ProgressTimer::updateProgress()
{
    if (_type == Type::RADIAL)
        updateRadial();
    else
        updateBar();
}

void ProgressTimer::updateRadial()
{
    if (!_sprite)
        return;

    const float alpha = _percentage / 100.0f;
    const float angle = 2.0f * std::numbers::pi_v<float> * (1.0f - alpha);
    const Vec2 topMid(_midpoint.x, 1.0f);
    // Turning counter-clockwise by 1 - alpha of a full turn reaches the
    // direction that lies alpha of a turn clockwise from twelve o'clock.
    const Vec2 percentagePoint = topMid.rotateByAngle(_midpoint, angle);

    // The edge the sweep ends on, counting the corners passed: 0 is the top
    // edge right of twelve o'clock, 1 to 3 the right, bottom and left edges,
    // 4 the top edge left of twelve o'clock. A midpoint on the top edge has
    // no sweep to find and stays at 0.
    int index = 0;
    Vec2 hit = topMid;
    if (alpha == 1.0f) {
        index = kCornerCount;
    } else if (alpha != 0.0f) {
        float minT = FLT_MAX;
        for (int i = 0; i <= kCornerCount; ++i) {
            Vec2 edgeStart = boundaryCorner(i % kCornerCount);
            Vec2 edgeEnd = boundaryCorner((i + kCornerCount - 1) % kCornerCount);
            // The top edge is split at twelve o'clock.
            if (i == 0)
                edgeEnd = edgeStart * _midpoint.x + edgeEnd * (1.0f - _midpoint.x);
            else if (i == kCornerCount)
                edgeStart = edgeStart * _midpoint.x + edgeEnd * (1.0f - _midpoint.x);

            float s = 0.0f;
            float t = 0.0f;
            if (!Vec2::isLineIntersect(edgeStart, edgeEnd, _midpoint, percentagePoint, &s, &t))
                continue;
            // Both halves of the top edge lie on one line: only the half the
            // ray actually crosses counts.
            if ((i == 0 || i == kCornerCount) && (s < 0.0f || s > 1.0f))
                continue;
            if (t >= 0.0f && t < minT) {
                minT = t;
                index = i;
            }
        }
        hit = _midpoint + (percentagePoint - _midpoint) * minT;
    }

    // Midpoint, twelve o'clock, the corners passed and the hit point.
    const auto count = static_cast<size_t>(index + 3);
    bool rebuildFan = _fanMidpointStale;
    if (_vertexData.size() != count) {
        _vertexData.assign(count, V2F_C4B_T2F{});
        rebuildFan = true;
    }
    // Within one edge only the hit point moves; the rest of the fan is kept
    // unless the midpoint it was built around has changed.
    if (rebuildFan) {
        _vertexData[0] = vertexAt(_midpoint);
        _vertexData[1] = vertexAt(topMid);
        for (int i = 0; i < index; ++i)
            _vertexData[static_cast<size_t>(i) + 2] = vertexAt(boundaryCorner(i));
        _fanMidpointStale = false;
    }
    _vertexData[count - 1] = vertexAt(hit);
    updateColor();
}

void ProgressTimer::updateBar()
{
    if (!_sprite)
        return;

    const float alpha = _percentage / 100.0f;
    const Vec2 offset = Vec2((1.0f - _barChangeRate.x) + alpha * _barChangeRate.x,
                             (1.0f - _barChangeRate.y) + alpha * _barChangeRate.y) *
                        0.5f;
    Vec2 min = _midpoint - offset;
    Vec2 max = _midpoint + offset;
    // Near an edge the box keeps its size and moves inwards.
    shiftIntoUnitRange(min.x, max.x);
    shiftIntoUnitRange(min.y, max.y);

    // Top-left, bottom-left, top-right, bottom-right: a triangle strip.
    _vertexData = {vertexAt(Vec2(min.x, max.y)), vertexAt(min), vertexAt(max), vertexAt(Vec2(max.x, min.y))};
    updateColor();
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, bool)
{
    if (_vertexData.empty() || !_sprite)
        return;
    _customCommand.init(_globalZOrder);
    _customCommand.func = [this, renderer, transform] { onDraw(renderer, transform); };
    renderer->addCommand(&_customCommand);
}

void ProgressTimer::onDraw(Renderer* renderer, const Mat4& transform)
{
    GLProgram* program = getGLProgram();
    program->use();
    program->setUniformsForBuiltins(transform);

    const BlendFunc& blend = _sprite->getBlendFunc();
    GL::blendFunc(blend.src, blend.dst);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const Texture2D* texture = _sprite->getTexture();
    GL::bindTexture2D(texture ? texture->getName() : 0);

    // The vertices are read straight from memory, not from a buffer object.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLsizei stride = sizeof(V2F_C4B_T2F);
    const V2F_C4B_T2F* first = _vertexData.data();
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride, &first->vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride, &first->texCoords);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, &first->colors);

    const auto count = static_cast<GLsizei>(_vertexData.size());
    glDrawArrays(_type == Type::RADIAL ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP, 0, count);
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(static_cast<size_t>(count));
}

} // namespace kiln
