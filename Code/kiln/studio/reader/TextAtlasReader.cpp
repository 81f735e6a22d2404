#include "kiln/studio/reader/TextAtlasReader.h"

#include "kiln/studio/GUIReader.h"
#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UITextAtlas.h"

namespace kilnstudio {

TextAtlasReader* TextAtlasReader::getInstance()
{
    static TextAtlasReader* const instance = new TextAtlasReader();
    return instance;
}

kiln::Ref* TextAtlasReader::createInstance()
{
    return getInstance();
}

void TextAtlasReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another class gets the shared pass only.
    auto* atlas = dynamic_cast<kiln::ui::TextAtlas*>(widget);
    if (!atlas)
        return;

    auto& dic = *DictionaryHelper::getInstance();
    const JsonValue& charMap = dic.getSubDictionary(options, "charMapFileData");
    const char* path = dic.readString(charMap, "path");
    const char* start = dic.readString(options, "startCharMap");
    if (dic.hasMember(options, "stringValue") && dic.hasMember(options, "charMapFile") &&
        dic.hasMember(options, "itemWidth") && dic.hasMember(options, "itemHeight") && start && path && *path &&
        dic.readInt(charMap, "resourceType") == 0) {
        atlas->setProperty(dic.readString(options, "stringValue", ""),
                           GUIReader::getInstance()->getFileDirectory() + path, dic.readInt(options, "itemWidth"),
                           dic.readInt(options, "itemHeight"), start);
    }
    applyColorProperties(widget, options);
}

} // namespace kilnstudio
