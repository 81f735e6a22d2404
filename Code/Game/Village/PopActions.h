#pragma once
// The pop in and out shared by the village's menus and bubbles: a hidden
// node shows at half size and bounces to full size; a visible one shrinks to
// half size and hides, and is removed when asked (a hidden one only then).
#include <functional>

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Node.h"

// False (nothing done) when the node is already visible.
inline bool RunPopIn(kiln::Node* node, const std::function<void()>& onShown = {})
{
    if (node->isVisible())
        return false;
    node->setVisible(true);
    node->setScale(0.5f);
    kiln::Vector<kiln::FiniteTimeAction*> actions;
    actions.pushBack(kiln::ScaleTo::create(0.1f, 1.05f));
    actions.pushBack(kiln::ScaleTo::create(0.1f, 1.0f));
    if (onShown)
        actions.pushBack(kiln::CallFunc::create(onShown));
    node->runAction(kiln::Sequence::create(actions));
    return true;
}

inline void RunPopOut(kiln::Node* node, bool removeFromParent)
{
    kiln::Vector<kiln::FiniteTimeAction*> actions;
    if (node->isVisible()) {
        actions.pushBack(kiln::ScaleTo::create(0.1f, 0.5f));
        actions.pushBack(kiln::CallFunc::create([node] { node->setVisible(false); }));
    }
    if (removeFromParent)
        actions.pushBack(kiln::RemoveSelf::create(true));
    if (!actions.empty())
        node->runAction(kiln::Sequence::create(actions));
}
