/*
 * Describes a rectangle of a texture, with its offset and untrimmed size, both in pixels and
 * divided by the director's content scale factor. The pixel values are the input and the scaled
 * ones are derived from them in one place. The texture is either held directly or named by a file
 * and fetched through the texture cache when asked for.
 */
#include "kiln/2d/SpriteFrame.h"

#include "kiln/base/Director.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace kiln {

namespace {

float contentScaleFactor() { return Director::getInstance()->getContentScaleFactor(); }

} // namespace

// Takes an unscaled rectangle: at factor 2, (10, 20, 30, 40) becomes (20, 40, 60, 80) in pixels,
// and setPixelValues divides it back. The frame counts as untrimmed, with no offset and the
// rectangle's size as its original size.
SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    const float scale = contentScaleFactor();
    const Rect rectInPixels(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                            rect.size.height * scale);
    return createWithTexture(texture, rectInPixels, false, Vec2::ZERO, rectInPixels.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                            const Vec2& offsetInPixels, const Size& originalSizeInPixels)
{
    auto* frame = new SpriteFrame();
    frame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return autoreleased(frame);
}

SpriteFrame::~SpriteFrame()
{
    safeRelease(_texture);
}

SpriteFrame* SpriteFrame::clone() const
{
    auto* copy = new SpriteFrame();
    copy->initWithTextureFilename(_textureFilename, _rectInPixels, _rotated, _offsetInPixels, _originalSizeInPixels);
    // Has to follow the init, which clears the texture. The member is copied rather than
    // getTexture(), so cloning a frame known only by file name loads nothing.
    copy->setTexture(_texture);
    return autoreleased(copy);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& originalSizeInPixels)
{
    setTexture(texture);
    setPixelValues(rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& originalSizeInPixels)
{
    // A held texture would win over the file name in getTexture, so it is dropped first.
    setTexture(nullptr);
    _textureFilename = filename;
    setPixelValues(rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return true;
}

void SpriteFrame::setPixelValues(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                                 const Size& originalSizeInPixels)
{
    // The factor is read once per call; a frame does not follow a later change until its values
    // are set again.
    const float scale = contentScaleFactor();
    _rectInPixels = rectInPixels;
    _rect = Rect(rectInPixels.origin.x / scale, rectInPixels.origin.y / scale, rectInPixels.size.width / scale,
                 rectInPixels.size.height / scale);
    _offsetInPixels = offsetInPixels;
    _offset = Vec2(offsetInPixels.x / scale, offsetInPixels.y / scale);
    _originalSizeInPixels = originalSizeInPixels;
    _originalSize = Size(originalSizeInPixels.width / scale, originalSizeInPixels.height / scale);
    _rotated = rotated;
}

// A held texture comes first, then the file name; a frame with neither gives null.
Texture2D* SpriteFrame::getTexture() const
{
    if (_texture)
        return _texture;
    // Not kept: the texture cache holds it and hands it back next time.
    if (!_textureFilename.empty())
        return Director::getInstance()->getTextureCache()->addImage(_textureFilename);
    return nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    // Setting the same texture again must not add a second reference, as the destructor releases
    // just one.
    if (texture == _texture)
        return;
    // The new texture is retained before the old one is released, so letting go of the old cannot
    // take the new one with it. Null is accepted and leaves the frame without a held texture.
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
}

} // namespace kiln
