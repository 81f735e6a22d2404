/*
 * Collects the frame's commands into queues, then draws them in global order with as few draw
 * calls as it can. addCommand transforms a quad command's quads to world space at once and stages
 * them; render sorts the queues, walks them from queue 0 and descends into groups. Staged quads
 * gather into runs of one material until flush uploads and draws them, which happens when the
 * buffer is full, before another kind of command runs, and at the end of the pass. clean then
 * empties queues and staging, so the nodes must add their commands again for the next frame.
 */
#include "kiln/renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/BatchCommand.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GLExtensions.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/QuadBuffers.h"
#include "kiln/renderer/GroupCommand.h"
#include "kiln/renderer/MeshCommand.h"
#include "kiln/renderer/QuadCommand.h"

namespace kiln {

namespace {

constexpr size_t kReservedBatchedCommands = 64;

// Four floats, as one SSE register holds them.
typedef float Lanes __attribute__((vector_size(16)));

bool globalOrderLess(const RenderQueue::Entry& a, const RenderQueue::Entry& b)
{
    return a.command->getGlobalOrder() < b.command->getGlobalOrder();
}

// The quads' positions taken to world space by the model view, read once
// and not once a vertex: a frame of many small sprites spends its time here.
// A position is transformed in one register, in its first three lanes (each
// column of the matrix times one coordinate): the fourth, written over the
// colour, is then written again with the colour itself.
void transformQuads(const V3F_C4B_T2F_Quad* source, ssize_t count, const Mat4& modelView, V3F_C4B_T2F_Quad* target)
{
    // The 16-byte loads and stores below rely on this layout: three position floats, then the
    // colour in the fourth lane.
    static_assert(offsetof(V3F_C4B_T2F, colors) == sizeof(float) * 3 && sizeof(Lanes) == sizeof(float) * 4);
    // The matrix's columns as they lie; what their fourth lanes make is
    // written over.
    Lanes x, y, z, translation;
    std::memcpy(&x, &modelView.m[0], sizeof(x));
    std::memcpy(&y, &modelView.m[4], sizeof(y));
    std::memcpy(&z, &modelView.m[8], sizeof(z));
    std::memcpy(&translation, &modelView.m[12], sizeof(translation));
    const auto* from = reinterpret_cast<const V3F_C4B_T2F*>(source);
    auto* to = reinterpret_cast<V3F_C4B_T2F*>(target);
    for (ssize_t i = 0; i < count * 4; ++i) {
        Lanes vertex;
        // The fourth lane picks up the colour's bits, which the sum below never uses.
        std::memcpy(&vertex, &from[i], sizeof(vertex));
        // A lane times a column broadcasts the lane: both compilers the
        // project builds with (g++ and the fuzzers' clang) know the form.
        const Lanes moved = x * vertex[0] + y * vertex[1] + z * vertex[2] + translation;
        // This store overwrites the target's colour, so the colour copy has to come after it.
        // Source and target must not be the same array, or the colour would be lost before it is
        // copied.
        std::memcpy(static_cast<void*>(&to[i]), &moved, sizeof(moved));
        to[i].colors = from[i].colors;
        to[i].texCoords = from[i].texCoords;
    }
}

} // namespace

// Splitting by sign leaves only the nonzero orders to be sorted. A NaN order fails both tests and
// lands in the zero list, away from the sorts, whose comparison it would upset.
void RenderQueue::pushBack(RenderCommand* command, uint32_t staged)
{
    const float order = command->getGlobalOrder();
    if (order < 0)
        _negative.push_back({command, staged});
    else if (order > 0)
        _positive.push_back({command, staged});
    else
        _zero.push_back({command, staged});
}

// The zero list is left alone: its commands are drawn in the order they were added.
void RenderQueue::sort()
{
    std::sort(_negative.begin(), _negative.end(), globalOrderLess);
    std::sort(_positive.begin(), _positive.end(), globalOrderLess);
}

// Treats the three lists as one sequence. With 2 negative and 3 zero entries, index 4 becomes 2
// and gives the last zero entry, while index 5 becomes 3 and gives the first positive one. The
// index is not checked against the end.
RenderCommand* RenderQueue::operator[](size_t index) const
{
    if (index < _negative.size())
        return _negative[index].command;
    index -= _negative.size();
    if (index < _zero.size())
        return _zero[index].command;
    return _positive[index - _zero.size()].command;
}

void RenderQueue::clear()
{
    _negative.clear();
    _zero.clear();
    _positive.clear();
}

Renderer::Renderer()
    : _quads(VBO_SIZE), _indices(INDEX_VBO_SIZE), _groupCommandManager(new GroupCommandManager(this))
{
    // Queue 0 is the root that render starts from. Its id stays at the bottom of the stack, so
    // commands added outside any group go there.
    _commandGroupStack.push_back(0);
    _renderGroups.emplace_back();
    _batchedQuadCommands.reserve(kReservedBatchedCommands);
    _pieces.reserve(kReservedBatchedCommands);
}

Renderer::~Renderer()
{
    _groupCommandManager->release();
    // The GL objects exist only once initGLView has run; before that there is nothing to delete.
    if (!_glViewAssigned)
        return;
    glDeleteBuffers(2, _buffersVBO);
    if (_quadVAO) {
        glext::deleteVertexArraysOES(1, &_quadVAO);
        GL::bindVAO(0);
    }
}

// Needs a current GL context. The index array must be filled before either setup uploads it, and
// the flag is set last because staging, drawing and the destructor's GL calls depend on it.
void Renderer::initGLView()
{
    setupIndices();
    if (Configuration::getInstance()->supportsShareableVAO())
        setupVBOAndVAO();
    else
        setupVBO();
    _glViewAssigned = true;
}

void Renderer::setupIndices()
{
    // Writes six indices a quad, so the index array must hold at least 6 * VBO_SIZE entries. The
    // pattern never changes, hence a single upload as GL_STATIC_DRAW.
    fillQuadIndices(_indices.data(), VBO_SIZE);
}

void Renderer::setupVBOAndVAO()
{
    glext::genVertexArraysOES(1, &_quadVAO);
    GL::bindVAO(_quadVAO);
    glGenBuffers(2, _buffersVBO);

    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(V3F_C4B_T2F_Quad) * VBO_SIZE, _quads.data(), GL_DYNAMIC_DRAW);
    for (GLuint attribute : {0u, 1u, 2u})
        glEnableVertexAttribArray(attribute);
    // Each pointer captures the array buffer bound at this moment, so the vertex buffer has to be
    // bound first.
    setQuadVertexAttribPointers();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(GLushort) * INDEX_VBO_SIZE, _indices.data(), GL_STATIC_DRAW);

    // The vertex array records the element buffer binding, so it is unbound first; clearing the
    // element buffer while it was still bound would leave it without indices.
    GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Without a vertex array nothing remembers the attribute setup, so uploadQuads repeats it for each
// flush.
void Renderer::setupVBO()
{
    glGenBuffers(2, _buffersVBO);
    GL::bindVAO(0);

    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(V3F_C4B_T2F_Quad) * VBO_SIZE, _quads.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(GLushort) * INDEX_VBO_SIZE, _indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Quads are copied here, so changes made to them after this call do not show in this pass. The
// command goes into the queue on top of the group stack.
void Renderer::addCommand(RenderCommand* command)
{
    // Before the GL view nothing is drawn: nothing to stage.
    const uint32_t staged = _glViewAssigned && command->getType() == RenderCommand::Type::QUAD_COMMAND
                                ? stageQuads(static_cast<const QuadCommand*>(command))
                                : NOT_STAGED;
    _renderGroups[_commandGroupStack.back()].pushBack(command, staged);
}

uint32_t Renderer::stageQuads(const QuadCommand* command)
{
    const ssize_t count = std::max<ssize_t>(command->getQuadCount(), 0);
    const size_t first = _stagedQuadCount;
    // Grows at least twofold to keep reallocations rare: with room for 100, 90 used and 30 more to
    // come, 120 are needed and 200 are made. The vector is not shrunk by clean, so later frames
    // reuse the room.
    if (first + static_cast<size_t>(count) > _stagedQuads.size())
        _stagedQuads.resize(std::max(first + static_cast<size_t>(count), _stagedQuads.size() * 2));
    if (count > 0)
        transformQuads(command->getQuads(), count, command->getModelView(), &_stagedQuads[first]);
    _stagedQuadCount += static_cast<size_t>(count);
    // The material is copied beside the quads so that most comparisons need not reach into the
    // command.
    _staged.push_back({command, first, count, command->getMaterialId(), command->getTextureId(),
                       command->getBlendType(), command->getGLProgramState()});
    // An index, not a pointer, since later additions may move the entries of _staged.
    return static_cast<uint32_t>(_staged.size() - 1);
}

void Renderer::pushGroup(int renderQueueID)
{
    _commandGroupStack.push_back(renderQueueID);
}

// Must match an earlier pushGroup: popping the root id would leave addCommand with no queue to add
// to.
void Renderer::popGroup()
{
    _commandGroupStack.pop_back();
}

int Renderer::createRenderQueue()
{
    _renderGroups.emplace_back();
    return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::render()
{
    if (_glViewAssigned) {
        _drawnBatches = 0;
        _drawnVertices = 0;
        // All queues are sorted up front, since a group's queue is reached in the middle of the
        // walk.
        for (RenderQueue& queue : _renderGroups)
            queue.sort();
        visitRenderQueue(_renderGroups[0]);
        // Draws the quads still waiting after the last command.
        flush();
        _lastMaterialId = 0;
    }
    clean();
}

void Renderer::renderOffscreenOnly()
{
    if (_glViewAssigned) {
        for (RenderQueue& queue : _renderGroups)
            queue.sort();
        visitOffscreenGroups(_renderGroups[0]);
        flush();
        _lastMaterialId = 0;
    }
    clean();
}

// Skips everything but groups. An on-screen group is only searched for offscreen ones nested in
// it, without running its other commands; an offscreen group is drawn whole, nested groups
// included.
void Renderer::visitOffscreenGroups(const RenderQueue& queue)
{
    const size_t size = queue.size();
    for (size_t index = 0; index < size; ++index) {
        if (queue[index]->getType() != RenderCommand::Type::GROUP_COMMAND)
            continue;
        const auto* group = static_cast<GroupCommand*>(queue[index]);
        const RenderQueue& inner = _renderGroups[group->getRenderQueueID()];
        if (group->isOffscreen()) {
            flush();
            _lastMaterialId = 0;
            visitRenderQueue(inner);
        } else {
            visitOffscreenGroups(inner);
        }
    }
}

void Renderer::visitRenderQueue(const RenderQueue& queue)
{
    // The sizes are taken once: commands added during the pass wait for the
    // next one.
    const size_t negative = queue.negative().size();
    const size_t zero = queue.zero().size();
    const size_t positive = queue.positive().size();
    visitCommands(queue.negative(), negative);
    visitCommands(queue.zero(), zero);
    visitCommands(queue.positive(), positive);
}

void Renderer::visitCommands(const std::vector<RenderQueue::Entry>& commands, size_t count)
{
    // The second test ends the loop if a command that ran has shortened the list.
    for (size_t index = 0; index < count && index < commands.size(); ++index) {
        const RenderQueue::Entry& entry = commands[index];
        RenderCommand* command = entry.command;
        if (entry.staged != NOT_STAGED) {
            batchQuads(_staged[entry.staged]);
            continue;
        }
        // Other types, and quad commands added before the GL view existed, are skipped without
        // breaking the current batch.
        const RenderCommand::Type type = command->getType();
        if (type != RenderCommand::Type::CUSTOM_COMMAND && type != RenderCommand::Type::BATCH_COMMAND &&
            type != RenderCommand::Type::GROUP_COMMAND && type != RenderCommand::Type::MESH_COMMAND)
            continue;
        // Waiting quads come earlier in the order, so they must be drawn before this command. It
        // may also change the GL state, so the last material is forgotten and will be bound again.
        flush();
        _lastMaterialId = 0;
        if (type == RenderCommand::Type::CUSTOM_COMMAND)
            static_cast<CustomCommand*>(command)->execute();
        else if (type == RenderCommand::Type::BATCH_COMMAND)
            static_cast<BatchCommand*>(command)->execute();
        else if (type == RenderCommand::Type::MESH_COMMAND)
            static_cast<MeshCommand*>(command)->execute();
        else
            visitRenderQueue(_renderGroups[static_cast<GroupCommand*>(command)->getRenderQueueID()]);
    }
}

// Batched runs keep pointers into _staged, so nothing may be staged between here and the next
// flush. visitCommands ensures this by flushing before it executes any other command.
void Renderer::batchQuads(const StagedQuads& staged)
{
    ssize_t remaining = staged.quadCount;
    if (remaining <= 0)
        return;
    // A command that does not fit in the remaining room starts a fresh buffer, so that it is not
    // split: with room for 10 quads and 30 to add, the waiting ones are drawn first.
    if (_numQuads + remaining > VBO_SIZE)
        flush();

    size_t source = staged.firstQuad;
    while (remaining > 0) {
        // Only a command larger than the whole buffer comes round again: it
        // is drawn in buffer-sized pieces.
        if (_numQuads == VBO_SIZE)
            flush();
        const ssize_t count = std::min<ssize_t>(remaining, VBO_SIZE - _numQuads);
        // Quads staged right after the last piece's extend it: in a frame
        // drawn in the order it was visited, the buffer is one piece.
        if (!_pieces.empty() && _pieces.back().firstQuad + _pieces.back().quadCount == source)
            _pieces.back().quadCount += static_cast<size_t>(count);
        else
            _pieces.push_back({source, static_cast<size_t>(count)});
        // A command of the material of the one before it draws in the same
        // call: it joins that one's run here, so that flush meets each run
        // once and not each of its commands.
        if (!_batchedQuadCommands.empty() && sameMaterial(*_batchedQuadCommands.back().staged, staged))
            _batchedQuadCommands.back().quadCount += count;
        else
            _batchedQuadCommands.push_back({&staged, count});
        _numQuads += static_cast<int>(count);
        source += static_cast<size_t>(count);
        remaining -= count;
    }
}

// The cheap tests come first. A do-not-batch id fails even against itself, so each such run binds
// its material anew.
bool Renderer::sameMaterial(const StagedQuads& a, const StagedQuads& b)
{
    // Equal ids are only a hash match: the material itself must match too.
    // Sprites of one kind share their program state: no need to look inside.
    return a.materialId != QuadCommand::MATERIAL_ID_DO_NOT_BATCH && a.materialId == b.materialId
        && a.textureId == b.textureId && a.blendType == b.blendType
        && (a.glProgramState == b.glProgramState || a.command->hasSameMaterial(*b.command));
}

// Draws the runs in order from one upload. With 3 quads of one material followed by 2 of another,
// the first run binds its material, the second draws quads 0 to 2 and binds its own, and the call
// after the loop draws quads 3 and 4.
void Renderer::flush()
{
    if (_numQuads <= 0 || _batchedQuadCommands.empty())
        return;

    uploadQuads();

    ssize_t startQuad = 0;
    ssize_t quadsToDraw = 0;
    for (const BatchedQuads& batched : _batchedQuadCommands) {
        const StagedQuads& staged = *batched.staged;
        // A flush forced by a full buffer keeps the last material, so a run that continues it
        // needs no new binding. Where the id was reset to 0, no run can match and the material is
        // bound again.
        if (!_lastMaterial || staged.materialId != _lastMaterialId || !sameMaterial(staged, *_lastMaterial)) {
            // The quads gathered so far need the old material, so they are drawn before
            // useMaterial changes it. For the first run the count is 0 and nothing is drawn.
            drawQuads(startQuad, quadsToDraw);
            startQuad += quadsToDraw;
            quadsToDraw = 0;
            staged.command->useMaterial();
            _lastMaterialId = staged.materialId;
            _lastMaterial = &staged;
        }
        quadsToDraw += batched.quadCount;
    }
    drawQuads(startQuad, quadsToDraw);

    // Unbinding keeps later index buffer bindings by other commands from being recorded in the
    // quads' vertex array.
    if (_quadVAO) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    _batchedQuadCommands.clear();
    _pieces.clear();
    _numQuads = 0;
}

// A single piece is uploaded straight from the staging area. Several pieces are first gathered in
// _quads, which has room because a batch never exceeds VBO_SIZE.
const V3F_C4B_T2F_Quad* Renderer::bufferQuads()
{
    if (_pieces.size() == 1)
        return &_stagedQuads[_pieces.front().firstQuad];
    writePieces(_quads.data());
    return _quads.data();
}

// The target must have room for _numQuads quads, the sum of all pieces.
void Renderer::writePieces(V3F_C4B_T2F_Quad* target) const
{
    for (const QuadPiece& piece : _pieces) {
        std::memcpy(target, &_stagedQuads[piece.firstQuad], sizeof(V3F_C4B_T2F_Quad) * piece.quadCount);
        target += piece.quadCount;
    }
}

void Renderer::uploadQuads()
{
    const GLsizeiptr bytes = sizeof(V3F_C4B_T2F_Quad) * _numQuads;
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    if (_quadVAO) {
        // Orphan the buffer, then write it through a mapping where the driver
        // offers one.
        void* mapped = nullptr;
        if (glext::mapBufferOES) {
            // Passing null gives the buffer fresh storage, so the driver need not wait for draws
            // still reading the old contents.
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
            mapped = glext::mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
        }
        // Mapping can fail even where it is offered; the quads are then uploaded by copy.
        if (mapped) {
            writePieces(static_cast<V3F_C4B_T2F_Quad*>(mapped));
            glext::unmapBufferOES(GL_ARRAY_BUFFER);
        } else {
            glBufferData(GL_ARRAY_BUFFER, bytes, bufferQuads(), GL_DYNAMIC_DRAW);
        }
        // The array buffer binding is not part of the vertex array, whose pointers already
        // remember their buffer, so clearing it does not affect the draw.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        GL::bindVAO(_quadVAO);
    } else {
        glBufferData(GL_ARRAY_BUFFER, bytes, bufferQuads(), GL_DYNAMIC_DRAW);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        // Has to run while the vertex buffer is still bound. Both buffers stay bound for the
        // draws, and flush unbinds them.
        setQuadVertexAttribPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    }
}

void Renderer::drawQuads(ssize_t startQuad, ssize_t quadCount)
{
    if (quadCount <= 0)
        return;
    // The last argument is a byte offset into the index buffer: starting at quad 3 skips 18
    // indices, or 36 bytes.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const GLvoid*>(startQuad * 6 * sizeof(GLushort)));
    _drawnBatches += 1;
    _drawnVertices += static_cast<size_t>(quadCount * 6);
}

// Also runs when there is no GL view, so that queues do not pile up. The last material points into
// _staged and must be dropped along with it.
void Renderer::clean()
{
    for (RenderQueue& queue : _renderGroups)
        queue.clear();
    _batchedQuadCommands.clear();
    _pieces.clear();
    _staged.clear();
    _stagedQuadCount = 0;
    _numQuads = 0;
    _lastMaterialId = 0;
    _lastMaterial = nullptr;
}

// Tests whether a box from (0, 0) to size, once transformed, overlaps the window, by comparing its
// bounding rectangle's distance from the window's middle. In an 800 wide window, a 100 wide box
// moved to x = 790 has its centre at 440 from the middle; 440 - 50 is below 400, so it is visible.
// At x = 800 it only touches the edge and is not.
bool Renderer::checkVisibility(const Mat4& transform, const Size& size)
{
    const Size halfScreen = Director::getInstance()->getWinSize() / 2.0f;
    const float hx = size.width / 2.0f;
    const float hy = size.height / 2.0f;

    // The box's centre (hx, hy, 0) in the window, from its middle.
    const float* m = transform.m;
    const float centreX = hx * m[0] + hy * m[4] + 0.0f * m[8] + m[12] - halfScreen.width;
    const float centreY = hx * m[1] + hy * m[5] + 0.0f * m[9] + m[13] - halfScreen.height;

    // Half the width of the upright rectangle around the box: the farther reach of its two
    // diagonals. A 100 by 100 box turned by 45 degrees gives about 70.7 and 0, so 70.7 is taken.
    const float w = std::max(std::fabs(hx * m[0] + hy * m[4]), std::fabs(hx * m[0] - hy * m[4]));
    const float h = std::max(std::fabs(hx * m[1] + hy * m[5]), std::fabs(hx * m[1] - hy * m[5]));
    return std::fabs(centreX) - w < halfScreen.width && std::fabs(centreY) - h < halfScreen.height;
}

} // namespace kiln
