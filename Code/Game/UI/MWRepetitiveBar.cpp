/*
 * Builds a horizontal bar from sprites by fitting as many whole segments as the asked width holds
 * between two optional ends. create runs init, which adds the ends and then calls SetWidth, the
 * one place where segments are made and laid out. The width kept afterwards is the one really
 * covered, which may differ from the one asked for.
 */
#include "UI/MWRepetitiveBar.h"

#include <algorithm>
#include <cmath>

#include "kiln/2d/Sprite.h"

MWRepetitiveBar* MWRepetitiveBar::create(const std::string& leftEnd, const std::string& segment,
                                         const std::string& rightEnd, float width)
{
    auto* bar = new MWRepetitiveBar();
    if (!bar->init(leftEnd, segment, rightEnd, width)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool MWRepetitiveBar::init(const std::string& leftEnd, const std::string& segment, const std::string& rightEnd,
                           float width)
{
    if (!kiln::Node::init())
        return false;
    if (!leftEnd.empty()) {
        mpLeft = kiln::Sprite::createWithSpriteFrameName(leftEnd);
        addChild(mpLeft);
    }
    if (!rightEnd.empty()) {
        mpRight = kiln::Sprite::createWithSpriteFrameName(rightEnd);
        addChild(mpRight);
    }
    mSegment = segment;
    SetWidth(width);
    return true;
}

int MWRepetitiveBar::CountSegments() const
{
    int n = 0;
    for (kiln::Node* child : getChildren())
        n += child->getTag() == kSegmentTag ? 1 : 0;
    return n;
}

void MWRepetitiveBar::SetWidth(float width)
{
    if (width == mfWidth)
        return;
    // kSegmentTag sets the segments apart from the ends, so a new width clears the old pieces and
    // leaves the ends in place.
    while (kiln::Node* old = getChildByTag(kSegmentTag))
        old->removeFromParentAndCleanup(true);
    const kiln::Size segment = kiln::Sprite::createWithSpriteFrameName(mSegment)->getContentSize();
    const float sw = segment.width;
    // A zero-wide segment image would repeat without end: no segments then.
    const bool ends = mpLeft && mpRight;
    const float lw = ends ? mpLeft->getContentSize().width : 0.0f;
    const float rw = ends ? mpRight->getContentSize().width : 0.0f;
    const float free = std::max(width - lw - rw, 0.0f);
    // Ends of 10 each and segments of 8 in a width of 50 leave 30 free: 3 segments fit, and
    // mfWidth becomes 44.
    const int n = sw > 0.0f ? static_cast<int>(std::floor(free / sw)) : 0;
    mfWidth = lw + rw + static_cast<float>(n) * sw;
    const float height = ends ? mpLeft->getContentSize().height : segment.height;
    setContentSize(kiln::Size(mfWidth, height));
    const float y = ends ? mpLeft->getContentSize().height / 2 : 0.0f;
    if (ends)
        mpLeft->setPosition(lw / 2, y);
    for (int i = 0; i < n; ++i) {
        kiln::Sprite* piece = kiln::Sprite::createWithSpriteFrameName(mSegment);
        // The half step places a piece by its centre: with a left end of 10 and segments of 8 the
        // centres lie at 14, 22 and 30.
        piece->setPosition(lw + (static_cast<float>(i) + 0.5f) * sw, y);
        addChild(piece, 0, kSegmentTag);
    }
    if (ends)
        mpRight->setPosition(lw + static_cast<float>(n) * sw + rw / 2, y);
}
