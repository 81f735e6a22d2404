#pragma once
// The stencil steps a clipping node and a stencil-clipped UI layout share:
// the render commands around the stencil and the content, the GL stencil and
// depth-write state saved before a pass and restored after it, and the one
// layer counter all passes in progress share.
//
// Each pass in progress owns one stencil bit (pass n owns bit n), so clipped
// nodes nest inside one another's content and their masks intersect. Past the
// framebuffer's stencil bits a pass is said once in the log and draws its
// content unclipped, its stencil invisible.
#include <GLES2/gl2.h>

#include <functional>

#include "kiln/math/Mat4.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GroupCommand.h"

namespace kiln {

class Node;
class Renderer;

class StencilClipPass {
public:
    // Queues, in one group at globalZOrder: the stencil drawn into this
    // pass's bit only (in transform's space), then whatever visitContent
    // queues, drawn only inside the stencil.
    void visit(Renderer* renderer, float globalZOrder, Node* stencil, const Mat4& transform,
               bool transformUpdated, const std::function<void()>& visitContent);

    // Enter returns the new pass's bit, or 0 when the framebuffer's stencil
    // bits allow no deeper nesting. Every enter is matched by one leave.
    static GLint enterLayer();
    static void leaveLayer();
    // -1 while no pass is in progress.
    static int getLayer();

private:
    // The steps the renderer runs around the stencil and the content.
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    // True when the pass found no free stencil bit and draws unclipped.
    bool _passSkipped = false;
    GLboolean _savedColorWriteMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};

    bool _savedStencilEnabled = false;
    GLuint _savedStencilWriteMask = ~0u;
    GLenum _savedStencilFunc = GL_ALWAYS;
    GLint _savedStencilRef = 0;
    GLuint _savedStencilValueMask = ~0u;
    GLenum _savedStencilFail = GL_KEEP;
    GLenum _savedStencilPassDepthFail = GL_KEEP;
    GLenum _savedStencilPassDepthPass = GL_KEEP;
    GLboolean _savedDepthWriteMask = GL_TRUE;
    GLint _maskLayerLe = 0;

    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCommand;
    CustomCommand _afterDrawStencilCommand;
    CustomCommand _afterVisitCommand;
};

} // namespace kiln
