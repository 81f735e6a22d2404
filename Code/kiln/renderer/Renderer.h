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
#include <sys/types.h>
#include <vector>

#include "kiln/math/Geometry.h"
#include "kiln/math/Mat4.h"
#include "kiln/renderer/Types.h"

namespace kiln {

class GroupCommandManager;
class QuadCommand;
class RenderCommand;

// The commands of one queue, split by the sign of their global Z order.
// Visited as negative, zero, positive; the zero list keeps the order in
// which its commands were added.
class RenderQueue {
public:
    void pushBack(RenderCommand* command);
    size_t size() const { return _negative.size() + _zero.size() + _positive.size(); }
    // Sorts the negative and the positive list by ascending global order.
    void sort();
    RenderCommand* operator[](size_t index) const;
    void clear();

private:
    std::vector<RenderCommand*> _negative;
    std::vector<RenderCommand*> _zero;
    std::vector<RenderCommand*> _positive;
};

class Renderer {
public:
    // Quads the shared buffer holds: as many as 16-bit indices can reach.
    static constexpr int VBO_SIZE = 65536 / 6;
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6;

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
    struct BatchedQuads {
        QuadCommand* command;
        ssize_t quadCount;
    };

    void setupIndices();
    void setupVBOAndVAO();
    void setupVBO();
    void visitRenderQueue(const RenderQueue& queue);
    void visitOffscreenGroups(const RenderQueue& queue);
    void batchQuads(QuadCommand* command);
    // Whether two quad commands may share one draw call.
    static bool sameMaterial(const QuadCommand& a, const QuadCommand& b);
    // Draws the quads in the buffer, merging runs of one material.
    void flush();
    void uploadQuads();
    void drawQuads(ssize_t startQuad, ssize_t quadCount);
    void clean();

    std::vector<int> _commandGroupStack;
    std::vector<RenderQueue> _renderGroups;

    uint32_t _lastMaterialId = 0;
    // The command whose material was applied last; meaningful only while
    // _lastMaterialId is not 0.
    const QuadCommand* _lastMaterialCommand = nullptr;
    std::vector<BatchedQuads> _batchedQuadCommands;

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
