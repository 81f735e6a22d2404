/*
 * Builds the node that a display slot shows and keeps it in step with its bone. Building picks a
 * method by the record's display type and looks up textures and armatures in ArmatureDataManager,
 * so those records must be registered first. Refreshing runs from Bone::update() once the bone's
 * matrix is ready: it updates the node in the way its type needs and then, if something moved, the
 * collision outlines.
 */
#include "kiln/studio/armature/BoneDisplayFactory.h"

#include "kiln/2d/ParticleSystemQuad.h"
#include "kiln/math/AffineTransform.h"
#include "kiln/studio/armature/ColliderDetector.h"
#include "kiln/studio/armature/Armature.h"
#include "kiln/studio/armature/ArmatureDataManager.h"
#include "kiln/studio/armature/Bone.h"
#include "kiln/studio/armature/DecorativeDisplay.h"
#include "kiln/studio/armature/DisplayManager.h"
#include "kiln/studio/armature/Skin.h"
#include "kiln/studio/armature/SpriteDisplayData.h"
#include "kiln/studio/armature/TransformHelp.h"

namespace kilnstudio {

namespace {

std::string withoutExtension(const std::string& name)
{
    // Cuts at the last dot, so "arm.left.png" becomes "arm.left".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Whether an armature of this name may be nested under the bone: not when an
// armature enclosing the bone has the same name, nor past the depth cap.
bool mayNest(Bone* bone, const std::string& name)
{
    // Climbs from the bone's armature through each parent bone to the outermost one. Without the
    // name test, an armature that shows itself, directly or through another, would nest until the
    // cap. With a cap of 3, two enclosing armatures are allowed and a third is refused. A null
    // bone encloses nothing and passes.
    int depth = 0;
    for (Armature* armature = bone ? bone->getArmature() : nullptr; armature;
         armature = armature->getParentBone() ? armature->getParentBone()->getArmature() : nullptr) {
        if (armature->getName() == name || ++depth >= BoneDisplayFactory::kMaxNestingDepth)
            return false;
    }
    return true;
}

} // namespace

void BoneDisplayFactory::buildDisplay(Bone* bone, DecorativeDisplay* slot)
{
    // A slot without a record keeps whatever it shows.
    if (!slot || !slot->getDisplayData())
        return;
    switch (slot->getDisplayData()->displayType) {
    case CS_DISPLAY_SPRITE:
        buildSpriteDisplay(bone, slot);
        break;
    case CS_DISPLAY_ARMATURE:
        buildArmatureDisplay(bone, slot);
        break;
    case CS_DISPLAY_PARTICLE:
        buildParticleDisplay(bone, slot);
        break;
    default:
        break;
    }
}

void BoneDisplayFactory::buildSpriteDisplay(Bone* bone, DecorativeDisplay* slot)
{
    auto* record = dynamic_cast<SpriteDisplayData*>(slot->getDisplayData());
    if (!record)
        return;
    const std::string textureName = withoutExtension(record->displayName);
    // Any extension is replaced, so "arm", "arm.psd" and "arm.png" all ask for the frame
    // "arm.png". An empty name gives a skin without a frame.
    Skin* skin = textureName.empty() ? Skin::create() : Skin::createWithSpriteFrameName(textureName + ".png");
    slot->setDisplay(skin);
    if (!skin)
        return;
    skin->setBone(bone);
    applyTextureInfo(bone, slot, record->displayName, skin);
    if (bone && bone->getArmature()) {
        ArmatureData* data = bone->getArmature()->getArmatureData();
        // From version 0.3 the display record carries the skin's own offset. For older data the
        // skin takes the bone's rest values instead.
        if (data && data->dataVersion >= 0.3f)
            skin->setSkinData(record->skinData);
        else if (bone->getBoneData())
            skin->setSkinData(*bone->getBoneData());
    }
}

void BoneDisplayFactory::applyTextureInfo(Bone* bone, DecorativeDisplay* slot, const std::string& displayName,
                                          Skin* skin)
{
    // Texture records are looked up without the extension. If none is found, the skin keeps its
    // default anchor and the slot gets no outlines from here.
    TextureData* texture = ArmatureDataManager::getInstance()->getTextureData(withoutExtension(displayName));
    if (!texture || !skin)
        return;
    skin->setAnchorPoint(kiln::Vec2(texture->pivotX, texture->pivotY));
    if (!texture->contours.empty() && slot) {
        ColliderDetector* detector = ColliderDetector::create(bone);
        detector->addContours(texture->contours);
        slot->setColliderDetector(detector);
    }
}

void BoneDisplayFactory::buildArmatureDisplay(Bone* bone, DecorativeDisplay* slot)
{
    const std::string& name = slot->getDisplayData()->displayName;
    // Both tests come before the creation, so a refused or unregistered armature is never started
    // and the slot is left as it was.
    if (!mayNest(bone, name) || !ArmatureDataManager::getInstance()->getArmatureData(name))
        return;
    slot->setDisplay(Armature::create(name, bone));
}

void BoneDisplayFactory::buildParticleDisplay(Bone* /*bone*/, DecorativeDisplay* slot)
{
    kiln::ParticleSystemQuad* system = kiln::ParticleSystemQuad::create(slot->getDisplayData()->displayName);
    if (!system)
        return;
    system->removeFromParentAndCleanup(true);
    system->cleanup();
    // The bone drives the system and the armature draws it in its own space;
    // it gets no parent pointer that could outlive the armature.
    slot->setDisplay(system);
}

void BoneDisplayFactory::refreshDisplay(Bone* bone, float dt, bool dirty)
{
    DisplayManager* displays = bone ? bone->getDisplayManager() : nullptr;
    kiln::Node* node = displays ? displays->getDisplayNode() : nullptr;
    if (!node)
        return;
    switch (displays->getDisplayNodeType()) {
    case CS_DISPLAY_SPRITE:
        // A sprite depends on the bone's transform alone, so it can wait for a change. Nested
        // armatures and particles also move by themselves and are updated on every call.
        if (dirty) {
            if (auto* skin = dynamic_cast<Skin*>(node))
                skin->updateArmatureTransform();
        }
        break;
    case CS_DISPLAY_ARMATURE:
        node->sortAllChildren();
        node->update(dt);
        break;
    case CS_DISPLAY_PARTICLE:
        if (auto* system = dynamic_cast<kiln::ParticleSystem*>(node))
            refreshParticleDisplay(bone, system, dt);
        break;
    default: {
        const kiln::Mat4 transform = bone->getNodeToArmatureTransform();
        node->setAdditionalTransform(&transform);
        break;
    }
    }
    // Outlines need moving only when the bone or its armature has moved.
    if (!dirty)
        return;
    DecorativeDisplay* current = displays->getCurrentDisplay();
    ColliderDetector* detector = current ? current->getColliderDetector() : nullptr;
    if (!detector || !bone->getArmature())
        return;
    // The display's transform with its anchor point as the origin, in the
    // armature's parent space.
    kiln::Mat4 displayTransform = node->getNodeToParentTransform();
    // A skin supplies its own armature transform, brought up to date by the sprite case above.
    if (auto* skin = dynamic_cast<Skin*>(node))
        displayTransform = skin->getArmatureTransform();
    // Replacing the translation makes outline point (0, 0) fall on the anchor. For an unrotated 40
    // by 20 sprite with its corner at (80, 90) and a centred anchor, (20, 10) maps to (100, 100),
    // which becomes the new origin.
    const kiln::Vec2 anchor = kiln::PointApplyTransform(node->getAnchorPointInPoints(), displayTransform);
    displayTransform.m[12] = anchor.x;
    displayTransform.m[13] = anchor.y;
    detector->updateTransform(kiln::TransformConcat(bone->getArmature()->getNodeToParentTransform(), displayTransform));
}

void BoneDisplayFactory::refreshParticleDisplay(Bone* bone, kiln::ParticleSystem* system, float dt)
{
    // The matrix is split into separate values because the system is placed by position and scale;
    // the bone's rotation is not passed on. Both are set before the update, so that step already
    // runs at the bone's new place.
    BaseData decomposed;
    TransformHelp::mat4ToNode(bone->getNodeToArmatureTransform(), decomposed);
    system->setPosition(kiln::Vec2(decomposed.x, decomposed.y));
    system->setScaleX(decomposed.scaleX);
    system->setScaleY(decomposed.scaleY);
    system->update(dt);
}

} // namespace kilnstudio
