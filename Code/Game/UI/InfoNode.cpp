/*
 * Builds the shared panel once in init and leaves the cell content to later calls. The layout
 * comes from the panel size, the band constants and the virtual row and column getters, and the
 * lower left corner of each grid cell is recorded in mCellOrigins. AddCell then uses up those
 * corners in order, so it has to run after init. Clicks go on to the virtual handlers, while the
 * buy button's price comes from CreatePriceNode, which reads mpDefinition.
 */
#include "UI/InfoNode.h"

#include <algorithm>
#include <cstdio>

#include "Data/BaseEntity.h"
#include "Localisation/LocalisationManager.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"

namespace {

// Without a localisation manager the label falls back to a 20 point system font and the font
// argument is ignored; wrap width and alignment apply either way.
kiln::Label* panelLabel(const std::string& text, FontConfigType font, kiln::TextHAlignment alignment,
                        unsigned int lineWidth)
{
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        return texts->CreateLabel(text, font, alignment, lineWidth);
    kiln::Label* label = kiln::Label::createWithSystemFont(text, "Helvetica", 20);
    label->setMaxLineWidth(static_cast<float>(lineWidth));
    label->setAlignment(alignment);
    return label;
}

// Falls back to the key itself, so a button still gets a caption when there is no localisation
// manager.
std::string infoText(const char* key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key) : std::string(key);
}

} // namespace

// The virtual getters and CreatePriceNode are called from here, so an override may rely only on
// state that is set before init runs. Failure is reported only when the base init fails or the
// icon frame can't be made.
bool InfoNode::init(const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    setContentSize(size);

    MWGUIBackground* background = MWGUIBackground::create(size, true);
    if (background)
        addChild(background);
    mpTitle = panelLabel("EMPTY", kFontConfig30Bold, kiln::TextHAlignment::LEFT, 0);
    mpTitle->setColor(kiln::Color3B::WHITE);
    mpTitle->setAnchorPoint(0.0f, 0.5f);
    // With a top strip the title becomes a child of the background, so its position is in the
    // background's coordinates: 13 points in from the strip's position and half the strip's height
    // up. Otherwise it hangs directly on the panel.
    if (background && background->GetTopStrip()) {
        MWScaleBar* strip = background->GetTopStrip();
        mpTitle->setPosition(strip->getPosition() + kiln::Vec2(13, strip->getContentSize().height / 2));
        background->addChild(mpTitle);
    } else {
        addChild(mpTitle);
    }

    mpBand = MWScaleBar::createWithParts("info_bg_07.png", "info_bg_08.png", "info_bg_09.png", size.width);
    addChild(mpBand, 1);
    // Height of the art before scaling. The band is stretched vertically to kBandHeight: art 34
    // high gets a scale of 5 to reach 170.
    const float bandHeight = mpBand->getContentSize().height;
    // A band image without height would scale without bound; it stays 1 then.
    mpBand->setScaleY(bandHeight > 0 ? kBandHeight / bandHeight : 1.0f);
    mpBand->setPosition(0, kBandY);

    const int rows = GetRowCount();
    const int columns = GetColumnCount();
    const float rh = GetRowHeight();
    const float cw = GetColumnWidth();
    // Lower left corner of the top left cell: the band's top edge less one row. With the default
    // sizes that is 98 + 170 - 85 = 183, so the rows start at y 183 and 98 and the columns at x 0,
    // 78, 156, 234 and 312.
    const kiln::Vec2 start = mpBand->getPosition() + kiln::Vec2(0, bandHeight * mpBand->getScaleY() - rh);
    mpGridLines = kiln::Node::create();
    kiln::Vec2 corner = start;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            mCellOrigins.push_back(corner);
            corner.x += cw;
            if (c < columns - 1) {
                MWScaleBar* line = MWScaleBar::create("separating_line_01.png", "separating_line_02.png", rh * rows);
                line->setRotation(90);
                line->setAnchorPoint(0.5f, 0.5f);
                line->setPosition(start.x + static_cast<float>(c + 1) * cw, mpBand->getPositionY() + rh * rows / 2);
                mpGridLines->addChild(line, 3);
            }
        }
        corner.y -= rh;
        corner.x = start.x;
        // start.y is already the lower edge of the first row, so the line below row r lies r rows
        // further down. The last row gets none; with two rows the line sits at y 183.
        if (r < rows - 1) {
            MWScaleBar* line = MWScaleBar::create("separating_line_01.png", "separating_line_02.png", cw * columns);
            line->setAnchorPoint(0.5f, 0.5f);
            line->setPosition(mpBand->getPositionX() + cw * columns / 2, start.y - static_cast<float>(r) * rh);
            mpGridLines->addChild(line, 3);
        }
    }
    mpGridLines->setVisible(false);
    addChild(mpGridLines, 3);

    // The scaled size is needed here, as the content size still has the art's own height. The
    // overlay sits at the band's origin, so its children are placed in band coordinates.
    const kiln::Size band = mpBand->getScaledContentSize();
    mpLockOverlay = kiln::Node::create();
    mpLockOverlay->setPosition(0, kBandY);
    mpLockOverlay->setVisible(false);
    mpLockFrame = MWScale9Node::create("tile_border_19.png", "tile_border_20.png", "tile_border_21.png",
                                       kiln::Size(350, 100));
    if (mpLockFrame) {
        mpLockFrame->setAnchorPoint(0.5f, 0.5f);
        mpLockFrame->setPosition(band.width / 2, band.height / 2);
        mpLockOverlay->addChild(mpLockFrame);
    }
    mpLockIcon = kiln::Sprite::createWithSpriteFrameName("gui_lock.png");
    mpLockIcon->setScale(0.8f);
    mpLockIcon->setAnchorPoint(0.5f, 1.0f);
    mpLockIcon->setPosition(band.width / 2, band.height - 5);
    mpLockOverlay->addChild(mpLockIcon);
    mpLockText = panelLabel("", kFontConfig18, kiln::TextHAlignment::CENTER, 310);
    mpLockText->setColor(kiln::Color3B(99, 63, 39));
    mpLockText->setAnchorPoint(0.5f, 0.5f);
    mpLockText->setPosition(band.width / 2, band.height / 2);
    mpLockOverlay->addChild(mpLockText);
    addChild(mpLockOverlay, 3);

    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(0, 0);
    addChild(mpMenu, 4);
    mpBuildButton = MWButton::create(2, "", infoText("sh_build").c_str(), [this](kiln::Ref*) { OnBuildClicked(); }, 147);
    if (mpBuildButton) {
        mpBuildButton->setPosition(90, 50);
        mpMenu->addChild(mpBuildButton, 0);
    }
    // The fallbacks repeat the position and width requested above, so the triangle and the buy
    // button keep their places if the build button can't be made.
    const float buildX = mpBuildButton ? mpBuildButton->getPositionX() : 90.0f;
    const float buildY = mpBuildButton ? mpBuildButton->getPositionY() : 50.0f;
    const float buildWidth = mpBuildButton ? mpBuildButton->getContentSize().width : 147.0f;

    mpTriangle = kiln::Sprite::createWithSpriteFrameName("triangle_bg.png");
    mpTriangle->setPosition(buildX, mpBand->getPositionY() - mpTriangle->getContentSize().height / 2);
    addChild(mpTriangle);
    mpLockedMarker = kiln::Sprite::createWithSpriteFrameName("gui_locked.png");
    // Lines up the marker's top edge with the triangle's, which touches the bottom of the band at
    // y 98. A triangle 40 high is centred at 78, and a marker 20 high at 88.
    mpLockedMarker->setPosition(mpTriangle->getPositionX(), mpTriangle->getPositionY()
                                                                + mpTriangle->getContentSize().height / 2
                                                                - mpLockedMarker->getContentSize().height / 2);
    mpLockedMarker->setVisible(false);
    addChild(mpLockedMarker, 5);

    // CreatePriceNode is called twice because the button takes two separate nodes. Both are empty
    // if mpDefinition is still null at this point.
    mpBuyButton = MWButton::createWithNodes(3, CreatePriceNode(), CreatePriceNode(),
                                            [this](kiln::Ref*) { OnBuyClicked(); }, 147);
    if (mpBuyButton) {
        const float buyWidth = mpBuyButton->getContentSize().width;
        // Keeps the build button's left margin plus 6 points free on the right. If both buttons
        // are 147 wide, the margin is 90 - 73.5 + 6 = 22.5, and a panel 400 wide puts this
        // button's centre at x 304.
        mpBuyButton->setPosition(size.width - (buildX - buildWidth / 2 + 6) - buyWidth / 2, buildY);
        mpMenu->addChild(mpBuyButton, 0);
    }

    mpIconFrame = MWScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png", kiln::Size(116, 116));
    if (!mpIconFrame)
        return false;
    mpIconFrame->setPosition(8, 281);
    addChild(mpIconFrame, 3);
    return true;
}

// Cells fill the grid row by row from the top left. A null cell is ignored without using up a
// place, and so is a cell beyond the last origin, such as the eleventh in a 2 by 5 grid. The cell
// is resized to the grid's cell size.
void InfoNode::AddCell(kiln::Node* cell)
{
    const size_t index = mCells.size();
    if (!cell || index >= mCellOrigins.size())
        return;
    cell->setContentSize(kiln::Size(GetColumnWidth(), GetRowHeight()));
    cell->setPosition(mCellOrigins[index]);
    addChild(cell, 2);
    mCells.push_back(cell);
}

// Without a definition the result is an empty node, not null, so callers can use it as it is.
kiln::Node* InfoNode::CreatePriceNode()
{
    kiln::Node* node = kiln::Node::create();
    if (!mpDefinition)
        return node;
    kiln::Sprite* icon =
        kiln::Sprite::createWithSpriteFrameName(GetCurrencyPriceIconName(mpDefinition->priceCurrency));
    icon->setAnchorPoint(0.0f, 0.5f);
    char price[32];
    std::snprintf(price, sizeof price, "%i", mpDefinition->GetPrice());
    kiln::Label* label = panelLabel(price, kFontConfig30Bold, kiln::TextHAlignment::LEFT, 0);
    label->setColor(kiln::Color3B::WHITE);
    label->setAnchorPoint(0.0f, 0.5f);
    label->enableShadow(GetCurrencyShadowColor(mpDefinition->priceCurrency), kiln::Size(2, -2), 0);
    const kiln::Size i = icon->getContentSize();
    const kiln::Size l = label->getContentSize();
    // The price comes first, then a 5 point gap and the icon, both centred on the taller one's
    // height. A label 60 wide and an icon 40 wide give a node 105 wide with the icon at x 65.
    node->setContentSize(kiln::Size(i.width + 5 + l.width, std::max(i.height, l.height)));
    const float h = node->getContentSize().height;
    label->setPosition(0, h / 2);
    icon->setPosition(l.width + 5, h / 2);
    node->addChild(label);
    node->addChild(icon);
    return node;
}
