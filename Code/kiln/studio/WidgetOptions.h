#pragma once
// Option passes that the widget readers and the two properties readers share:
// the keys every widget has, its colour and orientation, layout parameters and
// image references. Every read goes through DictionaryHelper, so an absent or
// mistyped key keeps its default; enumerations read from a file are applied
// only when they name a known value.
#include <string>

#include "kiln/math/Color.h"
#include "kiln/math/Geometry.h"
#include "kiln/studio/DictionaryHelper.h"
#include "kiln/ui/UIWidget.h"

namespace kiln::ui {
class Layout;
class ListView;
class ScrollView;
} // namespace kiln::ui

namespace kilnstudio::widgetoptions {

// Colour channels and opacities keep the int's low 8 bits.
inline GLubyte channel(int value) { return static_cast<GLubyte>(value & 0xFF); }

inline bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// An image reference {"resourceType", "path"}: type 0 is a file under the GUI
// file's directory, type 1 a sprite-frame name used unchanged; any other type
// or no path resolves to the empty text, which loads nothing.
std::string resolveImage(const JsonValue& reference, const std::string& directory, kiln::ui::TextureResType* type);

// The keys every widget shares. `adaptScreen` lets "adaptScreen" choose the
// window size over "width" and "height" (the widget readers do, the property
// operations do not).
void applyCommonKeys(kiln::ui::Widget* widget, const JsonValue& options, bool adaptScreen);
// The older format's shorter set: no size or position types, percents or
// layout parameters.
void applyOlderCommonKeys(kiln::ui::Widget* widget, const JsonValue& options);
void applyLayoutParameter(kiln::ui::Widget* widget, const JsonValue& parameter);

// Opacity (only when present), colour (255 each when absent), anchor, flips.
void applyColourKeys(kiln::ui::Widget* widget, const JsonValue& options);
// A missing coordinate keeps the current one; with both missing the anchor is
// not set at all.
void applyAnchorPoint(kiln::Node* node, const JsonValue& options);

kiln::Rect capInsets(const JsonValue& options);
kiln::Size sizeOrWindow(const JsonValue& options);

// The layout's background colours, as both formats read them.
void applyBackGroundColours(kiln::ui::Layout* layout, const JsonValue& options);

// "direction", a number truncated to an int (1.9 is 1); unknown directions
// leave the view's as it is.
void applyScrollDirection(kiln::ui::ScrollView* view, const JsonValue& options);
void applyListGravityAndMargin(kiln::ui::ListView* view, const JsonValue& options);

} // namespace kilnstudio::widgetoptions
