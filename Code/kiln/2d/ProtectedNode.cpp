#include "kiln/2d/ProtectedNode.h"

#include <algorithm>

#include "kiln/2d/NodeListSteps.h"
#include "kiln/base/Log.h"

namespace kiln {

ProtectedNode::~ProtectedNode()
{
    // A protected child kept alive elsewhere must never point at us.
    for (Node* child : _protectedChildren)
        child->setParent(nullptr);
    for (Node* child : _protectedChildren)
        child->release();
    _protectedChildren.clear();
}

void ProtectedNode::takeOrderOfArrival(Node* child, int localZOrder)
{
    // The node's reorder takes the shared order-of-arrival counter and stores
    // the z plainly; it marks the ordinary list for a (stable, harmless)
    // sort as well.
    Node::reorderChild(child, localZOrder);
}

void ProtectedNode::addProtectedChild(Node* child)
{
    if (!child)
        return;
    addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder)
{
    if (!child)
        return;
    addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag)
{
    if (!child || child->getParent()) {
        log("ProtectedNode::addProtectedChild: %s", child ? "the child already has a parent" : "no child given");
        return;
    }
    if (_protectedChildren.empty())
        _protectedChildren.reserve(4);
    _reorderProtectedChildDirty = true;
    child->retain();
    _protectedChildren.push_back(child);
    takeOrderOfArrival(child, localZOrder);
    child->setTag(tag);
    child->setParent(this);
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished)
            child->onEnterTransitionDidFinish();
    }
    if (_cascadeColorEnabled)
        updateCascadeColor();
    if (_cascadeOpacityEnabled)
        updateCascadeOpacity();
}

Node* ProtectedNode::getProtectedChildByTag(int tag)
{
    for (Node* child : _protectedChildren) {
        if (child && child->getTag() == tag)
            return child;
    }
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup)
{
    const auto it = std::find(_protectedChildren.begin(), _protectedChildren.end(), child);
    if (!child || it == _protectedChildren.end())
        return;
    nodelist::detach(_protectedChildren, child, it - _protectedChildren.begin(), _running, cleanup);
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup)
{
    if (Node* child = getProtectedChildByTag(tag))
        removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren()
{
    removeAllProtectedChildrenWithCleanup(true);
}

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup)
{
    nodelist::detachAll(_protectedChildren, _running, cleanup);
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder)
{
    if (!child)
        return;
    _reorderProtectedChildDirty = true;
    takeOrderOfArrival(child, localZOrder);
}

void ProtectedNode::sortAllProtectedChildren()
{
    nodelist::sortByZOrder(_protectedChildren, _reorderProtectedChildDirty);
}

void ProtectedNode::visitBothListsAndDraw(Renderer* renderer, bool dirty)
{
    sortAllChildren();
    sortAllProtectedChildren();
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children[i];
        if (!child || child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, _modelViewTransform, dirty);
    }
    size_t j = 0;
    for (; j < _protectedChildren.size(); ++j) {
        Node* child = _protectedChildren[j];
        if (!child || child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, _modelViewTransform, dirty);
    }
    draw(renderer, _modelViewTransform, dirty);
    for (; j < _protectedChildren.size(); ++j)
        _protectedChildren[j]->visit(renderer, _modelViewTransform, dirty);
    for (; i < _children.size(); ++i)
        _children[i]->visit(renderer, _modelViewTransform, dirty);
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible)
        return;
    const bool dirty = beginVisit(parentTransform, parentTransformUpdated);
    visitBothListsAndDraw(renderer, dirty);
    endVisit();
}

void ProtectedNode::cleanup()
{
    Node::cleanup();
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren[i]->cleanup();
}

void ProtectedNode::onEnter()
{
    Node::onEnter();
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren[i]->onEnter();
}

void ProtectedNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren[i]->onEnterTransitionDidFinish();
}

void ProtectedNode::onExit()
{
    Node::onExit();
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren[i]->onExit();
}

void ProtectedNode::onExitTransitionDidStart()
{
    Node::onExitTransitionDidStart();
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren[i]->onExitTransitionDidStart();
}

void ProtectedNode::updateDisplayedOpacity(GLubyte parentOpacity)
{
    _displayedOpacity = static_cast<GLubyte>(static_cast<int>(_realOpacity) * parentOpacity / 255.0);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (size_t i = 0; i < _children.size(); ++i)
            _children[i]->updateDisplayedOpacity(_displayedOpacity);
        for (size_t i = 0; i < _protectedChildren.size(); ++i)
            _protectedChildren[i]->updateDisplayedOpacity(_displayedOpacity);
    }
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = static_cast<GLubyte>(static_cast<int>(_realColor.r) * parentColor.r / 255.0);
    _displayedColor.g = static_cast<GLubyte>(static_cast<int>(_realColor.g) * parentColor.g / 255.0);
    _displayedColor.b = static_cast<GLubyte>(static_cast<int>(_realColor.b) * parentColor.b / 255.0);
    updateColor();
    if (_cascadeColorEnabled) {
        for (size_t i = 0; i < _children.size(); ++i)
            _children[i]->updateDisplayedColor(_displayedColor);
        for (size_t i = 0; i < _protectedChildren.size(); ++i)
            _protectedChildren[i]->updateDisplayedColor(_displayedColor);
    }
}

void ProtectedNode::disableCascadeColor()
{
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->updateDisplayedColor(Color3B::WHITE);
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren[i]->updateDisplayedColor(Color3B::WHITE);
}

void ProtectedNode::disableCascadeOpacity()
{
    Node::disableCascadeOpacity();
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren[i]->updateDisplayedOpacity(255);
}

} // namespace kiln
