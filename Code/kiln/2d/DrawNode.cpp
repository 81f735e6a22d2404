/*
 * Turns polygons, dots and segments into triangles on the CPU, gathers them in one growing array
 * and draws that array with a single glDrawArrays call. The shape methods hand their vertices to
 * appendTriangles, which makes room through ensureCapacity and sets _dirty. Later draw queues
 * onDraw, which uploads the array if it is dirty and draws the first _bufferCount vertices. The GL
 * objects come from init, which must run before drawing; a _vao of 0 selects the path without a
 * vertex array object.
 */
#include "kiln/2d/DrawNode.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/renderer/GLExtensions.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"

namespace kiln {

namespace {

// Vertex counts are held as int32_t, so the buffer may never exceed this many.
constexpr int32_t kMaxVertices = std::numeric_limits<int32_t>::max();

// A quarter turn counter-clockwise with y upwards: (1, 0) becomes (0, 1).
Vec2 perpendicular(const Vec2& v)
{
    return Vec2(-v.y, v.x);
}

float dot(const Vec2& a, const Vec2& b)
{
    return a.x * b.x + a.y * b.y;
}

V2F_C4B_T2F vertex(const Vec2& position, const Color4B& colour, const Vec2& normal)
{
    return V2F_C4B_T2F{position, colour, Tex2F{normal.x, normal.y}};
}

} // namespace

DrawNode* DrawNode::create()
{
    auto* node = new DrawNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

DrawNode::~DrawNode()
{
    // Matches the realloc in ensureCapacity; delete would be wrong for this block.
    std::free(_buffer);
    if (_vbo)
        glDeleteBuffers(1, &_vbo);
    if (_vao && glext::deleteVertexArraysOES) {
        glext::deleteVertexArraysOES(1, &_vao);
        GL::bindVAO(0);
    }
}

bool DrawNode::init()
{
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR));
    // Grows the empty buffer from 0 to 512 vertices, ahead of the upload below, which reads
    // _buffer and _bufferCapacity.
    ensureCapacity(INITIAL_CAPACITY);

    // Vertex array objects are an extension here, so both the support flag and the loaded function
    // are checked.
    if (Configuration::getInstance()->supportsShareableVAO() && glext::genVertexArraysOES) {
        glext::genVertexArraysOES(1, &_vao);
        GL::bindVAO(_vao);
    }
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V2F_C4B_T2F)) * _bufferCapacity, _buffer,
                 GL_STREAM_DRAW);
    if (_vao) {
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
        // Must run while _vbo is bound: the vertex array object records the bound buffer along
        // with each pointer, which is why the buffer can be unbound afterwards.
        setVertexAttribPointers();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (_vao)
        GL::bindVAO(0);
    _dirty = true;
    return true;
}

void DrawNode::setVertexAttribPointers() const
{
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F),
                          reinterpret_cast<const GLvoid*>(offsetof(V2F_C4B_T2F, vertices)));
    // Colour bytes are normalised, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V2F_C4B_T2F),
                          reinterpret_cast<const GLvoid*>(offsetof(V2F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F),
                          reinterpret_cast<const GLvoid*>(offsetof(V2F_C4B_T2F, texCoords)));
}

bool DrawNode::ensureCapacity(int32_t n)
{
    if (n <= 0)
        return true;
    // Subtracting instead of adding keeps the test itself from overflowing, and makes the sum
    // below fit as well.
    if (n > kMaxVertices - _bufferCount) {
        log("DrawNode: %d more vertices do not fit the buffer of %d", n, _bufferCount);
        return false;
    }
    if (_bufferCount + n <= _bufferCapacity)
        return true;
    // Grow at least geometrically, without passing what a count can hold.
    const int64_t grown = static_cast<int64_t>(_bufferCapacity) + std::max(_bufferCapacity, n);
    // With a capacity of 512, a full buffer that needs 10 more grows to 1024, and one that needs
    // 2000 more grows to 2512.
    const auto capacity = static_cast<int32_t>(std::min<int64_t>(grown, kMaxVertices));
    auto* buffer =
        static_cast<V2F_C4B_T2F*>(std::realloc(_buffer, sizeof(V2F_C4B_T2F) * static_cast<size_t>(capacity)));
    // A failed realloc leaves the old block intact, so _buffer is replaced only after success and
    // the shapes so far survive.
    if (!buffer) {
        log("DrawNode: cannot grow the buffer to %d vertices", capacity);
        return false;
    }
    _buffer = buffer;
    _bufferCapacity = capacity;
    return true;
}

// The source must not lie inside _buffer, because ensureCapacity may move that block before the
// copy.
bool DrawNode::appendTriangles(const V2F_C4B_T2F* vertices, int32_t count)
{
    if (!ensureCapacity(count))
        return false;
    std::memcpy(_buffer + _bufferCount, vertices, sizeof(V2F_C4B_T2F) * static_cast<size_t>(count));
    _bufferCount += count;
    _dirty = true;
    return true;
}

void DrawNode::drawPolygon(const Vec2* vertices, int32_t count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    if (!vertices || count < 3) {
        log("DrawNode: a polygon needs at least 3 vertices, not %d", vertices ? count : 0);
        return;
    }
    // The fill takes 3 * (count - 2) vertices and the edge bands 6 * count, together 9 * count -
    // 6: 30 for a quadrilateral. The 64-bit product cannot overflow.
    if (9 * static_cast<int64_t>(count) - 6 > kMaxVertices) {
        log("DrawNode: a polygon of %d vertices is too large", count);
        return;
    }

    struct Extrude {
        Vec2 offset;
        Vec2 normal;
    };
    std::vector<Extrude> extrude(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Adding count keeps the index from going negative: for vertex 0 the previous one is count
        // - 1.
        const Vec2& a = vertices[(i - 1 + count) % count];
        const Vec2& b = vertices[i];
        const Vec2& c = vertices[(i + 1) % count];
        // With y upwards, these normals point outwards for vertices listed clockwise. Take (0, 0),
        // (0, 10), (10, 10), (10, 0): at (0, 10), p is (-1, 0), q is (0, 1) and d is 1, so the
        // offset is (-1, 1), which moves both adjoining edges out by one unit.
        const Vec2 p = perpendicular(b - a).getNormalized();
        const Vec2 q = perpendicular(c - b).getNormalized();
        // The miter offset; an edge that turns straight back has none, so
        // it keeps the incoming edge's normal instead of an infinite one.
        const float d = dot(p, q) + 1.0f;
        extrude[i] = {d > 1e-6f ? (p + q) * (1.0f / d) : p, q};
    }

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    const Color4B fill(fillColor);
    const Color4B border(borderColor);
    const Vec2 none;
    std::vector<V2F_C4B_T2F> triangles;
    triangles.reserve(static_cast<size_t>(9 * count - 6));

    // Without an outline the fill shrinks by half a unit to meet the inner side of the fringe.
    // With one it reaches the vertices themselves, and the border covers its rim.
    const float inset = outline ? 0.0f : 0.5f;
    // A fan around vertex 0, which is why the polygon has to be convex: five vertices give the
    // triangles 0-1-2, 0-2-3 and 0-3-4.
    for (int32_t i = 0; i < count - 2; ++i) {
        triangles.push_back(vertex(vertices[0] - extrude[0].offset * inset, fill, none));
        triangles.push_back(vertex(vertices[i + 1] - extrude[i + 1].offset * inset, fill, none));
        triangles.push_back(vertex(vertices[i + 2] - extrude[i + 2].offset * inset, fill, none));
    }

    // Each edge is a band: the border, or without one a half-point fringe of
    // the fill colour that fades outwards (the anti-aliased edge).
    const float w = outline ? borderWidth : 0.5f;
    const Color4B& colour = outline ? border : fill;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t j = (i + 1) % count;
        const Vec2& n = extrude[i].normal;
        // A border runs from -n to n, passing zero on the polygon's edge, so it fades on both
        // sides. The fringe starts at zero and fades only outwards.
        const Vec2 innerNormal = outline ? -n : none;
        // The band reaches w to either side of the edge, so a borderWidth of 2 gives a border 4
        // wide.
        const Vec2 inner0 = vertices[i] - extrude[i].offset * w;
        const Vec2 inner1 = vertices[j] - extrude[j].offset * w;
        const Vec2 outer0 = vertices[i] + extrude[i].offset * w;
        const Vec2 outer1 = vertices[j] + extrude[j].offset * w;
        triangles.push_back(vertex(inner0, colour, innerNormal));
        triangles.push_back(vertex(inner1, colour, innerNormal));
        triangles.push_back(vertex(outer1, colour, n));
        triangles.push_back(vertex(inner0, colour, innerNormal));
        triangles.push_back(vertex(outer0, colour, n));
        triangles.push_back(vertex(outer1, colour, n));
    }
    // Appended in one go, so a polygon that finds no room leaves no partial shape. The bands
    // follow the fill and are therefore blended over it.
    appendTriangles(triangles.data(), static_cast<int32_t>(triangles.size()));
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color)
{
    // A square whose corner texture coordinates have length sqrt(2): the
    // shader keeps only the disc inside length 1.
    const Color4B c(color);
    const Vec2 lb(-1, -1), rb(1, -1), rt(1, 1), lt(-1, 1);
    const V2F_C4B_T2F triangles[] = {
        vertex(position + lb * radius, c, lb), vertex(position + rb * radius, c, rb),
        vertex(position + rt * radius, c, rt), vertex(position + lb * radius, c, lb),
        vertex(position + rt * radius, c, rt), vertex(position + lt * radius, c, lt),
    };
    appendTriangles(triangles, 6);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    // A band from one end to the other, plus a half-square beyond each end
    // whose texture coordinates round it off into a half disc.
    const Color4B c(color);
    // Coinciding ends have no direction to normalise; any unit vector will do, as the two caps
    // then form a full disc.
    const Vec2 d = from == to ? Vec2(1, 0) : (to - from).getNormalized();
    const Vec2 n = perpendicular(d);
    const Vec2 nr = n * radius;
    const Vec2 dr = d * radius;
    // From (0, 0) to (10, 0) with radius 2, the three quads span x from -2 to 0, 0 to 10 and 10 to
    // 12, all with y from -2 to 2.
    const V2F_C4B_T2F quads[3][4] = {
        {vertex(from - nr - dr, c, -n - d), vertex(from + nr - dr, c, n - d), vertex(from - nr, c, -n),
         vertex(from + nr, c, n)},
        {vertex(from - nr, c, -n), vertex(from + nr, c, n), vertex(to - nr, c, -n), vertex(to + nr, c, n)},
        {vertex(to - nr, c, -n), vertex(to + nr, c, n), vertex(to - nr + dr, c, -n + d),
         vertex(to + nr + dr, c, n + d)},
    };
    V2F_C4B_T2F triangles[18];
    for (int i = 0; i < 3; ++i) {
        const V2F_C4B_T2F* q = quads[i];
        // The corners are in strip order, so the quad is split along the diagonal from corner 1 to
        // corner 2.
        const V2F_C4B_T2F two[] = {q[0], q[1], q[2], q[1], q[3], q[2]};
        std::copy(std::begin(two), std::end(two), triangles + 6 * i);
    }
    appendTriangles(triangles, 18);
}

void DrawNode::clear()
{
    _bufferCount = 0;
    _dirty = true;
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, bool transformUpdated)
{
    _customCommand.init(_globalZOrder);
    // The transform is captured by value because the reference may be gone when the command runs.
    // The node is captured as a bare pointer and must still be alive then.
    _customCommand.func = [this, transform, transformUpdated] { onDraw(transform, transformUpdated); };
    renderer->addCommand(&_customCommand);
}

void DrawNode::onDraw(const Mat4& transform, bool)
{
    GLProgram* program = getGLProgram();
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    if (_dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        // Uploads the whole capacity, so the GL buffer follows any growth; vertices past
        // _bufferCount are not drawn.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V2F_C4B_T2F)) * _bufferCapacity, _buffer,
                     GL_STREAM_DRAW);
        _dirty = false;
    }
    if (_vao) {
        GL::bindVAO(_vao);
    } else {
        // Without a vertex array object nothing remembers the layout, so it is set for every draw,
        // with _vbo bound because the pointers are offsets into it.
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        setVertexAttribPointers();
    }
    glDrawArrays(GL_TRIANGLES, 0, _bufferCount);
    // Left bound, the buffer would make later code's client-side vertex pointers count as offsets
    // into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (_vao)
        GL::bindVAO(0);

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(static_cast<size_t>(_bufferCount));
}

} // namespace kiln
