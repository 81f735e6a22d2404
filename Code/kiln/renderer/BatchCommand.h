#pragma once
// Draws a whole texture atlas with one call, bypassing the renderer's shared
// quad buffer: sprite batches, particles and tile layers use it.
#include <GLES2/gl2.h>

#include "kiln/math/Mat4.h"
#include "kiln/renderer/RenderCommand.h"
#include "kiln/renderer/Types.h"

namespace kiln {

class GLProgram;
class TextureAtlas;

class BatchCommand : public RenderCommand {
public:
    BatchCommand() { _type = Type::BATCH_COMMAND; }

    // Neither the program nor the atlas is retained: both must outlive the
    // renderer's pass. The texture is the atlas's texture at this moment.
    void init(float globalOrder, GLProgram* shader, const BlendFunc& blendType, TextureAtlas* textureAtlas,
              const Mat4& modelView);

    // Program and its built-in matrices, texture on unit 0, blend function,
    // then every quad of the atlas.
    void execute();

    GLuint getTextureId() const { return _textureId; }
    GLProgram* getShader() const { return _shader; }
    const BlendFunc& getBlendType() const { return _blendType; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    const Mat4& getModelView() const { return _modelView; }

private:
    GLuint _textureId = 0;
    GLProgram* _shader = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    TextureAtlas* _textureAtlas = nullptr;
    Mat4 _modelView;
};

} // namespace kiln
