#pragma once
// Stand-in for the board scene and its time bar until the board scene issue
// builds them: what the board asks of its scene (moves used and allowed,
// experience and collected counters, the chain bubble, the finished popup,
// the tool panel), kept as plain values and recorded, so tests can drive a
// board without the scene. Replaced by BoardScene and TimeFlowBar.
#include <map>
#include <vector>

class BoardSceneStandIn {
public:
    // The time bar's counters.
    int movesUsed = 0;
    int moveLimit = 100;
    int islandMovesUsed = 0;
    int islandMoveLimit = 0;
    int movesMultiplier = 1;
    int currentSeason = 1;
    std::vector<int> seasonLengths;
    std::vector<int> seasonIndices;

    // The village the board is played for (kept-board document names).
    int villageId = 999999999;

    // The scene's counters.
    int experienceGained = 0;
    int puzzlesCollected = 0;
    int goldSpentOnBoard = 0;
    int runesSpentOnBoard = 0;
    int mineMovesExtensions = 0;
    bool hasOpenPopups = false;

    // What the board asked for, in order.
    int finishedPopupsShown = 0;
    int toolPanelsHidden = 0;
    int bubbleMode = -1; // -1: no bubble shown
    std::vector<int> bubbleModesShown;

    int GetMovesLeft() const { return moveLimit - movesUsed; }
    void AddMoves(int count, int factor = 1) { movesUsed += count * (factor == 0 ? 1 : factor); }
    bool HasBonusIslandMovesLeft() const { return false; }
    void AddExperience(int amount) { experienceGained += amount; }
    void ShowBoardFinishedPopup() { ++finishedPopupsShown; }
    void HideToolPanel() { ++toolPanelsHidden; }
    void ShowBubble(int mode)
    {
        bubbleMode = mode;
        bubbleModesShown.push_back(mode);
    }
    void HideBubble() { bubbleMode = -1; }
    bool IsBubbleShown() const { return bubbleMode >= 0; }
};
