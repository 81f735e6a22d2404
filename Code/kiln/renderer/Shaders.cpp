#include "kiln/renderer/Shaders.h"

namespace kiln::shaders {

const char* const positionTextureColorNoMvpVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = KL_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const positionTextureColorNoMvpFrag = R"(
precision lowp float;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(KL_Texture0, v_texCoord);
}
)";

const char* const positionColorNoMvpFrag = R"(
precision lowp float;

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

} // namespace kiln::shaders
