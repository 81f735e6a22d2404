/*
 * Builds widgets from nodes of the older GUI format: a fixed table turns a node's class name into
 * a factory and an apply method, and children are then read recursively through the base's
 * readChild. The apply methods of the concrete classes run the common keys first, their own keys
 * next and the colour keys last. Texture names and their type come from the same options, so the
 * images of one node share one source. Files are found by joining a name to _filePath, which
 * therefore has to be set before a node is read.
 */
#include "kiln/studio/WidgetPropertiesReader0250.h"

#include "kiln/base/Director.h"
#include "kiln/studio/WidgetOptions.h"
#include "kiln/studio/WidgetPropertyKeys.h"
#include "kiln/ui/UIButton.h"
#include "kiln/ui/UICheckBox.h"
#include "kiln/ui/UIImageView.h"
#include "kiln/ui/UILayout.h"
#include "kiln/ui/UILoadingBar.h"
#include "kiln/ui/UIScrollView.h"
#include "kiln/ui/UISlider.h"
#include "kiln/ui/UIText.h"
#include "kiln/ui/UITextAtlas.h"
#include "kiln/ui/UITextBMFont.h"
#include "kiln/ui/UITextField.h"

#include <cmath>
#include <cstring>

namespace kilnstudio {

using namespace kiln::ui;

namespace {
DictionaryHelper& dic() { return *DictionaryHelper::getInstance(); }
} // namespace

// A node without a class name, or with one that the table lacks, gives null before its children
// are looked at, so the whole subtree drops out. The given depth is this node's own; children are
// asked for at depth + 1, which is what lets readChild stop at the cap.
Widget* WidgetPropertiesReader0250::readWidgetAt(const JsonValue& node, int depth)
{
    const char* className = dic().readString(node, "classname");
    if (!className)
        return nullptr;
    const JsonValue& options = dic().getSubDictionary(node, "options");
    using Make = Widget* (*)();
    using Apply = void (WidgetPropertiesReader0250::*)(Widget*, const JsonValue&);
    // One row per class name. The apply methods are virtual, so a call through the member pointer
    // still reaches an override in a derived reader.
    struct Kind {
        const char* name;
        Make make;
        Apply apply;
    };
    // Built once, on the first call. The casts give all lambdas the return type Widget*, without
    // which they would not convert to Make. Two names may share a row's content: "TextButton"
    // makes a Button, "DragPanel" a ScrollView.
    static const Kind kinds[] = {
        {"Button", [] { return static_cast<Widget*>(Button::create()); }, &WidgetPropertiesReader0250::applyButtonProperties},
        {"TextButton", [] { return static_cast<Widget*>(Button::create()); }, &WidgetPropertiesReader0250::applyButtonProperties},
        {"CheckBox", [] { return static_cast<Widget*>(CheckBox::create()); }, &WidgetPropertiesReader0250::applyCheckBoxProperties},
        {"Label", [] { return static_cast<Widget*>(Text::create()); }, &WidgetPropertiesReader0250::applyTextProperties},
        {"TextArea", [] { return static_cast<Widget*>(Text::create()); }, &WidgetPropertiesReader0250::applyTextProperties},
        {"LabelAtlas", [] { return static_cast<Widget*>(TextAtlas::create()); }, &WidgetPropertiesReader0250::applyTextAtlasProperties},
        {"LabelBMFont", [] { return static_cast<Widget*>(TextBMFont::create()); }, &WidgetPropertiesReader0250::applyTextBMFontProperties},
        {"LoadingBar", [] { return static_cast<Widget*>(LoadingBar::create()); }, &WidgetPropertiesReader0250::applyLoadingBarProperties},
        {"ScrollView", [] { return static_cast<Widget*>(ScrollView::create()); }, &WidgetPropertiesReader0250::applyScrollViewProperties},
        {"DragPanel", [] { return static_cast<Widget*>(ScrollView::create()); }, &WidgetPropertiesReader0250::applyScrollViewProperties},
        {"TextField", [] { return static_cast<Widget*>(TextField::create()); }, &WidgetPropertiesReader0250::applyTextFieldProperties},
        {"ImageView", [] { return static_cast<Widget*>(ImageView::create()); }, &WidgetPropertiesReader0250::applyImageViewProperties},
        {"Panel", [] { return static_cast<Widget*>(Layout::create()); }, &WidgetPropertiesReader0250::applyLayoutProperties},
        {"Slider", [] { return static_cast<Widget*>(Slider::create()); }, &WidgetPropertiesReader0250::applySliderProperties},
    };
    Widget* widget = nullptr;
    // The match is exact and case-sensitive: "Label" makes a Text, "label" makes nothing.
    for (const Kind& kind : kinds) {
        if (std::strcmp(kind.name, className) == 0) {
            widget = kind.make();
            // A factory may return null; the apply step is then skipped and the check after the
            // loop ends the node.
            if (widget)
                (this->*kind.apply)(widget, options);
            break;
        }
    }
    // Reached with null both for an unknown class name and for a failed creation.
    if (!widget)
        return nullptr;
    // Children come after the parent's own options, in file order. A null child is skipped without
    // ending the loop: of three children with an unknown class in the middle, the first and third
    // are added.
    const int children = dic().readArrayCount(node, "children");
    for (int i = 0; i < children; ++i) {
        if (Widget* child = readChild(dic().getArrayElement(node, "children", i), depth + 1))
            widget->addChild(child);
    }
    return widget;
}

// Read anew from the options on each call. image() and the load calls both use it, so a name and
// the type passed beside it agree.
TextureResType WidgetPropertiesReader0250::textureType(const JsonValue& options) const
{
    return dic().readBool(options, "useMergedTexture") ? TextureResType::PLIST : TextureResType::LOCAL;
}

// With _filePath "ui/" and the text "a.png", the result is "ui/a.png" for a local texture and
// plain "a.png" for a merged one. The two parts are joined as they are, so the directory must
// already end in its separator.
std::string WidgetPropertiesReader0250::image(const JsonValue& options, const char* key) const
{
    const char* name = dic().readString(options, key);
    if (!name || !*name)
        return {};
    return textureType(options) == TextureResType::PLIST ? std::string(name) : _filePath + name;
}

// The apply methods call this before their own cast, so a null widget has to pass through without
// effect. The key set is the older one, unlike that of the 0300 reader.
void WidgetPropertiesReader0250::applyWidgetProperties(Widget* widget, const JsonValue& options)
{
    if (widget)
        widgetoptions::applyOlderCommonKeys(widget, options);
}

// Kept apart from the common keys so that the class steps can run between the two.
void WidgetPropertiesReader0250::applyColorProperties(Widget* widget, const JsonValue& options)
{
    if (widget)
        widgetoptions::applyColourKeys(widget, options);
}

// If the widget is not a Button, the cast gives null and just the common and colour keys are
// applied. The other class methods follow the same pattern.
void WidgetPropertiesReader0250::applyButtonProperties(Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* button = dynamic_cast<Button*>(widget)) {
        const bool scale9 = dic().readBool(options, "scale9Enable");
        button->setScale9Enabled(scale9);
        // All three states go in one call with one type; an absent image arrives as an empty
        // string rather than being left out.
        button->loadTextures(image(options, "normal"), image(options, "pressed"), image(options, "disabled"),
                             textureType(options));
        // Cap insets and the stretched size are applied just in scale9 mode, after the mode is
        // switched on and the textures are loaded.
        if (scale9) {
            button->setCapInsets(widgetoptions::capInsets(options));
            widgetoptions::applyScale9Size(button, options);
        }
        widgetoptions::applyButtonTitleKeys(button, options);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyCheckBoxProperties(Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* checkBox = dynamic_cast<CheckBox*>(widget)) {
        // The arguments are all strings told apart by position: box, selected box, cross, disabled
        // box, disabled cross. A swapped pair would still compile.
        checkBox->loadTextures(image(options, "backGroundBox"), image(options, "backGroundBoxSelected"),
                               image(options, "frontCross"), image(options, "backGroundBoxDisabled"),
                               image(options, "frontCrossDisabled"), textureType(options));
        checkBox->setSelectedState(dic().readBool(options, "selectedState"));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyImageViewProperties(Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* imageView = dynamic_cast<ImageView*>(widget)) {
        const bool scale9 = dic().readBool(options, "scale9Enable");
        imageView->setScale9Enabled(scale9);
        const std::string name = image(options, "fileName");
        // An absent file name leaves the view's texture as it is, whereas the button passes empty
        // names on.
        if (!name.empty())
            imageView->loadTexture(name, textureType(options));
        if (scale9) {
            widgetoptions::applyScale9Size(imageView, options);
            imageView->setCapInsets(widgetoptions::capInsets(options));
        }
    }
    applyColorProperties(widget, options);
}

// Serves both "Label" and "TextArea", which the table maps to the same Text class.
void WidgetPropertiesReader0250::applyTextProperties(Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* text = dynamic_cast<Text*>(widget))
        widgetoptions::applyTextKeys(text, options);
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextAtlasProperties(Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* atlas = dynamic_cast<TextAtlas*>(widget)) {
        const char* charMap = dic().readString(options, "charMapFile");
        const char* start = dic().readString(options, "startCharMap");
        // The atlas is set up in one call, so a single missing key leaves it untouched. The
        // numbers and the text are checked with hasMember because their reads alone would not show
        // that a key is absent. The text and the start character may be empty, the map file name
        // may not.
        if (dic().hasMember(options, "stringValue") && charMap && *charMap && dic().hasMember(options, "itemWidth") &&
            dic().hasMember(options, "itemHeight") && start) {
            // Cell sizes are written in pixels; a scale factor of 0 or less
            // counts as 1 instead of dividing by it.
            float scale = kiln::Director::getInstance()->getContentScaleFactor();
            // Written as a negated comparison so that NaN falls back to 1 as well.
            if (!(scale > 0.0f))
                scale = 1.0f;
            // Divides as float and drops the fraction: an itemWidth of 25 at scale 2 gives 12.5
            // and so 12.
            const auto cell = [&](const char* key) {
                const float value = static_cast<float>(dic().readInt(options, key)) / scale;
                return static_cast<int>(std::trunc(value));
            };
            // The map is taken from a file under the GUI directory, whatever "useMergedTexture"
            // says.
            atlas->setProperty(dic().readString(options, "stringValue", ""), _filePath + charMap, cell("itemWidth"),
                               cell("itemHeight"), start);
        }
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextBMFontProperties(Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* font = dynamic_cast<TextBMFont*>(widget)) {
        // The font file is joined to the directory directly instead of through image(), so the
        // merged-texture switch has no effect on it.
        const char* file = dic().readString(options, "fileName");
        if (file && *file)
            font->setFntFile(_filePath + file);
        // Runs with or without a font file; a missing "text" key sets an empty text.
        font->setText(dic().readString(options, "text", ""));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyLoadingBarProperties(Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* bar = dynamic_cast<LoadingBar*>(widget)) {
        const std::string name = image(options, "texture");
        if (!name.empty())
            bar->loadTexture(name, textureType(options));
        const int direction = dic().readInt(options, "direction");
        // The number is checked before it becomes an enum value: 0 and 1 are taken, while 2 or -1
        // leaves the bar's direction as it was.
        if (widgetoptions::inRange(direction, 0, 1))
            bar->setDirection(static_cast<LoadingBar::Direction>(direction));
        bar->setPercent(static_cast<float>(dic().readInt(options, "percent")));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applySliderProperties(Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* slider = dynamic_cast<Slider*>(widget)) {
        const bool scale9 = dic().readBool(options, "barTextureScale9Enable");
        slider->setScale9Enabled(scale9);
        // The presence of the key gates the sizing too: without "barFileName", "length" is not
        // used even in scale9 mode. With the key present but its text empty, no texture is loaded,
        // yet the size is still set.
        if (dic().hasMember(options, "barFileName")) {
            const std::string bar = image(options, "barFileName");
            if (!bar.empty())
                slider->loadBarTexture(bar, textureType(options));
            // Just the width comes from the options. The height is read back after the bar texture
            // step, so a length of 200 on a slider 14 high gives 200 x 14.
            if (scale9)
                slider->setSize(kiln::Size(dic().readFloat(options, "length"), slider->getContentSize().height));
        }
        // The ball images are passed on even when empty, while the bar and progress images are
        // loaded just when named.
        slider->loadSlidBallTextures(image(options, "ballNormal"), image(options, "ballPressed"),
                                     image(options, "ballDisabled"), textureType(options));
        slider->setPercent(dic().readInt(options, "percent"));
        const std::string progress = image(options, "progressBarFileName");
        if (!progress.empty())
            slider->loadProgressBarTexture(progress, textureType(options));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0250::applyTextFieldProperties(Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* field = dynamic_cast<TextField*>(widget))
        widgetoptions::applyTextFieldKeys(field, options);
    applyColorProperties(widget, options);
}

// Also the first stage of applyScrollViewProperties, so the widget here may be a scroll view.
void WidgetPropertiesReader0250::applyLayoutProperties(Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* layout = dynamic_cast<Layout*>(widget)) {
        // For a scroll view "clipAble" is ignored and its clipping stays as it is.
        if (!dynamic_cast<ScrollView*>(layout))
            layout->setClippingEnabled(dic().readBool(options, "clipAble"));
        const bool scale9 = dic().readBool(options, "backGroundScale9Enable");
        layout->setBackGroundImageScale9Enabled(scale9);
        widgetoptions::applyBackGroundColours(layout, options);
        const std::string name = image(options, "backGroundImage");
        if (!name.empty())
            layout->setBackGroundImage(name, textureType(options));
        if (scale9)
            layout->setBackGroundImageCapInsets(widgetoptions::capInsets(options));
    }
    applyColorProperties(widget, options);
}

// The layout stage has already applied the common and colour keys; the colour keys run a second
// time so that they also follow the scroll keys.
void WidgetPropertiesReader0250::applyScrollViewProperties(Widget* widget, const JsonValue& options)
{
    applyLayoutProperties(widget, options);
    if (auto* scrollView = dynamic_cast<ScrollView*>(widget))
        widgetoptions::applyScrollViewKeys(scrollView, options);
    applyColorProperties(widget, options);
}

} // namespace kilnstudio
