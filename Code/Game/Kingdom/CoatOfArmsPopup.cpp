/*
 * Lets the player put together a crest and two shield colours and see them on a preview. Three
 * tables lie on top of each other, one visible per tab, and each is fed by a data source that
 * keeps the current selection. Touches and the random button change a source's selection and the
 * preview, but not the profile; OnDone alone copies the selections into the profile and saves it,
 * so the close button drops them. The sources have to be filled before their tables are made, and
 * they are detached from the tables before they are destroyed.
 */
#include "Kingdom/CoatOfArmsPopup.h"

#include <algorithm>
#include <climits>

#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Audio/AudioManager.h"
#include "Data/ColorDefinition.h"
#include "Data/CrestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Helpers/GameRandom.h"
#include "Kingdom/CoatOfArms.h"
#include "Kingdom/IconDataSource.h"
#include "Kingdom/IconTableCell.h"
#include "Kingdom/IconTableRow.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Tutorial/FingerPointer.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "UI/ORVToggle.h"
#include "Village/ColorDataSource.h"
#include "Village/ColorTableCell.h"
#include "Village/ColorTableRow.h"
#include "Village/EntityBubble.h"
#include "Village/PaintPopup.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"

namespace {

const kiln::Size kCoatPopupSize(517, 543);
// The popup's size less the inset on both sides: 517 - 2 x 19 = 479 and 543 - 2 x 19 = 505. The
// three values have to change together.
const kiln::Size kCoatPanelSize(479, 505);
constexpr float kCoatPanelInset = 19;
const kiln::Size kCoatTableSize(473, 217);
constexpr int kCoatPickSound = 87;
constexpr int kCoatCellsPerRow = 6;

void playCoatSound(int id)
{
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(id);
}

// A tab toggle: the 95 x 95 tile with its icon, and a border reaching 5
// beyond it on every side as the check mark.
ORVToggle* coatTabToggle(const char* icon, const kiln::klMenuCallback& callback)
{
    auto* base = kiln::Node::create();
    base->setContentSize(kiln::Size(95, 95));
    if (MWScale9Node* tile = MWScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png",
                                                  kiln::Size(95, 95))) {
        tile->setAnchorPoint(kiln::Vec2::ZERO);
        base->addChild(tile, 0);
    }
    if (kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(icon)) {
        sprite->setPosition(95.0f / 2, 95.0f / 2);
        base->addChild(sprite, 1);
    }
    kiln::Node* mark = MWScale9Node::create("tile_border_01.png", "tile_border_02.png", "", kiln::Size(105, 105));
    // Without the border frames an empty node stands in, so the toggle still gets a second image
    // and only the visible mark is lost.
    if (!mark)
        mark = kiln::Node::create();
    // This anchor is the point (5, 5) of the border. Laid on the tile's origin, the border sticks
    // out 5 to the left and below, and 105 - 5 - 95 = 5 to the right and above.
    mark->setAnchorPoint(kiln::Vec2(5.0f / 105, 5.0f / 105));
    return ORVToggle::createWithAnchoredImages(base, mark, callback);
}

// The random pick: index (int)(r (n - 1) + 0.5) of n, r in [0, 1); -1 for none.
int coatRandomIndex(size_t n)
{
    if (n == 0)
        return -1;
    // With n = 5, r = 0.9 gives 3.6 + 0.5 = 4.1, so index 4, and r = 0.1 gives 0.9, so index 0. As
    // r stays below 1, the sum stays below n - 0.5 and the index never reaches n.
    const double r = GameRandom::NextUnit();
    return static_cast<int>(r * static_cast<double>(n - 1) + 0.5);
}

// Picks a colour of the list and reloads its table.
bool coatRandomColour(ColorDataSource* source, kiln::extension::TableView* table)
{
    if (!source)
        return false;
    const int index = coatRandomIndex(source->GetColors().size());
    if (index < 0)
        return false;
    // The selection goes into the source before the reload, which asks the source for its rows
    // again. When the list is empty the function has already returned and the old selection
    // stands.
    source->SetSelectedColor(source->GetColors()[static_cast<size_t>(index)]->color);
    if (table)
        table->reloadData();
    return true;
}

// Asks the definitions anew on each call, which lets HandleEvent refill the lists after a
// purchase. Without definitions the list is empty.
std::vector<ColorDefinition*> coatColours()
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    return definitions ? definitions->GetOfferedCoatColors() : std::vector<ColorDefinition*>{};
}

} // namespace

CoatOfArmsPopup::CoatOfArmsPopup(MWScene* scene)
    : MWPopup(scene, kPopupType)
{
    StartListening();
}

CoatOfArmsPopup::~CoatOfArmsPopup()
{
    // The tables go with the popup's children; they must not ask their
    // sources afterwards.
    for (kiln::extension::TableView* table : {mpLeftTable, mpRightTable, mpCrestTable})
        if (table) {
            // The data sources are members and die right after this body, before the base class
            // lets go of the children. A table still alive then would hold a pointer to a freed
            // source.
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
}

CoatOfArmsPopup* CoatOfArmsPopup::create(MWScene* scene)
{
    auto* popup = new CoatOfArmsPopup(scene);
    // init can fail before the tables exist, and the destructor runs in that case too, so it has
    // to keep testing each table pointer.
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void CoatOfArmsPopup::RegisterEventTypes()
{
    addEventListener(this, kORVEventInAppBought);
}

bool CoatOfArmsPopup::init()
{
    if (!MWPopup::init())
        return false;
    // The count is set on the row class and not on a table, so it has to be in place before
    // CreateTable, whose reload may already ask for rows.
    ColorTableRow::SetCellsPerRow(kCoatCellsPerRow);
    EnableTouchListener(true, 0);
    setContentSize(kCoatPopupSize);

    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kCoatPopupSize)) {
        frame->setAnchorPoint(kiln::Vec2::ZERO);
        addChild(frame, 0);
    }
    // The panel is required, since the title strip and the button menu hang on it. The frame and
    // the backdrop are decoration, and init goes on without them.
    MWGUIBackground* panel = MWGUIBackground::create(kCoatPanelSize, true);
    if (!panel)
        return false;
    panel->setAnchorPoint(kiln::Vec2::ZERO);
    panel->setPosition(kCoatPanelInset, kCoatPanelInset);
    addChild(panel, 1);
    // Lower left corner of the tables at (19, 109). The 90 below them inside the panel is the room
    // for the buttons, whose middle is at 48.
    const kiln::Vec2 tableOrigin(kCoatPanelInset, kCoatPanelInset + 90);
    if (kiln::Sprite* backdrop = kiln::Sprite::createWithSpriteFrameName("tile_03_03.png")) {
        const kiln::Size size = backdrop->getContentSize();
        // The tile is stretched to the table's size by its own measured size; an empty frame is
        // left unscaled so that nothing is divided by zero.
        if (size.width > 0 && size.height > 0) {
            backdrop->setScaleX(kCoatTableSize.width / size.width);
            backdrop->setScaleY(kCoatTableSize.height / size.height);
        }
        backdrop->setAnchorPoint(kiln::Vec2::ZERO);
        backdrop->setPosition(tableOrigin);
        addChild(backdrop, 2);
    }
    if (MWScaleBar* strip = panel->GetTopStrip())
        if (kiln::Label* title = CreateKitLabel(KitText("coat_of_arms_h"), kFontConfig30Bold, 1, 0)) {
            title->setColor(kiln::Color3B(243, 231, 217));
            title->setPosition(strip->getContentSize().width / 2, strip->getContentSize().height / 2);
            strip->addChild(title, 2);
        }

    kiln::Node* top = CreateTopArea();
    // Height of the top area's middle when the panel has no middle strip: 19 + 505 - 72.5 = 451.5,
    // so the area of height 115 spans 394 to 509. With a strip, its content height is multiplied
    // by its scale, because the content size does not include scaling.
    float topY = kCoatPanelInset + kCoatPanelSize.height - 72.5f;
    if (MWScaleBar* middle = panel->GetMiddleStrip())
        topY = kCoatPanelInset + middle->getPositionY() + middle->getContentSize().height * middle->getScaleY() - 47;
    top->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    top->setPosition(kCoatPanelInset + kCoatTableSize.width / 2, topY);
    addChild(top, 2);

    // The three tables, one shown at a time.
    Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    auto* tables = kiln::Node::create();
    tables->setContentSize(kCoatTableSize);
    tables->setPosition(tableOrigin);
    addChild(tables, 3);
    mpLeftColours = std::make_unique<ColorDataSource>(coatColours(), 1);
    mpRightColours = std::make_unique<ColorDataSource>(coatColours(), 1);
    // Holds bare pointers; the crests themselves stay owned by the definitions.
    std::map<int, CrestDefinition*> crests;
    if (definitions)
        for (const auto& [id, crest] : definitions->GetCrests())
            crests[id] = crest.get();
    mpCrests = std::make_unique<IconDataSource>(crests);
    // The stored coat is selected before the tables are made, because CreateTable loads them at
    // once. Without a profile the sources keep the selection they started with.
    if (profile) {
        mpLeftColours->SetSelectedColor(profile->CoatLeftColor);
        mpRightColours->SetSelectedColor(profile->CoatRightColor);
        mpCrests->SetSelectedCrest(profile->CurrentCrest);
    }
    mpLeftTable = CreateTable(mpLeftColours.get());
    mpLeftTable->setVisible(false);
    tables->addChild(mpLeftTable);
    mpRightTable = CreateTable(mpRightColours.get());
    mpRightTable->setVisible(false);
    tables->addChild(mpRightTable);
    mpCrestTable = CreateTable(mpCrests.get());
    tables->addChild(mpCrestTable);

    mpButtonMenu = kiln::Menu::create();
    mpButtonMenu->setPosition(kiln::Vec2::ZERO);
    panel->addChild(mpButtonMenu, 2);
    mpDoneButton = MWButton::create(2, nullptr, KitText("lm_done").c_str(), [this](kiln::Ref*) { OnDone(); }, 0);
    mpRandomButton = MWButton::create(2, "random_ico.png", nullptr, [this](kiln::Ref*) { OnRandom(); }, 0);
    // Both buttons are required and a missing one fails the popup, while the close button further
    // down may be absent.
    if (!mpDoneButton || !mpRandomButton)
        return false;
    mpDoneButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpDoneButton->setPosition(kCoatPanelSize.width / 2, 48);
    mpButtonMenu->addChild(mpDoneButton);
    mpRandomButton->setAnchorPoint(kiln::Vec2(1, 0.5f));
    mpRandomButton->setPosition(kCoatPanelSize.width - 20, 48);
    mpButtonMenu->addChild(mpRandomButton);

    auto* closeMenu = kiln::Menu::create();
    closeMenu->setPosition(kiln::Vec2::ZERO);
    addChild(closeMenu, 10);
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton) {
        MWButton::SetCallbackWithSound(mpCloseButton, [this](kiln::Ref*) { Close(); });
        closeMenu->addChild(mpCloseButton);
    }

    // Runs while mbBuilt is still false, so opening the popup on the crest tab makes no sound.
    // Swapping this with the next line would play the pick sound each time the popup opens.
    SelectTab(0);
    mbBuilt = true;
    return true;
}

// Lays out the preview tile from 0 to 115, a gap of 10, and the toggle panel from 125 to 449. The
// toggles start at 0, 105 and 210 and end at 305, and their menu is centred on the 324 wide panel
// by starting 9.5 inside it.
kiln::Node* CoatOfArmsPopup::CreateTopArea()
{
    auto* area = kiln::Node::create();
    area->setContentSize(kiln::Size(449, 115));
    if (MWScale9Node* tile = MWScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png",
                                                  kiln::Size(115, 115))) {
        tile->setAnchorPoint(kiln::Vec2::ZERO);
        area->addChild(tile, 0);
    }
    // The preview starts with the colours and crest of the profile. Later choices are written
    // straight to its sprites, so calling Refresh on it would bring the stored coat back.
    mpPreview = CoatOfArms::createForPlayer(true);
    if (mpPreview) {
        mpPreview->setPosition(115.0f / 2, 115.0f / 2);
        area->addChild(mpPreview, 1);
    }
    if (MWScale9Node* panel = MWScale9Node::create("tile_02_01.png", "tile_02_02.png", "tile_02_03.png",
                                                   kiln::Size(324, 115))) {
        panel->setAnchorPoint(kiln::Vec2::ZERO);
        panel->setPosition(125, 0);
        area->addChild(panel, 0);
    }
    mpToggleMenu = kiln::Menu::create();
    mpToggleMenu->ignoreAnchorPointForPosition(false);
    mpToggleMenu->setContentSize(kiln::Size(305, 0));
    mpToggleMenu->setAnchorPoint(kiln::Vec2(0, 0.5f));
    mpToggleMenu->setPosition(125 + (324 - 305) / 2.0f, 115.0f / 2);
    area->addChild(mpToggleMenu, 1);
    mpCrestToggle = coatTabToggle("coat_icon_01.png", [this](kiln::Ref*) { SelectTab(0); });
    mpLeftToggle = coatTabToggle("coat_icon_02.png", [this](kiln::Ref*) { SelectTab(1); });
    mpRightToggle = coatTabToggle("coat_icon_03.png", [this](kiln::Ref*) { SelectTab(2); });
    float x = 0;
    for (ORVToggle* toggle : {mpCrestToggle, mpLeftToggle, mpRightToggle}) {
        if (toggle) {
            toggle->setAnchorPoint(kiln::Vec2(0, 0.5f));
            toggle->setPosition(x, 0);
            mpToggleMenu->addChild(toggle);
        }
        // Advances for a missing toggle as well, so the others keep their places.
        x += 105;
    }
    return area;
}

// The popup is the delegate of all three tables, so the touch callbacks tell them apart by the
// table pointer. The table does not own the source; the popup keeps it and must outlive the
// table's use of it. The fill order is set before the reload so that the first layout already runs
// from the top.
kiln::extension::TableView* CoatOfArmsPopup::CreateTable(kiln::extension::TableViewDataSource* source)
{
    kiln::extension::TableView* table = kiln::extension::TableView::create(source, kCoatTableSize);
    table->setAnchorPoint(kiln::Vec2::ZERO);
    table->setPosition(kiln::Vec2::ZERO);
    table->setDelegate(this);
    table->setVerticalFillOrder(kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
    table->reloadData();
    return table;
}

// Tab 0 is the crest, 1 the left colour and 2 the right colour; both arrays and the toggle
// callbacks in CreateTopArea have to keep that order. All three toggles are set each time, so
// touching the active tab leaves it checked.
void CoatOfArmsPopup::SelectTab(int tab)
{
    const ORVToggle* toggles[3] = {mpCrestToggle, mpLeftToggle, mpRightToggle};
    kiln::extension::TableView* tables[3] = {mpCrestTable, mpLeftTable, mpRightTable};
    for (int i = 0; i < 3; ++i) {
        if (toggles[i])
            const_cast<ORVToggle*>(toggles[i])->SetChecked(i == tab);
        if (tables[i])
            tables[i]->setVisible(i == tab);
    }
    if (mbBuilt)
        playCoatSound(kCoatPickSound);
}

void CoatOfArmsPopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    EnableTouchListener(enabled, 0);
    for (kiln::extension::TableView* table : {mpLeftTable, mpRightTable, mpCrestTable})
        if (table)
            table->setTouchEnabled(enabled);
    if (mpToggleMenu)
        mpToggleMenu->setEnabled(enabled);
    if (mpButtonMenu)
        mpButtonMenu->setEnabled(enabled);
}

bool CoatOfArmsPopup::onTouchBegan(kiln::Touch* touch, kiln::Event* event)
{
    // Notes which bubble was already up when the touch began, for the test in onTouchEnded.
    mpBubbleAtTouchBegan = mpBubble;
    return MWPopup::onTouchBegan(touch, event);
}

void CoatOfArmsPopup::onTouchEnded(kiln::Touch* touch, kiln::Event* event)
{
    MWPopup::onTouchEnded(touch, event);
    // Only a bubble older than this touch is removed. One opened by the touch itself differs from
    // the remembered pointer, which RemoveBubble has cleared, and so it stays on screen after the
    // finger lifts.
    if (mpBubble && mpBubble == mpBubbleAtTouchBegan)
        RemoveBubble();
    mpBubbleAtTouchBegan = nullptr;
}

bool CoatOfArmsPopup::HandleEvent(const ORVEvent* event)
{
    // Colours bought while the popup is open join both lists at once.
    if (!event || event->GetType() != kORVEventInAppBought)
        return false;
    for (auto [source, table] : {std::pair{mpLeftColours.get(), mpLeftTable},
                                 std::pair{mpRightColours.get(), mpRightTable}})
        if (source && table) {
            source->SetColors(coatColours());
            table->reloadData();
        }
    return false;
}

void CoatOfArmsPopup::tableCellHighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                                         kiln::Vec2 touchInCell)
{
    if (table == mpCrestTable) {
        if (auto* row = dynamic_cast<IconTableRow*>(cell))
            if (IconTableCell* crest = row->CellAt(touchInCell))
                crest->GetContainer()->setScale(0.9f);
        return;
    }
    if (auto* row = dynamic_cast<ColorTableRow*>(cell))
        for (ColorTableCell* colour : row->GetCells())
            if (colour->getBoundingBox().containsPoint(touchInCell))
                colour->SetHighlighted(true);
}

// Resets every cell of the row, since the highlighted one is not remembered. The row's type alone
// decides which reset applies, so the table is not needed.
void CoatOfArmsPopup::tableCellUnhighlight(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                           kiln::Vec2)
{
    if (auto* row = dynamic_cast<IconTableRow*>(cell))
        for (IconTableCell* crest : row->GetCells())
            crest->GetContainer()->setScale(1);
    if (auto* row = dynamic_cast<ColorTableRow*>(cell))
        for (ColorTableCell* colour : row->GetCells())
            colour->SetHighlighted(false);
}

void CoatOfArmsPopup::tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                                       kiln::Vec2 touchInCell)
{
    if (table == mpCrestTable)
        CrestTouched(cell, touchInCell);
    else
        ColourTouched(table, cell, touchInCell);
}

void CoatOfArmsPopup::ColourTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                                    kiln::Vec2 touchInCell)
{
    auto* row = dynamic_cast<ColorTableRow*>(cell);
    // The table touched decides which half is being coloured; any table other than these two gives
    // no source and the touch is dropped.
    ColorDataSource* source = table == mpLeftTable ? mpLeftColours.get() : table == mpRightTable ? mpRightColours.get()
                                                                                                 : nullptr;
    if (!row || !source)
        return;
    ColorTableCell* touched = nullptr;
    for (ColorTableCell* colour : row->GetCells())
        if (colour->isVisible() && colour->getBoundingBox().containsPoint(touchInCell)) {
            touched = colour;
            break;
        }
    if (!touched)
        return;
    // The cell that offers more colours is no choice: it asks for the paint offer and returns
    // before the borders are cleared, so the current colour stays marked. A purchase comes back
    // through HandleEvent.
    if (touched->IsAddCell()) {
        dispatchEvent(
            new ORVEventBuyMoreButtonPressed(new ActionIntStringData(PaintPopup::ColorOfferId(), "paint popup")));
        playCoatSound(kCoatPickSound);
        return;
    }
    // The old border may be in another row, so all rows in use are cleared. This has to come
    // before the new border is shown, or it would be wiped as well.
    for (kiln::extension::TableViewCell* used : table->getCellsUsed())
        if (auto* usedRow = dynamic_cast<ColorTableRow*>(used))
            usedRow->HideSelection();
    touched->SetSelectionVisible(true);
    // TintPreview and OnDone read the colour from the source and not from the cell, so it is
    // stored before the preview is tinted.
    source->SetSelectedColor(touched->getColor());
    TintPreview();
    playCoatSound(kCoatPickSound);
}

void CoatOfArmsPopup::CrestTouched(kiln::extension::TableViewCell* cell, kiln::Vec2 touchInCell)
{
    // The bordered crest is remembered: a touch that selects nothing keeps it.
    IconTableCell* remembered = nullptr;
    for (kiln::extension::TableViewCell* used : mpCrestTable->getCellsUsed())
        if (auto* usedRow = dynamic_cast<IconTableRow*>(used)) {
            for (IconTableCell* crestCell : usedRow->GetCells())
                if (crestCell->IsSelectionVisible())
                    remembered = crestCell;
            // Each row is searched before its borders are hidden; the other way round no cell
            // would be found selected.
            usedRow->HideSelection();
        }
    auto* row = dynamic_cast<IconTableRow*>(cell);
    IconTableCell* touched = row ? row->CellAt(touchInCell) : nullptr;
    CrestDefinition* crest = touched ? touched->GetCrestDefinition() : nullptr;
    bool selected = false;
    if (crest && !crest->ImageName.empty()) {
        const Profile* profile = Profile::getInstance();
        // Without a profile every crest counts as locked and shows the hint bubble.
        if (profile && profile->IsCrestUnlocked(crest->Id)) {
            touched->SetSelectionVisible(true);
            mpCrests->SetSelectedCrest(crest);
            if (mpPreview)
                mpPreview->SetIcon(crest->ImageName);
            selected = true;
        } else {
            ShowLockedCrestBubble(touched, crest);
        }
        playCoatSound(kCoatPickSound);
    }
    // Puts the border back after a locked or empty cell was touched. The source was not changed
    // then, so border and selection still agree. If the selected crest is in no row in use, there
    // is nothing to restore here and the source still holds it.
    if (!selected && remembered)
        remembered->SetSelectionVisible(true);
}

// Returns an empty string and never null for other types, which lets the caller test the first
// character; the bubble then has no text.
const char* CoatOfArmsPopup::UnlockHintKey(int unlockType)
{
    switch (unlockType) {
    case 1: return "coat_level";
    case 2: return "coat_achievement";
    case 3: return "coat_puzzle";
    case 4: return "coat_iap";
    default: return "";
    }
}

void CoatOfArmsPopup::ShowLockedCrestBubble(kiln::Node* cell, CrestDefinition* crest)
{
    RemoveBubble();
    const char* key = UnlockHintKey(crest->ConditionType());
    mpBubble = EntityBubble::create("", key[0] ? KitText(key) : std::string(), true);
    if (!mpBubble)
        return;
    // Above the cell when there is room for a cell below it, else at its
    // middle.
    const kiln::Size size = cell->getContentSize();
    const float cellBottom = cell->convertToWorldSpace(kiln::Vec2::ZERO).y;
    const float tableBottom = mpCrestTable->convertToWorldSpace(kiln::Vec2::ZERO).y;
    // For a cell 80 high, a bottom edge 100 above the table's bottom puts the bubble at the cell's
    // top edge, and one 30 above it puts the bubble at the cell's middle.
    const bool pointingUp = cellBottom - tableBottom >= size.height;
    if (!pointingUp) {
        mpBubble->removeFromParentAndCleanup(true);
        // The direction is given at creation, so the bubble made above is replaced by one for the
        // other direction.
        mpBubble = EntityBubble::create("", key[0] ? KitText(key) : std::string(), false);
        if (!mpBubble)
            return;
    }
    const kiln::Vec2 at = pointingUp ? kiln::Vec2(size.width / 2, size.height) : kiln::Vec2(size.width / 2, size.height / 2);
    // The bubble is a child of the popup and not of the cell, so the point goes from cell to world
    // to popup space, and the bubble does not scroll with the row.
    mpBubble->setPosition(convertToNodeSpace(cell->convertToWorldSpace(at)));
    mpBubble->show();
    addChild(mpBubble, INT_MAX);
    auto* hide = kiln::Sequence::create(kiln::DelayTime::create(kBubbleSeconds),
                                        kiln::CallFunc::create([this] { RemoveBubble(); }), nullptr);
    // The timer runs on the popup, and the tag lets RemoveBubble stop it. Otherwise the timer of
    // an earlier bubble would take away a later one too soon.
    hide->setTag(kBubbleActionTag);
    runAction(hide);
}

// May be called with no bubble up. The pointer is dropped as soon as the fade starts, so nothing
// here uses the bubble while it removes itself.
void CoatOfArmsPopup::RemoveBubble()
{
    stopActionByTag(kBubbleActionTag);
    if (mpBubble)
        mpBubble->fadeOutAndCleanup(true);
    mpBubble = nullptr;
    mpBubbleAtTouchBegan = nullptr;
}

// Colours the halves directly, because ApplyColoursAndIcon would take the profile's colours for
// this coat. A kingdom level whose layers lack a half simply has nothing to tint there.
void CoatOfArmsPopup::TintPreview()
{
    if (!mpPreview)
        return;
    if (kiln::Sprite* left = mpPreview->GetLeftHalf())
        left->setColor(mpLeftColours->GetSelectedColor());
    if (kiln::Sprite* right = mpPreview->GetRightHalf())
        right->setColor(mpRightColours->GetSelectedColor());
}

void CoatOfArmsPopup::OnRandom()
{
    playCoatSound(1);
    // Only unlocked crests take part in the draw. With none unlocked the crest stays as it is and
    // the colours still change.
    std::vector<CrestDefinition*> unlocked;
    if (const Profile* profile = Profile::getInstance())
        for (CrestDefinition* crest : mpCrests->GetCrests())
            if (profile->IsCrestUnlocked(crest->Id))
                unlocked.push_back(crest);
    const int index = coatRandomIndex(unlocked.size());
    if (index >= 0) {
        CrestDefinition* crest = unlocked[static_cast<size_t>(index)];
        mpCrests->SetSelectedCrest(crest);
        mpCrestTable->reloadData();
        if (mpPreview)
            mpPreview->SetIcon(crest->ImageName);
    }
    // The two sides are drawn independently, so both halves can come out in the same colour.
    coatRandomColour(mpLeftColours.get(), mpLeftTable);
    coatRandomColour(mpRightColours.get(), mpRightTable);
    TintPreview();
    dispatchEvent(new ORVEventChangedCoatOfArms());
}

void CoatOfArmsPopup::OnDone()
{
    // A second press while the popup is closing would otherwise log, save and announce the coat
    // again.
    if (mbDone)
        return;
    mbDone = true;
    playCoatSound(1);
    Profile* profile = Profile::getInstance();
    if (!profile) {
        Close();
        return;
    }
    CrestDefinition* chosen = mpCrests->GetSelectedCrest();
    const std::string oldIcon = profile->CurrentCrest ? profile->CurrentCrest->ImageName : std::string();
    const kiln::Color3B left = mpLeftColours->GetSelectedColor();
    const kiln::Color3B right = mpRightColours->GetSelectedColor();
    // Compared with the profile before the new values are written below; afterwards nothing would
    // differ. A new crest with the old colours logs 0 as the last value, a new crest with a new
    // colour logs 1, and new colours alone log nothing.
    if (chosen && chosen->ImageName != oldIcon) {
        const bool coloursChanged = !(left == profile->CoatLeftColor) || !(right == profile->CoatRightColor);
        FuseboxxHelper::Log("Coat of Arms changed", "Main gfx name", chosen->ImageName, 28,
                            new FuseboxxFieldData({profile->Level, profile->GetStartedVillagesCount(),
                                                   coloursChanged ? 1 : 0}));
    }
    profile->CoatLeftColor = left;
    profile->CoatRightColor = right;
    // Without a selected crest the stored one is kept, while the colours above are taken over in
    // any case.
    if (chosen) {
        profile->CurrentCrest = chosen;
        // The saved icon name finds the crest again after loading.
        profile->CoatIconName = chosen->ImageName;
    }
    profile->SaveWithAchievements();
    // Sent after the profile is written, since a player's coat that refreshes in answer reads its
    // colours and crest from there.
    dispatchEvent(new ORVEventChangedCoatOfArms());
    Close();
}

void CoatOfArmsPopup::ShowRandomButtonHint()
{
    // The finger is made once and then only faded in and out, so repeated calls do not add a
    // second one.
    if (mpFinger) {
        mpFinger->fadeIn();
        return;
    }
    if (!mpRandomButton)
        return;
    mpFinger = FingerPointer::create(0, -40);
    if (!mpFinger)
        return;
    const kiln::Size size = mpRandomButton->getContentSize();
    // The button's position is in its menu's space, so it goes through world space into the
    // popup's, where the finger is added.
    const kiln::Vec2 button = convertToNodeSpace(
        mpRandomButton->getParent()->convertToWorldSpace(mpRandomButton->getPosition()));
    // The button is anchored at the middle of its right edge. For a button of 100 x 60 the finger
    // goes 40 to the left of that point and 24 up, which is near the top and just right of the
    // centre.
    mpFinger->setPosition(button + kiln::Vec2(-0.4f * size.width, 0.4f * size.height));
    addChild(mpFinger, INT_MAX);
}

void CoatOfArmsPopup::HideRandomButtonHint()
{
    if (mpFinger)
        mpFinger->fadeOut();
}
