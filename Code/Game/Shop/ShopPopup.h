#pragma once
// The in-game shop (popup type 1): the village's buildings, workers and
// tools in a scrolling grid with the selected item's panel beside it, where
// gold, runes, influence or the village's resources buy them. The shop
// never changes a balance itself: each purchase is posted as a game event
// and the village carries it out.
#include <climits>
#include <memory>

#include "Events/ORVEventListener.h"
#include "UI/MWPopup.h"
#include "kiln/extensions/TableView.h"

class EntityDefinition;
class ShopDataSource;
class VillageDefinition;
class VillageEntityInfoNode;
namespace kiln {
class Menu;
} // namespace kiln
class MWScale9Node;

class ShopPopup : public MWPopup, public kiln::extension::TableViewDelegate, public ORVEventListener {
public:
    static constexpr MWPopupType kType = 1;
    static constexpr int kNoSelection = INT_MIN;
    static constexpr int kMenuTag = 124;

    // Null for a category the shop does not sell in, or without a village.
    static ShopPopup* create(MWScene* scene, int mode, int tutorialEntity);
    ~ShopPopup() override;

    // False when the category is shown already or cannot be shown.
    bool SetCategory(int mode);
    bool SelectItem(int index);
    void RefreshTable();
    void ClearNewMarkers();
    static bool IsSoldCategory(int mode);

    // What the info panel's two purchase buttons do.
    void BuyWithResources();
    void BuyWithCurrency();

    void SetTouchEnabled(bool enabled) override;
    void Hide(bool removeAfterHide, float duration) override;
    void OnHideFinished() override;
    void Close() override;

    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;

    void RegisterEventTypes() override;
    bool HandleEvent(const ORVEvent* event) override;

    int GetMode() const { return miMode; }
    int GetSelectedIndex() const { return miSelectedIndex; }
    EntityDefinition* GetSelectedEntity() const;
    ShopDataSource* GetDataSource() const { return mpDataSource.get(); }
    kiln::extension::TableView* GetTable() const { return mpTable; }
    VillageEntityInfoNode* GetInfoPanel() const { return mpInfoPanel; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    kiln::Menu* GetMenu() const { return mpMenu; }

private:
    ShopPopup(MWScene* scene, int tutorialEntity);
    bool initShop(int mode);
    void LayOut();
    void FillDataSource();
    // The village owns fewer of the entity than it may.
    bool IsBelowLimit(const EntityDefinition* entity) const;
    void CloseAndRefreshWorkers();
    // Posts the purchase of the current category for the village to carry out.
    void PostPurchase(EntityDefinition* entity, bool withCurrency);

    int miSelectedIndex = kNoSelection;
    int miTutorialEntity = -1;
    int miMode = 0;
    VillageDefinition* mpVillage = nullptr;
    std::unique_ptr<ShopDataSource> mpDataSource;
    MWScale9Node* mpFrame = nullptr;
    MWScale9Node* mpListBackground = nullptr;
    MWScale9Node* mpShade = nullptr;
    kiln::extension::TableView* mpTable = nullptr;
    VillageEntityInfoNode* mpInfoPanel = nullptr;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpCloseButton = nullptr;
};
