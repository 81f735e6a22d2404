// The sea board's chain rules: how far the ship may sail and which pieces it
// may take next, which pieces light up while a chain is drawn, the island
// chains' budget, the treasure placement, the selection phase at the end and
// the way out of a blocked sea.
#include <algorithm>

#include "Board/ChalkLine.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/SeaBoard.h"
#include "Board/Ship.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/ChestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "kiln/base/Log.h"

namespace {
// The ship's own puzzle kind. GetConnectablePuzzleIds widens the list of this kind alone, and each
// voyage's accepted set starts from that list.
constexpr int kShipKind = 38;

bool isBaseSeaKind(int kind)
{
    return kind == 28 || kind == 23;
}

bool isChest(int kind)
{
    return PuzzleDefinition::IsTreasureChest(kind);
}

// Kind 266 is left to the caller: ProcessChain asks for it when lighting pieces, while the id
// lists built for a voyage do not add it here.
void addChests(std::set<int>& ids, bool with266)
{
    for (int id = 103; id <= 120; ++id)
        ids.insert(id);
    if (with266)
        ids.insert(266);
}

// The three states a piece can hold while it is part of the drawn chain. ProcessChain leaves
// pieces in them alone, so relighting the board does not wipe the look of the chain.
bool inChainState(const Puzzle* piece)
{
    const int s = piece->GetVisualState();
    return s == Puzzle::InChain || s == Puzzle::Newest || s == Puzzle::OlderInChain;
}
} // namespace

// Goes by the piece itself and by its place at the front, not by kind: a chain that reaches the
// ship later on is still an island chain.
bool SeaBoard::IsShipChain(const std::vector<Puzzle*>& chain) const
{
    return !chain.empty() && mShip && chain.front() == mShip;
}

// Without rules or sea data the range is 0. A chain holding just the ship is then already longer
// than the range, so no voyage gets any connectable ids.
int SeaBoard::GetShipRange() const
{
    return mRules && mRules->Sea ? mRules->Sea->SeaLimit : 0;
}

// The ship at the front is not a step, hence the minus one. With a range of 5 and a chain of the
// ship and two pieces, a piece at distance 1 needs 1 + 3 - 1 = 3 and is in reach; at distance 4 it
// needs 6 and is not. With no chain drawn everything is in range.
bool SeaBoard::IsWithinShipRange(Puzzle* piece) const
{
    if (mChain.empty())
        return true;
    return GetShipRange() >= GetCellDistance(mChain.back(), piece) + static_cast<int>(mChain.size()) - 1;
}

// Kinds are told apart by their definition pointer, and pieces without a definition are passed
// over. In a voyage the ship's own kind comes first, which is why the callers that narrow a set
// start at index 1.
std::vector<PuzzleDefinition*> SeaBoard::chainKinds(const std::vector<Puzzle*>& chain) const
{
    std::vector<PuzzleDefinition*> kinds;
    for (Puzzle* piece : chain) {
        PuzzleDefinition* definition = piece->GetDefinition();
        if (definition && std::find(kinds.begin(), kinds.end(), definition) == kinds.end())
            kinds.push_back(definition);
    }
    return kinds;
}

// The ship's definition takes part in the comparison as well. The result is null when no piece has
// a definition, so callers test for that before reading the tier.
PuzzleDefinition* SeaBoard::highestKind(const std::vector<Puzzle*>& chain) const
{
    PuzzleDefinition* highest = nullptr;
    for (Puzzle* piece : chain)
        if (PuzzleDefinition* definition = piece->GetDefinition())
            if (!highest || definition->tier > highest->tier)
                highest = definition;
    return highest;
}

// Follows each kind to the active kind of its result group and gathers the ids, the starting kind
// included. If A leads to B, B to C and C back to A, the second insert of A fails and the line is
// A, B, C.
std::set<int> SeaBoard::resultLineOf(const PuzzleDefinition* kind) const
{
    std::set<int> line;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const PuzzleDefinition* current = kind;
    // Bounded: a cycle in the data ends the walk.
    for (int step = 0; current && step < 16 && line.insert(current->id).second; ++step)
        current = store ? store->GetActivePuzzleOfGroup(current->resultGroupId) : nullptr;
    return line;
}

// Gives the ids a kind adds to its own connections; the callers merge the two and intersect over
// all kinds of the voyage. A base kind opens its whole result line and the chests while the
// highest tier is below 2, but only the highest kind after that. Chests, 121 and 33 lead back to
// both bases, and a grown piece leads to the base of its line. Any other kind adds nothing. The
// base test must stay first, so that 28 and 23 are not handled as grown pieces.
std::set<int> SeaBoard::reachOf(PuzzleDefinition* kind, PuzzleDefinition* highest, bool withChest266) const
{
    std::set<int> reach;
    const int id = kind->id;
    if (isBaseSeaKind(id)) {
        if (!highest || highest->tier < 2) {
            reach = resultLineOf(kind);
            addChests(reach, withChest266);
        } else {
            reach.insert(highest->id);
        }
    } else if (isChest(id) || id == 121 || id == 33) {
        reach = {28, 23};
    } else if (IsOfLine(id, 23)) {
        reach.insert(23);
    } else if (IsOfLine(id, 28)) {
        reach.insert(28);
    }
    return reach;
}

std::set<int> SeaBoard::GetConnectablePuzzleIds(int puzzleId) const
{
    std::set<int> ids = Board::GetConnectablePuzzleIds(puzzleId);
    if (puzzleId == kShipKind)
        addChests(ids, false);
    return ids;
}

std::set<int> SeaBoard::GetConnectablePuzzleIdsForChain(const std::vector<Puzzle*>& chain) const
{
    if (chain.empty())
        return {};
    if (!IsShipChain(chain))
        return Board::GetConnectablePuzzleIdsForChain(chain);
    // Agrees with IsWithinShipRange: a piece one cell away needs as many steps as the chain has
    // pieces. With a range of 5, the ship and five pieces make 6, and nothing more can join.
    if (static_cast<int>(chain.size()) > GetShipRange())
        return {};
    const std::vector<PuzzleDefinition*> kinds = chainKinds(chain);
    PuzzleDefinition* highest = highestKind(chain);
    std::set<int> accepted = GetConnectablePuzzleIds(kShipKind);
    // Each later kind can only take ids away. For the ship, a 28 and a chest, the 28 keeps its
    // line, the chests and its own connections; the chest then keeps 28, 23 and its own
    // connections out of what is left.
    for (size_t i = 1; i < kinds.size(); ++i) {
        std::set<int> reach = GetConnectablePuzzleIds(kinds[i]->id);
        const std::set<int> extra = reachOf(kinds[i], highest, false);
        reach.insert(extra.begin(), extra.end());
        std::erase_if(accepted, [&](int id) { return !reach.count(id); });
    }
    return accepted;
}

bool SeaBoard::CanShipSailTo(Puzzle* head, Puzzle* piece) const
{
    return CanShipSailTo(mChain, head, piece);
}

// Answers for the special sea steps only. A false here does not forbid the step, since
// voyageLetsJoin also accepts whatever the head connects to by itself.
bool SeaBoard::CanShipSailTo(const std::vector<Puzzle*>& voyage, const Puzzle* head, const Puzzle* piece) const
{
    if (!head || !piece)
        return false;
    // Both facts are gathered over the whole voyage except the ship, because what may follow a
    // chest depends on everything taken before it.
    int firstBase = 0;
    bool chestsAndBasesOnly = true;
    for (size_t i = 1; i < voyage.size(); ++i) {
        const int kind = voyage[i]->GetPuzzleId();
        if (firstBase == 0 && isBaseSeaKind(kind))
            firstBase = kind;
        if (!isBaseSeaKind(kind) && !isChest(kind))
            chestsAndBasesOnly = false;
    }
    const PuzzleDefinition* highest = highestKind(voyage);
    const int headKind = head->GetPuzzleId();
    const int kind = piece->GetPuzzleId();
    // A chest passes the voyage on to a base kind. After the ship and a chest either 28 or 23 may
    // follow; after the ship, a 28 and a chest only 28 may. Once any other kind has been taken,
    // nothing follows a chest by this rule.
    if (isChest(headKind))
        return chestsAndBasesOnly && (firstBase != 0 ? kind == firstBase : isBaseSeaKind(kind));
    // A kind's line: the base kind it grows from, 0 for none.
    auto lineOf = [](int k) { return IsOfLine(k, 28) ? 28 : IsOfLine(k, 23) ? 23 : 0; };
    // From a head outside category 1 the voyage may stay on the same kind, or step to a category 1
    // piece that is either the base of the head's line or a chest.
    if (head->GetCategory() != 1) {
        if (kind == headKind)
            return true;
        if (piece->GetCategory() != 1)
            return false;
        if (IsOfLine(headKind, kind))
            return true;
        return isChest(kind);
    }
    const int headLine = lineOf(headKind);
    if (!(headLine != 0 && lineOf(kind) == headLine) && !isChest(kind))
        return false;
    // Once a kind of tier 2 or more is in the voyage, a category 1 head may lead only to that
    // highest kind, even when the next piece is a chest or of the same line.
    return !highest || highest->tier < 2 || kind == highest->id;
}

bool SeaBoard::IsEndPieceChainMode() const
{
    return mChestOnBoard && IsShipChain(mChain) &&
           std::any_of(mChain.begin(), mChain.end(), [](Puzzle* p) { return isChest(p->GetPuzzleId()); });
}

// The chain has to hold the map and the full path behind it: with a path length of 4, four pieces
// are too few and five are enough. Obstacles that still have hit points keep it false.
bool SeaBoard::IsPairedEndsChain() const
{
    return !mChain.empty() && PuzzleDefinition::IsTreasureMap(mChain.front()->GetPuzzleId()) &&
           static_cast<int>(mChain.size()) > mChestPathLength && CountHitPointObstacles() == 0;
}

// From the map, the whole hunt counts as one result: the path's pieces plus the map itself, so 5
// for a path length of 4.
int SeaBoard::GetChainPiecesPerResult() const
{
    if (!mChain.empty() && PuzzleDefinition::IsTreasureMap(mChain.front()->GetPuzzleId()))
        return mChestPathLength + 1;
    return Board::GetChainPiecesPerResult();
}

// An empty chain gives -1, and a chain from the map 0, as its length is checked in
// IsPairedEndsChain. A voyage goes by the ship's minimum alone, while an island chain must satisfy
// its most demanding piece: minimums of 3 and 4 give 4.
int SeaBoard::GetRequiredChainLength(const std::vector<Puzzle*>& chain) const
{
    if (chain.empty())
        return -1;
    if (PuzzleDefinition::IsTreasureMap(chain.front()->GetPuzzleId()))
        return 0;
    if (IsShipChain(chain))
        return mShip->GetMinimumChainLength();
    int longest = 0;
    for (const Puzzle* piece : chain)
        longest = std::max(longest, piece->GetMinimumChainLength());
    return longest;
}

bool SeaBoard::StartChainAtTouch(const kiln::Vec2& point)
{
    Puzzle* piece = GetPuzzleForDrag(point);
    if (!piece)
        return false;
    if (piece == mShip) {
        // Tested before the event is posted and the chain cleared, so touching a locked ship
        // changes nothing.
        if (mShipLocked)
            return false;
        postEvent(kORVEventSeaBoardShipMovementChainStarted, "SeaBoard ship movement chain started");
        mChain.clear();
        mLastTouchPoint = point;
        // The update has to put the ship itself at the front. Otherwise the touch is refused
        // before the board is shaded or the line restyled.
        if (UpdateChainAtPoint(point) && IsShipChain(mChain)) {
            SetBoardShading(true);
            mChainLine->style = 2;
            return true;
        }
        return false;
    }
    postEvent(kORVEventSeaBoardMapShuffleChainStarted, "SeaBoard map shuffle chain started");
    mChainLine->style = 0;
    if (PuzzleDefinition* result = GetChainResultDefinition(piece->GetDefinition())) {
        const std::string image = result->imageName;
        // The line's star uses the small image of the chain's result: "shell.png" becomes
        // "shell_small.png". A name without a dot is used as it is.
        const size_t dot = image.find('.');
        mChainLine->starFrame = dot == std::string::npos ? image : image.substr(0, dot) + "_small.png";
        mChainLine->starScale = 0.8f;
    }
    const bool started = Board::StartChainAtTouch(point);
    // Has to come after the base call, which fills the chain whose front is tested here. For a map
    // it replaces the star settings made above.
    if (started && !mChain.empty() && PuzzleDefinition::IsTreasureMap(mChain.front()->GetPuzzleId())) {
        DefinitionsManager* store = DefinitionsManager::getInstance();
        const PuzzleDefinition* map = mChain.front()->GetDefinition();
        const int chestGroup = map->groupId + 1000 * mBoardKind + 100;
        const std::vector<PuzzleDefinition*> chests =
            store ? store->GetPuzzlesOfGroup(chestGroup) : std::vector<PuzzleDefinition*>{};
        if (!chests.empty())
            mChainLine->starFrame = chests.front()->imageName;
        mChainLine->starScale = 0.5f;
        mChainLine->maxStars = 1;
    }
    return started;
}

// Works out afresh which pieces outside the chain are lit, in both directions: pieces can go back
// to Normal here, whereas UpdatePuzzlesHighlight only dims what it finds lit. An island chain goes
// to the base class while it has moves; without them everything outside the chain is dimmed.
void SeaBoard::ProcessChain()
{
    if (mChain.empty() || mFinalCollection)
        return;
    if (!IsShipChain(mChain)) {
        if (CanStartIslandChain(mChain.front())) {
            Board::ProcessChain();
            return;
        }
        for (int c = 0; c < GetColumnCount(); ++c)
            for (int r = 0; r < GetRowCount(); ++r)
                if (Puzzle* piece = GetPuzzle(c, r); piece && !inChainState(piece))
                    piece->ChangeVisualState(Puzzle::Dimmed);
        return;
    }
    PuzzleDefinition* highest = highestKind(mChain);
    std::set<int> kinds;
    std::set<int> groups;
    if (!highest || highest->tier <= 1)
        addChests(kinds, true);
    const std::set<int> shipIds = mShip->GetConnectionPuzzleIds();
    const std::set<int> shipGroups = mShip->GetConnectionGroupIds();
    kinds.insert(shipIds.begin(), shipIds.end());
    groups.insert(shipGroups.begin(), shipGroups.end());
    const std::vector<PuzzleDefinition*> chain = chainKinds(mChain);
    // Kinds and groups are narrowed separately. The sea's extra reach is a set of kinds, so a
    // group survives only if every later kind of the voyage lists it in its own connections.
    for (size_t i = 1; i < chain.size(); ++i) {
        std::set<int> allowed = chain[i]->connections.puzzleIds;
        const std::set<int> extra = reachOf(chain[i], highest, true);
        allowed.insert(extra.begin(), extra.end());
        std::erase_if(kinds, [&](int id) { return !allowed.count(id); });
        std::erase_if(groups, [&](int g) { return !chain[i]->connections.groupIds.count(g); });
    }
    // Added after the narrowing on purpose. A chest's extra reach names 28 and 23 but not the
    // chest, so a kind already in the voyage could otherwise be filtered out by its own rule.
    for (const PuzzleDefinition* kind : chain)
        kinds.insert(kind->id);
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece || inChainState(piece))
                continue;
            const PuzzleDefinition* definition = piece->GetDefinition();
            const bool listed = kinds.count(piece->GetPuzzleId()) || (definition && groups.count(definition->groupId));
            piece->ChangeVisualState(IsWithinShipRange(piece) && listed ? Puzzle::Normal : Puzzle::Dimmed);
        }
}

bool SeaBoard::voyageLetsJoin(const std::vector<Puzzle*>& voyage, const Puzzle* piece) const
{
    // The end of the board: the ship takes what the final choice lit beside
    // it, or the choice could never be made and the board never end.
    if (mFinalCollection)
        return isSelectableAtEnd(piece);
    // The ship can be a candidate here too, and while it is locked it must not be let in.
    if (piece == mShip && mShipLocked)
        return false;
    const Puzzle* head = voyage.back();
    // The range is measured on the voyage passed in, not on mChain as IsWithinShipRange does,
    // because ChainLetsJoin asks about shorter beginnings of a chain.
    const bool within =
        GetShipRange() >= GetCellDistance(head, piece) + static_cast<int>(voyage.size()) - 1;
    return within && (head->CanConnectTo(piece) || CanShipSailTo(voyage, head, piece));
}

// The budget is asked about the first piece, since that is what decides whether the chain may run
// at all. From the map, ordinary connections do not count: the piece must belong to the treasure's
// path group, and without a treasure nothing joins.
bool SeaBoard::islandLetsJoin(const Puzzle* first, const Puzzle* head, const Puzzle* piece) const
{
    if (!CanStartIslandChain(first))
        return false;
    // From the map the island chain runs over the hunt's path.
    if (mMapOnBoard && PuzzleDefinition::IsTreasureMap(first->GetPuzzleId())) {
        const ChestDefinition* treasure = GetTreasureChest();
        return treasure && piece->GetDefinition() && piece->GetDefinition()->groupId == treasure->pathGroupId;
    }
    return head->CanConnectTo(piece);
}

bool SeaBoard::ChainLetsJoin(const std::vector<Puzzle*>& chain, const Puzzle* piece) const
{
    if (chain.empty() || !piece)
        return false;
    if (IsShipChain(chain)) {
        // Each step of the voyage so far lit the piece, or it would have
        // been dimmed for good.
        std::vector<Puzzle*> voyage;
        // Replays the voyage one step at a time. For the ship, A and B the piece is tested against
        // the ship alone, then the ship and A, then all three; one refusal is enough to keep it
        // out.
        for (Puzzle* step : chain) {
            voyage.push_back(step);
            if (!voyageLetsJoin(voyage, piece))
                return false;
        }
        return true;
    }
    // An island chain has no growing state to replay, so each of its pieces is simply asked in
    // turn, with the same first piece for the budget.
    for (const Puzzle* head : chain)
        if (!islandLetsJoin(chain.front(), head, piece))
            return false;
    return true;
}

// Narrows the lighting to what the newest piece lets join. On a voyage, and on an island chain
// with moves left, only Normal pieces are looked at, so one dimmed by an earlier step stays
// dimmed. Without a head the base class takes over.
void SeaBoard::UpdatePuzzlesHighlight(Puzzle* head)
{
    if (!head) {
        Board::UpdatePuzzlesHighlight(nullptr);
        return;
    }
    if (IsShipChain(mChain)) {
        for (int c = 0; c < GetColumnCount(); ++c)
            for (int r = 0; r < GetRowCount(); ++r) {
                Puzzle* piece = GetPuzzle(c, r);
                if (!piece || piece == head || piece->GetVisualState() != Puzzle::Normal)
                    continue;
                const bool allowed = voyageLetsJoin(mChain, piece);
                const int kind = piece->GetPuzzleId();
                if (kind == 121 || kind == 33) {
                    kiln::log(kind == 121 ? "sea rune" : "sea coin");
                    kiln::log("%d && (%d || %d) == %d", IsWithinShipRange(piece), head->CanConnectTo(piece),
                              CanShipSailTo(head, piece), allowed);
                }
                if (!allowed)
                    piece->ChangeVisualState(Puzzle::Dimmed);
            }
        if (isChest(head->GetPuzzleId()))
            kiln::log("sea chest");
        return;
    }
    // Before the chain has any pieces the head stands in as its first one, so the budget can
    // already be checked.
    const Puzzle* first = mChain.empty() ? head : mChain.front();
    const bool mayStart = CanStartIslandChain(first);
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece || piece == head)
                continue;
            if (!mayStart) {
                piece->ChangeVisualState(Puzzle::Dimmed);
                continue;
            }
            if (piece->GetVisualState() != Puzzle::Normal)
                continue;
            if (!islandLetsJoin(first, head, piece))
                piece->ChangeVisualState(Puzzle::Dimmed);
        }
}

// Turns one random ordinary piece into the map and reports whether it did. A map already on the
// board, an empty map group or a board without ordinary pieces gives false and changes nothing.
bool SeaBoard::ForceSpawnMap(int listId)
{
    if (mMapOnBoard)
        return false;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const std::vector<PuzzleDefinition*> maps =
        store ? store->GetPuzzlesOfGroup(listId + 1000 * mBoardKind) : std::vector<PuzzleDefinition*>{};
    if (maps.empty()) {
        kiln::log("SeaBoard::ForceSpawnMap() no map in group %d", listId + 1000 * mBoardKind);
        return false;
    }
    const int rows = GetRowCount();
    for (int cell : shuffledCells()) {
        // Cells are numbered column by column: with 6 rows, cell 20 is column 3, row 2.
        // PlaceRandomSpecialPuzzle decodes them the same way.
        Puzzle* piece = GetPuzzle(cell / rows, cell % rows);
        // Only an ordinary piece turns into the map.
        if (!piece || piece == mShip || !piece->IsOrdinaryPiece())
            continue;
        PuzzleDefinition* map = maps.front();
        // The return to waiting for input is handed over as a callback instead of being done here,
        // while the piece is registered as the map straight away.
        piece->ChangeTypeWithAnimation(map->id, 0.0f, [this] { ChangeState(BOARD_STATE_WAITING_FOR_INPUT); });
        SetMapPuzzle(piece, map);
        return true;
    }
    kiln::log("SeaBoard::ForceSpawnMap() no ordinary piece for the map");
    return false;
}

void SeaBoard::SpawnChestAt(int listId, Puzzle* piece)
{
    if (!piece)
        return;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    // Chest groups lie 100 above the map groups of the same list: list 4 on board kind 3 has its
    // maps in group 3004 and its chests in 3104.
    const int group = listId + 1000 * mBoardKind + 100;
    const std::vector<PuzzleDefinition*> chests =
        store ? store->GetPuzzlesOfGroup(group) : std::vector<PuzzleDefinition*>{};
    if (chests.empty()) {
        kiln::log("SeaBoard::SpawnChestAt() no chest in group %d", group);
        return;
    }
    piece->ChangeTypeWithAnimation(chests.front()->id, 0.0f, nullptr);
    SetChestPuzzle(piece, chests.front());
}

void SeaBoard::PlaceRandomSpecialPuzzle(int listId)
{
    const int rows = GetRowCount();
    for (int cell : shuffledCells()) {
        Puzzle* piece = GetPuzzle(cell / rows, cell % rows);
        // The map is passed over because it is collected further down, and a chest put in its
        // place would not be a separate piece.
        if (!piece || piece == mShip || PuzzleDefinition::IsTreasureMap(piece->GetPuzzleId()))
            continue;
        SpawnChestAt(listId, piece);
        break;
    }
    // The map has done its work: it leaves the board.
    mChain.clear();
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < rows; ++r)
            if (Puzzle* piece = GetPuzzle(c, r); piece && PuzzleDefinition::IsTreasureMap(piece->GetPuzzleId())) {
                mChain.push_back(piece);
                break;
            }
    if (!mChain.empty()) {
        // The maps are collected from a copy with mChain already empty, so the removal does not
        // run as a drawn chain. The zeros mean that it uses no move and does not come from a
        // chain.
        std::vector<Puzzle*> maps = mChain;
        mChain.clear();
        CollectPuzzles(maps, 0, 0);
    }
}

// Everything is dimmed first and then the choices are lit again, so the order matters. Without a
// ship there is nothing to choose and the whole board stays dimmed.
void SeaBoard::ShowSelectablePuzzles()
{
    SetBoardShading(true);
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r))
                piece->ChangeVisualState(Puzzle::Dimmed);
    if (!mShip)
        return;
    for (Puzzle* piece : GetNeighbourSet(mShip, false, false))
        piece->ChangeVisualState(isSelectableAtEnd(piece) ? Puzzle::Normal : Puzzle::Dimmed);
    mShip->ChangeVisualState(Puzzle::Normal);
}

// Uses the same neighbours and the same test as ShowSelectablePuzzles, so it is true exactly when
// that method would light a piece beside the ship.
bool SeaBoard::HasSelectablePuzzle() const
{
    if (!mShip)
        return false;
    const std::vector<Puzzle*> around = GetNeighbourSet(mShip, false, false);
    return std::any_of(around.begin(), around.end(), [this](Puzzle* p) { return isSelectableAtEnd(p); });
}

// A block is resolved in one of two ways. If the ship has a connectable neighbour the pieces stay,
// the bar is charged and play goes on; otherwise the pieces around the ship are collected to open
// up the sea.
void SeaBoard::ResolveBoardBlock()
{
    if (mShip && !GetConnectableNeighbours(mShip).empty()) {
        // The ship can still sail: the island moves pay for the block.
        if (TimeFlowBar* bar = TimeFlowBar::GetCurrent()) {
            bar->AddSecondaryUsed(1);
            bar->ChangeMoves(-1, true);
        }
        ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
        return;
    }
    mChain.clear();
    // Set before the collection starts, so that the flag already holds while CollectPuzzlesAround
    // runs.
    mBlockedCollection = true;
    CollectPuzzlesAround(mShip, 1);
}
