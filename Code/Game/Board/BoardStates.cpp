// The board's state machine: every step after the player's input runs as a
// state, from collecting through spawning, the obstacle steps and the
// blocked-board check back to waiting for input; and the snapshots that
// store each finished move and take one back.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Audio/AudioManager.h"
#include "Board/Board.h"
#include "UI/ChestOpenedPopup.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/ToolAwaitingAction.h"
#include "Data/ChestDefinition.h"
#include "Data/CollectionDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/MineralDefinition.h"
#include "Data/TreasureDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Profile/BoardSave.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Settings/Settings.h"
#include "UI/MWPopup.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Log.h"
#include "Data/VillageDefinition.h"
#include "Challenges/AchievementManager.h"
#include "Challenges/ChallengeManager.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialScripts.h"
#include "UI/TopBar.h"

namespace {
// The achievements counted within a single move.
constexpr int kBoardMoveAchievementType = 1018;
} // namespace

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

void Board::FinishCaravanBoard()
{
    EndOrCollectFinal();
}

void Board::EndOrCollectFinal()
{
    if (FinishBoard()) {
        ++mFinishRequests;
        if (mScene)
            mScene->ShowBoardFinishedPopup();
    }
}

void Board::FinishMove()
{
    const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
    const bool movesLeft = !bar || bar->GetMovesUsed() < bar->GetMoveLimit();
    // A board to end on release (a caravan's goal met) ends after this move,
    // its isles left or not: back to waiting, its final choice would stay lit
    // over pieces no chain can take, and the board would never end.
    if (!mFinishOnRelease && (movesLeft || (mScene && mScene->HasBonusIslandMovesLeft())))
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
            mDiscoveryShown = definition;
            dispatchEvent(new ORVEvent("show puzzle discovery popup", kORVEventShowPuzzleDiscoveryPopup,
                                       new ORVEventData<PuzzleDefinition*>(definition)));
            if (!discoveryPopupPending())
                discoverWithoutPopup(definition, BOARD_STATE_STARTED);
        } else if (!HasPossibleMove()) {
            ChangeState(BOARD_STATE_NO_MORE_MOVES);
        } else if (mRestored) {
            FinishMove();
        } else {
            ChangeState(BOARD_STATE_UPDATING_OBSTACLES_IMMOVABLES);
        }
        break;
    case BOARD_STATE_WAITING_FOR_INPUT:
        // The refresh below covers the save's.
        if ((mSaveOnWaiting && !mSavingSuppressed) || mSavePending)
            SaveBoardState(false);
        if (mOnWaiting) {
            const std::function<void()> callback = mOnWaiting; // it may clear itself
            callback();
        }
        kiln::log("  removing puzzles");
        sweepDyingPieces();
        mBlockedRefills = 0;
        if (!mScene || !mScene->HasOpenPopups())
            SetTouchEnabled(true);
        postEvent(kORVEventRefreshToolsUsability, "RefreshToolsUsability");
        // Achievements counted within one move start again with the next.
        if (AchievementManager* achievements = AchievementManager::getInstance())
            achievements->ResetAchievementsProgress(kBoardMoveAchievementType, std::numeric_limits<int>::min(), false);
        CheckBoardTutorials();
        mPlacedKinds.clear();
        break;
    case BOARD_STATE_USING_TOOL:
    case BOARD_STATE_OPENING_CHEST:
    case BOARD_STATE_OPENING_PRESENT:
        SetTouchEnabled(false);
        break;
    case BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL:
        SetTouchEnabled(true);
        ContinueToolSelection();
        break;
    case BOARD_STATE_PERFORMING_TOOL_ACTION:
        SetTouchEnabled(false);
        // The picked tool shows beside the board while it acts; the scene
        // slides it away again a second after the tool use ends.
        if (mScene)
            mScene->ShowToolNotification();
        if (const float delay = mAwaitingAction ? mAwaitingAction->GetDelay() : 0.0f; delay > 0) {
            kiln::Action* perform = kiln::Sequence::create(kiln::DelayTime::create(delay),
                                                           kiln::CallFunc::create([this] { PerformToolAction(); }));
            perform->setTag(kDelayedStateTag);
            runAction(perform);
        } else {
            PerformToolAction();
        }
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
            mDiscoveryShown = definition;
            dispatchEvent(new ORVEvent("show puzzle discovery popup", kORVEventShowPuzzleDiscoveryPopup,
                                       new ORVEventData<PuzzleDefinition*>(definition)));
            if (!discoveryPopupPending())
                discoverWithoutPopup(definition, BOARD_STATE_DISCOVERING_NEW_PUZZLES);
        }
        break;
    // The obstacle families come with their own steps; a board without any of
    // their pieces passes straight through, in the order of a move.
    case BOARD_STATE_UPDATING_OBSTACLES_IMMOVABLES:
        SetTouchEnabled(false);
        UpdateObstacles_Immovables();
        recalculateLights();
        break;
    case BOARD_STATE_UPDATING_MORPHERS:
        SetTouchEnabled(false);
        UpdateMorphers();
        break;
    case BOARD_STATE_UPDATING_OBSTACLES_DESTROYERS:
        SetTouchEnabled(false);
        UpdateObstacles_Destroyers();
        recalculateLights();
        break;
    case BOARD_STATE_UPDATING_OBSTACLES_CHANGERS:
        // The changer pass runs the whirls and pirates too.
        SetTouchEnabled(false);
        UpdateObstacles_Changers();
        recalculateLights();
        break;
    case BOARD_STATE_CLEANUP_OBSTACLES:
        SetTouchEnabled(false);
        CleanupObstacles();
        recalculateLights();
        break;
    case BOARD_STATE_UPDATING_OBSTACLES_GAS_EXPLODING:
        SetTouchEnabled(false);
        UpdateGasExplosions();
        recalculateLights();
        break;
    case BOARD_STATE_UPDATING_OBSTACLES_GAS_COLORIZING:
        SetTouchEnabled(false);
        UpdateGasWarnings(true);
        recalculateLights();
        break;
    case BOARD_STATE_SHUFFLE_BOARD_IF_NEEDED:
        SetTouchEnabled(false);
        recalculateLights();
        ShuffleBoardIfNeeded();
        break;
    case BOARD_STATE_NO_MORE_MOVES:
        // During the final choice the chains left are the end pieces'; when
        // none is left the board ends (its moves are spent), it is not
        // blocked.
        if (mFinalCollection || HasPossibleMove())
            ChangeState(BOARD_STATE_CLEANUP_AFTER_MOVE);
        else
            OnBoardBlocked();
        break;
    case BOARD_STATE_CLEANUP_AFTER_MOVE:
        CleanupAfterMove();
        postEvent(kORVEventBoardCleanedAfterMove, "ORVEventType::kORVEventBoardCleanedAfterMove");
        FinishMove();
        break;
    case BOARD_STATE_FINISHED: {
        SetTouchEnabled(false);
        SaveBoardState();
        EndOrCollectFinal();
        break;
    }
    case BOARD_STATE_FINAL_COLLECTION: {
        postEvent(kORVEventRefreshToolsUsability, "RefreshToolsUsability");
        ResetGasGroups();
        mSavedObstacles = mObstacles;
        const std::vector<Puzzle*> obstacles = mObstacles;
        for (Puzzle* piece : obstacles)
            RemoveObstacle(piece);
        mObstacles.clear();
        mFinalCollection = true;
        SetTouchEnabled(true);
        ShowSelectablePuzzles(); // the kind's own: at sea only what lies beside the ship
        break;
    }
    default:
        break;
    }
}

void Board::CheckBoardTutorials()
{
    TutorialManager* tutorials = TutorialManager::getInstance();
    if (!tutorials)
        return;
    const auto isNew = [tutorials](int type) { return !tutorials->wasTutorialPlayed(type); };
    const auto play = [this, tutorials](int type) { tutorials->playOrQueueTutorial(mScene, type); };
    const auto rulesOffer = [this](int tool) {
        return mRules && std::any_of(mRules->AvailableTools.begin(), mRules->AvailableTools.end(),
                                     [tool](const EntityDefinition* entry) { return entry && entry->id == tool; });
    };
    const auto villageIs = [this](int id) { return mRules && mRules->Village && mRules->Village->GetId() == id; };
    Profile* profile = Profile::getInstance();
    const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
    if (tutorials->GetCurrentTutorial() == -1) {
        if (bar && bar->GetMovesLeft() == 1 && isNew(14)) {
            if (rulesOffer(1018) && HasPuzzleOfKind(3) && profile && profile->GetToolCount(1018) >= 1)
                play(14);
        } else if (mRules && mRules->IsPuzzleAvailable(mBoardKind) && isNew(13) && HasChainOfKind(2)) {
            play(13);
        }
        if (bar && bar->GetSecondaryUsed() == 1 && isNew(24))
            play(24);
    }
    if (isNew(27) && mScene && mScene->GetLastHarvestedResource() != -1)
        play(27);
    if (isNew(28) && mRules && !mRules->AvailableTools.empty()) {
        const bool ownsATool = profile && std::any_of(profile->ToolMap.begin(), profile->ToolMap.end(),
                                                      [](const auto& entry) { return entry.second > 0; });
        if (!ownsATool && villageIs(2))
            play(28);
    }
    if (isNew(30) && TutorialScripts::ToolDescriptionApplies(mScene))
        play(30);
    if (isNew(43) && CountPuzzlesOfKind(20) >= 1)
        play(43);
    if (mBoardKind == BOARD_TYPE_SEA)
        CheckDefeatedPirates();
    for (const auto& [tutorial, kind] : {std::pair{52, 251}, std::pair{53, 252}, std::pair{54, 253}})
        if (isNew(tutorial) && HasPuzzleOfKind(kind))
            play(tutorial);
    if (isNew(47) && HasPuzzleOfKind(251) && mRules && villageIs(5))
        play(47);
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
    case kORVEventPopupDestroyed: {
        const auto* popup = event->GetDataAs<ORVEventData<MWPopup*>>();
        const int kind = popup && popup->mValue ? popup->mValue->GetPopupType() : -1;
        if (kind == ChestOpenedPopup::kType) {
            ShowChestRewardReceived(mOpenedChestReward);
            mOpenedChestReward = nullptr;
        }
        if (mState == BOARD_STATE_OPENING_CHEST || (mState == BOARD_STATE_OPENING_PRESENT && kind == 16))
            ChangeState(BOARD_STATE_UPDATING_MORPHERS);
        else if (kind == 16 && (mState == BOARD_STATE_STARTED || mState == BOARD_STATE_DISCOVERING_NEW_PUZZLES)) {
            if (mDiscoveryShown)
                RefreshPuzzlesOfKind(mDiscoveryShown->id);
            mDiscoveryShown = nullptr;
            ChangeState(mState);
        }
        break;
    }
    case kORVEventNewPuzzleAppearedOnBoard:
        if (auto* data = event->GetDataAs<ORVEventData<Puzzle*>>(); data && data->mValue)
            UnlockPuzzleOf(data->mValue);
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
    case kORVEventPuzzleWasUnlocked:
        // A kind bought mid-board stays paid for when the move is taken back.
        if (auto* data = event->GetDataAs<ORVEventData<int>>(); data && mPreviousSnapshot) {
            DefinitionsManager* store = DefinitionsManager::getInstance();
            const PuzzleDefinition* definition = store ? store->GetPuzzleDefinition(data->mValue) : nullptr;
            if (!definition)
                break;
            const int price = definition->GetUnlockPrice();
            if (definition->GetPriceCurrency() == CurrencyGold) {
                mPreviousSnapshot->Gold -= price;
                mPreviousSnapshot->GoldSpentOnBoard += price;
            } else if (definition->GetPriceCurrency() == CurrencyRunes) {
                mPreviousSnapshot->Runes -= price;
                mPreviousSnapshot->RunesSpentOnBoard += price;
            } else {
                break;
            }
            // Stored too: a take-back after a restart reads it from the store.
            mPreviousSnapshot->Save();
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
    if (const TimeFlowBar* bar = TimeFlowBar::GetCurrent()) {
        data.moves = bar->GetMovesUsed();
        data.maxMoves = bar->GetMoveLimit();
        data.islandMoves = bar->GetSecondaryUsed();
        data.maxIslandMoves = bar->GetSecondaryLimit();
        data.movesMultiplier = bar->GetMoveMultiplier();
        data.seasonsLengths = bar->GetSeasonLengths();
        data.seasonsIndices = bar->GetSeasonIds();
        data.currentSeason = bar->GetCurrentSeason();
    }
    if (mScene) {
        data.goldSpentOnBoard = mScene->GetGoldSpentOnBoard();
        data.runesSpentOnBoard = mScene->GetRunesSpentOnBoard();
        data.mineMovesExtensions = mScene->GetMineMovesExtensions();
        data.experienceGained = mScene->GetExperienceGained();
        data.puzzlesCollected = mScene->GetPuzzlesCollected();
    }
    // The player's purse and tools as they stand, for the take-back.
    if (Profile* profile = Profile::getInstance()) {
        data.gold = profile->GetCurrencyAmount(CurrencyGold);
        data.runes = profile->GetCurrencyAmount(CurrencyRunes);
        data.toolsQuantities = profile->ToolMap;
    }
    data.treasure.chestDefinitionId = mTreasureChest ? mTreasureChest->id : -1;
    data.treasure.treasureDefinitionId = mTreasureReward ? mTreasureReward->id : -1;
    data.treasure.collectionDefinitionId = mTreasureCollection ? mTreasureCollection->id : -1;
    data.treasure.isMapPresent = mMapOnBoard;
    data.treasure.isChestPresent = mChestOnBoard;
    data.spawningMode = mFactory ? mFactory->GetSpawningMode() : 0;
    data.spawningType = mFactory ? mFactory->GetSpawningType() : 0;
    if (mFactory && !mFactory->GetPool().empty() &&
        PuzzleDefinition::IsTreasureChest(mFactory->GetPool().front()->GetPuzzleId()))
        data.queuedChest = mFactory->GetPool().front()->GetPuzzleId();
    data.hasMorphers = mMorphersPresent;
    for (const auto& [kind, mineral] : mMorphersTable)
        if (mineral)
            data.morphers[kind] = mineral->id;
    data.puzzleCooldownMap = mPuzzleCooldowns;
    data.prevNextPuzzleGroup = mNextPuzzleGroup;
    data.bonusIslandSpawned = mBonusIslandSpawned;
    data.bonusIslandJustSpawned = mBonusIslandJustSpawned;
    // The village's counts go with the move (none for a board without a village).
    VillageDefinition* village = mScene ? mScene->GetVillageDefinition() : nullptr;
    save->Fill(data, village ? &village->GetCollectibles() : nullptr, village ? &village->resourceQuantities : nullptr);
    StoreShipState(save);
}

void Board::SaveBoardState(bool refreshTools)
{
    if (!mCurrentSnapshot || !mPreviousSnapshot)
        return;
    mSavePending = false;
    std::swap(mCurrentSnapshot, mPreviousSnapshot);
    mPreviousSnapshot->PreviousMove = true;
    mCurrentSnapshot->PreviousMove = false;
    fillSnapshot(mCurrentSnapshot);
    // What reached the purse from outside the board since the last snapshot
    // is in the new one's purse; the move before it is taken back to a purse
    // without it, so that one keeps it beside (saved below with the profile,
    // in one write).
    Profile* player = Profile::getInstance();
    if (player) {
        mPreviousSnapshot->Credited.add(player->CreditedSinceBoardSnapshot);
        player->CreditedSinceBoardSnapshot = {};
    }
    if (mMarkPreviousSnapshot) {
        mPreviousSnapshot->Cleared = true;
        mMarkPreviousSnapshot = false;
    }
    ++mSaveCount;
    // One write per move. The village is saved with it: what the board
    // collected so far is in the village's counts, and a quit mid-board must
    // not lose it (the village is otherwise only saved when the board ends).
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->startSaveTransaction();
    mPreviousSnapshot->Save();
    mCurrentSnapshot->Save();
    if (Profile* profile = Profile::getInstance())
        profile->SaveWithAchievements();
    if (VillageDefinition* village = mScene ? mScene->GetVillageDefinition() : nullptr)
        village->Save();
    // A royal quest's progress counted so far goes with its board's move.
    if (mbSnapshotsInCache)
        if (ChallengeManager* challenges = ChallengeManager::getInstance())
            challenges->SaveRoyalQuests();
    saves->finishSaveTransaction();
    // The take-back restores the move before this one: its tile's lock
    // follows the snapshots as they now stand (a move that found something
    // new cannot be taken back).
    if (refreshTools)
        postEvent(kORVEventRefreshToolsUsability, "RefreshToolsUsability");
}

bool Board::CanRestorePreviousMove() const
{
    return mPreviousSnapshot && !mPreviousSnapshot->Cleared;
}

bool Board::IsSnapshotResumable(const BoardSave* save) const
{
    if (!save)
        save = mCurrentSnapshot; // none given: the current one
    return save && save->IsResumable(GetColumnCount(), GetRowCount());
}

bool Board::rebuildCells(BoardSave* save, const std::function<int(int)>& kindFor)
{
    const int columns = GetColumnCount();
    const int rows = GetRowCount();
    if (!IsSnapshotResumable(save)) {
        kiln::log("Board::RestoreFromStateSave() the snapshot does not fit this board");
        return false;
    }
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return false;
    // Every kind must be one the store knows and every cell on the grid; a
    // snapshot with one bad entry is not resumed at all.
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

    // The bales under pieces first: one that stands in a cell of its own is
    // the grid's, and goes with the grid.
    for (Puzzle* piece : mBackgroundPieces)
        if (GetPuzzle(piece->GetColumn(), piece->GetRow()) != piece)
            piece->removeFromParentAndCleanup(true);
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
            if (entry.puzzleId == 0 || entry.puzzleId == 38)
                continue;
            PuzzleDefinition* definition = store->GetPuzzleDefinition(kindFor(entry.puzzleId));
            if (!definition)
                definition = store->GetPuzzleDefinition(entry.puzzleId);
            Puzzle* piece = Puzzle::create(definition);
            if (!piece)
                continue;
            piece->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
            piece->SetObstacleActive(entry.Flag(0));
            piece->mPoisoned = entry.Flag(2);
            piece->mAlreadyTicked = entry.Flag(3);
            piece->mAlreadyFired = entry.Flag(4);
            piece->mActivatedThisTurn = entry.Flag(5);
            piece->mResultOfLongChain = entry.Flag(6);
            piece->mLastPiece = entry.Flag(7);
            piece->SetObstacleCounter(entry.obstacleCounter);
            piece->SetPower(entry.power);
            mRebuildingCells = true;
            PlacePuzzle(piece, c, r);
            mRebuildingCells = false;
            StorePuzzle(piece, c, r);
            // A bale in a cell has risen into it: it lies under no piece.
            RemoveBackgroundPiece(piece);
        }
    return true;
}

void Board::restoreCommon(BoardSave* save)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    CreateShip(save->Ship);
    mBonusIslandSpawned = save->BonusIslandSpawned;
    mBonusIslandJustSpawned = save->BonusIslandJustSpawned;
    for (const BoardSave::BackgroundEntry& entry : save->BackgroundPuzzles) {
        Puzzle* target = GetPuzzle(entry.column, entry.row);
        Puzzle* background = store ? Puzzle::create(store->GetPuzzleDefinition(entry.puzzleID)) : nullptr;
        if (!target || !background || background->GetPuzzleId() != 263 || target->GetPartner())
            continue;
        background->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
        background->SetCell(entry.column, entry.row);
        target->SetPartner(background);
        // Drawn as it was when it came to stand there.
        target->SetPieceScale(kOnBackgroundPieceScale, 0);
        PlacePuzzle(background, entry.column, entry.row);
        background->setLocalZOrder(target->getLocalZOrder() - 1);
        AddBackgroundPiece(background);
    }
    for (const BoardSave::PresentEntry& entry : save->Presents)
        if (Puzzle* present = GetPuzzle(entry.column, entry.row); present && present->GetPuzzleId() == 245)
            mPresents[entry.puzzleId] = present;
    SetTreasureDefinitions(save->Treasure.chestDefinitionId, save->Treasure.treasureDefinitionId,
                           save->Treasure.collectionDefinitionId);
    mMapOnBoard = save->Treasure.isMapPresent && mMapPiece;
    mChestOnBoard = save->Treasure.isChestPresent && mChestPiece;
    mMorphersPresent = save->HasMorphers;
    // The morphers table comes back from the snapshot; a mineral the tables
    // no longer know leaves its kind without an entry (it then never morphs).
    mMorphersTable.clear();
    if (DefinitionsManager* minerals = DefinitionsManager::getInstance())
        for (const auto& [kind, mineralId] : save->Morphers)
            if (MineralDefinition* mineral = minerals->GetMineralDefinition(mineralId))
                mMorphersTable[kind] = mineral;
    BuildGasGroups();
    if (mFactory) {
        for (Puzzle* piece : mFactory->GetPool())
            piece->release();
        mFactory->GetPool().clear();
        if (save->QueuedChest != 0 && PuzzleDefinition::IsTreasureChest(save->QueuedChest))
            mFactory->AddPuzzleToPool(save->QueuedChest, false);
        mFactory->SetMapsEnabled(!mMapOnBoard && !mChestOnBoard, false);
        mFactory->NormalizeProbabilities();
    }
    mRestored = true;
    mSaveOnWaiting = false;
    mOnWaiting = [this] {
        mSaveOnWaiting = true;
        mOnWaiting = nullptr;
    };
}

bool Board::RestoreFromStateSave(BoardSave* save)
{
    if (!save)
        save = mCurrentSnapshot;
    if (!rebuildCells(save, [](int kind) { return kind; }))
        return false;
    restoreCommon(save);
    mFreeMovesDone = save->FreeMovesDone;
    mPuzzlesFreeMoves = save->PuzzlesFreeMoves;
    mPuzzleCooldowns = save->PuzzleCooldownMap;
    mNextPuzzleGroup = save->PrevNextPuzzleGroup;
    if (mFactory)
        mFactory->SetSpawningMode(save->SpawningMode, save->SpawningType);
    if (TimeFlowBar* bar = TimeFlowBar::GetCurrent())
        bar->SetData(save->Moves, save->MaxMoves > 0 ? save->MaxMoves : bar->GetMoveLimit(), bar->CapacityFor(mRules), save->IslandMoves,
                     save->MaxIslandMoves, std::max(1, save->MovesMultiplier),
                     std::vector<int>(save->SeasonsLengths.begin(), save->SeasonsLengths.end()),
                     std::vector<int>(save->SeasonsIndices.begin(), save->SeasonsIndices.end()), save->CurrentSeason);
    if (mScene)
        mScene->RestoreCounters(save->ExperienceGained, save->PuzzlesCollected, save->GoldSpentOnBoard,
                                save->RunesSpentOnBoard, save->MineMovesExtensions);
    if (!mTakingBack) {
        // The purse goes back with the board, so a move cut short by a quit
        // is not paid twice when it is played again; what reached it from
        // outside the board since the snapshot (purchases, claimed rewards)
        // stays on top. Products listed by older snapshots are handed out
        // again instead.
        PurseCredit credit = save->Credited;
        if (const Profile* profile = Profile::getInstance())
            credit.add(profile->CreditedSinceBoardSnapshot);
        if (restorePurse(save, 0, 0, credit))
            for (int inApp : save->InAppDefinitions)
                GrantInAppDefinition(inApp);
    }
    return true;
}

bool Board::restorePurse(const BoardSave* save, int goldCost, int runeCost, const PurseCredit& credit)
{
    // A snapshot written without purse values (all empty) leaves the purse
    // alone rather than empty it; what was bought since is then still in it.
    Profile* profile = Profile::getInstance();
    if (!profile || (save->Gold == 0 && save->Runes == 0 && save->ToolsQuantities.empty()))
        return false;
    auto purse = [](int64_t saved, int64_t cost, int64_t credited, int64_t pending) {
        return static_cast<int>(std::clamp<int64_t>(saved + credited - cost, 0, INT32_MAX) - pending);
    };
    profile->SetGold(purse(save->Gold, goldCost, credit.gold, profile->PendingGoldChange));
    profile->SetRunes(purse(save->Runes, runeCost, credit.runes, profile->PendingRunesChange));
    std::map<int, int> tools = save->ToolsQuantities;
    for (const auto& [tool, count] : credit.tools)
        tools[tool] = static_cast<int>(std::clamp<int64_t>(int64_t{tools[tool]} + count, 0, INT32_MAX));
    profile->SetToolMap(tools);
    return true;
}

void Board::GrantInAppDefinition(int inAppDefinitionId)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    Profile* profile = Profile::getInstance();
    InAppDefinition* product = store ? store->GetActiveInAppDefinition(inAppDefinitionId) : nullptr;
    if (!product || !profile) {
        kiln::log("Board::GrantInAppDefinition() no product %d to grant again", inAppDefinitionId);
        return;
    }
    profile->HandleInAppTransaction(true, false, true, product, "");
}

bool Board::RestoreForNextYear()
{
    if (!mCurrentSnapshot)
        return false;
    mCurrentSnapshot->LoadBoardDocument(mBoardKind, GetVillageId());
    if (mCurrentSnapshot->Cleared)
        return false;
    const std::map<int, PuzzleDefinition*> current =
        mRules ? mRules->GetBoardPuzzles(mBoardKind) : std::map<int, PuzzleDefinition*>{};
    DefinitionsManager* store = DefinitionsManager::getInstance();
    auto upgraded = [&](int kind) {
        const PuzzleDefinition* saved = store ? store->GetPuzzleDefinition(kind) : nullptr;
        if (!saved || current.empty())
            return kind;
        for (const auto& [id, definition] : current)
            if (definition && definition->groupId == saved->groupId && id != 0)
                return id;
        return kind;
    };
    if (!rebuildCells(mCurrentSnapshot, upgraded))
        return false;
    restoreCommon(mCurrentSnapshot);
    // The kept board is where this year starts: no move before it to take back.
    mMarkPreviousSnapshot = true;
    SaveBoardState();
    return true;
}

bool Board::HasKeptBoard() const
{
    return BoardSave::HasBoardDocument(mBoardKind, GetVillageId(), mbSnapshotsInCache);
}

void Board::SaveKeptBoard()
{
    if (mCurrentSnapshot)
        mCurrentSnapshot->SaveAsBoardDocument(mBoardKind, GetVillageId());
}

void Board::DeleteKeptBoard()
{
    BoardSave::DeleteBoardDocument(mBoardKind, GetVillageId(), mbSnapshotsInCache);
}

void Board::ClearSnapshots()
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->startSaveTransaction();
    for (BoardSave* save : {mCurrentSnapshot, mPreviousSnapshot})
        if (save) {
            save->Cleared = true;
            save->Save();
        }
    // No board to go back to: what came from outside stays in the purse.
    if (Profile* profile = Profile::getInstance(); profile && !profile->CreditedSinceBoardSnapshot.empty()) {
        profile->CreditedSinceBoardSnapshot = {};
        profile->SaveWithAchievements();
    }
    saves->finishSaveTransaction();
}

bool Board::RestorePreviousMove()
{
    if (!mPreviousSnapshot || mPreviousSnapshot->Cleared)
        return false;
    // A take-back bought with the board's tool costs its price.
    int goldCost = 0;
    int runeCost = 0;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (const EntityDefinition* tool = mTakeBackCosts && store ? store->GetToolDefinition(1039) : nullptr) {
        const int cost = store->GetBoardToolPrice(tool);
        if (tool->priceCurrency == CurrencyGold)
            goldCost = cost;
        else if (tool->priceCurrency == CurrencyRunes)
            runeCost = cost;
    }
    const std::map<int, int> toolsNow = mCurrentSnapshot ? mCurrentSnapshot->ToolsQuantities : std::map<int, int>{};
    const std::map<int, int> freeMovesBefore = mPuzzlesFreeMoves;
    mTakingBack = true;
    const bool rebuilt = RestoreFromStateSave(mPreviousSnapshot);
    mTakingBack = false;
    if (!rebuilt)
        return false;
    // The purse and tools go back with the move.
    BoardSave* back = mPreviousSnapshot;
    // What came from outside the board after the snapshot gone back to: in
    // the move taken back, since the last snapshot, and noted by neither.
    PurseCredit fromOutside = back->Credited;
    if (mCurrentSnapshot)
        fromOutside.add(mCurrentSnapshot->Credited);
    PurseCredit credit = fromOutside;
    if (const Profile* profile = Profile::getInstance())
        credit.add(profile->CreditedSinceBoardSnapshot);
    const bool purseBack = restorePurse(back, goldCost, runeCost, credit);
    kiln::log("Board: took the last move back, %d gold and %d runes paid", purseBack ? goldCost : 0,
              purseBack ? runeCost : 0);
    // The price is paid for good: the snapshot gone back to becomes the
    // board as it now stands, and its purse keeps the price out, so neither
    // the next take-back nor a resume after a quit gives it back.
    if (purseBack) {
        back->Gold = std::max(0, back->Gold - goldCost);
        back->Runes = std::max(0, back->Runes - runeCost);
    }
    // The coins the move brought go back with it: the top bar shows the purse
    // as it is now (coins, runes and influence).
    if (TopBar* top = TopBar::GetCurrent())
        top->Refresh(TopBar::kCoinsElement | TopBar::kRunesElement | TopBar::kInfluenceElement, true);
    // What the move collected goes back with it (older snapshots carry no
    // village counts: those leave the village as it is).
    VillageDefinition* village = mScene ? mScene->GetVillageDefinition() : nullptr;
    if (village && (!back->ResourcesQuantities.empty() || !back->CollectiblesQuantities.empty())) {
        village->SetCollectibles(back->CollectiblesQuantities);
        for (const auto& [resource, quantity] : back->ResourcesQuantities)
            if (village->resourceQuantities[resource] != quantity)
                village->SetResourceQuantity(resource, quantity, true, true);
    }
    if (Profile* profile = Profile::getInstance())
        if (auto it = toolsNow.find(1039); it != toolsNow.end())
            profile->SetToolCount(1039, it->second);
    mTakeBackCosts = false;
    // What was bought since the move's snapshot is handed out again, once:
    // the lists are emptied (purchases made during the move are kept).
    for (BoardSave* save : {back, mCurrentSnapshot}) {
        if (!save)
            continue;
        const std::vector<int32_t> bought = std::move(save->InAppDefinitions);
        save->InAppDefinitions.clear();
        if (purseBack)
            for (int inApp : bought)
                GrantInAppDefinition(inApp);
    }
    std::set<int> changed;
    for (const auto& [kind, value] : mPuzzlesFreeMoves) {
        auto before = freeMovesBefore.find(kind);
        if (before != freeMovesBefore.end() && before->second != value)
            changed.insert(kind);
    }
    // Once: the previous snapshot becomes the current one and is used up,
    // in the store too, so a restart cannot take the same move back again.
    std::swap(mCurrentSnapshot, mPreviousSnapshot);
    mCurrentSnapshot->PreviousMove = false;
    // The snapshot now current keeps both, so a resume after a quit finds them.
    if (purseBack)
        mCurrentSnapshot->Credited = fromOutside;
    mPreviousSnapshot->PreviousMove = true;
    mPreviousSnapshot->Cleared = true;
    mPreviousSnapshot->Save();
    mCurrentSnapshot->Save();
    dispatchEvent(new ORVEvent("Puzzles Moves Restored", kORVEventPuzzlesMovesRestored,
                               new PuzzleMovesRestoredData(changed, mBoardKind, mCurrentSnapshot->Moves,
                                                           mCurrentSnapshot->IslandMoves)));
    ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
    return true;
}
