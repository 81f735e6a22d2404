// Whirls: on a sea board a woken whirl drifts one cell a move toward the
// player's ship by trading places with the piece in its way. A whirl that
// reaches the ship dissolves into it, and after the gas steps of that move
// the whole sea swirls around the ship.
#include <algorithm>
#include <cmath>

#include "Audio/AudioManager.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/Ship.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"

namespace {
constexpr int kMoveTag = 500;
constexpr int kWhirl = 247;

int clampStep(int delta)
{
    return delta > 0 ? 1 : delta < 0 ? -1 : 0;
}

double cellDistance(int column, int row, const Puzzle* to)
{
    const double dx = column - to->GetColumn();
    const double dy = row - to->GetRow();
    return std::sqrt(dx * dx + dy * dy);
}

void runTagged(kiln::Node* node, kiln::Action* action)
{
    if (!node)
        return;
    node->stopActionByTag(kMoveTag);
    action->setTag(kMoveTag);
    node->runAction(action);
}
} // namespace

int Board::GetDirection(const kiln::Vec2& from, const kiln::Vec2& to)
{
    if (to.x > from.x)
        return to.y > from.y ? 2 : to.y < from.y ? 4 : 3;
    if (to.x < from.x)
        return to.y > from.y ? 0 : to.y < from.y ? 6 : 7;
    return to.y > from.y ? 1 : to.y < from.y ? 5 : 0;
}

void Board::UpdateWhirlsAndPirates(float& longest, std::set<int>& sounds)
{
    if (!GetShip())
        return;
    // The ship has moved since the pirates were listed: nearest first again.
    SortObstacles();
    // Pieces placed during the pass wait for the next move.
    const std::vector<Puzzle*> obstacles = mObstacles;
    for (Puzzle* piece : obstacles) {
        if (std::find(mObstacles.begin(), mObstacles.end(), piece) == mObstacles.end())
            continue; // taken off the board earlier in this pass
        const int kind = piece->GetPuzzleId();
        if (kind != kWhirl && !PuzzleDefinition::HasHitPoints(kind))
            continue;
        if (!piece->mAlreadyTicked && piece->TickObstacle()) {
            piece->mAlreadyFired = true;
            if (kind == kWhirl)
                UpdateWhirl(piece, longest, sounds);
            else
                UpdatePirate(piece, longest, sounds);
        }
        piece->mAlreadyTicked = true;
    }
}

void Board::UpdateWhirl(Puzzle* whirl, float& longest, std::set<int>&)
{
    Ship* ship = GetShip();
    if (!whirl || !ship || whirl->mClaimed)
        return;
    const int c = whirl->GetColumn();
    const int r = whirl->GetRow();
    const int stepX = clampStep(ship->GetColumn() - c);
    const int stepY = clampStep(ship->GetRow() - r);
    Puzzle* next = GetPuzzle(c + stepX, r + stepY);
    if (!next || next == whirl || next->mClaimed)
        return;

    if (next == ship) {
        // The whirl dissolves into the ship; a calm sea piece takes its cell.
        whirl->mClaimed = true;
        ship->mClaimed = true;
        DefinitionsManager* store = DefinitionsManager::getInstance();
        const kiln::Vec2 shipCell = GetCellPosition(ship->GetColumn(), ship->GetRow());
        // Gone for the rules at once; it fades out on the ship after its move.
        RemovePuzzle(whirl, 0.5f, 0.01f);
        if (Puzzle* calm = store ? Puzzle::create(store->GetPuzzleDefinition(28)) : nullptr) {
            calm->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
            PlacePuzzle(calm, c, r);
            calm->setLocalZOrder(ship->getLocalZOrder());
            StorePuzzle(calm, c, r);
        }
        whirl->setLocalZOrder(ship->getLocalZOrder());
        ship->setLocalZOrder(ship->getLocalZOrder() + 1);
        whirl->SetCell(-1, -1);
        // The removal may have lifted it into the scene: the ship's cell in
        // whatever holds it now.
        kiln::Node* holder = whirl->getParent();
        const kiln::Vec2 target = holder && holder != this ? holder->convertToNodeSpace(convertToWorldSpace(shipCell)) : shipCell;
        runTagged(whirl, kiln::MoveTo::create(0.5f, target));
        ship->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.5f),
                                               kiln::CallFunc::create([ship] { ship->ShowHighlight(); })));
        longest = std::max(longest, 0.5f);
        dispatchEvent(new ORVEvent("Achievement event obstacle activated", kORVAchievementEventObstacleFired,
                                   new ORVEventData<int>(kWhirl)));
        if (mShipHit != ship) {
            if (mShipHit)
                mShipHit->release();
            ship->retain();
            mShipHit = ship;
        }
        return;
    }

    if (next->GetPuzzleId() == kWhirl) {
        // Blocked by another whirl: a side step on the axis that brings it
        // nearer the ship; equally near sides are both candidates.
        Puzzle* across = stepX != 0 ? GetPuzzle(c + stepX, r) : nullptr;
        Puzzle* along = stepY != 0 ? GetPuzzle(c, r + stepY) : nullptr;
        const double dAcross = cellDistance(c + stepX, r, ship);
        const double dAlong = cellDistance(c, r + stepY, ship);
        auto usable = [](Puzzle* p) { return p && !p->mClaimed && p->GetPuzzleId() != kWhirl; };
        std::vector<Puzzle*> candidates;
        if (dAcross < dAlong) {
            if (usable(across))
                candidates.push_back(across);
        } else if (dAlong < dAcross) {
            if (usable(along))
                candidates.push_back(along);
        } else {
            if (usable(across))
                candidates.push_back(across);
            if (usable(along))
                candidates.push_back(along);
        }
        if (candidates.empty())
            return;
        whirl->mClaimed = true;
        Puzzle* picked = candidates[static_cast<size_t>(PickSpreadIndex(static_cast<int>(candidates.size())))];
        picked->mClaimed = true;
        SwapWhirlWithPuzzle(whirl, picked, 0.5f);
        longest = std::max(longest, 0.5f);
        return;
    }

    whirl->mClaimed = true;
    next->mClaimed = true;
    SwapWhirlWithPuzzle(whirl, next, 0.5f);
    longest = std::max(longest, 0.5f);
}

void Board::SwapWhirlWithPuzzle(Puzzle* whirl, Puzzle* piece, float duration)
{
    if (!whirl || !piece)
        return;
    const int wc = whirl->GetColumn();
    const int wr = whirl->GetRow();
    const int pc = piece->GetColumn();
    const int pr = piece->GetRow();
    whirl->retain();
    piece->retain();
    ClearCell(wc, wr);
    ClearCell(pc, pr);
    StorePuzzle(whirl, pc, pr);
    StorePuzzle(piece, wc, wr);
    whirl->setPosition(GetCellPosition(pc, pr));
    piece->setPosition(GetCellPosition(wc, wr));
    whirl->release();
    piece->release();
    if (whirl->GetContainer())
        whirl->GetContainer()->setScale(0.0f);
    if (piece->GetContainer()) {
        piece->GetContainer()->setScale(0.0f);
        piece->GetContainer()->setRotation(180.0f);
    }

    // Look-alikes shrink away in the old cells while the real pieces grow
    // in the new ones.
    DefinitionsManager* store = DefinitionsManager::getInstance();
    auto lookAlike = [&](int kind, int column, int row, int z) -> Puzzle* {
        Puzzle* copy = store ? Puzzle::create(store->GetPuzzleDefinition(kind)) : nullptr;
        if (!copy)
            return nullptr;
        copy->mClaimed = true;
        copy->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
        copy->setPosition(GetCellPosition(column, row));
        addChild(copy, z);
        return copy;
    };
    Puzzle* whirlCopy = lookAlike(whirl->GetPuzzleId(), wc, wr, piece->getLocalZOrder() + 1);
    Puzzle* pieceCopy = lookAlike(piece->GetPuzzleId(), pc, pr, whirl->getLocalZOrder() + 1);

    const float pieceScale = Puzzle::GetPieceScale();
    runTagged(whirl->GetContainer(), kiln::EaseSineOut::create(kiln::ScaleTo::create(duration, pieceScale)));
    runTagged(piece->GetContainer(),
              kiln::Spawn::create(kiln::EaseSineOut::create(kiln::RotateBy::create(duration, 180.0f)),
                                  kiln::EaseSineOut::create(kiln::ScaleTo::create(duration, pieceScale))));
    if (whirlCopy)
        runTagged(whirlCopy, kiln::Sequence::create(kiln::EaseSineOut::create(kiln::ScaleTo::create(duration, 0.0f)),
                                                    kiln::DelayTime::create(duration), kiln::RemoveSelf::create(true)));
    if (pieceCopy)
        runTagged(pieceCopy,
                  kiln::Sequence::create(kiln::Spawn::create(kiln::EaseSineOut::create(kiln::RotateBy::create(duration, 180.0f)),
                                                             kiln::EaseSineOut::create(kiln::ScaleTo::create(duration, 0.0f))),
                                         kiln::DelayTime::create(duration), kiln::RemoveSelf::create(true)));
}

void Board::ShuffleBoardIfNeeded()
{
    if (!mShipHit) {
        ChangeState(BOARD_STATE_NO_MORE_MOVES);
        return;
    }
    Puzzle* ship = mShipHit;
    mShipHit = nullptr;
    const kiln::Vec2 centre = GetCellPosition(ship->GetColumn(), ship->GetRow()) + kiln::Vec2(0, 50);
    // Cells are numbered column x rows + row, as the shuffle numbers them.
    ShufflePuzzles(centre, {ship->GetColumn() * GetRowCount() + ship->GetRow()});
    ship->release();
    ChangeStateAfter(BOARD_STATE_NO_MORE_MOVES, 0.6f);
}
