/*
 * Keeps a tree of drawable objects and carries transforms, colour, opacity and life-cycle calls
 * from parent to child. Setters store plain fields and mark cached matrices dirty; the matrices
 * are rebuilt when a getter or the next visit asks for them. A visit computes the model-view
 * matrix, sorts the children if needed and draws the node between its negative and its other
 * children. Timers, actions and event listeners live in three retained services, which onEnter
 * resumes and onExit pauses. The children list holds one reference to each child, while a node
 * sits in one list at most.
 */
#include "kiln/2d/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "kiln/2d/ActionManager.h"
#include "kiln/2d/Component.h"
#include "kiln/2d/NodeListSteps.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"
#include "kiln/base/Touch.h"
#include "kiln/math/MathBase.h"
#include "kiln/renderer/GLProgramState.h"

namespace kiln {

namespace {

// Handed to each child added or reordered: later arrivals sort after
// earlier ones of the same local Z order.
int s_globalOrderOfArrival = 1;

// Children above which a node asks each one into the cache ahead of its
// visit.
constexpr size_t kNodeChildrenWorthAskingAhead = 64;


} // namespace

// Orders siblings by local Z, then by arrival: Z 0 with arrival 5 comes before Z 0 with arrival 9,
// and both come before Z 1 with arrival 2.
bool nodeComparisonLess(Node* n1, Node* n2)
{
    return n1->getLocalZOrder() < n2->getLocalZOrder()
           || (n1->getLocalZOrder() == n2->getLocalZOrder() && n1->getOrderOfArrival() < n2->getOrderOfArrival());
}

Node* Node::create()
{
    return initAndAutorelease(new (std::nothrow) Node());
}

Node::Node()
{
    // Without a director a node has no services; only the scene's init
    // (which then fails) has to cope with that.
    Director* director = Director::getInstance();
    _scheduler = director ? director->getScheduler() : nullptr;
    _actionManager = director ? director->getActionManager() : nullptr;
    _eventDispatcher = director ? director->getEventDispatcher() : nullptr;
    // The node holds a reference to each service until its destructor; the setters that swap a
    // service keep the count balanced.
    safeRetain(_scheduler);
    safeRetain(_actionManager);
    safeRetain(_eventDispatcher);
}

Node::~Node()
{
    safeRelease(_userObject);
    safeRelease(_glProgramState);

    // A child retained elsewhere outlives this node and must not keep a pointer to it. The
    // references themselves are given back at the end.
    for (Node* child : _children)
        child->setParent(nullptr);
    removeAllComponents();
    delete _componentContainer;
    _componentContainer = nullptr;

    safeRelease(_actionManager);
    if (_scheduler) {
        // A node dropped without cleanup must not leave timers behind: a later
        // node at the same address would inherit them.
        _scheduler->unscheduleAllForTarget(this);
        _scheduler->release();
    }
    if (_eventDispatcher) {
        // Listeners registered for this node would otherwise be called with a destroyed target.
        _eventDispatcher->removeEventListenersForTarget(this);
        _eventDispatcher->release();
    }

    for (Node* child : _children)
        child->release();
}

std::string Node::getDescription() const
{
    return StringUtils::format("<Node | Tag = %d>", _tag);
}

// Each flag has its own reader: _transformUpdated makes the next visit recompute the model-view
// matrix here and below, _transformDirty makes getNodeToParentTransform rebuild the local matrix,
// and _inverseDirty does the same for its inverse. A setter that changes a field used by the
// matrix has to end here.
void Node::markTransformDirty()
{
    _transformUpdated = true;
    _transformDirty = true;
    _inverseDirty = true;
}

// The parent's reorderChild asks for a new sort and gives a new arrival number, so the node lands
// after siblings of the same Z. Setting the value it already has returns early and keeps its
// place.
void Node::setLocalZOrder(int localZOrder)
{
    if (_localZOrder == localZOrder)
        return;
    _localZOrder = localZOrder;
    if (_parent)
        _parent->reorderChild(this, localZOrder);
    _eventDispatcher->setDirtyForNode(this);
}

void Node::setGlobalZOrder(float globalZOrder)
{
    if (_globalZOrder == globalZOrder)
        return;
    _globalZOrder = globalZOrder;
    _eventDispatcher->setDirtyForNode(this);
}

void Node::setScaleX(float scaleX)
{
    if (_scaleX == scaleX)
        return;
    _scaleX = scaleX;
    // The scaled size is stored, not computed on reading, so whatever changes the scale or the
    // content size has to refresh it. A width of 100 at scale 1.5 gives 150.
    _scaledContentSize.width = _contentSize.width * scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY)
{
    if (_scaleY == scaleY)
        return;
    _scaleY = scaleY;
    _scaledContentSize.height = _contentSize.height * scaleY;
    markTransformDirty();
}

void Node::setScaleZ(float scaleZ)
{
    if (_scaleZ == scaleZ)
        return;
    _scaleZ = scaleZ;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    if (_scaleX == scale)
        return;
    _scaleX = _scaleY = _scaleZ = scale;
    _scaledContentSize = Size(_contentSize.width * scale, _contentSize.height * scale);
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY)
{
    if (_scaleX == scaleX && _scaleY == scaleY)
        return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    _scaledContentSize = Size(_contentSize.width * scaleX, _contentSize.height * scaleY);
    markTransformDirty();
}

void Node::setPosition(const Vec2& position)
{
    if (_position.equals(position))
        return;
    _position = position;
    markTransformDirty();
}

void Node::setPosition(float x, float y)
{
    setPosition(Vec2(x, y));
}

void Node::getPosition(float* x, float* y) const
{
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x)
{
    setPosition(Vec2(x, _position.y));
}

void Node::setPositionY(float y)
{
    setPosition(Vec2(_position.x, y));
}

Vec2 Node::getPositionAtAnchor(const Vec2& anchor) const
{
    return Vec2(getPositionXAtAnchor(anchor.x), getPositionYAtAnchor(anchor.y));
}

float Node::getPositionXAtAnchor(const Vec2& anchor) const
{
    return getPositionXAtAnchor(anchor.x);
}

float Node::getPositionYAtAnchor(const Vec2& anchor) const
{
    return getPositionYAtAnchor(anchor.y);
}

// Finds where another anchor of the node lies in the parent, from the scaled width alone; rotation
// and skew are not counted. At x 100 with anchor 0.5 and a scaled width of 40, anchor 0 gives 80
// and anchor 1 gives 120.
float Node::getPositionXAtAnchor(float anchorX) const
{
    return _position.x - (_anchorPoint.x - anchorX) * _scaledContentSize.width;
}

float Node::getPositionYAtAnchor(float anchorY) const
{
    return _position.y - (_anchorPoint.y - anchorY) * _scaledContentSize.height;
}

void Node::setPosition3D(const Vec3& position)
{
    _positionZ = position.z;
    setPosition(Vec2(position.x, position.y));
}

Vec3 Node::getPosition3D() const
{
    return Vec3(_position.x, _position.y, _positionZ);
}

void Node::setPositionZ(float positionZ)
{
    if (_positionZ == positionZ)
        return;
    markTransformDirty();
    _positionZ = positionZ;
    // The depth also becomes the global Z order, replacing a value set through setGlobalZOrder
    // before.
    setGlobalZOrder(positionZ);
}

void Node::setSkewX(float skewX)
{
    if (_skewX == skewX)
        return;
    _skewX = skewX;
    markTransformDirty();
}

void Node::setSkewY(float skewY)
{
    if (_skewY == skewY)
        return;
    _skewY = skewY;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchorPoint)
{
    if (_anchorPoint.equals(anchorPoint))
        return;
    _anchorPoint = anchorPoint;
    // Kept in unscaled units because the matrix applies the scale itself: a 200 by 100 node
    // anchored at (0.5, 0.5) stores (100, 50).
    _anchorPointInPoints = Vec2(_contentSize.width * anchorPoint.x, _contentSize.height * anchorPoint.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& contentSize)
{
    if (_contentSize.equals(contentSize))
        return;
    _contentSize = contentSize;
    _scaledContentSize = Size(contentSize.width * _scaleX, contentSize.height * _scaleY);
    // The anchor is a fraction of the size, so its offset in points moves with every change of
    // size.
    _anchorPointInPoints = Vec2(contentSize.width * _anchorPoint.x, contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

Vec2 Node::getContentCenter() const
{
    return Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
}

Vec2 Node::getScaledContentCenter() const
{
    return Vec2(_scaledContentSize.width * 0.5f, _scaledContentSize.height * 0.5f);
}

void Node::setVisible(bool visible)
{
    if (_visible == visible)
        return;
    _visible = visible;
    // What changed while hidden was not drawn: redo the matrices on showing.
    if (_visible)
        markTransformDirty();
}

void Node::setRotation(float rotation)
{
    if (_rotationZ_X == rotation)
        return;
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
}

void Node::setRotation3D(const Vec3& rotation)
{
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z)
        return;
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_X = _rotationZ_Y = rotation.z;
    markTransformDirty();
}

Vec3 Node::getRotation3D() const
{
    return Vec3(_rotationX, _rotationY, _rotationZ_X);
}

// Changes one of the two angles that setRotation keeps equal. Once they differ, the node's axes
// turn by different amounts and its box is sheared.
void Node::setRotationSkewX(float rotationX)
{
    if (_rotationZ_X == rotationX)
        return;
    _rotationZ_X = rotationX;
    markTransformDirty();
}

void Node::setRotationSkewY(float rotationY)
{
    if (_rotationZ_Y == rotationY)
        return;
    _rotationZ_Y = rotationY;
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore)
{
    if (_ignoreAnchorPointForPosition == ignore)
        return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

// Keeps the child's own Z order and tag. A null child still goes to the full overload, which logs
// it.
void Node::addChild(Node* child)
{
    if (child)
        addChild(child, child->getLocalZOrder(), child->getTag());
    else
        addChild(child, 0, -1);
}

void Node::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child ? child->getTag() : -1);
}

// The overloads end here. The child is fully linked (reference, Z order, tag, parent, arrival)
// before any callback runs, so its onEnter can already use its parent.
void Node::addChild(Node* child, int localZOrder, int tag)
{
    if (!child) {
        log("Node::addChild: %s was given no child", getDescription().c_str());
        return;
    }
    // A node lives in one children list only: taking it here would leave it
    // in its parent's list as well.
    if (child->getParent()) {
        log("Node::addChild: %s already has a parent; remove it from there first",
            child->getDescription().c_str());
        return;
    }

    if (_children.empty())
        _children.reserve(4);
    _transformUpdated = true;
    // Only marks the list; the sort waits for the next visit, so adding many children costs one
    // sort.
    _reorderChildDirty = true;
    child->retain();
    _children.push_back(child);
    child->_setLocalZOrder(localZOrder);
    child->_tag = tag;
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    // This node's own onEnter has already gone by, so the child is brought up to date here. If the
    // transition is still under way, the child gets its finish call later with the others.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished)
            child->onEnterTransitionDidFinish();
    }
    // Recomputes the displayed colour of this node and its whole subtree, not just of the new
    // child, so adding to a large cascading tree has a cost.
    if (_cascadeColorEnabled)
        updateCascadeColor();
    if (_cascadeOpacityEnabled)
        updateCascadeOpacity();
}

// The first match in list order wins and null means none. Sorting changes that order, so with
// duplicate tags the answer can change between frames.
Node* Node::getChildByTag(int tag) const
{
    for (Node* child : _children) {
        if (child->_tag == tag)
            return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : _children) {
        if (child->_name == name)
            return child;
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent)
        _parent->removeChild(this, cleanup);
}

// A node that is not a child of this one is ignored.
void Node::removeChild(Node* child, bool cleanup)
{
    const auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end())
        detachChild(child, it - _children.begin(), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::detachChild(Node* child, ssize_t index, bool doCleanup)
{
    nodelist::detach(_children, child, index, _running, doCleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    nodelist::detachAll(_children, _running, cleanup);
}

// Moves the child behind its equals in the list: with a, b and c all at Z 0, reordering a to 0
// puts it after b and c, so it is drawn on top of them. Nothing moves until the next sort.
void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child)
        return;
    _reorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setLocalZOrder(localZOrder);
}

void Node::sortAllChildren()
{
    nodelist::sortByZOrder(_children, _reorderChildDirty);
}

void Node::setUserObject(Ref* userObject)
{
    // Retaining first matters when the same object is given again: releasing it first could
    // destroy it.
    safeRetain(userObject);
    safeRelease(_userObject);
    _userObject = userObject;
}

void Node::onEnter()
{
    _isTransitionFinished = false;
    // The size is read again on each pass because a child's onEnter may change this list. A child
    // added here meanwhile is reached by this loop; addChild does not enter it as well, since
    // _running is set only after the loop.
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onEnter();
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish()
{
    _isTransitionFinished = true;
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onExitTransitionDidStart();
}

// Timers, actions and listeners are paused, not removed, so a node that enters again carries on.
// _running goes off before the children are told, so a child added from their callbacks is not
// entered.
void Node::onExit()
{
    pause();
    _running = false;
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onExit();
}

// Unlike onExit this drops the actions and timers of the whole subtree for good; a node put back
// into a scene afterwards has to start them again.
void Node::cleanup()
{
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->cleanup();
}

void Node::resume()
{
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause()
{
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

Action* Node::runAction(Action* action)
{
    // On a node that is not running the action is added paused; the resume in onEnter sets it
    // going.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    _actionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag)
{
    return _actionManager->getActionByTag(tag, this);
}

ssize_t Node::getNumberOfRunningActions() const
{
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

void Node::draw(Renderer*, const Mat4&, bool) {}

// Uses the matrix of the last visit, so a move made since then does not show.
void Node::draw()
{
    draw(Director::getInstance()->getRenderer(), _modelViewTransform, true);
}

// Recomputes the model-view matrix only if this node or an ancestor changed, and otherwise reuses
// the one from the last visit. The result goes down to the children, which makes a moved parent
// refresh its visible subtree. Each call needs a matching endVisit, which pops the matrix pushed
// here.
bool Node::beginVisit(const Mat4& parentTransform, bool parentTransformUpdated)
{
    const bool dirty = parentTransformUpdated || _transformUpdated;
    if (dirty)
        Mat4::multiply(parentTransform, getNodeToParentTransform(), &_modelViewTransform);
    _transformUpdated = false;

    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);
    return dirty;
}

void Node::endVisit()
{
    // Visited siblings compare by Z alone until added or reordered again.
    _orderOfArrival = 0;
    Director::getInstance()->popMatrix(MatrixStackType::MODELVIEW);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    // A hidden node takes its whole subtree out of the frame, and its pending _transformUpdated
    // flag stays set.
    if (!_visible)
        return;

    const bool dirty = beginVisit(parentTransform, parentTransformUpdated);
    visitChildrenAndDraw(renderer, dirty);
    endVisit();
}

// Children with negative local Z are visited first, then the node draws itself, then the rest
// follow: with Z -1, 0 and 2 the order is -1, the node, 0, 2. Later drawing covers earlier, so a
// negative Z puts a child behind its parent.
void Node::visitChildrenAndDraw(Renderer* renderer, bool transformUpdated)
{
    if (_children.empty()) {
        draw(renderer, _modelViewTransform, transformUpdated);
        return;
    }
    // Has to come first: the loop below stops at the first child that is not negative, which
    // splits the list correctly only when it is in Z order.
    sortAllChildren();
    // A few children stay in the cache from frame to frame: only a crowd
    // is worth asking ahead for.
    const bool ahead = _children.size() > kNodeChildrenWorthAskingAhead;
    // Shared by both loops, so the second starts at the child where the first stopped.
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children[i];
        if (!child || child->_localZOrder >= 0)
            break;
        if (ahead)
            prefetchChild(i + kChildrenAhead);
        child->visit(renderer, _modelViewTransform, transformUpdated);
    }
    draw(renderer, _modelViewTransform, transformUpdated);
    for (; i < _children.size(); ++i) {
        if (ahead)
            prefetchChild(i + kChildrenAhead);
        _children[i]->visit(renderer, _modelViewTransform, transformUpdated);
    }
}

void Node::prefetchChild(size_t index) const
{
    // A node of many children (thousands of sprites) finds each of them
    // long out of the cache: ask for one a few places ahead while the
    // current one is visited. Its visit reads the object's start (the
    // virtual table) and its per-frame fields, the last of the node's and
    // a subclass's first (a sprite's command and quad among them).
    if (index >= _children.size())
        return;
    const Node* child = _children[index];
    __builtin_prefetch(child);
    // Every line the fields touch, from the one the first field starts in.
    const auto hot = reinterpret_cast<uintptr_t>(&child->_transform);
    // The mask rounds down to the start of a cache line, which needs kCacheLine to be a power of
    // two. With lines of 64 bytes, address 0x1050 would start at 0x1040.
    for (uintptr_t line = hot & ~(kCacheLine - 1); line < hot + kPrefetchedBytes; line += kCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

void Node::visit()
{
    Director* director = Director::getInstance();
    // Starts from the matrix on top of the stack. Passing true forces a recompute, as nothing
    // tells whether that matrix changed since the last visit.
    visit(director->getRenderer(), director->getMatrix(MatrixStackType::MODELVIEW), true);
}

// Climbs to the root by recursion; a tree whose root is a plain node gives null.
Scene* Node::getScene()
{
    return _parent ? _parent->getScene() : nullptr;
}

// The upright box, in the parent's space, around the transformed content rectangle. A rotated node
// gets a larger box than its own size, and children that stick out are not counted.
Rect Node::getBoundingBox() const
{
    const Rect rect(0, 0, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == _eventDispatcher)
        return;
    // Listeners are dropped from the old dispatcher and not carried over, so they have to be
    // registered again with the new one.
    if (_eventDispatcher)
        _eventDispatcher->removeEventListenersForTarget(this);
    safeRetain(dispatcher);
    safeRelease(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

void Node::setGLProgramState(GLProgramState* glProgramState)
{
    if (glProgramState == _glProgramState)
        return;
    safeRetain(glProgramState);
    safeRelease(_glProgramState);
    _glProgramState = glProgramState;
}

GLProgram* Node::getGLProgram() const
{
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

void Node::setGLProgram(GLProgram* glProgram)
{
    // Giving the program already in use keeps the present state object and what is set on it.
    if (_glProgramState && _glProgramState->getGLProgram() == glProgram)
        return;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgram(glProgram));
}

void Node::setActionManager(ActionManager* actionManager)
{
    if (actionManager == _actionManager)
        return;
    // Running actions end here; they do not move to the new manager.
    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
    safeRetain(actionManager);
    safeRelease(_actionManager);
    _actionManager = actionManager;
}

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == _scheduler)
        return;
    // Timers, the per-frame update among them, are lost with the old scheduler and must be
    // scheduled again.
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    safeRetain(scheduler);
    safeRelease(_scheduler);
    _scheduler = scheduler;
}

// Components are driven from here, so a subclass that overrides update has to call this one to
// keep them running.
void Node::update(float dt)
{
    if (_componentContainer && !_componentContainer->isEmpty())
        _componentContainer->visit(dt);
}

bool Node::addComponent(Component* component)
{
    // Made with the first component, so a node without any carries only a null pointer; the other
    // component methods check for that.
    if (!_componentContainer)
        _componentContainer = new ComponentContainer(this);
    return _componentContainer->add(component);
}

bool Node::removeComponent(const std::string& name)
{
    return _componentContainer && _componentContainer->remove(name);
}

void Node::removeAllComponents()
{
    if (_componentContainer)
        _componentContainer->removeAll();
}

Component* Node::getComponent(const std::string& name) const
{
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

void Node::updateTransform()
{
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->updateTransform();
}

// Builds the local matrix once and keeps it until a setter marks it dirty. Scale, Z rotation and
// position are written directly; the tilts about Y and X, the skew and the additional transform
// are then multiplied on the right, so the last one multiplied acts first on a point of the node.
const Mat4& Node::getNodeToParentTransform() const
{
    if (!_transformDirty)
        return _transform;

    const Vec2& anchor = _anchorPointInPoints;
    float x = _position.x;
    float y = _position.y;
    const float z = _positionZ;
    // Makes the position mean the lower-left corner while scale and rotation still work around the
    // anchor. With position 10 and an anchor offset of 50, x becomes 60; at scale 1 the step below
    // takes 50 off and gives 10, at scale 2 it takes 100 off and gives -40.
    if (_ignoreAnchorPointForPosition) {
        x += anchor.x;
        y += anchor.y;
    }

    float cx = 1, sx = 0, cy = 1, sy = 0;
    if (_rotationZ_X != 0 || _rotationZ_Y != 0) {
        const float radiansX = _rotationZ_X * kDegreesToRadians;
        const float radiansY = _rotationZ_Y * kDegreesToRadians;
        cx = std::cos(radiansX);
        // The angle is negated, so positive degrees turn the node clockwise where y points up: at
        // 90 the x axis points down.
        sx = std::sin(-radiansX);
        cy = std::cos(radiansY);
        sy = std::sin(-radiansY);
    }

    const bool needsSkew = _skewX != 0 || _skewY != 0;
    const bool hasAnchor = !anchor.equals(Vec2::ZERO);

    // Without skew the anchor offset goes straight into the translation.
    if (!needsSkew && hasAnchor) {
        // Subtracts the scaled and rotated anchor offset so that the anchor lands on the position.
        // Unrotated, at position (100, 100) with an anchor offset of (50, 20) and scale 2, the
        // translation is (0, 60).
        x += sx * anchor.y * _scaleY - cy * anchor.x * _scaleX;
        y += -sy * anchor.x * _scaleX - cx * anchor.y * _scaleY;
    }

    // The matrix is stored by columns: 0 and 1 hold the x axis, 4 and 5 the y axis, 12 to 14 the
    // translation. The pointer stays good through the multiplications below, which change
    // _transform in place.
    float* m = _transform.m;
    std::fill(m, m + 16, 0.0f);
    m[0] = cy * _scaleX;
    m[1] = sy * _scaleX;
    m[4] = -sx * _scaleY;
    m[5] = cx * _scaleY;
    m[10] = _scaleZ;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    m[15] = 1;

    if (_rotationY != 0) {
        const float radians = _rotationY * kDegreesToRadians;
        Mat4 rotation;
        rotation.m[0] = rotation.m[10] = std::cos(radians);
        rotation.m[2] = -std::sin(radians);
        rotation.m[8] = std::sin(radians);
        _transform.multiply(rotation);
    }
    if (_rotationX != 0) {
        const float radians = _rotationX * kDegreesToRadians;
        Mat4 rotation;
        rotation.m[5] = rotation.m[10] = std::cos(radians);
        rotation.m[6] = std::sin(radians);
        rotation.m[9] = -std::sin(radians);
        _transform.multiply(rotation);
    }

    if (needsSkew) {
        Mat4 skew;
        skew.m[1] = std::tan(_skewX * kDegreesToRadians);
        skew.m[4] = std::tan(_skewY * kDegreesToRadians);
        _transform.multiply(skew);
        // The anchor offset was held back above because it has to pass through the skewed axes.
        // Subtracting the anchor as mapped by the finished columns puts it on the position again.
        if (hasAnchor) {
            m[12] += -m[0] * anchor.x - m[4] * anchor.y;
            m[13] += -m[1] * anchor.x - m[5] * anchor.y;
        }
    }

    if (_useAdditionalTransform)
        _transform.multiply(_additionalTransform);

    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    AffineTransform t;
    GLToCGAffine(getNodeToParentTransform().m, &t);
    return t;
}

void Node::setNodeToParentTransform(const Mat4& transform)
{
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
}

// The matrix is copied, so the caller's need not outlive the call. Null switches the extra
// transform off.
void Node::setAdditionalTransform(const Mat4* additionalTransform)
{
    if (additionalTransform) {
        _additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    } else {
        _useAdditionalTransform = false;
    }
    markTransformDirty();
}

const Mat4& Node::getParentToNodeTransform() const
{
    if (_inverseDirty) {
        // Through the getter: a transform still marked dirty is stale.
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const
{
    AffineTransform t;
    GLToCGAffine(getParentToNodeTransform().m, &t);
    return t;
}

// Walks up to the root, putting each ancestor's matrix on the left of what is gathered so far.
// Nothing is cached for the whole chain, so the cost grows with the depth of the node.
Mat4 Node::getNodeToWorldTransform() const
{
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->getParent())
        Mat4::multiply(p->getNodeToParentTransform(), t, &t);
    return t;
}

AffineTransform Node::getNodeToWorldAffineTransform() const
{
    AffineTransform t = getNodeToParentAffineTransform();
    // The concatenation takes the transform applied first as its first argument, hence the reverse
    // order from the matrix version.
    for (const Node* p = _parent; p; p = p->getParent())
        t = AffineTransformConcat(t, p->getNodeToParentAffineTransform());
    return t;
}

Mat4 Node::getWorldToNodeTransform() const
{
    // Walks the ancestors and inverts on each call. To convert many points for one node, take this
    // matrix once instead of calling convertToNodeSpace for each.
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const
{
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

Mat4 Node::transform(const Mat4& parentTransform) const
{
    Mat4 result;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &result);
    return result;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    // The point is taken at depth 0 and the resulting depth is dropped, so the answer is exact for
    // nodes that are not tilted about X or Y.
    Vec3 point(worldPoint.x, worldPoint.y, 0);
    getWorldToNodeTransform().transformPoint(&point);
    return Vec2(point.x, point.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    Vec3 point(nodePoint.x, nodePoint.y, 0);
    getNodeToWorldTransform().transformPoint(&point);
    return Vec2(point.x, point.y);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const
{
    return convertToNodeSpace(touch->getLocation());
}

// The displayed value set here is provisional: updateCascadeOpacity at once scales it by the
// parent's opacity where the parent cascades, and passes it on to the children if this node does.
void Node::setOpacity(GLubyte opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // Starts from the node's own opacity, not the displayed one, so repeated updates do not darken
    // it step by step. The fraction is cut off: 200 under a parent at 128 gives 100.
    _displayedOpacity = static_cast<GLubyte>(static_cast<int>(_realOpacity) * parentOpacity / 255.0);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (size_t i = 0; i < _children.size(); ++i)
            _children[i]->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (_cascadeOpacityEnabled == enabled)
        return;
    _cascadeOpacityEnabled = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::updateCascadeOpacity()
{
    // 255 is the neutral factor: a parent that does not cascade has no effect, however faint it
    // is.
    GLubyte parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled())
        parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    // With a factor of 255 each child goes back to its own opacity.
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color)
{
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Each channel is scaled like the opacity: a white child under a parent at 126 shows 126,
    // which is how a disabled label item greys its text.
    _displayedColor.r = static_cast<GLubyte>(static_cast<int>(_realColor.r) * parentColor.r / 255.0);
    _displayedColor.g = static_cast<GLubyte>(static_cast<int>(_realColor.g) * parentColor.g / 255.0);
    _displayedColor.b = static_cast<GLubyte>(static_cast<int>(_realColor.b) * parentColor.b / 255.0);
    updateColor();
    if (_cascadeColorEnabled) {
        for (size_t i = 0; i < _children.size(); ++i)
            _children[i]->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (_cascadeColorEnabled == enabled)
        return;
    _cascadeColorEnabled = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::updateCascadeColor()
{
    // White is the neutral factor, used without a parent or under one that does not cascade.
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled())
        parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor()
{
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->updateDisplayedColor(Color3B::WHITE);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    // Scheduled on a node that is not running, the update starts paused and waits for the resume
    // in onEnter.
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector, float interval)
{
    // Repeats without end and with no extra delay before the first interval; it too starts paused
    // while the node is not running.
    _scheduler->schedule(selector, this, interval, kRepeatForever, 0.0f, !_running);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    if (selector)
        _scheduler->unschedule(selector, this);
}

} // namespace kiln
