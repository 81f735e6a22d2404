/*
 * Builds widgets from nodes of the current GUI format: ObjectFactory makes the widget, a reader
 * object looked up by class name applies the options, and attachChild joins the children in the
 * way their parent needs. A class without a reader of its own gets the reader of its nearest known
 * base, followed by a callback registered with GUIReader. The tree walk hands the options to
 * reader objects and does not itself call the per-class apply methods below, which write the same
 * kind of options straight onto a widget. Those methods resolve images against _filePath, which
 * must be set beforehand.
 */
#include "kiln/studio/WidgetPropertiesReader0300.h"

#include <cstring>

#include "kiln/studio/GUIReader.h"
#include "kiln/studio/ObjectFactory.h"
#include "kiln/studio/WidgetOptions.h"
#include "kiln/studio/WidgetPropertyKeys.h"
#include "kiln/ui/UIButton.h"
#include "kiln/ui/UICheckBox.h"
#include "kiln/ui/UIImageView.h"
#include "kiln/ui/UILayout.h"
#include "kiln/ui/UIListView.h"
#include "kiln/ui/UILoadingBar.h"
#include "kiln/ui/UIPageView.h"
#include "kiln/ui/UIScrollView.h"
#include "kiln/ui/UISlider.h"
#include "kiln/ui/UIText.h"
#include "kiln/ui/UITextAtlas.h"
#include "kiln/ui/UITextBMFont.h"
#include "kiln/ui/UITextField.h"
#include "kiln/base/JsonText.h"

namespace kilnstudio {

using namespace kiln::ui;

namespace {

DictionaryHelper& dic() { return *DictionaryHelper::getInstance(); }

// The reader of a custom class: that of its most specific known base.
const char* baseReaderName(Widget* widget)
{
    // The order matters, because dynamic_cast also succeeds for a base class. More specific
    // classes are tested before those they may derive from: ListView before ScrollView, and Layout
    // after all the container classes. With Layout first, a container derived from it would get
    // "LayoutReader".
    if (dynamic_cast<Button*>(widget)) return "ButtonReader";
    if (dynamic_cast<CheckBox*>(widget)) return "CheckBoxReader";
    if (dynamic_cast<ImageView*>(widget)) return "ImageViewReader";
    if (dynamic_cast<TextAtlas*>(widget)) return "TextAtlasReader";
    if (dynamic_cast<TextBMFont*>(widget)) return "TextBMFontReader";
    if (dynamic_cast<Text*>(widget)) return "TextReader";
    if (dynamic_cast<LoadingBar*>(widget)) return "LoadingBarReader";
    if (dynamic_cast<Slider*>(widget)) return "SliderReader";
    if (dynamic_cast<TextField*>(widget)) return "TextFieldReader";
    if (dynamic_cast<ListView*>(widget)) return "ListViewReader";
    if (dynamic_cast<ScrollView*>(widget)) return "ScrollViewReader";
    if (dynamic_cast<PageView*>(widget)) return "PageViewReader";
    if (dynamic_cast<Layout*>(widget)) return "LayoutReader";
    // Plain widgets and classes of unknown descent end here, so the result is never null.
    return "WidgetReader";
}

// Both pointers must be non-null; the caller skips null children. The special containers are
// tested before Layout, since a container that is also a Layout would otherwise receive its child
// through plain addChild.
void attachChild(Widget* parent, Widget* child)
{
    if (auto* pageView = dynamic_cast<PageView*>(parent)) {
        // Pages are layouts; anything else is kept as a plain child.
        if (auto* page = dynamic_cast<Layout*>(child)) {
            pageView->addPage(page);
            return;
        }
        pageView->addChild(child);
        return;
    }
    // The child becomes a list item, appended in the order of the file.
    if (auto* listView = dynamic_cast<ListView*>(parent)) {
        listView->pushBackCustomItem(child);
        return;
    }
    // In a layout the position from the file is used unchanged.
    if (dynamic_cast<Layout*>(parent)) {
        parent->addChild(child);
        return;
    }
    // Under a plain widget, file coordinates are relative to its anchor.
    if (child->getPositionType() == Widget::PositionType::PERCENT)
        child->setPositionPercent(child->getPositionPercent() + parent->getAnchorPoint());
    // Moves the child by the parent's anchor: for a 100 x 40 parent anchored at (0.5, 0.5) the
    // offset is (50, 20), so a child at (10, 5) lands at (60, 25). A percent position of (0.1,
    // 0.2) likewise became (0.6, 0.7) above. The parent's size and anchor must be final by now,
    // which holds because readWidgetAt applies the options before it reads children.
    const kiln::Vec2 anchorInPoints = parent->getAnchorPointInPoints();
    child->setPosition(child->getPosition() + anchorInPoints);
    parent->addChild(child);
}

} // namespace

// "Panel" becomes "LayoutReader" through the table, while "Button" becomes "ButtonReader" by the
// suffix alone. A custom class gets a name in the same way, which need not belong to a reader;
// readWidgetAt handles that case.
std::string WidgetPropertiesReader0300::readerNameFor(const std::string& className)
{
    // Holds just the names whose reader is called differently; the rest need no row.
    static const std::pair<const char*, const char*> table[] = {
        {"Panel", "Layout"}, {"TextArea", "Text"},         {"TextButton", "Button"},
        {"Label", "Text"},   {"LabelAtlas", "TextAtlas"},   {"LabelBMFont", "TextBMFont"},
    };
    for (const auto& [from, to] : table) {
        if (className == from)
            return std::string(to) + "Reader";
    }
    return className + "Reader";
}

// Returns null for a node without a class name or without a usable widget, and its children are
// then not read. Options come before children, because attachChild relies on the parent's final
// anchor and size.
kiln::ui::Widget* WidgetPropertiesReader0300::readWidgetAt(const JsonValue& node, int depth)
{
    const char* classNameText = dic().readString(node, "classname");
    if (!classNameText)
        return nullptr;
    const std::string className = classNameText;
    const JsonValue& options = dic().getSubDictionary(node, "options");

    // The factory gets its own copy, so className keeps the file's spelling for the reader and
    // callback lookups below.
    std::string asked = className;
    // Whatever the factory makes must be a widget before it is used as one.
    auto* widget = dynamic_cast<Widget*>(ObjectFactory::getInstance()->createWidget(asked));
    // Catches both a factory that made nothing and an object that is not a Widget.
    if (!widget)
        return nullptr;

    // A class with its own reader is finished here: its "customProperty" text is not parsed and no
    // callback runs.
    if (WidgetReaderProtocol* reader = ObjectFactory::getInstance()->createReader(readerNameFor(className))) {
        applyReaderProperties(reader, widget, options);
    } else {
        // The base is found from the widget's real type, not from its name. If this reader is
        // missing too, the custom step still runs.
        if (WidgetReaderProtocol* baseReader = ObjectFactory::getInstance()->createReader(baseReaderName(widget)))
            applyReaderProperties(baseReader, widget, options);
        // Stays a null value when the options carry no custom text, so the callback is given null
        // instead of being skipped.
        JsonDocument custom;
        if (const char* text = dic().readString(options, "customProperty"))
            kiln::parseJson(custom, text, std::strlen(text), kMaxDescriptionDepth);
        // A text that fails to parse is replaced by null, so the callback never sees a half-built
        // document.
        if (custom.HasParseError())
            custom.SetNull();
        applyCustomProperties(className, widget, custom);
    }

    // An unreadable child is left out and the loop goes on with its siblings. The raised depth
    // lets readChild stop at the cap.
    const int children = dic().readArrayCount(node, "children");
    for (int i = 0; i < children; ++i) {
        Widget* child = readChild(dic().getArrayElement(node, "children", i), depth + 1);
        if (child)
            attachChild(widget, child);
    }
    return widget;
}

// With either pointer null nothing happens, so callers may pass on a failed lookup.
void WidgetPropertiesReader0300::applyReaderProperties(WidgetReaderProtocol* reader, kiln::ui::Widget* widget,
                                                       const JsonValue& options)
{
    if (reader && widget)
        reader->applyProperties(widget, options);
}

void WidgetPropertiesReader0300::applyCustomProperties(const std::string& className, kiln::ui::Widget* widget,
                                                       const JsonValue& customProperties)
{
    // Plain auto makes local copies of both maps, so the iterators stay valid even if the callback
    // changes the registrations. The copies hold pointers, so the target objects themselves must
    // still be alive.
    const auto objects = GUIReader::getInstance()->getCustomObjects();
    const auto callbacks = GUIReader::getInstance()->getCustomCallbacks();
    const auto object = objects.find(className);
    const auto callback = callbacks.find(className);
    // The object and the member function are registered separately under the same class name. Both
    // have to be present and non-null; one alone does nothing.
    if (object != objects.end() && callback != callbacks.end() && object->second && callback->second)
        (object->second->*(callback->second))(className, widget, customProperties);
}

// Resolves the image object stored under the key. The type is written even when the name comes
// back empty, so callers test the name; a null type pointer means that the caller does not need
// it.
std::string WidgetPropertiesReader0300::image(const JsonValue& options, const char* key, int* type) const
{
    TextureResType resType = TextureResType::LOCAL;
    const JsonValue& reference = dic().getSubDictionary(options, key);
    std::string name = widgetoptions::resolveImage(reference, _filePath, &resType);
    if (type)
        *type = static_cast<int>(resType);
    return name;
}

// A null widget is let through because the class methods call this before they cast.
void WidgetPropertiesReader0300::applyWidgetProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    if (widget)
        widgetoptions::applyCommonKeys(widget, options, false);
}

void WidgetPropertiesReader0300::applyColorProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    if (widget)
        widgetoptions::applyColourKeys(widget, options);
}

// Loads one image if its name is not empty and otherwise leaves the target's texture alone. It
// needs a variable called options in scope and the member image(), so it works just inside this
// class's methods. The do/while makes it a single statement, and the trailing underscores keep its
// locals from clashing with the caller's names.
#define KILN_LOAD_IMAGE(target, method, key)                                  \
    do {                                                                      \
        int type_ = 0;                                                        \
        const std::string name_ = image(options, key, &type_);                \
        if (!name_.empty())                                                   \
            (target)->method(name_, static_cast<TextureResType>(type_));      \
    } while (0)

// A widget of another class still gets the common and colour keys, since the cast guards just the
// middle part. The methods below are built alike.
void WidgetPropertiesReader0300::applyButtonProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* button = dynamic_cast<Button*>(widget)) {
        const bool scale9 = dic().readBool(options, "scale9Enable");
        button->setScale9Enabled(scale9);
        // Each state is resolved by itself with its own type, so the normal image can come from a
        // sprite sheet and the pressed one from a file.
        KILN_LOAD_IMAGE(button, loadTextureNormal, "normalData");
        KILN_LOAD_IMAGE(button, loadTexturePressed, "pressedData");
        KILN_LOAD_IMAGE(button, loadTextureDisabled, "disabledData");
        // Without scale9 the cap insets and the stretched size in the options are ignored.
        if (scale9) {
            button->setCapInsets(widgetoptions::capInsets(options));
            widgetoptions::applyScale9Size(button, options);
        }
        widgetoptions::applyButtonTitleKeys(button, options);
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyCheckBoxProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* checkBox = dynamic_cast<CheckBox*>(widget)) {
        KILN_LOAD_IMAGE(checkBox, loadTextureBackGround, "backGroundBoxData");
        KILN_LOAD_IMAGE(checkBox, loadTextureBackGroundSelected, "backGroundBoxSelectedData");
        KILN_LOAD_IMAGE(checkBox, loadTextureFrontCross, "frontCrossData");
        KILN_LOAD_IMAGE(checkBox, loadTextureBackGroundDisabled, "backGroundBoxDisabledData");
        KILN_LOAD_IMAGE(checkBox, loadTextureFrontCrossDisabled, "frontCrossDisabledData");
        // Set after the textures, so the images for either state are already assigned.
        checkBox->setSelectedState(dic().readBool(options, "selectedState"));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyImageViewProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* imageView = dynamic_cast<ImageView*>(widget)) {
        // Here the texture is loaded before the scale9 mode is chosen, while the button sets the
        // mode first. Size and insets follow both steps.
        KILN_LOAD_IMAGE(imageView, loadTexture, "fileNameData");
        const bool scale9 = dic().readBool(options, "scale9Enable");
        imageView->setScale9Enabled(scale9);
        if (scale9) {
            widgetoptions::applyScale9Size(imageView, options);
            imageView->setCapInsets(widgetoptions::capInsets(options));
        }
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyTextProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* text = dynamic_cast<Text*>(widget))
        widgetoptions::applyTextKeys(text, options);
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyTextAtlasProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* atlas = dynamic_cast<TextAtlas*>(widget)) {
        const JsonValue& charMap = dic().getSubDictionary(options, "charMapFileData");
        const char* path = dic().readString(charMap, "path");
        const char* start = dic().readString(options, "startCharMap");
        // Everything setProperty needs is checked first, and one failed test leaves the atlas
        // unchanged. "charMapFile" has to be present, but the path comes from "charMapFileData",
        // whose resourceType must be 0. An empty start text is accepted, an empty path is not.
        if (dic().hasMember(options, "stringValue") && dic().hasMember(options, "charMapFile") &&
            dic().hasMember(options, "itemWidth") && dic().hasMember(options, "itemHeight") && start && path && *path &&
            dic().readInt(charMap, "resourceType") == 0) {
            // Cell sizes are passed as written, without the division by the content scale factor
            // that the 0250 reader makes.
            atlas->setProperty(dic().readString(options, "stringValue", ""), _filePath + path,
                               dic().readInt(options, "itemWidth"), dic().readInt(options, "itemHeight"), start);
        }
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyTextBMFontProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* font = dynamic_cast<TextBMFont*>(widget)) {
        const JsonValue& file = dic().getSubDictionary(options, "fileNameData");
        const char* path = dic().readString(file, "path");
        // Just resourceType 0 with a non-empty path loads a font; the text below is set in either
        // case, empty when the key is missing.
        if (dic().readInt(file, "resourceType") == 0 && path && *path)
            font->setFntFile(_filePath + path);
        font->setText(dic().readString(options, "text", ""));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyLoadingBarProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* bar = dynamic_cast<LoadingBar*>(widget)) {
        KILN_LOAD_IMAGE(bar, loadTexture, "textureData");
        const bool scale9 = dic().readBool(options, "scale9Enable");
        bar->setScale9Enabled(scale9);
        // In scale9 mode the bar takes its size straight from "width" and "height" instead of
        // through a shared helper.
        if (scale9) {
            bar->setCapInsets(widgetoptions::capInsets(options));
            bar->setSize(kiln::Size(dic().readFloat(options, "width"), dic().readFloat(options, "height")));
        }
        const int direction = dic().readInt(options, "direction");
        // A direction outside 0 to 1 is ignored, so no undefined enum value reaches the bar.
        if (widgetoptions::inRange(direction, 0, 1))
            bar->setDirection(static_cast<LoadingBar::Direction>(direction));
        bar->setPercent(static_cast<float>(dic().readInt(options, "percent")));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applySliderProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* slider = dynamic_cast<Slider*>(widget)) {
        const bool scale9 = dic().readBool(options, "barTextureScale9Enable");
        slider->setScale9Enabled(scale9);
        // The plain "barFileName" key decides whether the bar is handled at all, while the image
        // itself is described by "barFileNameData". The size depends on the key and on scale9, not
        // on whether a texture was found.
        if (dic().hasMember(options, "barFileName")) {
            KILN_LOAD_IMAGE(slider, loadBarTexture, "barFileNameData");
            if (scale9)
                slider->setSize(kiln::Size(dic().readFloat(options, "length"), slider->getContentSize().height));
        }
        KILN_LOAD_IMAGE(slider, loadSlidBallTextureNormal, "ballNormalData");
        KILN_LOAD_IMAGE(slider, loadSlidBallTexturePressed, "ballPressedData");
        KILN_LOAD_IMAGE(slider, loadSlidBallTextureDisabled, "ballDisabledData");
        slider->setPercent(dic().readInt(options, "percent"));
        KILN_LOAD_IMAGE(slider, loadProgressBarTexture, "progressBarData");
    }
    applyColorProperties(widget, options);
}

// The same keys and helper as in the 0250 reader; the formats differ in the common keys applied
// before.
void WidgetPropertiesReader0300::applyTextFieldProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* field = dynamic_cast<TextField*>(widget))
        widgetoptions::applyTextFieldKeys(field, options);
    applyColorProperties(widget, options);
}

namespace {

// The layout steps between the common keys and the colour keys, shared by
// the layout, page, scroll and list operations.
void applyLayoutOwnKeys(Layout* layout, const JsonValue& options, const std::string& directory)
{
    // The size comes first, before the background settings and the layout type.
    layout->setSize(widgetoptions::sizeOrWindow(options));
    // Scroll views, and whatever derives from them, keep their own clipping setting.
    if (!dynamic_cast<ScrollView*>(layout))
        layout->setClippingEnabled(dic().readBool(options, "clipAble"));
    const bool scale9 = dic().readBool(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);
    widgetoptions::applyBackGroundColours(layout, options);
    TextureResType type = TextureResType::LOCAL;
    // A free function has no image() member, so the helper is called directly and the directory is
    // passed in as a parameter.
    const std::string name =
        widgetoptions::resolveImage(dic().getSubDictionary(options, "backGroundImageData"), directory, &type);
    if (!name.empty())
        layout->setBackGroundImage(name, type);
    if (scale9)
        layout->setBackGroundImageCapInsets(widgetoptions::capInsets(options));
    const int layoutType = dic().readInt(options, "layoutType");
    // Values 0 to 3 are cast to the enum; 4 or -1 leaves the layout type as it was.
    if (widgetoptions::inRange(layoutType, 0, 3))
        layout->setLayoutType(static_cast<Layout::Type>(layoutType));
}

} // namespace

void WidgetPropertiesReader0300::applyLayoutProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyWidgetProperties(widget, options);
    if (auto* layout = dynamic_cast<Layout*>(widget))
        applyLayoutOwnKeys(layout, options, _filePath);
    applyColorProperties(widget, options);
}

// A page view has no keys of its own here; its pages are added later by attachChild.
void WidgetPropertiesReader0300::applyPageViewProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyLayoutProperties(widget, options);
}

// The layout stage covers the common, layout and colour keys. The colour keys are then repeated so
// that they also come after the scroll keys.
void WidgetPropertiesReader0300::applyScrollViewProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyLayoutProperties(widget, options);
    if (auto* scrollView = dynamic_cast<ScrollView*>(widget))
        widgetoptions::applyScrollViewKeys(scrollView, options);
    applyColorProperties(widget, options);
}

// Does not go through applyScrollViewProperties: the inner size and direction are set here
// directly, and the colour keys run once, inside the layout stage.
void WidgetPropertiesReader0300::applyListViewProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    applyLayoutProperties(widget, options);
    if (auto* listView = dynamic_cast<ListView*>(widget)) {
        listView->setInnerContainerSize(kiln::Size(dic().readFloat(options, "innerWidth"), dic().readFloat(options, "innerHeight")));
        widgetoptions::applyScrollDirection(listView, options);
        widgetoptions::applyListGravityAndMargin(listView, options);
    }
}

#undef KILN_LOAD_IMAGE

} // namespace kilnstudio
