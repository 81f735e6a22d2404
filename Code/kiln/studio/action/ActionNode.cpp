#include "kiln/studio/action/ActionNode.h"

#include <cmath>

#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Node.h"
#include "kiln/studio/WidgetOptions.h"
#include "kiln/studio/action/ActionFadeFrame.h"
#include "kiln/studio/action/ActionMoveFrame.h"
#include "kiln/studio/action/ActionRotationFrame.h"
#include "kiln/studio/action/ActionScaleFrame.h"
#include "kiln/studio/action/ActionTintFrame.h"
#include "kiln/ui/UIWidget.h"

namespace kilnstudio {

namespace {
DictionaryHelper& dic() { return *DictionaryHelper::getInstance(); }
} // namespace

ActionNode::ActionNode()
    : _frameLists(kListCount)
{
}

ActionNode::~ActionNode()
{
    kiln::safeRelease(_sequence);
    kiln::safeRelease(_spawn);
    kiln::safeRelease(_target);
}

void ActionNode::setTarget(kiln::Ref* target)
{
    if (target == _target)
        return;
    kiln::safeRetain(target);
    kiln::safeRelease(_target);
    _target = target;
}

void ActionNode::addFrame(List list, ActionFrame* frame)
{
    if (frame && list >= 0 && list < kListCount)
        _frameLists[list].pushBack(frame);
}

void ActionNode::loadFromJson(const JsonValue& node, kiln::Ref* root)
{
    _actionTag = dic().readInt(node, "ActionTag");
    const int frames = dic().readArrayCount(node, "actionframelist");
    for (int i = 0; i < frames; ++i) {
        const JsonValue& key = dic().getSubDictionary(node, "actionframelist", i);
        const int frameIndex = dic().readInt(key, "frameid");
        const int easing = dic().readInt(key, "tweenType");
        std::vector<float> parameters;
        const int parameterCount = dic().readArrayCount(key, "tweenParameter");
        for (int p = 0; p < parameterCount; ++p)
            parameters.push_back(dic().readFloatAt(key, "tweenParameter", p));
        const auto add = [&](List list, ActionFrame* frame) {
            frame->setFrameIndex(frameIndex);
            frame->setEasingType(easing);
            frame->setEasingParameters(parameters);
            addFrame(list, frame);
            frame->release();
        };
        if (dic().hasMember(key, "positionx")) {
            auto* frame = new ActionMoveFrame();
            frame->setPosition(kiln::Vec2(dic().readFloat(key, "positionx"), dic().readFloat(key, "positiony")));
            add(kMove, frame);
        }
        if (dic().hasMember(key, "scalex")) {
            auto* frame = new ActionScaleFrame();
            frame->setScaleX(dic().readFloat(key, "scalex"));
            frame->setScaleY(dic().readFloat(key, "scaley"));
            add(kScale, frame);
        }
        if (dic().hasMember(key, "rotation")) {
            auto* frame = new ActionRotationFrame();
            frame->setRotation(dic().readFloat(key, "rotation"));
            add(kRotate, frame);
        }
        if (dic().hasMember(key, "opacity")) {
            auto* frame = new ActionFadeFrame();
            frame->setOpacity(dic().readInt(key, "opacity"));
            add(kFade, frame);
        }
        if (dic().hasMember(key, "colorr")) {
            auto* frame = new ActionTintFrame();
            frame->setColor(kiln::Color3B(widgetoptions::channel(dic().readInt(key, "colorr"))
                                          , widgetoptions::channel(dic().readInt(key, "colorg")),
                                          widgetoptions::channel(dic().readInt(key, "colorb"))));
            add(kTint, frame);
        }
    }
    bindTarget(root);
}

void ActionNode::bindTarget(kiln::Ref* root)
{
    auto* widget = dynamic_cast<kiln::ui::Widget*>(root);
    if (!widget)
        return;
    if (kiln::ui::Widget* found = kiln::ui::Helper::seekActionWidgetByActionTag(widget, _actionTag))
        setTarget(found);
}

kiln::Node* ActionNode::getTargetNode()
{
    return dynamic_cast<kiln::Node*>(_target);
}

void ActionNode::setUnitTime(float unitTime)
{
    _unitTime = unitTime;
    rebuildActions();
}

int ActionNode::getFirstFrameIndex() const
{
    int first = 99999;
    bool any = false;
    for (const auto& list : _frameLists) {
        if (list.empty())
            continue;
        any = true;
        first = std::min(first, list.front()->getFrameIndex());
    }
    return any ? first : 0;
}

int ActionNode::getLastFrameIndex() const
{
    int last = -1;
    bool any = false;
    for (const auto& list : _frameLists) {
        if (list.empty())
            continue;
        any = true;
        last = std::max(last, list.back()->getFrameIndex());
    }
    return any ? last : 0;
}

kiln::Spawn* ActionNode::rebuildActions()
{
    if (!getTargetNode())
        return nullptr;
    kiln::Vector<kiln::FiniteTimeAction*> sequences;
    for (const auto& list : _frameLists) {
        kiln::Vector<kiln::FiniteTimeAction*> steps;
        for (ssize_t i = 1; i < list.size(); ++i) {
            ActionFrame* previous = list.at(i - 1);
            ActionFrame* frame = list.at(i);
            // Computed wide: indexes far apart must not overflow an int.
            const double span = static_cast<double>(frame->getFrameIndex()) - previous->getFrameIndex();
            if (kiln::ActionInterval* step = frame->getAction(static_cast<float>(span * _unitTime)))
                steps.pushBack(step);
        }
        if (steps.empty())
            continue;
        if (steps.size() == 1)
            steps.pushBack(kiln::ExtraAction::create());
        if (kiln::Sequence* sequence = kiln::Sequence::create(steps))
            sequences.pushBack(sequence);
    }
    kiln::safeRelease(_sequence);
    kiln::safeRelease(_spawn);
    if (sequences.empty())
        return nullptr;
    _spawn = kiln::Spawn::create(sequences);
    kiln::safeRetain(_spawn);
    return _spawn;
}

void ActionNode::playAction()
{
    if (!getTargetNode() || !_spawn)
        return;
    kiln::safeRelease(_sequence);
    _sequence = kiln::Sequence::create(static_cast<kiln::FiniteTimeAction*>(_spawn));
    kiln::safeRetain(_sequence);
    runAction();
}

void ActionNode::runAction()
{
    if (kiln::Node* target = getTargetNode(); target && _sequence)
        target->runAction(_sequence);
}

void ActionNode::stopAction()
{
    if (kiln::Node* target = getTargetNode(); target && _sequence)
        target->stopAction(_sequence);
}

bool ActionNode::isActionDone()
{
    return _sequence ? _sequence->isDone() : true;
}

void ActionNode::easeToFrame(float duration, float progress, ActionFrame* from, ActionFrame* to)
{
    if (!to)
        return;
    kiln::ActionInterval* action = to->getAction(duration, from);
    kiln::Node* target = getTargetNode();
    if (!action || !target)
        return;
    action->startWithTarget(target);
    action->update(progress);
}

bool ActionNode::updateToTime(float time)
{
    bool result = false;
    for (const auto& list : _frameLists) {
        if (list.empty())
            continue;
        ActionFrame* first = list.front();
        const float firstTime = first->getFrameIndex() * _unitTime;
        if (firstTime == time) {
            easeToFrame(1, 1, nullptr, first);
            result = true;
            continue;
        }
        for (ssize_t i = 0; i < list.size(); ++i) {
            ActionFrame* frame = list.at(i);
            const float frameTime = frame->getFrameIndex() * _unitTime;
            if (frameTime > time) {
                if (i == 0) {
                    // Before the timeline: the first frame's state.
                    easeToFrame(1, 1, nullptr, first);
                    result = false;
                    break;
                }
                ActionFrame* previous = list.at(i - 1);
                const float span =
                    static_cast<float>(static_cast<double>(frame->getFrameIndex()) - previous->getFrameIndex()) * _unitTime;
                const float previousTime = previous->getFrameIndex() * _unitTime;
                easeToFrame(span, 1, nullptr, previous);
                // A zero-length span (a unit time of 0) is at its end.
                const float progress = span > 0.0f ? (time - previousTime) / span : 1.0f;
                easeToFrame(span, progress, previous, frame);
                result = true;
                break;
            }
            if (i + 1 == list.size())
                break;
            ActionFrame* next = list.at(i + 1);
            if (next->getFrameIndex() * _unitTime == time) {
                easeToFrame(1, 1, nullptr, next);
                result = true;
                break;
            }
        }
    }
    return result;
}

} // namespace kilnstudio
