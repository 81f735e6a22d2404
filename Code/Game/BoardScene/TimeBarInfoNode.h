#pragma once
// Short tooltips slid out of the time bar, one at a time: which pieces
// still give free moves after a free chain, and the next piece a tool or the
// board has queued.
#include <deque>
#include <map>
#include <memory>

#include "kiln/2d/Node.h"

class MWScale9Node;

class TimeBarInfoNode : public kiln::Node {
public:
    static constexpr float kIconScale = 0.28f;

    static TimeBarInfoNode* create();
    ~TimeBarInfoNode() override;

    // Moves of -1 show the piece without a count.
    void AddFreeMoveInfo(const std::map<int, int>& puzzles);
    void AddNextPuzzleInfo(int puzzleId);
    // Slides a shown next-piece tooltip away; a free-move tooltip goes by itself.
    void HideNextPuzzleInfo();

    bool IsShowing() const { return mbShowing; }
    bool IsShowingNextPuzzle() const { return mbShowing && !mQueue.empty() && !mQueue.front()->freeMove; }
    size_t GetQueueLength() const { return mQueue.size(); }
    MWScale9Node* GetTooltip() const { return mpTooltip; }

private:
    struct Entry {
        bool freeMove = true;
        std::map<int, int> puzzles;
    };

    TimeBarInfoNode() = default;
    void showNext();
    void endEntry();

    bool mbShowing = false;
    MWScale9Node* mpTooltip = nullptr;
    std::deque<std::unique_ptr<Entry>> mQueue;
};
