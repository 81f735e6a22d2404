#pragma once
// Runs arbitrary drawing code at its place in the frame's order: clipping,
// scissor boxes, render textures and the like.
#include <functional>

#include "kiln/renderer/RenderCommand.h"

namespace kiln {

class CustomCommand : public RenderCommand {
public:
    CustomCommand() { _type = Type::CUSTOM_COMMAND; }

    void init(float globalOrder) { _globalOrder = globalOrder; }
    // Calls func; nothing when it is empty.
    void execute()
    {
        if (func)
            func();
    }

    std::function<void()> func;
};

} // namespace kiln
