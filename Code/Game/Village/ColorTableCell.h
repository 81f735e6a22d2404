#pragma once
// One square swatch of a colour table: the colour on a tile with a plain
// frame, a selection frame shown when it is the chosen colour, or, as the
// last cell of a list, the add-colour button that leads to the shop.
#include "kiln/2d/Node.h"

class MWScale9Node;
namespace kiln {
class Sprite;
}

class ColorTableCell : public kiln::Node {
public:
    // The side of a cell in points.
    static constexpr float kSize = 70.0f;

    static ColorTableCell* create();
    bool init() override;
    // init, then the colour, its tint and no add button.
    bool initWithColor(const kiln::Color3B& colour);

    // The colour is kept as the node's own colour (tinting the swatch only).
    void setColor(const kiln::Color3B& colour) override;
    const kiln::Color3B& getColor() const override { return mColour; }

    void SetAddButton(bool add);
    bool IsAddCell() const { return mbIsAddCell; }
    void SetHighlighted(bool highlighted);
    void SetSelectionVisible(bool visible);
    bool IsSelectionVisible() const;

    kiln::Node* GetContent() const { return mpContent; }
    MWScale9Node* GetSwatch() const { return mpSwatch; }
    kiln::Sprite* GetAddButton() const { return mpAddButton; }

private:
    ColorTableCell() = default;

    kiln::Color3B mColour = kiln::Color3B::WHITE;
    kiln::Node* mpContent = nullptr;
    MWScale9Node* mpSwatch = nullptr;
    MWScale9Node* mpSelection = nullptr;
    kiln::Sprite* mpAddButton = nullptr;
    bool mbIsAddCell = false;
};
