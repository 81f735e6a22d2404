#include "kiln/studio/reader/PageViewReader.h"

namespace kilnstudio {

PageViewReader* PageViewReader::getInstance()
{
    static PageViewReader* const instance = new PageViewReader();
    return instance;
}

kiln::Ref* PageViewReader::createInstance()
{
    return getInstance();
}

void PageViewReader::applyProperties(kiln::ui::Widget* widget, const JsonValue& options)
{
    LayoutReader::applyProperties(widget, options);
}

} // namespace kilnstudio
