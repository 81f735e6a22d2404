/*
 * Stores what one atlas draw needs in init and replays it in execute, where the GL state is set
 * before the quads are drawn.
 */
#include "kiln/renderer/BatchCommand.h"

#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

namespace kiln {

void BatchCommand::init(float globalOrder, GLProgram* shader, const BlendFunc& blendType, TextureAtlas* textureAtlas,
                        const Mat4& modelView)
{
    _globalOrder = globalOrder;
    _shader = shader;
    _blendType = blendType;
    _textureAtlas = textureAtlas;
    _modelView = modelView;
    const Texture2D* texture = textureAtlas ? textureAtlas->getTexture() : nullptr;
    // Without an atlas or a texture the id is 0; execute uses this stored id and does not ask the
    // atlas again.
    _textureId = texture ? texture->getName() : 0;
}

void BatchCommand::execute()
{
    if (!_shader || !_textureAtlas)
        return;
    // The program must be current before its uniforms are sent, since glUniform calls act on the
    // current program.
    GL::useProgram(_shader->getProgram());
    _shader->setUniformsForBuiltins(_modelView);
    GL::bindTexture2D(_textureId);
    GL::blendFunc(_blendType.src, _blendType.dst);
    _textureAtlas->drawQuads();
}

} // namespace kiln
