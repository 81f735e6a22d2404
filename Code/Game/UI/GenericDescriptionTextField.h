#pragma once
// A heading above a wrapped paragraph, scrolled in a fixed window. The texts
// are shown as given (already looked up).
#include <string>

#include "UI/ScrollableTextField.h"

class GenericDescriptionTextField : public ScrollableTextField {
public:
    static GenericDescriptionTextField* create(const std::string& title, const std::string& text,
                                               const kiln::Size& viewSize);
    kiln::Node* CreateContentNode() override;

private:
    GenericDescriptionTextField() = default;

    std::string mTitle;
    std::string mText;
};
