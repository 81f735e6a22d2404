#include "kiln/studio/reader/CheckBoxReader.h"

#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UICheckBox.h"

namespace kilnstudio {

CheckBoxReader* CheckBoxReader::getInstance()
{
    static CheckBoxReader* const instance = new CheckBoxReader();
    return instance;
}

kiln::Ref* CheckBoxReader::createInstance()
{
    return getInstance();
}

void CheckBoxReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    WidgetReader::applyProperties(widget, options);
    // A widget of another class gets the shared pass only.
    auto* checkBox = dynamic_cast<kiln::ui::CheckBox*>(widget);
    if (!checkBox)
        return;

    struct Slot {
        const char* key;
        void (kiln::ui::CheckBox::*load)(const std::string&, kiln::ui::TextureResType);
    };
    static const Slot slots[] = {
        {"backGroundBoxData", &kiln::ui::CheckBox::loadTextureBackGround},
        {"backGroundBoxSelectedData", &kiln::ui::CheckBox::loadTextureBackGroundSelected},
        {"frontCrossData", &kiln::ui::CheckBox::loadTextureFrontCross},
        {"backGroundBoxDisabledData", &kiln::ui::CheckBox::loadTextureBackGroundDisabled},
        {"frontCrossDisabledData", &kiln::ui::CheckBox::loadTextureFrontCrossDisabled},
    };
    for (const Slot& slot : slots) {
        kiln::ui::TextureResType type = kiln::ui::TextureResType::LOCAL;
        const std::string name = image(options, slot.key, &type);
        if (!name.empty())
            (checkBox->*slot.load)(name, type);
    }
    applyColorProperties(widget, options);
}

} // namespace kilnstudio
