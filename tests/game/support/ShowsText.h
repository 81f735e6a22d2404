#pragma once
// Whether a label somewhere under a node shows a text.
#include <string>

#include "kiln/2d/Label.h"
#include "kiln/2d/Node.h"

namespace gametest {

inline bool showsText(kiln::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<kiln::Label*>(node); label && label->getString() == text)
        return true;
    for (kiln::Node* child : node->getChildren())
        if (showsText(child, text))
            return true;
    return false;
}

} // namespace gametest
