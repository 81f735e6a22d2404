// The board's state machine: every step after the player's input runs as a
// state, from collecting through spawning, the obstacle steps and the
// blocked-board check back to waiting for input; and the snapshots that
// store each finished move and take one back.
#include <algorithm>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Profile/BoardSave.h"
#include "Profile/Profile.h"
#include "Settings/Settings.h"
#include "Stand-ins/BoardSceneStandIn.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Log.h"

void Board::ChangeState(int next)
{
    if (mHoldStates) {
        mStateRequestedWhileHeld = true;
        mDeferredState = next;
        return;
    }
    const int previous = mState;
    mState = next;
    if (next != BOARD_STATE_PERFORMING_TOOL_ACTION && next != BOARD_STATE_FINAL_COLLECTION)
        kiln::log("Changing board state to %s", BoardStateName(next));
    onStateEntered(previous);
}

void Board::ChangeStateAfter(int next, float seconds)
{
    stopActionByTag(kDelayedStateTag);
    SetTouchEnabled(false);
    kiln::Action* step = kiln::Sequence::create(kiln::DelayTime::create(seconds),
                                                kiln::CallFunc::create([this, next] { ChangeState(next); }));
    step->setTag(kDelayedStateTag);
    runAction(step);
}

void Board::ApplyDeferredState()
{
    if (mDeferredState < 0)
        return;
    mHoldStates = false;
    mStateRequestedWhileHeld = false;
    const int state = mDeferredState;
    mDeferredState = -1;
    ChangeState(state);
}

void Board::FinishMove()
{
    const bool movesLeft = !mScene || mScene->movesUsed < mScene->moveLimit;
    if ((!mFinishOnRelease && movesLeft) || (mScene && mScene->HasBonusIslandMovesLeft()))
        ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
    else
        ChangeState(BOARD_STATE_FINISHED);
}

void Board::onStateEntered(int previous)
{
    const bool lights = !Settings::getInstance() || Settings::getInstance()->miDevicePerformanceClass != 2;
    auto recalculateLights = [&] {
        if (lights)
            postEvent(kORVEventRecalculateLights, "Recalculate Lights");
    };
    switch (mState) {
    case BOARD_STATE_STARTED:
        SetTouchEnabled(false);
        if (!mDiscoveryQueue.empty()) {
            PuzzleDefinition* definition = mDiscoveryQueue.front();
            mDiscoveryQueue.erase(mDiscoveryQueue.begin());
            dispatchEvent(new ORVEvent("show puzzle discovery popup", kORVEventShowPuzzleDiscoveryPopup,
                                       new ORVEventData<PuzzleDefinition*>(definition)));
        } else if (!HasPossibleMove()) {
            ChangeState(BOARD_STATE_NO_MORE_MOVES);
        } else if (mRestored) {
            FinishMove();
        } else {
            ChangeState(BOARD_STATE_UPDATING_OBSTACLES_IMMOVABLES);
        }
        break;
    case BOARD_STATE_WAITING_FOR_INPUT:
        if ((mSaveOnWaiting && !mSavingSuppressed) || mSavePending)
            SaveBoardState();
        if (mOnWaiting) {
            const std::function<void()> callback = mOnWaiting; // it may clear itself
            callback();
        }
        kiln::log("  removing puzzles");
        sweepDyingPieces();
        mBlockedRefills = 0;
        if (!mScene || !mScene->hasOpenPopups)
            SetTouchEnabled(true);
        postEvent(kORVEventRefreshToolsUsability, "RefreshToolsUsability");
        mPlacedKinds.clear();
        break;
    case BOARD_STATE_USING_TOOL:
    case BOARD_STATE_OPENING_CHEST:
    case BOARD_STATE_OPENING_PRESENT:
        SetTouchEnabled(false);
        break;
    case BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL:
        SetTouchEnabled(true);
        break;
    case BOARD_STATE_PERFORMING_TOOL_ACTION:
        SetTouchEnabled(false);
        if (mScene)
            mScene->HideToolPanel();
        postEvent(kORVEventResetOneMoveChallenges, "ResetOneMoveChallenges");
        break;
    case BOARD_STATE_SPAWNING_NEW_PUZZLES: {
        const float seconds = FillBoard();
        SetTouchEnabled(false);
        if (previous == BOARD_STATE_OPENING_CHEST || previous == BOARD_STATE_OPENING_PRESENT)
            mState = previous;
        else
            ChangeStateAfter(BOARD_STATE_DISCOVERING_NEW_PUZZLES, seconds + 0.1f);
        break;
    }
    case BOARD_STATE_DISCOVERING_NEW_PUZZLES:
        SetTouchEnabled(false);
        if (mDiscoveryQueue.empty()) {
            ChangeState(BOARD_STATE_UPDATING_OBSTACLES_IMMOVABLES);
        } else {
            mMarkPreviousSnapshot = true;
            PuzzleDefinition* definition = mDiscoveryQueue.front();
            mDiscoveryQueue.erase(mDiscoveryQueue.begin());
            dispatchEvent(new ORVEvent("show puzzle discovery popup", kORVEventShowPuzzleDiscoveryPopup,
                                       new ORVEventData<PuzzleDefinition*>(definition)));
        }
        break;
    // The obstacle families come with their own steps; a board without any of
    // their pieces passes straight through, in the order of a move.
    case BOARD_STATE_UPDATING_OBSTACLES_IMMOVABLES:
        SetTouchEnabled(false);
        recalculateLights();
        ChangeState(BOARD_STATE_UPDATING_MORPHERS);
        break;
    case BOARD_STATE_UPDATING_MORPHERS:
        SetTouchEnabled(false);
        ChangeState(BOARD_STATE_UPDATING_OBSTACLES_DESTROYERS);
        break;
    case BOARD_STATE_UPDATING_OBSTACLES_DESTROYERS:
        SetTouchEnabled(false);
        recalculateLights();
        ChangeState(BOARD_STATE_UPDATING_OBSTACLES_CHANGERS);
        break;
    case BOARD_STATE_UPDATING_OBSTACLES_CHANGERS:
        SetTouchEnabled(false);
        recalculateLights();
        ChangeState(BOARD_STATE_CLEANUP_OBSTACLES);
        break;
    case BOARD_STATE_CLEANUP_OBSTACLES:
        SetTouchEnabled(false);
        for (int c = 0; c < GetColumnCount(); ++c)
            for (int r = 0; r < GetRowCount(); ++r)
                if (Puzzle* piece = GetPuzzle(c, r)) {
                    piece->mClaimed = false;
                    piece->mMovedThisMove = false;
                    piece->mRevealed = false;
                }
        recalculateLights();
        ChangeState(BOARD_STATE_UPDATING_OBSTACLES_GAS_EXPLODING);
        break;
    case BOARD_STATE_UPDATING_OBSTACLES_GAS_EXPLODING:
        SetTouchEnabled(false);
        recalculateLights();
        ChangeState(BOARD_STATE_UPDATING_OBSTACLES_GAS_COLORIZING);
        break;
    case BOARD_STATE_UPDATING_OBSTACLES_GAS_COLORIZING:
        SetTouchEnabled(false);
        recalculateLights();
        ChangeState(BOARD_STATE_SHUFFLE_BOARD_IF_NEEDED);
        break;
    case BOARD_STATE_SHUFFLE_BOARD_IF_NEEDED:
        SetTouchEnabled(false);
        recalculateLights();
        ChangeState(BOARD_STATE_NO_MORE_MOVES);
        break;
    case BOARD_STATE_NO_MORE_MOVES:
        if (HasPossibleMove())
            ChangeState(BOARD_STATE_CLEANUP_AFTER_MOVE);
        else
            OnBoardBlocked();
        break;
    case BOARD_STATE_CLEANUP_AFTER_MOVE:
        postEvent(kORVEventBoardCleanedAfterMove, "ORVEventType::kORVEventBoardCleanedAfterMove");
        FinishMove();
        break;
    case BOARD_STATE_FINISHED: {
        SetTouchEnabled(false);
        SaveBoardState();
        bool selectable = false;
        for (int c = 0; c < GetColumnCount() && !selectable; ++c)
            for (int r = 0; r < GetRowCount() && !selectable; ++r)
                selectable = isSelectableAtEnd(GetPuzzle(c, r));
        if (selectable) {
            ChangeState(BOARD_STATE_FINAL_COLLECTION);
        } else {
            if (mObstacles.empty())
                mObstacles = mSavedObstacles;
            if (mScene)
                mScene->ShowBoardFinishedPopup();
        }
        break;
    }
    case BOARD_STATE_FINAL_COLLECTION: {
        postEvent(kORVEventRefreshToolsUsability, "RefreshToolsUsability");
        mSavedObstacles = mObstacles;
        const std::vector<Puzzle*> obstacles = mObstacles;
        for (Puzzle* piece : obstacles)
            RemoveObstacle(piece);
        mObstacles.clear();
        mFinalCollection = true;
        SetTouchEnabled(true);
        UpdatePuzzlesHighlight(nullptr);
        break;
    }
    default:
        break;
    }
}

void Board::OnBoardBlocked()
{
    postEvent(kORVEventBoardBlocked, "ORVEventType::kORVEventBoardBlocked");
    runAction(kiln::Sequence::create(
        kiln::DelayTime::create(1.0f), kiln::CallFunc::create([this] { ResolveBoardBlock(); }),
        kiln::DelayTime::create(0.8f), kiln::CallFunc::create([this] {
            postEvent(kORVEventBoardBlockResolved, "ORVEventType::kORVEventBoardBlockResolved");
        })));
}

void Board::ResolveBoardBlock()
{
    // Refilling can deal another blocked board; after a few tries in a row
    // the board ends instead of refilling forever.
    if (++mBlockedRefills > kMaxBlockedRefills) {
        kiln::log("Board::ResolveBoardBlock() still blocked after %d refills, finishing", kMaxBlockedRefills);
        mBlockedRefills = 0;
        ChangeState(BOARD_STATE_FINISHED);
        return;
    }
    CollectAllOrdinaryPuzzles();
}

bool Board::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    switch (event->GetType()) {
    case kORVEventPopupDestroyed:
        if (mState == BOARD_STATE_OPENING_CHEST)
            ChangeState(BOARD_STATE_UPDATING_MORPHERS);
        break;
    case kORVEventNewPuzzleAppearedOnBoard:
        if (auto* data = event->GetDataAs<ORVEventData<Puzzle*>>(); data && data->mValue)
            if (Profile* profile = Profile::getInstance())
                profile->UnlockPuzzle(data->mValue->GetPuzzleId(), true);
        break;
    case kORVEventResearchStatusChanged:
        mMarkPreviousSnapshot = true;
        // Mid-move the board only marks itself; the snapshot is written when
        // the move has ended.
        if (mState == BOARD_STATE_WAITING_FOR_INPUT)
            SaveBoardState();
        else
            RequestSave();
        break;
    case kORVEventInAppBought:
        if (auto* data = event->GetDataAs<ORVEventData<int>>(); data && mCurrentSnapshot) {
            mCurrentSnapshot->AddInAppDefinition(data->mValue);
            mCurrentSnapshot->Save();
        }
        break;
    default:
        break;
    }
    return false;
}

void Board::fillSnapshot(BoardSave* save) const
{
    BoardSave::FillData data;
    const int columns = GetColumnCount();
    const int rows = GetRowCount();
    data.puzzles.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece)
                continue;
            BoardSave::PuzzleEntry& entry = data.puzzles[static_cast<size_t>(c * rows + r)];
            entry.puzzleId = piece->GetPuzzleId();
            entry.SetFlag(0, piece->IsObstacleActive());
            entry.SetFlag(1, piece->mObstacleGroup);
            entry.SetFlag(2, piece->mPoisoned);
            entry.SetFlag(3, piece->mAlreadyTicked);
            entry.SetFlag(4, piece->mAlreadyFired);
            entry.SetFlag(5, piece->mActivatedThisTurn);
            entry.SetFlag(6, piece->mResultOfLongChain);
            entry.SetFlag(7, piece->mLastPiece);
            entry.obstacleCounter = piece->GetObstacleCounter();
            entry.power = piece->GetPower();
        }
    for (const auto& [held, present] : mPresents)
        data.presents.push_back({held, present->GetColumn(), present->GetRow()});
    for (Puzzle* piece : mBackgroundPieces)
        data.backgroundPuzzles.push_back({piece->GetPuzzleId(), piece->GetColumn(), piece->GetRow()});
    data.freeMovesDone = mFreeMovesDone;
    data.puzzlesFreeMoves = mPuzzlesFreeMoves;
    if (mScene) {
        data.moves = mScene->movesUsed;
        data.maxMoves = mScene->moveLimit;
        data.islandMoves = mScene->islandMovesUsed;
        data.maxIslandMoves = mScene->islandMoveLimit;
        data.movesMultiplier = mScene->movesMultiplier;
        data.seasonsLengths = mScene->seasonLengths;
        data.seasonsIndices = mScene->seasonIndices;
        data.currentSeason = mScene->currentSeason;
        data.goldSpentOnBoard = mScene->goldSpentOnBoard;
        data.runesSpentOnBoard = mScene->runesSpentOnBoard;
        data.mineMovesExtensions = mScene->mineMovesExtensions;
        data.experienceGained = mScene->experienceGained;
        data.puzzlesCollected = mScene->puzzlesCollected;
    }
    data.treasure.isMapPresent = mMapOnBoard;
    data.treasure.isChestPresent = mChestOnBoard;
    data.spawningMode = mFactory ? mFactory->GetSpawningMode() : 0;
    data.spawningType = mFactory ? mFactory->GetSpawningType() : 0;
    if (mFactory && !mFactory->GetPool().empty() &&
        PuzzleDefinition::IsTreasureChest(mFactory->GetPool().front()->GetPuzzleId()))
        data.queuedChest = mFactory->GetPool().front()->GetPuzzleId();
    data.hasMorphers = mMorphersPresent;
    data.puzzleCooldownMap = mPuzzleCooldowns;
    data.prevNextPuzzleGroup = mNextPuzzleGroup;
    save->Fill(data, nullptr, nullptr);
}

void Board::SaveBoardState()
{
    if (!mCurrentSnapshot || !mPreviousSnapshot)
        return;
    mSavePending = false;
    std::swap(mCurrentSnapshot, mPreviousSnapshot);
    mPreviousSnapshot->PreviousMove = true;
    mCurrentSnapshot->PreviousMove = false;
    fillSnapshot(mCurrentSnapshot);
    if (mMarkPreviousSnapshot) {
        mPreviousSnapshot->Cleared = true;
        mMarkPreviousSnapshot = false;
    }
    ++mSaveCount;
    mPreviousSnapshot->Save();
    mCurrentSnapshot->Save();
    if (Profile* profile = Profile::getInstance())
        profile->SaveWithAchievements();
}

bool Board::RestoreFromStateSave(BoardSave* save)
{
    const int columns = GetColumnCount();
    const int rows = GetRowCount();
    if (!save || !save->IsResumable(columns, rows)) {
        kiln::log("Board::RestoreFromStateSave() the snapshot does not fit this board");
        return false;
    }
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return false;
    // Every kind must be one the store knows and a board piece; a snapshot
    // with an unknown kind is not resumed at all.
    for (const BoardSave::PuzzleEntry& entry : save->Puzzles)
        if (entry.puzzleId != 0 && !store->GetPuzzleDefinition(entry.puzzleId)) {
            kiln::log("Board::RestoreFromStateSave() unknown puzzle %d", entry.puzzleId);
            return false;
        }
    for (const BoardSave::BackgroundEntry& entry : save->BackgroundPuzzles)
        if (entry.column < 0 || entry.column >= columns || entry.row < 0 || entry.row >= rows ||
            !store->GetPuzzleDefinition(entry.puzzleID))
            return false;
    for (const BoardSave::PresentEntry& entry : save->Presents)
        if (entry.column < 0 || entry.column >= columns || entry.row < 0 || entry.row >= rows)
            return false;

    // Clear what stands on the board now.
    for (int c = 0; c < static_cast<int>(mGrid.size()); ++c)
        for (int r = 0; r < static_cast<int>(mGrid[static_cast<size_t>(c)].size()); ++r)
            if (Puzzle* piece = mGrid[static_cast<size_t>(c)][static_cast<size_t>(r)]) {
                piece->removeFromParentAndCleanup(true);
                ClearCell(c, r);
            }
    mGrid.assign(static_cast<size_t>(columns), std::vector<Puzzle*>(static_cast<size_t>(rows) * 2, nullptr));
    mObstacles.clear();
    mMorphers.clear();
    mBackgroundPieces.clear();
    mPresents.clear();
    mChain.clear();
    mMapOnBoard = mChestOnBoard = false;
    mMapPiece = mChestPiece = nullptr;

    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            const BoardSave::PuzzleEntry& entry = save->Puzzles[static_cast<size_t>(c * rows + r)];
            if (entry.puzzleId == 0)
                continue;
            Puzzle* piece = Puzzle::create(store->GetPuzzleDefinition(entry.puzzleId));
            if (!piece)
                continue;
            piece->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
            piece->SetObstacleActive(entry.Flag(0));
            piece->mObstacleGroup = entry.Flag(1);
            piece->mPoisoned = entry.Flag(2);
            piece->mAlreadyTicked = entry.Flag(3);
            piece->mAlreadyFired = entry.Flag(4);
            piece->mActivatedThisTurn = entry.Flag(5);
            piece->mResultOfLongChain = entry.Flag(6);
            piece->mLastPiece = entry.Flag(7);
            piece->SetObstacleCounter(entry.obstacleCounter);
            piece->SetPower(entry.power);
            PlacePuzzle(piece, c, r);
            StorePuzzle(piece, c, r);
        }
    for (const BoardSave::PresentEntry& entry : save->Presents)
        if (Puzzle* present = GetPuzzle(entry.column, entry.row); present && present->GetPuzzleId() == 245)
            mPresents[entry.puzzleId] = present;
    mFreeMovesDone = save->FreeMovesDone;
    for (const auto& [kind, value] : save->PuzzlesFreeMoves)
        mPuzzlesFreeMoves[kind] = value;
    mPuzzleCooldowns = save->PuzzleCooldownMap;
    mNextPuzzleGroup = save->PrevNextPuzzleGroup;
    if (mFactory) {
        mFactory->SetSpawningMode(save->SpawningMode, save->SpawningType);
        mFactory->NormalizeProbabilities();
    }
    if (mScene) {
        mScene->movesUsed = save->Moves;
        if (save->MaxMoves > 0)
            mScene->moveLimit = save->MaxMoves;
        mScene->experienceGained = save->ExperienceGained;
        mScene->puzzlesCollected = save->PuzzlesCollected;
    }
    mRestored = true;
    return true;
}

bool Board::RestorePreviousMove()
{
    if (!mPreviousSnapshot || mPreviousSnapshot->Cleared)
        return false;
    if (!RestoreFromStateSave(mPreviousSnapshot))
        return false;
    // Once: the previous snapshot becomes the current one and is used up,
    // in the store too, so a restart cannot take the same move back again.
    std::swap(mCurrentSnapshot, mPreviousSnapshot);
    mCurrentSnapshot->PreviousMove = false;
    mPreviousSnapshot->PreviousMove = true;
    mPreviousSnapshot->Cleared = true;
    mPreviousSnapshot->Save();
    mCurrentSnapshot->Save();
    mSaveOnWaiting = false;
    mOnWaiting = [this] {
        mSaveOnWaiting = true;
        mOnWaiting = nullptr;
    };
    ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
    return true;
}
