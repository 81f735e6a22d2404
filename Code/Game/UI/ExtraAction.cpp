/*
 * A placeholder action: step and update do nothing, and clone and reverse both return a fresh
 * autoreleased one.
 */
#include "UI/CustomActions.h"

ExtraAction* ExtraAction::create()
{
    auto* action = new ExtraAction();
    action->autorelease();
    return action;
}

ExtraAction* ExtraAction::clone() const
{
    return create();
}

ExtraAction* ExtraAction::reverse() const
{
    return create();
}

void ExtraAction::step(float) {}

void ExtraAction::update(float) {}
