#pragma once
// The in-game shop (popup type 1): the village's buildings, workers and
// tools, the village's resource market, and the land's castle parts and
// decorations, in a scrolling grid with the selected item's panel beside
// it, where gold, runes, influence or resources buy them. The shop never
// changes a balance itself: each purchase, sale or delivery is posted as a
// game event and the village or the kingdom carries it out.
#include <climits>
#include <memory>

#include "Events/ORVEventListener.h"
#include "UI/MWPopup.h"
#include "kiln/extensions/TableView.h"

class BaseEntity;
class CastleEntityDefinition;
class CastleInfoNode;
class EntityDefinition;
class InfoNode;
class LandDefinition;
class ResourceDefinition;
class ResourceInfoNode;
class ShopDataSource;
class VillageDefinition;
namespace kiln {
class Menu;
class Sprite;
} // namespace kiln
class MWScale9Node;

class ShopPopup : public MWPopup, public kiln::extension::TableViewDelegate, public ORVEventListener {
public:
    static constexpr MWPopupType kType = 1;
    static constexpr int kNoSelection = INT_MIN;
    static constexpr int kMenuTag = 124;

    // Null for a category the shop does not sell in, without a village for
    // the village's categories, or without a land for the castle's.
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
    // The castle panel's one button.
    void BuyCastleEntity();
    // The market panel's three buttons. One action a frame: a second touch
    // of the same frame (a bounce) does nothing.
    void SellResource();
    void BuyResource();
    void SendResourceToCastle();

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
    ResourceDefinition* GetSelectedResource() const;
    CastleEntityDefinition* GetSelectedCastleEntity() const;
    ShopDataSource* GetDataSource() const { return mpDataSource.get(); }
    kiln::extension::TableView* GetTable() const { return mpTable; }
    InfoNode* GetInfoPanel() const { return mpInfoPanel; }
    ResourceInfoNode* GetResourcePanel() const;
    CastleInfoNode* GetCastlePanel() const;
    MWButton* GetCloseButton() const { return mpCloseButton; }
    kiln::Menu* GetMenu() const { return mpMenu; }

private:
    ShopPopup(MWScene* scene, int tutorialEntity);
    bool initShop(int mode);
    void LayOut();
    InfoNode* CreateInfoPanel(const kiln::Size& size);
    // False (nothing changed) when the category's list cannot be had.
    bool FillDataSource(int mode);
    // The index of the tutorial's entity in the current list, or -1.
    int TutorialItemIndex() const;
    // The table scrolled so that the item's row shows.
    void ScrollToItem(int index);
    BaseEntity* GetSelectedItem() const;
    // Posts a market event for the selected resource, then shows the
    // village's new stock and price; false for a second action this frame.
    bool PostMarketEvent(const char* name, int type);
    void RefreshAfterMarketAction();
    // The village owns fewer of the entity than it may.
    bool IsBelowLimit(const EntityDefinition* entity) const;
    void CloseAndRefreshWorkers();
    // Posts the purchase of the current category for the village to carry out.
    void PostPurchase(EntityDefinition* entity, bool withCurrency);

    int miSelectedIndex = kNoSelection;
    int miTutorialEntity = -1;
    int miMode = 0;
    VillageDefinition* mpVillage = nullptr;
    LandDefinition* mpLand = nullptr;
    std::unique_ptr<ShopDataSource> mpDataSource;
    // The frame of the last market action.
    unsigned int muMarketFrame = 0;
    bool mbMarketActed = false;
    MWScale9Node* mpFrame = nullptr;
    MWScale9Node* mpListBackground = nullptr;
    MWScale9Node* mpShade = nullptr;
    kiln::Sprite* mpWatermark = nullptr;
    kiln::extension::TableView* mpTable = nullptr;
    InfoNode* mpInfoPanel = nullptr;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpCloseButton = nullptr;
};
