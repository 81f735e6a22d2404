#pragma once
// The scene around one puzzle board (farm, mine or sea, for a village, a
// caravan or a royal quest): the move bar above the board, the side panel,
// the board itself, whether the board resumes, continues from the village's
// saved board or starts fresh, and the end of the board with its result
// popup and the way back.
#include <string>

#include "Scenes/MWScene.h"
#include "Stand-ins/BoardSceneStandIn.h"
#include "kiln/math/Vec2.h"

class Board;
class TimeFlowBar;
class VillageRules;

class BoardScene : public MWScene {
public:
    static constexpr int kNoVillageId = 999999999;
    static constexpr int kWarningTag = 7311;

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
    void onEnterTransitionDidFinishBeforeAchievementCheck() override;
    int GetSceneMusic() override;
    void update(float dt) override;

    // The end of a board.
    void ShowBoardFinishedPopup();
    bool IsNewBoardRecord();
    void AddExtraMoves(int moves, int runePrice);
    // Records the result, keeps or drops the village's saved board and
    // fades back to where the board was entered from. Once per scene: a
    // second back press or popup close finds it already done.
    void Finish(bool keepBoard, int runesPaid, bool noFinishedEvent);
    void ShowFewMovesWarning(int movesLeft);
    // A collected puzzle's share of the village's resources: the progress
    // towards its resource grows and whole resources are added (nothing
    // without a village, or when the resource or its source puzzle is not
    // defined). Returns the resources made.
    int AddCollectedToVillage(int puzzleId, int count);

    Board* GetBoard() const { return mpBoard; }
    TimeFlowBar* GetTimeFlowBar() const { return mpTimeFlowBar; }
    VillageRules* GetRules() const { return mpRules; }
    int GetBoardType() const { return miBoardType; }
    int GetEntryMode() const { return miEntryMode; }
    int GetVillageId() const;
    int GetExperienceGained() const { return mCounters.experienceGained; }
    int GetPuzzlesCollected() const { return mCounters.puzzlesCollected; }
    int GetFinishedPopupCount() const { return miFinishedPopups; }
    bool IsResumed() const { return mbResumed; }
    bool IsFinishing() const { return mbFinishing; }
    int GetFinishCount() const { return miFinishCount; }
    // Where the board is entered from, so the end returns there (the main
    // menu until the village and kingdom scenes exist).
    using ReturnFactory = std::function<kiln::Scene*()>;
    void SetReturnFactory(ReturnFactory factory) { mReturnFactory = std::move(factory); }

private:
    BoardScene(int sceneKind, int entryMode);
    bool startBoard();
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
    int miBoardAskedFinish = 0;
    ReturnFactory mReturnFactory;
    // What the board reads and writes of its scene (moves, counters, the
    // finish request) until the board talks to this scene directly.
    BoardSceneStandIn mCounters;
};
