/*
 * Builds the paint popup, follows the colour choice and takes the payment. init() makes the
 * preview first, because the parts it reports decide which toggles exist, and each toggle then
 * gets a colour source and a table. A touched cell writes its colour into the source of its table;
 * the preview, the pay button and the payment read it back from there, while the stored current
 * colours stay unchanged for comparison. Pay() spends the gold and sends both colours out in an
 * event, and a purchase event refills the tables.
 */
#include "Village/PaintPopup.h"

#include <algorithm>

#include "Audio/AudioManager.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/ColorDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/ORVToggle.h"
#include "UI/TopBar.h"
#include "Village/ColorDataSource.h"
#include "Village/ColorTableCell.h"
#include "Village/ColorTableRow.h"
#include "Village/PaintPopupData.h"
#include "Village/VillageGuiSheet.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"

namespace {

constexpr float kPaintPopupWidth = 430;
constexpr float kPaintPopupHeight = 490;
constexpr float kPaintPanelInset = 19;
const kiln::Size kPaintListSize(386, 217);
constexpr int kPaintPickSound = 87;

void playPaintSound(int id)
{
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(id);
}

// The icon tile of a part toggle. The frame and the icon are each optional, so a missing picture
// still leaves a 95 by 95 node for the toggle to use.
kiln::Node* paintPartSelector(const char* icon)
{
    auto* background = kiln::Node::create();
    background->setContentSize(kiln::Size(95, 95));
    if (MWScale9Node* frame = MWScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png",
                                                   kiln::Size(95, 95))) {
        frame->setAnchorPoint(kiln::Vec2::ZERO);
        background->addChild(frame, 0);
    }
    if (kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(icon)) {
        sprite->setPosition(95.0f / 2, 95.0f / 2);
        background->addChild(sprite, 1);
    }
    return background;
}

kiln::Node* paintPartMark()
{
    kiln::Node* mark = MWScale9Node::create("tile_border_01.png", "tile_border_02.png", "", kiln::Size(105, 105));
    // An empty node replaces a frame that could not be made, so that the anchor call below and the
    // toggle have an object to work with.
    if (!mark)
        mark = kiln::Node::create();
    // The mark is 105 wide and the tile 95, so (105 - 95) / 2 = 5 units must stick out on each
    // side. Anchoring the mark 5 units in from its corner gives that when it is placed on the
    // tile's corner.
    mark->setAnchorPoint(kiln::Vec2(5.0f / 105, 5.0f / 105));
    return mark;
}

} // namespace

PaintPopup::PaintPopup(MWScene* scene)
    : MWPopup(scene, 12)
{
    // A setting of the row class, not of one table, so it is made before init() builds the tables.
    ColorTableRow::SetCellsPerRow(kCellsPerRow);
    StartListening();
}

// The sources are members and are destroyed right after this body, before the base class lets go
// of the children. Without the detaching, a table could still hold a pointer to a source that is
// gone.
PaintPopup::~PaintPopup()
{
    // The tables go with the popup's children; they must not ask their
    // sources afterwards.
    if (mpPrimaryTable)
        mpPrimaryTable->setDataSource(nullptr);
    if (mpSecondaryTable)
        mpSecondaryTable->setDataSource(nullptr);
}

PaintPopup* PaintPopup::create(MWScene* scene, BaseEntity* entity, const kiln::Color3B& primary,
                               const kiln::Color3B& secondary)
{
    auto* popup = new PaintPopup(scene);
    // A popup that failed to build is not in the autorelease pool yet, so it is deleted directly.
    // A built one is autoreleased, and the caller has to add it to a parent or retain it to keep
    // it.
    if (!popup->init(entity, primary, secondary)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

PaintPopup* PaintPopup::createFromData(MWScene* scene, PopupData* data)
{
    auto* record = dynamic_cast<PaintPopupData*>(data);
    // The cast also gives null for null data, so this one test covers a missing record, a record
    // of another popup and a record without a building.
    if (!record || !record->mpEntity)
        return nullptr;
    PaintPopup* popup = create(scene, record->mpEntity, record->mPrimary, record->mSecondary);
    // create() takes no slot, so the id is filled in afterwards. init() does not read it; it is
    // first needed when Pay() sends the event.
    if (popup)
        popup->miSlotId = record->miSlotId;
    return popup;
}

void PaintPopup::RegisterEventTypes()
{
    addEventListener(this, kORVEventInAppBought);
}

int PaintPopup::GetPaintPrice()
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    return definitions ? definitions->paint_price : 0;
}

int PaintPopup::ColorOfferId()
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const InAppDefinition* offer = definitions ? definitions->GetActiveInAppDefinition(31) : nullptr;
    if (offer && offer->IsEnabled())
        return 31;
    // Unlike 31, offer 32 only has to be found; IsEnabled() is not asked.
    if (definitions && definitions->GetActiveInAppDefinition(32))
        return 32;
    // Neither of the colour offers is in the shop's table: the upgrade that
    // sells the colours still locked, so that the add cell never opens
    // nothing.
    return definitions ? definitions->GetColorPackOfferId() : -1;
}

// The order of the steps matters: CreatePreviewArea() makes the toggles, CreateColorTables() reads
// them to know which tables to build, and SelectPart() switches between the results. A false
// return makes create() delete the half-built popup.
bool PaintPopup::init(BaseEntity* entity, const kiln::Color3B& primary, const kiln::Color3B& secondary)
{
    if (!MWPopup::init() || !entity)
        return false;
    LoadVillageGuiSheet();
    mpEntity = entity;
    mCurrentPrimary = primary;
    mCurrentSecondary = secondary;
    // The inset is taken off on both sides: 430 - 38 = 392 wide and 490 - 38 = 452 high.
    const kiln::Size panelSize(kPaintPopupWidth - 2 * kPaintPanelInset, kPaintPopupHeight - 2 * kPaintPanelInset);
    setContentSize(kiln::Size(kPaintPopupWidth, kPaintPopupHeight));

    if (MWScale9Node* background = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png",
                                                        getContentSize())) {
        background->setAnchorPoint(kiln::Vec2::ZERO);
        addChild(background, 0);
    }
    MWGUIBackground* panel = MWGUIBackground::create(panelSize, false);
    if (!panel)
        return false;
    panel->setAnchorPoint(kiln::Vec2::ZERO);
    panel->setPosition(kPaintPanelInset, kPaintPanelInset);
    addChild(panel, 1);

    const kiln::Vec2 listOrigin(kPaintPanelInset, kPaintPanelInset + 90);
    if (kiln::Sprite* listBackground = kiln::Sprite::createWithSpriteFrameName("tile_03_03.png")) {
        const kiln::Size size = listBackground->getContentSize();
        // Guards the divisions below. The two scales are independent, so the picture is stretched
        // to 386 by 217 whatever its own proportions are.
        if (size.width > 0 && size.height > 0) {
            listBackground->setScaleX(kPaintListSize.width / size.width);
            listBackground->setScaleY(kPaintListSize.height / size.height);
        }
        listBackground->setAnchorPoint(kiln::Vec2::ZERO);
        listBackground->setPosition(listOrigin);
        addChild(listBackground, 2);
    }

    kiln::Node* preview = CreatePreviewArea();
    preview->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // The area is 115 high, so a centre 72.5 below the panel's top leaves 72.5 - 57.5 = 15 free
    // above it. The centre lies at y = 19 + 452 - 72.5 = 398.5 and the lower edge at 341, which is
    // 15 above the list's top at 109 + 217 = 326.
    preview->setPosition(kPaintPanelInset + kPaintListSize.width / 2, kPaintPanelInset + panelSize.height - 72.5f);
    addChild(preview, 2);

    kiln::Node* tables = CreateColorTables();
    tables->setPosition(listOrigin);
    addChild(tables, 3);

    // The pay label and button form one group centred in the panel.
    auto* payMenu = kiln::Menu::create();
    payMenu->setPosition(kiln::Vec2::ZERO);
    panel->addChild(payMenu, 2147483647);
    const std::string price = std::to_string(GetPaintPrice());
    mpPayButton = MWButton::create(3, "gui_coins_02.png", price.c_str(), [this](kiln::Ref*) { Pay(); }, 0);
    mpPayLabel = CreateKitLabel(KitText("t_paint"), kFontConfig30Bold, 0, 0);
    // Both are required, because the layout below measures them.
    if (!mpPayButton || !mpPayLabel)
        return false;
    mpPayButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    payMenu->addChild(mpPayButton);
    mpPayLabel->setColor(kiln::Color3B(97, 62, 34));
    panel->addChild(mpPayLabel, 2);
    const float labelWidth = mpPayLabel->getContentSize().width;
    const float buttonWidth = mpPayButton->getContentSize().width;
    // Half the width of label, gap of 12 and button together. With a label of 100 and a button of
    // 80 it is 96; the panel's middle is 196, so the button goes to 196 + 96 - 40 = 252 and the
    // label to 196 - 96 + 50 = 150. Anchored at their centres, the label ends at 200 and the
    // button starts at 212.
    const float g = (labelWidth + 12 + buttonWidth) / 2;
    mpPayButton->setPosition(panelSize.width / 2 + g - buttonWidth / 2, 48);
    mpPayLabel->setPosition(panelSize.width / 2 - g + labelWidth / 2, 48);

    auto* closeMenu = kiln::Menu::create();
    closeMenu->setPosition(kiln::Vec2::ZERO);
    addChild(closeMenu, 2147483647);
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton) {
        MWButton::SetCallbackWithSound(mpCloseButton, [this](kiln::Ref*) {
            if (MWScene* scene = GetScene())
                scene->ClosePopup(GetPopupType());
        });
        closeMenu->addChild(mpCloseButton);
    }

    // The primary part is shown first; the secondary one opens only when the building has no
    // primary part. With neither toggle there is nothing to select.
    if (mpPrimaryToggle)
        SelectPart(true);
    else if (mpSecondaryToggle)
        SelectPart(false);
    // SelectPart() has done this already if a toggle exists; the call is needed for a building
    // with neither part.
    RefreshPayButton();
    // Set after the first selection, so that opening the popup does not play the pick sound.
    mbBuilt = true;
    return true;
}

kiln::Node* PaintPopup::CreatePreviewArea()
{
    auto* area = kiln::Node::create();
    MWScale9Node* pictureFrame =
        MWScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png", kiln::Size(115, 115));
    if (pictureFrame) {
        pictureFrame->setAnchorPoint(kiln::Vec2::ZERO);
        area->addChild(pictureFrame, 0);
    }
    const kiln::Vec2 partsOrigin(125, 0);
    const kiln::Size partsSize(221, 115);
    if (MWScale9Node* partsFrame =
            MWScale9Node::create("tile_02_01.png", "tile_02_02.png", "tile_02_03.png", partsSize)) {
        partsFrame->setAnchorPoint(kiln::Vec2::ZERO);
        partsFrame->setPosition(partsOrigin);
        area->addChild(partsFrame, 0);
    }

    mpPreview = EntityGraphicalRepresentation::create(mpEntity);
    // The parts are asked of the preview graphic, not of the entity. If the preview cannot be
    // made, both answers are false, and neither toggles nor tables are built.
    const bool hasPrimary = mpPreview && mpPreview->hasPrimaryColorParts();
    const bool hasSecondary = mpPreview && mpPreview->hasSecondaryColorParts();
    if (mpPreview) {
        mpPreview->setPrimaryColor(mCurrentPrimary);
        mpPreview->setSecondaryColor(mCurrentSecondary);
        const kiln::Size size = mpPreview->getContentSize();
        // Fitted into the frame, never enlarged.
        float scale = 1.0f;
        // A size of 230 by 100 gives min(0.5, 1) and min(1.15, 1), so the scale is 0.5; a graphic
        // of 50 by 50 keeps 1. A graphic with no size also keeps 1, which avoids dividing by zero.
        if (size.width > 0 && size.height > 0)
            scale = std::min(std::min(115 / size.width, 1.0f), std::min(115 / size.height, 1.0f));
        mpPreview->setScale(scale);
        mpPreview->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpPreview->setPosition(115.0f / 2, 115.0f / 2);
        area->addChild(mpPreview, 1);
    }

    auto* toggles = kiln::Menu::create();
    // The menu has to honour its anchor here: being 0 high and anchored at its left middle, it
    // puts its own y = 0 on the middle line of the parts frame, and the toggles, anchored the same
    // way, are centred on that line. Its left edge is at 125 + (221 - 200) / 2 = 135.5.
    toggles->ignoreAnchorPointForPosition(false);
    toggles->setContentSize(kiln::Size(200, 0));
    toggles->setAnchorPoint(kiln::Vec2(0, 0.5f));
    toggles->setPosition(partsOrigin.x + (partsSize.width - 200) / 2, partsOrigin.y + partsSize.height / 2);
    area->addChild(toggles, 1);
    // Puts the "none" icon where a missing part's toggle would be: the fractions 0.25 and 0.75 are
    // the middles of the left and right halves of the parts frame.
    auto noPart = [&](float xFraction) {
        if (kiln::Sprite* none = kiln::Sprite::createWithSpriteFrameName("none_icon.png")) {
            none->setPosition(partsOrigin + kiln::Vec2(partsSize.width * xFraction, partsSize.height * 0.5f));
            area->addChild(none, 1);
        }
    };
    if (hasPrimary) {
        mpPrimaryToggle = ORVToggle::createWithAnchoredImages(paintPartSelector("roof_icon.png"), paintPartMark(),
                                                              [this](kiln::Ref*) { SelectPrimaryPart(); });
        mpPrimaryToggle->setAnchorPoint(kiln::Vec2(0, 0.5f));
        mpPrimaryToggle->setPosition(0, 0);
        toggles->addChild(mpPrimaryToggle);
    } else {
        noPart(0.25f);
    }
    if (hasSecondary) {
        const char* icon = dynamic_cast<CastleEntityDefinition*>(mpEntity) ? "banner_icon.png" : "wall_icon.png";
        mpSecondaryToggle = ORVToggle::createWithAnchoredImages(paintPartSelector(icon), paintPartMark(),
                                                                [this](kiln::Ref*) { SelectSecondaryPart(); });
        mpSecondaryToggle->setAnchorPoint(kiln::Vec2(0, 0.5f));
        // Aligned to the menu's right edge: a toggle 95 wide starts at 200 - 95 = 105.
        mpSecondaryToggle->setPosition(200 - mpSecondaryToggle->getContentSize().width, 0);
        toggles->addChild(mpSecondaryToggle);
    } else {
        noPart(0.75f);
    }
    // The whole area is 125 + 221 = 346 by 115. init() anchors it at its middle, which places it
    // correctly only with this size set.
    area->setContentSize(kiln::Size(partsOrigin.x + partsSize.width, partsSize.height));
    return area;
}

// The source is passed as a bare pointer and stays owned by the popup, which has to keep it for as
// long as the table may ask for rows. The popup is the delegate of both tables, so their touches
// arrive in the same methods.
kiln::extension::TableView* PaintPopup::CreateTable(ColorDataSource* source)
{
    kiln::extension::TableView* table = kiln::extension::TableView::create(source, kPaintListSize);
    table->setAnchorPoint(kiln::Vec2::ZERO);
    table->setPosition(kiln::Vec2::ZERO);
    table->setDelegate(this);
    table->setVerticalFillOrder(kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
    return table;
}

kiln::Node* PaintPopup::CreateColorTables()
{
    auto* node = kiln::Node::create();
    node->setContentSize(kPaintListSize);
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // Without definitions the list stays empty and the tables are still built, just without
    // offered colours.
    std::vector<ColorDefinition*> colours;
    if (definitions)
        colours = definitions->GetOfferedColors();
    if (mpPrimaryToggle) {
        // Each part has a source of its own, so a choice made for one part is kept while the other
        // is on show. The current colour is entered before the table exists, so the first rows can
        // already be built with it.
        mpPrimaryColours = std::make_unique<ColorDataSource>(colours, 0);
        mpPrimaryColours->SetSelectedColor(mCurrentPrimary);
        mpPrimaryTable = CreateTable(mpPrimaryColours.get());
        node->addChild(mpPrimaryTable);
    }
    if (mpSecondaryToggle) {
        mpSecondaryColours = std::make_unique<ColorDataSource>(colours, 0);
        mpSecondaryColours->SetSelectedColor(mCurrentSecondary);
        mpSecondaryTable = CreateTable(mpSecondaryColours.get());
        // Hidden until its part is picked; for a building with only this part, init() shows it
        // through SelectPart(false).
        mpSecondaryTable->setVisible(false);
        node->addChild(mpSecondaryTable);
    }
    return node;
}

void PaintPopup::SelectPrimaryPart()
{
    SelectPart(true);
}

void PaintPopup::SelectSecondaryPart()
{
    SelectPart(false);
}

// Sets both toggles and both tables from one flag, so the two parts are never shown together. The
// pointers of a part the building lacks are null, hence the checks.
void PaintPopup::SelectPart(bool primary)
{
    if (mpPrimaryToggle)
        mpPrimaryToggle->SetChecked(primary);
    if (mpPrimaryTable)
        mpPrimaryTable->setVisible(primary);
    if (mpSecondaryToggle)
        mpSecondaryToggle->SetChecked(!primary);
    if (mpSecondaryTable)
        mpSecondaryTable->setVisible(!primary);
    if (mbBuilt)
        playPaintSound(kPaintPickSound);
    RefreshPayButton();
}

void PaintPopup::RefreshPayButton()
{
    bool changed = !mpPrimaryColours || !(mpPrimaryColours->GetSelectedColor() == mCurrentPrimary);
    if (mpSecondaryColours)
        changed = changed || !(mpSecondaryColours->GetSelectedColor() == mCurrentSecondary);
    else
        changed = true;
    if (mpPayButton)
        mpPayButton->setVisible(changed);
    if (mpPayLabel)
        mpPayLabel->setVisible(changed);
}

// Takes the colours of both sources, whichever table is on show, so the preview combines both
// choices.
void PaintPopup::RecolourPreview()
{
    if (!mpPreview)
        return;
    if (mpPrimaryColours)
        mpPreview->setPrimaryColor(mpPrimaryColours->GetSelectedColor());
    if (mpSecondaryColours)
        mpPreview->setSecondaryColor(mpSecondaryColours->GetSelectedColor());
}

ColorDataSource* PaintPopup::SourceOf(kiln::extension::TableView* table) const
{
    if (table && table == mpPrimaryTable)
        return mpPrimaryColours.get();
    if (table && table == mpSecondaryTable)
        return mpSecondaryColours.get();
    return nullptr;
}

// Finds the colour cell under the finger, since the table reports only the row. The choice is
// stored in the source of the table that was touched, not in a popup field.
void PaintPopup::tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                                  kiln::Vec2 touchInCell)
{
    auto* row = dynamic_cast<ColorTableRow*>(cell);
    ColorDataSource* source = SourceOf(table);
    if (!row || !source)
        return;
    // A hidden cell past the list's end carries no colour: a touch there
    // does nothing.
    ColorTableCell* touched = nullptr;
    for (ColorTableCell* colourCell : row->GetCells())
        if (colourCell->isVisible() && colourCell->getBoundingBox().containsPoint(touchInCell)) {
            touched = colourCell;
            break;
        }
    if (!touched)
        return;
    // The add cell opens the offer and changes no choice, so the refreshes further down find the
    // same colours as before.
    if (touched->IsAddCell()) {
        ShowColorOffer();
    } else {
        // The earlier choice may be marked in another row, so the marks of all rows in use are
        // taken off before the new one is set.
        for (kiln::extension::TableViewCell* used : table->getCellsUsed())
            if (auto* usedRow = dynamic_cast<ColorTableRow*>(used))
                usedRow->HideSelection();
        touched->SetSelectionVisible(true);
        source->SetSelectedColor(touched->getColor());
    }
    playPaintSound(kPaintPickSound);
    // These two read the colour back from the source, so they have to come after
    // SetSelectedColor().
    RecolourPreview();
    RefreshPayButton();
}

void PaintPopup::tableCellHighlight(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                    kiln::Vec2 touchInCell)
{
    if (auto* row = dynamic_cast<ColorTableRow*>(cell))
        for (ColorTableCell* colourCell : row->GetCells())
            if (colourCell->getBoundingBox().containsPoint(touchInCell))
                colourCell->SetHighlighted(true);
}

// The touch point is ignored and the whole row cleared, so a cell cannot stay lit when the finger
// has moved off it.
void PaintPopup::tableCellUnhighlight(kiln::extension::TableView*, kiln::extension::TableViewCell* cell, kiln::Vec2)
{
    if (auto* row = dynamic_cast<ColorTableRow*>(cell))
        for (ColorTableCell* colourCell : row->GetCells())
            colourCell->SetHighlighted(false);
}

// Only sends the request with the offer's id. If a purchase follows, HandleEvent() brings the new
// colours into the tables.
void PaintPopup::ShowColorOffer()
{
    dispatchEvent(new ORVEventBuyMoreButtonPressed(new ActionIntStringData(ColorOfferId(), "Paint popup")));
}

void PaintPopup::Pay()
{
    if (mbPaid)
        return;
    Profile* profile = Profile::getInstance();
    MWScene* scene = GetScene();
    const int price = GetPaintPrice();
    // Too little gold leads to the currency popup. mbPaid is still false at this point, so the
    // player can get more gold and press the button again.
    if (!profile || profile->GetCurrencyAmount(1) < price) {
        if (scene)
            scene->ShowPopupForMoreCurrency(1, "building painting");
        return;
    }
    // Set before the debit and the event, so that a second call coming in during either of them
    // returns at the top.
    mbPaid = true;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // The event carries two colours even when the building has one part. A part without a source
    // takes the default colour of its role, 2 for primary and 1 for secondary, or white if there
    // is none.
    auto colourOr = [definitions](const ColorDataSource* source, int defaultRole) {
        if (source)
            return source->GetSelectedColor();
        const ColorDefinition* fallback = definitions ? definitions->GetDefaultColor(defaultRole) : nullptr;
        return fallback ? fallback->color : kiln::Color3B::WHITE;
    };
    const kiln::Color3B primary = colourOr(mpPrimaryColours.get(), 2);
    const kiln::Color3B secondary = colourOr(mpSecondaryColours.get(), 1);
    // The debit, the village's new colours (saved by the village on the
    // event) and the profile go into the save container together.
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->startSaveTransaction();
    // A debit is a negative amount: a price of 100 adds -100.
    profile->AddGold(-price, "paint building");
    if (TopBar* bar = scene ? scene->GetTopBar() : nullptr)
        bar->Refresh(TopBar::kCoinsElement, true);
    dispatchEvent(new ORVEventBuildingPainted(primary, secondary, miSlotId));
    profile->Save();
    saves->finishSaveTransaction();
    // Comes last because closing may release the popup; no member is used after it.
    if (scene)
        scene->ClosePopup(GetPopupType());
}

void PaintPopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    if (mpPrimaryTable)
        mpPrimaryTable->setTouchEnabled(enabled);
    if (mpSecondaryTable)
        mpSecondaryTable->setTouchEnabled(enabled);
    if (mpPrimaryToggle)
        mpPrimaryToggle->setEnabled(enabled);
    if (mpSecondaryToggle)
        mpSecondaryToggle->setEnabled(enabled);
    if (mpPayButton)
        mpPayButton->setEnabled(enabled);
}

bool PaintPopup::HandleEvent(const ORVEvent* event)
{
    // Purchases of any product get through, since the event's content is not examined; the tables
    // are simply filled again.
    if (!event || event->GetType() != kORVEventInAppBought)
        return false;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!definitions)
        return false;
    // Pairs each source with its table; a part the building lacks gives two nulls and is skipped.
    for (auto [source, table] : {std::pair{mpPrimaryColours.get(), mpPrimaryTable},
                                 std::pair{mpSecondaryColours.get(), mpSecondaryTable}})
        if (source && table) {
            // The source gets the new list before the reload, because the table builds its rows
            // from it. No choice is set here, and the preview is left alone.
            source->SetColors(definitions->GetOfferedColors());
            table->reloadData();
        }
    return false;
}
