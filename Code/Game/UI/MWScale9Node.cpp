/*
 * Builds the nine-piece frame and keeps it laid out. Each factory allocates a node and runs one
 * init; makeBatch comes first because it fixes the single texture every later piece is checked
 * against, then piece adds the sprites to that batch, and SetFrameSize places them. The resizing,
 * tinting and image-changing methods work on the same sprite pointers, where only the centre may
 * be absent once an init has succeeded.
 */
#include "UI/MWScale9Node.h"

#include <algorithm>
#include <string>

#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/renderer/TextureCache.h"

namespace {

// MWScale9Node's constructor is protected, so the factories allocate this empty subclass, whose
// implicit constructor can reach it.
struct BuildableFrame : MWScale9Node {
};

// Null and "" both count as no name. The inits and ChangeImages use this to decide whether a
// centre exists at all.
bool named(const char* name)
{
    return name && *name;
}

} // namespace

MWScale9Node* MWScale9Node::create(const char* corner, const char* edge, const char* centre, const kiln::Size& size)
{
    MWScale9Node* node = new BuildableFrame();
    if (!node->init(corner, edge, centre, size)) {
        // The node is not in the autorelease pool yet, so a failed init is undone with a plain
        // delete; autorelease comes only after success.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

MWScale9Node* MWScale9Node::createFromSixImages(const char* topCorner, const char* bottomCorner, const char* side,
                                                const char* top, const char* bottom, const char* centre,
                                                const kiln::Size& size)
{
    MWScale9Node* node = new BuildableFrame();
    if (!node->initFromSixImages(topCorner, bottomCorner, side, top, bottom, centre, size)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Makes one sprite for the batch and returns it without a null result for a bad name. It reads
// mpBatch, so makeBatch must have succeeded before.
kiln::Sprite* MWScale9Node::piece(const char* name, bool flipX, bool flipY, float rotation)
{
    kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(name ? name : "");
    kiln::Sprite* sprite = nullptr;
    if (frame && frame->getTexture() == mpBatch->getTexture()) {
        sprite = kiln::Sprite::createWithSpriteFrame(frame);
    } else {
        // The placeholder, or a picture of another sheet, cannot be drawn by
        // this frame's batch: the piece stays empty, the rest still shows.
        kiln::log("MWScale9Node: %s \"%s\"; that piece stays empty",
                  frame ? "not on the corner's sheet:" : "no sprite frame", name ? name : "");
    }
    // A zero-sized sprite stands in for a picture that cannot be used. The pointer stays valid and
    // measures 0 by 0, so the layout needs no null checks for corners and edges.
    if (!sprite)
        sprite = kiln::Sprite::createWithTexture(mpBatch->getTexture(), kiln::Rect::ZERO);
    sprite->setFlippedX(flipX);
    sprite->setFlippedY(flipY);
    sprite->setRotation(rotation);
    mpBatch->addChild(sprite, 0);
    return sprite;
}

// Creates the batch and the top-left corner, the one piece not made by piece(). False means the
// init must fail.
bool MWScale9Node::makeBatch(const char* corner)
{
    // The batch is made on the corner's texture. Without that frame (a sheet
    // not loaded, a wrong name) the frame is still made, at its size, but
    // draws nothing: a picture from another texture cannot be drawn by this
    // batch, and the popups built on the frame still open.
    kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(corner ? corner : "");
    kiln::Texture2D* texture = frame ? frame->getTexture() : nullptr;
    if (!frame) {
        kiln::log("MWScale9Node: no sprite frame \"%s\" for the corner; the frame draws nothing", corner ? corner : "");
        kiln::Director* director = kiln::Director::getInstance();
        // With the error texture as the batch's texture, frames from the real sheet fail the
        // texture test in piece(), so the edges and centre stay empty as well.
        texture = director ? director->getTextureCache()->addImage(kiln::Sprite::ERROR_TEXTURE) : nullptr;
    }
    if (!texture) {
        kiln::log("MWScale9Node: no texture for the corner \"%s\"; the frame is not made", corner ? corner : "");
        return false;
    }
    mpBatch = kiln::SpriteBatchNode::createWithTexture(texture, 29);
    if (!mpBatch)
        return false;
    addChild(mpBatch);
    // The corner is used here unflipped, so its picture must be drawn as a top-left corner; the
    // other corners follow from it.
    mpTopLeft = frame ? kiln::Sprite::createWithSpriteFrame(frame) : kiln::Sprite::createWithTexture(texture, kiln::Rect::ZERO);
    if (!mpTopLeft)
        return false;
    mpBatch->addChild(mpTopLeft, 0);
    return true;
}

bool MWScale9Node::init(const char* corner, const char* edge, const char* centre, const kiln::Size& size)
{
    if (!kiln::Node::init() || !makeBatch(corner))
        return false;
    // Mirroring left to right gives the top-right corner, top to bottom the bottom-left, and both
    // together the bottom-right.
    mpTopRight = piece(corner, true, false, 0);
    mpBottomLeft = piece(corner, false, true, 0);
    mpBottomRight = piece(corner, true, true, 0);
    mpTop = piece(edge, false, false, 0);
    mpBottom = piece(edge, false, true, 0);
    // The side pieces are the top edge given a quarter turn, so their own width runs along the
    // frame's height. SetFrameSize recognises them by their rotation.
    mpLeft = piece(edge, false, false, -90);
    mpRight = piece(edge, false, false, 90);
    if (named(centre))
        mpCentre = piece(centre, false, false, 0);
    // SetFrameSize may raise the size it is given, so it works on a copy and the caller's const
    // size stays untouched.
    kiln::Size wanted = size;
    SetFrameSize(wanted);
    return true;
}

bool MWScale9Node::initFromSixImages(const char* topCorner, const char* bottomCorner, const char* side,
                                     const char* top, const char* bottom, const char* centre, const kiln::Size& size)
{
    // The top corner's sheet becomes the batch's sheet, so the other five images must lie on it to
    // be drawn.
    if (!kiln::Node::init() || !makeBatch(topCorner))
        return false;
    mpTopRight = piece(topCorner, true, false, 0);
    mpBottomLeft = piece(bottomCorner, false, false, 0);
    mpBottomRight = piece(bottomCorner, true, false, 0);
    mpTop = piece(top, false, false, 0);
    mpBottom = piece(bottom, false, false, 0);
    // The side picture is already upright: it is mirrored for the right and never turned, which
    // sends SetFrameSize down its unrotated branch.
    mpLeft = piece(side, false, false, 0);
    mpRight = piece(side, true, false, 0);
    if (named(centre))
        mpCentre = piece(centre, false, false, 0);
    kiln::Size wanted = size;
    SetFrameSize(wanted);
    return true;
}

// Lays out all pieces for a size. With 20 by 20 corners and a size of 200 by 100, the inner space
// is 160 by 60, so a top edge 8 wide gets an X scale of 20. A request of 10 by 100 is raised to 40
// by 100 and the top edge shrinks to nothing.
void MWScale9Node::SetFrameSize(kiln::Size& size)
{
    auto w = [](kiln::Sprite* p) { return p->getContentSize().width; };
    auto h = [](kiln::Sprite* p) { return p->getContentSize().height; };
    size.width = std::max(size.width, w(mpBottomLeft) + w(mpBottomRight));
    size.height = std::max(size.height, h(mpBottomLeft) + h(mpTopRight));
    setContentSize(size);
    // Cannot be negative, because the width was raised to at least these two corners just above.
    const float iw = size.width - w(mpBottomLeft) - w(mpBottomRight);
    const float ih = size.height - h(mpBottomRight) - h(mpTopRight);

    mpBottomLeft->setPosition(kiln::Vec2(w(mpBottomLeft) / 2, h(mpBottomLeft) / 2));
    mpTopLeft->setPosition(kiln::Vec2(w(mpTopLeft) / 2, size.height - h(mpTopLeft) / 2));
    mpBottomRight->setPosition(kiln::Vec2(size.width - w(mpBottomRight) / 2, h(mpBottomRight) / 2));
    mpTopRight->setPosition(kiln::Vec2(size.width - w(mpTopRight) / 2, size.height - h(mpTopRight) / 2));

    // An empty edge has width 0; it gets scale 0 instead of a division by zero.
    for (kiln::Sprite* edge : {mpTop, mpBottom})
        edge->setScaleX(w(edge) > 0 ? iw / w(edge) : 0.0f);
    mpTop->setPosition(kiln::Vec2(size.width / 2, size.height - h(mpTop) / 2));
    mpBottom->setPosition(kiln::Vec2(size.width / 2, h(mpBottom) / 2));

    for (kiln::Sprite* edge : {mpLeft, mpRight}) {
        float thickness = 0;
        // Exact comparison works because the inits set the rotation to exactly 0, -90 or 90. A
        // turned edge is stretched along its own X, and its height becomes the thickness that
        // keeps it flush with the frame's side.
        if (edge->getRotation() == 0.0f) {
            edge->setScaleY(h(edge) > 0 ? ih / h(edge) : 0.0f);
            thickness = w(edge);
        } else {
            edge->setScaleX(w(edge) > 0 ? ih / w(edge) : 0.0f);
            thickness = h(edge);
        }
        edge->setPosition(kiln::Vec2(edge == mpLeft ? thickness / 2 : size.width - thickness / 2, size.height / 2));
    }
    if (mpCentre) {
        mpCentre->setScaleX(w(mpCentre) > 0 ? iw / w(mpCentre) : 0.0f);
        mpCentre->setScaleY(h(mpCentre) > 0 ? ih / h(mpCentre) : 0.0f);
        mpCentre->setPosition(kiln::Vec2(size.width / 2, size.height / 2));
    }
}

// The null test covers a frame without a centre, and also a call made before any init.
void MWScale9Node::SetColor(const kiln::Color3B& colour)
{
    for (kiln::Sprite* p : {mpTopLeft, mpTop, mpTopRight, mpLeft, mpCentre, mpRight, mpBottomLeft, mpBottom, mpBottomRight})
        if (p)
            p->setColor(colour);
}

// The opacity is written to each existing piece rather than to the node itself.
void MWScale9Node::setOpacity(GLubyte opacity)
{
    for (kiln::Sprite* p : {mpTopLeft, mpTop, mpTopRight, mpLeft, mpCentre, mpRight, mpBottomLeft, mpBottom, mpBottomRight})
        if (p)
            p->setOpacity(opacity);
}

// Each of the three names is handled on its own, so one unusable name does not stop the others.
// Corners and edges only swap pictures here; SetFrameSize is what recomputes their scales and
// positions.
void MWScale9Node::ChangeImages(const char* corner, const char* edge, const char* centre)
{
    // Only loaded frames of the batch's sheet: any other name leaves the
    // piece as it was.
    auto drawable = [this](const char* name) -> kiln::SpriteFrame* {
        kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(name ? name : "");
        return frame && frame->getTexture() == mpBatch->getTexture() ? frame : nullptr;
    };
    if (kiln::SpriteFrame* frame = drawable(corner))
        for (kiln::Sprite* p : {mpTopLeft, mpTopRight, mpBottomLeft, mpBottomRight})
            p->setSpriteFrame(frame);
    if (kiln::SpriteFrame* frame = drawable(edge))
        for (kiln::Sprite* p : {mpTop, mpBottom, mpLeft, mpRight})
            p->setSpriteFrame(frame);
    // An empty name removes the centre, while an unknown name further down leaves it alone. The
    // pointer must be cleared, since the other methods use it whenever it is not null.
    if (!named(centre)) {
        if (mpCentre) {
            mpCentre->removeFromParentAndCleanup(true);
            mpCentre = nullptr;
        }
        return;
    }
    kiln::SpriteFrame* frame = drawable(centre);
    if (!frame)
        return;
    if (mpCentre) {
        mpCentre->setSpriteFrame(frame);
        return;
    }
    // A new centre has no layout yet, so it is fitted to the current size here. For a frame of 200
    // by 100 with 20 by 20 corners, a 16 by 16 picture gets scales of 10 and 3.75.
    mpCentre = piece(centre, false, false, 0);
    const kiln::Size& size = getContentSize();
    const float iw = size.width - mpBottomLeft->getContentSize().width - mpBottomRight->getContentSize().width;
    const float ih = size.height - mpBottomRight->getContentSize().height - mpTopRight->getContentSize().height;
    mpCentre->setScaleX(iw / mpCentre->getContentSize().width);
    mpCentre->setScaleY(ih / mpCentre->getContentSize().height);
    mpCentre->setPosition(kiln::Vec2(size.width / 2, size.height / 2));
}
