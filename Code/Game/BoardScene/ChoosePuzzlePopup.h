#pragma once
// Popup 15: which puzzle of a group grows on the farm, picked from pages of
// two rows of five with shift buttons between pages and a check mark on the
// current one. A pick makes it the group's active puzzle and closes; a touch
// elsewhere closes without a change.
#include <functional>
#include <vector>

#include "UI/MWPopup.h"

class EnterFieldPopup;
class PuzzleDefinition;
class VillageDefinition;
namespace kiln {
class Menu;
class MenuItemSprite;
class Sprite;
} // namespace kiln

// The record of popup 15, made by the enter-field popup's group button.
class ChoosePuzzlePopupData : public PopupData {
public:
    ChoosePuzzlePopupData(EnterFieldPopup* owner, PuzzleDefinition* puzzle, VillageDefinition* village,
                          const kiln::Vec2& anchor, bool opensAbove)
        : mpOwner(owner)
        , mpPuzzle(puzzle)
        , mpVillage(village)
        , mAnchor(anchor)
        , mbOpensAbove(opensAbove)
    {
    }

    EnterFieldPopup* mpOwner = nullptr;
    PuzzleDefinition* mpPuzzle = nullptr;
    VillageDefinition* mpVillage = nullptr;
    kiln::Vec2 mAnchor;
    bool mbOpensAbove = false;
};

class ChoosePuzzlePopup : public MWPopup {
public:
    static constexpr int kPerRow = 5;
    static constexpr int kPerPage = 10;
    static constexpr float kButton = 100.0f;
    static constexpr float kGap = 14.0f;

    // The background for n puzzles: five columns at most, two rows at most.
    static kiln::Size BackgroundSize(int count);
    // The first index of the page showing the puzzle at `index`; a puzzle
    // not in the list (index -1 or past the end) opens the first page.
    static int FirstIndexForPuzzle(int index, int count);
    // The puzzles of the current one's group the player can pick, by order.
    static std::vector<PuzzleDefinition*> SelectablePuzzles(const PuzzleDefinition* current);

    using OnChosen = std::function<void(PuzzleDefinition*)>;
    static ChoosePuzzlePopup* create(MWScene* scene, PuzzleDefinition* current, bool opensAbove, OnChosen chosen);
    // The factory's form: reports the pick to the owner and stands at the
    // record's anchor inside the owner's width when shown.
    static ChoosePuzzlePopup* createFromData(MWScene* scene, PopupData* data);
    ~ChoosePuzzlePopup() override;

    // Where the popup stands (its anchor point at the middle): beside the
    // anchor, above or below it, moved inside the span [left, right].
    static kiln::Vec2 PlaceBeside(const kiln::Vec2& anchor, bool opensAbove, const kiln::Size& size, float left,
                                  float right);
    void PlaceArrow(const kiln::Vec2& anchor, bool opensAbove);
    void ShowPopup(float duration) override;
    kiln::Sprite* GetArrow() const { return mpArrow; }

    void SetTouchEnabled(bool enable) override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;
    void ShiftPuzzles(bool right);
    void OnPuzzleButton(PuzzleDefinition* puzzle, kiln::MenuItemSprite* button);
    // A puzzle's button: its picture, pressed at 0.8; a worker's badge on a
    // puzzle of a group that workers serve (once researched, or when it
    // needs no research); the research animation while it is researched.
    // Null for a null puzzle.
    kiln::MenuItemSprite* CreatePuzzleButton(PuzzleDefinition* puzzle);
    static constexpr int kWorkerBadgeTag = 7401;
    static constexpr int kResearchAnimTag = 7402;

    int GetFirstShownIndex() const { return miFirstShown; }
    bool IsLeftShiftVisible() const;
    bool IsRightShiftVisible() const;
    const std::vector<PuzzleDefinition*>& GetPuzzles() const { return mPuzzles; }
    PuzzleDefinition* GetCurrent() const { return mpCurrent; }
    kiln::MenuItemSprite* GetButton(size_t index) const { return index < mButtons.size() ? mButtons[index] : nullptr; }
    kiln::Node* GetContent() const { return mpContent; }

private:
    explicit ChoosePuzzlePopup(MWScene* scene) : MWPopup(scene, 15) {}
    bool initPopup(PuzzleDefinition* current, bool opensAbove, OnChosen chosen);
    kiln::MenuItemSprite* createShiftButton(bool right);
    void updateShiftButtons();
    void moveCheckTo(kiln::Node* button);

    bool mbOpensAbove = false;
    bool mbPlaceAtAnchor = false;
    kiln::Vec2 mAnchor;
    EnterFieldPopup* mpOwner = nullptr;
    kiln::Node* mpFrame = nullptr;
    kiln::Sprite* mpArrow = nullptr;
    PuzzleDefinition* mpCurrent = nullptr;
    OnChosen mOnChosen;
    std::vector<PuzzleDefinition*> mPuzzles;
    std::vector<kiln::MenuItemSprite*> mButtons;
    std::vector<kiln::Menu*> mRowMenus;
    kiln::MenuItemSprite* mpLeft = nullptr;
    kiln::MenuItemSprite* mpRight = nullptr;
    kiln::Sprite* mpCheck = nullptr;
    kiln::Node* mpContent = nullptr;
    kiln::Size mBackground;
    int miFirstShown = 0;
    bool mbMoving = false;
};
