#include "kiln/2d/Label.h"

#include <new>

#include "kiln/2d/Sprite.h"
#include "kiln/base/StringUtils.h"
#include "kiln/renderer/Texture2D.h"

namespace kiln {

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    FontDefinition definition;
    definition.fontName = fontName;
    definition.fontSize = static_cast<int>(fontSize);
    // Dimensions are whole points.
    definition.dimensions = Size(static_cast<float>(static_cast<uint32_t>(dimensions.width)),
                                 static_cast<float>(static_cast<uint32_t>(dimensions.height)));
    definition.alignment = hAlignment;
    definition.vertAlignment = vAlignment;

    auto* label = new (std::nothrow) Label();
    if (!label)
        return nullptr;
    label->initWithSystemFont(text, definition);
    return autoreleased(label);
}

bool Label::initWithSystemFont(const std::string& text, const FontDefinition& definition)
{
    Node::init();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The label's colour and opacity tint its text.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _text = text;
    _fontDefinition = definition;
    auto* texture = new (std::nothrow) Texture2D();
    // Empty text, or a font the device cannot draw, gives an empty label.
    if (texture && texture->initWithString(text.c_str(), definition)) {
        _textSprite = Sprite::createWithTexture(texture);
        if (_textSprite) {
            _textSprite->setAnchorPoint(Vec2::ZERO);
            addChild(_textSprite);
            setContentSize(_textSprite->getContentSize());
        }
    }
    if (texture)
        texture->release();
    return true;
}

std::string Label::getDescription() const
{
    return StringUtils::format("<Label | Tag = %d, Label = '%s'>", _tag, _text.c_str());
}

} // namespace kiln
