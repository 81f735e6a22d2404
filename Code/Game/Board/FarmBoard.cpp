/*
 * Runs the farm's grid, where a piece of kind 263 can lie beneath an ordinary one. Filling the
 * factory's pool moves pieces of that kind into a pending list, and building or refilling the grid
 * then pairs them with randomly chosen pieces. The grid cell belongs to the upper piece, which
 * alone holds the partner link; the background merely shares its coordinates, so falling and
 * removal must handle both. Collecting removes pieces, tops up the pool and then switches the
 * board to spawning.
 */
#include "Board/FarmBoard.h"

#include <algorithm>

#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Log.h"

namespace {
constexpr int kDropTag = 118;
constexpr int kHoldTag = 111;
constexpr int kGoesWhole = 128; // property: a chain takes the whole kind
} // namespace

FarmBoard::~FarmBoard()
{
    dispatchEvent(new ORVEvent("SetResearchListenerActive", kORVEventSetResearchListenerActive,
                               new ORVEventData<bool>(false)));
    // Closed here, while virtual calls still reach the farm's overrides; once a base destructor
    // runs they no longer do.
    CloseBoard();
    // Pending pieces lie in no cell, so the reference this list holds has to be given back here.
    for (Puzzle* piece : mPendingBackground)
        piece->release();
    mPendingBackground.clear();
}

bool FarmBoard::InitBoard(BoardScene* scene, int boardKind, VillageRules* rules)
{
    // A farm is sized by its farm settings; without them there is no grid
    // to play, so the board refuses to start.
    if (rules && !rules->Farm) {
        kiln::log("FarmBoard::InitBoard() the rules carry no farm settings");
        return false;
    }
    if (rules && (rules->Farm->Columns < 1 || rules->Farm->Rows < 1)) {
        kiln::log("FarmBoard::InitBoard() farm of %ix%i cells", rules->Farm->Columns, rules->Farm->Rows);
        return false;
    }
    // Set before the base call, because the row and column counts are read from these rules.
    mRules = rules;
    return Board::InitBoard(scene, boardKind, rules);
}

int FarmBoard::GetRowCount() const
{
    // Without rules the farm is 6 by 6. Rules without farm settings give 0, which leaves loops
    // over the grid empty.
    if (!mRules)
        return 6;
    return mRules->Farm ? mRules->Farm->Rows : 0;
}

int FarmBoard::GetColumnCount() const
{
    if (!mRules)
        return 6;
    return mRules->Farm ? mRules->Farm->Columns : 0;
}

void FarmBoard::BuildGrid()
{
    Board::BuildGrid();
    // Pairing needs pieces to lie under, so it can only follow the base build.
    PlacePendingBackgroundPuzzles(0);
}

// Lets a piece fall through the empty cells directly below it; row 0 is the bottom. The grid
// changes at once and only the sprites take time. Lower pieces of the column must have dropped
// before, or the gap is counted too small. Example: from row 4 with rows 3 and 2 empty and row 1
// filled, free is 2 and the piece is stored in row 2.
void FarmBoard::DropPuzzle(Puzzle* piece, float duration)
{
    if (!piece)
        return;
    const int column = piece->GetColumn();
    const int row = piece->GetRow();
    if (row <= 0) {
        piece->mMovedThisMove = false;
        return;
    }
    int free = 0;
    for (int r = row - 1; r >= 0 && !mGrid[static_cast<size_t>(column)][static_cast<size_t>(r)]; --r)
        ++free;
    if (free == 0) {
        piece->mMovedThisMove = false;
        return;
    }
    // The extra reference keeps the piece alive between leaving its old cell and entering the new
    // one.
    piece->retain();
    ClearCell(column, row);
    StorePuzzle(piece, column, row - free);
    piece->release();
    piece->mMovedThisMove = true;
    if (Puzzle* partner = piece->GetPartner()) {
        // The background is not what the grid cell stores, so moving the upper piece does not move
        // it; its coordinates are set by hand.
        partner->SetCell(column, row - free);
        partner->mMovedThisMove = true;
    }
    piece->HideUntilOnScreen();
    const kiln::Vec2 target(piece->getPosition().x, GetCellPosition(column, row - free).y);
    // Each sprite needs an action of its own. Both get the same target and timing, so the pair
    // falls as one.
    auto makeDrop = [&] {
        return kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::MoveTo::create(duration, target)),
                                      kiln::ScaleTo::create(0.1f, 1.0f, 0.92f), kiln::ScaleTo::create(0.1f, 1.0f, 1.06f),
                                      kiln::ScaleTo::create(0.15f, 1.0f, 0.96f), kiln::ScaleTo::create(0.2f, 1.0f, 1.0f));
    };
    // A drop still under way would pull the sprite towards its old target, so it is stopped first.
    piece->stopActionByTag(kDropTag);
    kiln::Action* drop = makeDrop();
    drop->setTag(kDropTag);
    piece->runAction(drop);
    if (Puzzle* partner = piece->GetPartner()) {
        partner->stopActionByTag(kDropTag);
        kiln::Action* copy = makeDrop();
        copy->setTag(kDropTag);
        partner->runAction(copy);
    }
    // Only the piece leaving the top row calls for new ones. With 6 rows, a fall from row 5 to row
    // 3 opens rows 4 and 5, which is exactly free.
    if (row == GetRowCount() - 1)
        SpawnPuzzlesInColumn(free, column);
}

float FarmBoard::FillBoard()
{
    float time = DropAndRefillColumns(0.45f);
    // The pairing's time is added to that of the fall, so the caller gets the length of both.
    if (!mPendingBackground.empty())
        time += PlacePendingBackgroundPuzzles(time);
    return time;
}

// Gives each pending background a different piece that has no partner and is not of kind 263
// itself. The list is empty afterwards: a background for which no candidate is left is released
// without being placed.
float FarmBoard::PlacePendingBackgroundPuzzles(float delay)
{
    std::vector<Puzzle*> candidates;
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r); piece && !piece->GetPartner() && piece->GetPuzzleId() != 263)
                candidates.push_back(piece);
    // A Fisher-Yates shuffle: each position from the last down to 1 is swapped with one at or
    // before it. Taking candidates in order afterwards cannot pick the same piece twice.
    for (int i = static_cast<int>(candidates.size()) - 1; i > 0; --i)
        std::swap(candidates[static_cast<size_t>(i)], candidates[static_cast<size_t>(GameRandom::NextBelow(i + 1))]);
    float longest = 0.0f;
    size_t next = 0;
    for (Puzzle* pending : mPendingBackground) {
        // The pairings animate together, so the longest one counts and not their sum.
        if (next < candidates.size())
            longest = std::max(longest, ProcessBackgroundPuzzle(pending, candidates[next++], delay));
        pending->release();
    }
    mPendingBackground.clear();
    return longest;
}

float FarmBoard::ProcessBackgroundPuzzle(Puzzle* background, Puzzle* target, float)
{
    if (!background)
        return 0.0f;
    // Without a given target, the piece in the background's own cell is taken.
    if (!target)
        target = GetPuzzle(background->GetColumn(), background->GetRow());
    if (!target)
        return 0.0f;
    // A piece holds one background at most; a second would overwrite the link to the first.
    if (target->GetPartner()) {
        kiln::log("Puzzle already has a background puzzle! Puzzle info: %ix%i, %s!", target->GetColumn(),
                  target->GetRow(), target->GetDefinition() ? target->GetDefinition()->nameKey.c_str() : "");
        return 0.0f;
    }
    if (background->GetPuzzleId() != 263)
        return 0.0f;
    // The link goes one way, from the upper piece to the background. OnPuzzleRemoved therefore has
    // to search the grid to find who lies above.
    target->SetPartner(background);
    background->SetPartner(nullptr);
    // The pairing is part of the rules and happens at once; only the look
    // follows after the delay.
    if (background->getParent() == this) {
        background->SetCell(target->GetColumn(), target->GetRow());
        background->setPosition(GetCellPosition(target->GetColumn(), target->GetRow()));
    } else {
        PlacePuzzle(background, target->GetColumn(), target->GetRow());
    }
    AddBackgroundPiece(background);
    // The background takes the target's order before the target is raised. With the target at 5,
    // the background gets 5 and the target 6, so the background is drawn underneath.
    background->setLocalZOrder(target->getLocalZOrder());
    target->setLocalZOrder(target->getLocalZOrder() + 1);
    background->SetPieceScale(0.5f, 0);
    background->SetPieceScale(1.0f, 0.23f);
    target->SetPieceScale(kOnBackgroundPieceScale, 0.13f);
    return 0.23f;
}

void FarmBoard::OnPuzzleRemoved(Puzzle* piece)
{
    if (!piece || piece->GetPuzzleId() != 263)
        return;
    // The piece above is found by its partner link, which must be cut here or it would go on
    // pointing at a removed piece.
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* above = GetPuzzle(c, r); above && above->GetPartner() == piece) {
                if (above->GetContainer())
                    above->GetContainer()->stopActionByTag(kHoldTag);
                above->SetPieceScale(1.0f, 0);
                above->SetPartner(nullptr);
            }
    // With its coordinates cleared, the background no longer leads to the cell of the piece that
    // stays.
    piece->SetCell(-1, -1);
    piece->SetPartner(nullptr);
}

void FarmBoard::UnlockPuzzleOf(Puzzle* piece)
{
    if (!piece)
        return;
    PuzzleDefinition* definition = piece->GetDefinition();
    if (!definition || !definition->isDiscoverable) {
        Board::UnlockPuzzleOf(piece);
        return;
    }
    // A kind is queued once however many of its pieces turn up, but every such piece gets its
    // bushes.
    if (std::find(mDiscoveryQueue.begin(), mDiscoveryQueue.end(), definition) == mDiscoveryQueue.end())
        mDiscoveryQueue.push_back(definition);
    piece->ShowBushes();
}

int FarmBoard::CountBackgroundPuzzles() const
{
    return static_cast<int>(mBackgroundPieces.size() + mPendingBackground.size());
}

void FarmBoard::MoveBackgroundPuzzlesOutOfPool()
{
    std::deque<Puzzle*>& pool = mFactory->GetPool();
    const size_t before = pool.size();
    // Walking backwards keeps the indices still to be visited valid when a piece is taken out.
    for (size_t i = pool.size(); i-- > 0;)
        if (pool[i]->GetPuzzleId() == 263)
            mPendingBackground.push_back(mFactory->ExtractFromPool(i));
    const size_t moved = before - pool.size();
    // The refill calls this method again through the override, so backgrounds among the new pieces
    // are taken out as well. The two stop calling each other once a pass finds none. Example: two
    // taken out, two requested; one of those is a background, so one more is requested.
    if (moved > 0)
        RefreshPuzzlePool(static_cast<int>(moved), 0, false);
}

void FarmBoard::SetPuzzlePool(const std::map<int, int>& countsByColumn, int requested, bool resultOfLongChain)
{
    Board::SetPuzzlePool(countsByColumn, requested, resultOfLongChain);
    MoveBackgroundPuzzlesOutOfPool();
    kiln::log("%i puzzles in the pool", static_cast<int>(mFactory->GetPool().size()));
}

void FarmBoard::RefreshPuzzlePool(int count, int requested, bool resultOfLongChain)
{
    Board::RefreshPuzzlePool(count, requested, resultOfLongChain);
    MoveBackgroundPuzzlesOutOfPool();
    kiln::log("%i puzzles in the pool", static_cast<int>(mFactory->GetPool().size()));
}

void FarmBoard::CollectPuzzles(std::vector<Puzzle*>& pieces, int consumesMove, int fromChain)
{
    if (pieces.empty())
        return;
    if (fromChain) {
        // A kind that goes whole: the player's chain takes every piece of it.
        std::set<int> wholeKinds;
        // The kinds are gathered first because the next loop appends to pieces, which would
        // invalidate an iteration over it. The caller's own vector grows, and the added pieces
        // count as collected.
        for (Puzzle* piece : pieces)
            if (piece->GetDefinition() && piece->GetDefinition()->HasProperty(kGoesWhole))
                wholeKinds.insert(piece->GetPuzzleId());
        for (int kind : wholeKinds)
            for (Puzzle* other : GetPuzzlesOfKind(kind))
                if (std::find(pieces.begin(), pieces.end(), other) == pieces.end())
                    pieces.push_back(other);
        // The jokers take the colour of what the chain made.
        for (Puzzle* piece : pieces)
            if (piece->mChainResultSpawned && piece->GetPuzzleId() != 269) {
                TintPuzzlesOfKind269(piece->GetPuzzleId());
                break;
            }
    }
    // Listeners are told before anything is removed, while the pieces still have their cells.
    dispatchEvent(new ORVEvent("Puzzles Collected", kORVEventPuzzlesCollected,
                               new PuzzlesCollectedData(pieces, fromChain != 0, false)));
    if (consumesMove > 0) {
        dispatchEvent(new ORVEvent("Puzzles Move Done", kORVEventPuzzlesMoveDone,
                                   new PuzzlesMoveDoneData(consumesMove, false, mBoardKind, false)));
    }
    TickPuzzleCooldowns();
    std::set<int> soundsPlayed;
    int holes = 0;
    int resultPieces = 0;
    // Hold the pieces while the removal runs; their cells let go of them.
    std::vector<Puzzle*> held = pieces;
    for (Puzzle* piece : held)
        piece->retain();
    for (Puzzle* piece : held) {
        if (piece->GetPuzzleId() != 263 && piece->GetPartner()) {
            Puzzle* partner = piece->GetPartner();
            // Link and coordinates are cleared before the removal, so taking the background away
            // cannot touch the upper piece or its cell.
            piece->SetPartner(nullptr);
            partner->SetCell(-1, -1);
            RemovePuzzle(partner, 0, 0.2f, false, true, true);
        }
        // A background piece lying under a piece frees it and leaves no
        // hole; one alone in its cell leaves a hole like any piece.
        if (piece->GetPuzzleId() == 263 && GetPuzzle(piece->GetColumn(), piece->GetRow()) != piece) {
            OnPuzzleRemoved(piece);
            piece->mBackgroundDetached = true;
        }
        // The set lets each kind sound once, however many of its pieces were collected.
        if (soundsPlayed.insert(piece->GetPuzzleId()).second && piece->GetDefinition())
            piece->GetDefinition()->PlaySounds();
        if (piece->mChainResultSpawned)
            ++resultPieces;
        else if (!piece->mBackgroundDetached)
            ++holes;
        RemovePuzzle(piece, 0, 0.2f, false, false, true);
    }
    // From here on the pointers in pieces may be dead; only its size is used below.
    for (Puzzle* piece : held)
        piece->release();
    if (mScene)
        mScene->AddPuzzlesCollected(static_cast<int>(pieces.size()));
    // Pieces already waiting in the pool are used first. One result piece and 4 holes with 2 in
    // the pool request 3 more.
    const int needed = resultPieces + holes - static_cast<int>(mFactory->GetPool().size());
    if (needed > 0)
        RefreshPuzzlePool(needed, 0, false);
    // Shuffled after the top-up, so new pieces mix with those already waiting; the state changes
    // last, when the pool is ready to spawn from.
    mFactory->ShufflePool();
    ChangeState(BOARD_STATE_SPAWNING_NEW_PUZZLES);
}

PuzzleDefinition* FarmBoard::convertedKind(PuzzleDefinition* match) const
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    PuzzleDefinition* active = store && match ? store->GetActivePuzzleOfGroup(match->groupId) : nullptr;
    // Falls back to the matched kind when its group has no active puzzle, so the result is null
    // only for a null match.
    return active ? active : match;
}
