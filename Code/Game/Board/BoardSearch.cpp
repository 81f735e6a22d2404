// Whether the player can still draw a chain anywhere, the board-wide
// collection that resolves a blocked board, and the swirl that reshuffles
// the pieces.
#include <algorithm>
#include <functional>

#include "Board/Board.h"
#include "Board/SeaBoard.h"
#include "Board/Ship.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Board/Puzzle.h"
#include "Helpers/GameRandom.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Log.h"

namespace {
// A query (the chains from one start piece) that needs more steps than this
// gives up and answers no. No content chain comes near it (required lengths
// are a few pieces); it only bounds crafted boards.
constexpr long kMaxSearchSteps = 200000;

// Keeps the kinds' connectable sets for the length of one search.
struct SearchScope {
    explicit SearchScope(int& depth, std::map<int, std::set<int>>& cache) : depth_(depth)
    {
        if (depth_++ == 0)
            cache.clear();
    }
    ~SearchScope() { --depth_; }
    int& depth_;
};
} // namespace

bool Board::HasPossibleMove()
{
    SearchScope scope(mSearchDepth, mConnectableCache);
    std::vector<Puzzle*> maps;
    mSearchSteps = 0;
    prepareFastSearch();
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece || PuzzleDefinition::IsTreasureChest(piece->GetPuzzleId()))
                continue;
            if (PuzzleDefinition::IsTreasureMap(piece->GetPuzzleId())) {
                maps.push_back(piece);
                continue;
            }
            if (CanChainFrom(piece))
                return true;
        }
    for (Puzzle* map : maps)
        if (CanChainFrom(map))
            return true;
    // A sea out of moves is not blocked: the end of the move finishes it.
    if (dynamic_cast<SeaBoard*>(this)) {
        const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
        return bar && bar->GetMovesLeft() <= 0 && !(mScene && mScene->HasBonusIslandMovesLeft());
    }
    return false;
}

bool Board::IsCompleteMapChain(const std::vector<Puzzle*>& chain) const
{
    return !chain.empty() && PuzzleDefinition::IsTreasureMap(chain.front()->GetPuzzleId()) &&
           PuzzleDefinition::IsTreasureChest(chain.back()->GetPuzzleId()) &&
           static_cast<int>(chain.size()) >= mChestPathLength + 2;
}

bool Board::CanChainFrom(Puzzle* start)
{
    if (!start)
        return false;
    // On the sea a voyage needs a move left and an island chain an island
    // move (or free moves of its kind).
    if (auto* sea = dynamic_cast<SeaBoard*>(this))
        if (start == static_cast<Puzzle*>(sea->GetShip()) ? !sea->HasMovesLeft() : !sea->CanStartIslandChain(start))
            return false;
    SearchScope scope(mSearchDepth, mConnectableCache);
    // The board stands still while a possible-move search asks from piece
    // after piece: its kinds are read once, at the first query.
    if (mSearchDepth == 1) {
        mSearchSteps = 0;
        prepareFastSearch();
    }
    // Every query has the whole step budget, also inside the possible-move
    // search: a start that used it all up must not leave the next starts
    // none. The steps still add up to the search's total.
    const long before = mSearchSteps;
    mSearchSteps = 0;
    const bool found = [&] {
        const int rowsCount = GetRowCount();
        const int startCell = start->GetColumn() * rowsCount + start->GetRow();
        if (mFastSearch && !PuzzleDefinition::IsTreasureMap(start->GetPuzzleId()) && startCell >= 0 &&
            startCell < static_cast<int>(mCellKind.size()) && mCellKind[static_cast<size_t>(startCell)] >= 0) {
            const int kind = mCellKind[static_cast<size_t>(startCell)];
            std::fill(mInChain.begin(), mInChain.end(), 0);
            mInChain[static_cast<size_t>(startCell)] = 1;
            const uint64_t accepted = mKindAccepts[static_cast<size_t>(kind)] | (uint64_t{1} << kind);
            return fastSearch(startCell, accepted, mKindMinChain[static_cast<size_t>(kind)], 1);
        }
        std::vector<Puzzle*> chain{start};
        std::vector<char> inChain(static_cast<size_t>(GetColumnCount() * GetRowCount()), 0);
        inChain[static_cast<size_t>(start->GetColumn() * GetRowCount() + start->GetRow())] = 1;
        return searchChain(chain, inChain, 0);
    }();
    const long spent = mSearchSteps;
    mSearchSteps = before + spent;
    if (!found && spent >= kMaxSearchSteps)
        kiln::log("Board::CanChainFrom() search cut short at %ld steps", kMaxSearchSteps);
    return found;
}

// Depth first: a chain is extended one candidate at a time and dropped as
// soon as even every piece still reachable from its end could not make it
// long enough.
bool Board::searchChain(std::vector<Puzzle*>& chain, std::vector<char>& inChain, int)
{
    ++mSearchSteps;
    const bool mapChain = PuzzleDefinition::IsTreasureMap(chain.front()->GetPuzzleId());
    if (mapChain ? IsCompleteMapChain(chain)
                 : static_cast<int>(chain.size()) >= GetRequiredChainLength(chain))
        return true;
    if (mSearchSteps >= kMaxSearchSteps)
        return false;
    const std::vector<Puzzle*> candidates = GetChainCandidates(chain);
    if (candidates.empty())
        return false;

    // The size of what can still join: pieces the chain lets join reachable
    // from the chain's end through such pieces, outside the chain. A longer
    // chain lets no more join, so this bounds every chain grown from here.
    const int rows = GetRowCount();
    std::vector<char> seen = inChain;
    std::vector<Puzzle*> stack{chain.back()};
    int reachable = 0;
    while (!stack.empty()) {
        Puzzle* at = stack.back();
        stack.pop_back();
        for (Puzzle* next : GetNeighbourhood(at, false)) {
            const size_t index = static_cast<size_t>(next->GetColumn() * rows + next->GetRow());
            if (seen[index] || !ChainLetsJoin(chain, next))
                continue;
            seen[index] = 1;
            ++reachable;
            stack.push_back(next);
        }
    }
    const int needed = mapChain ? mChestPathLength + 2 : GetRequiredChainLength(chain);
    if (static_cast<int>(chain.size()) + reachable < needed)
        return false;

    for (Puzzle* next : candidates) {
        const size_t index = static_cast<size_t>(next->GetColumn() * rows + next->GetRow());
        chain.push_back(next);
        inChain[index] = 1;
        const bool found = searchChain(chain, inChain, 0);
        inChain[index] = 0;
        chain.pop_back();
        if (found)
            return true;
        if (mSearchSteps >= kMaxSearchSteps)
            return false;
    }
    return false;
}

bool Board::HasChainOfKind(int kind) const
{
    // The longest simple path of same-kind neighbours counts, not the size of
    // the connected group: four diagonal neighbours of a piece hold a chain
    // of three only.
    long steps = 0;
    std::function<bool(std::vector<Puzzle*>&, int)> extend = [&](std::vector<Puzzle*>& chain, int needed) {
        if (static_cast<int>(chain.size()) >= needed)
            return true;
        if (++steps > kMaxSearchSteps)
            return false;
        for (Puzzle* next : GetSameKindNeighbours(chain.back())) {
            if (std::find(chain.begin(), chain.end(), next) != chain.end())
                continue;
            chain.push_back(next);
            const bool found = extend(chain, needed);
            chain.pop_back();
            if (found)
                return true;
        }
        return false;
    };
    for (Puzzle* start : GetPuzzlesOfKind(kind)) {
        const int needed = start->GetDefinition() ? start->GetDefinition()->GetChainLengthPerResult() : 0;
        std::vector<Puzzle*> chain{start};
        if (extend(chain, needed))
            return true;
    }
    return false;
}

void Board::CollectAllOrdinaryPuzzles()
{
    std::vector<Puzzle*> pieces;
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece)
                continue;
            const int id = piece->GetPuzzleId();
            if (PuzzleDefinition::IsTreasureMap(id) || PuzzleDefinition::IsTreasureChest(id) || id == 38 ||
                PuzzleDefinition::IsMorpher(id))
                continue;
            pieces.push_back(piece);
        }
    CollectPuzzles(pieces, 0, 0);
}

void Board::ShufflePuzzles(const kiln::Vec2& gatherPoint, std::vector<int> excludedCells)
{
    const int columns = GetColumnCount();
    const int rows = GetRowCount();
    // A cell's index is column x row count + row everywhere, so it maps back
    // on grids that are not square too.
    std::sort(excludedCells.begin(), excludedCells.end());
    std::vector<int> cells;
    std::vector<Puzzle*> pieces;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            const int index = c * rows + r;
            if (std::binary_search(excludedCells.begin(), excludedCells.end(), index))
                continue;
            if (Puzzle* piece = GetPuzzle(c, r)) {
                cells.push_back(index);
                pieces.push_back(piece);
            }
        }
    std::vector<int> targets = cells;
    for (int i = static_cast<int>(targets.size()) - 1; i > 0; --i)
        std::swap(targets[static_cast<size_t>(i)], targets[static_cast<size_t>(GameRandom::NextBelow(i + 1))]);
    if (!pieces.empty())
        mShuffling = true;
    for (Puzzle* piece : pieces)
        piece->retain();
    for (int index : cells)
        ClearCell(index / rows, index % rows);
    auto ring = [&](int c, int r) {
        if (r == 0 || r == rows - 1 || c == 0 || c == columns - 1)
            return 0;
        if (r == 1 || r == rows - 2 || c == 1 || c == columns - 2)
            return 1;
        return 2;
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        Puzzle* piece = pieces[i];
        const int from = cells[i];
        const int to = targets[i];
        const int tc = to / rows;
        const int tr = to % rows;
        kiln::FiniteTimeAction* gather = nullptr;
        switch (ring(from / rows, from % rows)) {
        case 0:
            gather = kiln::EaseSineInOut::create(kiln::MoveTo::create(0.297f, gatherPoint));
            break;
        case 1:
            gather = kiln::Sequence::create(kiln::DelayTime::create(0.117f),
                                            kiln::EaseSineIn::create(kiln::MoveTo::create(0.18f, gatherPoint)));
            break;
        default:
            gather = kiln::Sequence::create(kiln::DelayTime::create(0.207f),
                                            kiln::EaseSineIn::create(kiln::MoveTo::create(0.09f, gatherPoint)));
            break;
        }
        const float outTime = ring(tc, tr) == 0 ? 0.567f : ring(tc, tr) == 1 ? 0.414f : 0.234f;
        piece->stopActionByTag(500);
        kiln::Action* move = kiln::Sequence::create(
            gather, kiln::EaseSineOut::create(kiln::MoveTo::create(outTime, GetCellPosition(tc, tr))));
        move->setTag(500);
        piece->runAction(move);
        StorePuzzle(piece, tc, tr);
        piece->release();
    }
    runAction(kiln::Sequence::create(kiln::DelayTime::create(1.0f), kiln::CallFunc::create([this] { mShuffling = false; })));
}

void Board::prepareFastSearch()
{
    // Pieces whose chain rule depends on more than kinds (gas, maps,
    // chests, morphers), and the final choice, keep the general search.
    const int columns = GetColumnCount();
    const int rows = GetRowCount();
    mFastSearch = !mFinalCollection;
    if (!mFastSearch)
        return;
    mCellKind.assign(static_cast<size_t>(columns * rows), -1);
    mKindAccepts.clear();
    mKindMinChain.clear();
    std::vector<int> kinds;
    std::vector<Puzzle*> representatives;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece)
                continue;
            const int id = piece->GetPuzzleId();
            if (id == 36 || PuzzleDefinition::IsTreasureMap(id) || PuzzleDefinition::IsTreasureChest(id) ||
                PuzzleDefinition::IsMorpher(id)) {
                mFastSearch = false;
                return;
            }
            // The ship's voyages follow the sea's own rules (the general
            // search), and no island chain passes through the ship.
            if (id == 38)
                continue;
            auto it = std::find(kinds.begin(), kinds.end(), id);
            int index = static_cast<int>(it - kinds.begin());
            if (it == kinds.end()) {
                if (kinds.size() == 64) {
                    mFastSearch = false;
                    return;
                }
                kinds.push_back(id);
                representatives.push_back(piece);
                mKindMinChain.push_back(piece->GetMinimumChainLength());
            }
            mCellKind[static_cast<size_t>(c * rows + r)] = index;
        }
    // Which kinds a kind's piece, as a chain's newest piece, lets join: the
    // highlight's rule.
    for (Puzzle* head : representatives) {
        uint64_t mask = 0;
        for (size_t k = 0; k < kinds.size(); ++k)
            if (headLetsJoin(head, head, representatives[k]))
                mask |= uint64_t{1} << k;
        mKindAccepts.push_back(mask);
    }
    mInChain.assign(mCellKind.size(), 0);
    mSeen.assign(mCellKind.size(), 0);
    mFlood.reserve(mCellKind.size());
}

bool Board::fastSearch(int last, uint64_t accepted, int required, int length)
{
    ++mSearchSteps;
    if (length >= required)
        return true;
    if (mSearchSteps >= kMaxSearchSteps)
        return false;
    const int columns = GetColumnCount();
    const int rows = GetRowCount();
    // What can still join, reachable from the chain's end.
    std::copy(mInChain.begin(), mInChain.end(), mSeen.begin());
    mFlood.clear();
    mFlood.push_back(last);
    int reachable = 0;
    for (size_t i = 0; i < mFlood.size() && length + reachable < required; ++i) {
        const int cell = mFlood[i];
        const int c = cell / rows;
        const int r = cell % rows;
        for (int nc = std::max(c - 1, 0); nc <= std::min(c + 1, columns - 1); ++nc)
            for (int nr = std::max(r - 1, 0); nr <= std::min(r + 1, rows - 1); ++nr) {
                const int next = nc * rows + nr;
                const int kind = mCellKind[static_cast<size_t>(next)];
                if (mSeen[static_cast<size_t>(next)] || kind < 0 || !((accepted >> kind) & 1))
                    continue;
                mSeen[static_cast<size_t>(next)] = 1;
                ++reachable;
                mFlood.push_back(next);
            }
    }
    if (length + reachable < required)
        return false;
    const int c = last / rows;
    const int r = last % rows;
    for (int nc = std::max(c - 1, 0); nc <= std::min(c + 1, columns - 1); ++nc)
        for (int nr = std::max(r - 1, 0); nr <= std::min(r + 1, rows - 1); ++nr) {
            const int next = nc * rows + nr;
            const int kind = mCellKind[static_cast<size_t>(next)];
            if (mInChain[static_cast<size_t>(next)] || kind < 0 || !((accepted >> kind) & 1))
                continue;
            mInChain[static_cast<size_t>(next)] = 1;
            const bool found = fastSearch(next, accepted & mKindAccepts[static_cast<size_t>(kind)],
                                          std::max(required, mKindMinChain[static_cast<size_t>(kind)]), length + 1);
            mInChain[static_cast<size_t>(next)] = 0;
            if (found)
                return true;
            if (mSearchSteps >= kMaxSearchSteps)
                return false;
        }
    return false;
}
