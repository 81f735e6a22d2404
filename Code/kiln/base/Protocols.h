#pragma once
// Interfaces shared by drawing nodes.
#include "kiln/renderer/Types.h"

namespace kiln {

// Objects drawn with a GL blend function: (GL_ONE, GL_ONE_MINUS_SRC_ALPHA)
// for premultiplied content, (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) for
// straight alpha.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

} // namespace kiln
