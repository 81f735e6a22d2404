#include "kiln/studio/reader/TextReader.h"

#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UIText.h"

namespace kilnstudio {

TextReader* TextReader::getInstance()
{
    static TextReader* const instance = new TextReader();
    return instance;
}

kiln::Ref* TextReader::createInstance()
{
    return getInstance();
}

void TextReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another class gets the shared pass only.
    auto* text = dynamic_cast<kiln::ui::Text*>(widget);
    if (!text)
        return;

    auto& dic = *DictionaryHelper::getInstance();
    text->setTouchScaleChangeEnabled(dic.readBool(options, "touchScaleEnable"));
    text->setText(dic.readString(options, "text", ""));
    if (dic.hasMember(options, "fontSize"))
        text->setFontSize(dic.readInt(options, "fontSize", text->getFontSize()));
    if (const char* font = dic.readString(options, "fontName"))
        text->setFontName(font);
    if (dic.hasMember(options, "areaWidth") && dic.hasMember(options, "areaHeight"))
        text->setTextAreaSize(kiln::Size(dic.readFloat(options, "areaWidth"), dic.readFloat(options, "areaHeight")));
    const int hAlignment = dic.readInt(options, "hAlignment", -1);
    if (widgetoptions::inRange(hAlignment, 0, 2))
        text->setTextHorizontalAlignment(static_cast<kiln::TextHAlignment>(hAlignment));
    const int vAlignment = dic.readInt(options, "vAlignment", -1);
    if (widgetoptions::inRange(vAlignment, 0, 2))
        text->setTextVerticalAlignment(static_cast<kiln::TextVAlignment>(vAlignment));
    applyColorProperties(widget, options);
}

} // namespace kilnstudio
