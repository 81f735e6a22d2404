#include "kiln/ui/UILoadingBar.h"

#include <cmath>
#include <new>

#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"
#include "kiln/extensions/Scale9Sprite.h"
#include "kiln/ui/UIScale9Renderer.h"

namespace kiln::ui {

LoadingBar* LoadingBar::create()
{
    return initAndAutorelease(new (std::nothrow) LoadingBar());
}

Ref* LoadingBar::createInstance()
{
    return create();
}

void LoadingBar::initRenderer()
{
    _barRenderer = Sprite::create();
    addProtectedChild(_barRenderer, -1, -1);
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
}

void LoadingBar::applyDirectionLook()
{
    if (_direction == Direction::LEFT) {
        _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
        if (!_scale9Enabled)
            static_cast<Sprite*>(_barRenderer)->setFlippedX(false);
    } else if (_direction == Direction::RIGHT) {
        _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
        if (!_scale9Enabled)
            static_cast<Sprite*>(_barRenderer)->setFlippedX(true);
    }
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _renderBarTexType = type;
    _textureFile = name;
    if (scale9::loadTexture(_barRenderer, _scale9Enabled, name, type))
        scale9::setCapInsets(_barRenderer, _scale9Enabled, _capInsets);
    updateRGBAToRenderer(_barRenderer);
    _barRendererTextureSize = _barRenderer->getContentSize();
    applyDirectionLook();
    barRendererScaleChangedWithSize();
    updateContentSizeWithTextureSize(_barRendererTextureSize);
    _barRendererAdaptDirty = true;
}

void LoadingBar::setPercent(float percent)
{
    // A value that is not a number would pass both range tests below.
    if (!std::isfinite(percent)) {
        log("LoadingBar::setPercent: refusing a percent that is not a finite number");
        return;
    }
    if (percent < 0 || percent > 100)
        return;
    if (_totalLength <= 0)
        return;
    _percent = percent;
    const float res = _percent / 100.0f;
    scale9::showBarFraction(_barRenderer, _scale9Enabled, res, _barRendererTextureSize.width,
                            Size(res * _totalLength, _size.height));
}

void LoadingBar::setDirection(Direction direction)
{
    if (_direction == direction)
        return;
    _direction = direction;
    applyDirectionLook();
    // Placed where the fitting step puts it, so that the bar does not jump
    // until the next size change.
    if (_direction == Direction::LEFT)
        _barRenderer->setPosition(Vec2(0.0f, _contentSize.height * 0.5f));
    else if (_direction == Direction::RIGHT)
        _barRenderer->setPosition(Vec2(_totalLength, _contentSize.height * 0.5f));
}

void LoadingBar::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled)
        return;
    _scale9Enabled = enabled;
    removeProtectedChild(_barRenderer, true);
    _barRenderer = scale9::createRenderer(enabled);
    loadTexture(_textureFile, _renderBarTexType);
    addProtectedChild(_barRenderer, -1, -1);
    scale9::adaptIgnoreSizeToSwitch(this, _scale9Enabled, _prevIgnoreSize);
    setCapInsets(_capInsets);
    setPercent(_percent);
}

void LoadingBar::setCapInsets(const Rect& capInsets)
{
    _capInsets = capInsets;
    scale9::setCapInsets(_barRenderer, _scale9Enabled, capInsets);
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore)
{
    if (_scale9Enabled && ignore)
        return;
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

void LoadingBar::onSizeChanged()
{
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
}

void LoadingBar::adaptRenderers()
{
    if (_barRendererAdaptDirty) {
        barRendererScaleChangedWithSize();
        _barRendererAdaptDirty = false;
    }
}

void LoadingBar::barRendererScaleChangedWithSize()
{
    if (_ignoreSize) {
        if (!_scale9Enabled) {
            _totalLength = _barRendererTextureSize.width;
            _barRenderer->setScale(1.0f);
        }
    } else {
        _totalLength = _size.width;
        if (_scale9Enabled) {
            static_cast<extension::Scale9Sprite*>(_barRenderer)
                ->setPreferredSize(Size(_percent / 100.0f * _totalLength, _size.height));
        } else {
            const Size t = _barRendererTextureSize;
            if (t.width <= 0 || t.height <= 0) {
                _barRenderer->setScale(1.0f);
                return;
            }
            _barRenderer->setScaleX(_size.width / t.width);
            _barRenderer->setScaleY(_size.height / t.height);
        }
    }
    if (_direction == Direction::LEFT)
        _barRenderer->setPosition(Vec2(0.0f, _contentSize.height * 0.5f));
    else if (_direction == Direction::RIGHT)
        _barRenderer->setPosition(Vec2(_totalLength, _contentSize.height * 0.5f));
}

void LoadingBar::updateTextureColor()
{
    updateColorToRenderer(_barRenderer);
}

void LoadingBar::updateTextureOpacity()
{
    updateOpacityToRenderer(_barRenderer);
}

void LoadingBar::updateTextureRGBA()
{
    updateRGBAToRenderer(_barRenderer);
}

Widget* LoadingBar::createCloneInstance()
{
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<LoadingBar*>(widget);
    if (!model)
        return;
    _prevIgnoreSize = model->_prevIgnoreSize;
    setScale9Enabled(model->_scale9Enabled);
    loadTexture(model->_textureFile, model->_renderBarTexType);
    setCapInsets(model->_capInsets);
    setPercent(model->_percent);
    setDirection(model->_direction);
}

} // namespace kiln::ui
