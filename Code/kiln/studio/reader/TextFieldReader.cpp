#include "kiln/studio/reader/TextFieldReader.h"

#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UITextField.h"

namespace kilnstudio {

TextFieldReader* TextFieldReader::getInstance()
{
    static TextFieldReader* const instance = new TextFieldReader();
    return instance;
}

kiln::Ref* TextFieldReader::createInstance()
{
    return getInstance();
}

void TextFieldReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another class gets the shared pass only.
    auto* field = dynamic_cast<kiln::ui::TextField*>(widget);
    if (!field)
        return;

    auto& dic = *DictionaryHelper::getInstance();
    if (const char* placeHolder = dic.readString(options, "placeHolder"))
        field->setPlaceHolder(placeHolder);
    field->setText(dic.readString(options, "text", ""));
    if (const JsonValue& fontSize = dic.getSubDictionary(options, "fontSize"); fontSize.IsInt())
        field->setFontSize(fontSize.GetInt());
    if (const char* font = dic.readString(options, "fontName"))
        field->setFontName(font);
    if (dic.hasMember(options, "touchSizeWidth") && dic.hasMember(options, "touchSizeHeight"))
        field->setTouchSize(kiln::Size(dic.readFloat(options, "touchSizeWidth"), dic.readFloat(options, "touchSizeHeight")));
    const bool maxLengthEnabled = dic.readBool(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLengthEnabled);
    if (maxLengthEnabled)
        field->setMaxLength(dic.readInt(options, "maxLength"));
    const bool passwordEnabled = dic.readBool(options, "passwordEnable");
    field->setPasswordEnabled(passwordEnabled);
    if (passwordEnabled)
        field->setPasswordStyleText(dic.readString(options, "passwordStyleText", "*"));
    applyColorProperties(widget, options);
}

} // namespace kilnstudio
