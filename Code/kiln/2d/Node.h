#pragma once
// The scene-graph node: every scene, layer, sprite, label, popup and board
// of the game is one.
//
// A node has a position in its parent's space (with an optional Z), scale,
// rotation, skew, an anchor point and a content size, and owns an ordered
// list of children. Once a frame the director visits the running scene: each
// node composes its node-to-parent matrix with its parent's, visits its
// children of negative local Z order, draws itself (drawing subclasses queue
// render commands), then visits the rest.
//
// A node reaches the scheduler, the action manager and the event dispatcher
// of the director it was made under (and keeps them alive). Entering the
// running scene resumes its timers, actions and listeners; leaving it pauses
// them; cleanup removes its timers and actions for good.
//
// Setters return at once when the value does not change; geometry setters
// mark the transform dirty and the matrices are rebuilt on demand.
#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kiln/base/Ref.h"
#include "kiln/base/Scheduler.h"
#include "kiln/math/AffineTransform.h"
#include "kiln/math/Color.h"
#include "kiln/math/Geometry.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Vec3.h"

namespace kiln {

class Action;
class ActionManager;
class Component;
class ComponentContainer;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Scene;
class Touch;

class Node : public Ref {
public:
    // A plain node: autoreleased, or null when init fails.
    static Node* create();

    ~Node() override;

    // "<Node | Tag = %d>".
    virtual std::string getDescription() const;

    // Order among siblings: lower draws first; negative ones draw before the
    // parent itself.
    virtual void setLocalZOrder(int localZOrder);
    virtual void setZOrder(int localZOrder) { setLocalZOrder(localZOrder); }
    // Stores the order only: no re-sorting, no notice to the dispatcher.
    virtual void _setLocalZOrder(int localZOrder) { _localZOrder = localZOrder; }
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual int getZOrder() const { return getLocalZOrder(); }
    // Order in the renderer's queues.
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }

    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return _scaleZ; }
    // Sets X, Y and Z; unchanged when it equals scale X.
    virtual void setScale(float scale);
    // Scale X.
    virtual float getScale() const { return _scaleX; }
    virtual void setScale(float scaleX, float scaleY);

    // Every form goes through setPosition(const Vec2&), so an override sees
    // each change.
    virtual void setPosition(const Vec2& position);
    virtual const Vec2& getPosition() const { return _position; }
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }

    // The parent-space point at the normalised point `anchor` of the node's
    // scaled box (rotation, skew and the ignore-anchor flag aside).
    virtual Vec2 getPositionAtAnchor(const Vec2& anchor) const;
    virtual float getPositionXAtAnchor(const Vec2& anchor) const;
    virtual float getPositionYAtAnchor(const Vec2& anchor) const;
    virtual float getPositionXAtAnchor(float anchorX) const;
    virtual float getPositionYAtAnchor(float anchorY) const;

    // Stores Z without raising the flags (nor the global Z order), then sets
    // X and Y.
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const;
    // Also makes the global Z order this Z.
    virtual void setPositionZ(float positionZ);
    virtual void setVertexZ(float vertexZ) { setPositionZ(vertexZ); }
    virtual float getPositionZ() const { return _positionZ; }
    virtual float getVertexZ() const { return getPositionZ(); }

    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return _skewY; }

    // (0, 0) is the bottom left of the content box, (1, 1) the top right.
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }
    // Content size times scale, kept in step with both.
    virtual const Size& getScaledContentSize() const { return _scaledContentSize; }
    virtual void setAnchorPoint(float x, float y) { setAnchorPoint(Vec2(x, y)); }
    virtual Vec2 getContentCenter() const;
    virtual Vec2 getScaledContentCenter() const;

    // An invisible node's subtree is neither drawn nor visited.
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    // Degrees, clockwise.
    virtual void setRotation(float rotation);
    virtual float getRotation() const { return _rotationZ_X; }
    // Around the X axis, the Y axis and in the plane (degrees).
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const;
    // The plane rotation for the node's X and Y axes apart.
    virtual void setRotationSkewX(float rotationX);
    virtual void setRotationX(float rotationX) { setRotationSkewX(rotationX); }
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    virtual float getRotationX() const { return getRotationSkewX(); }
    virtual void setRotationSkewY(float rotationY);
    virtual void setRotationY(float rotationY) { setRotationSkewY(rotationY); }
    virtual float getRotationSkewY() const { return _rotationZ_Y; }
    virtual float getRotationY() const { return getRotationSkewY(); }

    // When set, the position names the bottom-left corner rather than the
    // anchor point.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // Adding a null child, or one that already has a parent, is refused with
    // a log line. A child added to a running node enters at once.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // The first child with the tag, in list order; null when none has it.
    virtual Node* getChildByTag(int tag) const;
    virtual std::vector<Node*>& getChildren() { return _children; }
    virtual const std::vector<Node*>& getChildren() const { return _children; }
    virtual ssize_t getChildrenCount() const { return static_cast<ssize_t>(_children.size()); }
    // Stores the pointer only.
    virtual void setParent(Node* parent) { _parent = parent; }
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }

    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    // With cleanup, the child loses its timers and actions for good.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Gives the child a new local Z order; it sorts after its equals.
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children when an add or reorder asked for it: by local Z
    // order, then order of arrival. Equal children keep their order.
    virtual void sortAllChildren();

    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    // Not owned.
    virtual void* getUserData() { return _userData; }
    virtual const void* getUserData() const { return _userData; }
    virtual void setUserData(void* userData) { _userData = userData; }
    // Retained.
    virtual Ref* getUserObject() { return _userObject; }
    virtual const Ref* getUserObject() const { return _userObject; }
    virtual void setUserObject(Ref* userObject);

    // Between onEnter and onExit.
    virtual bool isRunning() const { return _running; }
    // Children enter first, then the node resumes and runs.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    // The node pauses first, then its children exit.
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Removes the node's actions and timers, and its children's.
    virtual void cleanup();

    // Nothing in Node: drawing subclasses queue their render commands here.
    virtual void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated);
    virtual void draw();
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated);
    virtual void visit();

    // The scene this node is in; null when it is in none.
    virtual Scene* getScene();

    // The content box in the parent's space.
    virtual Rect getBoundingBox() const;
    virtual Rect boundingBox() const { return getBoundingBox(); }

    // Swapping a service moves nothing over: what this node had with the old
    // one is dropped.
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual const ActionManager* getActionManager() const { return _actionManager; }
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return _scheduler; }
    virtual const Scheduler* getScheduler() const { return _scheduler; }

    // The per-frame update: runs once a frame after scheduleUpdate. In Node it
    // updates the attached components.
    virtual void update(float dt);
    // Tells every child; sprites in batch nodes refresh their quads here.
    virtual void updateTransform();

    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    // Replaces the computed transform until the geometry changes again.
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual AffineTransform nodeToParentTransform() const { return getNodeToParentAffineTransform(); }
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual AffineTransform parentToNodeTransform() const { return getParentToNodeAffineTransform(); }
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform nodeToWorldTransform() const { return getNodeToWorldAffineTransform(); }
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    virtual AffineTransform worldToNodeTransform() const { return getWorldToNodeAffineTransform(); }

    // Real values are what the node was given; displayed values have the
    // parent's mixed in when cascading is on.
    virtual GLubyte getOpacity() const { return _realOpacity; }
    virtual GLubyte getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setOpacity(GLubyte opacity);
    virtual void updateDisplayedOpacity(GLubyte parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);
    // Nodes that premultiply colour by opacity override these.
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    // Two-phase creation: true when the node is ready.
    virtual bool init() { return true; }

    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    // Drawing subclasses copy the displayed colour and opacity to their
    // vertices here.
    virtual void updateColor() {}

    // Free text label.
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    // The first child with the name, in list order; null when none has it.
    Node* getChildByName(const std::string& name) const;

    // An extra matrix applied last in the node-to-parent transform; null
    // removes it.
    void setAdditionalTransform(const Mat4* additionalTransform);
    // parentTransform x node-to-parent.
    Mat4 transform(const Mat4& parentTransform) const;

    // Points through the world transforms, with z = 0 and w = 1.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    void setOrderOfArrival(int orderOfArrival) { _orderOfArrival = orderOfArrival; }
    int getOrderOfArrival() const { return _orderOfArrival; }

    // Actions, through the action manager with this node as the target. An
    // action run on a node that is not running waits, paused, for onEnter.
    // Returns the action; a null one is refused with a log line.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    // The first action with the tag that was started on this node.
    void stopActionByTag(int tag);
    // The first action of this node with the tag; null when none has it.
    Action* getActionByTag(int tag);
    // Finished actions not yet removed included.
    ssize_t getNumberOfRunningActions() const;

    // Timers, the update, actions and listeners of this node (not its
    // children).
    void pause();
    void resume();

    // The per-frame update(dt), paused while the node is not running.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // A timer calling `selector` every frame, or every `interval` seconds,
    // forever. Scheduling it again re-times it.
    void schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f); }
    void schedule(SEL_SCHEDULE selector, float interval);
    void unschedule(SEL_SCHEDULE selector);

    // Components, by name. The container is made on the first add; false
    // when a component of that name is already attached (or none to remove).
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual void removeAllComponents();
    // Null when no component of that name is attached.
    Component* getComponent(const std::string& name) const;

    // The shader program state drawing subclasses draw with; may be null.
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    // Retains the state (and releases the previous one).
    void setGLProgramState(GLProgramState* glProgramState);
    // The program of the program state; null without one.
    GLProgram* getGLProgram() const;
    // Takes the program's shared state, unless the node already draws with
    // this program (its state, with any uniforms set on it, is then kept).
    void setGLProgram(GLProgram* glProgram);

protected:
    Node();

    // Two-phase creation for the create functions: the new node (null when
    // it could not be allocated) is initialised (by init(), or by the given
    // call on it) and autoreleased; when that fails it is deleted and null
    // comes back.
    template <typename T, typename Init>
    static T* initAndAutorelease(T* node, Init init)
    {
        if (node && init(node)) {
            node->autorelease();
            return node;
        }
        delete node;
        return nullptr;
    }
    template <typename T>
    static T* initAndAutorelease(T* node)
    {
        return initAndAutorelease(node, [](T* made) { return made->init(); });
    }

    // The frame of every visit: beginVisit brings the model-view transform up
    // to date (true when it changed) and makes it current on the director's
    // model-view stack; endVisit pops it.
    bool beginVisit(const Mat4& parentTransform, bool parentTransformUpdated);
    void endVisit();
    // Children behind the node (negative z), the node itself, then the rest.
    void visitChildrenAndDraw(Renderer* renderer, bool transformUpdated);
    // How far ahead of its visit a child is asked into the cache, and how
    // many bytes of it from its per-frame fields on: the node's and a
    // sprite's, up to the end of its quad.
    static constexpr size_t kChildrenAhead = 4;
    static constexpr uintptr_t kPrefetchedBytes = 512;
    static constexpr uintptr_t kCacheLine = 64;
    void prefetchChild(size_t index) const;

    // Takes the child out of the list (which may destroy it), telling it it
    // leaves first.
    void detachChild(Node* child, ssize_t index, bool doCleanup);

    // Cold first: what a frame of many moving nodes does not touch. The
    // fields every node reads or writes in every frame (moves, visit, draw)
    // come last, together, so that a subclass's own per-frame fields follow
    // them directly: a frame of thousands of sprites then reads a few
    // neighbouring cache lines of each, not a dozen scattered ones.
    mutable Mat4 _inverse;
    Mat4 _additionalTransform;
    Vec2 _anchorPoint;
    Size _scaledContentSize;

    Node* _parent = nullptr;
    int _tag = -1;
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    ComponentContainer* _componentContainer = nullptr; // owned, made on the first addComponent

    bool _running = false;
    bool _isTransitionFinished = false;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
    GLubyte _displayedOpacity = 255;
    GLubyte _realOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE;
    Color3B _realColor = Color3B::WHITE;

    // ---- Per frame ----
    mutable Mat4 _transform;
    // The world matrix the last visit computed.
    Mat4 _modelViewTransform;

    // A move writes the position and these flags: side by side, and next
    // to a subclass's own first fields.
    std::vector<Node*> _children;
    GLProgramState* _glProgramState = nullptr;
    float _positionZ = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    // The plane rotation of the node's X axis and of its Y axis.
    float _rotationZ_X = 0.0f;
    float _rotationZ_Y = 0.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    int _localZOrder = 0;
    // Breaks ties among siblings of equal local Z order; every visit resets
    // it, so it lives with the fields a visit touches anyway.
    int _orderOfArrival = 0;
    float _globalZOrder = 0.0f;
    Vec2 _position;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _useAdditionalTransform = false;
    // Raised by every geometry change; read and cleared by visit.
    bool _transformUpdated = true;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _reorderChildDirty = false;

private:
    void markTransformDirty();
};

// Sibling order: local Z order, then order of arrival.
bool nodeComparisonLess(Node* n1, Node* n2);

} // namespace kiln
