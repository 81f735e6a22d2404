/*
 * Turns each bone's pose into a matrix and refreshes what the bone shows. Updates run from parent
 * to child: a bone finishes its composed pose and matrix before its children read them, and clears
 * its dirty flag after they have run. init() must come before the other calls, as many use the
 * tween, pose and display manager unchecked. A bone retains its child bones and nested armature,
 * while its pointers to parent, host bone and armature hold no reference.
 */
#include "kiln/studio/armature/Bone.h"

#include <algorithm>

#include "kiln/math/AffineTransform.h"
#include "kiln/studio/armature/Armature.h"
#include "kiln/studio/armature/BoneDisplayFactory.h"
#include "kiln/studio/armature/DisplayManager.h"
#include "kiln/studio/armature/TransformHelp.h"
#include "kiln/studio/armature/Tween.h"

namespace kilnstudio {

Bone* Bone::create(const std::string& name)
{
    auto* bone = new Bone();
    if (!bone->init(name)) {
        delete bone;
        return nullptr;
    }
    // The creation reference goes to the autorelease pool, so a caller that keeps the bone must
    // retain it.
    bone->autorelease();
    return bone;
}

Bone::~Bone()
{
    // A child retained elsewhere lives on, so its back pointer is cleared before the release.
    for (Bone* child : _childBones) {
        child->_parentBone = nullptr;
        child->release();
    }
    _childBones.clear();
    // Nested armatures that outlive this bone must not point back at it.
    if (_childArmature)
        _childArmature->setParentBone(nullptr);
    delete _displayManager;
    if (_tween) {
        // An animation may still hold the tween for a moment.
        _tween->detachBone();
        _tween->release();
    }
    delete _pose;
    delete _armatureSpacePose;
    kiln::safeRelease(_boneData);
    kiln::safeRelease(_childArmature);
}

// Can run again on the same bone: each owned object is let go before its replacement is made.
bool Bone::init(const std::string& name)
{
    Node::init();
    setName(name);
    delete _pose;
    _pose = new FrameData();
    if (_tween) {
        _tween->detachBone();
        _tween->release();
    }
    _tween = new Tween();
    _tween->init(this);
    delete _displayManager;
    _displayManager = new DisplayManager();
    _displayManager->init(this);
    delete _armatureSpacePose;
    _armatureSpacePose = new BaseData();
    kiln::safeRelease(_boneData);
    _boneData = new BoneData();
    _boneData->init();
    return true;
}

void Bone::setBoneData(BoneData* data)
{
    if (!data || data == _boneData)
        return;
    // The new reference is taken before the old one is dropped, so the new record cannot be freed
    // in between.
    data->retain();
    kiln::safeRelease(_boneData);
    _boneData = data;
    setName(data->name);
    _localZOrder = data->zOrder;
    _displayManager->buildDisplayList(data);
}

void Bone::setArmature(Armature* armature)
{
    _armature = armature;
    if (armature) {
        // The version and host bone are cached here, so the armature needs its data and parent
        // bone before its bones are attached. Without data the version is 0, which selects the
        // rules for formats below 0.3.
        _tween->setAnimation(armature->getAnimation());
        _dataVersion = armature->getArmatureData() ? armature->getArmatureData()->dataVersion : 0.0f;
        _hostBone = armature->getParentBone();
    } else {
        // The armature may be going away: nothing may reach it through us.
        _tween->setAnimation(nullptr);
        _hostBone = nullptr;
    }
}

void Bone::setChildArmature(Armature* armature)
{
    if (armature == _childArmature)
        return;
    if (!armature && _childArmature)
        _childArmature->setParentBone(nullptr);
    kiln::safeRetain(armature);
    kiln::safeRelease(_childArmature);
    _childArmature = armature;
}

void Bone::setBlendFunc(const kiln::BlendFunc& blendFunc)
{
    if (blendFunc == _blendFunc)
        return;
    _blendFunc = blendFunc;
    _blendDirty = true;
}

void Bone::setLocalZOrder(int localZOrder)
{
    if (localZOrder != _localZOrder)
        Node::setLocalZOrder(localZOrder);
}

void Bone::refreshZOrder()
{
    // From version 0.3 the key frame's order is an offset from the rest order: pose 2 and rest 5
    // give 7. Older data gives 2.
    const int order = _dataVersion >= 0.3f ? _pose->zOrder + _boneData->zOrder : _pose->zOrder;
    setLocalZOrder(order);
}

void Bone::update(float dt)
{
    // A moved parent or host bone makes this bone recompute although its own pose is unchanged.
    if (_parentBone && !_transformDirty)
        _transformDirty = _parentBone->isTransformDirty();
    if (_hostBone && !_transformDirty)
        _transformDirty = _hostBone->isTransformDirty();
    if (_transformDirty) {
        _armatureSpacePose->copyFrom(_pose);
        if (_dataVersion >= 0.3f) {
            // Key frames of such data hold offsets from the rest pose.
            TransformHelp::addNodeValues(*_armatureSpacePose, *_boneData);
            // Both scales are 1 when neutral, so their sum counts that 1 twice: pose 1.2 and rest
            // 1.5 add up to 2.7, which becomes 1.7.
            _armatureSpacePose->scaleX -= 1.0f;
            _armatureSpacePose->scaleY -= 1.0f;
        }
        _armatureSpacePose->x += _position.x;
        _armatureSpacePose->y += _position.y;
        _armatureSpacePose->scaleX *= _scaleX;
        _armatureSpacePose->scaleY *= _scaleY;
        // Rotation enters the two skews with opposite signs, as whole turns do in
        // setToDifference().
        _armatureSpacePose->skewX += _skewX + _rotationX;
        _armatureSpacePose->skewY += _skewY - _rotationY;
        // The parent goes first: a bone that has one gets the host's pose through it, and just the
        // roots of a nested armature read the host directly.
        if (_parentBone)
            applyParentPose(_parentBone);
        else if (_hostBone)
            applyParentPose(_hostBone);
        TransformHelp::nodeToMat4(*_armatureSpacePose, _transformInArmature);
        if (_hostBone && _armature)
            _transformInArmature = kiln::TransformConcat(_armature->getNodeToParentTransform(), _transformInArmature);
    }
    // A moved armature counts as well, because collision outlines are placed in the armature's
    // parent space.
    const bool changed = _transformDirty || (_armature && _armature->hasTransformChanged());
    BoneDisplayFactory::refreshDisplay(this, dt, changed);
    // A copy: a display refresh may change the tree.
    const std::vector<Bone*> children = _childBones;
    for (Bone* child : children)
        child->update(dt);
    // Cleared last, because the children and a nested armature test this flag during the calls
    // above.
    _transformDirty = false;
}

// The position goes through the parent's matrix, while scales multiply and skews add. With the
// parent at (100, 50) turned by 90 degrees, m[0] and m[5] are 0, m[1] is 1 and m[4] is -1, so a
// child at (10, 0) lands at (100, 60). The parent must already be composed for this update.
void Bone::applyParentPose(Bone* parent)
{
    const float* m = parent->_transformInArmature.m;
    const BaseData& parentPose = *parent->_armatureSpacePose;
    // Both coordinates are saved first, since y needs the x from before it is overwritten.
    const float x = _armatureSpacePose->x;
    const float y = _armatureSpacePose->y;
    _armatureSpacePose->x = x * m[0] + y * m[4] + parentPose.x;
    _armatureSpacePose->y = x * m[1] + y * m[5] + parentPose.y;
    _armatureSpacePose->scaleX *= parentPose.scaleX;
    _armatureSpacePose->scaleY *= parentPose.scaleY;
    _armatureSpacePose->skewX += parentPose.skewX;
    _armatureSpacePose->skewY += parentPose.skewY;
}

kiln::Mat4 Bone::getNodeToWorldTransform() const
{
    if (!_armature)
        return _transformInArmature;
    return kiln::TransformConcat(_armature->getNodeToWorldTransform(), _transformInArmature);
}

void Bone::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // The bone's own opacity is reset to full before the parent's is passed down; the pose's alpha
    // comes in later, in updateColor().
    _realOpacity = 255;
    Node::updateDisplayedOpacity(parentOpacity);
}

void Bone::updateDisplayedColor(const kiln::Color3B& parentColor)
{
    _realColor = kiln::Color3B::WHITE;
    Node::updateDisplayedColor(parentColor);
}

void Bone::updateColor()
{
    kiln::Node* display = _displayManager ? _displayManager->getDisplayNode() : nullptr;
    if (!display)
        return;
    const kiln::Color3B& shown = getDisplayedColor();
    const auto scaled = [](int pose, int displayed) {
        // Pose 128 under displayed 200 gives 25600 / 255 = 100. The wide product cannot overflow,
        // and the clamp catches pose channels outside 0..255 before the cast would wrap them.
        return static_cast<GLubyte>(clampChannel(static_cast<long long>(pose) * displayed / 255));
    };
    display->setColor(kiln::Color3B(scaled(_pose->r, shown.r), scaled(_pose->g, shown.g), scaled(_pose->b, shown.b)));
    display->setOpacity(scaled(_pose->a, getDisplayedOpacity()));
}

void Bone::addChildBone(Bone* child)
{
    if (!child || child == this)
        return;
    if (_childBones.empty())
        _childBones.reserve(4);
    // A bone already listed is not added again, so the list holds one reference per child.
    if (std::find(_childBones.begin(), _childBones.end(), child) != _childBones.end())
        return;
    child->retain();
    _childBones.push_back(child);
    child->_parentBone = this;
}

void Bone::removeChildBone(Bone* child, bool recursive)
{
    const auto it = std::find(_childBones.begin(), _childBones.end(), child);
    if (it == _childBones.end())
        return;
    if (recursive) {
        // Iterates over a copy, because each recursive call erases from the child's own list.
        const std::vector<Bone*> grandchildren = child->_childBones;
        for (Bone* grandchild : grandchildren)
            child->removeChildBone(grandchild, true);
    }
    child->_parentBone = nullptr;
    child->_displayManager->setCurrentDisplay(nullptr);
    // Searched again, as the iterator found above would be stale if the display change had altered
    // the list. The release comes last because it may free the child.
    _childBones.erase(std::find(_childBones.begin(), _childBones.end(), child));
    child->release();
}

void Bone::detachFromParent(bool recursive)
{
    // The parent drops its reference, which may destroy this bone, so nothing may use it after
    // this call.
    if (_parentBone)
        _parentBone->removeChildBone(this, recursive);
}

ColliderDetector* Bone::getColliderDetector() const
{
    DecorativeDisplay* current = _displayManager ? _displayManager->getCurrentDisplay() : nullptr;
    return current ? current->getColliderDetector() : nullptr;
}

kiln::Node* Bone::getDisplayNode() const
{
    return _displayManager ? _displayManager->getDisplayNode() : nullptr;
}

int Bone::getDisplayNodeType() const
{
    // CS_DISPLAY_MAX stands for no display type when there is no manager.
    return _displayManager ? _displayManager->getDisplayNodeType() : CS_DISPLAY_MAX;
}

void Bone::changeDisplayByIndex(int index, bool force)
{
    if (_displayManager)
        _displayManager->changeDisplayByIndex(index, force);
}

} // namespace kilnstudio
