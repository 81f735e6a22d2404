/*
 * Places a sprite inside an armature and draws it from corners computed on the CPU. setSkinData
 * turns the stored placement into a local transform, updateArmatureTransform joins it with the
 * bone's transform, and updateTransform maps the quad through the result. Each step reads what the
 * one before stored, so a moved bone shows only after the last two have run in that order. The
 * quad then goes into a texture atlas if the sprite has one, while draw submits the same quad as
 * its own command.
 */
#include "kiln/studio/armature/Skin.h"

#include <algorithm>

#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/math/AffineTransform.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/TextureAtlas.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/studio/armature/Armature.h"
#include "kiln/studio/armature/Bone.h"

namespace kilnstudio {

namespace {
constexpr float kRadiansToDegrees = 57.29578f;
} // namespace

Skin* Skin::create()
{
    auto* skin = new Skin();
    if (!skin->init()) {
        delete skin;
        return nullptr;
    }
    skin->autorelease();
    return skin;
}

Skin* Skin::createWithSpriteFrameName(const std::string& frameName)
{
    auto* skin = new Skin();
    if (!skin->initWithSpriteFrameName(frameName)) {
        delete skin;
        return nullptr;
    }
    skin->autorelease();
    return skin;
}

bool Skin::initWithSpriteFrameName(const std::string& frameName)
{
    // Stored before the lookup, so the name is kept even when the frame is missing and this
    // returns false.
    _displayName = frameName;
    kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return frame && initWithSpriteFrame(frame);
}

bool Skin::initWithFile(const std::string& fileName)
{
    _displayName = fileName;
    return kiln::Sprite::initWithFile(fileName);
}

void Skin::setSkinData(const BaseData& data)
{
    _skinData.copyFrom(&data);
    setScaleX(_skinData.scaleX);
    setScaleY(_skinData.scaleY);
    setRotationSkewX(_skinData.skewX * kRadiansToDegrees);
    // The sign is opposite to skewX because the data writes a plain rotation as opposite skews:
    // skewX 0.5 and skewY -0.5 both become about 28.65 degrees.
    setRotationSkewY(_skinData.skewY * -kRadiansToDegrees);
    setPosition(kiln::Vec2(_skinData.x, _skinData.y));
    // Must follow the setters above, since it captures the transform they produce.
    _skinTransform = getNodeToParentTransform();
    updateArmatureTransform();
}

// Leaves the armature transform as it was; updateArmatureTransform has to run before the new bone
// affects placement.
void Skin::setBone(Bone* bone)
{
    _bone = bone;
    if (bone && bone->getArmature())
        _armature = bone->getArmature();
}

void Skin::updateArmatureTransform()
{
    _armatureTransform =
        _bone ? kiln::TransformConcat(_bone->getNodeToArmatureTransform(), _skinTransform) : _skinTransform;
}

kiln::Mat4 Skin::getNodeToWorldTransform() const
{
    Armature* armature = _bone ? _bone->getArmature() : nullptr;
    if (!armature)
        return _armatureTransform;
    return kiln::TransformConcat(armature->getNodeToWorldTransform(), _armatureTransform);
}

kiln::Rect Skin::getBoundingBox() const
{
    return kiln::RectApplyTransform(kiln::Rect(0, 0, _contentSize.width, _contentSize.height), _armatureTransform);
}

void Skin::updateTransform()
{
    const float* m = _armatureTransform.m;
    const float z = getVertexZ();
    if (isVisible()) {
        const float x1 = getOffsetPosition().x;
        const float y1 = getOffsetPosition().y;
        const float x2 = x1 + getTextureRect().size.width;
        const float y2 = y1 + getTextureRect().size.height;
        const auto map = [&](float x, float y) {
            return kiln::Vec3(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], z);
        };
        _quad.bl.vertices = map(x1, y1);
        _quad.br.vertices = map(x2, y1);
        _quad.tl.vertices = map(x1, y2);
        _quad.tr.vertices = map(x2, y2);
    } else {
        // A hidden skin collapses to a zero-area quad, which is still written below so that its
        // atlas slot does not keep the old image.
        _quad.bl.vertices = _quad.br.vertices = _quad.tl.vertices = _quad.tr.vertices = kiln::Vec3(0, 0, 0);
    }
    if (kiln::TextureAtlas* atlas = getTextureAtlas())
        writeIntoAtlas(atlas);
}

void Skin::writeIntoAtlas(kiln::TextureAtlas* atlas)
{
    // A batch that gave the skin a slot gets the quad there, every frame the
    // same slot.
    const ssize_t slot = getAtlasIndex();
    if (slot >= 0 && slot < atlas->getTotalQuads()) {
        atlas->updateQuad(&_quad, slot);
        return;
    }
    // Otherwise the quad goes after the quads in use, which may be one past
    // the storage: grow it, or leave the skin out when it cannot grow.
    const ssize_t next = atlas->getTotalQuads();
    if (next >= atlas->getCapacity()) {
        // Grows by about a third, by at least one quad, and never past the maximum: a full
        // capacity of 30 becomes 41.
        const ssize_t grown =
            std::min(kiln::TextureAtlas::MAX_CAPACITY, std::max(next + 1, atlas->getCapacity() * 4 / 3 + 1));
        if (next >= kiln::TextureAtlas::MAX_CAPACITY || !atlas->resizeCapacity(grown)) {
            if (!_atlasFullLogged)
                kiln::log("Skin: the texture atlas is full at %ld quads; %s is left out", static_cast<long>(next),
                          _displayName.c_str());
            _atlasFullLogged = true;
            return;
        }
    }
    atlas->updateQuad(&_quad, next);
}

void Skin::draw(kiln::Renderer* renderer, const kiln::Mat4& /*transform*/, bool /*transformUpdated*/)
{
    // The transform argument is ignored because the vertices are already in armature space;
    // applying the node's own transform would place the skin twice.
    const kiln::Mat4 modelView = kiln::Director::getInstance()->getMatrix(kiln::MatrixStackType::MODELVIEW);
    _skinQuadCommand.init(_globalZOrder, _texture ? _texture->getName() : 0, getGLProgramState(), _blendFunc, &_quad,
                          1, modelView);
    renderer->addCommand(&_skinQuadCommand);
}

} // namespace kilnstudio
