#pragma once
// Sources of the engine's built-in shader programs (GLSL ES 1.00). GLProgram
// puts the precision line and the built-in uniform declarations (KL_PMatrix,
// KL_MVPMatrix, KL_Texture0...) in front of each.
namespace kiln::shaders {

// a_position, a_texCoord, a_color through KL_MVPMatrix.
extern const char* const positionTextureColorVert;
// The same through the projection only: the renderer has already applied
// the model-view matrix (sprites, particles, colour layers).
extern const char* const positionTextureColorNoMvpVert;
// Vertex colour times the texel.
extern const char* const positionTextureColorFrag;
extern const char* const positionTextureColorNoMvpFrag;
// Discards texels whose alpha is at most KL_alpha_value; texel times colour.
extern const char* const positionTextureColorAlphaTestFrag;

// a_position, a_color through KL_MVPMatrix.
extern const char* const positionColorVert;
// Vertex colour alone (the second name pairs it with the no-MVP vertex
// program).
extern const char* const positionColorFrag;
extern const char* const positionColorNoMvpFrag;

// a_position, a_texCoord through KL_MVPMatrix.
extern const char* const positionTextureVert;
extern const char* const positionTextureFrag;
// Texel times u_color.
extern const char* const positionTextureUColorFrag;
// Vertex colour with its alpha times the texel's (alpha-only textures).
extern const char* const positionTextureA8ColorFrag;

// a_position through KL_MVPMatrix in u_color, points u_pointSize wide.
extern const char* const positionUColorVert;
extern const char* const positionUColorFrag;

// Premultiplied vertex colour inside the unit disc of a_texcoord, nothing
// outside (smooth dots and round line caps).
extern const char* const positionLengthTextureColorVert;
extern const char* const positionLengthTextureColorFrag;

// Label text from a distance-field glyph texture, plain and glowing.
extern const char* const labelDistanceFieldNormalFrag;
extern const char* const labelDistanceFieldGlowFrag;
// Label text from an alpha glyph texture, plain and outlined (outline in red).
extern const char* const labelNormalFrag;
extern const char* const labelOutlineFrag;

// a_position through KL_MVPMatrix, a_texCoord flipped to (u, 1 - v).
extern const char* const position3DVert;
// u_color alone, and the texel times u_color.
extern const char* const position3DFrag;
extern const char* const position3DTextureFrag;

} // namespace kiln::shaders
