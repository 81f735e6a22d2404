#include "kiln/studio/reader/ButtonReader.h"

#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UIButton.h"

namespace kilnstudio {

ButtonReader* ButtonReader::getInstance()
{
    static ButtonReader* const instance = new ButtonReader();
    return instance;
}

kiln::Ref* ButtonReader::createInstance()
{
    return getInstance();
}

void ButtonReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another class gets the shared pass only.
    auto* button = dynamic_cast<kiln::ui::Button*>(widget);
    if (!button)
        return;

    using widgetoptions::channel;
    auto& dic = *DictionaryHelper::getInstance();
    const bool scale9 = dic.readBool(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    kiln::ui::TextureResType type = kiln::ui::TextureResType::LOCAL;
    std::string name = image(options, "normalData", &type);
    if (!name.empty())
        button->loadTextureNormal(name, type);
    name = image(options, "pressedData", &type);
    if (!name.empty())
        button->loadTexturePressed(name, type);
    name = image(options, "disabledData", &type);
    if (!name.empty())
        button->loadTextureDisabled(name, type);
    if (scale9) {
        button->setCapInsets(widgetoptions::capInsets(options));
        if (dic.hasMember(options, "scale9Width") && dic.hasMember(options, "scale9Height"))
            button->setSize(kiln::Size(dic.readFloat(options, "scale9Width"), dic.readFloat(options, "scale9Height")));
    }
    if (const char* text = dic.readString(options, "text"))
        button->setTitleText(text);
    button->setTitleColor(kiln::Color3B(channel(dic.readInt(options, "textColorR", 255)),
                                        channel(dic.readInt(options, "textColorG", 255)),
                                        channel(dic.readInt(options, "textColorB", 255))));
    if (const JsonValue& fontSize = dic.getSubDictionary(options, "fontSize"); fontSize.IsInt())
        button->setTitleFontSize(static_cast<float>(fontSize.GetInt()));
    if (const char* font = dic.readString(options, "fontName"))
        button->setTitleFontName(font);
    applyColorProperties(widget, options);
}

} // namespace kilnstudio
