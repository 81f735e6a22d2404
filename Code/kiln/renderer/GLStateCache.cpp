/*
 * Shadows GL state in file-level variables so that redundant calls can be skipped. A setter
 * compares the requested value with the remembered one and, on a difference, updates the variable
 * and calls GL. The delete functions overwrite a remembered name with kUnknown, so that a later
 * request for the same name goes through.
 */
#include "kiln/renderer/GLStateCache.h"

#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/GLExtensions.h"

namespace kiln::GL {

namespace {

constexpr int kMaxVertexAttribs = 16;

GLuint s_currentProgram = kUnknown;
// Spelled out for all 16 units because omitted elements would become 0, which is a real request:
// unbind.
GLuint s_boundTextures[kMaxTextureUnits] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                            kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                            kUnknown, kUnknown, kUnknown, kUnknown};
// Holds the GL enumerant, GL_TEXTURE0 + n, not n itself; activeTextureUnit returns it in that
// form.
GLenum s_activeTexture = kUnknown;
GLenum s_blendSource = kUnknown;
GLenum s_blendDestination = kUnknown;
GLuint s_vao = 0;
uint32_t s_attributeFlags = 0;

void activeTexture(GLenum unit)
{
    if (s_activeTexture != unit) {
        s_activeTexture = unit;
        glActiveTexture(unit);
    }
}

} // namespace

void invalidateStateCache()
{
    if (Director* director = Director::getInstance())
        director->resetMatrixStack();

    s_currentProgram = kUnknown;
    for (GLuint& texture : s_boundTextures)
        texture = kUnknown;
    // Forgotten too: whoever touched GL behind the cache's back may have
    // switched units, and a stale unit would receive the next binding.
    s_activeTexture = kUnknown;
    s_blendSource = kUnknown;
    s_blendDestination = kUnknown;
    s_vao = 0;
    s_attributeFlags = 0;
}

void useProgram(GLuint program)
{
    if (program != s_currentProgram) {
        s_currentProgram = program;
        glUseProgram(program);
    }
}

void deleteProgram(GLuint program)
{
    // GL may give the deleted name to a new program; were it still remembered, useProgram would
    // take the new one as already in use.
    if (program == s_currentProgram)
        s_currentProgram = kUnknown;
    glDeleteProgram(program);
}

void blendFunc(GLenum sfactor, GLenum dfactor)
{
    if (sfactor == s_blendSource && dfactor == s_blendDestination)
        return;
    s_blendSource = sfactor;
    s_blendDestination = dfactor;
    // Source times one plus destination times zero is just the source, so blending can be off. GL
    // keeps its old factors meanwhile, and the next other pair sets both.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

void bindTexture2D(GLuint textureId)
{
    bindTexture2DN(0, textureId);
}

void bindTexture2DN(GLuint textureUnit, GLuint textureId)
{
    if (textureUnit >= static_cast<GLuint>(kMaxTextureUnits)) {
        // Beyond the units we remember: always bind.
        activeTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
        return;
    }
    // A hit returns before the unit is selected, so another unit may still be the active one after
    // this call.
    if (s_boundTextures[textureUnit] == textureId)
        return;
    s_boundTextures[textureUnit] = textureId;
    activeTexture(GL_TEXTURE0 + textureUnit);
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void deleteTexture(GLuint textureId)
{
    // GL unbinds a deleted texture from every unit; so must we, or a new
    // texture that reuses the name would be taken as already bound.
    for (GLuint& texture : s_boundTextures) {
        if (texture == textureId)
            texture = kUnknown;
    }
    glDeleteTextures(1, &textureId);
}

void bindVAO(GLuint vaoId)
{
    if (!Configuration::getInstance()->supportsShareableVAO() || s_vao == vaoId)
        return;
    s_vao = vaoId;
    glext::bindVertexArrayOES(vaoId);
}

void enableVertexAttribs(uint32_t flags)
{
    // Enable bits belong to the bound vertex-array object, and s_attributeFlags describes those of
    // object 0, so that one has to be bound first.
    bindVAO(0);
    for (int i = 0; i < kMaxVertexAttribs; ++i) {
        const uint32_t bit = 1u << i;
        // Only differing bits reach GL. Going from 3 (bits 0 and 1) to 5 (bits 0 and 2) disables
        // attribute 1, enables 2 and leaves 0 alone.
        if ((flags & bit) == (s_attributeFlags & bit))
            continue;
        if (flags & bit)
            glEnableVertexAttribArray(i);
        else
            glDisableVertexAttribArray(i);
    }
    s_attributeFlags = flags;
}

void setProjectionMatrixDirty() {}

GLuint currentProgram()
{
    return s_currentProgram;
}

GLuint boundTexture(GLuint textureUnit)
{
    // Higher units give kUnknown because bindTexture2DN binds them without remembering.
    return textureUnit < static_cast<GLuint>(kMaxTextureUnits) ? s_boundTextures[textureUnit] : kUnknown;
}

GLenum activeTextureUnit()
{
    return s_activeTexture;
}

GLuint boundVAO()
{
    return s_vao;
}

uint32_t enabledVertexAttribs()
{
    return s_attributeFlags;
}

} // namespace kiln::GL
