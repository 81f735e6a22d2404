#pragma once
// The keyframes of one widget in one UI timeline, in five lists (move, scale,
// rotation, fade, tint). The node turns them into one sequence per list run
// together as a spawn, plays and stops it on its widget, and can put the
// widget into the state of any moment of the timeline at once.
//
// The node holds a reference on its target widget: timelines live as long as
// the process, and a widget tree freed under a node that only pointed at it
// would leave it pointing at freed memory.
#include <vector>

#include "kiln/base/Ref.h"
#include "kiln/base/Vector.h"
#include "kiln/studio/DictionaryHelper.h"
#include "kiln/studio/action/ActionFrame.h"

namespace kiln {
class Node;
class Sequence;
class Spawn;
} // namespace kiln

namespace kilnstudio {

class ActionNode : public kiln::Ref {
public:
    enum List { kMove = 0, kScale = 1, kRotate = 2, kFade = 3, kTint = 4, kListCount = 5 };

    ActionNode();
    ~ActionNode() override;

    virtual bool updateToTime(float time);
    virtual void playAction();
    virtual void stopAction();
    virtual void loadFromJson(const JsonValue& node, kiln::Ref* root);
    virtual bool isActionDone();
    virtual kiln::Node* getTargetNode();
    virtual kiln::Spawn* rebuildActions();
    virtual void runAction();
    virtual void bindTarget(kiln::Ref* root);
    virtual void easeToFrame(float duration, float progress, ActionFrame* from, ActionFrame* to);

    void setUnitTime(float unitTime);
    float getUnitTime() const { return _unitTime; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    // The smallest first index and largest last index of the non-empty lists;
    // 0 when all are empty.
    int getFirstFrameIndex() const;
    int getLastFrameIndex() const;
    void addFrame(List list, ActionFrame* frame);
    const kiln::Vector<ActionFrame*>& getFrames(List list) const { return _frameLists[list]; }
    void setTarget(kiln::Ref* target);

private:
    float _unitTime = 0.1f;
    int _actionTag = 0;
    kiln::Spawn* _spawn = nullptr;
    kiln::Sequence* _sequence = nullptr;
    kiln::Ref* _target = nullptr;
    std::vector<kiln::Vector<ActionFrame*>> _frameLists;
};

} // namespace kilnstudio
