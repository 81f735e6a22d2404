#include "kiln/studio/reader/LayoutReader.h"

#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UILayout.h"

namespace kilnstudio {

LayoutReader* LayoutReader::getInstance()
{
    static LayoutReader* const instance = new LayoutReader();
    return instance;
}

kiln::Ref* LayoutReader::createInstance()
{
    return getInstance();
}

void LayoutReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    using widgetoptions::channel;
    WidgetReader::applyProperties(widget, options);
    auto* layout = dynamic_cast<kiln::ui::Layout*>(widget);
    if (!layout)
        return;
    auto& dic = *DictionaryHelper::getInstance();
    layout->setSize(widgetoptions::sizeOrWindow(options));
    layout->setClippingEnabled(dic.readBool(options, "clipAble"));
    const bool scale9 = dic.readBool(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);
    widgetoptions::applyBackGroundColours(layout, options);
    kiln::ui::TextureResType type = kiln::ui::TextureResType::LOCAL;
    const std::string name = image(options, "backGroundImageData", &type);
    if (!name.empty())
        layout->setBackGroundImage(name, type);
    if (scale9)
        layout->setBackGroundImageCapInsets(widgetoptions::capInsets(options));
    const int layoutType = dic.readInt(options, "layoutType");
    if (widgetoptions::inRange(layoutType, 0, 3))
        layout->setLayoutType(static_cast<kiln::ui::Layout::Type>(layoutType));
    // The image tint defaults to black, unlike the widget's own colour below.
    layout->setBackGroundImageColor(kiln::Color3B(channel(dic.readInt(options, "colorR")),
                                                  channel(dic.readInt(options, "colorG")),
                                                  channel(dic.readInt(options, "colorB"))));
    applyColorProperties(widget, options);
}

} // namespace kilnstudio
