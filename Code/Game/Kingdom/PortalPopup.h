#pragma once
// The shop of a village's portal: a worker whose price rises with every
// worker already taken from portals and, when the village has one rolled, a
// bundle of tools. The popup only checks that the player can pay; the
// village scene pays and grants when it hears the purchase event. The popup
// closes after a purchase, so the next opening shows the new price; the
// first of its buttons taken wins.
#include <vector>

#include "UI/MWPopup.h"

class FingerPointer;
class MWButton;
class VillageDefinition;
namespace kiln {
class Menu;
}

class PortalPopup : public MWPopup {
public:
    static constexpr MWPopupType kPopupType = 29;
    static constexpr int kPortalWorkerEntity = 2012;
    static constexpr float kTileWidth = 248;
    static constexpr float kTileHeight = 324;
    static constexpr int kTileMenuTag = 101;

    static PortalPopup* create(MWScene* scene, VillageDefinition* village);

    bool init() override;
    void SetTouchEnabled(bool enabled) override;
    // The tutorial's hand on the last tile's price button, faded in.
    void ShowTutorialFinger();

    // The balance the portal counts for a price in the currency: gold and
    // runes with their pending changes, nothing for any other currency.
    static int BalanceFor(int currency);

    const std::vector<kiln::Menu*>& GetTileMenus() const { return mvTileMenus; }
    MWButton* GetWorkerButton() const { return mpWorkerButton; }
    MWButton* GetBoosterButton() const { return mpBoosterButton; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    FingerPointer* GetFinger() const { return mpFinger; }

    kiln::Menu* mpCloseMenu = nullptr;
    std::vector<kiln::Menu*> mvTileMenus;
    VillageDefinition* mpVillage;
    MWButton* mpPriceButton = nullptr;
    FingerPointer* mpFinger = nullptr;

private:
    PortalPopup(MWScene* scene, VillageDefinition* village);
    kiln::Node* createTile(const char* picture, const char* headingKey, const char* textKey, int currency, int price,
                           void (PortalPopup::*action)());
    void onBuyWorker();
    void onBuyBooster();
    void onClose();

    MWButton* mpWorkerButton = nullptr;
    MWButton* mpBoosterButton = nullptr;
    MWButton* mpCloseButton = nullptr;
};
