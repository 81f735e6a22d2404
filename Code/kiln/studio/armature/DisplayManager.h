#pragma once
// The displays of one bone: one slot per display record, the node shown, and
// switching between them by index. Indices outside the slots are refused
// (the shown display stays), so a key frame naming a display the bone does
// not have cannot read past the list.
#include "kiln/base/Vector.h"
#include "kiln/math/Geometry.h"
#include "kiln/studio/armature/BoneData.h"
#include "kiln/studio/armature/DecorativeDisplay.h"

namespace kilnstudio {

class Bone;

class DisplayManager : public kiln::Ref {
public:
    DisplayManager() = default;
    ~DisplayManager() override;

    bool init(Bone* bone);
    virtual void buildDisplayList(BoneData* boneData);
    virtual void setCurrentDisplay(DecorativeDisplay* slot);
    virtual DecorativeDisplay* getCurrentDisplay() const { return _currentDisplay; }
    // Null for an index outside the slots.
    virtual DecorativeDisplay* getDisplayAt(int index) const;
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    virtual bool containsPoint(kiln::Vec2& point);
    virtual bool containsPoint(float x, float y);
    virtual void setForceChange(bool force) { _forceChange = force; }
    virtual bool isForceChange() const { return _forceChange; }

    void changeDisplayByIndex(int index, bool force);
    kiln::Node* getDisplayNode() const { return _displayNode; }
    int getDisplayNodeType() const { return _displayNodeType; }
    int getCurrentDisplayIndex() const { return _displayIndex; }
    kiln::Rect getBoundingBox() const;
    const kiln::Vector<DecorativeDisplay*>& getDecorativeDisplays() const { return _decorativeDisplays; }

private:
    kiln::Vector<DecorativeDisplay*> _decorativeDisplays;
    kiln::Node* _displayNode = nullptr;
    int _displayNodeType = CS_DISPLAY_MAX;
    DecorativeDisplay* _currentDisplay = nullptr;
    int _displayIndex = -1;
    bool _forceChange = false;
    bool _visible = true;
    Bone* _bone = nullptr;
};

} // namespace kilnstudio
