/*
 * Keeps one textured, coloured quad up to date and gets it drawn in one of two ways. Changes of
 * texture, frame, rect or flip go through setTextureRect, which recomputes corners and texture
 * coordinates, and colour changes go through updateColor. Without a batch node the corners stay in
 * local space and draw queues the quad with its transform. With one, setters only mark the sprite
 * dirty, and updateTransform later writes the corners in batch space into the shared atlas.
 * Adding, removing and reordering children must therefore keep the batch in step with the node
 * tree.
 */
#include "kiln/2d/Sprite.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <set>
#include <string>

#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationCache.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"
#include "kiln/renderer/TextureCache.h"

namespace kiln {

namespace {

TextureCache* textureCache() { return Director::getInstance()->getTextureCache(); }

float contentScaleFactor() { return Director::getInstance()->getContentScaleFactor(); }

Rect wholeTexture(const Texture2D* texture)
{
    const Size size = texture->getContentSize();
    return Rect(0, 0, size.width, size.height);
}

// The 2 by 2 opaque white texture shown by sprites given none, shared
// through the texture cache.
Texture2D* whiteTexture()
{
    if (Texture2D* texture = textureCache()->getTextureForKey(Sprite::WHITE_TEXTURE_KEY))
        return texture;
    // 2 x 2 texels of 4 bytes each make the 16 bytes.
    unsigned char texels[16];
    std::fill(std::begin(texels), std::end(texels), 255);
    auto* image = new Image();
    image->initWithRawData(texels, sizeof texels, 2, 2, 8);
    Texture2D* texture = textureCache()->addImage(image, Sprite::WHITE_TEXTURE_KEY);
    // Gives up the reference from new; only the texture is needed from here on.
    image->release();
    return texture;
}

// The frame shown in place of a missing one; null when even the error image
// cannot be loaded.
SpriteFrame* errorFrame()
{
    Texture2D* texture = textureCache()->addImage(Sprite::ERROR_TEXTURE);
    return texture ? SpriteFrame::createWithTexture(texture, wholeTexture(texture)) : nullptr;
}

} // namespace

Sprite* Sprite::create()
{
    return initAndAutorelease(new (std::nothrow) Sprite());
}

Sprite* Sprite::create(const std::string& filename)
{
    return initAndAutorelease(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return initAndAutorelease(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return initAndAutorelease(new (std::nothrow) Sprite(),
                              [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return initAndAutorelease(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

// An unknown name still yields a sprite, the placeholder, whereas initWithSpriteFrameName fails.
// Null is left for when the error image cannot be loaded either, or when the sprite cannot be
// made.
Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return createWithSpriteFrame(frame);
    Texture2D* texture = textureCache()->addImage(ERROR_TEXTURE);
    if (!texture)
        return nullptr;
    // The small placeholder alone: a name drawn over it would cover the game.
    // The log says which frame is missing, once per name.
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        log("Sprite: no sprite frame \"%s\", showing the placeholder", name.c_str());
    return createWithTexture(texture, wholeTexture(texture), false);
}

Sprite::~Sprite()
{
    safeRelease(_texture);
}

bool Sprite::init()
{
    // Goes past the one-argument form, which refuses null. setTexture then puts in the white
    // texture, and the zero rect leaves the sprite without a size.
    return initWithTexture(nullptr, Rect::ZERO);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    // A sprite made "from a texture" needs one to take its size from.
    if (!texture)
        return false;
    return initWithTexture(texture, wholeTexture(texture));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    return initWithTexture(texture, rect, false);
}

// The overload the others end in. A null texture is accepted here and becomes the white one.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    if (Node::init()) {
        // Cleared before setTexture is called, because setTexture ignores a sprite that has a
        // batch.
        _batchNode = nullptr;
        _recursiveDirty = false;
        setDirty(false);
        _opacityModifyRGB = true;
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _flippedX = _flippedY = false;
        setAnchorPoint(Vec2(0.5f, 0.5f));
        _offsetPosition = Vec2::ZERO;
        _quad = {};
        const Color4B white(255, 255, 255, 255);
        _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = white;

        setGLProgramState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));

        // The texture comes first: setTextureRect divides by its pixel size to get the texture
        // coordinates. setTexture also replaces the blend function and the opacity mode set above
        // with those that suit the texture.
        setTexture(texture);
        setTextureRect(rect, rotated, rect.size);
        setBatchNode(nullptr);
    }
    // A fresh sprite always needs its first quad built.
    _recursiveDirty = true;
    // Both marks are set at the end because setBatchNode(nullptr) has just cleared them.
    setDirty(true);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame)
        return false;
    // This first step treats the frame as an untrimmed, unrotated rect. setSpriteFrame then adds
    // the trim offset, the rotation and the original size, and needs the defaults set here to be
    // in place.
    const bool ok = initWithTexture(frame->getTexture(), frame->getRect());
    setSpriteFrame(frame);
    return ok;
}

bool Sprite::initWithSpriteFrameName(const std::string& name)
{
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::initWithFile(const std::string& filename)
{
    Texture2D* texture = textureCache()->addImage(filename);
    // A file that cannot be loaded gives false before any of the sprite is set up.
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    Texture2D* texture = textureCache()->addImage(filename);
    return texture && initWithTexture(texture, rect);
}

std::string Sprite::getDescription() const
{
    // setTexture does not change _texture while the sprite is batched, so the texture really drawn
    // is the atlas's.
    const Texture2D* texture = _batchNode && _textureAtlas ? _textureAtlas->getTexture() : _texture;
    return StringUtils::format("<Sprite | Tag = %d, TextureID = %d>", _tag,
                               texture ? static_cast<int>(texture->getName()) : 0);
}

void Sprite::setTexture(const std::string& filename)
{
    Texture2D* texture = textureCache()->addImage(filename);
    // An image that cannot be loaded leaves the sprite as it was.
    if (!texture)
        return;
    setTexture(texture);
    // The old rect was measured on the old texture, so the sprite goes back to showing the whole
    // image and takes its size.
    setTextureRect(wholeTexture(texture));
}

// Changes neither the rect nor the texture coordinates; the callers in this class follow up with
// setTextureRect. Null stands for the white texture.
void Sprite::setTexture(Texture2D* texture)
{
    if (!texture)
        texture = whiteTexture();
    // A batched sprite draws from the texture of its atlas, so a texture of its own is ignored.
    if (_batchNode || texture == _texture)
        return;
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
    updateBlendFunc();
}

// Texels already multiplied by alpha need a vertex colour multiplied in the same way, so the blend
// function and the opacity mode change together. A blend function set by hand is lost here and
// must be set again after a change of texture.
void Sprite::updateBlendFunc()
{
    if (!_texture || !_texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    } else {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    }
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

// rect is the trimmed part in points and untrimmedSize the full picture, which becomes the content
// size. For a 100 x 80 picture trimmed to 60 x 40 with the offset (5, -3), the quad's lower left
// corner is at 5 + 20 = 25 and -3 + 20 = 17; flipped in x it is at -5 + 20 = 15.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    // Stored first because setTextureCoords chooses its corner mapping by it.
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // Only this copy is mirrored. The member stays unflipped, so flipping twice leads back to the
    // same place.
    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX)
        relativeOffset.x = -relativeOffset.x;
    if (_flippedY)
        relativeOffset.y = -relativeOffset.y;
    _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2;

    // The corners of a batched quad are in batch space, so they are left to updateTransform, which
    // uploads them together with the new texture coordinates.
    if (_batchNode) {
        setDirty(true);
        return;
    }
    setLocalVertexPositions();
}

// Corners relative to the sprite's own origin, for a sprite that draws itself; the transform is
// applied later, through the quad command.
void Sprite::setLocalVertexPositions()
{
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
}

// Works in pixels: at a scale of 2, a rect with x 16 and width 32 in a texture 256 pixels wide
// gives left 32 / 256 = 0.125 and right 96 / 256 = 0.375. The parameter is a copy, so the caller's
// rect stays in points.
void Sprite::setTextureCoords(Rect rect)
{
    const float scale = contentScaleFactor();
    rect = Rect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale, rect.size.height * scale);

    // Must be the texture that will be drawn, since the division below uses its size.
    const Texture2D* texture = _batchNode && _textureAtlas ? _textureAtlas->getTexture() : _texture;
    if (!texture)
        return;
    const auto width = static_cast<float>(texture->getPixelsWide());
    const auto height = static_cast<float>(texture->getPixelsHigh());

    // A rotated frame lies in the texture turned a quarter clockwise, while rect keeps its upright
    // size. A 60 x 20 frame takes up 20 across and 60 down, hence height is added to x and width
    // to y.
    if (_rectRotated) {
        float left = rect.origin.x / width;
        float right = (rect.origin.x + rect.size.height) / width;
        float top = rect.origin.y / height;
        float bottom = (rect.origin.y + rect.size.width) / height;
        // Along the sprite's x axis the texture is walked from top to bottom, so a flip in x swaps
        // top and bottom, and one in y swaps left and right.
        if (_flippedX)
            std::swap(top, bottom);
        if (_flippedY)
            std::swap(left, right);
        _quad.bl.texCoords = {left, top};
        _quad.br.texCoords = {left, bottom};
        _quad.tl.texCoords = {right, top};
        _quad.tr.texCoords = {right, bottom};
    } else {
        float left = rect.origin.x / width;
        float right = (rect.origin.x + rect.size.width) / width;
        float top = rect.origin.y / height;
        float bottom = (rect.origin.y + rect.size.height) / height;
        if (_flippedX)
            std::swap(left, right);
        if (_flippedY)
            std::swap(top, bottom);
        // The v coordinate grows downwards in the image, so the lower corners take the larger
        // value.
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
    }
}

// An unknown name is passed on as null and ends in the error frame.
void Sprite::setSpriteFrame(const std::string& name)
{
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame)
        frame = errorFrame();
    // Without the error image there is nothing to show instead.
    if (!frame)
        return;
    // Stored before setTextureRect, which places the quad by it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    if (texture != _texture)
        setTexture(texture);
    _sourceColorRect = frame->getSourceColorRect();
    _rectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), _rectRotated, frame->getOriginalSize());
}

// Builds a new frame on each call, so its pointer never matches the frame that was set;
// isFrameDisplayed compares by content. The sprite keeps points and the frame is given pixels,
// hence the scaling. The offset passed on is the unflipped one, so a flip is not baked into the
// frame.
SpriteFrame* Sprite::getSpriteFrame() const
{
    const float scale = contentScaleFactor();
    return SpriteFrame::createWithTexture(
        _texture,
        Rect(_rect.origin.x * scale, _rect.origin.y * scale, _rect.size.width * scale, _rect.size.height * scale),
        _rectRotated, _unflippedOffsetPositionFromCenter * scale,
        Size(_contentSize.width * scale, _contentSize.height * scale));
}

// Equal means the same rect, GL texture name and trim offset. Rotation and original size are not
// compared.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    if (!frame)
        return false;
    const Texture2D* texture = frame->getTexture();
    return frame->getRect().equals(_rect) && texture && _texture && texture->getName() == _texture->getName() &&
           frame->getOffset() == _unflippedOffsetPositionFromCenter;
}

// Passing the present values through setTextureRect again is enough, since it mirrors both the
// trim offset and the texture coordinates. The quad's corners are not swapped, and the node's
// scale is not touched.
void Sprite::setFlippedX(bool flippedX)
{
    if (_flippedX == flippedX)
        return;
    _flippedX = flippedX;
    setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setFlippedY(bool flippedY)
{
    if (_flippedY == flippedY)
        return;
    _flippedY = flippedY;
    setTextureRect(_rect, _rectRotated, _contentSize);
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    if (_opacityModifyRGB == modify)
        return;
    _opacityModifyRGB = modify;
    // The multiplied or plain colour is baked into the quad, so a change of mode has to rebuild
    // it.
    updateColor();
}

// With premultiplying on, the colour (200, 100, 50) at opacity 128 becomes (100, 50, 25, 128),
// fractions cut off. With it off, the three channels stay as they are and only alpha carries the
// opacity.
void Sprite::updateColor()
{
    Color4B colour(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        const float alpha = static_cast<float>(_displayedOpacity) / 255.0f;
        colour.r = static_cast<GLubyte>(static_cast<float>(colour.r) * alpha);
        colour.g = static_cast<GLubyte>(static_cast<float>(colour.g) * alpha);
        colour.b = static_cast<GLubyte>(static_cast<float>(colour.b) * alpha);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = colour;

    if (_batchNode) {
        // A sprite with a place in the atlas uploads its quad right away; one without a place
        // waits for updateTransform.
        if (_atlasIndex != INDEX_NOT_INITIALIZED && _textureAtlas)
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        else
            setDirty(true);
    }
}

void Sprite::setShaded(bool on)
{
    // A second call with true must stop here, or the shaded colour would be saved as the original
    // and the real one lost.
    if (on == _shaded)
        return;
    _shaded = on;
    if (on) {
        _savedColor = getColor();
        _savedOpacity = getOpacity();
        setOpacity(70);
        setColor(Color3B::BLACK);
    } else {
        // Brings back what was saved when shading began, so a colour or opacity set in between is
        // dropped.
        setOpacity(_savedOpacity);
        setColor(_savedColor);
    }
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, bool transformUpdated)
{
    // The result is kept between frames and computed again only when the transform has changed.
    if (transformUpdated)
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds)
        return;
    // The quad is passed by address with its vertices in local space, and the transform goes along
    // with it.
    _quadCommand.init(_globalZOrder, _texture ? _texture->getName() : 0, getGLProgramState(), _blendFunc, &_quad, 1,
                      transform);
    renderer->addCommand(&_quadCommand);
}

// ---- The sprite's side of batching ----

void Sprite::markTransformDirty()
{
    // Several setters in a row walk the children only once. updateTransform clears the mark for a
    // batched sprite; one that draws itself keeps it and returns here.
    if (_recursiveDirty)
        return;
    _recursiveDirty = true;
    setDirty(true);
    if (!_children.empty())
        setDirtyRecursively(true);
}

void Sprite::setDirtyRecursively(bool value)
{
    _recursiveDirty = value;
    setDirty(value);
    // A child's corners in the batch are computed from its parent's transform, so a moved parent
    // makes the descendants stale too.
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            sprite->setDirtyRecursively(true);
    }
}

// This and the setters below store the value in Node and then mark the sprite. The mark is needed
// because a batched quad has its transform baked in: without it updateTransform would skip the
// sprite and the atlas would keep the old corners.
void Sprite::setScaleX(float scaleX)
{
    Node::setScaleX(scaleX);
    markTransformDirty();
}

void Sprite::setScaleY(float scaleY)
{
    Node::setScaleY(scaleY);
    markTransformDirty();
}

void Sprite::setScale(float scale)
{
    Node::setScale(scale);
    markTransformDirty();
}

void Sprite::setScale(float scaleX, float scaleY)
{
    Node::setScale(scaleX, scaleY);
    markTransformDirty();
}

void Sprite::setPosition(const Vec2& position)
{
    Node::setPosition(position);
    markTransformDirty();
}

void Sprite::setPosition(float x, float y)
{
    Node::setPosition(x, y);
    markTransformDirty();
}

void Sprite::setPositionZ(float positionZ)
{
    Node::setPositionZ(positionZ);
    markTransformDirty();
}

void Sprite::setSkewX(float skewX)
{
    Node::setSkewX(skewX);
    markTransformDirty();
}

void Sprite::setSkewY(float skewY)
{
    Node::setSkewY(skewY);
    markTransformDirty();
}

void Sprite::setAnchorPoint(const Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
    markTransformDirty();
}

// Visibility needs the mark as well, since a batched sprite is hidden by collapsing its quad in
// updateTransform.
void Sprite::setVisible(bool visible)
{
    Node::setVisible(visible);
    markTransformDirty();
}

void Sprite::setRotation(float rotation)
{
    Node::setRotation(rotation);
    markTransformDirty();
}

void Sprite::setRotationSkewX(float rotationX)
{
    Node::setRotationSkewX(rotationX);
    markTransformDirty();
}

void Sprite::setRotationSkewY(float rotationY)
{
    Node::setRotationSkewY(rotationY);
    markTransformDirty();
}

// Does not add the sprite to the atlas or give it an index; it only switches which way of drawing
// the sprite follows. Null returns it to drawing itself.
void Sprite::setBatchNode(SpriteBatchNode* batchNode)
{
    _batchNode = batchNode;
    if (batchNode) {
        _transformToBatch = Mat4::IDENTITY;
        _textureAtlas = batchNode->getTextureAtlas();
        return;
    }
    _atlasIndex = INDEX_NOT_INITIALIZED;
    _textureAtlas = nullptr;
    _recursiveDirty = false;
    setDirty(false);
    // The corners may still be in batch space, where the transform is already applied; left so,
    // draw would apply it a second time.
    setLocalVertexPositions();
}

void Sprite::addChild(Node* child, int localZOrder, int tag)
{
    // A child the node refuses (none, or one with a parent) must not reach
    // the atlas either.
    if (_batchNode && child && !child->getParent()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        // A batch draws quads from one atlas, and a node that is not a sprite has none to give, so
        // the child is refused and the tree stays unchanged.
        if (!sprite) {
            log("Sprite::addChild: %s is batched and takes sprites only, not %s", getDescription().c_str(),
                child->getDescription().c_str());
            return;
        }
        _batchNode->appendChild(sprite);
        // The new child may not belong where it was appended, so the order is marked for sorting
        // up to the batch.
        if (!_reorderChildDirty)
            setReorderChildDirtyRecursively();
    }
    Node::addChild(child, localZOrder, tag);
}

void Sprite::removeChild(Node* child, bool cleanup)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    // Only a direct child in the same batch is taken out of the atlas. This comes before Node lets
    // go of the child, which may destroy it.
    if (_batchNode && sprite && sprite->getParent() == this && sprite->getBatchNode() == _batchNode)
        _batchNode->removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_batchNode) {
        // Speaks to the batch directly: calling removeChild here would change _children while it
        // is being walked.
        for (Node* child : _children) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (sprite && sprite->getBatchNode() == _batchNode)
                _batchNode->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int localZOrder)
{
    // The batch is told once; further reorderings before the next sort find the mark already set.
    if (_batchNode && !_reorderChildDirty) {
        setReorderChildDirtyRecursively();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, localZOrder);
}

void Sprite::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    Node::sortAllChildren();
    // The draw order in a batch depends on the whole tree below it, so sorting goes down through
    // the children; a sprite that is not marked returns at once.
    if (_batchNode) {
        for (Node* child : _children)
            child->sortAllChildren();
    }
}

void Sprite::setLocalZOrder(int localZOrder)
{
    // Compared before the call below overwrites _localZOrder.
    const bool changed = localZOrder != _localZOrder;
    Node::setLocalZOrder(localZOrder);
    // The node's setter stores the new z before telling the parent, and a
    // batch skips reordering a child to the z it already has: without this
    // the batch would keep drawing the sprite at its old place.
    if (changed && _batchNode && _parent == _batchNode)
        _batchNode->Node::reorderChild(this, localZOrder);
}

void Sprite::setReorderChildDirtyRecursively()
{
    // An ancestor already marked has passed the mark on, so the climb can stop.
    if (_reorderChildDirty)
        return;
    _reorderChildDirty = true;
    // Up to, not including, the batch: every other ancestor inside it is a
    // sprite and passes the mark on in turn.
    if (_parent != _batchNode) {
        if (auto* parentSprite = dynamic_cast<Sprite*>(_parent))
            parentSprite->setReorderChildDirtyRecursively();
    }
}

void Sprite::updateTransform()
{
    // A self-rendered sprite keeps local positions: only a batch moves its
    // quad into batch space.
    if (_dirty && _batchNode) {
        // The batch node is the parent of top-level batched sprites; any other
        // parent inside a batch is a sprite.
        auto* parentSprite = _parent && _batchNode ? dynamic_cast<Sprite*>(_parent) : nullptr;
        // Hiding is inherited through _shouldBeHidden, so a visible sprite under a hidden parent
        // is hidden as well. The parent must have been updated before its children, because they
        // read this flag and its _transformToBatch.
        if (!_visible || (parentSprite && parentSprite->_shouldBeHidden)) {
            // Four equal corners cover no area: nothing is drawn, and the sprite keeps its place
            // in the atlas.
            _quad.bl.vertices = _quad.br.vertices = _quad.tl.vertices = _quad.tr.vertices = Vec3(0, 0, 0);
            _shouldBeHidden = true;
        } else {
            _shouldBeHidden = false;
            if (parentSprite)
                Mat4::multiply(parentSprite->_transformToBatch, getNodeToParentTransform(), &_transformToBatch);
            else
                _transformToBatch = getNodeToParentTransform();
            const float x1 = _offsetPosition.x;
            const float y1 = _offsetPosition.y;
            const float x2 = x1 + _rect.size.width;
            const float y2 = y1 + _rect.size.height;
            // The matrix is stored by columns: m[0] and m[1] are where the x axis goes, m[4] and
            // m[5] the y axis, m[12] and m[13] the shift. sr2 is negated here and subtracted
            // below, so x becomes x * m[0] + y * m[4] + tx. For a quarter turn counterclockwise
            // with the shift (10, 20), the corner (30, 0) lands on (10, 50).
            const float* m = _transformToBatch.m;
            const float tx = m[12];
            const float ty = m[13];
            const float cr = m[0];
            const float sr = m[1];
            const float cr2 = m[5];
            const float sr2 = -m[4];
            // Taken from the sprite itself, so the z of a parent sprite is not added.
            const float z = _positionZ;
            _quad.bl.vertices = Vec3(x1 * cr - y1 * sr2 + tx, x1 * sr + y1 * cr2 + ty, z);
            _quad.br.vertices = Vec3(x2 * cr - y1 * sr2 + tx, x2 * sr + y1 * cr2 + ty, z);
            _quad.tr.vertices = Vec3(x2 * cr - y2 * sr2 + tx, x2 * sr + y2 * cr2 + ty, z);
            _quad.tl.vertices = Vec3(x1 * cr - y2 * sr2 + tx, x1 * sr + y2 * cr2 + ty, z);
        }
        if (_textureAtlas)
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        // Cleared once the corners are written, so that the next setter marks the sprite and its
        // children again.
        _recursiveDirty = false;
        setDirty(false);
    }
    Node::updateTransform();
}

// Frames count from 0, so an animation of 4 takes 0 to 3. An unknown name or an index outside the
// range is logged and leaves the present frame showing.
void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex)
{
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) {
        log("Sprite: no animation named \"%s\"", animationName.c_str());
        return;
    }
    const Vector<AnimationFrame*>& frames = animation->getFrames();
    if (frameIndex < 0 || frameIndex >= frames.size()) {
        log("Sprite: animation \"%s\" has no frame %zd", animationName.c_str(), frameIndex);
        return;
    }
    setDisplayFrame(frames.at(frameIndex)->getSpriteFrame());
}

} // namespace kiln
