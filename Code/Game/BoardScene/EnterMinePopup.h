#pragma once
// Popup 5: a village's way into its mine once the village owns the mine
// lift. The player fills the mine's moves bar with food from the village
// (each tap takes one unit; held, the food keeps flowing), buys ten moves
// for gold, buys deeper starting tiers for runes, and goes down once the bar
// holds ten moves. Gold, runes and food are only reserved while the popup is
// open (the top bar shows the reserved currency as spent); entering pays and
// takes them, closing gives everything back.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Events/ORVEventListener.h"
#include "Tutorial/FingerPointer.h"
#include "UI/MWPopup.h"

namespace kiln {
class Menu;
class MenuItemSprite;
class Node;
class Ref;
} // namespace kiln
class MWButton;
class MWLongPressMenuItemSprite;
class MWScale9Node;
class MineMovesBar;
class ResourceDefinition;
class VillageDefinition;

class EnterMinePopup : public MWPopup, public ORVEventListener {
public:
    static constexpr MWPopupType kType = 5;
    // The building that lets a village use this popup instead of the cave's.
    // (Our entity table's mine lift.)
    static constexpr int kMineLiftEntity = 1004;
    static constexpr int kTutorialType = 34;
    static constexpr int kMovesToEnter = 10;
    static constexpr int kBoughtMoves = 10;
    static constexpr int kMovesBadgeTagOffset = 1111;

    static EnterMinePopup* create(MWScene* scene, VillageDefinition* village);
    ~EnterMinePopup() override;
    bool init(VillageDefinition* village);

    void CloseCallback(kiln::Ref* sender);
    void BuyMovesCallback(kiln::Ref* sender);
    void GoToMineCallback(kiln::Ref* sender);
    void RaiseTierCallback(kiln::Ref* sender);
    void FoodTileCallback(kiln::Ref* sender);

    void ShowPopup(float duration) override;
    void SetTouchEnabled(bool enable) override;
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    // The tutorial's hooks.
    int GetFoodAmount(int resourceId) const;
    void SetFoodAmount(int resourceId, int amount);
    void RefreshFoodTileById(int resourceId);
    void SuggestSelectingFood();
    void SuggestRaisingTier();
    // A tap finger on the go-to-mine button.
    void PointAtGoButton();

    // Gives back the reserved gold and runes (the top bar shows the real
    // balance again).
    void ReleaseReservedCurrency();
    // Back to the freshly built popup: every pick and reservation goes.
    void Rebuild();

    MineMovesBar* GetMovesBar() const { return mpMovesBar; }
    MWButton* GetTierButton() const { return mpTierButton; }
    MWButton* GetCoinButton() const { return mpCoinButton; }
    MWButton* GetGoButton() const { return mpGoButton; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    const std::vector<MWLongPressMenuItemSprite*>& GetTiles() const { return mTiles; }
    MWLongPressMenuItemSprite* GetTile(int resourceId) const;
    kiln::Menu* GetTileMenu() const { return mpTileMenu; }
    kiln::Node* GetFinger() const;
    int GetTierPrice() const { return miTierPrice; }
    int GetGoldSpent() const { return miGoldSpent; }
    int GetRunesSpent() const { return miRunesSpent; }
    int GetMovesPrice() const;
    bool ConsumesVillageResources() const;
    const std::set<int>& GetUsedFoods() const { return mUsedFoods; }
    const std::vector<std::pair<int, int>>& GetTierPurchases() const { return mTierPurchases; }
    bool HasEntered() const { return mbEntered; }

private:
    explicit EnterMinePopup(MWScene* scene);
    bool buildContent();
    std::vector<ResourceDefinition*> collectFoods();
    MWLongPressMenuItemSprite* createFoodTile(ResourceDefinition* food, int amount);
    void addMovesBadge(MWLongPressMenuItemSprite* tile, ResourceDefinition* food);
    kiln::Node* CreateTierButtonContent();
    void RefreshFoodTile(MWLongPressMenuItemSprite* tile);
    void RefreshGoButton();
    void disableWhenFull();
    void MoveFoodSuggestion();
    void removeFinger();
    void placeFinger(int angle, kiln::Node* target);

    std::vector<MWLongPressMenuItemSprite*> mTiles;
    kiln::Menu* mpTileMenu = nullptr;
    kiln::Menu* mpButtonMenu = nullptr;
    VillageDefinition* mpVillage = nullptr;
    MineMovesBar* mpMovesBar = nullptr;
    MWButton* mpTierButton = nullptr;
    MWButton* mpCoinButton = nullptr;
    MWButton* mpGoButton = nullptr;
    MWButton* mpCloseButton = nullptr;
    MWScale9Node* mpFoodPanel = nullptr;
    std::set<int> mUsedFoods;
    std::vector<std::pair<int, int>> mTierPurchases;
    int miTierPrice = 0;
    int miGoldSpent = 0;
    int miRunesSpent = 0;
    std::map<int, int> mRemaining;
    bool mbSuggestionActive = false;
    // Held while shown: a rebuild removes the popup's children, and the
    // finger is never touched once it has gone from the popup.
    FingerPointer* mpFinger = nullptr;
    // Entered or closed: every button has acted for good.
    bool mbLeaving = false;
    bool mbEntered = false;
};
