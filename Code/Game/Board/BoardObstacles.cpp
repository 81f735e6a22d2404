// The obstacle steps of a move: the destroyer step (the mole tunnels to the
// left and eats what it meets), the changer pass (wolves, rats, weeds,
// growers, lava, moss and the jumper change the board around them), the
// clean-up of what those steps marked, the reset after the move and the
// board's finish.
#include <algorithm>
#include <functional>
#include <memory>

#include "Audio/AudioManager.h"
#include "Board/Board.h"
#include "Board/FarmBoard.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Settings/Settings.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Log.h"

namespace {
constexpr int kMoveTag = 500;
constexpr float kStepTime = 0.5f;
constexpr float kLavaBurnTime = 0.2f;
constexpr int kLavaFlameZ = 2147483647;
// Prey properties as the data store names them: the rat prefers what
// attracts rats and avoids what repels them, the wolf likewise.
constexpr int kRatAttractor = PuzzleDefinition::RatAttractor;
constexpr int kRatRepeller = PuzzleDefinition::RatRepeller;
constexpr int kWolfAttractor = PuzzleDefinition::WolfAttractor;
constexpr int kWolfRepeller = PuzzleDefinition::WolfRepeller;
constexpr int kPoisonous = 16;

bool isObstacleKind(int id)
{
    switch (id) {
    case 34: case 35: case 36: case 48: case 80: case 246: case 247: case 249: case 250: case 251: case 252:
    case 253: case 264: case 265:
        return true;
    default:
        return false;
    }
}

bool weakDevice()
{
    return Settings::getInstance() && Settings::getInstance()->miDevicePerformanceClass == 2;
}

void postObstacleFired(int kind)
{
    dispatchEvent(new ORVEvent("Achievement event obstacle activated", kORVAchievementEventObstacleFired,
                               new ORVEventData<PUZZLE_ID>(kind)));
}

void playSounds(const std::set<int>& sounds)
{
    if (AudioManager* audio = AudioManager::getInstance())
        for (int sound : sounds)
            audio->PlaySound(sound);
}

// The arrival of a moved obstacle: normal rendering again, a new countdown
// and its action animation.
kiln::CallFunc* arrival(Puzzle* piece)
{
    return kiln::CallFunc::create([piece] {
        piece->ShowHighlight();
        piece->ResetObstacle();
        piece->PlayActionAnimation();
    });
}
} // namespace

// ---------------------------------------------------------------------------
// Destroyers

void Board::UpdateObstacles_Destroyers()
{
    struct Step {
        std::vector<Puzzle*> removals; // each holds a reference until the callback
        std::vector<Puzzle*> tunnels;  // the tunnel pictures at the moles' old cells, held likewise
        float longest = 0.0f;
        std::set<int> sounds;
        bool gasEaten = false;
        // A board closed before the step ends lets go of what it held.
        ~Step()
        {
            for (Puzzle* piece : removals)
                piece->release();
            for (Puzzle* tunnel : tunnels)
                tunnel->release();
        }
    };
    ResetGasGroups();
    auto step = std::make_shared<Step>();
    auto keep = [&](Puzzle* piece) {
        piece->retain();
        step->removals.push_back(piece);
    };

    // The hole the mole leaves: a claimed placeholder, removed and refilled
    // like a collected piece, under the picture of the tunnel it dug, which
    // stays until the refill is over.
    auto leaveHole = [&](int column, int row) {
        PuzzleDefinition* holeKind = DefinitionsManager::getInstance()->GetPuzzleDefinition(11);
        if (!holeKind) {
            ClearCell(column, row);
            return;
        }
        Puzzle* hole = Puzzle::create(holeKind);
        hole->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
        hole->mClaimed = true;
        if (kiln::Node* image = hole->GetImage())
            image->setVisible(false);
        PlacePuzzle(hole, column, row);
        hole->setLocalZOrder(-5);
        StorePuzzle(hole, column, row);
        keep(hole);
        Puzzle* tunnel = Puzzle::create(holeKind);
        tunnel->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
        tunnel->mClaimed = true;
        tunnel->ShowShadow(81);
        if (kiln::Node* image = tunnel->GetImage())
            image->setVisible(false);
        tunnel->setPosition(hole->getPosition());
        addChild(tunnel, -4);
        tunnel->retain();
        step->tunnels.push_back(tunnel);
    };

    auto eat = [&](Puzzle* mole, Puzzle* target) {
        if (!target || !target->GetDefinition() || target->GetPuzzleId() == 81)
            return;
        target->mClaimed = true;
        const int oldColumn = mole->GetColumn();
        const int oldRow = mole->GetRow();
        const kiln::Vec2 oldPosition = mole->getPosition();
        const kiln::Vec2 targetPosition = GetCellPosition(target->GetColumn(), target->GetRow());
        const bool neighbourMove = oldColumn - target->GetColumn() == 1;
        const float width = mole->getContentSize().width;
        // Runs the mole's walk onto the target, then `after` (may be null).
        auto walk = [&](kiln::FiniteTimeAction* after) {
            kiln::Vector<kiln::FiniteTimeAction*> actions;
            if (!neighbourMove) {
                // From the left edge it walks off, appears beyond the right
                // edge and walks in, digging again.
                actions.pushBack(kiln::MoveTo::create(kStepTime, kiln::Vec2(oldPosition.x - width, oldPosition.y)));
                actions.pushBack(kiln::MoveTo::create(0.0f, kiln::Vec2(targetPosition.x + width, targetPosition.y)));
                actions.pushBack(kiln::CallFunc::create([mole] { mole->PlayMoveAnimation(); }));
            }
            actions.pushBack(kiln::MoveTo::create(kStepTime, targetPosition));
            if (after)
                actions.pushBack(after);
            mole->stopActionByTag(kMoveTag);
            kiln::Action* move = kiln::Sequence::create(actions);
            move->setTag(kMoveTag);
            mole->runAction(move);
        };
        const float duration = neighbourMove ? kStepTime : 2 * kStepTime;

        leaveHole(oldColumn, oldRow);

        if (target->GetPuzzleId() == 264) {
            // Lava: the mole walks into it and dies; the lava stays.
            mole->setLocalZOrder(65);
            mole->mClaimed = true;
            walk(nullptr);
            mole->SetCell(-1, -1);
            keep(mole);
            step->longest = std::max(step->longest, duration);
            return;
        }
        if (target->GetPuzzleId() == 36) {
            keep(mole); // the mole dies after eating the gas
            step->gasEaten = true;
        } else if (PuzzleDefinition::IsTreasureMap(target->GetPuzzleId()) ||
                   PuzzleDefinition::IsTreasureChest(target->GetPuzzleId())) {
            // The other treasure goes with it, claimed, so that no other
            // mole of this pass eats it (and the hunt ends once).
            Puzzle* other = PuzzleDefinition::IsTreasureMap(target->GetPuzzleId()) ? mChestPiece : mMapPiece;
            if (other && other != target && !other->mClaimed) {
                other->mClaimed = true;
                keep(other);
            }
            mMapOnBoard = mChestOnBoard = false;
            // With the hunt gone a new map may come again.
            if (mFactory)
                mFactory->SetMapsEnabled(true, true);
            postEvent(kORVEventMapDestroyed, "Map destroyed");
        }
        mole->setLocalZOrder(66 + target->GetLayerKind());
        target->retain();
        StorePuzzle(mole, target->GetColumn(), target->GetRow());
        mole->mClaimed = true;
        // It tunnels: the earth goes while it moves and comes back on arrival.
        mole->RemoveEarth(true);
        mole->PlayMoveAnimation();
        const bool gas = step->gasEaten;
        walk(kiln::Sequence::create(
            arrival(mole), kiln::CallFunc::create([mole] { mole->RestoreEarth(); }), kiln::CallFunc::create([gas] {
                if (AudioManager* audio = AudioManager::getInstance()) {
                    if (gas) {
                        audio->PlaySound(160);
                        audio->PlaySound(161);
                    }
                    audio->PlaySound(181);
                }
            }),
            nullptr));
        target->mClaimed = true;
        target->SetCell(-1, -1);
        step->removals.push_back(target); // the reference taken above
        step->longest = std::max(step->longest, duration);
        step->sounds.insert(158);
    };

    for (size_t i = 0; i < mObstacles.size(); ++i) {
        Puzzle* piece = mObstacles[i];
        if (!PuzzleDefinition::IsDestroyerObstacle(piece->GetPuzzleId()) || piece->mAlreadyTicked)
            continue;
        if (piece->TickObstacle() && piece->GetPuzzleId() == 81 && !piece->mClaimed) {
            if (Puzzle* left = GetNeighbour(piece, 7)) {
                if (!left->mClaimed)
                    eat(piece, left);
            } else if (piece->GetColumn() == 0) {
                std::vector<Puzzle*> candidates;
                const int last = GetColumnCount() - 1;
                for (int r = 0; r < GetRowCount(); ++r)
                    if (Puzzle* other = GetPuzzle(last, r); other && !other->mClaimed && other->GetPuzzleId() != 81)
                        candidates.push_back(other);
                if (!candidates.empty())
                    eat(piece, candidates[static_cast<size_t>(GameRandom::Next()) % candidates.size()]);
            }
        }
        piece->mAlreadyTicked = true;
    }
    playSounds(step->sounds);
    if (step->removals.empty()) {
        ChangeState(BOARD_STATE_UPDATING_OBSTACLES_CHANGERS);
        return;
    }
    SetTouchEnabled(false);
    kiln::Action* finish = kiln::Sequence::create(
        kiln::DelayTime::create(step->longest + 0.1f), kiln::CallFunc::create([this, step] {
            int count = 0;
            for (Puzzle* piece : step->removals) {
                // Every piece leaves through the one removal routine; only
                // the ones with a cell leave a hole to refill.
                if (piece->GetColumn() >= 0 && piece->GetRow() >= 0)
                    ++count;
                RemovePuzzle(piece, piece->GetColumn() >= 0 ? 0.2f : 0.0f, 0.0f, false, true, true);
                piece->release();
            }
            step->removals.clear();
            const int needed = count - static_cast<int>(mFactory->GetPool().size());
            if (needed > 0)
                RefreshPuzzlePool(needed, 0, false);
            const float refill = FillBoard();
            // The tunnels show until the pieces that fill them have landed.
            runAction(kiln::Sequence::create(kiln::DelayTime::create(refill), kiln::CallFunc::create([step] {
                                                 for (Puzzle* tunnel : step->tunnels) {
                                                     tunnel->removeFromParentAndCleanup(true);
                                                     tunnel->release();
                                                 }
                                                 step->tunnels.clear();
                                             }),
                                             nullptr));
            ChangeStateAfter(BOARD_STATE_UPDATING_OBSTACLES_CHANGERS, refill + 0.1f);
        }),
        nullptr);
    finish->setTag(kDelayedStateTag);
    stopActionByTag(kDelayedStateTag);
    runAction(finish);
}

// ---------------------------------------------------------------------------
// Changers

namespace {
// What the farm's two growers leave behind them.
constexpr int kBramblePatch = 26;
constexpr int kIvyPatch = 27;

struct ChangerPass {
    float longest = 0.0f;
    std::set<int> sounds;
    int holes = 0; // cells left empty (nothing to leave behind)
};
} // namespace

void Board::UpdateObstacles_Changers()
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    ChangerPass pass;
    // What an animal leaves: the active puzzle of the kind's group, the kind
    // itself when its group has none active.
    auto activeOfGroupOf = [store](int kind) -> PuzzleDefinition* {
        PuzzleDefinition* definition = store ? store->GetPuzzleDefinition(kind) : nullptr;
        PuzzleDefinition* active = definition ? store->GetActivePuzzleOfGroup(definition->groupId) : nullptr;
        return active ? active : definition;
    };

    // The eating move: P leaves a new piece in its cell and takes T's.
    auto eatingMove = [&](Puzzle* P, Puzzle* T, PuzzleDefinition* leaves, int sound, bool tagged) {
        T->mClaimed = true;
        Puzzle* N = leaves ? Puzzle::create(leaves) : nullptr;
        const bool animal = P->GetPuzzleId() == 34 || P->GetPuzzleId() == 35;
        auto* farm = dynamic_cast<FarmBoard*>(this);
        const int pc = P->GetColumn();
        const int pr = P->GetRow();
        P->retain();
        T->retain();
        if (N) {
            N->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
            PlacePuzzle(N, pc, pr);
            N->setLocalZOrder(T->getLocalZOrder());
            if (animal && farm)
                if (Puzzle* background = P->GetPartner()) {
                    OnPuzzleRemoved(background);
                    P->SetPartner(nullptr);
                    farm->ProcessBackgroundPuzzle(background, N, 0);
                }
            StorePuzzle(N, pc, pr);
        } else {
            ClearCell(pc, pr);
            ++pass.holes;
        }
        P->setLocalZOrder(65);
        StorePuzzle(P, T->GetColumn(), T->GetRow());
        P->stopActionByTag(kMoveTag);
        kiln::Action* move = kiln::Sequence::create(
            kiln::MoveTo::create(kStepTime, GetCellPosition(P->GetColumn(), P->GetRow())), arrival(P), nullptr);
        if (tagged)
            move->setTag(kMoveTag);
        P->runAction(move);
        pass.longest = std::max(pass.longest, kStepTime);
        if (sound)
            pass.sounds.insert(sound);
        postObstacleFired(P->GetPuzzleId());
        if (animal && farm)
            if (Puzzle* background = T->GetPartner()) {
                T->SetPartner(nullptr);
                farm->ProcessBackgroundPuzzle(background, P, 0);
            }
        if (T->GetDefinition() && T->GetDefinition()->HasProperty(kPoisonous))
            P->mPoisoned = true;
        // T lies under P until P arrives, then leaves through the removal
        // routine (every list and map or chest reference lets go of it).
        RemovePuzzle(T, kStepTime, 0.0f, false, true); // eaten, not collected
        T->release();
        P->release();
    };

    // The cell lava leaves: dirt with a glow of lava on it that fades.
    auto leaveDirt = [&](Puzzle* P) -> Puzzle* {
        PuzzleDefinition* dirt = store ? store->GetPuzzleDefinition(11) : nullptr;
        Puzzle* D = dirt ? Puzzle::create(dirt) : nullptr;
        if (!D) {
            ClearCell(P->GetColumn(), P->GetRow());
            return nullptr;
        }
        D->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
        D->SetOverlayImage("mine_puzzle_dirt_lava.png");
        PlacePuzzle(D, P->GetColumn(), P->GetRow());
        D->setLocalZOrder(P->getLocalZOrder());
        StorePuzzle(D, P->GetColumn(), P->GetRow());
        if (kiln::Sprite* glow = D->GetOverlayImage())
            glow->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.125f), kiln::FadeOut::create(0.375f),
                                                   kiln::CallFunc::create([D] { D->RemoveOverlayImage(); }), nullptr));
        return D;
    };

    auto lava = [&](Puzzle* P) {
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlaySound(140);
        for (int direction : {3, 7}) {
            Puzzle* side = GetNeighbour(P, direction);
            if (!side || side->GetPuzzleId() == 11 || side->GetPuzzleId() == 37 || side->GetPuzzleId() == 264)
                continue;
            if (side->GetPuzzleId() == 36) {
                QueueGasGroupOf(side); // its whole group goes off at the end of the pass
                continue;
            }
            if (PuzzleDefinition::IsTreasureMap(side->GetPuzzleId()) ||
                PuzzleDefinition::IsTreasureChest(side->GetPuzzleId())) {
                DestroyTreasure();
                continue;
            }
            // It burns into rubble with a burst of flame.
            RemoveObstacle(side);
            RemoveMorpher(side);
            side->mClaimed = true;
            side->ChangeTypeWithExplosionAnimation(37, 0.0f);
            // The kind changes on the next frame: the pass waits for it, so
            // the move's save holds the rubble.
            pass.longest = std::max(pass.longest, kLavaBurnTime);
            if (!weakDevice())
                for (const char* file : {"Particles/lava_01_particle.plist", "Particles/lava_03_particle.plist"})
                    if (ORVParticle* flame = ParticleCache::getInstance()->GetParticle(file)) {
                        flame->setAutoRemoveOnFinish(true);
                        flame->setPosition(side->getPosition());
                        addChild(flame, kLavaFlameZ);
                    }
        }
        if (!weakDevice())
            dispatchEvent(new ORVEvent("update lights", kORVEventUpdateLights, new ORVEventData<float>(0.5f)));
        Puzzle* below = GetNeighbour(P, 5);
        FlareLava(P);
        if (below && below->GetPuzzleId() == 264)
            return;
        if (below && below->GetPuzzleId() == 36) {
            // The gas below goes off with its group at the end of the pass;
            // the lava flows on a later move, so the gas is never taken off
            // twice.
            below->mClaimed = true;
            QueueGasGroupOf(below);
            return;
        }
        if (P->GetRow() > 0 && !below)
            return; // an empty cell below: nothing to flow into this move
        pass.longest = std::max(pass.longest, kStepTime);
        const int pc = P->GetColumn();
        const int pr = P->GetRow();
        P->retain();
        if (below) {
            below->mClaimed = true;
            if (PuzzleDefinition::IsTreasureMap(below->GetPuzzleId()) ||
                PuzzleDefinition::IsTreasureChest(below->GetPuzzleId()))
                DestroyTreasure();
            below->retain();
            leaveDirt(P);
            P->setLocalZOrder(65);
            StorePuzzle(P, below->GetColumn(), below->GetRow());
            // It flows through the earth and the earth closes behind it.
            P->RemoveEarth(false);
            P->stopActionByTag(kMoveTag);
            kiln::Action* move = kiln::Sequence::create(
                kiln::MoveTo::create(kStepTime, GetCellPosition(P->GetColumn(), P->GetRow())), arrival(P),
                kiln::CallFunc::create([P] { P->RestoreEarth(); }), nullptr);
            move->setTag(kMoveTag);
            P->runAction(move);
            RemovePuzzle(below, kStepTime, 0.0f, false, true);
            below->release();
        } else {
            // Row 0: the lava flows off the board.
            leaveDirt(P);
            P->setLocalZOrder(65);
            RemovePuzzle(P, kStepTime, 0.0f, false, true);
            P->RemoveEarth(true);
            kiln::Action* move = kiln::MoveTo::create(kStepTime, GetCellPosition(pc, pr - 1));
            move->setTag(kMoveTag);
            P->runAction(move);
        }
        P->release();
    };

    const std::vector<Puzzle*> obstacles = mObstacles;
    for (Puzzle* P : obstacles)
        P->retain();
    for (Puzzle* P : obstacles) {
        const int kind = P->GetPuzzleId();
        // A piece the pass already took off the board is not visited.
        if (!isObstacleKind(kind) || kind == 36 || P->GetColumn() < 0 || P->IsRemoved())
            continue;
        // Whirls and pirates take their turns in the sea's own walk below.
        if (kind == 247 || PuzzleDefinition::HasHitPoints(kind))
            continue;
        if (kind == 80 && P->mAlreadyFired) {
            if (Puzzle* T = PickJumpTarget(P))
                eatingMove(P, T, activeOfGroupOf(1), 0, false);
            else
                P->ResetObstacle();
        } else if (!P->mAlreadyTicked && P->TickObstacle()) {
            P->mAlreadyFired = true;
            switch (kind) {
            case 34:
            case 35:
            case 246: {
                Puzzle* T = kind == 34   ? PickRandomTarget(4, kWolfAttractor, kWolfRepeller)
                            : kind == 35 ? PickRandomTarget(3, kRatAttractor, kRatRepeller)
                                         : PickRandomTarget(3, 0, 0);
                if (!T) {
                    P->ResetObstacle();
                    break;
                }
                PuzzleDefinition* leaves = kind == 34   ? activeOfGroupOf(6)
                                           : kind == 35 ? activeOfGroupOf(1)
                                                        : P->GetDefinition();
                eatingMove(P, T, leaves, kind == 34 ? 62 : kind == 35 ? 61 : 95, false);
                break;
            }
            case 249:
            case 250: {
                const bool bramble = kind == 249;
                std::vector<Puzzle*> candidates = GetNeighboursOfFamily(P, bramble ? 11 : 10);
                if (candidates.empty())
                    candidates = GetNeighboursOfFamily(P, bramble ? 9 : 8);
                for (int i = static_cast<int>(candidates.size()) - 1; i > 0; --i)
                    std::swap(candidates[static_cast<size_t>(i)],
                              candidates[static_cast<size_t>(GameRandom::NextBelow(i + 1))]);
                Puzzle* T = nullptr;
                for (Puzzle* candidate : candidates)
                    if (!T || candidate->GetCategory() > T->GetCategory())
                        T = candidate;
                // Each grower spreads its own patch (in our tables 23 and 28
                // are sea pieces, which have no place on a farm).
                const int leaves = bramble ? kBramblePatch : kIvyPatch;
                if (T) {
                    eatingMove(P, T, store ? store->GetPuzzleDefinition(leaves) : nullptr, bramble ? 0 : 116, true);
                } else {
                    P->mPendingReplacement = true;
                    P->mReplacementKind = leaves;
                }
                break;
            }
            case 265: {
                std::vector<Puzzle*> clovers;
                for (Puzzle* other : GetNeighbourSet(P, false, true))
                    if (other->GetPuzzleId() == 1)
                        clovers.push_back(other);
                if (!clovers.empty() && store) {
                    const double r = GameRandom::NextUnit();
                    const size_t index =
                        static_cast<size_t>(r * static_cast<double>(clovers.size() - 1) + 0.5);
                    Puzzle* it = clovers[std::min(index, clovers.size() - 1)];
                    it->ChangeType(store->GetPuzzleDefinition(265));
                    AddObstacle(it);
                    it->mClaimed = true;
                }
                P->mClaimed = true;
                break;
            }
            case 264:
                lava(P);
                break;
            default:
                break;
            }
        }
        P->mAlreadyTicked = true;
    }
    for (Puzzle* P : obstacles)
        P->release();
    UpdateWhirlsAndPirates(pass.longest, pass.sounds);
    ExplodeQueuedGasGroups();
    playSounds(pass.sounds);
    replacePendingObstacles();
    if (pass.holes > 0) {
        const int needed = pass.holes - static_cast<int>(mFactory->GetPool().size());
        if (needed > 0)
            RefreshPuzzlePool(needed, 0, false);
        pass.longest = std::max(pass.longest, FillBoard());
    }
    if (pass.longest != 0.0f)
        ChangeStateAfter(BOARD_STATE_CLEANUP_OBSTACLES, pass.longest + 0.1f);
    else
        ChangeState(BOARD_STATE_CLEANUP_OBSTACLES);
}

bool Board::replacePendingObstacles()
{
    // Obstacles that could not act turn into their replacement kind. The new
    // piece is made for that cell and that kind (never some other piece that
    // waited in the pool, and also for a kind the board's piece set lacks),
    // and dropped into place.
    DefinitionsManager* store = DefinitionsManager::getInstance();
    std::vector<Puzzle*> pending;
    for (Puzzle* piece : mObstacles)
        if (piece->mPendingReplacement && piece->mReplacementKind != 0)
            pending.push_back(piece);
    for (Puzzle* piece : pending) {
        const int column = piece->GetColumn();
        const int row = piece->GetRow();
        PuzzleDefinition* kind = store ? store->GetPuzzleDefinition(piece->mReplacementKind) : nullptr;
        RemovePuzzle(piece, 0.2f, 0.0f, false, true, true);
        if (column < 0 || row < 0)
            continue;
        if (!kind) {
            kiln::log("Board::replacePendingObstacles() no puzzle %d", piece->mReplacementKind);
            continue; // the cell is refilled like any hole
        }
        Puzzle* fresh = Puzzle::create(kind);
        fresh->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
        PlacePuzzle(fresh, column, row);
        StorePuzzle(fresh, column, row);
        DropPuzzle(fresh, 0.09f);
    }
    return !pending.empty();
}

// ---------------------------------------------------------------------------
// Clean-up, end of move, finish

void Board::CleanupObstacles()
{
    std::vector<Puzzle*> poisoned;
    bool happened = false;
    for (Puzzle* piece : mObstacles)
        if (piece->mPoisoned) {
            poisoned.push_back(piece);
            happened = true;
        } else if (piece->mPendingReplacement) {
            happened = true;
        }
    if (!poisoned.empty()) {
        dispatchEvent(new ORVEvent("Puzzles Collected", kORVEventPuzzlesCollected,
                                   new PuzzlesCollectedData(poisoned, false, false)));
        const int needed = static_cast<int>(poisoned.size()) - static_cast<int>(mFactory->GetPool().size());
        if (needed > 0)
            RefreshPuzzlePool(needed, 0, false);
        for (Puzzle* piece : poisoned)
            RemovePuzzle(piece, 0.2f, 0.0f, false, false, true);
        FillBoard();
    }
    replacePendingObstacles();
    if (happened)
        ChangeStateAfter(BOARD_STATE_UPDATING_OBSTACLES_GAS_EXPLODING, 0.6f);
    else
        ChangeState(BOARD_STATE_UPDATING_OBSTACLES_GAS_EXPLODING);
}

void Board::CleanupAfterMove()
{
    for (Puzzle* piece : mObstacles) {
        piece->mAlreadyTicked = false;
        piece->mAlreadyFired = false;
        piece->mObstacleGroup = false;
        piece->mActivatedThisTurn = false;
    }
    mGasGroups.clear();
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece)
                continue;
            piece->mClaimed = false;
            piece->mRevealed = false;
            piece->mMovedThisMove = false;
            if (mFinalCollection)
                piece->ChangeVisualState(isSelectableAtEnd(piece) ? Puzzle::Normal : Puzzle::Dimmed);
            else if (!(mBoardKind == BOARD_TYPE_SEA && piece->IsShip()))
                piece->ChangeVisualState(Puzzle::Normal);
        }
}

bool Board::HasSelectablePuzzle() const
{
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (isSelectableAtEnd(GetPuzzle(c, r)))
                return true;
    return false;
}

void Board::ShowSelectablePuzzles()
{
    SetBoardShading(true);
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r)) {
                const bool selectable = isSelectableAtEnd(piece);
                piece->ChangeVisualState(selectable ? Puzzle::Normal : Puzzle::Dimmed);
                if (selectable)
                    piece->SetEarthDimmed(true);
            }
}

bool Board::HasFinalCollectionChain()
{
    // Depth first over end pieces only, as the final choice lights them:
    // every end piece joins every other (the choice's own highlight). The
    // lengths are a few pieces; the budget only bounds crafted boards.
    long steps = 0;
    std::function<bool(std::vector<Puzzle*>&)> extend = [&](std::vector<Puzzle*>& chain) {
        if (static_cast<int>(chain.size()) >= GetRequiredChainLength(chain))
            return true;
        if (++steps > 100000)
            return false;
        for (Puzzle* next : GetNeighbourhood(chain.back(), false)) {
            if (!isSelectableAtEnd(next) || std::find(chain.begin(), chain.end(), next) != chain.end())
                continue;
            chain.push_back(next);
            const bool found = extend(chain);
            chain.pop_back();
            if (found)
                return true;
        }
        return false;
    };
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r); piece && isSelectableAtEnd(piece)) {
                std::vector<Puzzle*> chain{piece};
                if (extend(chain))
                    return true;
            }
    return false;
}

void Board::LeaveFinalCollection()
{
    if (!mFinalCollection)
        return;
    mFinalCollection = false;
    if (!mSavedObstacles.empty() && mObstacles.empty())
        mObstacles = mSavedObstacles;
    mSavedObstacles.clear();
    SetBoardShading(false);
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r)) {
                piece->ChangeVisualState(Puzzle::Normal);
                piece->SetEarthDimmed(false);
            }
    postEvent(kORVEventRefreshToolsUsability, "RefreshToolsUsability");
}

bool Board::FinishBoard()
{
    if (HasSelectablePuzzle() && HasFinalCollectionChain()) {
        ChangeState(BOARD_STATE_FINAL_COLLECTION);
        return false;
    }
    if (!mSavedObstacles.empty() && mObstacles.empty()) {
        mObstacles = mSavedObstacles;
        mSavedObstacles.clear();
    }
    return true;
}
