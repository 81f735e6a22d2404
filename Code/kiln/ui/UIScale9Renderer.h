#pragma once
// The steps the image widgets (image view, button, loading bar, slider) share
// for a renderer that is a plain sprite or, with scale-9 on, a Scale9Sprite.
#include <string>

#include "kiln/math/Geometry.h"
#include "kiln/ui/UIWidget.h"

namespace kiln {
class Node;
} // namespace kiln

namespace kiln::ui::scale9 {

// A fresh, empty renderer of the kind the switch asks for.
Node* createRenderer(bool scale9Enabled);

// Loads a file or a sprite frame into the renderer. False, and nothing
// loaded, for a resource type it does not know.
bool loadTexture(Node* renderer, bool scale9Enabled, const std::string& name, TextureResType type);

// The insets reach the renderer only when it is a Scale9Sprite.
void setCapInsets(Node* renderer, bool scale9Enabled, const Rect& capInsets);

// After the scale-9 switch: scale-9 needs the widget's own size, so size
// following the texture is turned off and the earlier choice kept in
// prevIgnoreSize; switching back restores it.
void adaptIgnoreSizeToSwitch(Widget* widget, bool scale9Enabled, bool& prevIgnoreSize);

// Shows the left fraction (0..1) of a bar: a scale-9 bar is stretched to
// scale9Size, a plain one cut to that fraction of its texture's width.
void showBarFraction(Node* renderer, bool scale9Enabled, float fraction, float textureWidth, const Size& scale9Size);

} // namespace kiln::ui::scale9
