#pragma once
// A table row that shows its own press feedback while a finger is on it.
#include "kiln/extensions/TableViewCell.h"

class ITouchableTableRow : public kiln::extension::TableViewCell {
public:
    virtual void OnTouchBegan(const kiln::Vec2& pointInRow) = 0;
    virtual void OnTouchEnded() = 0;

    // Whether the point (in the row) lies on the node, edges included; a
    // missing or hidden node is never hit.
    static bool IsPointOn(const kiln::Node* node, const kiln::Vec2& pointInRow)
    {
        return node && node->isVisible() && node->getBoundingBox().containsPoint(pointInRow);
    }
};
