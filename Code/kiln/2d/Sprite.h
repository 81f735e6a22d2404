#pragma once
// A node that shows one rectangle of a texture as a single quad, tinted by
// its displayed colour and opacity. It draws itself with its own quad
// command, or, while it belongs to a sprite batch node, keeps its quad in the
// batch's texture atlas and is drawn with the whole batch.
#include <string>
#include <sys/types.h>

#include "kiln/2d/Node.h"
#include "kiln/2d/TextureProtocol.h"
#include "kiln/math/Mat4.h"
#include "kiln/renderer/QuadCommand.h"
#include "kiln/renderer/Types.h"

namespace kiln {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

class Sprite : public Node, public TextureProtocol {
public:
    // The image shown for every frame name the sprite-frame cache lacks.
    static constexpr const char* ERROR_TEXTURE = "error_texture.png";
    // The texture cache key of the 2 by 2 white texture of sprites made
    // without one.
    static constexpr const char* WHITE_TEXTURE_KEY = "/kl_2x2_white_image";
    static constexpr ssize_t INDEX_NOT_INITIALIZED = -1;

    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Never null while the error image can be loaded: an unknown name shows
    // that image.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    ~Sprite() override;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    virtual void setTexture(const std::string& filename);
    void setTexture(Texture2D* texture) override;
    Texture2D* getTexture() const override { return _texture; }
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect) { _rect = rect; }
    virtual void setSpriteFrame(const std::string& name);
    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new autoreleased frame describing what the sprite shows.
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
    virtual SpriteFrame* displayFrame() const { return getSpriteFrame(); }
    virtual bool isDirty() const { return _dirty; }
    virtual void setDirty(bool dirty) { _dirty = dirty; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    std::string getDescription() const override;

    // Transform setters also mark a batched sprite's quad for recomputing.
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setPositionZ(float positionZ) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    using Node::setAnchorPoint;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;

    // While batched, children must be sprites: they join the batch's atlas
    // and its drawing order.
    void addChild(Node* child, int localZOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;
    void setLocalZOrder(int localZOrder) override;

    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using Node::draw;
    // Batched: recomputes the quad into the atlas when dirty.
    void updateTransform() override;

    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    bool init() override;
    void updateColor() override;

    // Darkens the sprite (black at opacity 70) and brings back its colour
    // and opacity when switched off.
    void setShaded(bool on);
    bool isShaded() const { return _shaded; }
    const Rect& getSourceColorRect() const { return _sourceColorRect; }

    bool isFlippedX() const { return _flippedX; }
    void setFlippedX(bool flippedX);
    bool isFlippedY() const { return _flippedY; }
    void setFlippedY(bool flippedY);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    // Used by the batch node.
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }
    ssize_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(ssize_t atlasIndex) { _atlasIndex = atlasIndex; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas) { _textureAtlas = textureAtlas; }
    bool isRecursiveDirty() const { return _recursiveDirty; }
    bool shouldBeHidden() const { return _shouldBeHidden; }
    const Mat4& getTransformToBatch() const { return _transformToBatch; }

    // Shows the sprite frame of the animation frame at frameIndex of the
    // animation cached under animationName. A missing animation or an index
    // out of range logs a line and changes nothing.
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);

protected:
    Sprite() = default;

    virtual void setTextureCoords(Rect rect);
    virtual void updateBlendFunc();
    virtual void setDirtyRecursively(bool value);
    // Marks this sprite and its sprite ancestors inside the batch for
    // re-sorting.
    virtual void setReorderChildDirtyRecursively();

    // Marks a batched sprite after a transform change.
    void markTransformDirty();
    // The quad's corners from offsetPosition and the rectangle, at z 0.
    void setLocalVertexPositions();

    // What every frame reads first, right after the node's own per-frame
    // fields: the command and the quad it points at sit side by side, as
    // the renderer reads them.
    bool _dirty = false;
    bool _recursiveDirty = false;
    bool _insideBounds = true;
    SpriteBatchNode* _batchNode = nullptr;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    QuadCommand _quadCommand;
    V3F_C4B_T2F_Quad _quad{};

    TextureAtlas* _textureAtlas = nullptr;
    ssize_t _atlasIndex = INDEX_NOT_INITIALIZED;
    bool _shouldBeHidden = false;
    bool _rectRotated = false;
    bool _opacityModifyRGB = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _shaded = false;
    Mat4 _transformToBatch;
    Rect _rect;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    Color3B _savedColor;
    GLubyte _savedOpacity = 255;
    Rect _sourceColorRect;
};

} // namespace kiln
