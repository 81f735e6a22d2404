// Painting as the player does it, from the main menu: a tap on the town
// hall opens its menu, the menu's paint button the paint popup, its paints in
// rows of five with the add cell after the last; the price
// shows only once a colour differs from the building's own; with the purse a
// new player arrives with, short of the price, paying opens the gold offer
// and keeps the choice; with the gold the farm paid, two taps on pay charge
// once, the hall takes the colour and keeps it over a restart. (A purse
// exactly one coin short, and exactly the price, which no touch brings, are
// PaintPopupTest's.)
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Data/ColorDefinition.h"
#include "Data/DefinitionsManager.h"
#include "InAppShop/InAppsPopup.h"
#include "UI/MWButton.h"
#include "Village/ColorDataSource.h"
#include "Village/ColorTableCell.h"
#include "Village/ColorTableRow.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/PaintPopup.h"
#include "Village/VillageBuildingMenu.h"
#include "game/village/ColourCells.h"
#include "game/village/ShopRoad.h"

namespace {

constexpr int kTownHallSlot = 0;

class VillagePaintRoadTest : public gametest::ShopRoad {
protected:
    static kiln::Color3B colour(int id) { return DefinitionsManager::getInstance()->GetColorDefinition(id)->color; }
    static kiln::Color3B defaultColour(int role)
    {
        return DefinitionsManager::getInstance()->GetDefaultColor(role)->color;
    }

    static ColorTableCell* cellOf(kiln::extension::TableView* table, const kiln::Color3B& wanted)
    {
        return villagetest::colourCellOf(table, wanted);
    }

    void touchCell(ColorTableCell* cell)
    {
        ASSERT_NE(cell, nullptr);
        tap(cell);
        runFor(0.2);
    }

    // The hall's menu and its paint button, as the player opens them.
    PaintPopup* openPaintFromTheMenu(VillageScene* village)
    {
        MapSlotDefinition* hall = village->GetLayout().GetSlot(kTownHallSlot);
        if (!hall || !hall->graphics) {
            ADD_FAILURE() << "the town hall stands";
            return nullptr;
        }
        tapBuilding(village, hall);
        VillageBuildingMenu* menu = village->GetBuildingMenu();
        if (!menu || !menu->getPaintButton() || !menu->getPaintButton()->isVisible()) {
            ADD_FAILURE() << "the hall's menu offers painting";
            return nullptr;
        }
        tap(menu->getPaintButton());
        runFor(1.0);
        return dynamic_cast<PaintPopup*>(village->FindPopup(12));
    }
};

TEST_F(VillagePaintRoadTest, ThePriceShowsOnlyAfterAChangeAShortPurseOffersGoldAndThePricePaysOnce)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    letTheRewardPass(village);
    PaintPopup* popup = openPaintFromTheMenu(village);
    ASSERT_NE(popup, nullptr) << "the menu's paint button opens the paint popup";
    const int price = PaintPopup::GetPaintPrice();
    ASSERT_GT(price, 0);

    // The paints in rows of five on screen, the add cell after the last.
    kiln::extension::TableView* table = popup->GetPrimaryTable();
    ASSERT_NE(table, nullptr);
    const ssize_t rows = popup->GetPrimarySource()->numberOfCellsInTableView(table);
    ASSERT_GE(rows, 2);
    std::vector<ColorTableCell*> shown;
    for (ssize_t i = 0; i < rows; ++i) {
        auto* row = dynamic_cast<ColorTableRow*>(table->cellAtIndex(i));
        ASSERT_NE(row, nullptr) << "row " << i << " is on screen";
        size_t visible = 0;
        for (ColorTableCell* cell : row->GetCells())
            if (cell->isVisible()) {
                ++visible;
                shown.push_back(cell);
            }
        if (i + 1 < rows) {
            EXPECT_EQ(visible, static_cast<size_t>(PaintPopup::kCellsPerRow)) << "row " << i;
        } else {
            EXPECT_LE(visible, static_cast<size_t>(PaintPopup::kCellsPerRow));
        }
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back()->IsAddCell()) << "the add cell comes after the last colour";
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](ColorTableCell* cell) { return cell->IsAddCell(); }), 1);

    // Nothing to pay until a colour differs from the hall's own.
    EXPECT_FALSE(popup->GetPayButton()->isVisible());
    const kiln::Color3B blue = colour(3);
    ASSERT_NE(blue, defaultColour(2));
    touchCell(cellOf(popup->GetPrimaryTable(), blue));
    EXPECT_TRUE(popup->GetPayButton()->isVisible()) << "a change shows the price";
    touchCell(cellOf(popup->GetPrimaryTable(), defaultColour(2)));
    EXPECT_FALSE(popup->GetPayButton()->isVisible()) << "back to the hall's own colour";
    touchCell(cellOf(popup->GetPrimaryTable(), blue));
    ASSERT_TRUE(popup->GetPayButton()->isVisible());

    // Short of the price, as a new player arrives: the gold offer, nothing
    // paid, the choice kept.
    Profile* profile = Profile::getInstance();
    const int arrived = profile->Gold;
    ASSERT_LT(arrived, price) << "a new player arrives short of a paint";
    tap(popup->GetPayButton());
    runFor(1.0);
    EXPECT_EQ(profile->Gold, arrived);
    auto* offer = dynamic_cast<InAppsPopup*>(village->FindPopup(InAppsPopup::kType));
    ASSERT_NE(offer, nullptr) << "the gold offer opens";
    EXPECT_EQ(village->FindPopup(12), popup) << "the paint popup stays";
    tap(offer->GetCloseButton());
    runFor(1.0);
    ASSERT_EQ(village->FindPopup(InAppsPopup::kType), nullptr);
    ASSERT_EQ(village->FindPopup(12), popup);
    EXPECT_EQ(popup->GetPrimarySource()->GetSelectedColor(), blue) << "the choice is kept";

    // The gold earned on the farm, and the hall painted blue again: two
    // taps on pay, one charge.
    ASSERT_TRUE(closeThePopup(village, 12));
    // The first lesson's finger, shown since the arrival, stayed where the
    // map was before the player dragged it to the hall: the player drags
    // back to it.
    if (FingerPointer* finger = shownFinger(village))
        dragUntilShown(finger);
    ASSERT_TRUE(earnTheGoldFor(village, price));
    letTheRewardPass(village);
    popup = openPaintFromTheMenu(village);
    ASSERT_NE(popup, nullptr);
    touchCell(cellOf(popup->GetPrimaryTable(), blue));
    ASSERT_TRUE(popup->GetPayButton()->isVisible());
    const int earned = profile->Gold;
    ASSERT_GE(earned, price);
    doubleTap(popup->GetPayButton());
    runFor(2.0);
    EXPECT_EQ(profile->Gold, earned - price) << "the price paid once";
    EXPECT_EQ(village->FindPopup(InAppsPopup::kType), nullptr) << "the second tap asks for no second payment";
    EXPECT_EQ(village->FindPopup(12), nullptr) << "paying closes the popup";
    MapSlotDefinition* hall = village->GetLayout().GetSlot(kTownHallSlot);
    EXPECT_EQ(hall->primaryColor, blue);
    auto* graphics = dynamic_cast<EntityGraphicalRepresentation*>(hall->graphics);
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->getPrimaryColor(), blue) << "the hall is drawn in its new colour";
    EXPECT_EQ(graphics->getSecondaryColor(), defaultColour(1)) << "its walls kept theirs";

    // Quit and back: the colour and the debit were saved.
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(Profile::getInstance()->Gold, earned - price);
    EXPECT_EQ(village->GetLayout().GetSlot(kTownHallSlot)->primaryColor, blue);
}

} // namespace
