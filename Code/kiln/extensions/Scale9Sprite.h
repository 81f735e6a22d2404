#pragma once
// A nine-slice sprite: one image cut by its cap insets into a three-by-three
// grid, so that panels and button backgrounds stretch to any size while the
// corners keep theirs. The nine parts are sprites in one batch node of
// capacity 9, so the whole panel is one draw.
//
// Cap insets name the centre cell in the region's own coordinates (origin
// top-left, y down); the zero rectangle cuts the image into thirds. Insets
// that reach outside the region are pulled back into it, so that no part
// ever samples outside the image.
#include <string>

#include "kiln/2d/Node.h"

namespace kiln {
class Sprite;
class SpriteBatchNode;
class SpriteFrame;
} // namespace kiln

namespace kiln::extension {

class Scale9Sprite : public Node {
public:
    // Empty (no image), anchored at its centre; never null.
    static Scale9Sprite* create();
    // Null when the frame is null.
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    // Null (with "Could not allocate Scale9Sprite()") for an unknown name.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);
    // Null (with a log line) when the image cannot be loaded.
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file);

    ~Scale9Sprite() override;
    Scale9Sprite(const Scale9Sprite&) = delete;
    Scale9Sprite& operator=(const Scale9Sprite&) = delete;

    // An image that cannot be loaded leaves the sprite empty and answers
    // false. A zero rect is the whole texture.
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    // Slices when the batch is given; answers true either way.
    virtual bool initWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, const Rect& capInsets);
    // Cuts again; false (and an empty sprite) for a null batch or one
    // without a texture.
    virtual bool updateWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, bool rotated,
                                     const Rect& capInsets);
    // The frame's size becomes the content size; the insets return to 0.
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);

    virtual Size getOriginalSize() const { return _originalSize; }
    virtual Size getPreferredSize() const { return _preferredSize; }
    virtual void setPreferredSize(const Size& size);
    virtual Rect getCapInsets() const { return _capInsets; }
    // Keeps the content size.
    virtual void setCapInsets(const Rect& capInsets);
    virtual float getInsetLeft() const { return _insetLeft; }
    virtual void setInsetLeft(float insetLeft);
    virtual float getInsetTop() const { return _insetTop; }
    virtual void setInsetTop(float insetTop);
    virtual float getInsetRight() const { return _insetRight; }
    virtual void setInsetRight(float insetRight);
    virtual float getInsetBottom() const { return _insetBottom; }
    virtual void setInsetBottom(float insetBottom);

    bool init() override;
    void setContentSize(const Size& size) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;
    // Each does nothing at all while there is no image.
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    // "<Scale9Sprite | Tag = %d>".
    std::string getDescription() const override;

    // The cut actually used (capInsets after thirds and clamping), in the
    // region's coordinates; the region and whether it lies turned.
    const Rect& getCapInsetsInternal() const { return _capInsetsInternal; }
    const Rect& getSpriteRect() const { return _spriteRect; }
    bool isSpriteFrameRotated() const { return _spriteFrameRotated; }
    SpriteBatchNode* getBatchNode() const { return _batchNode; }

    // The parts, null while empty.
    Sprite* getTopLeft() const { return _topLeft; }
    Sprite* getTop() const { return _top; }
    Sprite* getTopRight() const { return _topRight; }
    Sprite* getLeft() const { return _left; }
    Sprite* getCentre() const { return _centre; }
    Sprite* getRight() const { return _right; }
    Sprite* getBottomLeft() const { return _bottomLeft; }
    Sprite* getBottom() const { return _bottom; }
    Sprite* getBottomRight() const { return _bottomRight; }

protected:
    Scale9Sprite();

    void updatePositions();
    void updateCapInset();
    void releaseParts();

    bool _spritesGenerated = false;
    Rect _spriteRect;
    bool _spriteFrameRotated = false;
    Rect _capInsetsInternal;
    bool _positionsAreDirty = false;
    SpriteBatchNode* _batchNode = nullptr;
    Sprite* _topLeft = nullptr;
    Sprite* _top = nullptr;
    Sprite* _topRight = nullptr;
    Sprite* _left = nullptr;
    Sprite* _centre = nullptr;
    Sprite* _right = nullptr;
    Sprite* _bottomLeft = nullptr;
    Sprite* _bottom = nullptr;
    Sprite* _bottomRight = nullptr;
    bool _opacityModifyRGB = false;
    Size _originalSize;
    Size _preferredSize;
    Rect _capInsets;
    float _insetLeft = 0;
    float _insetTop = 0;
    float _insetRight = 0;
    float _insetBottom = 0;
};

} // namespace kiln::extension
