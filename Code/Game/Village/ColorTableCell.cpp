/*
 * Stacks a tile, a plain frame and a selection frame inside one content node and keeps the add
 * button outside it, as a child of the cell. The cell shows either the content or the button, and
 * SetAddButton switches between them. Rows reuse their cells, so each state a setter turns on can
 * be turned off again.
 */
#include "Village/ColorTableCell.h"

#include "UI/MWScale9Node.h"
#include "Village/VillageGuiSheet.h"
#include "kiln/2d/Sprite.h"

namespace {
// Leaves a tile of 65 in a cell of 70, so the tiles of neighbouring cells stand 5 points apart.
constexpr float kColorCellInset = 2.5f;
}

ColorTableCell* ColorTableCell::create()
{
    auto* cell = new ColorTableCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool ColorTableCell::init()
{
    if (!kiln::Node::init())
        return false;
    LoadVillageGuiSheet();
    setContentSize(kiln::Size(kSize, kSize));
    mpContent = kiln::Node::create();
    mpContent->setContentSize(kiln::Size(kSize, kSize));
    // Anchored in the middle, so that SetHighlighted shrinks the content towards the centre of the
    // cell.
    mpContent->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpContent->setPosition(kSize / 2, kSize / 2);
    addChild(mpContent);
    const float inner = kSize - 2 * kColorCellInset;
    mpSwatch = MWScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png", kiln::Size(inner, inner));
    if (mpSwatch) {
        mpSwatch->setAnchorPoint(kiln::Vec2::ZERO);
        mpSwatch->setPosition(kColorCellInset, kColorCellInset);
        mpContent->addChild(mpSwatch, 0);
    }
    if (MWScale9Node* frame = MWScale9Node::create("tile_border_03.png", "tile_border_04.png", "", kiln::Size(inner, inner))) {
        frame->setAnchorPoint(kiln::Vec2::ZERO);
        frame->setPosition(kColorCellInset, kColorCellInset);
        mpContent->addChild(frame, 1);
    }
    // One point larger than the cell and moved by half a point, so it reaches half a point beyond
    // each side.
    mpSelection = MWScale9Node::create("tile_border_01.png", "tile_border_02.png", "", kiln::Size(kSize + 1, kSize + 1));
    if (mpSelection) {
        mpSelection->setAnchorPoint(kiln::Vec2::ZERO);
        mpSelection->setPosition(-0.5f, -0.5f);
        mpSelection->setVisible(false);
        mpContent->addChild(mpSelection, 2);
    }
    return true;
}

bool ColorTableCell::initWithColor(const kiln::Color3B& colour)
{
    if (!init())
        return false;
    setColor(colour);
    SetAddButton(false);
    return true;
}

// The colour is kept even when there is no swatch to tint, so getColor still answers with it.
void ColorTableCell::setColor(const kiln::Color3B& colour)
{
    mColour = colour;
    if (mpSwatch)
        mpSwatch->SetColor(colour);
}

// A call that changes nothing returns at once; otherwise a second true would add a second button
// over the first.
void ColorTableCell::SetAddButton(bool add)
{
    if (add == mbIsAddCell)
        return;
    mbIsAddCell = add;
    if (add) {
        mpAddButton = kiln::Sprite::createWithSpriteFrameName("add_color_btn.png");
        if (mpAddButton) {
            mpAddButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            mpAddButton->setPosition(kSize / 2, kSize / 2);
            addChild(mpAddButton, 100);
        }
        mpContent->setVisible(false);
    } else {
        if (mpAddButton)
            mpAddButton->removeFromParentAndCleanup(true);
        // Removal can free the sprite, and SetHighlighted tests this pointer before it scales the
        // button.
        mpAddButton = nullptr;
        mpContent->setVisible(true);
    }
}

// Both looks are scaled, since either may be the one showing. A new button starts at full size
// whatever the content's scale.
void ColorTableCell::SetHighlighted(bool highlighted)
{
    const float scale = highlighted ? 0.9f : 1.0f;
    mpContent->setScale(scale);
    if (mpAddButton)
        mpAddButton->setScale(scale);
}

void ColorTableCell::SetSelectionVisible(bool visible)
{
    if (mpSelection)
        mpSelection->setVisible(visible);
}

bool ColorTableCell::IsSelectionVisible() const
{
    return mpSelection && mpSelection->isVisible();
}
