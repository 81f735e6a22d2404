/*
 * Builds a figure and a speech bubble into a notice it does not own, then runs their entrance and
 * exit. Build has to succeed before RunShow or RunHide is used, since both rely on the bubble,
 * slide and scale it stores. The content is a child of the bubble here, so scaling or hiding the
 * bubble takes the content with it.
 */
#include "Notifications/WorkerNoticeLayout.h"

#include <cmath>

#include "Notifications/Notification.h"
#include "UI/SpeechBubble.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Director.h"

bool WorkerNoticeLayout::Build(Notification* notice, const kiln::Vec2& anchor, const std::string& picture,
                               kiln::Node* contentNode, int style)
{
    if (!notice || !contentNode)
        return false;
    pointerType = Notification::ChoosePointerType(anchor.x, anchor.y);
    bubbleDirection = Notification::ChooseBubbleDirection(anchor.x);
    pointer = Notification::CreatePointerNode(picture, pointerType);
    // A speaker without a picture still speaks: an empty figure.
    if (!pointer)
        pointer = kiln::Node::create();
    bubble = SpeechBubble::create(contentNode->getContentSize(), style);
    // Nothing has been added to the notice at this point, so a failed build leaves it without half
    // a layout.
    if (!bubble)
        return false;
    content = contentNode;
    bubble->setAnchorPoint(kiln::Vec2(0.f, 0.f));
    if (bubbleDirection == 8) {
        bubble->setPositionX(-20.f);
        bubble->setScaleX(-1.f);
        content->setScaleX(-1.f);
    } else {
        bubble->setPositionX(20.f);
    }
    if (pointerType == 1 || pointerType == 3 || pointerType == 9) {
        bubble->setScaleY(-1.f);
        content->setScaleY(-1.f);
    }
    // Flipped twice with the bubble, the content reads the right way round.
    content->setPosition(bubble->GetInnerCenter());
    bubble->addChild(content);
    notice->addChild(pointer, 0);
    notice->addChild(bubble, 1);

    const float h = pointer->getContentSize().height;
    const float r = pointer->getRotation() * static_cast<float>(M_PI) / 180.f;
    move = kiln::Vec2(1.2f * h * std::sin(r), 1.2f * h * std::cos(r));
    // Taken before the shrink below, with the signs of the flips, as the full scale to grow back
    // to.
    bubbleScale = kiln::Vec2(bubble->getScaleX(), bubble->getScaleY());
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Size visible = director->getVisibleSize();
    // For a figure 100 high, turned by 90 degrees, the slide is (120, 0): the notice starts 63.6
    // before the anchor and comes to rest 56.4 past it.
    notice->setPosition(director->getVisibleOrigin() + kiln::Vec2(anchor.x * visible.width, anchor.y * visible.height)
                        - move * 0.53f);
    bubble->setVisible(false);
    bubble->setScale(0.1f * bubbleScale.x, 0.1f * bubbleScale.y);
    return true;
}

void WorkerNoticeLayout::RunShow(Notification* notice) const
{
    // The move is relative, so RunShow and RunHide have to alternate or the notice drifts from its
    // place.
    notice->runAction(kiln::EaseBackOut::create(kiln::MoveBy::create(0.4f, move)));
    SpeechBubble* grown = bubble;
    grown->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.2f),
                                            kiln::CallFunc::create([grown] { grown->setVisible(true); }),
                                            kiln::EaseBackOut::create(kiln::ScaleTo::create(0.3f, bubbleScale.x,
                                                                                            bubbleScale.y)),
                                            kiln::CallFunc::create([notice] { notice->OnShowFinish(); }), nullptr));
}

void WorkerNoticeLayout::RunHide(Notification* notice) const
{
    SpeechBubble* shrunk = bubble;
    shrunk->runAction(kiln::Sequence::create(
        kiln::EaseBackIn::create(kiln::ScaleTo::create(0.2f, 0.1f * bubbleScale.x, 0.1f * bubbleScale.y)),
        kiln::CallFunc::create([shrunk] { shrunk->setVisible(false); }), nullptr));
    // The slide back takes 0.3 seconds against the bubble's 0.2, so the bubble is already
    // invisible when OnHideFinish is called.
    notice->runAction(kiln::Sequence::create(kiln::EaseBackIn::create(kiln::MoveBy::create(0.3f, -move)),
                                             kiln::CallFunc::create([notice] { notice->OnHideFinish(); }), nullptr));
}
