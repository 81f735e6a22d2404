#pragma once
// A command that stands for a whole render queue: where the renderer meets
// it, it draws that queue, sorted among itself. Nodes that must draw their
// subtree between setup and teardown (clipping, render textures) add one,
// push its queue id on the renderer's group stack while visiting their
// children, then pop it.
#include <unordered_map>

#include "kiln/base/Ref.h"
#include "kiln/renderer/RenderCommand.h"

namespace kiln {

class Renderer;

// Hands out render-queue ids and takes them back, so the renderer keeps a
// small pool of queues rather than one per group command ever made.
class GroupCommandManager : public Ref {
public:
    // New queues are asked of this renderer, which owns the manager.
    explicit GroupCommandManager(Renderer* renderer);

    // A free id, or a new queue's id when none is free.
    int getGroupID();
    void releaseGroupID(int groupID);

private:
    Renderer* _renderer;
    std::unordered_map<int, bool> _groupMapping;
};

class GroupCommand : public RenderCommand {
public:
    // Takes its queue from the director's renderer.
    GroupCommand();
    // Takes its queue from the given renderer, which must outlive every
    // init; the queue-id manager is kept alive until the command dies.
    explicit GroupCommand(Renderer* renderer);
    ~GroupCommand() override;

    GroupCommand(const GroupCommand&) = delete;
    GroupCommand& operator=(const GroupCommand&) = delete;

    // Stores the order and takes a queue id afresh (usually the same one).
    void init(float globalOrder);
    int getRenderQueueID() const { return _renderQueueID; }
    // A group that draws into a texture of its own (a render texture) rather
    // than onto the screen: a frame the director does not show still draws
    // it, since what it draws is kept.
    void setOffscreen(bool offscreen) { _offscreen = offscreen; }
    bool isOffscreen() const { return _offscreen; }

private:
    GroupCommandManager* _manager;
    int _renderQueueID;
    bool _offscreen = false;
};

} // namespace kiln
