#pragma once
// Shows its own drawing and its children only where a separate stencil node
// draws pixels: a panel cut at its edges by a solid layer of its size.
//
// The stencil is not a child: the clipping node's visit draws it in the
// clipping node's space, into the stencil buffer only. Each clipping pass in
// progress owns one stencil bit, so clipping nodes nest inside one another's
// content and their masks intersect. The GL stencil and depth-write state is
// saved before the pass and restored after it.
//
// Every pixel the stencil draws counts, whatever its alpha.
#include <GLES2/gl2.h>

#include "kiln/2d/Node.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GroupCommand.h"

namespace kiln {

class ClippingNode : public Node {
public:
    // Without a stencil the node shows nothing until one is set.
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    ~ClippingNode() override;

    std::string getDescription() const override;

    bool init() override;
    // Retains the stencil (may be null) in place of the previous one.
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);


    // The stencil follows the node into and out of the running scene.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;

    // One stencil bit per stencil-clipped pass in progress, shared by every
    // clipping node and stencil-clipped UI layout: pass n owns bit n. Enter
    // returns the new pass's bit, or 0 when the framebuffer's stencil bits
    // allow no deeper nesting (said once in the log; the pass then draws
    // unclipped). Every enter is matched by one leave.
    static GLint enterStencilLayer();
    static void leaveStencilLayer();
    static int getStencilLayer();

protected:
    ClippingNode() = default;

private:
    // The steps the renderer runs around the stencil and the content.
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    Node* _stencil = nullptr;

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
