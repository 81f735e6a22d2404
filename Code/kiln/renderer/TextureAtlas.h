#pragma once
// A growable array of quads that share one texture, mirrored in the atlas's
// own GL vertex and index buffers and drawn with one call. The CPU copy is
// the authority: every change marks the atlas dirty and the next draw
// uploads. GL thread only.
#include <GLES2/gl2.h>

#include <string>
#include <sys/types.h>

#include "kiln/base/Ref.h"
#include "kiln/renderer/Types.h"

namespace kiln {

class Texture2D;

class TextureAtlas : public Ref {
public:
    // Quad i uses vertices 4i..4i+3 through 16-bit indices.
    static constexpr ssize_t MAX_CAPACITY = 65536 / 4;

    TextureAtlas() = default;
    ~TextureAtlas() override;

    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Allocates room for capacity quads (0 to MAX_CAPACITY) and the GL
    // buffers; false when the storage cannot be had.
    bool initWithTexture(Texture2D* texture, ssize_t capacity);

    ssize_t getTotalQuads() const { return _totalQuads; }
    ssize_t getCapacity() const { return _capacity; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    // For editing quads in place: marks the atlas dirty.
    V3F_C4B_T2F_Quad* getQuads();

    // The quad operations refuse (with a log line) an index outside the
    // storage they would touch.
    // Copies quad into slot index (< capacity); the atlas grows to index + 1.
    void updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
    // Shifts the quads from index up one slot; needs a free slot and
    // index <= totalQuads.
    void insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
    void removeQuadAtIndex(ssize_t index);
    // Leaves the GL buffer as it is.
    void removeAllQuads() { _totalQuads = 0; }
    // For callers that fill the quads directly; the total stays within
    // 0..capacity.
    void increaseTotalQuadsWith(ssize_t amount);

    // Grows or shrinks the storage, truncating the quads in use. On failure
    // (no memory, or a capacity outside 0..MAX_CAPACITY) the atlas is left
    // empty with capacity 0 and false is returned.
    bool resizeCapacity(ssize_t newCapacity);

    // The caller has set the program, its uniforms and the blend function.
    void drawQuads();
    // Draws count quads from slot start; a range beyond the capacity is
    // refused.
    void drawNumberOfQuads(ssize_t count, ssize_t start = 0);

    virtual std::string getDescription() const;

private:
    void setupIndices();
    void setupVBOandVAO();
    void mapBuffers();
    void freeStorage();

    GLushort* _indices = nullptr;
    GLuint _VAOname = 0;
    GLuint _buffersVBO[2] = {0, 0};
    bool _dirty = false;
    ssize_t _totalQuads = 0;
    ssize_t _capacity = 0;
    Texture2D* _texture = nullptr;
    V3F_C4B_T2F_Quad* _quads = nullptr;
};

} // namespace kiln
