/*
 * Passes each change of text, font or alignment to the label, then calls labelChanged(), which
 * offers the label's new size to the widget and marks the fit as due. adaptRenderers() later runs
 * that fit, which boxes, scales and centres the label. The fitted scale is remembered, because the
 * press handlers grow the label from it and return to it.
 */
#include "kiln/ui/UIText.h"

#include <new>

#include "kiln/2d/FontAtlasCache.h"
#include "kiln/2d/Label.h"
#include "kiln/platform/FileUtils.h"

namespace kiln::ui {

namespace {

// Fractions are cut, so 120.9 becomes 120. NaN fails the comparison and gives 0. The upper bound
// keeps the cast within range, since converting a float too large for the type is undefined.
unsigned int toDimension(float value)
{
    // Negative or non-finite sizes give no box on that side.
    return value > 0 && value < 4294967295.0f ? static_cast<unsigned int>(value) : 0u;
}

} // namespace

Text* Text::create()
{
    return initAndAutorelease(new (std::nothrow) Text());
}

Text* Text::create(const std::string& text, const std::string& fontName, int fontSize)
{
    return initAndAutorelease(new (std::nothrow) Text(),
                              [&](Text* made) { return made->init(text, fontName, fontSize); });
}

Ref* Text::createInstance()
{
    return create();
}

// The base init has to succeed first, as the next line already uses the label that initRenderer()
// creates.
bool Text::init(const std::string& text, const std::string& fontName, int fontSize)
{
    if (!Widget::init())
        return false;
    _labelRenderer->setString(text);
    labelChanged();
    // The name goes before the size: setFontName() decides _type, and setFontSize() uses it to
    // choose which label setting to write.
    setFontName(fontName);
    setFontSize(fontSize);
    return true;
}

void Text::initRenderer()
{
    _labelRenderer = Label::create();
    addProtectedChild(_labelRenderer, -1, -1);
}

void Text::labelChanged()
{
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

void Text::setText(const std::string& text)
{
    _labelRenderer->setString(text);
    labelChanged();
}

const std::string& Text::getStringValue() const
{
    return _labelRenderer->getString();
}

// A name that is empty or matches no file is not an error; it is passed on as a system font name.
void Text::setFontName(const std::string& name)
{
    if (!name.empty() && FileUtils::getInstance()->isFileExist(name)) {
        // The current configuration is copied and edited, so its other settings survive the change
        // of font.
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = _fontSize;
        _labelRenderer->setTTFConfig(config);
        _type = Type::TTF;
    } else {
        _labelRenderer->setSystemFontName(name);
        _type = Type::SYSTEM;
    }
    _fontName = name;
    labelChanged();
}

void Text::setFontSize(int size)
{
    if (_type == Type::TTF) {
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontSize = size;
        _labelRenderer->setTTFConfig(config);
    } else {
        _labelRenderer->setSystemFontSize(static_cast<float>(size));
    }
    _fontSize = size;
    labelChanged();
}

void Text::setTextAreaSize(const Size& size)
{
    _labelRenderer->setDimensions(toDimension(size.width), toDimension(size.height));
    labelChanged();
}

// The label takes both alignments in one call, so the other one is read back and passed along
// unchanged.
void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    _labelRenderer->setAlignment(alignment, _labelRenderer->getVerticalAlignment());
    labelChanged();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    _labelRenderer->setAlignment(_labelRenderer->getTextAlignment(), alignment);
    labelChanged();
}

Node* Text::getVirtualRenderer()
{
    return _labelRenderer;
}

const Size& Text::getVirtualRendererSize() const
{
    return _labelRenderer->getContentSize();
}

void Text::onPressStateChangedToNormal()
{
    if (!_touchScaleChangeEnabled)
        return;
    _labelRenderer->setScaleX(_normalScaleValueX);
    _labelRenderer->setScaleY(_normalScaleValueY);
}

// Adds to the fitted scale instead of multiplying it: with an offset of 0.5, a scale of 1 becomes
// 1.5 and 2 becomes 2.5. Starting from the stored value keeps repeated presses from building up.
void Text::onPressStateChangedToPressed()
{
    if (!_touchScaleChangeEnabled)
        return;
    _labelRenderer->setScaleX(_normalScaleValueX + _onSelectedScaleOffset);
    _labelRenderer->setScaleY(_normalScaleValueY + _onSelectedScaleOffset);
}

void Text::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelRendererAdaptDirty = true;
}

void Text::adaptRenderers()
{
    if (_labelRendererAdaptDirty) {
        labelScaleChangedWithSize();
        _labelRendererAdaptDirty = false;
    }
}

void Text::labelScaleChangedWithSize()
{
    if (_ignoreSize) {
        // Zero on both sides removes the box, so the label takes the size of its text.
        _labelRenderer->setDimensions(0, 0);
        _labelRenderer->setScale(1.0f);
        _normalScaleValueX = _normalScaleValueY = 1.0f;
    } else {
        // The box must be set before the label is measured, because it affects the content size
        // used as divisor below. A widget 200 wide with a label measuring 100 gets a horizontal
        // scale of 2.
        _labelRenderer->setDimensions(toDimension(_size.width), toDimension(_size.height));
        const Size t = _labelRenderer->getContentSize();
        // An empty label would cause a division by zero; the remembered press scales keep their
        // earlier values.
        if (t.width <= 0 || t.height <= 0) {
            _labelRenderer->setScale(1.0f);
            return;
        }
        const float sx = _size.width / t.width;
        const float sy = _size.height / t.height;
        _labelRenderer->setScaleX(sx);
        _labelRenderer->setScaleY(sy);
        _normalScaleValueX = sx;
        _normalScaleValueY = sy;
    }
    _labelRenderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
}

void Text::updateTextureColor()
{
    updateColorToRenderer(_labelRenderer);
}

void Text::updateTextureOpacity()
{
    updateOpacityToRenderer(_labelRenderer);
}

void Text::updateTextureRGBA()
{
    updateRGBAToRenderer(_labelRenderer);
}

void Text::updateFlippedX()
{
    _labelRenderer->setScaleX(_flippedX ? -1.0f : 1.0f);
}

void Text::updateFlippedY()
{
    _labelRenderer->setScaleY(_flippedY ? -1.0f : 1.0f);
}

Widget* Text::createCloneInstance()
{
    return Text::create();
}

// A widget that is not a Text is ignored. The font name comes first, because it settles whether
// the size is written as a TrueType or a system font size.
void Text::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Text*>(widget);
    if (!model)
        return;
    setFontName(model->_fontName);
    // The model's own size: a TrueType model's label keeps no system size.
    setFontSize(model->_fontSize);
    setText(model->_labelRenderer->getString());
    _touchScaleChangeEnabled = model->_touchScaleChangeEnabled;
    setTextHorizontalAlignment(model->_labelRenderer->getTextAlignment());
    setTextVerticalAlignment(model->_labelRenderer->getVerticalAlignment());
    // A side without a box reads as 0 and toDimension() keeps it at 0, so a model without a text
    // area gives a copy without one.
    const Size dimensions = model->_labelRenderer->getDimensions();
    setTextAreaSize(dimensions);
}

} // namespace kiln::ui
