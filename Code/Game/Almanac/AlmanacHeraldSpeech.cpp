/*
 * Puts a speech frame and a herald on a panel at shares of the panel's size, then hangs the tail
 * on the frame. A piece that cannot be made is skipped, and without a frame there is no tail
 * either.
 */
#include "Almanac/AlmanacHeraldSpeech.h"

#include "UI/MWScale9Node.h"
#include "kiln/2d/Sprite.h"

MWScale9Node* AddAlmanacHeraldSpeech(kiln::Node* panel, float heraldHeightShare)
{
    if (!panel)
        return nullptr;
    const kiln::Size size = panel->getContentSize();
    MWScale9Node* frame = MWScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png", kiln::Size(324, 112));
    if (frame) {
        frame->setAnchorPoint(kiln::Vec2(1, 1));
        frame->setPosition(kiln::Vec2(size.width * 0.98f, size.height * 0.96f));
        panel->addChild(frame);
    }
    if (kiln::Sprite* herald = kiln::Sprite::createWithSpriteFrameName("worker_herold.png")) {
        herald->setAnchorPoint(kiln::Vec2(0.5f, 0));
        herald->setPosition(kiln::Vec2(size.width * 0.11f, size.height * heraldHeightShare));
        herald->setScale(0.8f);
        panel->addChild(herald);
    }
    if (frame)
        if (kiln::Sprite* tail = kiln::Sprite::createWithSpriteFrameName("text_bubble_tail.png")) {
            tail->setAnchorPoint(kiln::Vec2(1, 0.5f));
            // Measured in the frame's own space: the tail's right edge reaches 4 inside the frame,
            // so no gap shows between them.
            tail->setPosition(kiln::Vec2(4, frame->getContentSize().height * 0.38f));
            frame->addChild(tail);
        }
    return frame;
}
