#pragma once
// The window of a village's sea trade port: one row per offer on display,
// buying an offer the village can pay, and a reroll of all offers for a
// currency. The popup never changes the port: buying and rerolling are
// events the village scene and the port act on, and the port's refresh
// event makes the rows slide to the new list.
#include <map>
#include <vector>

#include "Events/ORVEventListener.h"
#include "UI/MWPopup.h"
#include "kiln/extensions/TableView.h"

namespace kiln {
class Menu;
} // namespace kiln
class TradeOfferCell;
class TradePort;
struct TradeOfferDefinition;

class TradeOffersPopup : public MWPopup,
                         public ORVEventListener,
                         public kiln::extension::TableViewDataSource,
                         public kiln::extension::TableViewDelegate {
public:
    static constexpr MWPopupType kType = 47;
    static constexpr int kFirstRowTag = 111;
    static constexpr int kRefreshActionTag = 112;
    // The wait before the rows follow an offer that ran out.
    static constexpr float kRefreshDelay = 1.15f;
    static constexpr float kSlideTime = 0.35f;

    // Null without a port or when the window cannot be built.
    static TradeOffersPopup* create(MWScene* scene, TradePort* port, std::map<int, int>* villageResources);
    ~TradeOffersPopup() override;

    void ShowPopup(float duration) override;
    void SetTouchEnabled(bool enabled) override;
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    void RerollOffers();
    void BuyOffer(TradeOfferCell* row);
    bool CanAfford(const TradeOfferDefinition* offer) const;
    float GetRemainingTime(const TradeOfferDefinition* offer) const;
    // Seconds the rows take to reach the new list (0 when nothing went).
    float RefreshList();

    kiln::Size tableCellSizeForIndex(kiln::extension::TableView* table, ssize_t idx) override;
    kiln::Size cellSizeForTable(kiln::extension::TableView* table) override;
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView* table) override;
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    void tableCellHighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                            kiln::Vec2 touchInCell) override;
    void tableCellUnhighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                              kiln::Vec2 touchInCell) override;

    bool IsTouchEnabled() const { return mbTouchEnabled; }
    TradePort* GetPort() const { return mpPort; }
    const std::vector<TradeOfferCell*>& GetRows() const { return mRows; }
    kiln::extension::TableView* GetTable() const { return mpTable; }
    MWButton* GetRerollButton() const { return mpRerollButton; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    // The rows on show, in the port's order.
    std::vector<TradeOfferCell*> GetShownRows() const;

private:
    TradeOffersPopup(MWScene* scene, TradePort* port, std::map<int, int>* villageResources);
    bool initPopup();
    // The rows under a touch given in the touched cell's space.
    std::vector<TradeOfferCell*> RowsOf(kiln::extension::TableViewCell* cell) const;
    void ReloadKeepingOffset();

    bool mbRefreshAtOnce = false;
    TradePort* mpPort = nullptr;
    std::map<int, int>* mpVillageResources = nullptr;
    std::vector<TradeOfferCell*> mRows;
    kiln::Size mPopupSize;
    kiln::Size mCellSize;
    kiln::Size mRowSize;
    kiln::Size mInnerSize;
    kiln::Menu* mpMenu = nullptr;
    kiln::extension::TableView* mpTable = nullptr;
    MWButton* mpRerollButton = nullptr;
    MWButton* mpCloseButton = nullptr;
};
