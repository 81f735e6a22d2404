#include "kiln/studio/reader/TextBMFontReader.h"

#include "kiln/studio/GUIReader.h"
#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UITextBMFont.h"

namespace kilnstudio {

TextBMFontReader* TextBMFontReader::getInstance()
{
    static TextBMFontReader* const instance = new TextBMFontReader();
    return instance;
}

kiln::Ref* TextBMFontReader::createInstance()
{
    return getInstance();
}

void TextBMFontReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another class gets the shared pass only.
    auto* font = dynamic_cast<kiln::ui::TextBMFont*>(widget);
    if (!font)
        return;

    auto& dic = *DictionaryHelper::getInstance();
    const JsonValue& file = dic.getSubDictionary(options, "fileNameData");
    const char* path = dic.readString(file, "path");
    if (dic.readInt(file, "resourceType") == 0 && path && *path)
        font->setFntFile(GUIReader::getInstance()->getFileDirectory() + path);
    font->setText(dic.readString(options, "text", ""));
    applyColorProperties(widget, options);
}

} // namespace kilnstudio
