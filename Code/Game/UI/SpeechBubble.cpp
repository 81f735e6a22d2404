/*
 * Builds a speech bubble out of one stretched centre, four stretched edges and four corners, all
 * added as child sprites. create goes through initWithContentSize, which adds the margins, and
 * then initWithSize, which raises the size to a minimum and places the pieces. GetInnerCenter
 * later reads the stretched centre piece back, so it gives ZERO until initWithSize has succeeded.
 */
#include "UI/SpeechBubble.h"

#include <algorithm>

#include "kiln/2d/Sprite.h"

SpeechBubble* SpeechBubble::create(const kiln::Size& contentSize, int style)
{
    auto* bubble = new SpeechBubble();
    if (!bubble->initWithContentSize(contentSize, style)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

bool SpeechBubble::initWithContentSize(const kiln::Size& contentSize, int style)
{
    kiln::Size size(contentSize.width + kMarginWidth, contentSize.height + kMarginHeight);
    return initWithSize(size, style);
}

// The size goes in and out: the caller's value is raised when it is too small for the corners plus
// one edge. Styles other than 1 and 2 fail before any sprite is made, which keeps the index style
// - 1 inside the table.
bool SpeechBubble::initWithSize(kiln::Size& size, int style)
{
    if (!kiln::Node::init() || (style != 1 && style != 2))
        return false;
    const char* frames[2][4] = {
        {"tutorial_cloud_01.png", "tutorial_cloud_02.png", "tutorial_cloud_03.png", "tutorial_cloud_04.png"},
        {"tutorial_cloud_06.png", "tutorial_cloud_07.png", "tutorial_cloud_08.png", "tutorial_cloud_09.png"}};
    const char** set = frames[style - 1];
    auto sprite = [](const char* name) { return kiln::Sprite::createWithSpriteFrameName(name); };
    const kiln::Size c = sprite(set[0])->getContentSize();
    const kiln::Size e = sprite(set[1])->getContentSize();
    const kiln::Size t = sprite(set[3])->getContentSize();
    // This minimum keeps the stretch at 1 or more. With corners of 40 and 60 and an edge of 20, a
    // width of 300 gives (300 - 60 - 40) / 20 = 10. The vertical sides reuse the same edge frame
    // turned by 90 degrees, so its width is also what counts for the height.
    size.width = std::max(size.width, c.width + t.width + e.width);
    size.height = std::max(size.height, c.height + t.height + e.width);
    const float w = size.width;
    const float h = size.height;
    // The tail corner may differ in size from the plain one; these offsets line the plain corners
    // and edges up with it.
    const float ox = t.width - c.width;
    const float oy = t.height - c.height;
    // An edge frame without width would stretch without bound: no stretch.
    const float sx = e.width > 0 ? (w - t.width - c.width) / e.width : 0.0f;
    const float sy = e.width > 0 ? (h - t.height - c.height) / e.width : 0.0f;
    auto place = [&](const char* name, kiln::Vec2 position, kiln::Vec2 anchor, float rotation, float scaleX,
                     float scaleY) {
        kiln::Sprite* piece = sprite(name);
        piece->setAnchorPoint(anchor);
        piece->setPosition(position);
        piece->setRotation(rotation);
        piece->setScaleX(scaleX);
        piece->setScaleY(scaleY);
        addChild(piece);
        return piece;
    };
    place(set[3], {0, 0}, {0, 0}, 0, 1, 1);
    place(set[0], {ox, h}, {0, 1}, 0, 1, 1);
    place(set[0], {w, h}, {0, 1}, 90, 1, 1);
    place(set[0], {w, oy}, {0, 1}, 180, 1, 1);
    place(set[1], {t.width, h}, {0, 1}, 0, sx, 1);
    place(set[1], {t.width, oy}, {1, 1}, 180, sx, 1);
    place(set[1], {ox, t.height}, {0, 1}, -90, sy, 1);
    place(set[1], {w, t.height}, {1, 1}, 90, sy, 1);
    mpCentre = place(set[2], {t.width, t.height}, {0, 0}, 0, sx, sy);
    setContentSize(size);
    return true;
}

kiln::Vec2 SpeechBubble::GetInnerCenter() const
{
    if (!mpCentre)
        return kiln::Vec2::ZERO;
    // The content size ignores the scale, so the stretched size is worked out here.
    const kiln::Size s(mpCentre->getContentSize().width * mpCentre->getScaleX(),
                       mpCentre->getContentSize().height * mpCentre->getScaleY());
    const kiln::Vec2 anchor = mpCentre->getAnchorPoint();
    return mpCentre->getPosition() - kiln::Vec2(anchor.x * s.width, anchor.y * s.height)
           + kiln::Vec2(s.width / 2, s.height / 2);
}
