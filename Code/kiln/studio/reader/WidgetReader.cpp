#include "kiln/studio/reader/WidgetReader.h"

#include "kiln/studio/GUIReader.h"
#include "kiln/studio/WidgetOptions.h"

namespace kilnstudio {

WidgetReader* WidgetReader::getInstance()
{
    static WidgetReader* const instance = new WidgetReader();
    return instance;
}

kiln::Ref* WidgetReader::createInstance()
{
    return getInstance();
}

void WidgetReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    if (widget)
        widgetoptions::applyCommonKeys(widget, options, true);
}

void WidgetReader::applyColorProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    if (widget)
        widgetoptions::applyColourKeys(widget, options);
}

void WidgetReader::applyAnchorPoint(kiln::ui::Widget* widget, const JsonValue& options)
{
    if (widget)
        widgetoptions::applyAnchorPoint(widget, options);
}

std::string WidgetReader::getResourcePath(const JsonValue& reference, const char* key, kiln::ui::TextureResType type)
{
    const char* path = DictionaryHelper::getInstance()->readString(reference, key);
    if (!path || !*path)
        return {};
    switch (type) {
    case kiln::ui::TextureResType::LOCAL:
        return GUIReader::getInstance()->getFileDirectory() + path;
    case kiln::ui::TextureResType::PLIST:
        return path;
    }
    return {};
}

std::string WidgetReader::image(const JsonValue& options, const char* name, kiln::ui::TextureResType* type)
{
    const JsonValue& reference = DictionaryHelper::getInstance()->getSubDictionary(options, name);
    // Types other than 0 and 1 load nothing.
    return widgetoptions::resolveImage(reference, GUIReader::getInstance()->getFileDirectory(), type);
}

} // namespace kilnstudio
