#pragma once
// One image inside a texture: its rectangle there, whether it is stored
// turned a quarter turn clockwise, its trim offset and untrimmed size, and
// the part of the untrimmed image that holds visible pixels.
#include <string>

#include "kiln/2d/Action.h"
#include "kiln/base/Ref.h"
#include "kiln/math/Geometry.h"

namespace kiln {

class Texture2D;

class SpriteFrame : public Ref, public Clonable {
public:
    // rect in points; the frame keeps it in pixels too.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& originalSizeInPixels);

    SpriteFrame() = default;
    ~SpriteFrame() override;
    SpriteFrame(const SpriteFrame&) = delete;
    SpriteFrame& operator=(const SpriteFrame&) = delete;

    SpriteFrame* clone() const override;

    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                         const Size& originalSizeInPixels);
    // No texture yet: it is fetched from the texture cache when asked for.
    bool initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels);

    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);

    const Vec2& getOffset() const { return _offset; }
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    const Rect& getRect() const { return _rect; }
    const Rect& getRectInPixels() const { return _rectInPixels; }
    bool isRotated() const { return _rotated; }
    const Size& getOriginalSize() const { return _originalSize; }
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    const Rect& getSourceColorRect() const { return _sourceColorRect; }
    void setSourceColorRect(const Rect& rect) { _sourceColorRect = rect; }
    const std::string& getTextureFilename() const { return _textureFilename; }

private:
    void setPixelValues(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                        const Size& originalSizeInPixels);

    Vec2 _offset;
    Size _originalSize;
    Rect _rectInPixels;
    Rect _sourceColorRect;
    bool _rotated = false;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _originalSizeInPixels;
    Texture2D* _texture = nullptr;
    std::string _textureFilename;
};

} // namespace kiln
