#pragma once
// Base of the commands nodes fill while the scene is visited and hand to the
// renderer, which sorts and executes them afterwards. A command is a member
// of its node, re-initialised every frame; the renderer never owns one.
#include <cstdint>

namespace kiln {

class RenderCommand {
public:
    enum class Type : int32_t {
        UNKNOWN_COMMAND = 0,
        QUAD_COMMAND = 1,
        CUSTOM_COMMAND = 2,
        BATCH_COMMAND = 3,
        GROUP_COMMAND = 4,
        MESH_COMMAND = 5,
    };

    RenderCommand() = default;
    virtual ~RenderCommand() = default;

    Type getType() const { return _type; }
    // The node's global Z order: the renderer draws lower orders first.
    float getGlobalOrder() const { return _globalOrder; }

protected:
    Type _type = Type::UNKNOWN_COMMAND;
    float _globalOrder = 0.0f;
};

} // namespace kiln
