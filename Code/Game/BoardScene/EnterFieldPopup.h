#pragma once
// Shown in a village before its farm board: the gold price of entering, the
// length of the farm year in moves, the offer to double it for runes, and one
// button per puzzle group that will grow on the farm (a choosable one opens
// the choose-puzzle popup). Entering spends the gold (and the runes reserved
// for doubling) and fades into the farm board.
#include <functional>
#include <vector>

#include "Events/ORVEventListener.h"
#include "UI/MWPopup.h"

namespace kiln {
class Label;
class Menu;
class MenuItemSprite;
class Node;
class Scene;
} // namespace kiln

class MWButton;
class PuzzleDefinition;
class ResourceDefinition;
class VillageDefinition;

class EnterFieldPopup : public MWPopup, public ORVEventListener {
public:
    // Tag of the row nodes on the background.
    static constexpr int kRowTag = 4080;
    static constexpr int kMaxButtonsInRow = 5;
    // The double-moves item among the profile's tools, and the building that
    // opens the offer in the first village.
    static constexpr int kDoubleMovesTool = 1098;
    static constexpr int kDoubleMovesEntity = 131;

    // The farm resources whose groups get a button, in button order: the
    // groups of puzzles 1-5 and 6-10 that grow on the village's farm.
    static std::vector<ResourceDefinition*> ChooseShownGroups(VillageDefinition* village);
    // How many buttons each row holds, for the shown groups' order values.
    static std::vector<int> SplitIntoRows(const std::vector<int>& orders);
    // Whether selling what the village stores (its resources in their order,
    // until the sum is reached) would pay the price: the tutorial that
    // suggests selling is offered only then. The cave's popup asks it too.
    static bool VillageStockCouldPay(const VillageDefinition* village, long long price);
    // Replaces a popup's tutorial finger (may be null) by one pointing at the
    // target (none when the target is null); returns the new finger.
    static kiln::Node* MoveFinger(kiln::Node* popup, kiln::Node* finger, kiln::Node* target);

    static EnterFieldPopup* create(MWScene* scene, VillageDefinition* village, bool fingerOnEnter);
    static EnterFieldPopup* createFromData(MWScene* scene, PopupData* data);
    ~EnterFieldPopup() override;

    void BuyForMoneyCallback();
    void OnBuyDoubleMovesWithRunes();
    void OnUseDoubleMovesItem();
    void BuyMoreMoves();
    // What the entry tells analytics: puzzles picked other than last time,
    // the doubling; then the picks are remembered for the next entry.
    void LogEntryAnalytics();
    void OnClose();
    void HandleShowAnimationFinished() override;
    void CheckTutorials();
    // The tutorial's hooks.
    void SuggestDoubleMoves(std::function<void(bool)> callback);
    void SuggestClosing();
    void RemoveFinger();
    void PointFingerAtEnterButton();
    void SetTouchEnabled(bool enable) override;
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    // The puzzle-group buttons.
    void BuildPuzzleRows();
    kiln::MenuItemSprite* CreatePuzzleButton(PuzzleDefinition* puzzle, bool choosable);
    void OnPuzzleButton(kiln::MenuItemSprite* button, PuzzleDefinition* puzzle);
    void OnPuzzleChosen(PuzzleDefinition* chosen);

    // Where the board is left for; the main menu's road uses its own.

    int GetEnterPrice() const;
    int GetYearLength() const;
    int GetMovesMultiplier() const { return miMovesMultiplier; }
    int GetRunesReserved() const { return miRunesReserved; }
    bool IsItemUsed() const { return mbItemUsed; }
    kiln::Node* GetCalendar() const { return mpCalendar; }
    kiln::Node* GetFinger() const { return mpFinger; }
    bool HasEntered() const { return mbEntered; }
    MWButton* GetEnterButton() const { return mpEnterButton; }
    MWButton* GetDoubleButton() const { return mpDoubleButton; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    kiln::Label* GetMovesLabel() const { return mpMovesLabel; }
    const std::vector<ResourceDefinition*>& GetShownGroups() const { return mShownGroups; }
    const std::vector<int>& GetInitialPuzzles() const { return mInitialPuzzles; }
    const std::vector<int>& GetChosenPuzzles() const { return mChosenPuzzles; }
    const std::vector<kiln::Menu*>& GetRowMenus() const { return mRowMenus; }
    // The puzzle buttons in button order (replaced ones by their successors).
    std::vector<kiln::MenuItemSprite*> GetPuzzleButtons() const;

private:
    explicit EnterFieldPopup(MWScene* scene) : MWPopup(scene, 3) {}
    bool initPopup(VillageDefinition* village, bool fingerOnEnter);
    void putFingerOn(kiln::Node* target);
    void endOfFlight();

    VillageDefinition* mpVillage = nullptr;
    int miMovesMultiplier = 1;
    int miRunesReserved = 0;
    bool mbEntered = false;
    bool mbLeaving = false;
    bool mbItemUsed = false;
    bool mbFingerOnEnter = false;
    bool mbTutorialWait = false;
    std::function<void(bool)> mTutorialCallback;
    kiln::Node* mpBadge = nullptr;
    kiln::Node* mpSack = nullptr;
    kiln::Node* mpCounter = nullptr;
    kiln::Node* mpCalendar = nullptr;
    kiln::Node* mpFinger = nullptr;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpEnterButton = nullptr;
    MWButton* mpDoubleButton = nullptr;
    MWButton* mpCloseButton = nullptr;
    kiln::Label* mpMovesLabel = nullptr;
    kiln::Node* mpBackground = nullptr;
    std::vector<kiln::Menu*> mRowMenus;
    kiln::MenuItemSprite* mpPressedButton = nullptr;
    std::vector<int> mInitialPuzzles;
    std::vector<int> mChosenPuzzles;
    std::vector<ResourceDefinition*> mShownGroups;
};
