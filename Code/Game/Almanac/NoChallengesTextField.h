#pragma once
// The short scrollable notice shown when a caravan journey has no challenge
// left: a heading over a paragraph.
#include "UI/ScrollableTextField.h"

class NoChallengesTextField : public ScrollableTextField {
public:
    static NoChallengesTextField* create(const kiln::Size& viewSize);
    kiln::Node* CreateContentNode() override;
};
