/*
 * Runs a stencil node alongside the clipping node without making it a child. Scene events are
 * forwarded to it by hand, and visit passes it to the StencilClipPass together with a callback
 * that draws the node's own content.
 */
#include "kiln/2d/ClippingNode.h"

#include "kiln/base/StringUtils.h"
#include "kiln/renderer/Renderer.h"

namespace kiln {

ClippingNode* ClippingNode::create()
{
    return initAndAutorelease(new (std::nothrow) ClippingNode());
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    return initAndAutorelease(new (std::nothrow) ClippingNode(), [stencil](ClippingNode* node) {
        return node->init(stencil);
    });
}

ClippingNode::~ClippingNode()
{
    if (_stencil) {
        _stencil->stopAllActions();
        _stencil->release();
    }
}

std::string ClippingNode::getDescription() const
{
    return StringUtils::format("<ClippingNode | Tag = %d>", _tag);
}

bool ClippingNode::init()
{
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil)
{
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    // Retains before releasing, so that setting the current stencil again cannot destroy it when
    // this node holds its last reference.
    safeRetain(stencil);
    safeRelease(_stencil);
    _stencil = stencil;
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil)
        _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil)
        _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    // Leaving mirrors entering: the stencil goes first here and in onExit, and last in the two
    // enter methods.
    if (_stencil)
        _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (_stencil)
        _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    // Returns ahead of beginVisit, so that beginVisit and endVisit stay paired.
    if (!_visible)
        return;

    const bool dirty = beginVisit(parentTransform, parentTransformUpdated);
    // The callback captures local variables by reference, so it is valid only during this call.
    _stencilPass.visit(renderer, _globalZOrder, _stencil, _modelViewTransform, dirty,
                       [&] { visitChildrenAndDraw(renderer, dirty); });
    endVisit();
}

GLint ClippingNode::enterStencilLayer()
{
    return StencilClipPass::enterLayer();
}

void ClippingNode::leaveStencilLayer()
{
    StencilClipPass::leaveLayer();
}

int ClippingNode::getStencilLayer()
{
    return StencilClipPass::getLayer();
}

} // namespace kiln
