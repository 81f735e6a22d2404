#pragma once
// The products of one tab of the in-app shop: chosen from what the profile
// offers, sorted by priority, two to a row (a bundle takes a whole row),
// with every price of a group at one text scale; a tap on a price button
// starts the purchase.
#include <vector>

#include "Events/ORVEventListener.h"
#include "UI/TableCell.h"
#include "kiln/2d/Node.h"
#include "kiln/extensions/TableView.h"

struct InAppDefinition;
class InAppTableCell;

class InAppsTab : public kiln::Node,
                  public kiln::extension::TableViewDataSource,
                  public kiln::extension::TableViewDelegate,
                  public ITableCellDestructionListener,
                  public ORVEventListener {
public:
    static constexpr float kRowWidth = 746.0f;
    static constexpr float kRowHeight = 151.0f;
    static constexpr int kFirstCellTag = 111;
    static constexpr int kNewOfferTag = 112;

    static InAppsTab* create(const kiln::Size& size, int tab);
    ~InAppsTab() override;

    kiln::Vec2 GetContentOffset() const;
    void SetContentOffset(const kiln::Vec2& offset);
    void SetTouchEnabled(bool enabled);
    void RefreshTable();

    const std::vector<InAppDefinition*>& GetProducts() const { return mProducts; }
    kiln::extension::TableView* GetTable() const { return mpTable; }
    int GetStoreState() const { return miStoreState; }
    float GetStorePriceScale() const { return mfStorePriceScale; }
    float GetOtherPriceScale() const { return mfOtherPriceScale; }
    // The built cell of a product, or null when its row is not in view.
    InAppTableCell* GetCell(const InAppDefinition* product) const;
    // Starts the purchase as a tap on its price button does.
    void Buy(InAppDefinition* product);

    kiln::Size cellSizeForTable(kiln::extension::TableView*) override { return kiln::Size(kRowWidth, kRowHeight); }
    kiln::Size tableCellSizeForIndex(kiln::extension::TableView* table, ssize_t idx) override;
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView*) override;
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    void tableCellHighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                            kiln::Vec2 touchInCell) override;
    void tableCellUnhighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                              kiln::Vec2 touchInCell) override;
    void OnTableCellDestroyed(TableCell*) override {}
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

private:
    InAppsTab() = default;
    bool init(const kiln::Size& size, int tab);
    bool HasPrivateOffer() const;
    size_t RowStart(ssize_t row) const;
    InAppTableCell* CellAt(kiln::extension::TableViewCell* row, kiln::Vec2 touchInRow) const;
    InAppTableCell* CreateCell(InAppDefinition* product);

    int miTab = 5;
    int miStoreState = 5;
    int miDescriptionFont = 6;
    kiln::extension::TableView* mpTable = nullptr;
    std::vector<InAppDefinition*> mProducts;
    float mfStorePriceScale = 1.0f;
    float mfOtherPriceScale = 1.0f;
};
