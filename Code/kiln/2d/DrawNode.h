#pragma once
// Coloured, anti-aliased shapes collected into one vertex buffer and drawn
// with one custom command. Shapes accumulate until clear; the GPU copy is
// refreshed in the first draw after a change.
//
// Each vertex's texture coordinate carries the edge normal the anti-aliasing
// shader fades along: (0, 0) inside a shape, length 1 or more on its outer
// edge.
#include <GLES2/gl2.h>

#include <cstdint>

#include "kiln/2d/Node.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/Types.h"

namespace kiln {

class DrawNode : public Node {
public:
    static constexpr int32_t INITIAL_CAPACITY = 512;

    static DrawNode* create();

    ~DrawNode() override;

    bool init() override;
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    void onDraw(const Mat4& transform, bool transformUpdated);

    // Room for n more vertices; false (nothing changed) when the buffer
    // cannot grow that far.
    bool ensureCapacity(int32_t n);

    // A convex polygon: filled, and outlined when the border is visible.
    // Fewer than 3 vertices are refused.
    void drawPolygon(const Vec2* vertices, int32_t count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // A round dot.
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // A segment of the given half-width with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);

    // Removes every shape; the buffer is kept for reuse.
    void clear();

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    int32_t getBufferCapacity() const { return _bufferCapacity; }
    int32_t getBufferCount() const { return _bufferCount; }
    const V2F_C4B_T2F* getBuffer() const { return _buffer; }

protected:
    DrawNode() = default;

    // Appends the triangles and marks the buffer dirty; false when there is
    // no room for them.
    bool appendTriangles(const V2F_C4B_T2F* vertices, int32_t count);
    void setVertexAttribPointers() const;

    GLuint _vao = 0;
    GLuint _vbo = 0;
    int32_t _bufferCapacity = 0;
    int32_t _bufferCount = 0;
    V2F_C4B_T2F* _buffer = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    CustomCommand _customCommand;
    bool _dirty = false;
};

} // namespace kiln
