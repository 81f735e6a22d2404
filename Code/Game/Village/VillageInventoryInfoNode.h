#pragma once
// The information panel at the top of the board inventory. While a board is
// played it shows what the current move is worth and what the player has:
// one progress counter per resource the chain will yield, the progress toward
// the puzzle a chain turns into, the touched puzzle's or selected tool's
// description, a note when the board is blocked and, otherwise, the village's
// stock (village boards) or the active challenges (caravan and royal-quest
// boards). It follows the board through game events only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Village/InventoryInfoNode.h"

class BoardInventoryNode;
class EntityDefinition;
class MWGUIBackground;
class Puzzle;
class PuzzleDefinition;
class PuzzleToResourceBubble;
class VillageDefinition;
class VillageRules;
namespace kiln {
class Action;
class EventListenerTouchOneByOne;
} // namespace kiln

class VillageInventoryInfoNode : public InventoryInfoNode {
public:
    class ResourceCounter;
    class NextPuzzleCounter;
    class PseudoBackpack;
    class ActiveChallengesNode;

    struct ResourceCounterState {
        int pieces = 0;
        int previewPieces = 0;
        int quantity = 0;
        int previewQuantity = 0;
        int baseQuantity = 0;
        int basePieces = 0;
    };

    enum class View { Description, Counters, NextPuzzle, Backpack, Challenges, None };

    static constexpr int kTutorialHandTag = 1132;
    static constexpr int kHighlightActionTag = 1133;
    static constexpr float kDelayedViewSeconds = 0.5f;
    static constexpr int kUnitCompletedSound = 46;

    static VillageInventoryInfoNode* create(BoardInventoryNode* inventory, VillageDefinition* village,
                                            VillageRules* rules, const kiln::Size& size);
    ~VillageInventoryInfoNode() override;

    // Pieces that really arrived: whole units move from the pieces into the
    // quantity (the preview follows); taking below 0 borrows one unit. True
    // when the pieces reached a unit exactly (the unit sound plays). A unit of
    // 0 or less pieces converts nothing.
    static bool CommitPieces(ResourceCounterState& state, int delta, int piecesPerUnit);
    // The same for the next-puzzle counter: whole next puzzles made.
    static void CommitNextPuzzlePieces(int& counter, int& preview, int& made, int delta, int piecesPerNext);

    void SetTouchEnabled(bool enabled) override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;
    kiln::Vec2 GetResourceSlotPosition(int resourceId) override;
    void RegisterEventTypes() override;
    bool HandleEvent(const ORVEvent* event) override;

    void PointAtBackpackSlot(int resourceId);
    void StopPointingAtBackpackSlot();
    // Tutorial: the stock's slot of a resource breathes until cleared.
    void HighlightResource(int resourceId);
    void ClearHighlight();
    int GetHighlightedResource() const { return miHighlightedResource; }

    void ShowResourceCounter(PuzzleDefinition* puzzle, bool clearToolSelection);
    void RemoveResourceCounter(PuzzleDefinition* puzzle);
    void ClearCounters();
    void UpdateCounter(PuzzleDefinition* puzzle, int delta, bool chainStep);
    bool HasCounterChanged(PuzzleDefinition* puzzle) const;
    void ShowPuzzleInfo(PuzzleDefinition* puzzle);
    void ShowBlockedInfo();
    void ShowToolDescription(EntityDefinition* tool);
    void ShowToolDescriptionAfter(EntityDefinition* tool, float delay);
    void RefreshToolDescription();
    void ShowNextPuzzle(PuzzleDefinition* puzzle);
    // A tool was used and spent: its description leaves the panel.
    void OnToolSpent(EntityDefinition* tool);
    void ShowBackpack();
    void ShowActiveChallenges();
    void RunAfterDelay(const std::function<void()>& function, float delay);

    View GetShownView() const;
    PuzzleDefinition* GetShownPuzzle() const { return mpShownPuzzle; }
    EntityDefinition* GetShownTool() const { return mpShownTool; }
    const ResourceCounterState* GetCounterState(PuzzleDefinition* puzzle) const;
    const std::vector<std::pair<PuzzleDefinition*, ResourceCounter*>>& GetCounters() const { return mCounters; }
    PseudoBackpack* GetBackpack() const { return mpBackpack; }
    ActiveChallengesNode* GetChallengesNode() const { return mpChallenges; }
    NextPuzzleCounter* GetNextPuzzleCounter() const { return mpNextPuzzleCounter; }
    kiln::Node* GetDescriptionView() const { return mpDescriptionView; }
    kiln::Node* GetCountersView() const { return mpCountersView; }
    kiln::Node* GetNextPuzzleView() const { return mpNextPuzzleView; }
    PuzzleToResourceBubble* GetResourceBubble() const { return mpResourceBubble; }
    bool IsChallengesMode() const { return mbChallengesMode; }
    bool IsNextPuzzleMode() const { return mbNextPuzzleMode; }
    bool IsBoardBlocked() const { return mbBoardBlocked; }
    int GetPendingPieces() const { return miPendingPieces; }
    int GetHintedSlot() const { return miHintedSlot; }
    int GetBoardType() const { return miBoardType; }
    // The text shown under a description (the collect or touch hint).
    std::string GetHintText() const;

private:
    VillageInventoryInfoNode() = default;
    bool initPanel(BoardInventoryNode* inventory, VillageDefinition* village, VillageRules* rules,
                   const kiln::Size& size);
    void showView(View view);
    void takeSnapshot(PuzzleDefinition* puzzle);
    void refreshCounter(PuzzleDefinition* puzzle);
    void layOutCounters(float x);
    void refreshNextPuzzleCounter(PuzzleDefinition* puzzle);
    int nextPuzzleTotal(PuzzleDefinition* puzzle) const;
    void emptyDescriptionView();
    void addHint(const std::string& key);
    void addBackpack();
    void showTutorialHand();
    void delayedBackpack();
    void delayedChallenges();
    int collectibleQuantity(int puzzleId) const;
    int resourceQuantity(int resourceId) const;
    int piecesCountOf(const PuzzleDefinition* puzzle) const;
    int piecesPerResourceOf(const PuzzleDefinition* puzzle) const;
    void removeResourceBubble();

    bool mbTouchEnabled = false;
    bool mbBoardBlocked = false;
    int miBoardType = 0;
    VillageDefinition* mpVillage = nullptr;
    VillageRules* mpRules = nullptr;
    BoardInventoryNode* mpInventory = nullptr;
    bool mbNextPuzzleMode = false;
    bool mbChainIsMap = false;
    MWGUIBackground* mpBackground = nullptr;
    kiln::Node* mpDescriptionView = nullptr;
    kiln::Node* mpCountersView = nullptr;
    kiln::Node* mpNextPuzzleView = nullptr;
    PseudoBackpack* mpBackpack = nullptr;
    ActiveChallengesNode* mpChallenges = nullptr;
    EntityDefinition* mpShownTool = nullptr;
    PuzzleDefinition* mpShownPuzzle = nullptr;
    std::map<PuzzleDefinition*, ResourceCounterState> mCounterStates;
    std::vector<std::pair<PuzzleDefinition*, ResourceCounter*>> mCounters;
    int miPendingPieces = 0;
    NextPuzzleCounter* mpNextPuzzleCounter = nullptr;
    int miNextCommitted = 0;
    int miNextPreview = 0;
    int miNextMade = 0;
    PuzzleDefinition* mpChainedPuzzle = nullptr;
    kiln::Action* mpPendingAction = nullptr;
    kiln::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    PuzzleToResourceBubble* mpResourceBubble = nullptr;
    bool mbChallengesMode = false;
    std::map<PuzzleDefinition*, int> mFoundResources;
    int miHintedSlot = -1;
    int miHighlightedResource = -1;
    bool mbCoinsGained = false;
    bool mbRunesGained = false;
    std::string mHintText;
};
