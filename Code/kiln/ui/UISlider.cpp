/*
 * Turns a percent into a picture and a touch into a percent. Loading an image or resizing the
 * widget only raises dirty flags; adaptRenderers() later fits the images, sets _barLength and
 * calls setPercent() again, which places the ball and cuts the progress image. A touch runs the
 * other way: percentFromPoint() divides by _barLength, passes the result to setPercent(), and
 * percentChangedEvent() tells the listeners. _barLength is written only while the bar is being
 * fitted, so until then the ball stays at 0 and touches change nothing.
 */
#include "kiln/ui/UISlider.h"

#include <cmath>
#include <new>

#include "kiln/2d/Sprite.h"
#include "kiln/base/Touch.h"
#include "kiln/extensions/Scale9Sprite.h"
#include "kiln/ui/UIScale9Renderer.h"

namespace kiln::ui {

Slider* Slider::create()
{
    return initAndAutorelease(new (std::nothrow) Slider());
}

Ref* Slider::createInstance()
{
    return create();
}

void Slider::initRenderer()
{
    _barRenderer = Sprite::create();
    _progressBarRenderer = Sprite::create();
    // Anchored at the left middle, so that a change of width grows or shrinks the image from the
    // start of the bar.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChild(_barRenderer, -2, -1);
    addProtectedChild(_progressBarRenderer, -2, -1);
    _slidBallNormalRenderer = Sprite::create();
    _slidBallPressedRenderer = Sprite::create();
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer = Sprite::create();
    _slidBallDisabledRenderer->setVisible(false);
    // The three looks share one parent node: moving it moves them all, and a change of look needs
    // no repositioning.
    _slidBallRenderer = Node::create();
    _slidBallRenderer->addChild(_slidBallNormalRenderer);
    _slidBallRenderer->addChild(_slidBallPressedRenderer);
    _slidBallRenderer->addChild(_slidBallDisabledRenderer);
    addProtectedChild(_slidBallRenderer, -1, -1);
}

// The tint and opacity are applied again after each load because setScale9Enabled() passes in
// newly created renderers that have not received them.
void Slider::loadInto(Node* renderer, const std::string& name, TextureResType type)
{
    scale9::loadTexture(renderer, _scale9Enabled, name, type);
    updateRGBAToRenderer(renderer);
}

// An empty name is ignored and the current image stays, which lets setScale9Enabled() and
// copySpecialProperties() pass on a stored name without checking it. The bar image alone offers
// its size to the widget. The progress image is marked too, since it is stretched to that same
// widget size.
void Slider::loadBarTexture(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _textureFile = name;
    _barTexType = type;
    loadInto(_barRenderer, name, type);
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
    updateContentSizeWithTextureSize(_barRenderer->getContentSize());
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _progressBarTextureFile = name;
    _progressBarTexType = type;
    loadInto(_progressBarRenderer, name, type);
    // Set again on each load, because the renderer may be a new one made by setScale9Enabled()
    // rather than the one initRenderer() anchored.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    // The full size is recorded here, before setPercent() cuts the image, and later serves as the
    // divisor when the image is stretched.
    _progressBarTextureSize = _progressBarRenderer->getContentSize();
    _progressBarRendererDirty = true;
}

// The ball looks are plain sprites even in nine-slice mode, so they bypass the scale9 helpers. The
// name and type are stored through the pointers so that a clone can load the same image.
void Slider::loadBall(Sprite* sprite, std::string* file, TextureResType* storedType, const std::string& name,
                      TextureResType type)
{
    if (name.empty())
        return;
    *file = name;
    *storedType = type;
    if (type == TextureResType::LOCAL)
        sprite->setTexture(name);
    else if (type == TextureResType::PLIST)
        sprite->setSpriteFrame(name);
    updateRGBAToRenderer(sprite);
}

// One type applies to all three names; an empty name leaves that look as it was.
void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type)
{
    loadSlidBallTextureNormal(normal, type);
    loadSlidBallTexturePressed(pressed, type);
    loadSlidBallTextureDisabled(disabled, type);
}

void Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType type)
{
    loadBall(_slidBallNormalRenderer, &_slidBallNormalTextureFile, &_ballNTexType, name, type);
}

void Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType type)
{
    loadBall(_slidBallPressedRenderer, &_slidBallPressedTextureFile, &_ballPTexType, name, type);
}

void Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType type)
{
    loadBall(_slidBallDisabledRenderer, &_slidBallDisabledTextureFile, &_ballDTexType, name, type);
}

// A sprite cannot become a nine-slice, so both bar renderers are replaced. Pointers taken earlier
// from getVirtualRenderer() or getProgressBarRenderer() no longer refer to this slider's renderers
// afterwards.
void Slider::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled)
        return;
    // Must be set before the loads below: loadInto() and the cap inset setters read the flag to
    // know which kind of renderer they hold.
    _scale9Enabled = enabled;
    removeProtectedChild(_barRenderer, true);
    removeProtectedChild(_progressBarRenderer, true);
    _barRenderer = scale9::createRenderer(enabled);
    _progressBarRenderer = scale9::createRenderer(enabled);
    // The new renderers start without an image, so both are filled again from the stored names and
    // types. The cap insets are reapplied below for the same reason.
    loadBarTexture(_textureFile, _barTexType);
    loadProgressBarTexture(_progressBarTextureFile, _progressBarTexType);
    addProtectedChild(_barRenderer, -2, -1);
    addProtectedChild(_progressBarRenderer, -2, -1);
    scale9::adaptIgnoreSizeToSwitch(this, _scale9Enabled, _prevIgnoreSize);
    setCapInsetsBarRenderer(_capInsetsBarRenderer);
    setCapInsetsProgressBarRenderer(_capInsetsProgressBarRenderer);
}

void Slider::setCapInsetsBarRenderer(const Rect& capInsets)
{
    _capInsetsBarRenderer = capInsets;
    scale9::setCapInsets(_barRenderer, _scale9Enabled, capInsets);
}

void Slider::setCapInsetsProgressBarRenderer(const Rect& capInsets)
{
    _capInsetsProgressBarRenderer = capInsets;
    scale9::setCapInsets(_progressBarRenderer, _scale9Enabled, capInsets);
}

// Clamps to 0..100, then places the ball: 25 on a bar 200 long gives a fraction of 0.25 and x =
// 50. No event is sent; the touch handlers do that themselves. An unchanged percent is not
// skipped, because the fitting methods pass the same value again after the bar length changes.
void Slider::setPercent(int percent)
{
    if (percent > 100)
        percent = 100;
    if (percent < 0)
        percent = 0;
    _percent = percent;
    const float res = static_cast<float>(percent) / 100.0f;
    const float dis = res * _barLength;
    _slidBallRenderer->setPosition(Vec2(dis, _contentSize.height / 2.0f));
    scale9::showBarFraction(_progressBarRenderer, _scale9Enabled, res, _progressBarTextureSize.width,
                            Size(dis, _progressBarTextureSize.height));
}

// Only the ball can be grabbed, not the bar. The normal look's rectangle is used even while
// another look is showing, so the touch area does not change with the state.
bool Slider::hitTest(const Vec2& worldPoint)
{
    const Vec2 local = _slidBallNormalRenderer->convertToNodeSpace(worldPoint);
    const Size s = _slidBallNormalRenderer->getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local);
}

void Slider::percentFromPoint(const Vec2& worldPoint)
{
    // Until the bar has a length there is no percent a point could mean.
    if (!(_barLength > 0))
        return;
    const float x = convertToNodeSpace(worldPoint).x;
    const float p = x / _barLength * 100.0f;
    // NaN would fail both comparisons of the clamp below and reach the cast to int, where the
    // result is undefined.
    if (!std::isfinite(p))
        return;
    // Clamped before the conversion: a point far off the bar must not
    // overflow the integer.
    const float clamped = p > 100.0f ? 100.0f : (p < 0.0f ? 0.0f : p);
    setPercent(static_cast<int>(clamped));
}

void Slider::percentChangedEvent()
{
    // A listener may drop the last reference to the slider. Holding one here keeps the object
    // alive until both listeners have been called and _eventCallback has been read.
    retain();
    if (_sliderEventListener && _sliderEventSelector)
        (_sliderEventListener->*_sliderEventSelector)(this, EventType::ON_PERCENTAGE_CHANGED);
    if (_eventCallback)
        _eventCallback(this, EventType::ON_PERCENTAGE_CHANGED);
    release();
}

// The base call comes first because _hitted and _touchBeganPosition are read right after it. The
// percent jumps to the touched point rather than keeping the grab offset: with the ball at x = 100
// on a bar 200 long, a touch at x = 106 changes 50 to 53.
bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    const bool claimed = Widget::onTouchBegan(touch, event);
    if (_hitted) {
        percentFromPoint(_touchBeganPosition);
        percentChangedEvent();
    }
    return claimed;
}

// There is no hit test here, so the drag goes on after the finger leaves the ball, and points past
// either end give 0 or 100. Widget's own move handling is not called. An event goes out for every
// move, even when the whole percent stays the same.
void Slider::onTouchMoved(Touch* touch, Event*)
{
    _touchMovePosition = touch->getLocation();
    percentFromPoint(_touchMovePosition);
    percentChangedEvent();
}

void Slider::onTouchEnded(Touch* touch, Event* event)
{
    Widget::onTouchEnded(touch, event);
}

void Slider::onTouchCancelled(Touch* touch, Event* event)
{
    Widget::onTouchCancelled(touch, event);
}

// In nine-slice mode a request to ignore the size is dropped, while false still passes.
// _prevIgnoreSize keeps the last accepted choice, which setScale9Enabled() hands to the switch
// helper.
void Slider::ignoreContentAdaptWithSize(bool ignore)
{
    if (_scale9Enabled && ignore)
        return;
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

const Size& Slider::getVirtualRendererSize() const
{
    return _barRenderer->getContentSize();
}

void Slider::onSizeChanged()
{
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

// The bar has to be fitted first: it sets _barLength, which the progress step uses through
// setPercent(). When only the progress image was reloaded, the length from the last bar fit is
// used.
void Slider::adaptRenderers()
{
    if (_barRendererAdaptDirty) {
        barRendererScaleChangedWithSize();
        _barRendererAdaptDirty = false;
    }
    if (_progressBarRendererDirty) {
        progressBarRendererScaleChangedWithSize();
        _progressBarRendererDirty = false;
    }
}

// Stretches the bar image to the widget: a 100 x 10 image in a 300 x 20 widget gets scales of 3
// and 2. With _ignoreSize the image keeps its own size.
void Slider::barRendererScaleChangedWithSize()
{
    if (_ignoreSize) {
        _barRenderer->setScale(1.0f);
        _barLength = _size.width;
    } else {
        // Set before the early return below, so a slider without a bar image still has a length to
        // turn touches into percents.
        _barLength = _size.width;
        if (_scale9Enabled) {
            static_cast<extension::Scale9Sprite*>(_barRenderer)->setPreferredSize(_size);
        } else {
            const Size s = _barRenderer->getContentSize();
            // Without an image the divisions below would be by zero.
            if (s.width <= 0 || s.height <= 0) {
                _barRenderer->setScale(1.0f);
                return;
            }
            _barRenderer->setScaleX(_size.width / s.width);
            _barRenderer->setScaleY(_size.height / s.height);
        }
    }
    _barRenderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
    // The percent is unchanged but its place is not: 50 lies at x = 100 on a bar 200 long and at x
    // = 150 on one 300 long.
    setPercent(_percent);
}

// Divides by the size recorded at load rather than the renderer's current one, since setPercent()
// may already have cut the image.
void Slider::progressBarRendererScaleChangedWithSize()
{
    if (_ignoreSize) {
        if (!_scale9Enabled) {
            const Size t = _progressBarTextureSize;
            // A progress image not loaded yet (or empty) has nothing to stretch.
            if (t.width > 0 && t.height > 0) {
                _progressBarRenderer->setScaleX(_size.width / t.width);
                _progressBarRenderer->setScaleY(_size.height / t.height);
            } else {
                _progressBarRenderer->setScale(1.0f);
            }
        }
    } else if (_scale9Enabled) {
        static_cast<extension::Scale9Sprite*>(_progressBarRenderer)->setPreferredSize(_size);
        // In nine-slice mode the stretched size becomes the new full size, and it has to be stored
        // before setPercent() below uses its height.
        _progressBarTextureSize = _progressBarRenderer->getContentSize();
    } else {
        const Size t = _progressBarTextureSize;
        if (t.width <= 0 || t.height <= 0) {
            _progressBarRenderer->setScale(1.0f);
            return;
        }
        _progressBarRenderer->setScaleX(_size.width / t.width);
        _progressBarRenderer->setScaleY(_size.height / t.height);
    }
    _progressBarRenderer->setPosition(Vec2(0.0f, _contentSize.height / 2.0f));
    setPercent(_percent);
}

// Each of the three state handlers sets all three looks, so exactly one is visible whatever state
// came before.
void Slider::onPressStateChangedToNormal()
{
    _slidBallNormalRenderer->setVisible(true);
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(false);
}

void Slider::onPressStateChangedToPressed()
{
    _slidBallNormalRenderer->setVisible(false);
    _slidBallPressedRenderer->setVisible(true);
    _slidBallDisabledRenderer->setVisible(false);
}

void Slider::onPressStateChangedToDisabled()
{
    _slidBallNormalRenderer->setVisible(false);
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(true);
}

// Hidden looks are tinted as well, so a later change of state needs no recolouring. The casts give
// the braced list a single element type, which the loop needs.
void Slider::updateTextureColor()
{
    for (Node* node : {_barRenderer, _progressBarRenderer, static_cast<Node*>(_slidBallNormalRenderer),
                       static_cast<Node*>(_slidBallPressedRenderer), static_cast<Node*>(_slidBallDisabledRenderer)})
        updateColorToRenderer(node);
}

void Slider::updateTextureOpacity()
{
    for (Node* node : {_barRenderer, _progressBarRenderer, static_cast<Node*>(_slidBallNormalRenderer),
                       static_cast<Node*>(_slidBallPressedRenderer), static_cast<Node*>(_slidBallDisabledRenderer)})
        updateOpacityToRenderer(node);
}

void Slider::updateTextureRGBA()
{
    updateTextureColor();
    updateTextureOpacity();
}

Widget* Slider::createCloneInstance()
{
    return Slider::create();
}

// A widget that is not a Slider is ignored. _prevIgnoreSize and the nine-slice mode come before
// the images, so that the switch sees the model's choice and the images load into the right kind
// of renderer.
void Slider::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Slider*>(widget);
    if (!model)
        return;
    _prevIgnoreSize = model->_prevIgnoreSize;
    setScale9Enabled(model->_scale9Enabled);
    loadBarTexture(model->_textureFile, model->_barTexType);
    loadProgressBarTexture(model->_progressBarTextureFile, model->_progressBarTexType);
    setCapInsetsBarRenderer(model->_capInsetsBarRenderer);
    setCapInsetsProgressBarRenderer(model->_capInsetsProgressBarRenderer);
    loadSlidBallTextureNormal(model->_slidBallNormalTextureFile, model->_ballNTexType);
    loadSlidBallTexturePressed(model->_slidBallPressedTextureFile, model->_ballPTexType);
    loadSlidBallTextureDisabled(model->_slidBallDisabledTextureFile, model->_ballDTexType);
    // A fresh clone may have no bar length yet, which puts the ball at 0; the stored percent takes
    // effect when adaptRenderers() first fits the bar.
    setPercent(model->_percent);
    // The copy reports to the same listeners as its model; the sender argument tells the two
    // apart.
    _sliderEventListener = model->_sliderEventListener;
    _sliderEventSelector = model->_sliderEventSelector;
    _eventCallback = model->_eventCallback;
}

} // namespace kiln::ui
