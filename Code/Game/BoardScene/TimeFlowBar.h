#pragma once
// The move budget above a board: the farm's season calendar, the mine's
// strip, the sea's wheel. Counts moves used against a limit, follows the
// board's move events and is reached by the board, the scene and the tools
// through the one current bar.
#include <map>
#include <set>
#include <vector>

#include "Events/ORVEventListener.h"
#include "kiln/2d/Node.h"

class TimeBarInfoNode;
class VillageRules;

class TimeFlowBar : public kiln::Node, public ORVEventListener {
public:
    // A farm (1), mine (2) or sea (3) bar; null for any other type, leaving
    // the current bar as it was.
    static TimeFlowBar* create(int boardType, float width);
    static TimeFlowBar* GetCurrent() { return sCurrent; }
    ~TimeFlowBar() override;

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    virtual void AddSecondaryUsed(int) {}
    virtual void Setup(VillageRules* rules) = 0;
    // What the bar's place allows beyond its limit (the mine's extra rock).
    // The board save does not hold it, so a resumed bar reads it again here.
    virtual int CapacityFor(const VillageRules*) const { return 0; }
    virtual void SetData(int movesUsed, int moveLimit, int capacity, int secondaryUsed, int secondaryLimit,
                         int multiplier, const std::vector<int>& lengths, const std::vector<int>& ids,
                         int currentSeason) = 0;
    virtual int GetCurrentSeason() const = 0;
    virtual const std::vector<int>& GetSeasonLengths() const = 0;
    virtual const std::vector<int>& GetSeasonIds() const = 0;
    virtual int GetMovesUsed() const = 0;
    virtual int GetMoveLimit() const = 0;
    virtual int GetSecondaryUsed() const { return 0; }
    virtual int GetSecondaryLimit() const { return 0; }
    virtual int GetMoveMultiplier() const { return 1; }
    virtual float GetMoveAnimationDuration() const { return 0.1f; }
    virtual kiln::Node* GetCalendarNode() const { return nullptr; }
    virtual void PlayCalendarBounce() {}
    virtual void ChangeMovesUsed(int delta, float duration) = 0;
    virtual void OnPuzzlesCollected() {}

    // Applies a change of the moves used; a move spent (delta of 1 or more)
    // tells the scene, which warns only at 1 to 3 moves left.
    void ChangeMoves(int delta, bool animated);
    int GetMovesLeft() const { return GetMoveLimit() - GetMovesUsed(); }
    int GetSecondaryLeft() const { return GetSecondaryLimit() - GetSecondaryUsed(); }
    int GetBoardType() const { return mBoardType; }
    // The tooltips slid out of the bar (free moves, the next piece).
    TimeBarInfoNode* GetInfoNode() const { return mpInfoNode; }
    void ShowNextPuzzleInfo(int puzzleId);
    void HideNextPuzzleInfo();
    void ShowFreeMoveInfo(const std::map<int, int>& puzzles);

    // The season current after `movesUsed` moves: the first whose running
    // total is above it; -1 when every season is used up (or there are none).
    static int FindSeason(const std::vector<int>& lengths, const std::vector<int>& ids, int movesUsed);

protected:
    explicit TimeFlowBar(int boardType) : mBoardType(boardType) {}
    // Moves the current season along after a change of the moves used;
    // posts the season change. True when the season changed.
    bool TrackSeason(int movesUsed, int& currentSeason, const std::vector<int>& lengths,
                     const std::vector<int>& ids);

    static std::map<int, int> freeMovesOf(const std::set<int>& kinds);

    int mBoardType;
    TimeBarInfoNode* mpInfoNode = nullptr;

private:
    static inline TimeFlowBar* sCurrent = nullptr;
};
