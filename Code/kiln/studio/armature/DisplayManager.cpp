/*
 * Builds a slot for each display record of a bone and switches which one is shown.
 * changeDisplayByIndex picks the slot and setCurrentDisplay does the swap: colliders, the bone's
 * link to a nested armature, colour, opacity and visibility. The shown node is retained here as
 * well as in its slot, so it outlives a cleared slot list. The old node is taken off its parent,
 * but no addChild call is made here for the new one.
 */
#include "kiln/studio/armature/DisplayManager.h"

#include "kiln/2d/ParticleSystem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/studio/armature/Armature.h"
#include "kiln/studio/armature/Bone.h"
#include "kiln/studio/armature/BoneDisplayFactory.h"
#include "kiln/studio/armature/TransformHelp.h"

namespace kilnstudio {

DisplayManager::~DisplayManager()
{
    // Nested armatures that outlive their bone must not point back at it.
    for (DecorativeDisplay* slot : _decorativeDisplays) {
        // An armature that has since been given another parent bone keeps that link.
        if (auto* armature = dynamic_cast<Armature*>(slot->getDisplay()); armature && armature->getParentBone() == _bone)
            armature->setParentBone(nullptr);
    }
    _decorativeDisplays.clear();
    if (_displayNode) {
        _displayNode->removeFromParentAndCleanup(true);
        kiln::safeRelease(_displayNode);
    }
}

bool DisplayManager::init(Bone* bone)
{
    _bone = bone;
    buildDisplayList(bone ? bone->getBoneData() : nullptr);
    return true;
}

void DisplayManager::buildDisplayList(BoneData* boneData)
{
    // The shown slot leaves the list with the rest: forget it.
    _currentDisplay = nullptr;
    _decorativeDisplays.clear();
    if (!boneData)
        return;
    for (DisplayData* record : boneData->displays) {
        DecorativeDisplay* slot = DecorativeDisplay::create();
        // The factory receives just the bone and the slot, so the record goes into the slot first.
        slot->setDisplayData(record);
        BoneDisplayFactory::buildDisplay(_bone, slot);
        _decorativeDisplays.pushBack(slot);
    }
}

DecorativeDisplay* DisplayManager::getDisplayAt(int index) const
{
    return index >= 0 && index < _decorativeDisplays.size() ? _decorativeDisplays.at(index) : nullptr;
}

// With three slots, 0 to 2 switch, 3 and above are refused, and a negative index shows nothing.
// The current index returns early even with force set, which is merely stored.
void DisplayManager::changeDisplayByIndex(int index, bool force)
{
    _forceChange = force;
    if (index == _displayIndex)
        return;
    if (index >= _decorativeDisplays.size())
        return;
    _displayIndex = index;
    if (index >= 0) {
        setCurrentDisplay(_decorativeDisplays.at(index));
    } else if (_displayNode) {
        _displayNode->removeFromParentAndCleanup(true);
        setCurrentDisplay(nullptr);
    }
}

void DisplayManager::setCurrentDisplay(DecorativeDisplay* slot)
{
    // Old collider off before new one on, so showing the same slot again leaves it active.
    if (_currentDisplay && _currentDisplay->getColliderDetector())
        _currentDisplay->getColliderDetector()->setActive(false);
    _currentDisplay = slot;
    if (slot && slot->getColliderDetector())
        slot->getColliderDetector()->setActive(true);
    kiln::Node* node = slot ? slot->getDisplay() : nullptr;
    if (_displayNode) {
        // Must come before the new node is linked below, or it would wipe out the new armature's
        // link.
        if (dynamic_cast<Armature*>(_displayNode) && _bone)
            _bone->setChildArmature(nullptr);
        _displayNode->removeFromParentAndCleanup(true);
        kiln::safeRelease(_displayNode);
    }
    _displayNode = node;
    if (!node) {
        _displayNodeType = CS_DISPLAY_MAX;
        return;
    }
    if (auto* armature = dynamic_cast<Armature*>(node)) {
        if (_bone) {
            _bone->setChildArmature(armature);
            armature->setParentBone(_bone);
        }
    } else if (auto* particles = dynamic_cast<kiln::ParticleSystem*>(node)) {
        // A particle display starts afresh whenever it is shown.
        particles->resetSystem();
    }
    if (_bone) {
        node->setColor(_bone->getDisplayedColor());
        node->setOpacity(_bone->getDisplayedOpacity());
    }
    node->retain();
    node->setVisible(_visible);
    // A slot without a record reports CS_DISPLAY_MAX even while its node is shown.
    _displayNodeType = slot->getDisplayData() ? slot->getDisplayData()->displayType : CS_DISPLAY_MAX;
}

void DisplayManager::setVisible(bool visible)
{
    if (!_displayNode)
        return;
    _visible = visible;
    _displayNode->setVisible(visible);
}

bool DisplayManager::containsPoint(kiln::Vec2& point)
{
    // Sprite displays alone can be hit; nested armatures and particles give false.
    if (!_visible || _displayIndex < 0 || !_currentDisplay || !_currentDisplay->getDisplayData() ||
        _currentDisplay->getDisplayData()->displayType != CS_DISPLAY_SPRITE || !_currentDisplay->getDisplay())
        return false;
    auto* sprite = dynamic_cast<kiln::Sprite*>(_currentDisplay->getDisplay()->getChildByTag(0));
    kiln::Vec2 local;
    return sprite && spriteContainsPoint(sprite, point, &local);
}

bool DisplayManager::containsPoint(float x, float y)
{
    kiln::Vec2 point(x, y);
    return containsPoint(point);
}

kiln::Rect DisplayManager::getBoundingBox() const
{
    return _displayNode ? _displayNode->getBoundingBox() : kiln::Rect(0, 0, 0, 0);
}

} // namespace kilnstudio
