/*
 * Keeps each GLSL ES text once in a private array and publishes it through pointers, so that one
 * text can serve several programs. The two stages of a program meet through their varyings: a
 * vertex text that writes v_fragmentColor and v_texCoord fits any fragment text that reads no
 * others, and renaming a varying in one stage alone breaks linking. The u_ uniforms are declared
 * in the texts and are zero after linking until the drawing code sets them, while the KL_ matrices
 * and KL_Texture0 are used without a declaration here.
 */
#include "kiln/renderer/Shaders.h"

namespace kiln::shaders {

namespace {

// Arrays, so that each name below is a constant pointing at one shared text.
const char kPositionTextureColorVert[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The positions must arrive in world space, as the quads staged by the renderer do. One draw call
// can then hold quads of nodes with different transforms, since no per-node matrix is needed.
const char kPositionTextureColorNoMvpVert[] = R"(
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

// v_texCoord is mediump although the default is lowp: lowp guarantees steps of only 1/256, which
// on a texture 1024 texels wide would be 4 texels.
const char kPositionTextureColorFrag[] = R"(
precision lowp float;

varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(KL_Texture0, v_texCoord);
}
)";

// The test looks at the texel's own alpha, before the vertex colour is applied, so fading a node
// does not change which pixels are cut. With KL_alpha_value at 0.5, a texel alpha of 0.5 is
// discarded and 0.6 is kept.
const char kPositionTextureColorAlphaTestFrag[] = R"(
precision lowp float;

varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform float KL_alpha_value;

void main()
{
    vec4 texColor = texture2D(KL_Texture0, v_texCoord);
    if (texColor.a <= KL_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// Writes no v_texCoord, so it cannot be linked with a fragment text that samples a texture through
// that varying.
const char kPositionColorVert[] = R"(
attribute vec4 a_position;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char kPositionColorFrag[] = R"(
precision lowp float;

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char kPositionTextureVert[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char kPositionTextureFrag[] = R"(
precision lowp float;

varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(KL_Texture0, v_texCoord);
}
)";

const char kPositionTextureUColorFrag[] = R"(
precision lowp float;

uniform vec4 u_color;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(KL_Texture0, v_texCoord) * u_color;
}
)";

// An alpha-only texture samples as (0, 0, 0, a), so multiplying by the whole texel would turn
// everything black. The colour therefore comes from the vertex alone.
const char kPositionTextureA8ColorFrag[] = R"(
precision lowp float;

varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(KL_Texture0, v_texCoord).a);
}
)";

// The uniform colour travels in v_fragmentColor, so the plain vertex-colour fragment text can
// finish the program. gl_PointSize has to be written because its value is undefined for points
// otherwise.
const char kPositionUColorVert[] = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// The attribute is spelled a_texcoord here, not a_texCoord as in the other texts, and lookups by
// name must match that. The colour (1, 0.5, 0, 0.5) leaves as (0.5, 0.25, 0, 0.5), so blending
// must expect premultiplied alpha.
const char kPositionLengthTextureColorVert[] = R"(
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = KL_MVPMatrix * a_position;
}
)";

// step gives 1 up to and including length 1: (0.6, 0.8) lies on the rim and is painted, (0.8, 0.8)
// has length 1.13 and becomes transparent black. Such pixels are still written, not discarded.
const char kPositionLengthTextureColorFrag[] = R"(
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// A distance of 0.5 is the middle of the glyph's edge. The narrow ramp around it smooths that
// edge: 0.46 gives no coverage, 0.5 gives half and 0.54 gives full.
const char kLabelDistanceFieldNormalFrag[] = R"(
precision lowp float;

varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(KL_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

// The glow starts where sqrt(dist) passes 0.5, that is at a distance of 0.25, well outside the
// letter's edge. At 0.36 alpha is 0 and mu about 0.1, so the effect colour shows faintly; from
// 0.54 on alpha is 1 and only the text colour remains.
const char kLabelDistanceFieldGlowFrag[] = R"(
precision lowp float;

varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(KL_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist);
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
}
)";

const char kLabelNormalFrag[] = R"(
precision lowp float;

varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(KL_Texture0, v_texCoord).a);
}
)";

// Red decides whether a pixel is drawn at all, so the glyph texture needs red under the letter's
// body too, not just around it. With a fill alpha of 0.25 the colour is one quarter text and three
// quarters effect.
const char kLabelOutlineFrag[] = R"(
precision lowp float;

varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    vec4 texel = texture2D(KL_Texture0, v_texCoord);
    float fontAlpha = texel.a;
    float outlineAlpha = texel.r;
    if (outlineAlpha > 0.0) {
        vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);
        gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
    } else {
        discard;
    }
}
)";

// Turns v over, so 0.25 becomes 0.75, for coordinates that count rows from the opposite end to the
// texture's.
const char kPosition3DVert[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_texCoord = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

const char kPosition3DFrag[] = R"(
precision lowp float;

uniform vec4 u_color;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = u_color;
}
)";

const char kPosition3DTextureFrag[] = R"(
precision lowp float;

uniform vec4 u_color;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(KL_Texture0, v_texCoord) * u_color;
}
)";

} // namespace

// Constants at namespace scope are local to their file by default. The extern declarations in the
// included header give these external linkage, and without them other files would fail to link.
// They are initialised with constant addresses, so they can be used even while other files' static
// objects are being constructed.
const char* const positionTextureColorVert = kPositionTextureColorVert;
const char* const positionTextureColorNoMvpVert = kPositionTextureColorNoMvpVert;
const char* const positionTextureColorFrag = kPositionTextureColorFrag;
// Shares the text above because the choice of matrix concerns the vertex stage alone.
const char* const positionTextureColorNoMvpFrag = kPositionTextureColorFrag;
const char* const positionTextureColorAlphaTestFrag = kPositionTextureColorAlphaTestFrag;
const char* const positionColorVert = kPositionColorVert;
const char* const positionColorFrag = kPositionColorFrag;
const char* const positionColorNoMvpFrag = kPositionColorFrag;
const char* const positionTextureVert = kPositionTextureVert;
const char* const positionTextureFrag = kPositionTextureFrag;
const char* const positionTextureUColorFrag = kPositionTextureUColorFrag;
const char* const positionTextureA8ColorFrag = kPositionTextureA8ColorFrag;
const char* const positionUColorVert = kPositionUColorVert;
// The vertex stage has already copied u_color into v_fragmentColor, so no fragment text of its own
// is needed.
const char* const positionUColorFrag = kPositionColorFrag;
const char* const positionLengthTextureColorVert = kPositionLengthTextureColorVert;
const char* const positionLengthTextureColorFrag = kPositionLengthTextureColorFrag;
const char* const labelDistanceFieldNormalFrag = kLabelDistanceFieldNormalFrag;
const char* const labelDistanceFieldGlowFrag = kLabelDistanceFieldGlowFrag;
const char* const labelNormalFrag = kLabelNormalFrag;
const char* const labelOutlineFrag = kLabelOutlineFrag;
const char* const position3DVert = kPosition3DVert;
const char* const position3DFrag = kPosition3DFrag;
const char* const position3DTextureFrag = kPosition3DTextureFrag;

} // namespace kiln::shaders
