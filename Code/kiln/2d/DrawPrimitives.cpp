/*
 * Funnels each shape into drawWith, which binds one shared program, points GL straight at the
 * caller's points and issues a single draw call. The public draw functions differ only in
 * primitive mode and colour. The program and its colour location are module state: the first
 * non-empty draw loads them, free drops them, and the next draw loads them again.
 */
#include "kiln/2d/DrawPrimitives.h"

#include <GLES2/gl2.h>

#include "kiln/base/Director.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"

namespace kiln::DrawPrimitives {

namespace {

GLProgram* s_program = nullptr;
GLint s_colorLocation = -1;
bool s_initialized = false;
const Color4F s_color(1.0f, 1.0f, 1.0f, 1.0f);

void drawWith(const Vec2* points, uint32_t count, const Color4F& color, GLenum mode)
{
    if (!points || count == 0)
        return;
    lazy_init();
    s_program->use();
    s_program->setUniformsForBuiltins();
    s_program->setUniformLocationWith4fv(s_colorLocation, &color.r, 1);

    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    // With no buffer bound, GL reads the pointer below as a client memory address; a buffer left
    // bound would turn it into an offset.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(count);
}

} // namespace

static_assert(sizeof(Vec2) == 2 * sizeof(GLfloat), "points are handed to GL as packed float pairs");

void lazy_init()
{
    if (s_initialized)
        return;
    s_program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    // This reference keeps the program alive between draws until free gives it back.
    s_program->retain();
    s_colorLocation = s_program->getUniformLocation("u_color");
    s_initialized = true;
}

void free()
{
    safeRelease(s_program);
    s_initialized = false;
}

void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    // The corners run round the edge, so the fan makes triangles 0-1-2 and 0-2-3, which together
    // tile the rectangle.
    const Vec2 corners[] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(corners, 4, color);
}

void drawSolidPoly(const Vec2* points, uint32_t count, const Color4F& color)
{
    drawWith(points, count, color, GL_TRIANGLE_FAN);
}

void drawPoly(const Vec2* points, uint32_t count, bool closePolygon)
{
    drawWith(points, count, s_color, closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP);
}

} // namespace kiln::DrawPrimitives
