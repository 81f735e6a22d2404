#pragma once
// Executes one frame's render commands.
//
// While the scene is visited, nodes add their commands; render() then sorts
// every queue by global Z order, merges consecutive quad commands of one
// material into few draw calls through one shared vertex buffer, runs every
// other command in place, and forgets all commands. Commands are borrowed,
// never owned. GL thread only.
#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

#include "kiln/math/Geometry.h"
#include "kiln/math/Mat4.h"
#include "kiln/renderer/Types.h"

namespace kiln {

class GLProgramState;
class GroupCommandManager;
class QuadCommand;
class RenderCommand;

// The commands of one queue, split by the sign of their global Z order.
// Visited as negative, zero, positive; the zero list keeps the order in
// which its commands were added.
class RenderQueue {
public:
    // A queued command, with where the renderer keeps its quads when it is
    // a quad command (Renderer::NOT_STAGED otherwise).
    struct Entry {
        RenderCommand* command;
        uint32_t staged;
    };

    void pushBack(RenderCommand* command, uint32_t staged);
    size_t size() const { return _negative.size() + _zero.size() + _positive.size(); }
    // Sorts the negative and the positive list by ascending global order.
    void sort();
    RenderCommand* operator[](size_t index) const;
    void clear();

    // The three lists in the order they are visited.
    const std::vector<Entry>& negative() const { return _negative; }
    const std::vector<Entry>& zero() const { return _zero; }
    const std::vector<Entry>& positive() const { return _positive; }

private:
    std::vector<Entry> _negative;
    std::vector<Entry> _zero;
    std::vector<Entry> _positive;
};

class Renderer {
public:
    // Quads the shared buffer holds: as many as 16-bit indices can reach.
    static constexpr int VBO_SIZE = 65536 / 6;
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6;
    static constexpr uint32_t NOT_STAGED = UINT32_MAX;

    // Makes no GL call: the GL objects come with initGLView.
    Renderer();
    ~Renderer();

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Creates the vertex and index buffers (and a vertex-array object where
    // supported) in the current GL context. Until it runs, render() draws
    // nothing and discards the commands.
    void initGLView();

    // Adds to the queue on top of the group stack.
    void addCommand(RenderCommand* command);
    void pushGroup(int renderQueueID);
    void popGroup();
    // Appends an empty queue and returns its id.
    int createRenderQueue();

    // One pass over every queued command; the queues are empty afterwards.
    void render();
    // A frame that is not shown: only the groups that draw into textures
    // of their own are drawn (their pixels outlive the frame); the rest of
    // the queues is emptied undrawn.
    void renderOffscreenOnly();

    // Whether a node's content box of the given size, under transform, may
    // show in the director's window.
    bool checkVisibility(const Mat4& transform, const Size& size);

    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }

    // Draw calls and indices drawn in the current pass.
    void addDrawnBatches(size_t number) { _drawnBatches += number; }
    void addDrawnVertices(size_t number) { _drawnVertices += number; }
    size_t getDrawnBatches() const { return _drawnBatches; }
    size_t getDrawnVertices() const { return _drawnVertices; }

private:
    // A quad command's quads as they sit in the buffer: the whole command,
    // or one piece of a command too large for the buffer.
    // A quad command as it is added: its material, and its quads already
    // transformed to world space in _stagedQuads. Copying them while the
    // node that fills them has just been visited, and into one array in
    // the order they come, spares the pass reading every command and its
    // quads again, scattered over the heap, once they are out of the cache.
    struct StagedQuads {
        const QuadCommand* command;
        size_t firstQuad;
        ssize_t quadCount;
        uint32_t materialId;
        GLuint textureId;
        BlendFunc blendType;
        GLProgramState* glProgramState;
    };

    // A run of quads in the buffer that draw with one material: a staged
    // command's, with the commands of that material which followed it.
    struct BatchedQuads {
        const StagedQuads* staged;
        ssize_t quadCount;
    };

    // Quads of _stagedQuads bound for the buffer, in the buffer's order:
    // commands drawn in the order they were added make one piece, which is
    // written into the buffer as it is, with no copy in between.
    struct QuadPiece {
        size_t firstQuad;
        size_t quadCount;
    };

    void setupIndices();
    void setupVBOAndVAO();
    void setupVBO();
    void visitRenderQueue(const RenderQueue& queue);
    void visitCommands(const std::vector<RenderQueue::Entry>& commands, size_t count);
    void visitOffscreenGroups(const RenderQueue& queue);
    // Transforms the command's quads into _stagedQuads; returns its record.
    uint32_t stageQuads(const QuadCommand* command);
    void batchQuads(const StagedQuads& staged);
    // Whether two staged quad commands may share one draw call.
    static bool sameMaterial(const StagedQuads& a, const StagedQuads& b);
    // Draws the quads in the buffer, merging runs of one material.
    void flush();
    void uploadQuads();
    // The buffer's quads in one array: the staged quads themselves when
    // they make one piece, otherwise gathered into _quads.
    const V3F_C4B_T2F_Quad* bufferQuads();
    void writePieces(V3F_C4B_T2F_Quad* target) const;
    void drawQuads(ssize_t startQuad, ssize_t quadCount);
    void clean();

    std::vector<int> _commandGroupStack;
    std::vector<RenderQueue> _renderGroups;

    uint32_t _lastMaterialId = 0;
    // The command whose material was applied last; meaningful only while
    // _lastMaterialId is not 0.
    const StagedQuads* _lastMaterial = nullptr;
    std::vector<BatchedQuads> _batchedQuadCommands;

    // This frame's quad commands and their transformed quads, in the order
    // added. Both keep their storage from frame to frame: _stagedQuads only
    // grows, and _stagedQuadCount of it is in use.
    std::vector<StagedQuads> _staged;
    std::vector<V3F_C4B_T2F_Quad> _stagedQuads;
    size_t _stagedQuadCount = 0;

    std::vector<QuadPiece> _pieces;
    // Where pieces are gathered when the buffer is not written through a
    // mapping and holds more than one.
    std::vector<V3F_C4B_T2F_Quad> _quads;
    std::vector<GLushort> _indices;
    GLuint _quadVAO = 0;
    GLuint _buffersVBO[2] = {0, 0};
    int _numQuads = 0;
    bool _glViewAssigned = false;

    size_t _drawnBatches = 0;
    size_t _drawnVertices = 0;

    GroupCommandManager* _groupCommandManager;
};

} // namespace kiln
