#include "kiln/studio/action/ActionObject.h"

#include <algorithm>

#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/studio/action/ActionNode.h"

namespace kilnstudio {

ActionObject::ActionObject()
{
    if (kiln::Director* director = kiln::Director::getInstance()) {
        _scheduler = director->getScheduler();
        kiln::safeRetain(_scheduler);
    }
}

ActionObject::~ActionObject()
{
    _actionNodeList.clear();
    kiln::safeRelease(_scheduler);
}

void ActionObject::setUnitTime(float unitTime)
{
    _unitTime = unitTime;
    for (ssize_t i = 0; i < _actionNodeList.size(); ++i)
        _actionNodeList.at(i)->setUnitTime(_unitTime);
}

void ActionObject::loadFromJson(const JsonValue& timeline, kiln::Ref* root)
{
    auto& dic = *DictionaryHelper::getInstance();
    _name = dic.readString(timeline, "name", "");
    _loop = dic.readBool(timeline, "loop");
    setUnitTime(dic.readFloat(timeline, "unittime"));
    double largestSpan = 0.0;
    const int nodes = dic.readArrayCount(timeline, "actionnodelist");
    for (int i = 0; i < nodes; ++i) {
        auto* node = new ActionNode();
        node->autorelease();
        node->loadFromJson(dic.getSubDictionary(timeline, "actionnodelist", i), root);
        node->setUnitTime(_unitTime);
        _actionNodeList.pushBack(node);
        const double span = static_cast<double>(node->getLastFrameIndex()) - node->getFirstFrameIndex();
        largestSpan = std::max(largestSpan, span);
    }
    _totalTime = static_cast<float>(largestSpan * _unitTime);
}

} // namespace kilnstudio
