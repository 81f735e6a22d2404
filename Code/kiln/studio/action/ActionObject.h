#pragma once
// One named timeline of a GUI file: its action nodes, loop flag, unit time
// (seconds per frame index) and total time.
#include <string>

#include "kiln/base/Ref.h"
#include "kiln/base/Vector.h"
#include "kiln/studio/DictionaryHelper.h"

namespace kiln {
class Scheduler;
}

namespace kilnstudio {

class ActionNode;

class ActionObject : public kiln::Ref {
public:
    ActionObject();
    ~ActionObject() override;

    void loadFromJson(const JsonValue& timeline, kiln::Ref* root);
    // Stores the unit time and rebuilds every node's actions with it.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return _unitTime; }
    const std::string& getName() const { return _name; }
    bool getLoop() const { return _loop; }
    float getTotalTime() const { return _totalTime; }
    const kiln::Vector<ActionNode*>& getActionNodes() const { return _actionNodeList; }

private:
    kiln::Vector<ActionNode*> _actionNodeList;
    std::string _name;
    bool _loop = false;
    float _unitTime = 0.1f;
    kiln::Scheduler* _scheduler = nullptr;
    float _totalTime = 0.0f;
};

} // namespace kilnstudio
