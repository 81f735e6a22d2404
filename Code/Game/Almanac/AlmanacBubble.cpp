/*
 * Opens a bubble in the running scene and ends it in one of two ways, by a fade or by immediate
 * removal. Both endings take the caller's pointer by reference and null it, so a repeated call
 * does nothing.
 */
#include "Almanac/AlmanacBubble.h"

#include <climits>

#include "Village/EntityBubble.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"

EntityBubble* OpenAlmanacBubble(const std::string& title, const std::string& text, kiln::Node* from,
                                const kiln::Vec2& pointInFrom, const std::function<void()>& close)
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Node* scene = director ? director->getRunningScene() : nullptr;
    if (!scene || !from)
        return nullptr;
    EntityBubble* bubble = EntityBubble::create(title, text, false);
    if (!bubble)
        return nullptr;
    bubble->show();
    // Converted through world space because the bubble's parent is the scene, not the touched
    // node.
    bubble->setPosition(scene->convertToNodeSpace(from->convertToWorldSpace(pointInFrom)));
    scene->addChild(bubble, INT_MAX);
    bubble->runAction(kiln::Sequence::create(kiln::DelayTime::create(3), kiln::CallFunc::create(close), nullptr));
    return bubble;
}

void CloseAlmanacBubble(EntityBubble*& bubble)
{
    if (!bubble)
        return;
    bubble->fadeOutAndCleanup(true);
    bubble = nullptr;
}

void DropAlmanacBubble(EntityBubble*& bubble)
{
    if (!bubble)
        return;
    // Cancels the pending delayed close, whose callback may refer to a page that is being
    // destroyed.
    bubble->stopAllActions();
    bubble->removeFromParentAndCleanup(true);
    bubble = nullptr;
}
