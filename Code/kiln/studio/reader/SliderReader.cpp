#include "kiln/studio/reader/SliderReader.h"

#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UISlider.h"

namespace kilnstudio {

SliderReader* SliderReader::getInstance()
{
    static SliderReader* const instance = new SliderReader();
    return instance;
}

kiln::Ref* SliderReader::createInstance()
{
    return getInstance();
}

void SliderReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another class gets the shared pass only.
    auto* slider = dynamic_cast<kiln::ui::Slider*>(widget);
    if (!slider)
        return;

    auto& dic = *DictionaryHelper::getInstance();
    const bool scale9 = dic.readBool(options, "scale9Enable");
    slider->setScale9Enabled(scale9);
    slider->setPercent(dic.readInt(options, "percent"));
    const float length = dic.readFloat(options, "length");
    kiln::ui::TextureResType type = kiln::ui::TextureResType::LOCAL;
    if (dic.hasMember(options, "barFileName")) {
        const std::string bar = image(options, "barFileNameData", &type);
        if (!bar.empty())
            slider->loadBarTexture(bar, type);
        if (scale9)
            slider->setSize(kiln::Size(length, slider->getContentSize().height));
    }
    struct Slot {
        const char* key;
        void (kiln::ui::Slider::*load)(const std::string&, kiln::ui::TextureResType);
    };
    static const Slot slots[] = {
        {"ballNormalData", &kiln::ui::Slider::loadSlidBallTextureNormal},
        {"ballPressedData", &kiln::ui::Slider::loadSlidBallTexturePressed},
        {"ballDisabledData", &kiln::ui::Slider::loadSlidBallTextureDisabled},
        {"progressBarData", &kiln::ui::Slider::loadProgressBarTexture},
    };
    for (const Slot& slot : slots) {
        const std::string name = image(options, slot.key, &type);
        if (!name.empty())
            (slider->*slot.load)(name, type);
    }
    applyColorProperties(widget, options);
}

} // namespace kilnstudio
