#include "kiln/ui/UIButton.h"

#include <new>

#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/Scale9Sprite.h"
#include "kiln/ui/UIScale9Renderer.h"

namespace kiln::ui {

namespace {

constexpr float kZoomActionDuration = 0.05f;
constexpr float kPressZoom = 0.1f;
const Color3B kPressedGrey(166, 166, 166);

} // namespace

Button* Button::create()
{
    return initAndAutorelease(new (std::nothrow) Button());
}

Button* Button::create(const std::string& normal, const std::string& selected, const std::string& disabled,
                       TextureResType type)
{
    return initAndAutorelease(new (std::nothrow) Button(),
                              [&](Button* made) { return made->init(normal, selected, disabled, type); });
}

Ref* Button::createInstance()
{
    return create();
}

bool Button::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                  TextureResType type)
{
    if (!Widget::init())
        return false;
    loadTextureNormal(normal, type);
    loadTexturePressed(selected, type);
    loadTextureDisabled(disabled, type);
    return true;
}

void Button::initRenderer()
{
    _buttonNormalRenderer = Sprite::create();
    _buttonClickedRenderer = Sprite::create();
    _buttonDisableRenderer = Sprite::create();
    addProtectedChild(_buttonNormalRenderer, -2, -1);
    addProtectedChild(_buttonClickedRenderer, -2, -1);
    addProtectedChild(_buttonDisableRenderer, -2, -1);
    _titleRenderer = Label::create();
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_titleRenderer, -1, -1);
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType type)
{
    loadTextureNormal(normal, type);
    loadTexturePressed(selected, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadState(Node* renderer, const std::string& name, TextureResType type, const Rect& capInsets)
{
    scale9::loadTexture(renderer, _scale9Enabled, name, type);
    scale9::setCapInsets(renderer, _scale9Enabled, capInsets);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _normalFileName = name;
    _normalTexType = type;
    loadState(_buttonNormalRenderer, name, type, _capInsetsNormal);
    _normalTextureSize = _buttonNormalRenderer->getContentSize();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(_buttonNormalRenderer);
    updateContentSizeWithTextureSize(_normalTextureSize);
    _normalTextureLoaded = true;
    _normalTextureAdaptDirty = true;
}

void Button::loadTexturePressed(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _clickedFileName = name;
    _pressedTexType = type;
    loadState(_buttonClickedRenderer, name, type, _capInsetsPressed);
    _pressedTextureSize = _buttonClickedRenderer->getContentSize();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(_buttonClickedRenderer);
    _pressedTextureLoaded = true;
    _pressedTextureAdaptDirty = true;
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _disabledFileName = name;
    _disabledTexType = type;
    loadState(_buttonDisableRenderer, name, type, _capInsetsDisabled);
    _disabledTextureSize = _buttonDisableRenderer->getContentSize();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(_buttonDisableRenderer);
    _disabledTextureLoaded = true;
    _disabledTextureAdaptDirty = true;
}

void Button::setCapInsets(const Rect& capInsets)
{
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets)
{
    _capInsetsNormal = capInsets;
    scale9::setCapInsets(_buttonNormalRenderer, _scale9Enabled, capInsets);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets)
{
    _capInsetsPressed = capInsets;
    scale9::setCapInsets(_buttonClickedRenderer, _scale9Enabled, capInsets);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets)
{
    _capInsetsDisabled = capInsets;
    scale9::setCapInsets(_buttonDisableRenderer, _scale9Enabled, capInsets);
}

void Button::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled)
        return;
    _brightStyle = BrightStyle::NONE;
    _scale9Enabled = enabled;
    removeProtectedChild(_buttonNormalRenderer, true);
    removeProtectedChild(_buttonClickedRenderer, true);
    removeProtectedChild(_buttonDisableRenderer, true);
    _buttonNormalRenderer = scale9::createRenderer(_scale9Enabled);
    _buttonClickedRenderer = scale9::createRenderer(_scale9Enabled);
    _buttonDisableRenderer = scale9::createRenderer(_scale9Enabled);
    loadTextureNormal(_normalFileName, _normalTexType);
    loadTexturePressed(_clickedFileName, _pressedTexType);
    loadTextureDisabled(_disabledFileName, _disabledTexType);
    addProtectedChild(_buttonNormalRenderer, -2, -1);
    addProtectedChild(_buttonClickedRenderer, -2, -1);
    addProtectedChild(_buttonDisableRenderer, -2, -1);
    scale9::adaptIgnoreSizeToSwitch(this, _scale9Enabled, _prevIgnoreSize);
    setCapInsetsNormalRenderer(_capInsetsNormal);
    setCapInsetsPressedRenderer(_capInsetsPressed);
    setCapInsetsDisabledRenderer(_capInsetsDisabled);
    setBright(_bright);
}

void Button::ignoreContentAdaptWithSize(bool ignore)
{
    if (_scale9Enabled && ignore)
        return;
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

Node* Button::getVirtualRenderer()
{
    if (!_bright)
        return _buttonDisableRenderer;
    switch (_brightStyle) {
    case BrightStyle::NORMAL: return _buttonNormalRenderer;
    case BrightStyle::HIGHLIGHT: return _buttonClickedRenderer;
    default: return nullptr;
    }
}

void Button::onPressStateChangedToNormal()
{
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisableRenderer->setVisible(false);
    if (_pressedTextureLoaded) {
        if (_pressedActionEnabled) {
            _buttonNormalRenderer->stopAllActions();
            _buttonClickedRenderer->stopAllActions();
            _buttonNormalRenderer->runAction(
                ScaleTo::create(kZoomActionDuration, _normalTextureScaleXInSize, _normalTextureScaleYInSize));
            _buttonClickedRenderer->setScale(_pressedTextureScaleXInSize, _pressedTextureScaleYInSize);
        }
    } else if (_scale9Enabled) {
        updateTextureRGBA();
    } else {
        _buttonNormalRenderer->stopAllActions();
        _buttonNormalRenderer->setScale(_normalTextureScaleXInSize, _normalTextureScaleYInSize);
    }
}

void Button::onPressStateChangedToPressed()
{
    if (_pressedTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisableRenderer->setVisible(false);
        if (_pressedActionEnabled) {
            _buttonNormalRenderer->stopAllActions();
            _buttonClickedRenderer->stopAllActions();
            _buttonClickedRenderer->runAction(ScaleTo::create(kZoomActionDuration,
                                                              _pressedTextureScaleXInSize + kPressZoom,
                                                              _pressedTextureScaleYInSize + kPressZoom));
            _buttonNormalRenderer->setScale(_pressedTextureScaleXInSize + kPressZoom,
                                            _pressedTextureScaleYInSize + kPressZoom);
        }
    } else {
        _buttonNormalRenderer->setVisible(true);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisableRenderer->setVisible(false);
        if (_scale9Enabled) {
            _buttonNormalRenderer->setColor(kPressedGrey);
        } else {
            _buttonNormalRenderer->stopAllActions();
            _buttonNormalRenderer->setScale(_normalTextureScaleXInSize + kPressZoom,
                                            _normalTextureScaleYInSize + kPressZoom);
        }
    }
}

void Button::onPressStateChangedToDisabled()
{
    _buttonNormalRenderer->setVisible(false);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisableRenderer->setVisible(true);
    _buttonNormalRenderer->setScale(_normalTextureScaleXInSize, _normalTextureScaleYInSize);
    _buttonClickedRenderer->setScale(_pressedTextureScaleXInSize, _pressedTextureScaleYInSize);
}

void Button::onSizeChanged()
{
    Widget::onSizeChanged();
    if (_titleRenderer)
        _titleRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    _normalTextureAdaptDirty = _pressedTextureAdaptDirty = _disabledTextureAdaptDirty = true;
}

void Button::fitRenderer(Node* renderer, const Size& textureSize, float* scaleX, float* scaleY)
{
    if (_ignoreSize) {
        if (!_scale9Enabled) {
            renderer->setScale(1.0f);
            if (scaleX) {
                *scaleX = 1.0f;
                *scaleY = 1.0f;
            }
        }
    } else if (_scale9Enabled) {
        static_cast<extension::Scale9Sprite*>(renderer)->setPreferredSize(_size);
        if (scaleX) {
            *scaleX = 1.0f;
            *scaleY = 1.0f;
        }
    } else {
        if (textureSize.width <= 0 || textureSize.height <= 0) {
            renderer->setScale(1.0f);
            return;
        }
        const float sx = _size.width / textureSize.width;
        const float sy = _size.height / textureSize.height;
        renderer->setScaleX(sx);
        renderer->setScaleY(sy);
        if (scaleX) {
            *scaleX = sx;
            *scaleY = sy;
        }
    }
    renderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

void Button::adaptRenderers()
{
    if (_normalTextureAdaptDirty) {
        fitRenderer(_buttonNormalRenderer, _normalTextureSize, &_normalTextureScaleXInSize,
                    &_normalTextureScaleYInSize);
        _normalTextureAdaptDirty = false;
    }
    if (_pressedTextureAdaptDirty) {
        fitRenderer(_buttonClickedRenderer, _pressedTextureSize, &_pressedTextureScaleXInSize,
                    &_pressedTextureScaleYInSize);
        _pressedTextureAdaptDirty = false;
    }
    if (_disabledTextureAdaptDirty) {
        fitRenderer(_buttonDisableRenderer, _disabledTextureSize, nullptr, nullptr);
        _disabledTextureAdaptDirty = false;
    }
}

void Button::updateFlippedX()
{
    const float f = _flippedX ? -1.0f : 1.0f;
    _titleRenderer->setScaleX(f);
    if (_scale9Enabled) {
        _buttonNormalRenderer->setScaleX(f);
        _buttonClickedRenderer->setScaleX(f);
        _buttonDisableRenderer->setScaleX(f);
    } else {
        static_cast<Sprite*>(_buttonNormalRenderer)->setFlippedX(_flippedX);
        static_cast<Sprite*>(_buttonClickedRenderer)->setFlippedX(_flippedX);
        static_cast<Sprite*>(_buttonDisableRenderer)->setFlippedX(_flippedX);
    }
}

void Button::updateFlippedY()
{
    const float f = _flippedY ? -1.0f : 1.0f;
    _titleRenderer->setScaleY(f);
    if (_scale9Enabled) {
        _buttonNormalRenderer->setScaleY(f);
        _buttonClickedRenderer->setScaleY(f);
        _buttonDisableRenderer->setScaleY(f);
    } else {
        static_cast<Sprite*>(_buttonNormalRenderer)->setFlippedY(_flippedY);
        static_cast<Sprite*>(_buttonClickedRenderer)->setFlippedY(_flippedY);
        static_cast<Sprite*>(_buttonDisableRenderer)->setFlippedY(_flippedY);
    }
}

void Button::updateTextureColor()
{
    updateColorToRenderer(_buttonNormalRenderer);
    updateColorToRenderer(_buttonClickedRenderer);
    updateColorToRenderer(_buttonDisableRenderer);
}

void Button::updateTextureOpacity()
{
    updateOpacityToRenderer(_buttonNormalRenderer);
    updateOpacityToRenderer(_buttonClickedRenderer);
    updateOpacityToRenderer(_buttonDisableRenderer);
}

void Button::updateTextureRGBA()
{
    updateRGBAToRenderer(_buttonNormalRenderer);
    updateRGBAToRenderer(_buttonClickedRenderer);
    updateRGBAToRenderer(_buttonDisableRenderer);
}

void Button::setTitleText(const std::string& text)
{
    _titleRenderer->setString(text);
}

const std::string& Button::getTitleText() const
{
    return _titleRenderer->getString();
}

void Button::setTitleColor(const Color3B& color)
{
    _titleColor = color;
    _titleRenderer->updateDisplayedColor(color);
}

void Button::setTitleFontSize(float size)
{
    _titleRenderer->setSystemFontSize(size);
}

void Button::setTitleFontName(const std::string& name)
{
    _titleRenderer->setSystemFontName(name);
}

Widget* Button::createCloneInstance()
{
    return Button::create();
}

void Button::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Button*>(widget);
    if (!model)
        return;
    _prevIgnoreSize = model->_prevIgnoreSize;
    setScale9Enabled(model->_scale9Enabled);
    loadTextureNormal(model->_normalFileName, model->_normalTexType);
    loadTexturePressed(model->_clickedFileName, model->_pressedTexType);
    loadTextureDisabled(model->_disabledFileName, model->_disabledTexType);
    setCapInsetsNormalRenderer(model->_capInsetsNormal);
    setCapInsetsPressedRenderer(model->_capInsetsPressed);
    setCapInsetsDisabledRenderer(model->_capInsetsDisabled);
    setTitleText(model->getTitleText());
    setTitleFontName(model->_titleRenderer->getSystemFontName());
    setTitleFontSize(model->_titleRenderer->getSystemFontSize());
    setTitleColor(model->_titleColor);
    _pressedActionEnabled = model->_pressedActionEnabled;
}

} // namespace kiln::ui
