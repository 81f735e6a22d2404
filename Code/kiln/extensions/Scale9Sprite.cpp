/*
 * Cuts one region of a texture into nine sprites inside a batch node, then places them so that the
 * corners keep their size while the edges and the centre stretch. The create and init variants
 * lead to initWithBatchNode, and the cutting itself is done in updateWithBatchNode, which a change
 * of frame or insets runs again. Layout is lazy: a new size or cut marks the positions dirty, and
 * the next visit places the parts before they draw. The parts are held both by the batch and by
 * this object's own members, so a new cut has to let go of both.
 */
#include "kiln/extensions/Scale9Sprite.h"

#include <algorithm>
#include <cstdio>

#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Log.h"
#include "kiln/renderer/Texture2D.h"

namespace kiln::extension {

namespace {

// Room for exactly the nine parts.
constexpr ssize_t kPartCount = 9;

// Pulls a cut into the region: a cap inset reaching past the image would make
// the edge parts sample outside it and give them negative sizes.
Rect clampIntoRegion(const Rect& cut, float width, float height)
{
    // The origin is clamped first, so that the upper bounds for the size below cannot fall under
    // zero, which std::clamp requires. In a 30 by 30 region the cut (20, 5, 20, 10) becomes (20,
    // 5, 10, 10).
    const float left = std::clamp(cut.origin.x, 0.0f, width);
    const float top = std::clamp(cut.origin.y, 0.0f, height);
    const float centreWidth = std::clamp(cut.size.width, 0.0f, width - left);
    const float centreHeight = std::clamp(cut.size.height, 0.0f, height - top);
    return Rect(left, top, centreWidth, centreHeight);
}

// A stretch factor that stays finite when the part it divides by has no size.
float stretch(float length, float partLength)
{
    // Without the test an empty centre would put infinity or NaN into the positions of the right
    // column and the top row.
    return partLength != 0.0f ? length / partLength : 0.0f;
}

} // namespace

Scale9Sprite::Scale9Sprite() = default;

Scale9Sprite::~Scale9Sprite()
{
    // The members hold their own count on each part beside the batch's, so releasing the batch
    // alone would leave the parts alive.
    releaseParts();
    safeRelease(_batchNode);
}

Scale9Sprite* Scale9Sprite::create()
{
    return initAndAutorelease(new Scale9Sprite());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    return initAndAutorelease(new Scale9Sprite(),
                              [spriteFrame](Scale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    return initAndAutorelease(new Scale9Sprite(), [spriteFrame, &capInsets](Scale9Sprite* s) {
        return s->initWithSpriteFrame(spriteFrame, capInsets);
    });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    return createWithSpriteFrameName(spriteFrameName, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets)
{
    Scale9Sprite* sprite = initAndAutorelease(new Scale9Sprite(), [&](Scale9Sprite* s) {
        return s->initWithSpriteFrameName(spriteFrameName, capInsets);
    });
    if (!sprite)
        log("Could not allocate Scale9Sprite()");
    return sprite;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    return initAndAutorelease(new Scale9Sprite(),
                              [&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file)
{
    return create(file, Rect::ZERO, capInsets);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file)
{
    return create(file, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::init()
{
    return initWithBatchNode(nullptr, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    SpriteBatchNode* batch = SpriteBatchNode::create(file, kPartCount);
    // The answer is ignored because initWithBatchNode returns true even for an image that did not
    // load; the batch itself is tested below.
    initWithBatchNode(batch, rect, capInsets);
    if (!batch || !batch->getTexture()) {
        log("Scale9Sprite::initWithFile: cannot load the image \"%s\"", file.c_str());
        return false;
    }
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect)
{
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file)
{
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file)
{
    return initWithFile(file, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    if (!spriteFrame)
        return false;
    // The batch is made on the frame's whole texture; the frame's rectangle and its turned flag
    // then tell the cut where the region lies in it.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(spriteFrame->getTexture(), kPartCount);
    return initWithBatchNode(batch, spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame)
{
    return initWithSpriteFrame(spriteFrame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame)
        return false;
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    return initWithSpriteFrameName(spriteFrameName, Rect::ZERO);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, bool rotated,
                                     const Rect& capInsets)
{
    if (batchnode)
        updateWithBatchNode(batchnode, rect, rotated, capInsets);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Set here as well because the path without a batch does not go through setContentSize.
    _positionsAreDirty = true;
    return true;
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, const Rect& capInsets)
{
    return initWithBatchNode(batchnode, rect, false, capInsets);
}

void Scale9Sprite::releaseParts()
{
    // Walks the members by address so that safeRelease clears them too; updatePositions takes a
    // null corner to mean that there is no image.
    for (Sprite** part : {&_topLeft, &_top, &_topRight, &_left, &_centre, &_right, &_bottomLeft, &_bottom,
                          &_bottomRight})
        safeRelease(*part);
}

bool Scale9Sprite::updateWithBatchNode(SpriteBatchNode* batchnode, const Rect& givenRect, bool rotated,
                                       const Rect& capInsets)
{
    const GLubyte opacity = getOpacity();
    const Color3B color = getColor();
    Rect rect = givenRect;

    // Takes the old batch, and any other child given to this node, off the tree. Our own count on
    // _batchNode keeps it alive meanwhile, which setCapInsets needs because it passes that same
    // batch back in.
    removeAllChildrenWithCleanup(true);
    releaseParts();

    // When the current batch is passed back in, its count is left alone.
    if (_batchNode != batchnode) {
        if (batchnode)
            batchnode->retain();
        safeRelease(_batchNode);
        _batchNode = batchnode;
    }
    // A batch without a texture is an image that did not load: nothing to cut.
    if (_batchNode && !_batchNode->getTexture())
        safeRelease(_batchNode);
    // Reached with null for a missing batch and for one dropped just above. The region and inset
    // members keep their former values, since they are assigned only below.
    if (!_batchNode)
        return false;

    // A reused batch still holds the parts of the previous cut; left there, they would draw beside
    // the new nine.
    _batchNode->removeAllChildrenWithCleanup(true);
    // Keeps the insets as they were asked for, while _capInsetsInternal holds the cut in use.
    _capInsets = capInsets;
    _spriteFrameRotated = rotated;

    Texture2D* texture = _batchNode->getTexture();
    if (rect.equals(Rect::ZERO)) {
        const Size textureSize = texture->getContentSize();
        rect = Rect(0, 0, textureSize.width, textureSize.height);
    }
    _spriteRect = rect;
    _originalSize = rect.size;
    _preferredSize = _originalSize;

    const float w = rect.size.width;
    const float h = rect.size.height;
    // A 90 by 60 region with zero insets gets the centre cell (30, 20, 30, 20).
    _capInsetsInternal = capInsets.equals(Rect::ZERO) ? Rect(w / 3, h / 3, w / 3, h / 3)
                                                       : clampIntoRegion(capInsets, w, h);

    const float l = _capInsetsInternal.origin.x;
    const float t = _capInsetsInternal.origin.y;
    const float cw = _capInsetsInternal.size.width;
    const float ch = _capInsetsInternal.size.height;
    // The right and bottom strips are what the centre leaves over, not negative thanks to the
    // clamp. A 90 by 60 region cut at (10, 10, 60, 30) leaves r = 20 and b = 20.
    const float r = w - (l + cw);
    const float b = h - (t + ch);

    // The part's rectangle in the region, then in the texture.
    auto inTexture = [&](float px, float py, float pw, float ph) {
        // Width and height stay unturned in both cases, and the rotated flag goes to the sprite
        // separately. For example, a turned region of 40 by 20 at texture point (100, 50) covers
        // 20 by 40 there, and its top-left part of 10 by 5 gets the rectangle (115, 50, 10, 5).
        if (!rotated)
            return Rect(rect.origin.x + px, rect.origin.y + py, pw, ph);
        // The region lies a quarter turn clockwise: its top-left corner is at
        // the texture rectangle's top-right.
        return Rect(rect.origin.x + rect.size.height - py - ph, rect.origin.y + px, pw, ph);
    };
    auto makePart = [&](Sprite*& part, float px, float py, float pw, float ph, int z, int tag) {
        part = Sprite::createWithTexture(texture, inTexture(px, py, pw, ph), rotated);
        // This count belongs to the member and is given back by releaseParts.
        part->retain();
        _batchNode->addChild(part, z, tag);
    };
    // Centre, edges and corners get z 0, 1 and 2, so that corners lie over edges and edges over
    // the centre where they touch. The tags are distinct but do not follow the order of creation.
    makePart(_centre, l, t, cw, ch, 0, 0);
    makePart(_top, l, 0, cw, t, 1, 1);
    makePart(_bottom, l, t + ch, cw, b, 1, 4);
    makePart(_left, 0, t, l, ch, 1, 2);
    makePart(_right, l + cw, t, r, ch, 1, 3);
    makePart(_topLeft, 0, 0, l, t, 2, 6);
    makePart(_topRight, l + cw, 0, r, t, 2, 5);
    makePart(_bottomLeft, 0, t + ch, l, b, 2, 8);
    makePart(_bottomRight, l + cw, t + ch, r, b, 2, 7);

    // Resets the node to the region's size and marks the layout dirty; a caller that wants to keep
    // another size has to restore it afterwards, as setCapInsets does.
    setContentSize(rect.size);
    addChild(_batchNode);

    // On the first cut there is no earlier tint to put back, since setOpacity and setColor ignore
    // calls made before there is a batch.
    if (_spritesGenerated) {
        // Re-cutting keeps the tint given before.
        setOpacity(opacity);
        setColor(color);
    }
    _spritesGenerated = true;
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        return;
    // A new batch is needed because the frame may lie in a different texture from the current one.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(spriteFrame->getTexture(), kPartCount);
    updateWithBatchNode(batch, spriteFrame->getRect(), spriteFrame->isRotated(), Rect::ZERO);
    // Written directly, because each inset setter would cut the image again.
    _insetLeft = _insetTop = _insetRight = _insetBottom = 0;
}

void Scale9Sprite::setPreferredSize(const Size& size)
{
    setContentSize(size);
    _preferredSize = size;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    // Has to be a copy: the cut overwrites _contentSize with the region's size.
    const Size contentSize = _contentSize;
    updateWithBatchNode(_batchNode, _spriteRect, _spriteFrameRotated, capInsets);
    setContentSize(contentSize);
}

void Scale9Sprite::setInsetLeft(float insetLeft)
{
    _insetLeft = insetLeft;
    updateCapInset();
}

void Scale9Sprite::setInsetTop(float insetTop)
{
    _insetTop = insetTop;
    updateCapInset();
}

void Scale9Sprite::setInsetRight(float insetRight)
{
    _insetRight = insetRight;
    updateCapInset();
}

void Scale9Sprite::setInsetBottom(float insetBottom)
{
    _insetBottom = insetBottom;
    updateCapInset();
}

void Scale9Sprite::updateCapInset()
{
    // Turns four border widths into a centre cell. In a 90 by 60 region, left 10, top 5, right 20
    // and bottom 15 give (10, 5, 60, 40). With all four at 0 the rectangle stays zero, which means
    // thirds. Setting the borders one after another cuts the image each time.
    Rect insets;
    if (_insetLeft != 0 || _insetTop != 0 || _insetRight != 0 || _insetBottom != 0)
        insets = Rect(_insetLeft, _insetTop, _spriteRect.size.width - _insetLeft - _insetRight,
                      _spriteRect.size.height - _insetTop - _insetBottom);
    setCapInsets(insets);
}

void Scale9Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    _positionsAreDirty = true;
}

void Scale9Sprite::updatePositions()
{
    if (!_topLeft || !_topRight || !_bottomRight || !_bottomLeft || !_centre)
        return;
    const Size& size = _contentSize;
    // The space left between the corner columns. With columns of 10 and 20, a centre of 60 and a
    // content width of 210, this is 180, the factor is 3 and the right column starts at 190.
    const float sizableWidth = size.width - _topLeft->getContentSize().width - _topRight->getContentSize().width;
    const float sizableHeight =
        size.height - _topLeft->getContentSize().height - _bottomRight->getContentSize().height;
    const float horizontalScale = stretch(sizableWidth, _centre->getContentSize().width);
    const float verticalScale = stretch(sizableHeight, _centre->getContentSize().height);

    _centre->setScaleX(horizontalScale);
    _centre->setScaleY(verticalScale);

    // Equals the sizable width, except when the centre has no width: then it is 0 and the right
    // column directly follows the left one.
    const float rescaledWidth = _centre->getContentSize().width * horizontalScale;
    const float rescaledHeight = _centre->getContentSize().height * verticalScale;
    const float leftWidth = _bottomLeft->getContentSize().width;
    const float bottomHeight = _bottomLeft->getContentSize().height;

    // With this anchor a position names a part's lower-left corner. The layout counts y upwards
    // although the cut counted it downwards, so the bottom row sits at 0.
    for (Sprite* part : {_topLeft, _top, _topRight, _left, _centre, _right, _bottomLeft, _bottom, _bottomRight})
        part->setAnchorPoint(Vec2::ZERO);

    _bottomLeft->setPosition(0, 0);
    _bottomRight->setPosition(leftWidth + rescaledWidth, 0);
    _topLeft->setPosition(0, bottomHeight + rescaledHeight);
    _topRight->setPosition(leftWidth + rescaledWidth, bottomHeight + rescaledHeight);
    _left->setPosition(0, bottomHeight);
    // Edges stretch along one axis and share the centre's factor, because they were cut to the
    // centre's length on that axis.
    _left->setScaleY(verticalScale);
    _right->setPosition(leftWidth + rescaledWidth, bottomHeight);
    _right->setScaleY(verticalScale);
    _bottom->setPosition(leftWidth, 0);
    _bottom->setScaleX(horizontalScale);
    _top->setPosition(leftWidth, bottomHeight + rescaledHeight);
    _top->setScaleX(horizontalScale);
    _centre->setPosition(leftWidth, bottomHeight);
}

void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    // Several size changes within a frame cost one layout, done before the parts are visited.
    if (_positionsAreDirty) {
        updatePositions();
        _positionsAreDirty = false;
    }
    Node::visit(renderer, parentTransform, parentTransformUpdated);
}

void Scale9Sprite::setOpacity(GLubyte opacity)
{
    if (!_batchNode)
        return;
    Node::setOpacity(opacity);
    // The parts are children of the batch and not of this node, so the value is handed to them
    // directly.
    for (Node* part : _batchNode->getChildren())
        part->setOpacity(opacity);
}

void Scale9Sprite::updateDisplayedOpacity(GLubyte parentOpacity)
{
    if (!_batchNode)
        return;
    Node::updateDisplayedOpacity(parentOpacity);
    for (Node* part : _batchNode->getChildren())
        part->updateDisplayedOpacity(parentOpacity);
}

void Scale9Sprite::setColor(const Color3B& color)
{
    if (!_batchNode)
        return;
    Node::setColor(color);
    for (Node* part : _batchNode->getChildren())
        part->setColor(color);
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor)
{
    if (!_batchNode)
        return;
    Node::updateDisplayedColor(parentColor);
    for (Node* part : _batchNode->getChildren())
        part->updateDisplayedColor(parentColor);
}

void Scale9Sprite::setOpacityModifyRGB(bool value)
{
    if (!_batchNode)
        return;
    _opacityModifyRGB = value;
    for (Node* part : _batchNode->getChildren())
        part->setOpacityModifyRGB(value);
}

std::string Scale9Sprite::getDescription() const
{
    char text[64];
    // The fixed text takes 23 characters and a 32-bit int at most 11, so the buffer holds any tag.
    std::snprintf(text, sizeof text, "<Scale9Sprite | Tag = %d>", _tag);
    return text;
}

} // namespace kiln::extension
