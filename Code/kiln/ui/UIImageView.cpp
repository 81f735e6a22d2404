/*
 * Shows one image through a renderer that is a Sprite or a Scale9Sprite, as _scale9Enabled says.
 * The static casts rely on the flag matching the renderer's class, so both change together in
 * setScale9Enabled(). loadTexture() records the name and type, measures the image and marks the
 * fit as dirty, and adaptRenderers() then scales or resizes the renderer.
 */
#include "kiln/ui/UIImageView.h"

#include <new>

#include "kiln/2d/Sprite.h"
#include "kiln/extensions/Scale9Sprite.h"
#include "kiln/ui/UIScale9Renderer.h"

namespace kiln::ui {

ImageView* ImageView::create()
{
    return initAndAutorelease(new (std::nothrow) ImageView());
}

ImageView* ImageView::create(const std::string& name, TextureResType type)
{
    return initAndAutorelease(new (std::nothrow) ImageView(), [&](ImageView* made) { return made->init(name, type); });
}

Ref* ImageView::createInstance()
{
    return create();
}

bool ImageView::init()
{
    if (!Widget::init())
        return false;
    _imageTexType = TextureResType::LOCAL;
    return true;
}

bool ImageView::init(const std::string& name, TextureResType type)
{
    if (!Widget::init())
        return false;
    loadTexture(name, type);
    return true;
}

void ImageView::initRenderer()
{
    _imageRenderer = Sprite::create();
    addProtectedChild(_imageRenderer, -1, -1);
}

void ImageView::loadTexture(const std::string& name, TextureResType type)
{
    if (name.empty())
        return;
    _textureFile = name;
    _imageTexType = type;
    if (scale9::loadTexture(_imageRenderer, _scale9Enabled, name, type))
        scale9::setCapInsets(_imageRenderer, _scale9Enabled, _capInsets);
    // Measured after the load, as this becomes the widget's natural size. Flips and colours are
    // pushed again because the renderer may have just been replaced.
    _imageTextureSize = _imageRenderer->getContentSize();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(_imageRenderer);
    updateContentSizeWithTextureSize(_imageTextureSize);
    _imageRendererAdaptDirty = true;
}

void ImageView::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled)
        return;
    // The flag changes first, because loadTexture() and the flip code read it to choose a cast.
    // With no image loaded so far the reload returns at once and the new renderer stays empty.
    _scale9Enabled = enabled;
    removeProtectedChild(_imageRenderer, true);
    _imageRenderer = scale9::createRenderer(enabled);
    loadTexture(_textureFile, _imageTexType);
    addProtectedChild(_imageRenderer, -1, -1);
    scale9::adaptIgnoreSizeToSwitch(this, _scale9Enabled, _prevIgnoreSize);
    setCapInsets(_capInsets);
}

void ImageView::setCapInsets(const Rect& capInsets)
{
    _capInsets = capInsets;
    scale9::setCapInsets(_imageRenderer, _scale9Enabled, capInsets);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore)
{
    // A nine-slice image follows the widget's size, so a request to ignore that size is dropped.
    // _prevIgnoreSize thus keeps the last accepted choice for the mode switch.
    if (_scale9Enabled && ignore)
        return;
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

void ImageView::onSizeChanged()
{
    Widget::onSizeChanged();
    _imageRendererAdaptDirty = true;
}

void ImageView::adaptRenderers()
{
    if (!_imageRendererAdaptDirty)
        return;
    _imageRendererAdaptDirty = false;
    if (_ignoreSize) {
        // In nine-slice mode the scale holds the mirroring, and resetting it would undo a flip.
        if (!_scale9Enabled)
            _imageRenderer->setScale(1.0f);
    } else if (_scale9Enabled) {
        static_cast<extension::Scale9Sprite*>(_imageRenderer)->setPreferredSize(_size);
    } else {
        // A 50 by 20 image in a 100 by 100 widget gets the scales 2 and 5. An image without a size
        // would mean dividing by zero, so it stays at 1.
        const Size s = _imageRenderer->getContentSize();
        if (s.width <= 0 || s.height <= 0) {
            _imageRenderer->setScale(1.0f);
            return;
        }
        _imageRenderer->setScaleX(_size.width / s.width);
        _imageRenderer->setScaleY(_size.height / s.height);
    }
    _imageRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

void ImageView::updateTextureColor()
{
    updateColorToRenderer(_imageRenderer);
}

void ImageView::updateTextureOpacity()
{
    updateOpacityToRenderer(_imageRenderer);
}

void ImageView::updateTextureRGBA()
{
    updateRGBAToRenderer(_imageRenderer);
}

void ImageView::updateFlippedX()
{
    // A plain sprite has its own flip switch and needs its scale for stretching. A nine-slice
    // image is sized by its preferred size, which leaves the sign of the scale free for mirroring.
    if (_scale9Enabled)
        _imageRenderer->setScaleX(_flippedX ? -1.0f : 1.0f);
    else
        static_cast<Sprite*>(_imageRenderer)->setFlippedX(_flippedX);
}

void ImageView::updateFlippedY()
{
    if (_scale9Enabled)
        _imageRenderer->setScaleY(_flippedY ? -1.0f : 1.0f);
    else
        static_cast<Sprite*>(_imageRenderer)->setFlippedY(_flippedY);
}

Widget* ImageView::createCloneInstance()
{
    return ImageView::create();
}

void ImageView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ImageView*>(widget);
    if (!model)
        return;
    // Copied ahead of the mode, because setScale9Enabled() hands it to adaptIgnoreSizeToSwitch().
    // The mode comes before the image, so that the image is loaded into the right class of
    // renderer.
    _prevIgnoreSize = model->_prevIgnoreSize;
    setScale9Enabled(model->_scale9Enabled);
    loadTexture(model->_textureFile, model->_imageTexType);
    setCapInsets(model->_capInsets);
}

} // namespace kiln::ui
