#include "kiln/studio/reader/LoadingBarReader.h"

#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UILoadingBar.h"

namespace kilnstudio {

LoadingBarReader* LoadingBarReader::getInstance()
{
    static LoadingBarReader* const instance = new LoadingBarReader();
    return instance;
}

kiln::Ref* LoadingBarReader::createInstance()
{
    return getInstance();
}

void LoadingBarReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another class gets the shared pass only.
    auto* bar = dynamic_cast<kiln::ui::LoadingBar*>(widget);
    if (!bar)
        return;

    auto& dic = *DictionaryHelper::getInstance();
    kiln::ui::TextureResType type = kiln::ui::TextureResType::LOCAL;
    const std::string name = image(options, "textureData", &type);
    if (!name.empty())
        bar->loadTexture(name, type);
    const bool scale9 = dic.readBool(options, "scale9Enable");
    bar->setScale9Enabled(scale9);
    if (scale9) {
        bar->setCapInsets(widgetoptions::capInsets(options));
        bar->setSize(kiln::Size(dic.readFloat(options, "width"), dic.readFloat(options, "height")));
    }
    const int direction = dic.readInt(options, "direction");
    if (widgetoptions::inRange(direction, 0, 1))
        bar->setDirection(static_cast<kiln::ui::LoadingBar::Direction>(direction));
    bar->setPercent(static_cast<float>(dic.readInt(options, "percent")));
    applyColorProperties(widget, options);
}

} // namespace kilnstudio
