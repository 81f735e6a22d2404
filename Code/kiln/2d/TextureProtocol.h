#pragma once
// Drawing nodes drawn from one texture: their blend function and that texture.
#include "kiln/base/Protocols.h"

namespace kiln {

class Texture2D;

class TextureProtocol : public BlendProtocol {
public:
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

} // namespace kiln
