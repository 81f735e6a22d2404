#include "kiln/2d/StencilClipPass.h"

#include "kiln/2d/DrawPrimitives.h"
#include "kiln/2d/Node.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/renderer/Renderer.h"

namespace kiln {

namespace {

// Stencil-clipped passes in progress while the renderer runs; pass n owns
// stencil bit n.
int s_currentLayer = -1;

} // namespace

void StencilClipPass::visit(Renderer* renderer, float globalZOrder, Node* stencil, const Mat4& transform,
                            bool transformUpdated, const std::function<void()>& visitContent)
{
    // Everything below draws at the group's place in the order.
    _groupCommand.init(globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCommand.init(globalZOrder);
    _beforeVisitCommand.func = [this] { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCommand);

    if (stencil)
        stencil->visit(renderer, transform, transformUpdated);

    _afterDrawStencilCommand.init(globalZOrder);
    _afterDrawStencilCommand.func = [this] { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCommand);

    visitContent();

    _afterVisitCommand.init(globalZOrder);
    _afterVisitCommand.func = [this] { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCommand);

    renderer->popGroup();
}

GLint StencilClipPass::enterLayer()
{
    ++s_currentLayer;
    // The framebuffer drawn into may have fewer stencil bits than passes in
    // progress (or none, like a render texture without a depth-stencil
    // buffer); shifting past them would be undefined.
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (s_currentLayer < 0 || s_currentLayer >= stencilBits || s_currentLayer >= 31) {
        static bool s_warned = false;
        if (!s_warned) {
            log("Stencil clipping: %d stencil bits allow no deeper nesting; drawing without clipping", stencilBits);
            s_warned = true;
        }
        return 0;
    }
    return static_cast<GLint>(1u << s_currentLayer);
}

void StencilClipPass::leaveLayer()
{
    --s_currentLayer;
}

int StencilClipPass::getLayer()
{
    return s_currentLayer;
}

void StencilClipPass::onBeforeVisit()
{
    const GLint mask = enterLayer();

    // Without a bit of its own the stencil must stay invisible and the
    // content is drawn without this mask.
    _passSkipped = mask == 0;
    if (_passSkipped) {
        glGetBooleanv(GL_COLOR_WRITEMASK, _savedColorWriteMask);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &_savedDepthWriteMask);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        return;
    }

    _maskLayerLe = mask | (mask - 1);

    _savedStencilEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    _savedStencilWriteMask = static_cast<GLuint>(value);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    _savedStencilFunc = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_REF, &_savedStencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    _savedStencilValueMask = static_cast<GLuint>(value);
    glGetIntegerv(GL_STENCIL_FAIL, &value);
    _savedStencilFail = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    _savedStencilPassDepthFail = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    _savedStencilPassDepthPass = static_cast<GLenum>(value);

    glEnable(GL_STENCIL_TEST);
    glStencilMask(static_cast<GLuint>(mask));

    // The stencil must never hide anything through the depth buffer.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &_savedDepthWriteMask);
    glDepthMask(GL_FALSE);

    // Clear this layer's bit over the whole screen; nothing reaches the
    // colour buffer.
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadIdentityMatrix(MatrixStackType::MODELVIEW);
    director->pushMatrix(MatrixStackType::PROJECTION);
    director->loadIdentityMatrix(MatrixStackType::PROJECTION);
    DrawPrimitives::drawSolidRect(Vec2(-1, -1), Vec2(1, 1), Color4F(1, 1, 1, 1));
    director->popMatrix(MatrixStackType::PROJECTION);
    director->popMatrix(MatrixStackType::MODELVIEW);

    // The stencil's own drawing, next, sets this layer's bit where it draws.
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

void StencilClipPass::onAfterDrawStencil()
{
    glDepthMask(_savedDepthWriteMask);
    if (_passSkipped) {
        glColorMask(_savedColorWriteMask[0], _savedColorWriteMask[1], _savedColorWriteMask[2],
                    _savedColorWriteMask[3]);
        return;
    }

    // The content reaches only pixels inside this stencil and inside every
    // enclosing one.
    glStencilFunc(GL_EQUAL, _maskLayerLe, static_cast<GLuint>(_maskLayerLe));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void StencilClipPass::onAfterVisit()
{
    if (!_passSkipped) {
        glStencilFunc(_savedStencilFunc, _savedStencilRef, _savedStencilValueMask);
        glStencilOp(_savedStencilFail, _savedStencilPassDepthFail, _savedStencilPassDepthPass);
        glStencilMask(_savedStencilWriteMask);
        if (!_savedStencilEnabled)
            glDisable(GL_STENCIL_TEST);
    }
    leaveLayer();
}

} // namespace kiln
