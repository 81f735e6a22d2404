/*
 * Collects the products of one tab and shows them as a table of tiles, two to a row or one bundle
 * across. init filters and sorts the profile's offers into mProducts, and from then on the order
 * of that list is the layout: row count, row contents and touch lookup are all worked out from it
 * through RowStart. RefreshTable settles the shared price scales and description font before it
 * reloads the table, since CreateCell passes them to the tiles. A tap goes through CellAt to its
 * tile and, on the price button, on to Buy, which locks the shop and starts the purchase.
 */
#include "InAppShop/InAppsTab.h"

#include <algorithm>
#include <cmath>

#include "Data/InAppDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "InApp/InApp.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/InAppsPopup.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "UI/CustomActions.h"
#include "UI/GuiHelpers.h"
#include "UI/LoadingPopup.h"
#include "UI/MWPopup.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/extensions/TableViewCell.h"

using kiln::extension::TableView;
using kiln::extension::TableViewCell;

namespace {

const kiln::Size kInAppsTabCellSize(366, 144);
// As wide as two normal tiles with their gap: the second tile starts 373 after the first and is
// 366 wide, which makes 739.
const kiln::Size kInAppsTabBundleSize(739, 144);

// The order within a list has no effect, as init merely searches it. An unknown tab gets no
// categories.
std::vector<int> inAppsTabCategories(int tab)
{
    switch (tab) {
    case 1: return {1};
    case 2: return {2};
    case 3: return {3, 4, 5, 6, 7, 8, 9, 13};
    case 4: return {11};
    default: return {};
    }
}

// May return null; the caller checks.
kiln::Node* inAppsTabNewOfferMarker()
{
    kiln::Sprite* marker = kiln::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png");
    if (marker)
        marker->runAction(CreatePulsateScaleAround(1.0f, 0.1f, 0.8f));
    return marker;
}

} // namespace

InAppsTab* InAppsTab::create(const kiln::Size& size, int tab)
{
    auto* view = new InAppsTab();
    if (!view->init(size, tab)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// The table is a child and may outlive this destructor's body, so it must lose its pointers to
// this object first.
InAppsTab::~InAppsTab()
{
    if (mpTable) {
        mpTable->setDelegate(nullptr);
        mpTable->setDataSource(nullptr);
    }
}

void InAppsTab::RegisterEventTypes()
{
    addEventListener(this, kORVEventRefreshInAppTab);
    addEventListener(this, kORVEventStoreStateChanged);
}

bool InAppsTab::HandleEvent(const ORVEvent* event)
{
    if (event->GetType() == kORVEventStoreStateChanged) {
        // Stored for tiles created from now on. Tiles already on screen keep their state until
        // their row is built again, for instance by the refresh event.
        if (const auto* state = event->GetDataAs<ORVEventData<int>>())
            miStoreState = state->GetValue();
    } else if (event->GetType() == kORVEventRefreshInAppTab) {
        RefreshTable();
    }
    return false;
}

// The first row's height, its tile position and its ornaments all ask this, so they agree with
// each other.
bool InAppsTab::HasPrivateOffer() const
{
    Profile* profile = Profile::getInstance();
    return miTab == 3 && profile && profile->CurrentDailyOffer;
}

bool InAppsTab::init(const kiln::Size& size, int tab)
{
    if (!kiln::Node::init())
        return false;
    RegisterEventTypes();
    // A touch anywhere closes the reward bubbles. When it begins: a tile
    // opens its bubble as the touch ends, and the table's listener (a
    // child's) hears that end before this one, so closing at the end would
    // take every bubble down in the touch that opened it.
    auto* listener = kiln::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](kiln::Touch*, kiln::Event*) {
        dispatchEvent(new ORVEvent("HideInAppBubbles", kORVEventHideInAppBubbles));
        return true;
    };
    if (kiln::EventDispatcher* touches = getEventDispatcher())
        touches->addEventListenerWithSceneGraphPriority(listener, this);

    // HasPrivateOffer reads miTab, so it has to be set before the products are gathered.
    miTab = tab;
    const std::vector<int> categories = inAppsTabCategories(tab);
    Profile* profile = Profile::getInstance();
    bool useStore = false;
    std::vector<InAppDefinition*> oneTime;
    if (profile)
        for (InAppDefinition* d : profile->GetOfferedInApps()) {
            // Bundles are left out here even though tab 3 lists category 4, so in this method one
            // can enter the list just as the daily offer.
            if (d->category == 4 || std::find(categories.begin(), categories.end(), d->category) == categories.end() ||
                !d->IsEnabled())
                continue;
            // One-time offers are put aside, because at most one of them is shown. They don't
            // influence useStore either.
            if (d->category >= 5 && d->category <= 8) {
                oneTime.push_back(d);
                continue;
            }
            mProducts.push_back(d);
            useStore = useStore || d->downloadable;
        }
    if (HasPrivateOffer())
        mProducts.push_back(profile->CurrentDailyOffer);
    // Offers of equal priority keep the order the profile gave them.
    std::stable_sort(oneTime.begin(), oneTime.end(),
                     [](const InAppDefinition* a, const InAppDefinition* b) { return a->priority < b->priority; });
    if (profile)
        for (int i = 0; i < 4; ++i) {
            // Flag i stands for category 5 + i, and the first flag not set decides. With flags 0
            // and 1 set, i reaches 2 and the first offer of category 7 is taken. The loop ends
            // there even if no such offer exists, so a later category never jumps ahead.
            if (profile->InAppOneTimeOffers[static_cast<size_t>(i)])
                continue;
            // Only the first action not yet done.
            auto offer = std::find_if(oneTime.begin(), oneTime.end(),
                                      [i](const InAppDefinition* d) { return d->category == 5 + i; });
            if (offer != oneTime.end())
                mProducts.push_back(*offer);
            break;
        }
    // A bundle fills a whole row: it goes first, or the rows after it would
    // start at the wrong product.
    std::stable_sort(mProducts.begin(), mProducts.end(), [](const InAppDefinition* a, const InAppDefinition* b) {
        if ((a->category == 4) != (b->category == 4))
            return a->category == 4;
        return a->priority < b->priority;
    });
    // No product is passed, in contrast to Buy, which hands over the one to be bought.
    InApp::InitializeInApps(useStore, nullptr);

    // mProducts has to be complete and sorted by now, because the table asks this object for its
    // rows.
    mpTable = TableView::create(this, size);
    mpTable->setDelegate(this);
    mpTable->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    mpTable->setPosition(kiln::Vec2(13, 0));
    addChild(mpTable);
    RefreshTable();
    return true;
}

kiln::Vec2 InAppsTab::GetContentOffset() const
{
    return mpTable ? mpTable->getContentOffset() : kiln::Vec2::ZERO;
}

void InAppsTab::SetContentOffset(const kiln::Vec2& offset)
{
    // Set without animation, so a rebuilt list appears in place and doesn't scroll there.
    if (mpTable)
        mpTable->setContentOffset(offset, false);
}

void InAppsTab::SetTouchEnabled(bool enabled)
{
    if (mpTable)
        mpTable->setTouchEnabled(enabled);
}

// Finds one price scale for the store products and one for the others, so that prices in a group
// are equally large, then rebuilds the rows. The scales and the font are kept between calls and
// can only get smaller.
void InAppsTab::RefreshTable()
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (kiln::Label* measure = texts ? texts->CreateLabel("", kFontConfig40Bold, kiln::TextHAlignment::CENTER, 0) : nullptr) {
        // One label for all: its scale only ever shrinks.
        for (const InAppDefinition* product : mProducts) {
            measure->setString(product->param2);
            measure->updateContent();
            // The text has to fit into 177, the button's width less 5. A price 200 wide shrinks
            // from 1 in steps of 0.03 to 0.88, where it measures 176. The lower bound ends the
            // loop for a text that would never fit.
            while (measure->getContentSize().width * measure->getScale() > InAppTableCell::kPriceButtonWidth - 5 &&
                   measure->getScale() > 0.05f)
                measure->setScale(measure->getScale() - 0.03f);
            float& group = product->downloadable ? mfStorePriceScale : mfOtherPriceScale;
            group = std::min(group, measure->getScale());
        }
    }
    // A tile may have picked a smaller font to fit its description. The smallest one found is
    // passed to the new tiles, so the old ones must be read before the reload replaces them.
    if (mpTable) {
        for (kiln::Node* row : mpTable->getContainer()->getChildren())
            for (kiln::Node* child : row->getChildren())
                if (auto* cell = dynamic_cast<InAppTableCell*>(child))
                    miDescriptionFont = std::min(miDescriptionFont, cell->GetDescriptionFont());
        // Saved and put back around the reload, so a refresh doesn't move the list under the
        // player's finger.
        const kiln::Vec2 offset = mpTable->getContentOffset();
        mpTable->reloadData();
        mpTable->setContentOffset(offset, false);
    }
}

ssize_t InAppsTab::numberOfCellsInTableView(TableView*)
{
    size_t bundles = 0;
    for (const InAppDefinition* p : mProducts)
        bundles += p->category == 4 ? 1 : 0;
    // Bundles take a row each and the rest go in pairs, rounded up: one bundle and five other
    // products give 1 + (5 + 1) / 2 = 4 rows.
    return static_cast<ssize_t>(bundles + (mProducts.size() - bundles + 1) / 2);
}

kiln::Size InAppsTab::tableCellSizeForIndex(TableView*, ssize_t idx)
{
    float height = kRowHeight;
    // The 40 extra make room for the ornaments under the tile and match the step from 3.5 to 43.5
    // in tableCellAtIndex; change them together.
    if (idx == 0)
        height += 10 + (HasPrivateOffer() ? 40 : 0);
    return kiln::Size(kRowWidth, height);
}

// Walks the rows from the top, because a bundle uses up one product and other rows two. With a
// bundle first, row 1 starts at product 1 and row 2 at product 3. Past the end the result can
// exceed the size (three plain products, row 2: 4), so callers that index the list must compare
// with >=.
size_t InAppsTab::RowStart(ssize_t row) const
{
    size_t start = 0;
    for (ssize_t k = 0; k < row && start < mProducts.size(); ++k)
        start += mProducts[start]->category == 4 ? 1 : 2;
    return start;
}

InAppTableCell* InAppsTab::CreateCell(InAppDefinition* product)
{
    // The same split as in RefreshTable, where each group's scale was measured.
    const float scale = product->downloadable ? mfStorePriceScale : mfOtherPriceScale;
    switch (product->category) {
    case 1: case 2: case 5: case 6:
        // These categories and the bundles start from font 6; the other tiles start from the
        // shared font, which RefreshTable may have lowered.
        return InAppTableCell::create(product, kInAppsTabCellSize, miStoreState, 6, nullptr, scale);
    case 3: case 13:
        return InAppTableCell::create(product, kInAppsTabCellSize, miStoreState, miDescriptionFont, nullptr, scale);
    case 4:
        return InAppTableBundleCell::create(product, kInAppsTabBundleSize, miStoreState, 6, nullptr, scale);
    case 7: case 8: case 9:
        return InAppTableNonRewardCell::create(product, kInAppsTabCellSize, miStoreState, miDescriptionFont, nullptr,
                                               scale);
    case 11: case 12:
        return InAppTableXPCell::create(product, kInAppsTabCellSize, miStoreState, miDescriptionFont, nullptr, scale);
    default:
        return nullptr;
    }
}

TableViewCell* InAppsTab::tableCellAtIndex(TableView* table, ssize_t idx)
{
    TableViewCell* row = table->dequeueCell();
    // A reused row still holds the tiles of its former index. They must go, or CellAt would count
    // them and look up the wrong tags.
    if (row)
        row->removeAllChildrenWithCleanup(true);
    else
        row = TableViewCell::create();
    // CellAt works out the row's first product from this index.
    row->setIdx(idx);
    const size_t start = RowStart(idx);
    if (start >= mProducts.size())
        return row;
    const size_t count = mProducts[start]->category == 4 ? 1 : std::min<size_t>(2, mProducts.size() - start);
    Profile* profile = Profile::getInstance();
    for (size_t i = 0; i < count; ++i) {
        InAppDefinition* product = mProducts[start + i];
        InAppTableCell* cell = CreateCell(product);
        if (!cell)
            continue; // its place stays empty
        float y = 3.5f;
        // The tile moves up by 40, which leaves the strip below it free. The ornaments sit at -20
        // in the tile's coordinates, so at 23.5 in the row.
        if (idx == 0 && HasPrivateOffer()) {
            const float width = cell->getContentSize().width;
            for (int side = 0; side < 2; ++side)
                if (kiln::Sprite* ornament = kiln::Sprite::createWithSpriteFrameName("text_decoration.png")) {
                    const float w = ornament->getContentSize().width;
                    // The two stand mirrored about the tile's middle with a gap of 10. For a tile
                    // 739 wide and an ornament 100 wide the centres are 314.5 and 424.5.
                    ornament->setPosition(kiln::Vec2(side == 0 ? (width - w) * 0.5f - 5 : (width + w) * 0.5f + 5, -20));
                    if (side == 1)
                        ornament->setScaleX(-ornament->getScaleX());
                    cell->addChild(ornament);
                }
            y = 43.5f;
        }
        if (profile && profile->IsSpecialOfferUnseen(product->id))
            if (kiln::Node* marker = inAppsTabNewOfferMarker()) {
                marker->setPosition(kiln::Vec2(cell->getContentSize().width * 0.99f, cell->getContentSize().height * 0.95f));
                // Tagged so that tableCellTouched can take it off when the offer has been seen.
                cell->addChild(marker, 1, kNewOfferTag);
            }
        cell->setPosition(kiln::Vec2(12 + 373 * static_cast<float>(i), y));
        // The tag carries the product's index in mProducts, which is how CellAt finds the tile
        // again.
        row->addChild(cell, 0, kFirstCellTag + static_cast<int>(start + i));
    }
    return row;
}

// Splits the row evenly by the number of its tiles: a bundle owns the full width, and of two tiles
// each owns half. A lone tile in the last row also owns the empty half, so a hit here doesn't mean
// the finger was on the tile; the price button is tested separately. Returns null if no tile has
// the tag.
InAppTableCell* InAppsTab::CellAt(TableViewCell* row, kiln::Vec2 touchInRow) const
{
    if (!row || row->getChildrenCount() == 0)
        return nullptr;
    const size_t start = RowStart(row->getIdx());
    const float slot = kRowWidth / static_cast<float>(row->getChildrenCount());
    const int place = static_cast<int>(std::floor(touchInRow.x / slot));
    return dynamic_cast<InAppTableCell*>(row->getChildByTag(kFirstCellTag + static_cast<int>(start) + place));
}

// Searches the rows the table holds at the moment, so null can also mean that the product's row
// isn't built.
InAppTableCell* InAppsTab::GetCell(const InAppDefinition* product) const
{
    if (!mpTable)
        return nullptr;
    for (kiln::Node* row : mpTable->getContainer()->getChildren())
        for (kiln::Node* child : row->getChildren())
            if (auto* cell = dynamic_cast<InAppTableCell*>(child); cell && cell->GetDefinition() == product)
                return cell;
    return nullptr;
}

void InAppsTab::tableCellHighlight(TableView*, TableViewCell* row, kiln::Vec2 touchInCell)
{
    if (InAppTableCell* cell = CellAt(row, touchInCell))
        cell->PressPriceButton(touchInCell);
}

void InAppsTab::tableCellUnhighlight(TableView*, TableViewCell* row, kiln::Vec2 touchInCell)
{
    if (InAppTableCell* cell = CellAt(row, touchInCell))
        cell->onTouchEnded(touchInCell);
}

void InAppsTab::tableCellTouched(TableView*, TableViewCell* row, kiln::Vec2 touchInCell)
{
    InAppTableCell* cell = CellAt(row, touchInCell);
    if (!cell)
        return;
    InAppDefinition* product = cell->GetDefinition();
    Profile* profile = Profile::getInstance();
    // A touch anywhere on the tile counts as having seen the offer. It must be recorded before the
    // event below, because the popup's RefreshMarkers asks the profile which offers are still
    // unseen.
    if (profile)
        profile->MarkSpecialOfferSeen(product->id);
    dispatchEvent(new ORVEvent("RefreshInAppButton", kORVEventRefreshInAppButton));
    if (kiln::Node* marker = cell->getChildByTag(kNewOfferTag))
        cell->removeChild(marker, true);
    // A non-consumable product that is already owned can't be bought again from here.
    if (cell->IsInsidePriceButton(touchInCell) && !(profile && profile->IsNonConsumablePurchased(product->id)))
        Buy(product);
}

void InAppsTab::Buy(InAppDefinition* product)
{
    if (!product)
        return;
    auto* popup = dynamic_cast<MWPopup*>(getParent());
    // The shop is locked before anything else happens, so a second tap can't start another
    // purchase.
    if (popup)
        popup->SetTouchEnabled(false);
    // Just store products get the waiting popup.
    if (popup && product->downloadable)
        if (auto* scene = dynamic_cast<MWScene*>(popup->getParent())) {
            LocalisationManager* texts = LocalisationManager::getInstance();
            auto* waiting = new LoadingPopupData(texts ? texts->GetText("inapp_connecting_t") : "", false, true);
            // The store may never answer (a purchase cut off, a payment
            // waiting for a grown-up's approval): the player may stop
            // waiting and have the shop back. A later answer is still heard.
            waiting->mOnClose = [scene] {
                scene->ClosePopup(LoadingPopup::kType);
                if (MWPopup* shop = scene->FindPopup(InAppsPopup::kType))
                    shop->SetTouchEnabled(true);
                if (Profile* profile = Profile::getInstance())
                    profile->InAppsUnlocked = true;
                dispatchEvent(new ORVEvent("LockInAppsButton", kORVEventLockInAppButton, new ORVEventData<bool>(true)));
            };
            scene->TryToAddPopup(LoadingPopup::kType, waiting, false);
        }
    if (Profile* profile = Profile::getInstance())
        profile->InAppsUnlocked = false;
    dispatchEvent(new ORVEvent("LockInAppsButton", kORVEventLockInAppButton, new ORVEventData<bool>(false)));
    // Comes last, so that an answer arriving at once finds the shop locked and the waiting popup
    // already requested.
    InApp::InitializeInApps(product->downloadable, product);
}
