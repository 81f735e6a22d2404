#include "kiln/studio/reader/ListViewReader.h"

#include "kiln/studio/WidgetOptions.h"
#include "kiln/ui/UIListView.h"

namespace kilnstudio {

ListViewReader* ListViewReader::getInstance()
{
    static ListViewReader* const instance = new ListViewReader();
    return instance;
}

kiln::Ref* ListViewReader::createInstance()
{
    return getInstance();
}

void ListViewReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    ScrollViewReader::applyProperties(widget, options);
    auto* listView = dynamic_cast<kiln::ui::ListView*>(widget);
    if (!listView)
        return;
    widgetoptions::applyScrollDirection(listView, options);
    widgetoptions::applyListGravityAndMargin(listView, options);
}

} // namespace kilnstudio
