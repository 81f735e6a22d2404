/*
 * Builds the bar for a board type, keeps it as the current one and turns board events into changes
 * of its counters. HandleEvent passes spent and restored moves to ChangeMoves or AddSecondaryUsed,
 * while the counting itself is left to the concrete farm, mine and sea bars. Free-move events go
 * through freeMovesOf, which asks the board what is left, and on to the info node as tooltips.
 * FindSeason and TrackSeason work on the vectors and the season reference they are given, so a
 * concrete bar can keep its own calendar.
 */
#include "BoardScene/TimeFlowBar.h"

#include "BoardScene/FarmTimeFlowBar.h"
#include "BoardScene/MineTimeFlowBar.h"
#include "BoardScene/SeaTimeFlowBar.h"
#include "BoardScene/TimeBarInfoNode.h"
#include "Board/Board.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"

TimeFlowBar* TimeFlowBar::create(int boardType, float width)
{
    TimeFlowBar* bar = nullptr;
    switch (boardType) {
    case 1: bar = FarmTimeFlowBar::create(width); break;
    case 2: bar = MineTimeFlowBar::create(width); break;
    case 3: bar = SeaTimeFlowBar::create(width); break;
    default: return nullptr;
    }
    if (!bar)
        return nullptr;
    // Set only once a bar exists, so a failed creation leaves the previous bar current.
    sCurrent = bar;
    bar->mpInfoNode = TimeBarInfoNode::create();
    // The bar works without an info node; the methods that show or hide tooltips test for null.
    if (bar->mpInfoNode) {
        const kiln::Size size = bar->getContentSize();
        bar->mpInfoNode->setPosition(size.width / 2, size.height / 2);
        bar->addChild(bar->mpInfoNode, 20);
    }
    bar->RegisterEventTypes();
    return bar;
}

TimeFlowBar::~TimeFlowBar()
{
    // A bar dropped without its scene's clean-up (never shown, or released
    // directly) still stops its pages, fades and walkers: their actions hold
    // the children.
    for (kiln::Node* child : getChildren())
        child->cleanup();
    removeEventListenerFromAllTypes(this);
    // A newer bar may have taken over already, and the death of the old one must not clear it.
    if (sCurrent == this)
        sCurrent = nullptr;
}

void TimeFlowBar::RegisterEventTypes()
{
    addEventListener(this, kORVEventPuzzlesMoveDone);
    addEventListener(this, 92);
    addEventListener(this, 93);
    addEventListener(this, kORVEventPuzzlesCollected);
}

bool TimeFlowBar::HandleEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventPuzzlesCollected:
        OnPuzzlesCollected();
        break;
    case kORVEventPuzzlesMoveDone:
        // The event comes with either of two payloads: the full one, whose mFlag1 picks the
        // secondary counter, or a plain count of moves.
        if (auto* done = event->GetDataAs<PuzzlesMoveDoneData>()) {
            if (done->mFlag1)
                AddSecondaryUsed(done->mValue1);
            else
                ChangeMoves(done->mValue1, true);
        } else if (auto* count = event->GetDataAs<ORVEventData<int>>()) {
            ChangeMoves(count->GetValue(), true);
        }
        break;
    case 92:
        if (auto* done = event->GetDataAs<PuzzleFreeMoveDoneData>())
            ShowFreeMoveInfo(freeMovesOf(done->mIds));
        break;
    case 93:
        // A move taken back: the counts come back to what the board restored.
        if (auto* restored = event->GetDataAs<PuzzleMovesRestoredData>()) {
            // The event holds totals while the counters take differences: with 12 moves used and
            // 10 restored, the change is -2. It is applied without animation, and being below 1 it
            // posts no moves-left event.
            if (restored->mMoves != GetMovesUsed())
                ChangeMoves(restored->mMoves - GetMovesUsed(), false);
            if (restored->mIslandMoves != GetSecondaryUsed())
                AddSecondaryUsed(restored->mIslandMoves - GetSecondaryUsed());
            if (!restored->mIds.empty())
                ShowFreeMoveInfo(freeMovesOf(restored->mIds));
        }
        break;
    default:
        break;
    }
    return false;
}

// The free moves still left of the kinds an event names, from the board.
std::map<int, int> TimeFlowBar::freeMovesOf(const std::set<int>& kinds)
{
    std::map<int, int> moves;
    const Board* board = Board::GetCurrentBoard();
    for (int kind : kinds) {
        // Stays -1 when there is no board or the board does not list the kind; the tooltip then
        // shows the piece without a count.
        int left = -1;
        if (board) {
            const auto& all = board->GetPuzzlesFreeMoves();
            if (auto it = all.find(kind); it != all.end())
                left = it->second;
        }
        moves[kind] = left;
    }
    return moves;
}

void TimeFlowBar::ShowNextPuzzleInfo(int puzzleId)
{
    if (mpInfoNode)
        mpInfoNode->AddNextPuzzleInfo(puzzleId);
}

void TimeFlowBar::HideNextPuzzleInfo()
{
    if (mpInfoNode)
        mpInfoNode->HideNextPuzzleInfo();
}

void TimeFlowBar::ShowFreeMoveInfo(const std::map<int, int>& puzzles)
{
    if (mpInfoNode)
        mpInfoNode->AddFreeMoveInfo(puzzles);
}

void TimeFlowBar::ChangeMoves(int delta, bool animated)
{
    // Changed before the event goes out, so a listener that asks for the moves left gets the new
    // number.
    ChangeMovesUsed(delta, animated ? GetMoveAnimationDuration() : 0.0f);
    if (delta >= 1)
        dispatchEvent(new ORVEvent("3 Or Less Moves Left", kORVEvent3OrLessMovesLeft, nullptr));
}

// With lengths 3 and 4 and ids 10 and 11, 2 moves used give 10, 3 moves give 11 and 7 give -1. The
// shorter vector ends the walk, and the long long total keeps the sum from overflowing an int.
int TimeFlowBar::FindSeason(const std::vector<int>& lengths, const std::vector<int>& ids, int movesUsed)
{
    long long total = 0;
    for (size_t i = 0; i < lengths.size() && i < ids.size(); ++i) {
        total += lengths[i];
        if (total > movesUsed)
            return ids[i];
    }
    return -1;
}

bool TimeFlowBar::TrackSeason(int movesUsed, int& currentSeason, const std::vector<int>& lengths,
                              const std::vector<int>& ids)
{
    const int season = FindSeason(lengths, ids, movesUsed);
    // Past the last season the current one stays as it is, so -1 is never stored here.
    if (season == -1 || season == currentSeason)
        return false;
    // Stored before the event, so listeners that ask for the season see the new one.
    currentSeason = season;
    dispatchEvent(new ORVEvent("Season Changed", kORVEventSeasonChanged, nullptr));
    return true;
}
