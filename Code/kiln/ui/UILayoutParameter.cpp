#include "kiln/ui/UILayoutParameter.h"

#include <new>

namespace kiln::ui {

LayoutParameter* LayoutParameter::clone()
{
    LayoutParameter* made = createCloneInstance();
    if (made)
        made->copyProperties(this);
    return made;
}

void LayoutParameter::copyProperties(LayoutParameter* model)
{
    if (model)
        _margin = model->_margin;
}

LinearLayoutParameter* LinearLayoutParameter::create()
{
    auto* made = new (std::nothrow) LinearLayoutParameter();
    if (made)
        made->autorelease();
    return made;
}

LayoutParameter* LinearLayoutParameter::createCloneInstance()
{
    return create();
}

void LinearLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model))
        _gravity = linear->_gravity;
}

RelativeLayoutParameter* RelativeLayoutParameter::create()
{
    auto* made = new (std::nothrow) RelativeLayoutParameter();
    if (made)
        made->autorelease();
    return made;
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance()
{
    return create();
}

void RelativeLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        _relativeAlign = relative->_relativeAlign;
        _relativeLayoutName = relative->_relativeLayoutName;
        _relativeWidgetName = relative->_relativeWidgetName;
    }
}

} // namespace kiln::ui
