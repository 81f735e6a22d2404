#pragma once
// What a product's tile shows of its price as the player reads it: the
// price button's text and whether the rune stands behind it, and, for a
// product on sale, the struck-through old price beside the button.
#include <string>

#include "InAppShop/InAppTableCell.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace gametest {

struct PriceShown {
    bool shown = false; // on the tile, visible
    std::string text;
    bool rune = false;
};

// A price label node: its text and whether an icon sprite stands beside it.
inline void readPriceLabel(kiln::Node* node, PriceShown& shown)
{
    for (kiln::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<kiln::Label*>(child))
            shown.text = label->getString();
        else if (dynamic_cast<kiln::Sprite*>(child))
            shown.rune = true;
    }
}

// The price button's content.
inline PriceShown priceShown(InAppTableCell* row)
{
    PriceShown shown;
    kiln::Node* content = row ? row->GetPriceContent() : nullptr;
    if (!content)
        return shown;
    shown.shown = content->isVisible();
    readPriceLabel(content, shown);
    return shown;
}

// The old price: the strike's two sprites with the price label between
// them, shown only while it hangs on the tile.
inline PriceShown oldPriceShown(InAppTableCell* row)
{
    PriceShown shown;
    kiln::Node* old = row ? row->GetOldPrice() : nullptr;
    if (!old || old->getParent() != row || !old->isVisible())
        return shown;
    shown.shown = true;
    for (kiln::Node* part : old->getChildren())
        if (!dynamic_cast<kiln::Sprite*>(part))
            readPriceLabel(part, shown);
    return shown;
}

// A price text that is a number: digits with at most one decimal point.
inline bool isANumber(const std::string& text)
{
    if (text.empty())
        return false;
    int points = 0;
    for (char c : text) {
        if (c == '.' || c == ',')
            ++points;
        else if (c < '0' || c > '9')
            return false;
    }
    return points <= 1 && text.front() != '.' && text.back() != '.';
}

} // namespace gametest
