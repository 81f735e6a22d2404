#pragma once
// Every change of program, texture binding, blend function, vertex-array
// object and enabled vertex attributes goes through these functions. Each one
// remembers what it last set and skips the GL call when asked for the same
// value again, so GL state changed directly behind their back is not seen
// until invalidateStateCache. GL thread only.
#include <GLES2/gl2.h>

#include <cstdint>

namespace kiln::GL {

// Vertex attribute bits for enableVertexAttribs: bit i is attribute i.
enum : uint32_t {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX = VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

// Texture units whose binding is remembered.
constexpr int kMaxTextureUnits = 16;
// Sentinel for a value the cache does not know.
constexpr GLuint kUnknown = static_cast<GLuint>(-1);

// Forgets every remembered value (and resets the director's matrix stacks when
// there is a director), so that the next call of each function reaches GL.
void invalidateStateCache();

void useProgram(GLuint program);
// Forgets the program when it is the current one, then deletes it.
void deleteProgram(GLuint program);

// (GL_ONE, GL_ZERO) disables blending; any other pair enables it.
void blendFunc(GLenum sfactor, GLenum dfactor);

void bindTexture2D(GLuint textureId);
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
// Forgets the texture on every unit it is bound to, then deletes it.
void deleteTexture(GLuint textureId);

// Does nothing where vertex-array objects are not supported.
void bindVAO(GLuint vaoId);

// Binds vertex array 0, then enables exactly the attributes in flags.
void enableVertexAttribs(uint32_t flags);

// Kept for callers that change the projection; nothing depends on it.
void setProjectionMatrixDirty();

// What the cache remembers, for diagnostics and tests.
GLuint currentProgram();
GLuint boundTexture(GLuint textureUnit);
GLenum activeTextureUnit();
GLuint boundVAO();
uint32_t enabledVertexAttribs();

} // namespace kiln::GL
