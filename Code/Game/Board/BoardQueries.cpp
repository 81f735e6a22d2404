// The board's small queries and board-wide operations: the neighbours and
// targets the obstacle steps pick from, group lists and collections, kind
// changes and conversions, and the next-puzzle setting.
#include <algorithm>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Data/ChestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageRules.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "kiln/base/Log.h"

namespace {
// A kind's family: the definition's conversion category (what an animal
// may eat, what a conversion turns into what).
int familyOf(const Puzzle* piece)
{
    // A missing piece or a piece without a definition gets family -1, so callers can compare
    // families without checking for null first.
    const PuzzleDefinition* definition = piece ? piece->GetDefinition() : nullptr;
    return definition ? definition->category : -1;
}
} // namespace

// Looks at the square of cells around the piece, clamped to the grid: up to eight neighbours in
// the middle of the board, three for a piece at column 0, row 0. The order of the result is fixed
// by the scan, so a caller that picks by index depends on it.
std::vector<Puzzle*> Board::GetNeighboursOfFamily(Puzzle* piece, int family) const
{
    std::vector<Puzzle*> found;
    if (!piece)
        return found;
    const int c = piece->GetColumn();
    const int r = piece->GetRow();
    // Row by row from the lowest, in each row from the lowest column.
    for (int j = std::max(r - 1, 0); j <= std::min(r + 1, GetRowCount() - 1); ++j)
        for (int i = std::max(c - 1, 0); i <= std::min(c + 1, GetColumnCount() - 1); ++i) {
            Puzzle* other = GetPuzzle(i, j);
            // A claimed piece is already the target of another pick, so it is not offered again.
            if (other && other != piece && !other->mClaimed && familyOf(other) == family)
                found.push_back(other);
        }
    return found;
}

// Sorts the free pieces of a family into three lists and returns the first that isn't empty:
// preferred, then plain, then avoided. With two plain pieces and one avoided piece the result is
// the two plain ones; the avoided piece is returned only when nothing else is left. A property of
// 0 switches that preference off.
std::vector<Puzzle*> Board::GetTargetCandidates(int family, int preferredProperty, int avoidedProperty) const
{
    std::vector<Puzzle*> preferred;
    std::vector<Puzzle*> plain;
    std::vector<Puzzle*> avoided;
    // Where the board announces kinds seen for the first time, a kind the
    // player has not unlocked yet (still in its bushes) is no animal's prey.
    const Profile* profile = Profile::getInstance();
    // Without rules, without discovery tracking or without a profile, locked kinds count as
    // targets like the others.
    const bool onlyUnlocked = mRules && mRules->TracksDiscoveries && profile;
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece || piece->mClaimed || piece->mRevealed || familyOf(piece) != family)
                continue;
            if (onlyUnlocked && !profile->IsPuzzleUnlocked(piece->GetPuzzleId()))
                continue;
            const PuzzleDefinition* definition = piece->GetDefinition();
            // The preferred test comes first, so a piece with both properties counts as preferred.
            if (preferredProperty != 0 && definition->HasProperty(preferredProperty))
                preferred.push_back(piece);
            else if (!preferred.empty())
                continue; // the other lists will not be used
            else if (avoidedProperty != 0 && definition->HasProperty(avoidedProperty))
                avoided.push_back(piece);
            else
                plain.push_back(piece);
        }
    if (!preferred.empty())
        return preferred;
    if (!plain.empty())
        return plain;
    return avoided;
}

// Picks one of the target candidates with equal weight per list entry and claims it. Null means
// the family has no free target.
Puzzle* Board::PickRandomTarget(int family, int preferredProperty, int avoidedProperty)
{
    const std::vector<Puzzle*> candidates = GetTargetCandidates(family, preferredProperty, avoidedProperty);
    if (candidates.empty())
        return nullptr;
    // The empty check above must stay before this, since a remainder by zero is undefined. With
    // five candidates, a random number of 17 picks index 2.
    Puzzle* target = candidates[static_cast<size_t>(GameRandom::Next()) % candidates.size()];
    // The claim keeps later picks off this piece, because the candidate searches skip claimed
    // pieces. Nothing here takes it back if the caller drops the target.
    target->mClaimed = true;
    return target;
}

Puzzle* Board::PickJumpTarget(Puzzle* piece)
{
    if (!piece)
        return nullptr;
    std::vector<Puzzle*> candidates;
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* other = GetPuzzle(c, r);
            // Special pieces and pieces within distance 1 are left out, so a jump goes at least
            // two cells far by the board's own distance measure.
            if (!other || other->mClaimed || PuzzleDefinition::IsSpecialPiece(other->GetPuzzleId()) ||
                GetCellDistance(piece, other) <= 1)
                continue;
            candidates.push_back(other);
        }
    if (candidates.empty())
        return nullptr;
    Puzzle* target = candidates[static_cast<size_t>(GameRandom::Next()) % candidates.size()];
    target->mClaimed = true;
    return target;
}

// Hands mode and kind to the factory if there is one. The shown kind and the state change follow
// even without a factory, so calling this also returns the board to waiting for input.
void Board::SetNextPuzzle(int mode, int kind, bool showInBar)
{
    if (mFactory)
        mFactory->SetSpawningMode(mode, kind);
    // The time bar shows the kind to come only in mode 1 when asked.
    mNextPuzzleShown = mode == 1 && showInBar ? kind : 0;
    ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
}

int Board::GetChestDefinitionValue() const
{
    // The value after the id in the chest record: its image number.
    return mTreasureChest ? mTreasureChest->chestImageNumber : 0;
}

// Claimed and revealed pieces count here too, so true does not promise that a target search for
// the same family finds anything.
bool Board::HasPuzzleOfFamily(int family) const
{
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r); piece && familyOf(piece) == family)
                return true;
    return false;
}

// Lists each matching piece once. With includeCovered, a piece outside the group is also asked for
// its partner, and that partner is listed if it belongs to the group.
std::vector<Puzzle*> Board::GetPuzzlesOfGroup(int group, bool includeCovered) const
{
    std::vector<Puzzle*> found;
    auto inGroup = [group](const Puzzle* piece) {
        return piece && piece->GetDefinition() && piece->GetDefinition()->groupId == group;
    };
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece)
                continue;
            if (inGroup(piece)) {
                // The piece may already be in the list as the partner of one met earlier in the
                // scan.
                if (std::find(found.begin(), found.end(), piece) == found.end())
                    found.push_back(piece);
                continue;
            }
            // The partner of a piece of kind 263 is never taken as covered.
            if (!includeCovered || piece->GetPuzzleId() == 263)
                continue;
            Puzzle* covered = piece->GetPartner();
            if (inGroup(covered) && std::find(found.begin(), found.end(), covered) == found.end())
                found.push_back(covered);
        }
    return found;
}

// Covered pieces are collected as well. The returned 0.5 is fixed and does not depend on how many
// pieces were found.
float Board::CollectPuzzlesOfGroup(int group)
{
    std::vector<Puzzle*> pieces = GetPuzzlesOfGroup(group, true);
    CollectPuzzles(pieces, 0, 0);
    return 0.5f;
}

// Covers a square, not a circle, and includes the centre: radius 1 spans 9 cells, radius 2 spans
// 25, less whatever lies off the grid.
void Board::CollectPuzzlesAround(Puzzle* centre, int radius)
{
    if (!centre)
        return;
    std::vector<Puzzle*> pieces;
    for (int dc = -radius; dc <= radius; ++dc)
        for (int dr = -radius; dr <= radius; ++dr) {
            const int c = centre->GetColumn() + dc;
            const int r = centre->GetRow() + dr;
            if (c < 0 || r < 0 || c >= GetColumnCount() || r >= GetRowCount())
                continue;
            if (Puzzle* piece = GetPuzzle(c, r); piece && piece->IsOrdinaryPiece())
                pieces.push_back(piece);
        }
    CollectPuzzles(pieces, 0, 0);
}

void Board::ChangePuzzlesOfKind(int fromKind, int toKind)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    PuzzleDefinition* target = store ? store->GetPuzzleDefinition(toKind) : nullptr;
    int changed = 0;
    if (target)
        for (Puzzle* piece : GetPuzzlesOfKind(fromKind)) {
            // Both removals run while the piece still has its old kind, and both additions after
            // the change, so the board's bookkeeping follows the new kind.
            RemoveObstacle(piece);
            RemoveMorpher(piece);
            piece->ChangeType(target);
            AddObstacle(piece);
            AddMorpher(piece);
            ++changed;
        }
    else
        kiln::log("Board::ChangePuzzlesOfKind() no puzzle %d", toKind);
    Profile* profile = Profile::getInstance();
    // A count above zero implies that target is not null, which makes the access to it below
    // valid. The search of the queue keeps a kind from being announced twice.
    if (changed > 0 && mRules && mRules->TracksDiscoveries && profile && !profile->IsPuzzleUnlocked(toKind) &&
        target->isDiscoverable &&
        std::find(mDiscoveryQueue.begin(), mDiscoveryQueue.end(), target) == mDiscoveryQueue.end())
        mDiscoveryQueue.push_back(target);
    ApplyNextPuzzleGroupTint();
    // The state changes even when no piece was changed or the kind is unknown.
    ChangeState(BOARD_STATE_DISCOVERING_NEW_PUZZLES);
}

// Turns each piece of one family into the other family's piece of the same tier. A piece whose
// tier has no counterpart stays as it is.
void Board::ConvertPuzzles(int fromFamily, int toFamily)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return;
    const std::vector<PuzzleDefinition*> targets = store->GetPuzzlesOfCategory(toFamily);
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece || familyOf(piece) != fromFamily)
                continue;
            // The last definition of the target family on the piece's tier.
            PuzzleDefinition* match = nullptr;
            // The loop runs on after a match, so the last one wins: with target tiers 1, 2, 2, a
            // tier 2 piece becomes the third definition.
            for (PuzzleDefinition* definition : targets)
                if (definition->tier == piece->GetDefinition()->tier)
                    match = definition;
            if (match)
                piece->ChangeType(convertedKind(match));
        }
    // Runs once after the whole scan, so the tint also reaches pieces that have just become kind
    // 269.
    afterConversion();
    ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
}

PuzzleDefinition* Board::convertedKind(PuzzleDefinition* match) const
{
    return match;
}

void Board::afterConversion()
{
    ApplyNextPuzzleGroupTint();
}

void Board::TintPuzzlesOfKind269(int kind)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const PuzzleDefinition* definition = store ? store->GetPuzzleDefinition(kind) : nullptr;
    if (!definition)
        return;
    for (Puzzle* piece : GetPuzzlesOfKind(269))
        piece->SetTint(definition->tintColor);
}

void Board::ApplyNextPuzzleGroupTint()
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    // A negative group means none is set; group 0 is a valid one.
    if (mNextPuzzleGroup < 0 || !store)
        return;
    // With no active puzzle in the group, the pieces keep the tint they have.
    if (const PuzzleDefinition* active = store->GetActivePuzzleOfGroup(mNextPuzzleGroup))
        TintPuzzlesOfKind269(active->id);
}
