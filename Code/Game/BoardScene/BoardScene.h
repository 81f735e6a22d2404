#pragma once
// The scene around one puzzle board (farm, mine or sea, for a village, a
// caravan or a royal quest): the move bar above the board, the side panel,
// the board itself, whether the board resumes, continues from the village's
// saved board or starts fresh, and the end of the board with its result
// popup and the way back.
#include <string>

#include "Scenes/MWScene.h"
#include "Time/TimeManager.h"
#include "kiln/math/Vec2.h"

class Board;
class NextCollectibleBubble;
class BoardInventoryNode;
class ActionData;
class BottomMenuBar;
class ChallengeDefinition;
class EntityDefinition;
class ToolNotification;
class TimeBarInfoNode;
class TimeFlowBar;
class VillageRules;

class BoardScene : public MWScene {
public:
    static constexpr int kNoVillageId = 999999999;
    static constexpr int kWarningTag = 7311;
    // How far above the touch the bubble floats.
    static constexpr float kNotificationOffset = 38.0f;

    // Scene kinds: farm 3, mine 4, sea 5; board type 4 gives kind 2.
    static int SceneKindForBoardType(int boardType);
    static int SceneKindForRulesIndex(int boardIndex);
    // The few-moves warning shows only at 1 to 3 moves left.
    static bool ShowsFewMovesWarning(int movesLeft) { return movesLeft >= 1 && movesLeft <= 3; }
    static std::string GetBoardTypeName(int boardType);
    static BoardScene* GetRunning();
    // Whole resources made from a progress of collected puzzles at `perResource`
    // puzzles each; the progress keeps the rest. A step of 0 or less makes
    // nothing and leaves the progress (such a loop would never end).
    static int ConvertCollectibleProgress(int& progress, int perResource);

    static BoardScene* createForVillage(int boardType, int entryMode, VillageDefinition* village, int extra);
    static BoardScene* createWithRules(int boardIndex, int entryMode, VillageRules* rules, int extra);
    ~BoardScene() override;

    virtual bool init(int boardType, VillageRules* rules, VillageDefinition* village, int extra);

    VillageDefinition* GetVillageDefinition() override { return mpVillage; }
    void SetInteractive(bool interactive) override;
    void OnPopupClosed(MWPopup* popup) override;
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    std::string GetActiveVillageDesc() override;
    void OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event) override;
    bool OnBackButton(kiln::Event* event) override;
    bool CanCreatePopupType(MWPopupType type) const override;
    // A special offer waits while the player draws a chain.
    bool CanShowPopup(MWPopupType type, PopupData* data) override;
    void onEnterTransitionDidFinishBeforeAchievementCheck() override;
    // The daily reward, the tutorials and the almanac's first flag; held
    // back while the farm's calendar page is still on its way.
    void onEnterTransitionDidFinishAfterAchievementCheck() override;
    int GetSceneMusic() override;
    void update(float dt) override;

    // The end of a board.
    // The end-of-board popup: the challenge summary (36) on caravan and
    // royal-quest boards, the board-finished popup (7) on any other.
    void ShowBoardFinishedPopup();
    static constexpr int kChallengeSummaryPopupType = 36;
    // The summary closed (or there was none to show): the board ends, with
    // its finished event only when its moves are all used (or the royal
    // quest's goal is reached).
    void OnChallengeSummaryClosed();
    // A village challenge claimed (284): the first farm's tutorial 25 once
    // challenges 3 and 4 are both claimed.
    void OnVillageChallengeClaimed(int challengeId);
    void LogRoyalQuestPlayed() const;
    bool IsNewBoardRecord();
    void AddExtraMoves(int moves, int runePrice);
    // Records the result, keeps or drops the village's saved board and
    // fades back to where the board was entered from. Once per scene: a
    // second back press or popup close finds it already done.
    void Finish(bool keepBoard, int runesPaid, bool noFinishedEvent);
    void ShowFewMovesWarning(int movesLeft);
    // The board found no move: a short notice over it.
    void ShowBoardBlockedText();
    static constexpr int kBlockedTextTag = 7313;
    int GetLastHarvestedResource() const { return miLastHarvestedResource; }
    // A collected puzzle's share of the village's resources: the progress
    // towards its resource grows and whole resources are added (nothing
    // without a village, or when the resource or its source puzzle is not
    // defined). Returns the resources made.
    int AddCollectedToVillage(int puzzleId, int count);

    // A piece leaves the board collected: its experience (with a drop at
    // the point, in world space), its gold and runes, and its share of the
    // village's resources; `delay` times the drop over the inventory for a
    // resource made.
    void OnPuzzleCollected(int puzzleId, int count, kiln::Vec2 position, float delay);
    void SpawnExperienceDrop(int amount, kiln::Vec2 position);
    // Experience for a resource made, dropped 50 points under its slot in
    // the inventory.
    void SpawnResourceExperienceDrop(int resourceId, int amount);
    // Every move of a board lets the village's resources recover their price.
    void RegenerateVillageResourceValues();
    // The experience boost's end (timed-event kind 8); other kinds are not ours.
    bool OnTimeEvent(const TimeManager::TimeEvent& event);
    // What the board's end tells the analytics: a farm or sea board kept
    // for the next visit, mine moves bought.
    void LogBoardSaved(int runesPaid) const;
    void LogExtraMoves(int moves, int runePrice) const;
    // The highest resource level (tier, at most 5) of the kinds on the board.
    int GetMaxResourceLevelOnBoard() const;
    static constexpr int kCalendarFlightTag = 7314;
    static constexpr int kAlmanacBackgroundTag = 7315;
    static constexpr int kSidePanelBackgroundTag = 7316;
    static constexpr int kPlayAreaBackgroundTag = 7317;
    // The farm's entry: a calendar page flies from the board onto the bar's
    // calendar; the board starts and the entry's checks run after it lands.
    void StartCalendarFlight();
    void OnCalendarFlightFinished();
    bool IsCalendarFlightRunning() const { return mbCalendarFlightRunning; }

    Board* GetBoard() const { return mpBoard; }
    TimeFlowBar* GetTimeFlowBar() const { return mpTimeFlowBar; }
    VillageRules* GetRules() const { return mpRules; }
    int GetBoardType() const { return miBoardType; }
    int GetEntryMode() const { return miEntryMode; }
    int GetVillageId() const;
    // The board's counters: experience and puzzles of this board, currency
    // spent on it, mine trips extended; saved and restored with its snapshots.
    int GetExperienceGained() const { return miExperienceGained; }
    int GetPuzzlesCollected() const { return miPuzzlesCollected; }
    int GetGoldSpentOnBoard() const { return miGoldSpentOnBoard; }
    int GetRunesSpentOnBoard() const { return miRunesSpentOnBoard; }
    int GetMineMovesExtensions() const { return miMineMovesExtensions; }
    void AddPuzzlesCollected(int count) { miPuzzlesCollected += count; }
    void RestoreCounters(int experience, int puzzles, int gold, int runes, int mineExtensions);
    // Experience earned on the board: the player's, the board's count, and
    // the event that tells the challenges.
    void GainExperience(int amount);
    // True on a caravan sea board while island moves are left.
    bool HasBonusIslandMovesLeft() const;
    // A sea board goes on after its first end-of-board popup while island
    // moves are left.
    bool CanSeaBoardContinue() const;
    // Tools: usable now (the state test left out for the inventory's locks),
    // used from the inventory, finished at once or by the board after the
    // player's target.
    bool CanUseTool(EntityDefinition* tool, bool checkBoardState) const;
    bool ToolEffectHolds(const ActionData& effect) const;
    void UseTool(EntityDefinition* tool, kiln::Vec2 position);
    // False when the effect could not act (the map tool with no map or no
    // pieces for it): the board is left as it was.
    bool ApplyToolEffect(const ActionData& effect);
    void FinishToolUse(kiln::Vec2 target);
    // The player put an awaiting tool back: nothing is spent, the board
    // saves again.
    void CancelToolUse();
    EntityDefinition* GetToolInUse() const { return mpToolInUse; }
    bool ToolCompletesAtOnce() const { return mbToolCompletesAtOnce; }
    void SetLastToolTarget(kiln::Vec2 point) { mLastToolTarget = point; }
    void SetToolBought(bool bought) { mbToolBought = bought; }
    // The tool notification at the right edge slides in and away.
    void ShowToolNotification();
    void HideToolNotification();
    ToolNotification* GetToolNotification() const { return mpToolNotification; }
    void RefreshInventory();
    // The first tuning value: what a tool bought on the board costs against
    // its shop price.
    static float ToolPriceFactor();
    // The one next-collectible bubble over the board, above the touch point
    // and inside the screen.
    void ShowNextCollectibleBubble(int type, int puzzleId, kiln::Vec2 point);
    void SetNextCollectibleBubble(NextCollectibleBubble* bubble, kiln::Vec2 point);
    void PlaceNextCollectibleBubble(kiln::Vec2 point);
    void RemoveNextCollectibleBubble();
    NextCollectibleBubble* GetNextCollectibleBubble() const { return mpBubble; }
    BoardInventoryNode* GetInventory() const { return mpInventory; }
    int GetFinishedPopupCount() const { return miFinishedPopups; }
    bool IsResumed() const { return mbResumed; }
    bool IsFinishing() const { return mbFinishing; }
    int GetFinishCount() const { return miFinishCount; }

private:
    BoardScene(int sceneKind, int entryMode);
    bool startBoard();
    void ShowChallengeSummary(ChallengeDefinition* challenge, bool royalQuest);
    // The bars of a board scene and the almanac button's plate, the side
    // panel's wooden background behind the inventory.
    void createBars();
    void createSidePanelBackground(const kiln::Size& panelSize);
    void createPlayAreaBackground(float left);
    // Which achievements count from the start of each board.
    void resetBoardAchievements();
    void syncBarFromSave(const class BoardSave& save);

    Board* mpBoard = nullptr;
    VillageDefinition* mpVillage = nullptr;
    int miExtra = -1;
    int miBoardType = 0;
    int miFinishedPopups = 0;
    TimeFlowBar* mpTimeFlowBar = nullptr;
    VillageRules* mpRules = nullptr;
    int miEntryMode = -1;
    bool mbResumed = false;
    bool mbFinishing = false;
    int miFinishCount = 0;
    int miExperienceGained = 0;
    int miPuzzlesCollected = 0;
    int miGoldSpentOnBoard = 0;
    int miRunesSpentOnBoard = 0;
    int miMineMovesExtensions = 0;
    NextCollectibleBubble* mpBubble = nullptr;
    int miLastHarvestedResource = -1;
    BoardInventoryNode* mpInventory = nullptr;
    EntityDefinition* mpToolInUse = nullptr;
    bool mbToolSelectsPuzzles = false;
    bool mbToolCompletesAtOnce = true;
    bool mbToolBought = false;
    kiln::Vec2 mLastToolTarget;
    ToolNotification* mpToolNotification = nullptr;
    kiln::Vec2 mToolNotificationRest;
    BottomMenuBar* mpBottomBar = nullptr;
    bool mbCalendarFlightRunning = false;
    static constexpr int kHideToolNotificationTag = 7312;
};
