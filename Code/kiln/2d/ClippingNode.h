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
#include "kiln/2d/StencilClipPass.h"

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

    // The stencil layer counter every clipping node and stencil-clipped UI
    // layout shares (see StencilClipPass): enter returns the new pass's bit,
    // or 0 past the framebuffer's stencil bits. Every enter is matched by one
    // leave.
    static GLint enterStencilLayer();
    static void leaveStencilLayer();
    static int getStencilLayer();

protected:
    ClippingNode() = default;

private:
    Node* _stencil = nullptr;
    StencilClipPass _stencilPass;
};

} // namespace kiln
