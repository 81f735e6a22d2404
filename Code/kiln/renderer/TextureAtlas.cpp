/*
 * Keeps quads in a C array and draws them as indexed triangles from two GL buffers, one for
 * vertices and one for indices. Updating, inserting or removing a quad changes only the array and
 * raises _dirty; drawNumberOfQuads sends vertices to GL when it finds the flag up. The indices are
 * rebuilt and uploaded only when the capacity is set, by initWithTexture or resizeCapacity. A
 * non-zero _VAOname selects drawing through a vertex array object, otherwise attributes and
 * buffers are bound at each draw.
 */
#include "kiln/renderer/TextureAtlas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/renderer/GLExtensions.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/QuadBuffers.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"

namespace kiln {

namespace {

constexpr size_t kQuadBytes = sizeof(V3F_C4B_T2F_Quad);
// Two triangles of three 16-bit indices: 12 bytes a quad, so the indices of quad 5 begin at byte
// 60.
constexpr size_t kIndexBytes = 6 * sizeof(GLushort);

bool useVAO()
{
    return Configuration::getInstance()->supportsShareableVAO();
}

// Grows (or shrinks) a C array to count elements, zeroing the added ones.
// Null on failure, with the old array untouched.
template <typename T>
T* reallocZeroed(T* array, ssize_t oldCount, ssize_t count, size_t elementBytes)
{
    // Asking for at least one byte keeps a resize to 0 from looking like a failure, since realloc
    // may return null for size 0.
    auto* grown = static_cast<T*>(std::realloc(array, std::max<size_t>(count * elementBytes, 1)));
    // Growing the quads from 4 to 6 clears 192 bytes from byte 384, at 96 bytes a quad; shrinking
    // clears nothing.
    if (grown && count > oldCount)
        std::memset(reinterpret_cast<char*>(grown) + oldCount * elementBytes, 0, (count - oldCount) * elementBytes);
    return grown;
}

} // namespace

// Also works when initWithTexture never ran or failed: free accepts null and glDeleteBuffers skips
// names that are 0.
TextureAtlas::~TextureAtlas()
{
    freeStorage();
    glDeleteBuffers(2, _buffersVBO);
    if (_VAOname && glext::deleteVertexArraysOES) {
        glext::deleteVertexArraysOES(1, &_VAOname);
        GL::bindVAO(0);
    }
    safeRelease(_texture);
}

bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity)
{
    // Tested before any member changes, so a refused capacity leaves the atlas as it was.
    if (capacity < 0 || capacity > MAX_CAPACITY) {
        log("TextureAtlas: capacity %ld out of range", static_cast<long>(capacity));
        return false;
    }
    _totalQuads = 0;
    _capacity = capacity;
    setTexture(texture);

    // A count of at least 1 gives capacity 0 real arrays too, so a null below can only mean lack
    // of memory.
    _quads = static_cast<V3F_C4B_T2F_Quad*>(std::calloc(std::max<ssize_t>(capacity, 1), kQuadBytes));
    _indices = static_cast<GLushort*>(std::calloc(std::max<ssize_t>(capacity, 1), kIndexBytes));
    if (!_quads || !_indices) {
        freeStorage();
        safeRelease(_texture);
        _capacity = 0;
        return false;
    }

    // The indices must be filled first: both branches below upload them at once, and drawing never
    // uploads them again.
    setupIndices();
    if (useVAO())
        setupVBOandVAO();
    else {
        // _VAOname stays 0 here, which later sends drawNumberOfQuads down its branch without a
        // vertex array object.
        glGenBuffers(2, _buffersVBO);
        mapBuffers();
    }
    _dirty = true;
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture)
{
    // Retaining before releasing keeps the texture alive when the same one is set again and the
    // atlas holds its last reference. Null is accepted; draws then bind texture 0.
    if (texture)
        texture->retain();
    safeRelease(_texture);
    _texture = texture;
}

// The pointer holds only until the next resizeCapacity, which may move or free the array. After a
// failed resize it is null.
V3F_C4B_T2F_Quad* TextureAtlas::getQuads()
{
    _dirty = true;
    return _quads;
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index)
{
    if (index < 0 || index >= _capacity) {
        log("TextureAtlas::updateQuad: index %ld outside capacity %ld", static_cast<long>(index),
            static_cast<long>(_capacity));
        return;
    }
    // Writing slot 7 with 3 quads in use makes the total 8, and slots 3 to 6 then count as used
    // with whatever they hold. Writing below the total leaves it unchanged.
    _totalQuads = std::max(index + 1, _totalQuads);
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index)
{
    if (_totalQuads >= _capacity || index < 0 || index > _totalQuads) {
        log("TextureAtlas::insertQuad: cannot insert at %ld (%ld of %ld quads in use)", static_cast<long>(index),
            static_cast<long>(_totalQuads), static_cast<long>(_capacity));
        return;
    }
    // The ranges overlap, hence memmove. Inserting at 2 with 5 quads in use moves quads 2 to 4
    // into slots 3 to 5; inserting at 5 moves nothing.
    std::memmove(&_quads[index + 1], &_quads[index], (_totalQuads - index) * kQuadBytes);
    _quads[index] = *quad;
    ++_totalQuads;
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(ssize_t index)
{
    if (index < 0 || index >= _totalQuads) {
        log("TextureAtlas::removeQuadAtIndex: index %ld outside %ld quads", static_cast<long>(index),
            static_cast<long>(_totalQuads));
        return;
    }
    // Closes the gap and keeps the order: removing 1 of 5 moves three quads down, removing the
    // last moves none.
    std::memmove(&_quads[index], &_quads[index + 1], (_totalQuads - index - 1) * kQuadBytes);
    --_totalQuads;
    _dirty = true;
}

void TextureAtlas::increaseTotalQuadsWith(ssize_t amount)
{
    // A negative amount lowers the total. With capacity 10 and 8 in use, adding 5 gives 10 and
    // adding -9 gives 0.
    _totalQuads = std::clamp<ssize_t>(_totalQuads + amount, 0, _capacity);
}

bool TextureAtlas::resizeCapacity(ssize_t newCapacity)
{
    if (newCapacity == _capacity)
        return true;
    if (newCapacity < 0 || newCapacity > MAX_CAPACITY) {
        log("TextureAtlas::resizeCapacity: capacity %ld out of range", static_cast<long>(newCapacity));
        freeStorage();
        _totalQuads = 0;
        _capacity = 0;
        return false;
    }
    // Tells reallocZeroed where the added slots begin. Arrays freed by an earlier failure count as
    // 0 old slots, so the new block is cleared whole.
    const ssize_t oldCapacity = _capacity;
    _totalQuads = std::min(_totalQuads, newCapacity);
    _capacity = newCapacity;

    // The old arrays survive a failed realloc and are freed with the rest.
    if (auto* quads = reallocZeroed(_quads, _quads ? oldCapacity : 0, newCapacity, kQuadBytes))
        _quads = quads;
    else
        freeStorage();
    // Null here means that the first step failed and both arrays are already gone.
    if (_quads) {
        if (auto* indices = reallocZeroed(_indices, _indices ? oldCapacity : 0, newCapacity, kIndexBytes))
            _indices = indices;
        else
            freeStorage();
    }
    if (!_quads || !_indices) {
        freeStorage();
        _totalQuads = 0;
        _capacity = 0;
        return false;
    }

    // Added slots need indices too. mapBuffers then gives both GL buffers their new size under
    // their old names, so a vertex array object that refers to them stays valid.
    setupIndices();
    mapBuffers();
    _dirty = true;
    return true;
}

void TextureAtlas::drawQuads()
{
    drawNumberOfQuads(_totalQuads, 0);
}

void TextureAtlas::drawNumberOfQuads(ssize_t count, ssize_t start)
{
    if (count == 0)
        return;
    // The limit is the capacity, not the number of quads in use, so a caller may draw slots past
    // the total.
    if (count < 0 || start < 0 || start + count > _capacity) {
        log("TextureAtlas::drawNumberOfQuads: %ld quads from %ld outside capacity %ld", static_cast<long>(count),
            static_cast<long>(start), static_cast<long>(_capacity));
        return;
    }
    GL::bindTexture2D(_texture ? _texture->getName() : 0);

    // With an index buffer bound, glDrawElements takes this pointer as a byte offset: start 2
    // gives 24, and count 3 then draws 18 indices.
    const auto* indexOffset = reinterpret_cast<const GLvoid*>(start * kIndexBytes);
    if (_VAOname) {
        if (_dirty) {
            const size_t bytes = (start + count) * kQuadBytes;
            glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
            // Orphan the old storage so the driver need not wait for draws
            // still reading it.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_DRAW);
            void* target = glext::mapBufferOES ? glext::mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES) : nullptr;
            if (target) {
                std::memcpy(target, _quads, bytes);
                glext::unmapBufferOES(GL_ARRAY_BUFFER);
            } else {
                // Taken when the mapping extension is absent or the mapping fails.
                glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _quads);
            }
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            _dirty = false;
        }
        GL::bindVAO(_VAOname);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, indexOffset);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        if (_dirty) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(start * kQuadBytes),
                            static_cast<GLsizeiptr>(count * kQuadBytes), &_quads[start]);
            _dirty = false;
        }
        // No vertex array object remembers this state, so it is set at each draw, while the vertex
        // buffer is bound: the attribute pointers refer to the buffer bound at that moment.
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setQuadVertexAttribPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, indexOffset);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    if (Director* director = Director::getInstance()) {
        director->getRenderer()->addDrawnBatches(1);
        // Counts the six indices of a quad, not its four stored vertices.
        director->getRenderer()->addDrawnVertices(static_cast<size_t>(count * 6));
    }
}

std::string TextureAtlas::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<TextureAtlas | totalQuads = %d>", static_cast<int>(_totalQuads));
    return text;
}

void TextureAtlas::setupIndices()
{
    fillQuadIndices(_indices, static_cast<size_t>(_capacity));
}

// Records the attribute setup and the index buffer in a vertex array object, so that a draw only
// has to bind that object.
void TextureAtlas::setupVBOandVAO()
{
    glext::genVertexArraysOES(1, &_VAOname);
    GL::bindVAO(_VAOname);

    glGenBuffers(2, _buffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity * kQuadBytes), _quads, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    setQuadVertexAttribPointers();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity * kIndexBytes), _indices,
                 GL_STATIC_DRAW);

    // The object is unbound before the index buffer, because the index buffer binding is part of
    // it: the other order would leave it with none.
    GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TextureAtlas::mapBuffers()
{
    // Unbinds any vertex array object first; otherwise the index buffer calls below, ending with a
    // bind of 0, would alter that object.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity * kQuadBytes), _quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity * kIndexBytes), _indices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Clearing the pointers makes a repeated call harmless; resizeCapacity can come here twice in one
// failure.
void TextureAtlas::freeStorage()
{
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
}

} // namespace kiln
