// Obstacles that act without moving: the farm's background pieces push the
// piece standing on them off the board (state 12), and the mine's methane
// gas warns for one move and then explodes (states 15 and 16).
#include <algorithm>

#include "Audio/AudioManager.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"

namespace {
// The obstacle steps test these same kinds as bare numbers (36, 264, 11 and 37), so an id changed
// here has to change there too.
constexpr int kGas = 36;
constexpr int kBackground = 263;
constexpr int kLava = 264;
constexpr int kEarth = 11;
constexpr int kRubble = 37;

bool isTreasure(const Puzzle* piece)
{
    // The null test lets callers pass in the content of an empty cell.
    return piece && (PuzzleDefinition::IsTreasureMap(piece->GetPuzzleId()) ||
                     PuzzleDefinition::IsTreasureChest(piece->GetPuzzleId()));
}

} // namespace

// ---------------------------------------------------------------------------
// Immovables

void Board::UpdateObstacles_Immovables()
{
    if (mObstacles.empty()) {
        ChangeState(BOARD_STATE_UPDATING_MORPHERS);
        return;
    }
    std::vector<Puzzle*> pushed;
    for (size_t i = 0; i < mObstacles.size(); ++i) {
        Puzzle* background = mObstacles[i];
        // TickObstacle stands last in the test, so a piece of another kind, or one already ticked,
        // is not counted down here.
        if (background->GetPuzzleId() != kBackground || background->mAlreadyTicked || !background->TickObstacle())
            continue;
        Puzzle* standing = GetPuzzle(background->GetColumn(), background->GetRow());
        // A push needs a link that still holds: another piece is in the cell and names this
        // background piece as its partner. A background piece that has already risen finds itself
        // there and is passed over.
        if (!standing || standing == background || standing->GetPartner() != background)
            continue;
        if (standing->GetDefinition() && standing->GetDefinition()->HasProperty(32))
            continue; // immune to being pushed
        if (std::find(pushed.begin(), pushed.end(), standing) == pushed.end())
            pushed.push_back(standing);
    }
    for (Puzzle* piece : pushed) {
        if (piece->GetPuzzleId() == kBackground) {
            OnPuzzleRemoved(piece);
            RemovePuzzle(piece, 0.2f, 0.0f, false, true, true);
            continue;
        }
        Puzzle* background = piece->GetPartner();
        const int column = piece->GetColumn();
        const int row = piece->GetRow();
        piece->SetPartner(nullptr);
        // Pushed off by the bale: the burst is the bale's, not the piece's.
        RemovePuzzle(piece, 0.2f, 0.0f, false, true, true, background->GetPuzzleId());
        // The background piece rises into the emptied cell once the pushed
        // piece is gone.
        background->runAction(kiln::Sequence::create(
            kiln::DelayTime::create(0.25f), kiln::CallFunc::create([this, background, column, row] {
                // The 0.25 s wait outlasts the 0.2 s removal, and the state changes at 0.35 s, so
                // the morpher step starts after the background piece has risen. From then on it is
                // an ordinary piece in its cell, out of the obstacle and background lists.
                RemoveObstacle(background);
                RemoveBackgroundPiece(background);
                background->SetPartner(nullptr);
                if (!GetPuzzle(column, row))
                    StorePuzzle(background, column, row);
            })));
    }
    if (!pushed.empty()) {
        AudioManager::PlaySoundIfAny(157);
        ChangeStateAfter(BOARD_STATE_UPDATING_MORPHERS, 0.35f);
    } else {
        ChangeState(BOARD_STATE_UPDATING_MORPHERS);
    }
}

// ---------------------------------------------------------------------------
// Gas groups

void Board::ResetGasGroups()
{
    // Groups and marks have to go together: BuildGasGroups passes over gas that is still marked,
    // which would then belong to no group.
    mGasGroups.clear();
    for (Puzzle* piece : mObstacles)
        if (piece->GetPuzzleId() == kGas)
            piece->mObstacleGroup = false;
    // Gas outside the obstacle list (the final collection empties it) is
    // grouped again all the same.
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r); piece && piece->GetPuzzleId() == kGas)
                piece->mObstacleGroup = false;
}

// The first unmarked gas met starts a flood fill that marks all it reaches, so later cells of the
// same group are skipped and no gas lands in two groups. Gas with no gas beside it forms a group
// of one.
void Board::BuildGasGroups()
{
    ResetGasGroups();
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece || piece->GetPuzzleId() != kGas || piece->mObstacleGroup)
                continue;
            std::vector<Puzzle*> group;
            CollectGasGroup(piece, group);
            mGasGroups.push_back(std::move(group));
        }
}

// Depth-first fill over the eight neighbour directions. The start itself is not tested, so callers
// must pass unmarked gas.
void Board::CollectGasGroup(Puzzle* start, std::vector<Puzzle*>& group)
{
    if (!start)
        return;
    group.push_back(start);
    // The mark is set before the recursion, or two adjacent gas pieces would call each other
    // without end.
    start->mObstacleGroup = true;
    for (int direction = 0; direction < 8; ++direction) {
        Puzzle* next = GetNeighbour(start, direction);
        if (next && next->GetPuzzleId() == kGas && !next->mObstacleGroup)
            CollectGasGroup(next, group);
    }
}

// Null, another kind or marked gas gives an empty group. The fill leaves its marks behind, so
// asking twice for the same group gives nothing the second time unless the marks are cleared in
// between.
std::vector<Puzzle*> Board::GetGasGroup(Puzzle* piece)
{
    std::vector<Puzzle*> group;
    if (piece && piece->GetPuzzleId() == kGas && !piece->mObstacleGroup)
        CollectGasGroup(piece, group);
    return group;
}

// Lava calls this for gas beside or below it. The blast waits for ExplodeQueuedGasGroups, after
// the changers' walk, so the gas does not change kind in the middle of it. A queued group needs
// neither a warning nor a size of three: a single gas piece goes off too.
void Board::QueueGasGroupOf(Puzzle* gas)
{
    if (!gas || gas->GetPuzzleId() != kGas)
        return;
    auto queued = [this](const Puzzle* piece) {
        return std::any_of(mGasGroupsToExplode.begin(), mGasGroupsToExplode.end(),
                           [piece](const std::vector<Puzzle*>& group) {
                               return std::find(group.begin(), group.end(), piece) != group.end();
                           });
    };
    if (queued(gas))
        return; // its group is already on its way
    // Grouping marks left from an earlier pass (a resumed board has them
    // until its first move ends) must not hide the group: only the groups
    // queued in this pass count as taken.
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r); piece && piece->GetPuzzleId() == kGas && !queued(piece))
                piece->mObstacleGroup = false;
    std::vector<Puzzle*> group = GetGasGroup(gas);
    if (!group.empty())
        mGasGroupsToExplode.push_back(std::move(group));
}

void Board::ExplodeQueuedGasGroups()
{
    std::vector<std::vector<Puzzle*>> queued;
    // The swap empties the member before the first blast, so a group queued meanwhile waits for
    // the next call instead of growing the vector being walked.
    queued.swap(mGasGroupsToExplode);
    for (std::vector<Puzzle*>& group : queued)
        ExplodeGasGroup(group);
}

// Ripe means warned in an earlier move. When three gas pieces first join, none is active and
// nothing explodes here; UpdateGasWarnings then activates them and sets mActivatedThisTurn.
// CleanupAfterMove clears that flag, so the next move's pass explodes them if they still form a
// group of three. One ripe piece is enough to take newly joined gas along.
bool Board::ExplodeRipeGasGroups()
{
    bool exploded = false;
    // Exploding changes pieces, never the list of groups built for this pass.
    std::vector<std::vector<Puzzle*>> groups = mGasGroups;
    for (std::vector<Puzzle*>& group : groups) {
        if (group.size() < 3)
            continue;
        const bool ripe = std::any_of(group.begin(), group.end(), [](const Puzzle* piece) {
            return piece->IsObstacleActive() && !piece->mActivatedThisTurn;
        });
        // The call stands left of the ||, or a second ripe group would be skipped once the first
        // had exploded.
        if (ripe)
            exploded = ExplodeGasGroup(group) || exploded;
    }
    return exploded;
}

// Map and chest go together, whichever of them was hit. Lava uses this as well as the gas blast.
void Board::DestroyTreasure()
{
    postEvent(kORVEventMapDestroyed, "Map destroyed");
    mMapOnBoard = false;
    mChestOnBoard = false;
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r); isTreasure(piece))
                piece->ChangeTypeWithExplosionAnimation(kEarth, 0.0f);
    mMapPiece = nullptr;
    mChestPiece = nullptr;
    if (mFactory)
        mFactory->SetMapsEnabled(true, true);
}

// Pieces change kind in their cells, so the blast opens no holes to refill. The result is true
// even for an empty group.
bool Board::ExplodeGasGroup(std::vector<Puzzle*>& group)
{
    if (group.empty())
        return true;
    dispatchEvent(new ORVEvent("Achievement event obstacle activated", kORVAchievementEventObstacleFired,
                               new ORVEventData<int>(group.front()->GetPuzzleId())));
    std::vector<Puzzle*> blast;
    auto add = [&blast](Puzzle* piece) {
        if (piece && std::find(blast.begin(), blast.end(), piece) == blast.end())
            blast.push_back(piece);
    };
    for (Puzzle* gas : group) {
        for (Puzzle* neighbour : GetNeighbourSet(gas, false, false))
            add(neighbour);
        add(gas);
        // The gas leaves the lists first; a piece that draws gas again below is put back into
        // mObstacles.
        RemoveObstacle(gas);
        RemoveMorpher(gas);
        RemoveBackgroundPiece(gas);
    }
    // A blown-up map or chest ends the treasure hunt as lava and moles end it:
    // both flags and both references go, so nothing points at rubble.
    if (std::any_of(blast.begin(), blast.end(), isTreasure)) {
        // Treasures leave the blast while their ids still identify them. Otherwise the draws below
        // would change again what DestroyTreasure turns to earth.
        std::erase_if(blast, isTreasure);
        DestroyTreasure();
    }
    // Cell order, so the draws below replay alike.
    std::stable_sort(blast.begin(), blast.end(), [](const Puzzle* a, const Puzzle* b) {
        return a->GetColumn() != b->GetColumn() ? a->GetColumn() < b->GetColumn() : a->GetRow() < b->GetRow();
    });
    for (Puzzle* piece : blast) {
        // Lava stays as it is and uses up no draw.
        if (piece->GetPuzzleId() == kLava)
            continue;
        // One draw settles the new kind: 0.05 gives gas, 0.3 earth and 0.7 rubble.
        const double r = GameRandom::NextUnit();
        const bool wasGas = piece->GetPuzzleId() == kGas;
        int kind;
        RemoveMorpher(piece);
        if (r < 0.1) {
            kind = kGas;
            // A neighbour that already was an obstacle is still listed, so the search prevents a
            // second entry.
            if (std::find(mObstacles.begin(), mObstacles.end(), piece) == mObstacles.end())
                mObstacles.push_back(piece);
        } else {
            RemoveObstacle(piece);
            RemoveBackgroundPiece(piece);
            kind = r < 0.5 ? kEarth : kRubble;
        }
        piece->ChangeTypeWithExplosionAnimation(kind, wasGas ? 0.0f : 0.2f);
    }
    AudioManager::PlaySoundIfAny(11);
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0.05f), kiln::CallFunc::create([] { AudioManager::PlaySoundIfAny(11); })));
    return true;
}

void Board::UpdateGasExplosions()
{
    // After an explosion this state runs again on freshly built groups. The run that explodes
    // nothing leaves groups that match the board, and UpdateGasWarnings relies on them.
    BuildGasGroups();
    if (ExplodeRipeGasGroups())
        ChangeStateAfter(BOARD_STATE_UPDATING_OBSTACLES_GAS_EXPLODING, 0.6f); // chain reactions
    else
        ChangeState(BOARD_STATE_UPDATING_OBSTACLES_GAS_COLORIZING);
}

// Groups below three are switched off, so gas that a chain has split up must warn anew once it
// regrows. With false the warnings are refreshed without moving the board on.
void Board::UpdateGasWarnings(bool changeState)
{
    for (const std::vector<Puzzle*>& group : mGasGroups) {
        const bool warn = group.size() >= 3;
        for (Puzzle* piece : group) {
            piece->SetObstacleActive(warn);
            if (warn)
                piece->mActivatedThisTurn = true;
        }
    }
    if (changeState)
        ChangeState(BOARD_STATE_SHUFFLE_BOARD_IF_NEEDED);
}
