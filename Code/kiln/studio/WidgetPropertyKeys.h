#pragma once
// Widget keys the two properties readers (the current format and the older
// one) read in the same way, whatever else each format does around them.
#include "kiln/studio/DictionaryHelper.h"

namespace kiln::ui {
class Button;
class ScrollView;
class Text;
class TextField;
class Widget;
} // namespace kiln::ui

namespace kilnstudio::widgetoptions {

// "scale9Width" and "scale9Height" as the widget's size, only when both are
// present.
void applyScale9Size(kiln::ui::Widget* widget, const JsonValue& options);
// The title: text, colour (255 each when absent), font size and name.
void applyButtonTitleKeys(kiln::ui::Button* button, const JsonValue& options);
void applyTextKeys(kiln::ui::Text* text, const JsonValue& options);
void applyTextFieldKeys(kiln::ui::TextField* field, const JsonValue& options);
// Inner size, scroll direction and bounce.
void applyScrollViewKeys(kiln::ui::ScrollView* view, const JsonValue& options);

} // namespace kilnstudio::widgetoptions
