#pragma once
// A run of equally sized cells cut from one texture (a grid of items), held
// as quads in a texture atlas and drawn with one quad command. Subclasses
// fill the quads and rebuild them in updateAtlasValues.
#include "kiln/2d/Node.h"
#include "kiln/2d/TextureProtocol.h"
#include "kiln/renderer/QuadCommand.h"

namespace kiln {

class TextureAtlas;

class AtlasNode : public Node, public TextureProtocol {
public:
    AtlasNode() = default;
    ~AtlasNode() override;

    // Fails (and changes nothing worth keeping) without a texture, with an
    // item width or height that is not positive or a negative quad count.
    bool initWithTexture(Texture2D* texture, int itemWidth, int itemHeight, ssize_t quadsToDraw);

    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;

    void setOpacity(GLubyte opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    // Subclasses rebuild their quads here.
    virtual void updateAtlasValues() {}

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Takes effect at the next calculateMaxItems.
    void setIgnoreContentScaleFactor(bool ignore) { _ignoreContentScaleFactor = ignore; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    ssize_t getQuadsToDraw() const { return _quadsToDraw; }
    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }

protected:
    void calculateMaxItems();
    void updateBlendFunc();

    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    Color3B _colorUnmodified{0, 0, 0};
    TextureAtlas* _textureAtlas = nullptr;
    bool _isOpacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    ssize_t _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;
};

} // namespace kiln
