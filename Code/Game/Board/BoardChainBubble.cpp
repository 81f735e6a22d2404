// The bubble over a chain: which one the chain asks for while it grows and
// shrinks (what it yields, the minimum length, a treasure hunt's progress, a
// morpher's progress, the sea's used-up isles) and when it is due at all.
// The board keeps the bubble's type, count and face; the scene, when there
// is one, holds the bubble itself.
#include <algorithm>

#include "Audio/AudioManager.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/SeaBoard.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "Data/ChestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/MineralDefinition.h"
#include "Data/VillageRules.h"
#include "kiln/base/Log.h"

namespace {
constexpr int kGas = 36;
constexpr int kSoundMorpherEnough = 92;
constexpr int kSoundTreasureComplete = 120;
constexpr int kSoundTreasureLocked = 121;


// Types 1, 3, 5, 7 and 8 give way to a chain's count bubble.
bool isTemporaryType(int type)
{
    return type == 1 || type == 3 || type == 5 || type == 7 || type == 8;
}

// The picture a morpher's bubble starts from: the active puzzle of the
// first group the morphing kind joins.
int morpherSourcePuzzle(const PuzzleDefinition* morpher)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store || !morpher || morpher->connections.groupIds.empty())
        return 0;
    const PuzzleDefinition* active = store->GetActivePuzzleOfGroup(*morpher->connections.groupIds.begin());
    return active ? active->id : 0;
}
} // namespace

int Board::GetChainResultPuzzleId() const
{
    if (mChain.empty())
        return 0;
    const int first = mChain.front()->GetPuzzleId();
    if (PuzzleDefinition::IsTreasureMap(first) || PuzzleDefinition::IsTreasureChest(first))
        return first;
    for (const Puzzle* piece : mChain)
        if (piece->GetPuzzleId() != first)
            return 0;
    return first;
}

Puzzle* Board::GetFirstHitPointObstacle() const
{
    for (Puzzle* piece : mObstacles)
        if (PuzzleDefinition::HasHitPoints(piece->GetPuzzleId()))
            return piece;
    return nullptr;
}

bool Board::IsNextCollectibleBubbleDue(int mode)
{
    if (mChain.empty())
        return false;
    Puzzle* head = mChain.front();
    const auto* sea = dynamic_cast<const SeaBoard*>(this);
    if (sea && !sea->CanStartIslandChain(head) && !head->IsShip())
        return true;
    if (mChainStartsOnMap || PuzzleDefinition::IsTreasureChest(head->GetPuzzleId()))
        return true;

    const int kind = GetChainResultPuzzleId();
    bool due = !mRules || mRules->IsPuzzleAvailable(mBoardKind);
    if (due && kind != 0) {
        DefinitionsManager* store = DefinitionsManager::getInstance();
        due = store && GetChainResultDefinition(store->GetPuzzleDefinition(kind)) != nullptr;
    }
    if (due && kind == kGas && !(mRules && mRules->ChainRuleSwitch) &&
        std::any_of(mChain.begin(), mChain.end(),
                    [](const Puzzle* p) { return p->GetPuzzleId() == kGas && p->IsObstacleActive(); }))
        due = false;

    // A chain still too short for its first piece asks for the minimum
    // length: at once for kinds of four and more, or when two pieces are
    // drawn and no chain long enough can start from the first.
    const int minimum = head->GetMinimumChainLength();
    const int length = static_cast<int>(mChain.size());
    if (!mShowCollectibleBubble && length > 0 && length < minimum) {
        if (!mMorpherChain && !mChainStartsOnMap && !mChainStartsOnGas &&
            (minimum >= 4 || (length == 2 && !CanChainFrom(head)))) {
            mShowCollectibleBubble = true;
            due = true;
        }
    } else if (mShowCollectibleBubble && length >= minimum) {
        mShowCollectibleBubble = false;
    }

    if (mode == 1)
        return due || mMorpherChain;
    if (mode == 0)
        return mMorpherChain || (length > 1 && due);
    return due;
}

void Board::UpdateChainBubble(const kiln::Vec2& point)
{
    const kiln::Vec2 world = convertToWorldSpace(point);
    const int kind = GetChainResultPuzzleId();
    if (!IsNextCollectibleBubbleDue(0)) {
        HideBubble();
        return;
    }
    Puzzle* head = mChain.front();
    const int length = static_cast<int>(mChain.size());
    const auto* sea = dynamic_cast<const SeaBoard*>(this);
    if (sea && !sea->CanStartIslandChain(head) && !head->IsShip() &&
        !PuzzleDefinition::IsTreasureChest(head->GetPuzzleId())) {
        HideBubble();
        showChainBubble(7, 0, world);
        return;
    }

    if (mMorpherChain) {
        kiln::log("Morpher chain");
        for (Puzzle* piece : mChain) {
            if (!PuzzleDefinition::IsMorpher(piece->GetPuzzleId()))
                continue;
            auto entry = mMorphersTable.find(piece->GetPuzzleId());
            if (entry == mMorphersTable.end() || !entry->second)
                continue;
            const int shown = mBubbleType;
            HideBubble();
            const int required = entry->second->chainThreshold;
            const bool enough = required < length;
            if (shown == 5 && enough)
                AudioManager::PlaySoundIfAny(kSoundMorpherEnough);
            showChainBubble(enough ? 6 : 5, piece->GetPuzzleId(), world);
            setBubbleCount(required - length + 1);
            return;
        }
        return;
    }

    Puzzle* hitPoints = GetFirstHitPointObstacle();
    if ((!mChainStartsOnMap && !PuzzleDefinition::IsTreasureChest(head->GetPuzzleId())) || hitPoints) {
        if (mShowCollectibleBubble) {
            HideBubble();
            showChainBubble(8, head->GetPuzzleId(), world);
            return;
        }
        if (IsBubbleShown() && isTemporaryType(mBubbleType))
            HideBubble();
        const int per = GetPiecesPerResult(kind);
        const int count = per > 0 ? length / per : 0;
        if (!IsBubbleShown()) {
            showChainBubble(sea ? 4 : 0, hitPoints ? hitPoints->GetPuzzleId() : kind, world);
            setBubbleCount(count);
        } else if (mBubbleType == 0 || mBubbleType == 4) {
            setBubbleCount(count);
            if (mScene)
                mScene->PlaceNextCollectibleBubble(world);
        }
        return;
    }

    // A treasure hunt: the map (or chest) alone shows the pair, a longer
    // chain the way still to go, the chest once reached.
    if (length == 1) {
        HideBubble();
        showChainBubble(3, kind, world);
        return;
    }
    const bool justShown = mBubbleType != 2;
    if (justShown) {
        HideBubble();
        showChainBubble(2, kind, world);
    }
    const bool chestInChain = std::any_of(mChain.begin(), mChain.end(), [](const Puzzle* p) {
        return PuzzleDefinition::IsTreasureChest(p->GetPuzzleId());
    });
    if (IsPairedEndsChain()) {
        setBubbleFace(1);
        if (!sea || length == mChestPathLength + 1)
            AudioManager::PlaySoundIfAny(kSoundTreasureComplete);
    } else if (chestInChain) {
        setBubbleFace(2);
        if (PuzzleDefinition::IsTreasureChest(mChain.back()->GetPuzzleId()) || justShown)
            AudioManager::PlaySoundIfAny(kSoundTreasureLocked);
    } else {
        setBubbleCount(std::max(mChestPathLength + 1 - length, 0));
    }
}

void Board::showNextCollectibleBubble()
{
    if (mChain.empty())
        return;
    // A chain's own bubble stays; only nothing, or another conversion or
    // treasure pair, gives way to the conversion.
    const bool replaceable = !IsBubbleShown() || mBubbleType == 1 || mBubbleType == 3;
    if (!replaceable || !IsNextCollectibleBubbleDue(1))
        return;
    HideBubble();
    showChainBubble(1, GetChainResultPuzzleId(), convertToWorldSpace(mLastTouchPoint));
}

void Board::showChainBubble(int type, int puzzleId, const kiln::Vec2& worldPoint)
{
    mBubbleType = type;
    mBubbleCount = 0;
    mBubbleFace = 0;
    if (!mScene)
        return;
    NextCollectibleBubble* bubble = nullptr;
    if (type == 2 || type == 3) {
        NextCollectibleBubble::Goal goal;
        goal.kind = mBoardKind;
        goal.groupId = mTreasureChest ? mTreasureChest->pathGroupId : -1;
        goal.count = std::max(mChestPathLength + 1 - static_cast<int>(mChain.size()), 0);
        goal.shipLevel = mRules && mRules->Sea ? mRules->Sea->ShipLevel : 1;
        bubble = NextCollectibleBubble::createForGoal(mScene, &goal, puzzleId, type);
    } else if (type == 5 || type == 6) {
        auto entry = mMorphersTable.find(puzzleId);
        DefinitionsManager* store = DefinitionsManager::getInstance();
        if (entry != mMorphersTable.end() && entry->second && store) {
            NextCollectibleBubble::Morpher morpher;
            morpher.sourcePuzzleId = morpherSourcePuzzle(store->GetPuzzleDefinition(puzzleId));
            morpher.neededLength = entry->second->chainThreshold - static_cast<int>(mChain.size()) + 1;
            morpher.turnsInto = entry->second->puzzleId;
            bubble = NextCollectibleBubble::createForMorpher(mScene, &morpher, puzzleId, type);
        }
    } else if (type == 7) {
        bubble = NextCollectibleBubble::createForSeaIsle(mScene, type);
    } else {
        bubble = NextCollectibleBubble::create(mScene, puzzleId, type);
    }
    if (bubble) {
        mScene->SetNextCollectibleBubble(bubble, worldPoint);
    } else {
        // Nothing to show (no next collectible on this board).
        mScene->RemoveNextCollectibleBubble();
        mBubbleType = -1;
    }
}

void Board::setBubbleCount(int count)
{
    mBubbleCount = count;
    if (NextCollectibleBubble* bubble = mScene ? mScene->GetNextCollectibleBubble() : nullptr)
        bubble->SetCount(count);
}

void Board::setBubbleFace(int face)
{
    mBubbleFace = face;
    NextCollectibleBubble* bubble = mScene ? mScene->GetNextCollectibleBubble() : nullptr;
    if (!bubble)
        return;
    if (face == 1)
        bubble->ShowChest();
    else if (face == 2)
        bubble->ShowLock();
}
