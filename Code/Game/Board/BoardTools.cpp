// The board's side of a tool: a tool waiting for its targets, the taps that
// choose them, the action once they are chosen, and the three target-shaped
// operations (switch two pieces, the group in a 3x3 block, a triangle).
#include <algorithm>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/ToolAwaitingAction.h"
#include "BoardScene/BoardScene.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Log.h"

namespace {
// SwitchPuzzles stops any action with this tag before it moves a piece; its own moves carry the
// other tag.
constexpr int kToolMoveTag = 500;
constexpr int kSwitchTag = 501;
} // namespace

// Puts a tool on hold until its targets are chosen. From here SelectPuzzleForTool counts
// mToolTargetsLeft down, ContinueToolSelection picks the next step, and PerformToolAction or
// CancelAwaitingAction ends the wait. The board owns the pending action through a raw pointer, so
// at most one tool can wait at a time.
void Board::StartAwaitingAction(const ActionData* record)
{
    // Created before the old one is cleared: when no action comes back for the record, a tool
    // already pending keeps its targets and its place.
    AwaitingAction* action = AwaitingAction::create(record);
    if (!action)
        return;
    ClearAwaitingAction();
    mAwaitingAction = action;
    mToolTargets.clear();
    // Set after ClearAwaitingAction, which puts the counter back to zero.
    mToolTargetsLeft = action->GetTargetCount();
    ChangeState(BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL);
}

// Works from the pending action and the counter alone. With a tool of two targets, the first tap
// leaves 1 and the highlights are worked out again; the second leaves 0 and the action is
// performed.
void Board::ContinueToolSelection()
{
    if (!mAwaitingAction)
        ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
    else if (mToolTargetsLeft > 0)
        HighlightToolTargets();
    else
        ChangeState(BOARD_STATE_PERFORMING_TOOL_ACTION);
}

// The visual state doubles as the input filter, since SelectPuzzleForTool accepts only pieces
// marked ToolTarget. Each call marks every piece afresh, so no mark from the previous choice
// lingers. CanTarget receives the targets chosen so far, which lets a later choice depend on
// earlier ones.
void Board::HighlightToolTargets()
{
    if (!mAwaitingAction)
        return;
    SetBoardShading(true);
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r))
                piece->ChangeVisualState(mAwaitingAction->CanTarget(this, piece, mToolTargets) ? Puzzle::ToolTarget
                                                                                               : Puzzle::Dimmed);
}

void Board::SelectPuzzleForTool(Puzzle* piece)
{
    if (!piece || !mAwaitingAction || mState != BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL ||
        piece->GetVisualState() != Puzzle::ToolTarget)
        return;
    dispatchEvent(new ORVEvent("Puzzle Selected", kORVEventPuzzleSelectedForTool, new ORVEventData<Puzzle*>(piece)));
    // The piece joins mToolTargets only after this call, so the list still holds just the earlier
    // targets while the action reacts.
    mAwaitingAction->OnTargetSelected(this, piece);
    mToolTargets.push_back(piece);
    // Has to drop before ContinueToolSelection reads it, or the last tap would highlight again
    // instead of performing the action.
    --mToolTargetsLeft;
    ContinueToolSelection();
}

void Board::PerformToolAction()
{
    if (!mAwaitingAction) {
        // Nothing is pending (cancelled meanwhile): the board must not stay
        // in the tool's state with touch off.
        kiln::log("Board::PerformToolAction() no pending tool action");
        ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
        return;
    }
    SetTouchEnabled(false);
    // The targets stay on the board while the action runs.
    const std::vector<Puzzle*> targets = mToolTargets;
    // mToolTargets takes no references, so these keep each piece valid through Perform even if the
    // action removes it from the grid. The loop after Perform gives them back.
    for (Puzzle* piece : targets)
        piece->retain();
    AwaitingAction* action = mAwaitingAction;
    // Emptied before Perform runs: a cancel during the action then finds nothing pending, and
    // ClearAwaitingAction cannot delete the action a second time.
    mAwaitingAction = nullptr;
    const float seconds = action->Perform(this, targets);
    delete action;
    for (Puzzle* piece : targets)
        piece->release();
    ClearAwaitingAction();
    SetBoardShading(false);
    SetAllVisualStates(Puzzle::Normal);
    // The tool is spent (and saving allowed again) only now that it acted;
    // the zero point makes the scene use the tap it recorded.
    if (mScene)
        mScene->FinishToolUse(kiln::Vec2::ZERO);
    // The next state waits just past the time the action reports: 0.61 seconds becomes 0.62.
    ChangeStateAfter(BOARD_STATE_DISCOVERING_NEW_PUZZLES, seconds + 0.01f);
}

// Drops the selection without performing it. A repeated call returns at the first check, so the
// scene is told once. The state changes last, when marks, shading and spawning mode are already
// reset.
void Board::CancelAwaitingAction()
{
    if (!mAwaitingAction)
        return;
    ClearAwaitingAction();
    SetAllVisualStates(Puzzle::Normal);
    SetBoardShading(false);
    if (mFactory)
        mFactory->SetSpawningMode(0, 0);
    mNextPuzzleShown = 0;
    // Nothing was spent: the scene forgets the tool and the board saves again.
    SetSavingSuppressed(false);
    if (mScene)
        mScene->CancelToolUse();
    ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
}

// Used when a tool starts, has acted or is cancelled. Deleting null does nothing, which
// PerformToolAction relies on because it has already emptied the member. The targets are
// forgotten, not released.
void Board::ClearAwaitingAction()
{
    delete mAwaitingAction;
    mAwaitingAction = nullptr;
    mToolTargets.clear();
    mToolTargetsLeft = 0;
    if (mMarkerLayer)
        mMarkerLayer->removeAllChildren();
}

void Board::SetAllVisualStates(int state)
{
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r))
                piece->ChangeVisualState(state);
}

void Board::AddToolMarker(Puzzle* piece, kiln::Node* marker)
{
    if (!piece || !marker || !mMarkerLayer)
        return;
    kiln::Node* parent = piece->getParent() ? piece->getParent() : this;
    // The piece and the marker layer have different parents, so the centre goes through world
    // space to land on the same spot.
    const kiln::Vec2 world = parent->convertToWorldSpace(piece->GetVisualCenter());
    marker->setPosition(mMarkerLayer->convertToNodeSpace(world));
    mMarkerLayer->addChild(marker);
}

// The grid changes at once and the pieces glide to their new cells afterwards. Returns 0.61,
// slightly longer than the 0.6 second move, or 0 when a piece is missing or both are the same.
float Board::SwitchPuzzles(Puzzle* a, Puzzle* b)
{
    if (!a || !b || a == b)
        return 0.0f;
    // Both cells are read up front, because storing a in b's cell may change what a reports, and b
    // still needs a's old cell.
    const int ac = a->GetColumn();
    const int ar = a->GetRow();
    const int bc = b->GetColumn();
    const int br = b->GetRow();
    const kiln::Vec2 pa = GetCellPosition(ac, ar);
    const kiln::Vec2 pb = GetCellPosition(bc, br);
    // Extra references keep both pieces alive while their cells are overwritten.
    a->retain();
    b->retain();
    StorePuzzle(a, bc, br);
    StorePuzzle(b, ac, ar);
    // A covered piece's background stays with the piece on top of it.
    if (Puzzle* partner = a->GetPartner())
        partner->SetCell(bc, br);
    if (Puzzle* partner = b->GetPartner())
        partner->SetCell(ac, ar);
    for (Puzzle* piece : {a, b})
        piece->stopActionByTag(kToolMoveTag);
    // The first piece passes in front of the second where their paths cross.
    a->setLocalZOrder(65);
    b->setLocalZOrder(64);
    auto move = [](Puzzle* piece, const kiln::Vec2& to) {
        kiln::Action* action = kiln::Sequence::create(kiln::EaseSineOut::create(kiln::MoveTo::create(0.6f, to)),
                                                      kiln::CallFunc::create([piece] { piece->ShowHighlight(); }),
                                                      nullptr);
        action->setTag(kSwitchTag);
        piece->runAction(action);
        if (Puzzle* partner = piece->GetPartner())
            partner->runAction(kiln::EaseSineOut::create(kiln::MoveTo::create(0.6f, to)));
    };
    move(a, pb);
    move(b, pa);
    a->release();
    b->release();
    return 0.61f;
}

// The target is checked like its eight neighbours, so a target of another group stays while
// matching neighbours are still collected.
float Board::CollectGroupIn3x3(Puzzle* target, int group)
{
    if (!target)
        return 0.0f;
    auto inGroup = [group](const Puzzle* p) { return p && p->GetDefinition() && p->GetDefinition()->groupId == group; };
    std::vector<Puzzle*> pieces;
    if (inGroup(target))
        pieces.push_back(target);
    for (int direction = 0; direction < 8; ++direction)
        if (Puzzle* next = GetNeighbour(target, direction); inGroup(next))
            pieces.push_back(next);
    CollectPuzzles(pieces, 0, 0);
    return 0.5f;
}

float Board::CollectInTriangle(Puzzle* a, Puzzle* b, Puzzle* c)
{
    if (!a || !b || !c)
        return 0.0f;
    kiln::Vec2 pa = a->GetVisualCenter();
    const kiln::Vec2 pb = b->GetVisualCenter();
    kiln::Vec2 pc = c->GetVisualCenter();
    auto cross = [](const kiln::Vec2& u, const kiln::Vec2& v) { return u.x * v.y - u.y * v.x; };
    // Swapping two corners reverses the turning direction, so all three side tests below can ask
    // for zero or more.
    if (cross(pb - pa, pc - pb) <= 0)
        std::swap(pa, pc); // corners counter-clockwise
    const int ca = a->GetColumn(), ra = a->GetRow();
    const int cb = b->GetColumn(), rb = b->GetRow();
    const int cc = c->GetColumn(), rc = c->GetRow();
    std::vector<std::pair<int, int>> cells;
    // Twice the signed area in grid cells; zero means the targets lie on one line. Targets (0,0),
    // (1,1), (2,2) give -2 + 0 + 2 = 0, while (0,0), (2,0), (0,2) give -4 and take the triangle
    // branch.
    if (rc * (ca - cb) + ra * (cb - cc) + rb * (cc - ca) != 0) {
        auto inside = [&](const kiln::Vec2& p) {
            // Zero counts as inside, so pieces centred on an edge or a corner, the targets
            // included, are taken.
            return cross(pb - pa, p - pa) >= 0 && cross(pc - pb, p - pb) >= 0 && cross(pa - pc, p - pc) >= 0;
        };
        for (int col = 0; col < GetColumnCount(); ++col)
            for (int row = 0; row < GetRowCount(); ++row)
                if (Puzzle* piece = GetPuzzle(col, row); piece && inside(piece->GetVisualCenter()))
                    cells.emplace_back(col, row);
    } else {
        const int c0 = std::min({ca, cb, cc});
        const int r0 = std::min({ra, rb, rc});
        const int r1 = std::max({ra, rb, rc});
        const int dr = r1 - r0;
        const int dc = std::max({ca, cb, cc}) - c0;
        if (dr == 0) {
            for (int k = 0; k <= dc; ++k)
                cells.emplace_back(c0 + k, r0);
        } else if (dc == 0) {
            for (int k = 0; k <= dr; ++k)
                cells.emplace_back(c0, r0 + k);
        } else {
            // A diagonal: rising when the highest target is also the one
            // furthest right, else falling.
            const Puzzle* highest = a;
            for (const Puzzle* p : {b, c})
                if (p->GetRow() > highest->GetRow())
                    highest = p;
            const Puzzle* rightmost = a;
            for (const Puzzle* p : {b, c})
                if (p->GetColumn() > rightmost->GetColumn())
                    rightmost = p;
            // For targets (0,2), (1,1), (2,0) the highest is in column 0 and the rightmost in
            // column 2, so the line falls: k = 0, 1, 2 gives (0,2), (1,1), (2,0).
            const bool rising = highest->GetColumn() == rightmost->GetColumn();
            for (int k = 0; k <= dr; ++k)
                cells.emplace_back(c0 + k, rising ? r0 + k : r1 - k);
        }
    }
    std::vector<Puzzle*> pieces;
    for (const auto& [col, row] : cells) {
        // A line that is not a row, column or 45 degree diagonal can walk
        // off the grid: such cells are left out.
        if (col < 0 || row < 0 || col >= GetColumnCount() || row >= GetRowCount())
            continue;
        // The search through pieces keeps one that fills several listed cells from being collected
        // twice.
        if (Puzzle* piece = GetPuzzle(col, row); piece && piece->IsOrdinaryPiece() &&
                                                 std::find(pieces.begin(), pieces.end(), piece) == pieces.end())
            pieces.push_back(piece);
    }
    CollectPuzzles(pieces, 0, 0);
    return 0.5f;
}
