/*
 * Sets up a texture atlas for a grid of items and queues its quads for drawing. Initialisation
 * derives the grid size, blend function and colour handling from the texture. When
 * _isOpacityModifyRGB is set, the colour passed to Node is scaled by the opacity, while
 * _colorUnmodified keeps the requested one so that it can be scaled afresh.
 */
#include "kiln/2d/AtlasNode.h"

#include <algorithm>

#include "kiln/base/Log.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

namespace kiln {

AtlasNode::~AtlasNode()
{
    safeRelease(_textureAtlas);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int itemWidth, int itemHeight, ssize_t quadsToDraw)
{
    // A zero cell size would divide the texture into infinitely many items.
    if (!texture || itemWidth <= 0 || itemHeight <= 0 || quadsToDraw < 0) {
        log("AtlasNode: refusing a texture %p with items of %d x %d and %zd quads",
            static_cast<void*>(texture), itemWidth, itemHeight, quadsToDraw);
        return false;
    }
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _colorUnmodified = Color3B::WHITE;
    _isOpacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    // A repeated initialisation drops the atlas of the previous one.
    safeRelease(_textureAtlas);
    _textureAtlas = new TextureAtlas();
    _textureAtlas->initWithTexture(texture, quadsToDraw);

    updateBlendFunc();
    _isOpacityModifyRGB = texture->hasPremultipliedAlpha();
    calculateMaxItems();
    _quadsToDraw = quadsToDraw;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void AtlasNode::calculateMaxItems()
{
    const Texture2D* texture = _textureAtlas->getTexture();
    const Size size = _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // The casts round down, so a partial cell at the edge is not counted: a width of 100 with
    // items 32 wide gives 3 per row.
    _itemsPerRow = static_cast<int>(size.width / static_cast<float>(_itemWidth));
    _itemsPerColumn = static_cast<int>(size.height / static_cast<float>(_itemHeight));
}

void AtlasNode::updateBlendFunc()
{
    if (!_textureAtlas->getTexture()->hasPremultipliedAlpha())
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, bool)
{
    // The atlas is null until initWithTexture has accepted a texture.
    if (!_textureAtlas)
        return;
    // Never hand the renderer more quads than the atlas holds.
    const ssize_t count = std::min(_quadsToDraw, _textureAtlas->getCapacity());
    _quadCommand.init(_globalZOrder, _textureAtlas->getTexture()->getName(), getGLProgramState(), _blendFunc,
                      _textureAtlas->getQuads(), count, transform);
    renderer->addCommand(&_quadCommand);
}

const Color3B& AtlasNode::getColor() const
{
    return _isOpacityModifyRGB ? _colorUnmodified : Node::getColor();
}

void AtlasNode::setColor(const Color3B& color)
{
    _colorUnmodified = color;
    Color3B shown = color;
    if (_isOpacityModifyRGB) {
        // Premultiplies by the displayed opacity: a channel of 200 at opacity 128 becomes 200 *
        // 128 / 255 = 100.
        shown.r = static_cast<GLubyte>(color.r * _displayedOpacity / 255);
        shown.g = static_cast<GLubyte>(color.g * _displayedOpacity / 255);
        shown.b = static_cast<GLubyte>(color.b * _displayedOpacity / 255);
    }
    Node::setColor(shown);
}

void AtlasNode::setOpacity(GLubyte opacity)
{
    Node::setOpacity(opacity);
    // Scales again from the unmodified colour; starting from the shown one would darken it further
    // with each change.
    if (_isOpacityModifyRGB)
        setColor(_colorUnmodified);
}

void AtlasNode::setOpacityModifyRGB(bool modify)
{
    // Read and copied before the flag changes, because getColor picks its source by the flag: once
    // cleared, it would return the colour already scaled by opacity.
    const Color3B color = getColor();
    _isOpacityModifyRGB = modify;
    setColor(color);
}

Texture2D* AtlasNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture)
{
    if (!_textureAtlas || !texture)
        return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
    _isOpacityModifyRGB = texture->hasPremultipliedAlpha();
}

} // namespace kiln
