// The board's touch input and chain rules: starting, extending and shortening
// a chain, the highlight that shows which pieces may join, and the release
// that cancels or collects.
#include <algorithm>

#include "Board/Board.h"
#include "Board/ChalkLine.h"
#include "Board/ExperienceDrop.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Data/ChestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/MineralDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "BoardScene/BoardScene.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Touch.h"

namespace {
// The joker has no fixed result of its own: GetChainResultDefinition lends it the results of the
// group in mNextPuzzleGroup, and OnChainFinished never lets a joker chain overwrite that group.
constexpr int kJokerPuzzleId = 269;

// A rune's chain counts only when the board knows the rune's mineral (the
// chain's first rune decides) and the chain is longer than the mineral asks.
bool boardChainsMorpherChainComplete(const std::vector<Puzzle*>& chain,
                                     const std::map<int, MineralDefinition*>& morphers)
{
    for (const Puzzle* piece : chain)
        if (PuzzleDefinition::IsMorpher(piece->GetPuzzleId())) {
            auto entry = morphers.find(piece->GetPuzzleId());
            // The comparison is strict, so a threshold of 4 needs five pieces, which agrees with
            // the threshold plus one that GetRequiredChainLength reports. A rune missing from the
            // table, or stored with a null mineral, never completes a chain.
            return entry != morphers.end() && entry->second &&
                   static_cast<int>(chain.size()) > entry->second->chainThreshold;
        }
    return false;
}
void postChained(Puzzle* piece, bool added, bool longerThanOne)
{
    dispatchEvent(new ORVEvent("Puzzle chained", kORVEventPuzzleChained,
                               new PuzzleChainedData(piece, added, longerThanOne)));
}

// The frame (on the mine the backdrop, which carries it) sinks below the
// lit pieces while a chain is drawn, so the chain and the pieces that may join
// it show above it, and rises over every piece again when the touch ends. The
// sea's frame lies under the pieces all along.
void placeFrameForChain(Board& board, bool chaining)
{
    const int resting = board.GetRowCount() * board.GetColumnCount() + 60;
    switch (board.GetBoardKind()) {
    case BOARD_TYPE_FARM:
        if (kiln::Node* frame = board.GetFrame())
            frame->setLocalZOrder(chaining ? 55 : resting);
        break;
    case BOARD_TYPE_MINE:
        if (kiln::Node* backdrop = board.GetBackground())
            backdrop->setLocalZOrder(chaining ? 110 : resting);
        break;
    case BOARD_TYPE_SEA:
        if (kiln::Node* frame = board.GetFrame())
            frame->setLocalZOrder(0);
        break;
    default:
        break;
    }
}

// Scans the whole puzzle store for each call, skipping null definitions. A negative group or a
// missing store gives an empty set, so callers can loop over the result without a check.
std::set<int> groupMembers(int groupId)
{
    std::set<int> members;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store || groupId < 0)
        return members;
    for (const auto& [id, definition] : store->GetPuzzles())
        if (definition && definition->groupId == groupId)
            members.insert(id);
    return members;
}
} // namespace

// The hit test here only finds out whether any piece was touched. StartChainAtTouch repeats it
// with the narrower drag area, so a touch near a piece's edge can pass here and still start no
// chain.
bool Board::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    // Emptied before the hit test, so a touch that misses every piece also leaves no old chain
    // behind.
    mChain.clear();
    const kiln::Vec2 point = convertToNodeSpace(touch->getLocation());
    Puzzle* piece = GetPuzzleAtPoint(point);
    if (!piece)
        return false;
    mChainStartsOnGas = false;
    mChainStartsOnMap = false;
    mMorpherChain = false;
    if (mState == BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL) {
        if (piece->GetVisualState() == Puzzle::ToolTarget) {
            // The tool's effects play where the player tapped.
            if (mScene)
                mScene->SetLastToolTarget(touch->getLocation());
            SelectPuzzleForTool(piece);
        }
        // While a tool waits for its target no touch starts a chain, whether or not the piece was
        // a valid target.
        return false;
    }
    const bool result = StartChainAtTouch(point);
    mTouchBeganOnPiece = result;
    return result;
}

void Board::onTouchMoved(kiln::Touch* touch, kiln::Event*)
{
    mLastTouchPoint = convertToNodeSpace(touch->getLocation());
    UpdateChainAtPoint(mLastTouchPoint);
}

// EndChainInput has to run before the flags are cleared, because OnChainFinished reads
// mChainStartsOnMap to choose which rule decides whether the chain is complete.
void Board::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    EndChainInput();
    postEvent(kORVEventResetOneMoveChallenges, "ResetOneMoveChallenges");
    mChainStartsOnGas = false;
    mChainStartsOnMap = false;
    if (const Profile* profile = Profile::getInstance())
        profile->ReportDistanceScore();
}

// Goes through the same EndChainInput as a lifted finger, so a chain that is long enough is
// collected here too. The gas and map flags keep their values until the next touch that hits a
// piece.
void Board::onTouchCancelled(kiln::Touch*, kiln::Event*)
{
    EndChainInput();
    postEvent(kORVEventResetOneMoveChallenges, "ResetOneMoveChallenges");
    if (const Profile* profile = Profile::getInstance())
        profile->ReportDistanceScore();
}

Puzzle* Board::GetPuzzleAtPoint(const kiln::Vec2& point) const
{
    Puzzle* found = nullptr;
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r); piece && piece->ContainsPoint(point)) {
                found = piece;
                // Leaves only the inner loop. The search goes on with the next column, so where
                // pieces overlap the one in the highest column wins.
                break;
            }
    return found;
}

// Finds the cell by division, then accepts the point only inside a square around the piece's
// centre. With cells 100 wide, a centre at 50 and a radius of 40, a point at 95 lies in the cell
// but hits nothing. The gaps let a finger pass diagonally between two pieces without catching
// their neighbours.
Puzzle* Board::GetPuzzleForDrag(const kiln::Vec2& point) const
{
    const kiln::Vec2 offset = GetGridOffset();
    const kiln::Vec2 p = point - offset;
    const kiln::Size cell = Puzzle::GetPieceSize();
    // Tested before the casts below, which round toward zero: a point at -0.4 of a cell would
    // otherwise count as column or row 0.
    if (p.x < 0 || p.y < 0)
        return nullptr;
    const int column = static_cast<int>(p.x / cell.width);
    const float rowF = p.y / cell.height;
    if (column >= GetColumnCount() || static_cast<int>(rowF) >= GetRowCount())
        return nullptr;
    Puzzle* piece = GetPuzzle(column, static_cast<int>(rowF));
    if (!piece)
        return nullptr;
    const kiln::Vec2 centre = piece->GetCenter() - offset;
    const float radius = piece->GetTouchRadius();
    if (std::abs(p.x - centre.x) <= radius && std::abs(p.y - centre.y) <= radius)
        return piece;
    return nullptr;
}

// The bubble timer starts before the first piece is taken, so holding still on it is already being
// timed. The board is shaded only when a chain really began.
bool Board::StartChainAtTouch(const kiln::Vec2& point)
{
    mChainLine->starsEnabled = IsMoveAllowed();
    mFreeMovesDone.clear();
    mLastTouchPoint = point;
    scheduleChainBubble();
    const bool started = UpdateChainAtPoint(mLastTouchPoint);
    if (started)
        SetBoardShading(true);
    return started;
}

// The visual state of the piece under the finger decides what happens. A Normal piece starts or
// extends the chain, a piece already in the chain may shorten it, and a piece in another state,
// such as Dimmed, changes nothing. Extending checks only distance, not kind, so it relies on
// UpdatePuzzlesHighlight or ProcessChain having dimmed every unsuitable piece after the previous
// change.
bool Board::UpdateChainAtPoint(const kiln::Vec2& point)
{
    // A bubble over the chain follows the finger.
    if (mScene && mScene->GetNextCollectibleBubble())
        mScene->PlaceNextCollectibleBubble(convertToWorldSpace(point));
    Puzzle* piece = GetPuzzleForDrag(point);
    if (!piece)
        return false;
    const int state = piece->GetVisualState();
    // Remembered because SwapCoveredPuzzles can put another piece into this cell. The piece is
    // then read again from the grid by these two numbers.
    const int column = piece->GetColumn();
    const int row = piece->GetRow();
    if (state == Puzzle::Normal && mChain.empty()) {
        // A kind no chain could ever collect (bedrock, the animals) starts
        // none, rather than a chain that is drawn and refused on release.
        // (Gas on warning may still start one: its refusal is for now.) A
        // treasure chest touched alone does: its bubble shows what opens it
        // (its map, or at sea the ship).
        const int cells = GetColumnCount() * GetRowCount();
        // Both lengths must exceed the cell count. The required length alone would also turn away
        // gas on warning, for which GetRequiredChainLength returns 1000.
        if (piece->GetMinimumChainLength() > cells && GetRequiredChainLength({piece}) > cells &&
            !PuzzleDefinition::IsTreasureChest(piece->GetPuzzleId()))
            return false;
        mShowCollectibleBubble = false;
        placeFrameForChain(*this, true);
        // A piece standing on a background piece lets the kind under it
        // follow while it is the chain's only piece.
        if (piece->GetPuzzleId() != 263 && piece->GetPartner())
            addTemporaryConnection(piece, piece->GetPartner()->GetPuzzleId());
        SwapCoveredPuzzles(piece);
        piece = GetPuzzle(column, row);
        if (!piece)
            return false;
        mChain.push_back(piece);
        // Set before the highlight is refreshed, as on every path that adds a piece: the refresh
        // touches only Normal pieces and so leaves the chain's own pieces alone.
        piece->ChangeVisualState(Puzzle::Newest);
        UpdatePuzzlesHighlight(piece);
        postChained(piece, true, false);
        mChainStartsOnGas = piece->GetPuzzleId() == 36;
        mChainStartsOnMap = PuzzleDefinition::IsTreasureMap(piece->GetPuzzleId());
        mMorpherChain = PuzzleDefinition::IsMorpher(piece->GetPuzzleId());
        mChainLine->style = mChainStartsOnMap ? 1 : 0;
        mChainLine->maxStars = -1;
        mChainLine->minLength = GetRequiredChainLength(mChain);
        mChainLine->AddPoint(piece->GetCenter());
        // GetChainPiecesPerResult gives -1 when the chain can make no result, and it is asked
        // again after every change, since one piece of another kind is enough to change the
        // answer.
        mChainLine->SetPointsPerStar(GetChainPiecesPerResult());
        UpdateChainBubble(point);
        return true;
    }
    if (state == Puzzle::Normal) {
        // From a covered piece onto a piece of the covered kind: the chain
        // goes on from the piece underneath.
        Puzzle* first = mChain.front();
        if (first->GetPuzzleId() != 263 && first->GetPartner()) {
            Puzzle* under = first->GetPartner();
            // Only the second piece of a chain can cause this trade. The covering piece is kept in
            // mSwappedPiece so that stepping back can restore it and EndChainInput can return it
            // to its normal look.
            if (mChain.size() == 1 && piece->GetPuzzleId() == under->GetPuzzleId()) {
                mSwappedPiece = first;
                first->ChangeVisualState(Puzzle::InChain);
                mChain[0] = under;
                under->ChangeVisualState(Puzzle::InChain);
            }
            // Withdrawn whether or not the trade took place, since the extra connection holds only
            // while the covering piece is alone in the chain.
            removeTemporaryConnection(first, under->GetPuzzleId());
        }
        SwapCoveredPuzzles(piece);
        piece = GetPuzzle(column, row);
        if (!piece)
            return false;
        Puzzle* last = mChain.back();
        // Diagonal neighbours count as adjacent: from column 2, row 3 the chain may go on to
        // column 3, row 4, but not to column 4. A finger that jumps over a cell therefore adds
        // nothing, though the bubble timer restarts.
        if (std::abs(row - last->GetRow()) > 1 || std::abs(column - last->GetColumn()) > 1) {
            scheduleChainBubble();
            return false;
        }
        if (!mChainStartsOnGas)
            mChainStartsOnGas = piece->GetPuzzleId() == 36;
        if (!mMorpherChain)
            mMorpherChain = PuzzleDefinition::IsMorpher(piece->GetPuzzleId());
        const size_t n = mChain.size();
        // Keeps the two pieces behind the newest as InChain and marks those further back
        // OlderInChain. When D joins A, B, C, n is 3, so A becomes older, C turns from Newest to
        // InChain and B stays as it was.
        if (n > 2)
            mChain[n - 3]->ChangeVisualState(Puzzle::OlderInChain);
        mChain.back()->ChangeVisualState(Puzzle::InChain);
        piece->ChangeVisualState(Puzzle::Newest);
        mChain.push_back(piece);
        UpdatePuzzlesHighlight(piece);
        postChained(piece, true, true);
        mChainLine->minLength = GetRequiredChainLength(mChain);
        mChainLine->AddPoint(piece->GetCenter());
        mChainLine->SetPointsPerStar(GetChainPiecesPerResult());
        // Hidden before the timer is scheduled, because scheduleChainBubble returns at once while
        // mBubbleType is 1.
        if (mBubbleType == 1)
            HideBubble();
        scheduleChainBubble();
        mChainShortenedToStart = false;
        UpdateChainBubble(point);
        return true;
    }
    if ((state == Puzzle::InChain || state == Puzzle::Newest || state == Puzzle::OlderInChain) && !mChain.empty()) {
        const size_t n = mChain.size();
        if (n < 2)
            return true;
        // The finger can step back by one or two pieces. In A, B, C, D, touching C removes D, and
        // touching B removes D and C, which helps when a quick finger skips a piece. Touching A,
        // or the newest piece itself, removes nothing.
        int leaving = 0;
        if (mChain[n - 2] == piece || (mSwappedPiece && piece == mSwappedPiece))
            leaving = 1;
        else if (n >= 3 && mChain[n - 3] == piece)
            leaving = 2;
        if (leaving == 0)
            return true;
        // Back to the covered piece the chain started on: it takes the first
        // place again.
        if (mSwappedPiece && static_cast<int>(n) == leaving + 1) {
            mChain.front()->ChangeVisualState(Puzzle::Newest);
            mChain.front() = mSwappedPiece;
            mSwappedPiece = nullptr;
        }
        for (int i = 0; i < leaving; ++i) {
            Puzzle* newest = mChain.back();
            // Back to Normal before the highlight is worked out again, so that a removed piece is
            // judged like any other and may be picked up anew.
            newest->ChangeVisualState(Puzzle::Normal);
            mChain.pop_back();
            postChained(newest, false, mChain.size() + 1 > 1);
            mChainLine->RemoveLastPoint();
        }
        mChain.back()->ChangeVisualState(Puzzle::Newest);
        if (mChain.size() == 1) {
            // Alone again: the board as when the chain started on it.
            Puzzle* only = mChain.front();
            if (only->GetPuzzleId() != 263)
                SwapCoveredPuzzles(nullptr);
            if (only->GetPartner())
                addTemporaryConnection(only, only->GetPuzzleId() != 263 ? only->GetPartner()->GetPuzzleId()
                                                                        : only->GetPuzzleId());
        }
        // The two pieces behind the new end become InChain again. Shortening A, B, C, D, E by one
        // makes D the newest and turns B from older back to InChain, ready for the next step back.
        const size_t m = mChain.size();
        if (m >= 2)
            mChain[m - 2]->ChangeVisualState(Puzzle::InChain);
        if (m >= 3)
            mChain[m - 3]->ChangeVisualState(Puzzle::InChain);
        UpdatePuzzlesHighlight(mChain.front());
        if (mBubbleType == 1)
            HideBubble();
        scheduleChainBubble();
        // Worked out afresh because the rune may have been among the pieces removed. Without this
        // the chain would still be judged by the mineral's threshold on release.
        if (mMorpherChain)
            mMorpherChain = std::any_of(mChain.begin(), mChain.end(),
                                        [](Puzzle* p) { return PuzzleDefinition::IsMorpher(p->GetPuzzleId()); });
        mChainLine->minLength = GetRequiredChainLength(mChain);
        mChainLine->SetPointsPerStar(GetChainPiecesPerResult());
        UpdateChainBubble(point);
        // Going out and back to a lone piece of category 2 marks the release as a cancel, which
        // OnChainFinished honours. Extending the chain again removes the mark.
        if (mChain.size() == 1 && !mChainShortenedToStart && mChain.front()->GetCategory() == 2)
            mChainShortenedToStart = true;
        // UpdatePuzzlesHighlight passes over pieces that are already dimmed, so it can only narrow
        // the choice. ProcessChain judges every piece outside the chain anew and lights those that
        // only the removed pieces had ruled out.
        ProcessChain();
        return true;
    }
    return true;
}

// The order matters. The covered pieces and temporary connections are put back first, then the
// chain is judged, and only then are the chain line, the shortened mark and the bubble timer
// cleared, because OnChainFinished reads all three.
void Board::EndChainInput()
{
    mTouchBeganOnPiece = false;
    if (!mFinalCollection)
        SetBoardShading(false);
    placeFrameForChain(*this, false);
    SwapCoveredPuzzles(nullptr);
    if (mSwappedPiece) {
        mSwappedPiece->ChangeVisualState(Puzzle::Normal);
        mSwappedPiece = nullptr;
    }
    clearTemporaryConnections();
    if (!mChain.empty()) {
        OnChainFinished();
        // OnChainFinished has emptied mChain whether it cancelled or collected, so this resets the
        // look of the former chain pieces still on the grid as well.
        UpdatePuzzlesHighlight(nullptr);
        mChainLine->Clear();
    }
    mChainShortenedToStart = false;
    // Must stay after OnChainFinished, which uses the presence of this timer to tell a quick tap
    // from a long hold.
    stopActionByTag(kBubbleTimerTag);
    HideBubble();
}

void Board::DropChainInput()
{
    // Emptied first: the end of the input plays no chain, and the pieces all
    // come back to their look.
    mChain.clear();
    EndChainInput();
    // EndChainInput skips the highlight and the chain line when the chain is empty, as it is here,
    // so both are reset separately.
    UpdatePuzzlesHighlight(nullptr);
    if (mChainLine)
        mChainLine->Clear();
}

// Shows the bubble after the chain has rested for one second. Each call stops the previous timer
// first, so every change to the chain starts the second over and two timers never run together.
void Board::scheduleChainBubble()
{
    if (mBubbleType == 1)
        return;
    stopActionByTag(kBubbleTimerTag);
    kiln::Action* timer = kiln::Sequence::create(kiln::DelayTime::create(1.0f),
                                                 kiln::CallFunc::create([this] { showNextCollectibleBubble(); }));
    timer->setTag(kBubbleTimerTag);
    runAction(timer);
}

// With a head, dims the pieces it does not accept; with null, restores the board after a chain.
// During the final collection the null case still dims whatever cannot be selected.
void Board::UpdatePuzzlesHighlight(Puzzle* head)
{
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece)
                continue;
            if (!head) {
                if (mFinalCollection)
                    piece->ChangeVisualState(isSelectableAtEnd(piece) ? Puzzle::Normal : Puzzle::Dimmed);
                else if (std::find(mChain.begin(), mChain.end(), piece) == mChain.end())
                    piece->ChangeVisualState(Puzzle::Normal);
                continue;
            }
            // Dimmed pieces are skipped, so every new head can only narrow the choice. A piece
            // stays lit only if all heads so far have accepted it.
            if (piece == head || piece->GetVisualState() != Puzzle::Normal)
                continue;
            const bool joins = headLetsJoin(mChain.empty() ? head : mChain.front(), head, piece);
            // Normal again also re-lights a piece that only looks dimmed: a
            // background piece traded into the grid from under a dimmed piece.
            piece->ChangeVisualState(joins ? Puzzle::Normal : Puzzle::Dimmed);
        }
}

// The final collection overrides every other rule, and a treasure map comes next. A map and its
// chest are 18 ids apart, so a map with id 100 would belong to chest 118. Otherwise only the head
// decides, not the chain's first piece.
bool Board::headLetsJoin(const Puzzle* first, const Puzzle* head, const Puzzle* piece) const
{
    if (mFinalCollection)
        return isSelectableAtEnd(piece);
    // From the map only the hunt's path and its chest stay lit.
    if (mMapOnBoard && first && PuzzleDefinition::IsTreasureMap(first->GetPuzzleId()))
        return isTreasurePathPiece(piece) || piece->GetPuzzleId() == first->GetPuzzleId() + 18;
    return head->CanConnectTo(piece);
}

bool Board::ChainLetsJoin(const std::vector<Puzzle*>& chain, const Puzzle* piece) const
{
    if (chain.empty() || !piece)
        return false;
    // Asks every piece as if it were the head, which gives the same narrowing that the highlight
    // builds up step by step during a drag.
    for (const Puzzle* head : chain)
        if (!headLetsJoin(chain.front(), head, piece))
            return false;
    return true;
}

// Applies the rules of a real drag to a chain that need not be on screen: the piece must be new to
// the chain, next to its last piece, diagonals included, and accepted by every piece in it.
bool Board::CanJoinChain(const std::vector<Puzzle*>& chain, Puzzle* piece) const
{
    if (chain.empty() || !piece || std::find(chain.begin(), chain.end(), piece) != chain.end())
        return false;
    const Puzzle* last = chain.back();
    if (std::abs(piece->GetColumn() - last->GetColumn()) > 1 || std::abs(piece->GetRow() - last->GetRow()) > 1)
        return false;
    return ChainLetsJoin(chain, piece);
}

// Rebuilds the highlight from the whole chain rather than from its newest piece. Ids and groups
// are each cut down to what all kinds in the chain share: {1, 2, 3} and {2, 3, 4} leave {2, 3}.
void Board::ProcessChain()
{
    if (mChain.empty())
        return;
    std::vector<Puzzle*> kinds;
    for (Puzzle* piece : mChain)
        if (std::none_of(kinds.begin(), kinds.end(), [piece](Puzzle* k) { return k->GetPuzzleId() == piece->GetPuzzleId(); }))
            kinds.push_back(piece);
    std::set<int> ids = kinds.front()->GetConnectionPuzzleIds();
    std::set<int> groups = kinds.front()->GetConnectionGroupIds();
    for (size_t i = 1; i < kinds.size(); ++i) {
        std::set<int> otherIds = kinds[i]->GetConnectionPuzzleIds();
        std::set<int> otherGroups = kinds[i]->GetConnectionGroupIds();
        std::erase_if(ids, [&](int id) { return !otherIds.count(id); });
        std::erase_if(groups, [&](int g) { return !otherGroups.count(g); });
    }
    // Added after the intersection, so that a kind already in the chain stays selectable even if
    // its own list or another kind's does not name it.
    for (Puzzle* kind : kinds)
        ids.insert(kind->GetPuzzleId());
    if (PuzzleDefinition::IsTreasureMap(kinds.front()->GetPuzzleId())) {
        ids.insert(kinds.front()->GetPuzzleId() + 18);
        if (mTreasureChest)
            groups.insert(mTreasureChest->pathGroupId);
    }
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece)
                continue;
            const int s = piece->GetVisualState();
            if (s == Puzzle::InChain || s == Puzzle::Newest || s == Puzzle::OlderInChain)
                continue;
            const bool joins = ids.count(piece->GetPuzzleId()) ||
                               (piece->GetDefinition() && groups.count(piece->GetDefinition()->groupId));
            piece->ChangeVisualState(joins ? Puzzle::Normal : Puzzle::Dimmed);
        }
}

// The first rule that applies wins: a map asks for nothing here, as IsPairedEndsChain judges it,
// then a known rune sets the length, and otherwise the strictest piece does. Pieces with minimums
// of 3 and 5 need a chain of 5.
int Board::GetRequiredChainLength(const std::vector<Puzzle*>& chain) const
{
    if (chain.empty())
        return 0;
    if (PuzzleDefinition::IsTreasureMap(chain.front()->GetPuzzleId()))
        return 0;
    // A rune in the chain asks for its mineral's count plus one.
    for (const Puzzle* piece : chain)
        if (PuzzleDefinition::IsMorpher(piece->GetPuzzleId()))
            if (auto entry = mMorphersTable.find(piece->GetPuzzleId()); entry != mMorphersTable.end() && entry->second)
                return entry->second->chainThreshold + 1;
    int longest = 0;
    bool activeGas = false;
    bool gasAllowed = false;
    for (const Puzzle* piece : chain) {
        longest = std::max(longest, piece->GetMinimumChainLength());
        activeGas = activeGas || (piece->GetPuzzleId() == 36 && piece->IsObstacleActive());
        if (const PuzzleDefinition* definition = piece->GetDefinition())
            gasAllowed = gasAllowed || definition->connections.puzzleIds.count(36) ||
                         definition->connections.groupIds.count(290);
    }
    // Gas on warning joins a chain only where a piece of the chain takes gas,
    // or where the village's chain rule lets active gas in.
    if (activeGas && !gasAllowed && !(mRules && mRules->ChainRuleSwitch))
        return 1000;
    return longest;
}

// The discount lasts until OnChainFinished next handles a chain of one kind that could give a
// result. That chain uses it up even if it is of another kind or too short for a result.
void Board::SetResultDiscount(int kind, int discount)
{
    mDiscountedKind = kind;
    mDiscount = discount;
    mResultDiscountOff = false;
}

PuzzleDefinition* Board::GetChainResultDefinition(const PuzzleDefinition* definition) const
{
    if (!definition)
        return nullptr;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return nullptr;
    const std::map<int, PuzzleDefinition*> boardPuzzles =
        mRules ? mRules->GetBoardPuzzles(mBoardKind) : mFactory->GetPieceSet();
    int first = definition->resultGroupId;
    int second = definition->alternativeResultGroupId;
    // A joker takes the results of the kind the last chain was made of.
    if (definition->id == kJokerPuzzleId && mNextPuzzleGroup > 0)
        if (const PuzzleDefinition* last = store->GetActivePuzzleOfGroup(mNextPuzzleGroup)) {
            first = last->resultGroupId;
            second = last->alternativeResultGroupId;
        }
    // The main result group has precedence, and the alternative is used only if the board's set
    // holds no puzzle of the main one. Groups of zero or less mean no result.
    for (int group : {first, second})
        if (group > 0 && PuzzleDefinition::containsPuzzleOfGroup(group, boardPuzzles))
            return store->GetActivePuzzleOfGroup(group);
    return nullptr;
}

// Returns -1 when the kind is unknown or has no result on this board. Callers must test for a
// positive number before dividing by it.
int Board::GetPiecesPerResult(int kind) const
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    PuzzleDefinition* definition = store && kind != 0 ? store->GetPuzzleDefinition(kind) : nullptr;
    if (!definition || !GetChainResultDefinition(definition))
        return -1;
    const int per = definition->GetChainLengthPerResult();
    // The discount never goes below the kind's minimum chain. With 6 pieces per result and a
    // minimum of 3, a discount of 2 gives 4, while a discount of 5 gives 3 rather than 1.
    if (!mResultDiscountOff && kind == mDiscountedKind)
        return std::max(per - mDiscount, definition->GetMinimumChainLength());
    return per;
}

int Board::GetChainPiecesPerResult() const
{
    if (mChain.empty() || (mRules && !mRules->IsPuzzleAvailable(mBoardKind)))
        return -1;
    const int kind = mChain.front()->GetPuzzleId();
    if (std::any_of(mChain.begin(), mChain.end(), [kind](Puzzle* p) { return p->GetPuzzleId() != kind; }))
        return -1;
    return GetPiecesPerResult(kind);
}

// The 2 stands for the map and the chest at the ends, so a path length of 5 needs a chain of at
// least seven pieces.
bool Board::IsPairedEndsChain() const
{
    return !mChain.empty() && PuzzleDefinition::IsTreasureMap(mChain.front()->GetPuzzleId()) &&
           PuzzleDefinition::IsTreasureChest(mChain.back()->GetPuzzleId()) &&
           static_cast<int>(mChain.size()) >= mChestPathLength + 2;
}

// Cancels the chain or plays it out: chest, present, free moves, result pieces and experience,
// then collection. Both outcomes empty mChain, and the return value tells whether the chain was
// collected.
bool Board::OnChainFinished()
{
    bool longEnough;
    if (mChainStartsOnMap)
        longEnough = IsPairedEndsChain();
    else if (mMorpherChain)
        longEnough = boardChainsMorpherChainComplete(mChain, mMorphersTable);
    else
        longEnough = static_cast<int>(mChain.size()) >= GetRequiredChainLength(mChain);
    const bool timerRunning = getActionByTag(kBubbleTimerTag) != nullptr;
    // A lone piece counts as a mere look at its bubble once the bubble is up or its one-second
    // timer is gone. Released earlier, a single piece whose required length is 1 or less is still
    // collected.
    const bool singleTap = mChain.size() == 1 && (IsBubbleShown() || !timerRunning);
    if (!longEnough || mChainShortenedToStart || singleTap) {
        mChain.clear();
        postEvent(kORVEventCollectCancelled, "Collect cancelled");
        return false;
    }

    // Treasure: a chain from the map to its chest opens the chest.
    if (mBoardKind != BOARD_TYPE_SEA && IsEndPieceChainMode()) {
        // Opening the chest does not end the method. The chain goes on through the steps below and
        // is collected like any other.
        ChangeState(BOARD_STATE_OPENING_CHEST);
        OpenChest();
    }
    // Presents: chaining one opens it; the closing of the discovery popup
    // of what it held moves the board on. When no such popup opened (the
    // present held nothing, or nobody shows one), nothing keeps the board
    // waiting.
    if (std::any_of(mChain.begin(), mChain.end(), [](Puzzle* p) { return p->GetPuzzleId() == 245; })) {
        const int held = GetPresentContentInChain();
        ChangeState(BOARD_STATE_OPENING_PRESENT);
        OpenPresent(held);
        DefinitionsManager* store = DefinitionsManager::getInstance();
        PuzzleDefinition* inside = held != 0 && store ? store->GetPuzzleDefinition(held) : nullptr;
        if (!inside)
            ChangeStateAfter(BOARD_STATE_UPDATING_MORPHERS, 0.6f);
        else if (!discoveryPopupPending())
            discoverWithoutPopup(inside, BOARD_STATE_UPDATING_MORPHERS);
    }

    // Free moves.
    mFreeMovesDone.clear();
    for (Puzzle* piece : mChain) {
        auto it = mPuzzlesFreeMoves.find(piece->GetPuzzleId());
        // Each kind is counted once per chain, however many of its pieces are in it. An entry of 3
        // becomes 2, 0 grants nothing, and -1 stays at -1, so a negative entry never runs out.
        if (it != mPuzzlesFreeMoves.end() && it->second != 0 && !mFreeMovesDone.count(it->first))
            mFreeMovesDone[it->first] = std::max(it->second - 1, -1);
    }
    if (!mFreeMovesDone.empty()) {
        for (const auto& [kind, value] : mFreeMovesDone)
            mPuzzlesFreeMoves[kind] = std::max(mPuzzlesFreeMoves[kind] - 1, -1);
        std::set<int> kinds;
        for (const auto& [kind, value] : mFreeMovesDone)
            kinds.insert(kind);
        dispatchEvent(new ORVEvent("Puzzles Free Move Done", kORVEventPuzzlesFreeMoveDone,
                                   new PuzzleFreeMoveDoneData(kinds, mBoardKind, 0)));
        if (!mChain.front()->IsShip())
            TickPuzzleCooldowns();
    }

    // Result pieces: one per full share of the chain, in the columns of
    // chain pieces picked at random.
    const int kind = mChain.front()->GetPuzzleId();
    const bool oneKind = std::all_of(mChain.begin(), mChain.end(), [kind](Puzzle* p) { return p->GetPuzzleId() == kind; });
    PuzzleDefinition* definition = mChain.front()->GetDefinition();
    PuzzleDefinition* result = oneKind ? GetChainResultDefinition(definition) : nullptr;
    if (oneKind && kind != 0 && definition && result && (!mRules || mRules->IsPuzzleAvailable(mBoardKind)) &&
        IsMoveAllowed()) {
        // Read before the three lines below clear the discount, otherwise the chain that earned it
        // would be charged the full price.
        const int per = GetPiecesPerResult(kind);
        mResultDiscountOff = true;
        mDiscountedKind = 0;
        mDiscount = 0;
        const int n = static_cast<int>(mChain.size());
        if (per > 0 && n >= per) {
            // Only full shares count: 11 pieces at 4 per result give two results, and the
            // remaining three give nothing.
            const int results = n / per;
            std::vector<int> order(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                order[static_cast<size_t>(i)] = i;
            // Shuffles the chain's indices so that each result takes a different random piece. As
            // per is at least 1, there are never more results than indices.
            for (int i = n - 1; i > 0; --i)
                std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(GameRandom::NextBelow(i + 1))]);
            // Long chains of a kind count toward its follow-up kind; once the
            // goal is reached the first result is a present that holds it.
            int first = 0;
            Profile* profile = Profile::getInstance();
            const int longChainKind = definition->unlocksPuzzleId;
            // Progress counts only while the follow-up kind is still locked and, if this kind can
            // be researched, its research state is at least 2.
            const bool open = longChainKind != 0 && profile && !profile->IsPuzzleUnlocked(longChainKind) &&
                              (!definition->IsResearchable() || profile->GetResearchStateOfPuzzle(definition) >= 2);
            const bool counts = mRules && mRules->TracksDiscoveries;
            bool reached = false;
            if (open && counts) {
                // Adds the number of results rather than one per chain, so a chain worth three
                // results advances the goal by three.
                profile->AddLongChainCount(kind, results);
                reached = profile->IsLongChainGoalReached(kind);
                profile->SaveWithAchievements();
            }
            // The check of mPresents prevents a second present for the same kind while one is
            // registered.
            if (open && reached && counts && !mPresents.count(longChainKind)) {
                Puzzle* at = mChain[static_cast<size_t>(order[0])];
                if (Puzzle* present = mFactory->CreatePuzzleForColumn(at->GetColumn(), 245, true)) {
                    at->mChainResultSpawned = true;
                    mPresents[longChainKind] = present;
                }
                // The present uses up the first result, and does so even if the factory returned
                // no piece. Three results then leave two ordinary pieces, which start from
                // order[1] and so never share a chain piece with the present.
                first = 1;
            }
            for (int i = first; i < results; ++i) {
                Puzzle* at = mChain[static_cast<size_t>(order[static_cast<size_t>(i)])];
                if (mFactory->CreatePuzzleForColumn(at->GetColumn(), result->id, true))
                    at->mChainResultSpawned = true;
                // Only a result piece made names the next group; a present
                // alone does not.
                if (kind != kJokerPuzzleId)
                    mNextPuzzleGroup = definition->groupId;
            }
            const int experience = definition->GetResultExperienceWithBonus();
            if (mScene && (!mRules || mRules->GrantsExperience) && experience > 0) {
                // Paid for all results, including one replaced by a present: 5 experience and
                // three results give 15.
                mScene->GainExperience(experience * results);
                // Each star the chain line earned is a result: its share of
                // the experience rises a little below it.
                for (const kiln::Vec2& star : mChainLine->GetStarWorldPositions())
                    ExperienceDrop::ShowOnBoard(this, convertToNodeSpace(star + kiln::Vec2(0, -30)), experience);
            }
        }
    }
    // The pieces are copied and mChain is emptied before collecting, so CollectPuzzles starts with
    // no chain in progress. A chain that used a free move passes 0 instead of 1 as the second
    // argument.
    std::vector<Puzzle*> pieces = mChain;
    mChain.clear();
    CollectPuzzles(pieces, mFreeMovesDone.empty() ? 1 : 0, 1);
    return true;
}

std::set<int> Board::GetConnectablePuzzleIds(int puzzleId) const
{
    // Gathering group members scans the puzzle store each time, so answers are reused while
    // mSearchDepth is above zero. Outside a search the cache is neither read nor filled, and the
    // current chest's path is always taken into account.
    if (mSearchDepth > 0) {
        auto cached = mConnectableCache.find(puzzleId);
        if (cached != mConnectableCache.end())
            return cached->second;
    }
    std::set<int> ids{puzzleId};
    DefinitionsManager* store = DefinitionsManager::getInstance();
    PuzzleDefinition* definition = store ? store->GetPuzzleDefinition(puzzleId) : nullptr;
    if (PuzzleDefinition::IsTreasureMap(puzzleId)) {
        ids.insert(puzzleId + 18);
        // The hunt's path pieces lead from the map to its chest.
        if (mTreasureChest)
            for (int member : groupMembers(mTreasureChest->pathGroupId))
                ids.insert(member);
    } else if (PuzzleDefinition::IsTreasureChest(puzzleId))
        ids.insert(puzzleId - 18);
    // A kind without a definition still connects to itself and to its map or chest partner, but
    // this short answer is not cached.
    if (!definition)
        return ids;
    for (int member : groupMembers(definition->groupId))
        ids.insert(member);
    ids.insert(definition->connections.puzzleIds.begin(), definition->connections.puzzleIds.end());
    for (int group : definition->connections.groupIds)
        for (int member : groupMembers(group))
            ids.insert(member);
    if (mSearchDepth > 0)
        mConnectableCache[puzzleId] = ids;
    return ids;
}

// Keeps only the ids that every kind in the chain accepts. Unlike ProcessChain, it puts the
// chain's own kinds in before the intersection, so they too drop out if another kind does not
// accept them.
std::set<int> Board::GetConnectablePuzzleIdsForChain(const std::vector<Puzzle*>& chain) const
{
    std::set<int> accepted;
    if (chain.empty())
        return accepted;
    std::vector<int> kinds;
    for (Puzzle* piece : chain)
        if (std::find(kinds.begin(), kinds.end(), piece->GetPuzzleId()) == kinds.end())
            kinds.push_back(piece->GetPuzzleId());
    accepted.insert(kinds.begin(), kinds.end());
    const std::set<int> first = GetConnectablePuzzleIds(kinds.front());
    accepted.insert(first.begin(), first.end());
    for (size_t i = 1; i < kinds.size(); ++i) {
        const std::set<int> other = GetConnectablePuzzleIds(kinds[i]);
        std::erase_if(accepted, [&](int id) { return !other.count(id); });
    }
    // Restored after the intersection, because path pieces between the two ends need not accept
    // the map or the chest themselves.
    const int head = chain.front()->GetPuzzleId();
    if (PuzzleDefinition::IsTreasureMap(head))
        accepted.insert(head + 18);
    else if (PuzzleDefinition::IsTreasureChest(head))
        accepted.insert(head - 18);
    return accepted;
}

std::vector<Puzzle*> Board::GetChainCandidates(const std::vector<Puzzle*>& chain) const
{
    std::vector<Puzzle*> found;
    if (chain.empty())
        return found;
    for (Puzzle* piece : GetNeighbourhood(chain.back(), false))
        if (CanJoinChain(chain, piece))
            found.push_back(piece);
    return found;
}

// Goes by kind alone and ignores the chain, the highlight and the final collection, so it may
// offer neighbours that CanJoinChain would refuse.
std::vector<Puzzle*> Board::GetConnectableNeighbours(Puzzle* piece) const
{
    std::vector<Puzzle*> found;
    if (!piece)
        return found;
    const std::set<int> accepted = GetConnectablePuzzleIds(piece->GetPuzzleId());
    for (Puzzle* other : GetNeighbourhood(piece, false))
        if (accepted.count(other->GetPuzzleId()))
            found.push_back(other);
    return found;
}

std::vector<Puzzle*> Board::GetSameKindNeighbours(Puzzle* piece) const
{
    std::vector<Puzzle*> found;
    for (Puzzle* other : GetNeighbourhood(piece, false))
        if (other->GetPuzzleId() == piece->GetPuzzleId())
            found.push_back(other);
    return found;
}

// Without a current chest no piece belongs to a path, so a chain from a map then lights only the
// matching chest.
bool Board::isTreasurePathPiece(const Puzzle* piece) const
{
    return mTreasureChest && piece && piece->GetDefinition() &&
           piece->GetDefinition()->groupId == mTreasureChest->pathGroupId;
}
