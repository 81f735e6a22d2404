#pragma once
// The scene node of a skeletal animation: a tree of bones built by name from
// the armature data manager's records, animated by its ArmatureAnimation,
// drawn by drawing each bone's display in child order.
//
// The armature holds a reference on its armature record (and its animation
// on its animation record), so unloading the description file or registering
// another record of the same name never frees data in use.
#include <string>
#include <unordered_map>
#include <vector>

#include "kiln/2d/Node.h"
#include "kiln/base/Protocols.h"
#include "kiln/renderer/Types.h"
#include "kiln/studio/armature/ArmatureData.h"
#include "kiln/studio/armature/RetainedMap.h"

namespace kilnstudio {

class ArmatureAnimation;
class Bone;

class Armature : public kiln::Node, public kiln::BlendProtocol {
public:
    static Armature* create(const std::string& name = "");
    static Armature* create(const std::string& name, Bone* parentBone);
    ~Armature() override;

    bool init() override { return init(""); }
    virtual bool init(const std::string& name);
    virtual bool init(const std::string& name, Bone* parentBone);
    virtual void addBone(Bone* bone, const std::string& parentName);
    virtual Bone* getBone(const std::string& name) const { return _boneMap.at(name); }
    virtual void reparentBone(Bone* bone, const std::string& parentName);
    virtual void removeBone(Bone* bone, bool recursive);
    void setBlendFunc(const kiln::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const kiln::BlendFunc& getBlendFunc() const override { return _blendFunc; }
    virtual void fitContentToBounds();
    virtual void setAnimation(ArmatureAnimation* animation) { _animation = animation; }
    virtual ArmatureAnimation* getAnimation() const { return _animation; }
    virtual bool hasTransformChanged() const { return _transformChanged; }
    // A debugging aid: the collision outlines of the shown displays.
    virtual void drawColliderOutlines();
    virtual void setArmatureData(ArmatureData* data);
    virtual ArmatureData* getArmatureData() const { return _armatureData; }
    virtual void setParentBone(Bone* parentBone);
    virtual Bone* getParentBone() const { return _parentBone; }
    virtual void setVersion(float version) { _version = version; }
    virtual float getVersion() const { return _version; }
    virtual void setBatchNode(kiln::Node* batchNode) { _batchNode = batchNode; }
    virtual kiln::Node* getBatchNode() const { return _batchNode; }

    Bone* createBone(const std::string& name);
    const RetainedMap<Bone>& getBoneMap() const { return _boneMap; }
    const std::vector<Bone*>& getRootBones() const { return _rootBones; }

    void setAnchorPoint(const kiln::Vec2& point) override;
    const kiln::Vec2& getAnchorPointInPoints() const override { return _unshiftedAnchorInPoints; }
    void onEnter() override;
    void onExit() override;
    void draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool transformUpdated) override;
    using kiln::Node::draw;
    void visit(kiln::Renderer* renderer, const kiln::Mat4& parentTransform, bool parentTransformUpdated) override;
    using kiln::Node::visit;
    kiln::Rect getBoundingBox() const override;
    void update(float dt) override;
    const kiln::Mat4& getNodeToParentTransform() const override;

protected:
    Armature() = default;

private:
    // Bones whose creation is under way: a parent chain that comes back to
    // one of them is a cycle, and the bone becomes a root instead.
    Bone* createBone(const std::string& name, std::vector<std::string>& creating);
    void clearBones();

    ArmatureData* _armatureData = nullptr;
    kiln::Node* _batchNode = nullptr;
    Bone* _parentBone = nullptr;
    float _version = 0.0f;
    mutable bool _transformChanged = true;
    RetainedMap<Bone> _boneMap;
    std::vector<Bone*> _rootBones;
    kiln::BlendFunc _blendFunc{0x0302, 0x0303};
    kiln::Vec2 _offsetPoint;
    kiln::Vec2 _unshiftedAnchorInPoints;
    ArmatureAnimation* _animation = nullptr;
};

} // namespace kilnstudio
