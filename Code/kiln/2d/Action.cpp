/*
 * Supplies the defaults that subclasses override: target bookkeeping, empty step and update, and
 * an isDone that is true from the start.
 */
#include "kiln/2d/Action.h"

#include "kiln/base/StringUtils.h"

namespace kiln {

std::string Action::getDescription() const
{
    return StringUtils::format("<Action | Tag = %d>", _tag);
}

bool Action::isDone() const
{
    return true;
}

void Action::startWithTarget(Node* target)
{
    _originalTarget = target;
    _target = target;
}

void Action::stop()
{
    _target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

} // namespace kiln
