/*
 * Lets widgets treat both renderer classes as one Node pointer plus a flag. The casts are
 * unchecked, so the flag passed with a renderer has to match the one createRenderer got when it
 * was made.
 */
#include "kiln/ui/UIScale9Renderer.h"

#include "kiln/2d/Sprite.h"
#include "kiln/extensions/Scale9Sprite.h"

namespace kiln::ui::scale9 {

Node* createRenderer(bool scale9Enabled)
{
    if (scale9Enabled)
        return extension::Scale9Sprite::create();
    return Sprite::create();
}

bool loadTexture(Node* renderer, bool scale9Enabled, const std::string& name, TextureResType type)
{
    if (type != TextureResType::LOCAL && type != TextureResType::PLIST)
        return false;
    if (scale9Enabled) {
        auto* image = static_cast<extension::Scale9Sprite*>(renderer);
        if (type == TextureResType::LOCAL)
            image->initWithFile(name);
        else
            image->initWithSpriteFrameName(name);
    } else {
        auto* sprite = static_cast<Sprite*>(renderer);
        if (type == TextureResType::LOCAL)
            sprite->setTexture(name);
        else
            sprite->setSpriteFrame(name);
    }
    return true;
}

void setCapInsets(Node* renderer, bool scale9Enabled, const Rect& capInsets)
{
    if (scale9Enabled)
        static_cast<extension::Scale9Sprite*>(renderer)->setCapInsets(capInsets);
}

void adaptIgnoreSizeToSwitch(Widget* widget, bool scale9Enabled, bool& prevIgnoreSize)
{
    if (scale9Enabled) {
        // Read before the next line overwrites it, so that switching back can restore the widget's
        // earlier choice.
        const bool ignoreBefore = widget->isIgnoreContentAdaptWithSize();
        widget->ignoreContentAdaptWithSize(false);
        prevIgnoreSize = ignoreBefore;
    } else {
        widget->ignoreContentAdaptWithSize(prevIgnoreSize);
    }
}

void showBarFraction(Node* renderer, bool scale9Enabled, float fraction, float textureWidth, const Size& scale9Size)
{
    if (scale9Enabled) {
        static_cast<extension::Scale9Sprite*>(renderer)->setPreferredSize(scale9Size);
        return;
    }
    auto* sprite = static_cast<Sprite*>(renderer);
    // The rect may already be cut by an earlier call, so the full width comes in as textureWidth:
    // 200 at fraction 0.25 gives a rect 50 wide, with origin and height kept.
    Rect rect = sprite->getTextureRect();
    rect.size.width = textureWidth * fraction;
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

} // namespace kiln::ui::scale9
