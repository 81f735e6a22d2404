/*
 * Declares a page that serves as data source, delegate and cell listener of its own table, so the
 * table and its cells call back into it for as long as they live. One class covers both the
 * player's and a friend's museum, and the factory used settles which for the tab's lifetime.
 */
#pragma once
// The museum page of the almanac (left page of the museum tab, and of a
// friend's museum): one row per unlocked collection, newly unlocked ones
// marked until their row is touched. Collecting a reward reloads the rows.
#include <vector>

#include "Almanac/AlmanacLeftTab.h"
#include "Events/ORVEventListener.h"
#include "UI/TableCell.h"
#include "kiln/extensions/TableView.h"

class CollectionDefinition;
class ServerUserKingdomData;
struct ServerCollectionData;

class MuseumTab : public AlmanacLeftTab,
                  public kiln::extension::TableViewDataSource,
                  public kiln::extension::TableViewDelegate,
                  public ITableCellDestructionListener,
                  public ORVEventListener {
public:
    // kCellTag and kMarkTag are looked up on a table row, kEmptyNoticeTag on the tab itself.
    static constexpr int kCellTag = 12000;
    static constexpr int kMarkTag = 1112;
    static constexpr int kEmptyNoticeTag = 1234;

    static MuseumTab* create(const kiln::Size& size);
    static MuseumTab* createForFriend(ServerUserKingdomData* friendData, const kiln::Size& size);
    ~MuseumTab() override;

    void SetTabEnabled(bool enabled) override;
    void OnTabClosing() override {}
    // Required by the listener interface; the tab keeps no pointers to its cells, so there is
    // nothing to forget here.
    void OnTableCellDestroyed(TableCell*) override {}
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView* table) override;
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    // One fixed size for the table as a whole; the real heights differ by row and come from
    // tableCellSizeForIndex.
    kiln::Size cellSizeForTable(kiln::extension::TableView*) override { return kiln::Size(440, 174); }
    kiln::Size tableCellSizeForIndex(kiln::extension::TableView* table, ssize_t idx) override;
    void scrollViewDidScroll(kiln::extension::ScrollView*) override {}
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}

    void ReloadKeepingScroll();
    bool ScrollToRow(int row);

    kiln::extension::TableView* GetTableView() const { return mpTableView; }
    const std::vector<CollectionDefinition*>& GetCollections() const { return mvCollections; }
    const std::vector<const ServerCollectionData*>& GetFriendCollections() const { return mvFriendCollections; }

private:
    MuseumTab() = default;
    bool init(const kiln::Size& size);
    bool initForFriend(ServerUserKingdomData* friendData, const kiln::Size& size);
    bool CreateTable(const kiln::Size& size, bool withDelegate);
    void ShowEmptyNotice();

    // Null on the player's own page. The tab does not delete it.
    ServerUserKingdomData* mpFriendData = nullptr;
    kiln::extension::TableView* mpTableView = nullptr;
    // Size of the visible table area, used to centre cells across it.
    kiln::Size mTableViewSize;
    // Index equals row number, locked collections left out.
    std::vector<CollectionDefinition*> mvCollections;
    // Addresses of elements inside the friend record's Collections.
    std::vector<const ServerCollectionData*> mvFriendCollections;
    // True from the first refresh event until the delayed reload starts.
    bool mbReloadPending = false;
};
