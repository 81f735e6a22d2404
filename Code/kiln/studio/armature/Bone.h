#pragma once
// One joint of an armature: rest values, current pose (written by its
// tween), its displays and its place in the bone tree. Every update composes
// the pose with the rest values, the bone node's own offset and the parent's
// transform into a transform in armature space, and refreshes the display.
//
// The bone's name is its node name, the key of its armature's bone map.
//
// The pose stays in key-frame space: rest values are added into the composed
// pose, never into the pose itself, so a bone made dirty only by its parent
// does not drift. Child bones are kept in a list of their own, not among the
// node's children (their node parent is the armature), so the node tree never
// reaches a bone twice.
#include <string>
#include <vector>

#include "kiln/2d/Node.h"
#include "kiln/math/Mat4.h"
#include "kiln/renderer/Types.h"
#include "kiln/studio/armature/BoneData.h"
#include "kiln/studio/armature/FrameData.h"

namespace kilnstudio {

class Armature;
class ColliderDetector;
class DisplayManager;
class Tween;

class Bone : public kiln::Node {
public:
    static Bone* create(const std::string& name = "");
    ~Bone() override;

    bool init() override { return init(""); }
    virtual bool init(const std::string& name);
    virtual void setTransformDirty(bool dirty) { _transformDirty = dirty; }
    virtual bool isTransformDirty() const { return _transformDirty; }
    virtual kiln::Mat4 getNodeToArmatureTransform() const { return _transformInArmature; }
    // The collision outlines of the shown display, or null.
    virtual ColliderDetector* getColliderDetector() const;
    virtual void setBoneData(BoneData* data);
    virtual BoneData* getBoneData() const { return _boneData; }
    virtual void setArmature(Armature* armature);
    virtual Armature* getArmature() const { return _armature; }
    virtual void setChildArmature(Armature* armature);
    virtual Armature* getChildArmature() const { return _childArmature; }
    virtual DisplayManager* getDisplayManager() const { return _displayManager; }
    virtual void setKeepDisplayWhenUntracked(bool keep) { _keepDisplayWhenUntracked = keep; }
    virtual bool getKeepDisplayWhenUntracked() const { return _keepDisplayWhenUntracked; }
    virtual bool isKeepDisplayWhenUntracked() const { return _keepDisplayWhenUntracked; }
    virtual void setBlendFunc(const kiln::BlendFunc& blendFunc);
    virtual const kiln::BlendFunc& getBlendFunc() const { return _blendFunc; }
    virtual void setBlendDirty(bool dirty) { _blendDirty = dirty; }
    virtual bool isBlendDirty() const { return _blendDirty; }
    virtual FrameData* getPose() const { return _pose; }
    virtual BaseData* getArmatureSpacePose() const { return _armatureSpacePose; }

    void setLocalZOrder(int localZOrder) override;
    void update(float dt) override;
    kiln::Mat4 getNodeToWorldTransform() const override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void updateDisplayedColor(const kiln::Color3B& parentColor) override;
    void updateColor() override;

    void addChildBone(Bone* child);
    void removeChildBone(Bone* child, bool recursive);
    void detachFromParent(bool recursive);
    void setParentBone(Bone* parent) { _parentBone = parent; }
    Bone* getParentBone() const { return _parentBone; }
    const std::vector<Bone*>& getChildBones() const { return _childBones; }
    Tween* getTween() const { return _tween; }
    void refreshZOrder();
    void applyParentPose(Bone* parent);
    kiln::Node* getDisplayNode() const;
    int getDisplayNodeType() const;
    void changeDisplayByIndex(int index, bool force);

protected:
    Bone() = default;

private:
    BoneData* _boneData = nullptr;
    Armature* _armature = nullptr;
    Armature* _childArmature = nullptr;
    DisplayManager* _displayManager = nullptr;
    bool _keepDisplayWhenUntracked = false;
    kiln::BlendFunc _blendFunc{0x0302, 0x0303};
    bool _blendDirty = false;
    Tween* _tween = nullptr;
    FrameData* _pose = nullptr;
    Bone* _parentBone = nullptr;
    bool _transformDirty = true;
    kiln::Mat4 _transformInArmature;
    BaseData* _armatureSpacePose = nullptr;
    Bone* _hostBone = nullptr;
    float _dataVersion = 0.0f;
    std::vector<Bone*> _childBones;
};

} // namespace kilnstudio
