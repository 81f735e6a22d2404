#pragma once
// A bone's image display: a sprite placed by its bone's transform in the
// armature combined with its own placement inside the bone, drawn with the
// model-view matrix the armature loads while it draws its bones.
#include <string>

#include "kiln/2d/Sprite.h"
#include "kiln/studio/armature/BaseData.h"

namespace kilnstudio {

class Armature;
class Bone;

class Skin : public kiln::Sprite {
public:
    static Skin* create();
    // Null when the frame is not in the sprite-frame cache.
    static Skin* createWithSpriteFrameName(const std::string& frameName);

    bool initWithSpriteFrameName(const std::string& frameName) override;
    bool initWithFile(const std::string& fileName) override;
    using kiln::Sprite::initWithFile;

    virtual void setSkinData(const BaseData& data);
    virtual const BaseData& getSkinData() const { return _skinData; }
    virtual void setBone(Bone* bone);
    virtual Bone* getBone() const { return _bone; }
    virtual const std::string& getDisplayName() const { return _displayName; }

    // The transform from the bone (relative to its armature) and the skin
    // data; without a bone, the skin data alone.
    void updateArmatureTransform();
    const kiln::Mat4& getArmatureTransform() const { return _armatureTransform; }

    // Maps the quad through the armature transform; a skin drawn through a
    // texture atlas also writes it there.
    void updateTransform() override;
    void draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool transformUpdated) override;
    using kiln::Sprite::draw;
    kiln::Mat4 getNodeToWorldTransform() const override;
    // The box of the skin in its armature's space.
    kiln::Rect getBoundingBox() const override;

protected:
    Skin() = default;

private:
    void writeIntoAtlas(kiln::TextureAtlas* atlas);

    BaseData _skinData;
    Bone* _bone = nullptr;
    Armature* _armature = nullptr;
    kiln::Mat4 _skinTransform;
    kiln::Mat4 _armatureTransform;
    std::string _displayName;
    kiln::QuadCommand _skinQuadCommand;
    bool _atlasFullLogged = false;
};

} // namespace kilnstudio
