#include "kiln/studio/WidgetPropertyKeys.h"

#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UIButton.h"
#include "kiln/ui/UIScrollView.h"
#include "kiln/ui/UIText.h"
#include "kiln/ui/UITextField.h"

namespace kilnstudio::widgetoptions {

namespace {
DictionaryHelper& dic() { return *DictionaryHelper::getInstance(); }
} // namespace

void applyScale9Size(kiln::ui::Widget* widget, const JsonValue& options)
{
    if (dic().hasMember(options, "scale9Width") && dic().hasMember(options, "scale9Height"))
        widget->setSize(kiln::Size(dic().readFloat(options, "scale9Width"), dic().readFloat(options, "scale9Height")));
}

void applyButtonTitleKeys(kiln::ui::Button* button, const JsonValue& options)
{
    if (const char* text = dic().readString(options, "text"))
        button->setTitleText(text);
    button->setTitleColor(kiln::Color3B(channel(dic().readInt(options, "textColorR", 255)),
                                        channel(dic().readInt(options, "textColorG", 255)),
                                        channel(dic().readInt(options, "textColorB", 255))));
    if (const JsonValue& size = dic().getSubDictionary(options, "fontSize"); size.IsInt())
        button->setTitleFontSize(static_cast<float>(size.GetInt()));
    if (const char* font = dic().readString(options, "fontName"))
        button->setTitleFontName(font);
}

void applyTextKeys(kiln::ui::Text* text, const JsonValue& options)
{
    text->setTouchScaleChangeEnabled(dic().readBool(options, "touchScaleEnable"));
    text->setText(dic().readString(options, "text", ""));
    if (const JsonValue& size = dic().getSubDictionary(options, "fontSize"); size.IsInt())
        text->setFontSize(size.GetInt());
    if (const char* font = dic().readString(options, "fontName"))
        text->setFontName(font);
    if (dic().hasMember(options, "areaWidth") && dic().hasMember(options, "areaHeight"))
        text->setTextAreaSize(kiln::Size(dic().readFloat(options, "areaWidth"), dic().readFloat(options, "areaHeight")));
    const int h = dic().readInt(options, "hAlignment", -1);
    if (inRange(h, 0, 2))
        text->setTextHorizontalAlignment(static_cast<kiln::TextHAlignment>(h));
    const int v = dic().readInt(options, "vAlignment", -1);
    if (inRange(v, 0, 2))
        text->setTextVerticalAlignment(static_cast<kiln::TextVAlignment>(v));
}

void applyTextFieldKeys(kiln::ui::TextField* field, const JsonValue& options)
{
    if (const char* placeHolder = dic().readString(options, "placeHolder"))
        field->setPlaceHolder(placeHolder);
    field->setText(dic().readString(options, "text", ""));
    if (const JsonValue& size = dic().getSubDictionary(options, "fontSize"); size.IsInt())
        field->setFontSize(size.GetInt());
    if (const char* font = dic().readString(options, "fontName"))
        field->setFontName(font);
    if (dic().hasMember(options, "touchSizeWidth") && dic().hasMember(options, "touchSizeHeight"))
        field->setTouchSize(kiln::Size(dic().readFloat(options, "touchSizeWidth"), dic().readFloat(options, "touchSizeHeight")));
    const bool maxLength = dic().readBool(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLength);
    if (maxLength)
        field->setMaxLength(dic().readInt(options, "maxLength"));
    const bool password = dic().readBool(options, "passwordEnable");
    field->setPasswordEnabled(password);
    if (password)
        field->setPasswordStyleText(dic().readString(options, "passwordStyleText", "*"));
}

void applyScrollViewKeys(kiln::ui::ScrollView* view, const JsonValue& options)
{
    view->setInnerContainerSize(kiln::Size(dic().readFloat(options, "innerWidth"), dic().readFloat(options, "innerHeight")));
    applyScrollDirection(view, options);
    view->setBounceEnabled(dic().readBool(options, "bounceEnable"));
}

} // namespace kilnstudio::widgetoptions
