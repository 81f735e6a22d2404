#include "kiln/2d/LabelAtlas.h"

#include <algorithm>
#include <new>

#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

namespace kiln {

LabelAtlas* LabelAtlas::create()
{
    return initAndAutorelease(new (std::nothrow) LabelAtlas(), [](LabelAtlas*) { return true; });
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap)
{
    if (!AtlasNode::initWithTexture(texture, itemWidth, itemHeight, static_cast<ssize_t>(text.size())))
        return false;
    _mapStartChar = startCharMap;
    setString(text);
    return true;
}

std::string LabelAtlas::getDescription() const
{
    return StringUtils::format("<LabelAtlas | Tag = %d, Label = '%s'>", _tag, _string.c_str());
}

void LabelAtlas::updateAtlasValues()
{
    if (!_textureAtlas || _string.empty())
        return;
    const Texture2D* texture = _textureAtlas->getTexture();
    const auto textureWide = static_cast<float>(texture->getPixelsWide());
    const auto textureHigh = static_cast<float>(texture->getPixelsHigh());
    const float scale = _ignoreContentScaleFactor ? 1.0f : Director::getInstance()->getContentScaleFactor();
    const float itemWide = static_cast<float>(_itemWidth) * scale;
    const float itemHigh = static_cast<float>(_itemHeight) * scale;
    const auto itemWidth = static_cast<float>(_itemWidth);
    const auto itemHeight = static_cast<float>(_itemHeight);
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);

    // Text the atlas has no room for is not drawn.
    const auto length = std::min(static_cast<ssize_t>(_string.size()), _textureAtlas->getCapacity());
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    for (ssize_t i = 0; i < length; ++i) {
        const int cell = (static_cast<unsigned char>(_string[i]) - _mapStartChar) & 0xFF;
        const int row = _itemsPerRow != 0 ? cell / _itemsPerRow : 0;
        const int column = _itemsPerRow != 0 ? cell % _itemsPerRow : cell;

        const float left = itemWide * static_cast<float>(column) / textureWide;
        const float right = left + itemWide / textureWide;
        const float top = itemHigh * static_cast<float>(row) / textureHigh;
        const float bottom = top + itemHigh / textureHigh;
        V3F_C4B_T2F_Quad& quad = quads[i];
        quad.tl.texCoords = {left, top};
        quad.tr.texCoords = {right, top};
        quad.bl.texCoords = {left, bottom};
        quad.br.texCoords = {right, bottom};

        const float x = static_cast<float>(i) * itemWidth;
        quad.bl.vertices = Vec3(x, 0.0f, 0.0f);
        quad.br.vertices = Vec3(x + itemWidth, 0.0f, 0.0f);
        quad.tl.vertices = Vec3(x, itemHeight, 0.0f);
        quad.tr.vertices = Vec3(x + itemWidth, itemHeight, 0.0f);
        quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = color;
    }
    if (length > _textureAtlas->getTotalQuads())
        _textureAtlas->increaseTotalQuadsWith(length - _textureAtlas->getTotalQuads());
}

void LabelAtlas::setString(const std::string& text)
{
    const auto length = static_cast<ssize_t>(text.size());
    if (_textureAtlas && length > _textureAtlas->getTotalQuads()) {
        // Past the largest atlas the text is cut rather than lost whole.
        if (length > TextureAtlas::MAX_CAPACITY)
            log("LabelAtlas::setString: only the first %zd of %zd characters are drawn", TextureAtlas::MAX_CAPACITY,
                length);
        _textureAtlas->resizeCapacity(std::min(length, TextureAtlas::MAX_CAPACITY));
    }
    _string = text;
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(length * _itemWidth), static_cast<float>(_itemHeight)));
    _quadsToDraw = length;
}

void LabelAtlas::updateColor()
{
    if (!_textureAtlas)
        return;
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    const auto length = std::min(static_cast<ssize_t>(_string.size()), _textureAtlas->getCapacity());
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    for (ssize_t i = 0; i < length; ++i) {
        V3F_C4B_T2F_Quad quad = quads[i];
        quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = color;
        _textureAtlas->updateQuad(&quad, i);
    }
}

} // namespace kiln
