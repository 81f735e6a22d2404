/*
 * Copies groups of JSON options onto widgets, layouts, scroll views and list views.
 * applyCommonKeys() and applyOlderCommonKeys() each set the size and then share one pass for
 * identity and placement; only the first goes on to the layout parameter. Some keys are written
 * even when absent, which resets the target to a default, while others are first tested with
 * hasMember() and leave the target's own value alone. Moving a key from one group to the other
 * changes what files without it produce. The functions keep no state and expect a non-null target.
 */
#include "kiln/studio/WidgetOptions.h"

#include "kiln/base/Director.h"
#include "kiln/ui/UILayout.h"
#include "kiln/ui/UILayoutParameter.h"
#include "kiln/ui/UIListView.h"
#include "kiln/ui/UIScrollView.h"

namespace kilnstudio::widgetoptions {

namespace {
DictionaryHelper& dic() { return *DictionaryHelper::getInstance(); }
} // namespace

// The type output is optional and is written before the path is checked, so it is set even when
// the result is empty. Type 1 gives PLIST and every other number gives LOCAL, including unknown
// ones such as 7.
std::string resolveImage(const JsonValue& reference, const std::string& directory, kiln::ui::TextureResType* type)
{
    const int resourceType = dic().readInt(reference, "resourceType", 0);
    if (type)
        *type = resourceType == 1 ? kiln::ui::TextureResType::PLIST : kiln::ui::TextureResType::LOCAL;
    const char* path = dic().readString(reference, "path");
    if (!path || !*path)
        return {};
    switch (resourceType) {
    case 0:
        // Plain concatenation, so the directory must end in a slash: "ui/" and "a.png" give
        // "ui/a.png".
        return directory + path;
    case 1:
        return path;
    default:
        return {};
    }
}

kiln::Size sizeOrWindow(const JsonValue& options)
{
    if (dic().readBool(options, "adaptScreen"))
        return kiln::Director::getInstance()->getWinSize();
    // A missing width or height reads as 0, so options with neither give a zero size.
    return kiln::Size(dic().readFloat(options, "width"), dic().readFloat(options, "height"));
}

kiln::Rect capInsets(const JsonValue& options)
{
    // Each missing key counts as 0, so options without any of the four give an empty rectangle at
    // the origin.
    return kiln::Rect(dic().readFloat(options, "capInsetsX"), dic().readFloat(options, "capInsetsY"),
                      dic().readFloat(options, "capInsetsWidth"), dic().readFloat(options, "capInsetsHeight"));
}

namespace {

// The keys from "tag" to "ZOrder", which both formats share.
void applyIdentityAndPlacement(kiln::ui::Widget* widget, const JsonValue& options)
{
    // Tags, touch, name, position and Z order are written even when their keys are absent. The
    // widget then gets 0, false, "default" and (0, 0) in place of what it had.
    widget->setTag(dic().readInt(options, "tag"));
    widget->setActionTag(dic().readInt(options, "actiontag"));
    widget->setTouchEnabled(dic().readBool(options, "touchAble"));
    widget->setName(dic().readString(options, "name", "default"));
    widget->setPosition(kiln::Vec2(dic().readFloat(options, "x"), dic().readFloat(options, "y")));
    // Scale and rotation are touched only when the key is present. The current value serves as the
    // default, so a null or mistyped entry such as "scaleX": "2" writes back the scale the widget
    // already has.
    if (dic().hasMember(options, "scaleX"))
        widget->setScaleX(dic().readFloat(options, "scaleX", widget->getScaleX()));
    if (dic().hasMember(options, "scaleY"))
        widget->setScaleY(dic().readFloat(options, "scaleY", widget->getScaleY()));
    if (dic().hasMember(options, "rotation"))
        widget->setRotation(dic().readFloat(options, "rotation", widget->getRotation()));
    // A present value other than true, such as 1, hides the widget, because readBool() accepts
    // only the literal true. A null keeps the current state.
    if (dic().hasMember(options, "visible"))
        widget->setVisible(dic().readBool(options, "visible", widget->isVisible()));
    widget->setLocalZOrder(dic().readInt(options, "ZOrder"));
}

} // namespace

void applyCommonKeys(kiln::ui::Widget* widget, const JsonValue& options, bool adaptScreen)
{
    using kiln::ui::Widget;
    if (dic().hasMember(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(dic().readBool(options, "ignoreSize", widget->isIgnoreContentAdaptWithSize()));
    const int sizeType = dic().readInt(options, "sizeType");
    // An absent type reads as 0, which is in range and is applied. A 2 or -1 leaves the widget's
    // type as it was, and the test also keeps the cast from making an unknown enumerator.
    if (inRange(sizeType, 0, 1))
        widget->setSizeType(static_cast<Widget::SizeType>(sizeType));
    const int positionType = dic().readInt(options, "positionType");
    if (inRange(positionType, 0, 1))
        widget->setPositionType(static_cast<Widget::PositionType>(positionType));
    // Both percents are written without a presence test, so missing keys set them to 0.
    widget->setSizePercent(kiln::Vec2(dic().readFloat(options, "sizePercentX"), dic().readFloat(options, "sizePercentY")));
    widget->setPositionPercent(
        kiln::Vec2(dic().readFloat(options, "positionPercentX"), dic().readFloat(options, "positionPercentY")));
    widget->setSize(adaptScreen ? sizeOrWindow(options)
                                : kiln::Size(dic().readFloat(options, "width"), dic().readFloat(options, "height")));
    applyIdentityAndPlacement(widget, options);
    // The member may be null or not an object. Its type then reads as 0, and
    // applyLayoutParameter() returns without touching the widget.
    if (dic().hasMember(options, "layoutParameter"))
        applyLayoutParameter(widget, dic().getSubDictionary(options, "layoutParameter"));
}

void applyOlderCommonKeys(kiln::ui::Widget* widget, const JsonValue& options)
{
    // The widget's current flag is the default only for a null member; any other value that is not
    // true reads as false.
    if (dic().hasMember(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(dic().readBool(options, "ignoreSize", widget->isIgnoreContentAdaptWithSize()));
    widget->setSize(kiln::Size(dic().readFloat(options, "width"), dic().readFloat(options, "height")));
    applyIdentityAndPlacement(widget, options);
}

void applyLayoutParameter(kiln::ui::Widget* widget, const JsonValue& parameter)
{
    using namespace kiln::ui;
    // Each case fills this in, so the margins and the hand-over to the widget are written once,
    // after the switch.
    LayoutParameter* made = nullptr;
    switch (dic().readInt(parameter, "type")) {
    case 1: {
        auto* linear = LinearLayoutParameter::create();
        const int gravity = dic().readInt(parameter, "gravity");
        // A gravity outside the range is skipped and the parameter keeps the one it was created
        // with. A missing key reads as 0 and is applied.
        if (inRange(gravity, 0, static_cast<int>(LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL)))
            linear->setGravity(static_cast<LinearLayoutParameter::LinearGravity>(gravity));
        made = linear;
        break;
    }
    case 2: {
        auto* relative = RelativeLayoutParameter::create();
        // The default is "" because readString() would otherwise return nullptr for a missing
        // name.
        relative->setRelativeName(dic().readString(parameter, "relativeName", ""));
        relative->setRelativeToWidgetName(dic().readString(parameter, "relativeToName", ""));
        const int align = dic().readInt(parameter, "align");
        if (inRange(align, 0, static_cast<int>(RelativeLayoutParameter::RelativeAlign::LOCATION_BELOW_RIGHTALIGN)))
            relative->setAlign(static_cast<RelativeLayoutParameter::RelativeAlign>(align));
        made = relative;
        break;
    }
    default:
        // No parameter, and no margins either.
        return;
    }
    // Reached only for types 1 and 2, so made has been set. Missing margins count as 0.
    made->setMargin(Margin(dic().readFloat(parameter, "marginLeft"), dic().readFloat(parameter, "marginTop"),
                           dic().readFloat(parameter, "marginRight"), dic().readFloat(parameter, "marginDown")));
    widget->setLayoutParameter(made);
}

void applyAnchorPoint(kiln::Node* node, const JsonValue& options)
{
    const bool hasX = dic().hasMember(options, "anchorPointX");
    const bool hasY = dic().hasMember(options, "anchorPointY");
    if (!hasX && !hasY)
        return;
    // The setter takes both coordinates at once, so the missing one is filled from here. With
    // (0.5, 0.5) current and only "anchorPointX": 0 in the file, the result is (0, 0.5).
    const kiln::Vec2 current = node->getAnchorPoint();
    node->setAnchorPoint(kiln::Vec2(hasX ? dic().readFloat(options, "anchorPointX", current.x) : current.x,
                                    hasY ? dic().readFloat(options, "anchorPointY", current.y) : current.y));
}

void applyColourKeys(kiln::ui::Widget* widget, const JsonValue& options)
{
    // channel() wraps instead of clamping: 256 becomes 0, 300 becomes 44 and -1 becomes 255.
    if (dic().hasMember(options, "opacity"))
        widget->setOpacity(channel(dic().readInt(options, "opacity", widget->getOpacity())));
    // Unlike the opacity, the colour is written without a presence test, so a file with no colour
    // keys turns the widget white whatever it had before.
    widget->setColor(kiln::Color3B(channel(dic().readInt(options, "colorR", 255)),
                                   channel(dic().readInt(options, "colorG", 255)),
                                   channel(dic().readInt(options, "colorB", 255))));
    applyAnchorPoint(widget, options);
    // Absent flip keys read as false and clear a flip set earlier.
    widget->setFlippedX(dic().readBool(options, "flipX"));
    widget->setFlippedY(dic().readBool(options, "flipY"));
}

void applyBackGroundColours(kiln::ui::Layout* layout, const JsonValue& options)
{
    using kiln::Color3B;
    // Missing components read as 0 here, not 255, so a background colour without keys is black.
    auto colour = [&options](const char* r, const char* g, const char* b) {
        return Color3B(channel(dic().readInt(options, r)), channel(dic().readInt(options, g)),
                       channel(dic().readInt(options, b)));
    };
    layout->setBackGroundColorVector(kiln::Vec2(dic().readFloat(options, "vectorX"), dic().readFloat(options, "vectorY")));
    const int colorType = dic().readInt(options, "colorType");
    // A missing type reads as 0 and is applied; 3 or more leaves the layout's type alone.
    if (inRange(colorType, 0, 2))
        layout->setBackGroundColorType(static_cast<kiln::ui::Layout::BackGroundColorType>(colorType));
    // The start and end pair and the single colour below are both set whatever the type is.
    layout->setBackGroundColor(colour("bgStartColorR", "bgStartColorG", "bgStartColorB"),
                               colour("bgEndColorR", "bgEndColorG", "bgEndColorB"));
    layout->setBackGroundColor(colour("bgColorR", "bgColorG", "bgColorB"));
    // A missing key writes opacity 0 rather than keeping the layout's own.
    layout->setBackGroundColorOpacity(channel(dic().readInt(options, "bgColorOpacity")));
}

void applyScrollDirection(kiln::ui::ScrollView* view, const JsonValue& options)
{
    // A missing key reads as 0 and sets direction 0. 3.9 gives 3, while 4.0 and -0.5 are ignored.
    const float direction = dic().readFloat(options, "direction");
    // Compared as a float first: a huge number must not be cast to int.
    if (direction >= 0.0f && direction < 4.0f)
        view->setDirection(static_cast<kiln::ui::ScrollView::Direction>(static_cast<int>(direction)));
}

void applyListGravityAndMargin(kiln::ui::ListView* view, const JsonValue& options)
{
    // As with the direction, a missing gravity reads as 0 and is applied, while one out of range
    // leaves the view unchanged.
    const int gravity = dic().readInt(options, "gravity");
    if (inRange(gravity, 0, static_cast<int>(kiln::ui::ListView::Gravity::CENTER_VERTICAL)))
        view->setGravity(static_cast<kiln::ui::ListView::Gravity>(gravity));
    // Written in every case, so a missing key sets the margin to 0.
    view->setItemsMargin(dic().readFloat(options, "itemMargin"));
}

} // namespace kilnstudio::widgetoptions
