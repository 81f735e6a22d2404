/*
 * Builds a tree of bones from named records, steps it and draws it. init fetches the records from
 * the ArmatureDataManager, creates parents before their children, poses the bones from the first
 * movement and then fits the content size to the result. On each update the animation moves before
 * the root bones do, and visit hands over to draw, which walks the children itself. _boneMap finds
 * bones by name, while _rootBones lists the parentless ones and holds a reference of its own on
 * them.
 */
#include "kiln/studio/armature/Armature.h"

#include <algorithm>

#include "kiln/2d/DrawPrimitives.h"
#include "kiln/base/Director.h"
#include "kiln/studio/armature/ColliderDetector.h"
#include "kiln/base/Log.h"
#include "kiln/math/AffineTransform.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/studio/armature/ArmatureAnimation.h"
#include "kiln/studio/armature/ArmatureDataManager.h"
#include "kiln/studio/armature/Bone.h"
#include "kiln/studio/armature/DisplayManager.h"
#include "kiln/studio/armature/Skin.h"

namespace kilnstudio {

Armature* Armature::create(const std::string& name)
{
    auto* armature = new Armature();
    // A failed init deletes the object at once and yields null. On success the armature is
    // autoreleased, so a caller that keeps it must retain it.
    if (!armature->init(name)) {
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

Armature* Armature::create(const std::string& name, Bone* parentBone)
{
    auto* armature = new Armature();
    if (!armature->init(name, parentBone)) {
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

Armature::~Armature()
{
    clearBones();
    delete _animation;
    _animation = nullptr;
    kiln::safeRelease(_armatureData);
}

void Armature::clearBones()
{
    // The root list gives back the references addBone took for it. The bones stay alive through
    // _boneMap, so the second loop can still clear their armature pointers before the map lets go
    // of them.
    for (Bone* bone : _rootBones)
        bone->release();
    _rootBones.clear();
    for (const auto& [name, bone] : _boneMap)
        bone->setArmature(nullptr);
    _boneMap.clear();
}

void Armature::setArmatureData(ArmatureData* data)
{
    if (data == _armatureData)
        return;
    // Retaining the new record before releasing the old one keeps it alive even if the old record
    // held the last reference to it.
    kiln::safeRetain(data);
    kiln::safeRelease(_armatureData);
    _armatureData = data;
}

bool Armature::init(const std::string& name, Bone* parentBone)
{
    // Stored before the bones exist, so that getParentBone already answers correctly when addBone
    // gives each bone its armature.
    _parentBone = parentBone;
    return init(name);
}

bool Armature::init(const std::string& name)
{
    if (!Node::init())
        return false;
    removeAllChildren();
    // Bones first: they let go of the animation before it goes.
    clearBones();
    delete _animation;
    _animation = new ArmatureAnimation();
    _animation->init(this);
    _blendFunc = {0x0302, 0x0303};
    setName(name);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (!name.empty()) {
        AnimationData* animationData = manager->getAnimationData(name);
        ArmatureData* armatureData = manager->getArmatureData(name);
        if (!armatureData) {
            // The description must be loaded first.
            kiln::log("Armature: no armature \"%s\" is loaded", name.c_str());
            return false;
        }
        _animation->setAnimationData(animationData);
        setArmatureData(armatureData);
        // With no animation data, or with no movement in it, the bones are still built but no
        // starting pose is copied into them.
        MovementData* firstMovement = animationData && !animationData->movementNames.empty()
            ? animationData->getMovement(animationData->movementNames.front())
            : nullptr;
        // A copy of the names: bones are created in record order.
        std::vector<std::string> boneNames;
        for (const auto& [boneName, record] : armatureData->bones)
            boneNames.push_back(boneName);
        // Sorting by name makes the order of creation independent of how the map iterates. A
        // parent may still come earlier than its place in this list, because createBone makes it
        // on demand.
        std::sort(boneNames.begin(), boneNames.end());
        for (const std::string& boneName : boneNames) {
            Bone* bone = createBone(boneName);
            MovementBoneData* track = firstMovement ? firstMovement->getMovementBone(boneName) : nullptr;
            if (bone && track && !track->frames.empty()) {
                FrameData* first = track->getFrame(0);
                // Frame 0 supplies the starting pose and display, replacing the display index -1
                // that createBone leaves behind.
                bone->getPose()->copyFrom(first);
                bone->changeDisplayByIndex(first->displayIndex, false);
            }
        }
        // The zero-length update settles the bones in their starting pose first;
        // fitContentToBounds then measures the displays as posed.
        update(0.0f);
        fitContentToBounds();
    } else {
        // An empty name skips the lookup: fresh records without bones or movements are registered
        // under a fixed name and used here.
        setName("new_armature");
        auto* armatureData = new ArmatureData();
        armatureData->init();
        armatureData->name = "new_armature";
        auto* animationData = new AnimationData();
        animationData->name = "new_armature";
        manager->addArmatureData("new_armature", armatureData, "");
        manager->addAnimationData("new_armature", animationData, "");
        setArmatureData(armatureData);
        _animation->setAnimationData(animationData);
        // The armature and its animation have retained the records by now, so the references from
        // creation can be dropped.
        armatureData->release();
        animationData->release();
    }
    setGLProgramState(kiln::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor"));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

Bone* Armature::createBone(const std::string& name)
{
    std::vector<std::string> creating;
    return createBone(name, creating);
}

// Works up the parent chain before making the bone itself: for a hand under an arm under a body,
// the body is added first and the hand last. If a names b as parent and b names a, creating a
// starts b, b finds a in the creating list and becomes a root, and a is then attached under b.
Bone* Armature::createBone(const std::string& name, std::vector<std::string>& creating)
{
    if (Bone* existing = _boneMap.at(name))
        return existing;
    BoneData* record = _armatureData ? _armatureData->getBone(name) : nullptr;
    std::string parentName = record ? record->parentName : std::string();
    creating.push_back(name);
    // A parent that is missing from the records, or that is already being
    // created further down this chain (a cycle), leaves the bone a root.
    const bool parentKnown = !parentName.empty() && _armatureData && _armatureData->getBone(parentName) &&
        std::find(creating.begin(), creating.end(), parentName) == creating.end();
    if (parentKnown)
        createBone(parentName, creating);
    else
        parentName.clear();
    Bone* bone = Bone::create(name);
    addBone(bone, parentName);
    if (record)
        bone->setBoneData(record);
    // The bone starts at display index -1, set after its record is applied so that the record
    // cannot leave another display selected.
    bone->getDisplayManager()->changeDisplayByIndex(-1, false);
    // Only the open chain stays listed, so a finished bone is not mistaken for part of a cycle
    // later.
    creating.pop_back();
    return bone;
}

void Armature::addBone(Bone* bone, const std::string& parentName)
{
    if (!bone)
        return;
    // A parent name that the map does not hold gives null here, and the bone is then treated as a
    // root.
    Bone* parent = parentName.empty() ? nullptr : _boneMap.at(parentName);
    if (parent && parent != bone) {
        parent->addChildBone(bone);
    } else if (std::find(_rootBones.begin(), _rootBones.end(), bone) == _rootBones.end()) {
        // The list takes one reference for each root; the search above prevents a second entry and
        // a second reference when the same bone is added again.
        bone->retain();
        _rootBones.push_back(bone);
    }
    bone->setArmature(this);
    _boneMap.insert(bone->getName(), bone);
    // A bone that already has a parent node is not added to the scene a second time.
    if (!bone->getParent())
        addChild(bone, bone->getLocalZOrder(), bone->getTag());
}

// Unlinks the bone from its present parent bone and hangs it under the named one. Its entry in
// _boneMap is left alone, since the name does not change.
void Armature::reparentBone(Bone* bone, const std::string& parentName)
{
    if (!bone)
        return;
    if (Bone* parent = bone->getParentBone())
        parent->removeChildBone(bone, false);
    if (parentName.empty())
        return;
    Bone* parent = _boneMap.at(parentName);
    const auto listed = std::find(_rootBones.begin(), _rootBones.end(), bone);
    if (parent && parent != bone) {
        parent->addChildBone(bone);
        // A root that gains a parent leaves the list and gives back the list's reference, the
        // counterpart of the retain in the branch below.
        if (listed != _rootBones.end()) {
            _rootBones.erase(listed);
            bone->release();
        }
    } else if (listed == _rootBones.end()) {
        bone->retain();
        _rootBones.push_back(bone);
    }
}

void Armature::removeBone(Bone* bone, bool recursive)
{
    if (!bone)
        return;
    // Held for the length of the call: the map may hold the last reference.
    bone->retain();
    // The links are undone one at a time: armature pointer, parent bone, root list, name map and
    // scene child. The recursive flag only reaches detachFromParent.
    bone->setArmature(nullptr);
    bone->detachFromParent(recursive);
    const auto listed = std::find(_rootBones.begin(), _rootBones.end(), bone);
    if (listed != _rootBones.end()) {
        _rootBones.erase(listed);
        bone->release();
    }
    _boneMap.erase(bone->getName());
    removeChild(bone, true);
    bone->release();
}

void Armature::drawColliderOutlines()
{
    // Bones without a detector and bodies without vertices are passed over, so drawPoly is not
    // called with an empty list.
    for (const auto& [name, bone] : _boneMap) {
        ColliderDetector* detector = bone->getColliderDetector();
        if (!detector)
            continue;
        for (ColliderBody* body : detector->getBodies()) {
            const std::vector<kiln::Vec2> points = body->getTransformedVertices();
            if (!points.empty())
                kiln::DrawPrimitives::drawPoly(points.data(), static_cast<uint32_t>(points.size()), true);
        }
    }
}

void Armature::setParentBone(Bone* parentBone)
{
    // The new parent is stored before the bones are given this armature again, so a bone that asks
    // for the parent bone during setArmature gets the new one.
    _parentBone = parentBone;
    for (const auto& [name, bone] : _boneMap)
        bone->setArmature(this);
}

// Keeps two versions of the anchor in points. With a content size of 100 x 50, an offset of (30,
// 10) and an anchor of (0.5, 0.5), the unshifted point is (50, 25), which getAnchorPointInPoints
// returns, and the shifted one is (20, 15).
void Armature::setAnchorPoint(const kiln::Vec2& point)
{
    if (point.equals(_anchorPoint))
        return;
    _anchorPoint = point;
    _anchorPointInPoints = kiln::Vec2(_contentSize.width * point.x - _offsetPoint.x,
                                      _contentSize.height * point.y - _offsetPoint.y);
    _unshiftedAnchorInPoints = kiln::Vec2(_contentSize.width * point.x, _contentSize.height * point.y);
    _transformDirty = true;
    _inverseDirty = true;
    _transformUpdated = true;
}

void Armature::fitContentToBounds()
{
    // A box with origin (-30, -10) and size 100 x 50 gives the offset (30, 10) and the anchor
    // (0.3, 0.2). The offset has to be stored before setAnchorPoint runs, because that method
    // subtracts it.
    const kiln::Rect box = getBoundingBox();
    setContentSize(box.size);
    _offsetPoint = kiln::Vec2(-box.origin.x, -box.origin.y);
    // An empty side would mean a division by zero, so the anchor then stays as it was.
    if (box.size.width != 0.0f && box.size.height != 0.0f)
        setAnchorPoint(kiln::Vec2(_offsetPoint.x / box.size.width, _offsetPoint.y / box.size.height));
}

void Armature::onEnter()
{
    Node::onEnter();
    // Scheduling here and unscheduling in onExit ties the automatic updates to the time the node
    // is in a running scene.
    scheduleUpdate();
}

void Armature::onExit()
{
    Node::onExit();
    unscheduleUpdate();
}

const kiln::Mat4& Armature::getNodeToParentTransform() const
{
    // The dirty flag is read before the base call, which may clear it while rebuilding the matrix.
    // The note lasts until the end of the next update, so bones can see it through
    // hasTransformChanged.
    if (_transformDirty)
        _transformChanged = true;
    return Node::getNodeToParentTransform();
}

void Armature::update(float dt)
{
    // Held through the update: a listener may drop the armature's last owner.
    retain();
    _animation->update(dt);
    // Taken after the animation step, so it includes roots that a listener added, and copied so
    // that a change to the list during the bone updates cannot upset the loop.
    const std::vector<Bone*> roots = _rootBones;
    for (Bone* bone : roots)
        bone->update(dt);
    // Cleared only after the bones have been updated, since they are the ones that may ask for it.
    _transformChanged = false;
    release();
}

void Armature::visit(kiln::Renderer* renderer, const kiln::Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible)
        return;
    const bool changed = beginVisit(parentTransform, parentTransformUpdated);
    sortAllChildren();
    // Children are sorted first because draw follows their order. They are drawn from there and
    // not visited again here.
    draw(renderer, _modelViewTransform, changed);
    endVisit();
}

void Armature::draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool transformUpdated)
{
    // Iterating over a copy keeps the loop valid if drawing a child changes the list. Children
    // that are not bones are visited like ordinary nodes.
    for (kiln::Node* child : std::vector<kiln::Node*>(_children)) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (!bone) {
            child->visit(renderer, transform, transformUpdated);
            continue;
        }
        kiln::Node* node = bone->getDisplayNode();
        if (!node)
            continue;
        switch (bone->getDisplayNodeType()) {
        case CS_DISPLAY_SPRITE: {
            // A sprite is drawn directly, not visited, so its transform has to be brought up to
            // date and its visibility checked here.
            node->updateTransform();
            if (bone->isBlendDirty()) {
                if (auto* sprite = dynamic_cast<kiln::Sprite*>(node))
                    sprite->setBlendFunc(bone->getBlendFunc());
            }
            if (node->isVisible())
                node->draw(renderer, transform, transformUpdated);
            break;
        }
        case CS_DISPLAY_ARMATURE:
            // Calling draw instead of visit passes this transform to the nested armature
            // unchanged, without the beginVisit step that its visit would perform.
            node->draw(renderer, transform, transformUpdated);
            break;
        default:
            node->visit(renderer, transform, transformUpdated);
            break;
        }
    }
}

kiln::Rect Armature::getBoundingBox() const
{
    bool first = true;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (kiln::Node* child : _children) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (!bone)
            continue;
        const kiln::Rect box = bone->getDisplayManager()->getBoundingBox();
        // The first box sets the limits outright; merging it with the initial zeros would pull the
        // origin in. Boxes spanning 10 to 20 and 15 to 40 in x give 10 to 40, a width of 30.
        if (first) {
            minX = box.getMinX();
            minY = box.getMinY();
            maxX = box.getMaxX();
            maxY = box.getMaxY();
            first = false;
        } else {
            minX = std::min(minX, box.getMinX());
            minY = std::min(minY, box.getMinY());
            maxX = std::max(maxX, box.getMaxX());
            maxY = std::max(maxY, box.getMaxY());
        }
    }
    // The union is carried into the parent's space; with no bones it starts as an empty rectangle
    // at the origin.
    return kiln::RectApplyTransform(kiln::Rect(minX, minY, maxX - minX, maxY - minY), getNodeToParentTransform());
}

} // namespace kilnstudio
