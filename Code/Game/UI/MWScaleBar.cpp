/*
 * Turns frame names or a style number into three sprites laid end to end in one batch. The
 * factories all finish in make, which returns an autoreleased bar or null. initWithParts takes the
 * batch's texture from the left sprite, so the three pictures must share a sheet, and then calls
 * SetWidth for the first layout.
 */
#include "UI/MWScaleBar.h"

#include <algorithm>
#include <string>

#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"

namespace {

// The bars' constructor is protected: a small subclass lets this file build them.
struct BuildableBar : MWScaleBar {
};

// No right image is listed, because create mirrors the left one.
struct StyleImages {
    const char* left;
    const char* middle;
};

// Indexed by style, and not in the order of the picture numbers: style 1 is button_06, style 2 is
// button_02. The length must match the range test in createForStyle.
const StyleImages kStyles[12] = {
    {"button_01_01.png", "button_01_02.png"}, {"button_06_01.png", "button_06_02.png"},
    {"button_02_01.png", "button_02_02.png"}, {"button_03_01.png", "button_03_02.png"},
    {"button_04_01.png", "button_04_02.png"}, {"button_05_01.png", "button_05_02.png"},
    {"button_10_01.png", "button_10_02.png"}, {"button_11_01.png", "button_11_02.png"},
    {"button_09_01.png", "button_09_02.png"}, {"button_12_01.png", "button_12_02.png"},
    {"button_13_01.png", "button_13_02.png"}, {"button_14_01.png", "button_14_02.png"},
};

// Sprites may be null here; initWithParts refuses them and the bar is deleted.
MWScaleBar* make(kiln::Sprite* left, kiln::Sprite* middle, kiln::Sprite* right, float width)
{
    MWScaleBar* bar = new BuildableBar();
    if (!bar->initWithParts(left, middle, right, width)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

} // namespace

MWScaleBar* MWScaleBar::create(const char* endImage, const char* middleImage, float width)
{
    // The end picture needs two sprites, as a node can have only one parent.
    kiln::Sprite* right = kiln::Sprite::createWithSpriteFrameName(endImage);
    if (right)
        right->setFlippedX(true);
    return make(kiln::Sprite::createWithSpriteFrameName(endImage), kiln::Sprite::createWithSpriteFrameName(middleImage),
                right, width);
}

MWScaleBar* MWScaleBar::createWithParts(const char* left, const char* middle, const char* right, float width)
{
    return make(kiln::Sprite::createWithSpriteFrameName(left), kiln::Sprite::createWithSpriteFrameName(middle),
                kiln::Sprite::createWithSpriteFrameName(right), width);
}

MWScaleBar* MWScaleBar::createForStyle(int style, float width)
{
    if (style < 0 || style > 11)
        return nullptr;
    return create(kStyles[style].left, kStyles[style].middle, width);
}

bool MWScaleBar::initWithParts(kiln::Sprite* left, kiln::Sprite* middle, kiln::Sprite* right, float width)
{
    if (!left || !middle || !right || !kiln::Node::init())
        return false;
    mpBatch = kiln::SpriteBatchNode::createWithTexture(left->getTexture());
    if (!mpBatch)
        return false;
    addChild(mpBatch);
    mpLeft = left;
    mpMiddle = middle;
    mpRight = right;
    mpBatch->addChild(left);
    mpBatch->addChild(middle);
    mpBatch->addChild(right);
    // Lay out even for a requested width of 0, which equals the unset width.
    mfWidth = -1.0f;
    SetWidth(width);
    return true;
}

// Widths below the two ends together are raised to that sum, and GetWidth reports the raised
// value.
void MWScaleBar::SetWidth(float w)
{
    if (w == mfWidth)
        return;
    const kiln::Size left = mpLeft->getContentSize();
    const kiln::Size right = mpRight->getContentSize();
    const kiln::Size middle = mpMiddle->getContentSize();
    mfWidth = std::max(w, left.width + right.width);
    mpLeft->setPosition(kiln::Vec2(left.width / 2, left.height / 2));
    // With ends 20 wide, a middle 10 wide and a width of 100, k is 6: the middle is centred at 50
    // and the right end at 90, so it finishes exactly at 100. A middle of zero width gets scale 0
    // instead of a division by zero.
    const float k = middle.width > 0 ? (mfWidth - left.width - right.width) / middle.width : 0.0f;
    mpMiddle->setScaleX(k);
    mpMiddle->setPosition(kiln::Vec2(mpLeft->getPositionX() + left.width / 2 + k * middle.width / 2, mpLeft->getPositionY()));
    mpRight->setPosition(kiln::Vec2(mpMiddle->getPositionX() + k * middle.width / 2 + right.width / 2, mpLeft->getPositionY()));
    // The height comes from the left end alone, and all three parts are centred on its mid-line.
    setContentSize(kiln::Size(mfWidth, left.height));
}

void MWScaleBar::setOpacity(GLubyte opacity)
{
    // The parts are null until initWithParts has run, so an early call does nothing.
    for (kiln::Sprite* part : {mpLeft, mpMiddle, mpRight})
        if (part)
            part->setOpacity(opacity);
}

void MWScaleBar::setColor(const kiln::Color3B& colour)
{
    for (kiln::Sprite* part : {mpLeft, mpMiddle, mpRight})
        if (part)
            part->setColor(colour);
}
