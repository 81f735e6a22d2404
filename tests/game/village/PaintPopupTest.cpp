// The paint popup and its colour tables: opened for a building of the first
// village as the building menu opens it, touched on its swatches, part
// selectors and pay button.
#include "Data/CastleEntityDefinition.h"
#include "Data/ColorDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "UI/MWButton.h"
#include "UI/ORVToggle.h"
#include "Village/ColorDataSource.h"
#include "Village/ColorTableCell.h"
#include "Village/ColorTableRow.h"
#include "Village/PaintPopup.h"
#include "Village/PaintPopupData.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageScene.h"
#include "ColourCells.h"
#include "VillagePopupFixture.h"

namespace villagepopuptest {
namespace {


// What the village hears of a paint: the two colours of each event 136.
class PaintedColours : public ORVEventListener {
public:
    PaintedColours() { StartListening(); }
    // The tests hold this listener as a local, so it dies before the fixture's TearDown. It has to
    // leave the dispatcher here, or the dispatcher would keep a pointer to a dead object.
    ~PaintedColours() override { removeEventListenerFromAllTypes(this); }
    void RegisterEventTypes() override
    {
        addEventListener(this, kORVEventBuildingPainted);
        addEventListener(this, kORVEventBuyMoreButtonPressed);
    }
    // Sorts by what the event carries: a painted event gives its two colours, and any other event
    // with an int and string pair is kept as an offer. An event with neither leaves both lists as
    // they were.
    bool HandleEvent(const ORVEvent* event) override
    {
        if (auto* painted = dynamic_cast<const ORVEventBuildingPainted*>(event))
            colours.emplace_back(painted->mPrimary, painted->mSecondary);
        else if (auto* data = event->GetDataAs<ActionIntStringData>())
            offers.emplace_back(data->mFirst, data->mSecond);
        return false;
    }
    // Primary colour first, secondary second, in the order heard. The size tells how many paints
    // were announced, which is how a double payment would show.
    std::vector<std::pair<kiln::Color3B, kiln::Color3B>> colours;
    std::vector<std::pair<int, std::string>> offers;
};

class PaintPopupTest : public VillagePopupFixture {
protected:
    static DefinitionsManager* store() { return DefinitionsManager::getInstance(); }

    // The colours the town hall stands in: the defaults of its two parts.
    static kiln::Color3B defaultColour(int role) { return store()->GetDefaultColor(role)->color; }

    // Opens the village first and gives null if that fails, so callers assert on the result before
    // using it. The popup goes in under id 12, the id the tests later pass to FindPopup.
    PaintPopup* openPaint(int entityId = kTownHall)
    {
        if (!openVillage())
            return nullptr;
        EntityDefinition* entity = store()->GetEntityDefinition(entityId);
        // Role 2 is the primary colour and role 1 the secondary, so the higher number comes first.
        // Swapped, the popup would take the wall's colour for the roof's and the checks on framed
        // swatches would fail.
        return openPopup<PaintPopup>(12, new PaintPopupData(entity, defaultColour(2), defaultColour(1)));
    }

    static ColorTableCell* cellOf(kiln::extension::TableView* table, const kiln::Color3B& colour)
    {
        return villagetest::colourCellOf(table, colour);
    }

    // Searches only the rows the table has in use and skips hidden cells, as a row keeps its cells
    // even where it has nothing to show in them. Null means no add cell is showing.
    static ColorTableCell* addCellOf(kiln::extension::TableView* table)
    {
        for (kiln::extension::TableViewCell* used : table->getCellsUsed())
            if (auto* row = dynamic_cast<ColorTableRow*>(used))
                for (ColorTableCell* cell : row->GetCells())
                    if (cell->isVisible() && cell->IsAddCell())
                        return cell;
        return nullptr;
    }

    // Collects every framed swatch instead of stopping at the first, so comparing with a list of
    // one colour also proves that no second frame was left behind.
    static std::vector<kiln::Color3B> framed(kiln::extension::TableView* table)
    {
        std::vector<kiln::Color3B> colours;
        for (kiln::extension::TableViewCell* used : table->getCellsUsed())
            if (auto* row = dynamic_cast<ColorTableRow*>(used))
                for (ColorTableCell* cell : row->GetCells())
                    if (cell->isVisible() && cell->IsSelectionVisible())
                        colours.push_back(cell->getColor());
        return colours;
    }

    // A null cell fails the test here, but the assertion leaves only this helper: the calling test
    // runs on with nothing touched.
    void touchCell(ColorTableCell* cell)
    {
        ASSERT_NE(cell, nullptr);
        tap(worldCentre(cell));
        advance(0.2);
    }

};

TEST_F(PaintPopupTest, TheTableHoldsRowsOfFiveWithTheAddCellAfterTheLastColour)
{
    ASSERT_NE(openVillage(), nullptr);
    // A colour of the shop's colour pack (its keys) is still locked: the add
    // cell shows; once they are offered, it goes.
    std::vector<std::unique_ptr<ColorDefinition>> owned;
    // The lists hold raw pointers, so the definitions are kept in owned, which is declared outside
    // the loop and outlives each data source. The red channel rises by 10 per colour, which keeps
    // the colours distinct.
    auto colours = [&owned](int n) {
        std::vector<ColorDefinition*> list;
        for (int i = 0; i < n; ++i) {
            owned.push_back(std::make_unique<ColorDefinition>());
            owned.back()->color = kiln::Color3B(static_cast<uint8_t>(10 * i), 100, 200);
            list.push_back(owned.back().get());
        }
        return list;
    };
    // The add cell counts as one more cell after the colours. Ten colours make 11 cells: two full
    // rows and a third with the add cell alone at index 0. Seven make 8: the second row shows two
    // colours and the add cell at index 2, so 3 cells. With the pack bought, seven colours leave
    // just 2 cells in the second row.
    struct Case {
        int colours;
        bool packBought;
        int rows;
        int lastRowAddAt; // -1: no add cell
        int lastRowShown;
    };
    // The bought cases last: a bought pack stays bought.
    const Case cases[] = {
        {10, false, 3, 0, 1}, {7, false, 2, 2, 3}, {5, false, 2, 0, 1}, {10, true, 2, -1, 5}, {7, true, 2, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours, pack bought " << c.packBought);
        if (c.packBought)
            for (int key : store()->GetPurchasableColorKeys())
                store()->UnlockColors(key);
        // No paint popup is open in this test, so it sets the row width itself before the table
        // builds its rows.
        ColorTableRow::SetCellsPerRow(PaintPopup::kCellsPerRow);
        ColorDataSource source(colours(c.colours), 0);
        EXPECT_EQ(source.HasAddCell(), !c.packBought);
        auto* table = kiln::extension::TableView::create(&source, kiln::Size(386, 400));
        table->setVerticalFillOrder(kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
        table->reloadData();
        EXPECT_EQ(source.numberOfCellsInTableView(table), c.rows);
        auto* last = dynamic_cast<ColorTableRow*>(table->cellAtIndex(c.rows - 1));
        ASSERT_NE(last, nullptr);
        int shown = 0, addAt = -1;
        for (size_t i = 0; i < last->GetCells().size(); ++i) {
            ColorTableCell* cell = last->GetCells()[i];
            shown += cell->isVisible() ? 1 : 0;
            if (cell->isVisible() && cell->IsAddCell())
                addAt = static_cast<int>(i);
        }
        EXPECT_EQ(addAt, c.lastRowAddAt);
        EXPECT_EQ(shown, c.lastRowShown);
        // The source is a local of this pass and the table may outlive it, so the link is cut
        // before the source goes.
        table->setDataSource(nullptr);
    }
}

TEST_F(PaintPopupTest, TheShippedPaintsFillTwoRowsAndTheAddCellStartsTheThird)
{
    PaintPopup* popup = openPaint();
    ASSERT_NE(popup, nullptr);
    ColorDataSource* source = popup->GetPrimarySource();
    // Holds the shipped colour data to ten paints. With the add cell that makes 11 cells, hence
    // the three rows below; offering another paint from the start means changing this number.
    ASSERT_EQ(source->GetColors().size(), 10u) << "the paints offered from the start";
    ASSERT_TRUE(source->HasAddCell());
    kiln::extension::TableView* table = popup->GetPrimaryTable();
    EXPECT_EQ(source->numberOfCellsInTableView(table), 3);
    auto* first = dynamic_cast<ColorTableRow*>(table->cellAtIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCells().size(), static_cast<size_t>(PaintPopup::kCellsPerRow));
    EXPECT_EQ(first->GetCells()[0]->getColor(), source->GetColors()[0]->color);
    // Index 4 is the fifth and last place of the row. It still holds a colour, as the add cell
    // comes only after all ten.
    EXPECT_FALSE(first->GetCells()[4]->IsAddCell());
}

TEST_F(PaintPopupTest, PickingAColourShowsThePriceAndPickingTheOldOneHidesIt)
{
    PaintPopup* popup = openPaint();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetPrimaryTable(), nullptr) << "the town hall's roof takes the primary colour";
    ASSERT_NE(popup->GetSecondaryTable(), nullptr) << "its walls the secondary";
    EXPECT_TRUE(popup->GetPrimaryTable()->isVisible());
    EXPECT_FALSE(popup->GetSecondaryTable()->isVisible());
    EXPECT_TRUE(popup->GetPrimaryToggle()->IsChecked());
    EXPECT_EQ(framed(popup->GetPrimaryTable()), std::vector<kiln::Color3B>{defaultColour(2)});
    EXPECT_FALSE(popup->GetPayButton()->isVisible()) << "nothing changed yet";

    // Colour 3 has to be on offer from the start and differ from the roof's default. Otherwise its
    // swatch would not be found, or picking it would change nothing and show no price.
    const kiln::Color3B blue = store()->GetColorDefinition(3)->color;
    touchCell(cellOf(popup->GetPrimaryTable(), blue));
    EXPECT_EQ(popup->GetPrimarySource()->GetSelectedColor(), blue);
    EXPECT_EQ(framed(popup->GetPrimaryTable()), std::vector<kiln::Color3B>{blue});
    EXPECT_TRUE(popup->GetPayButton()->isVisible());

    touchCell(cellOf(popup->GetPrimaryTable(), defaultColour(2)));
    EXPECT_FALSE(popup->GetPayButton()->isVisible()) << "back to the building's own colours";

    // The walls: their table shows, the roof's choice stays.
    touchCell(cellOf(popup->GetPrimaryTable(), blue));
    tap(worldCentre(popup->GetSecondaryToggle()));
    advance(0.2);
    EXPECT_TRUE(popup->GetSecondaryToggle()->IsChecked());
    EXPECT_FALSE(popup->GetPrimaryToggle()->IsChecked());
    EXPECT_TRUE(popup->GetSecondaryTable()->isVisible());
    EXPECT_FALSE(popup->GetPrimaryTable()->isVisible());
    // Each table keeps its choice in its own source, so switching parts loses nothing. The walls
    // are still in their default, yet the pay button stays because the roof has changed.
    EXPECT_EQ(popup->GetPrimarySource()->GetSelectedColor(), blue);
    EXPECT_EQ(framed(popup->GetSecondaryTable()), std::vector<kiln::Color3B>{defaultColour(1)});
    EXPECT_TRUE(popup->GetPayButton()->isVisible());
}

TEST_F(PaintPopupTest, ExactGoldPaysOnceAndTheVillageHearsTheColours)
{
    PaintPopup* popup = openPaint();
    ASSERT_NE(popup, nullptr);
    const int price = PaintPopup::GetPaintPrice();
    ASSERT_GT(price, 0);
    // The purse holds exactly one payment, so the lowest amount that should pay is tested along
    // with the double tap.
    Profile::getInstance()->SetGold(price);
    PaintedColours heard;
    const kiln::Color3B blue = store()->GetColorDefinition(3)->color;
    touchCell(cellOf(popup->GetPrimaryTable(), blue));
    MWButton* pay = popup->GetPayButton();
    // The place is read before the first tap, because paying closes the popup and the button may
    // be gone by the second.
    const kiln::Vec2 at = worldCentre(pay);
    tap(at);
    tap(at);
    advance(1.0);
    EXPECT_EQ(Profile::getInstance()->Gold, 0) << "charged once, whatever the taps";
    ASSERT_EQ(heard.colours.size(), 1u);
    // The event carries both colours even though only the roof was changed; the walls come with
    // the colour the popup was opened with.
    EXPECT_EQ(heard.colours[0].first, blue);
    EXPECT_EQ(heard.colours[0].second, defaultColour(1));
    EXPECT_EQ(_villageScene->FindPopup(12), nullptr) << "paying closes the popup";
    EXPECT_EQ(reloadProfile()->Gold, 0) << "the debit is saved";
}

TEST_F(PaintPopupTest, OneCoinShortOpensTheGoldOfferAndKeepsTheChoice)
{
    PaintPopup* popup = openPaint();
    ASSERT_NE(popup, nullptr);
    const int price = PaintPopup::GetPaintPrice();
    Profile::getInstance()->SetGold(price - 1);
    PaintedColours heard;
    const kiln::Color3B blue = store()->GetColorDefinition(3)->color;
    touchCell(cellOf(popup->GetPrimaryTable(), blue));
    tap(worldCentre(popup->GetPayButton()));
    advance(1.0);
    EXPECT_EQ(Profile::getInstance()->Gold, price - 1);
    EXPECT_TRUE(heard.colours.empty());
    // Compared with the pointer from before the tap: it must be the same popup, not one opened
    // anew, which would have lost the choice.
    EXPECT_EQ(_villageScene->FindPopup(12), popup) << "the paint popup stays open";
    EXPECT_NE(_villageScene->FindPopup(10), nullptr) << "the gold offer opens";
    EXPECT_EQ(popup->GetPrimarySource()->GetSelectedColor(), blue);
}

TEST_F(PaintPopupTest, TheAddCellOffersTheColourPackAndABoughtPackFillsTheTable)
{
    PaintPopup* popup = openPaint();
    ASSERT_NE(popup, nullptr);
    PaintedColours heard;
    ColorTableCell* add = addCellOf(popup->GetPrimaryTable());
    ASSERT_NE(add, nullptr) << "the pack's colours are still locked";
    touchCell(add);
    ASSERT_EQ(heard.offers.size(), 1u);
    // Neither colour offer (31, 32) is in the shop's table: the add cell
    // offers the upgrade that sells the locked colours, and its offer shows.
    EXPECT_EQ(heard.offers[0].first, 3);
    EXPECT_EQ(heard.offers[0].second, "Paint popup");
    EXPECT_NE(_villageScene->FindPopup(38), nullptr) << "the colour pack's offer opens over the painter";

    // The count is taken before the unlocking. The colours are then unlocked first and the
    // purchase announced after, so whoever hears the event already finds them in the store.
    const size_t before = popup->GetPrimarySource()->GetColors().size();
    for (int key : store()->GetPurchasableColorKeys())
        store()->UnlockColors(key);
    dispatchEvent(new ORVEventInAppBought());
    advance(0.2);
    EXPECT_GT(popup->GetPrimarySource()->GetColors().size(), before);
    EXPECT_EQ(addCellOf(popup->GetPrimaryTable()), nullptr) << "no colour of the shop is locked any more";
    EXPECT_NE(cellOf(popup->GetPrimaryTable(), store()->GetColorDefinition(4)->color), nullptr);
}

TEST_F(PaintPopupTest, ABuildingOfOnePartAlwaysShowsThePrice)
{
    ASSERT_NE(openVillage(), nullptr);
    // The keep's banner takes the secondary colour; it has no primary part.
    CastleEntityDefinition* keep = nullptr;
    // The keep is looked up by its graphics name, so the test does not depend on its id. Without a
    // match the pointer stays null and the test stops at the assertion.
    for (const auto& [id, castle] : store()->GetCastleEntities())
        if (castle->graphicsName == "castle_keep")
            keep = castle.get();
    ASSERT_NE(keep, nullptr);
    // Both colours are handed over although the keep has no primary part. The popup has to leave
    // out the primary table by itself, and callers must expect null from its getter.
    auto* popup = openPopup<PaintPopup>(12, new PaintPopupData(keep, defaultColour(2), defaultColour(1)));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPrimaryTable(), nullptr);
    ASSERT_NE(popup->GetSecondaryTable(), nullptr);
    EXPECT_TRUE(popup->GetSecondaryTable()->isVisible());
    // Nothing has been picked yet, and still the price shows. A building of two parts hides it
    // until a colour differs.
    EXPECT_TRUE(popup->GetPayButton()->isVisible());
}

TEST_F(PaintPopupTest, TheScreenShowsThePreviewTheSwatchesAndThePrice)
{
    PaintPopup* popup = openPaint();
    ASSERT_NE(popup, nullptr);
    const kiln::Color3B blue = store()->GetColorDefinition(3)->color;
    ColorTableCell* swatch = cellOf(popup->GetPrimaryTable(), blue);
    ASSERT_NE(swatch, nullptr);
    touchCell(swatch);
    kiln::Image image;
    ASSERT_TRUE(screenshot("paint_popup.png", image));
    // The swatch is drawn in its colour (the tile under it is near white).
    const auto pixel = pixelAt(image, worldCentre(swatch));
    // The margin of 30 holds for each channel alone: a channel of 200 passes from 170 to 230.
    EXPECT_NEAR(pixel[0], blue.r, 30);
    EXPECT_NEAR(pixel[1], blue.g, 30);
    EXPECT_NEAR(pixel[2], blue.b, 30);
}


// The road a player takes: the town hall tapped, its menu's paint button,
// a colour, the price paid. The village keeps and saves the colour at once
// and the building shows it when the paint animation has played; a village
// shown again finds it.
TEST_F(PaintPopupTest, PaintingFromTheBuildingsMenuColoursItAfterItsAnimationAndKeepsIt)
{
    ASSERT_NE(openVillage(), nullptr);
    // Building 0 is the town hall's slot, the same slot whose colours are read from the layout
    // below.
    VillageScene* scene = tapBuilding(0);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetBuildingMenu(), nullptr);
    tap(worldCentre(scene->GetBuildingMenu()->getPaintButton()));
    advance(1.0);
    auto* popup = dynamic_cast<PaintPopup*>(scene->FindPopup(12));
    ASSERT_NE(popup, nullptr) << "the paint button opens the paint popup";
    const int price = PaintPopup::GetPaintPrice();
    // The 7 left over tells a single payment from a purse that was merely emptied.
    Profile::getInstance()->SetGold(price + 7);
    const kiln::Color3B blue = store()->GetColorDefinition(3)->color;
    touchCell(cellOf(popup->GetPrimaryTable(), blue));
    tap(worldCentre(popup->GetPayButton()));
    // Kept short on purpose: the payment and the slot's new colour must already be there while the
    // animation still runs. A longer wait could let the paint finish and break the check on the
    // old colour below.
    advance(0.1);
    EXPECT_EQ(Profile::getInstance()->Gold, 7) << "paid once";
    MapSlotDefinition* hall = scene->GetLayout().GetSlot(0);
    EXPECT_EQ(hall->primaryColor, blue) << "the village keeps the colour at once";
    auto* graphics = dynamic_cast<EntityGraphicalRepresentation*>(hall->graphics);
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->getPrimaryColor(), defaultColour(2)) << "the paint is still being put on";
    // With the 0.1 seconds above, 1.7 seconds have passed since the tap, by which time the
    // building itself must show the new colour.
    advance(1.6);
    EXPECT_EQ(graphics->getPrimaryColor(), blue);
    EXPECT_EQ(graphics->getSecondaryColor(), defaultColour(1)) << "the walls kept theirs";

    // A second scene is built from the same village, so its slot has to get the colour from what
    // was kept, not from the graphics just painted.
    auto* again = VillageScene::create(_village, 0, 0, nullptr);
    ASSERT_NE(again, nullptr);
    kiln::Director::getInstance()->replaceScene(again);
    advance(1.0);
    EXPECT_EQ(again->GetLayout().GetSlot(0)->primaryColor, blue) << "saved with the debit";
    // The fixture must follow to the scene now running. The old scene has been replaced, so the
    // slot and graphics pointers taken from it above are not to be used from here on.
    _villageScene = again;
}

} // namespace
} // namespace villagepopuptest
