#include "kiln/studio/reader/ScrollViewReader.h"

#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UIScrollView.h"

namespace kilnstudio {

ScrollViewReader* ScrollViewReader::getInstance()
{
    static ScrollViewReader* const instance = new ScrollViewReader();
    return instance;
}

kiln::Ref* ScrollViewReader::createInstance()
{
    return getInstance();
}

void ScrollViewReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    LayoutReader::applyProperties(widget, options);
    auto* scrollView = dynamic_cast<kiln::ui::ScrollView*>(widget);
    if (!scrollView)
        return;
    auto& dic = *DictionaryHelper::getInstance();
    scrollView->setInnerContainerSize(kiln::Size(dic.readFloat(options, "innerWidth"), dic.readFloat(options, "innerHeight")));
    widgetoptions::applyScrollDirection(scrollView, options);
    scrollView->setBounceEnabled(dic.readBool(options, "bounceEnable"));
    applyColorProperties(widget, options);
}

} // namespace kilnstudio
