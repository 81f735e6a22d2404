/*
 * Holds the grid of pieces of a farm, mine or sea board and keeps everything that refers to a
 * piece in step with it. InitBoard prepares the definitions, the factory and the scenery, and
 * BuildGrid then fills the cells from the factory's pool. A new piece goes through PlacePuzzle,
 * which registers it and puts it in the scene, and StorePuzzle, which gives its cell a counted
 * reference. RemovePuzzle undoes both and hands the piece to a list of dying pieces, which
 * sweepDyingPieces empties once their animations are over. Columns have spare cells above the
 * visible rows, where refills wait to fall. CloseBoard tears all this down once, and it has to run
 * while the factory and the pieces still exist.
 */
#include "Board/Board.h"

#include <algorithm>

#include "Audio/AudioManager.h"
#include "Board/BoardSheet.h"
#include "Board/ChalkLine.h"
#include "Board/FarmBoard.h"
#include "Board/MineBoard.h"
#include "Board/SeaBoard.h"
#include "Board/Ship.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Profile/BoardSave.h"
#include "Profile/Profile.h"
#include "BoardScene/BoardScene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Log.h"
#include "kiln/base/Touch.h"

// The position in the table is the state's number, 0 to 20, so a state added or moved in the enum
// needs the same change here and in the upper bound of the check below.
const char* BoardStateName(int state)
{
    static const char* const kNames[] = {
        "BOARD_STATE_STARTED", "BOARD_STATE_WAITING_FOR_INPUT", "BOARD_STATE_USING_TOOL",
        "BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL", "BOARD_STATE_PERFORMING_TOOL_ACTION", "BOARD_STATE_OPENING_CHEST",
        "BOARD_STATE_OPENING_PRESENT", "BOARD_STATE_SPAWNING_NEW_PUZZLES", "BOARD_STATE_DISCOVERING_NEW_PUZZLES",
        "BOARD_STATE_UPDATING_MORPHERS", "BOARD_STATE_UPDATING_OBSTACLES_DESTROYERS",
        "BOARD_STATE_UPDATING_OBSTACLES_CHANGERS", "BOARD_STATE_UPDATING_OBSTACLES_IMMOVABLES",
        "BOARD_STATE_CLEANUP_OBSTACLES", "BOARD_STATE_SHUFFLE_BOARD_IF_NEEDED",
        "BOARD_STATE_UPDATING_OBSTACLES_GAS_EXPLODING", "BOARD_STATE_UPDATING_OBSTACLES_GAS_COLORIZING",
        "BOARD_STATE_NO_MORE_MOVES", "BOARD_STATE_CLEANUP_AFTER_MOVE", "BOARD_STATE_FINISHED",
        "BOARD_STATE_FINAL_COLLECTION"};
    return state >= 0 && state <= 20 ? kNames[state] : "BOARD_STATE_UNKNOWN";
}

namespace {
// How far the farm's backdrop is drawn past the framed area, under the frame
// (whose inner edge stands 4 to 6 points out).
constexpr float kBackdropUnderFrame = 10.0f;

// Gives the looping sound a piece keeps playing while it is on the board. 0 stands for no loop,
// and the callers test for it before they touch the audio manager.
int loopSoundOf(int id)
{
    if (id == 246)
        return 93;
    if (id >= 254 && id <= 262)
        return 108;
    if (id == 263)
        return 106;
    return 0;
}

// A lower value sorts earlier in SortObstacles. Kind 264 comes ahead of 251 to 253, which come
// ahead of kinds ranked by their own id; 247 gets 1000 and so falls behind any kind with a smaller
// id.
int obstaclePriority(const Puzzle* piece)
{
    const int id = piece->GetPuzzleId();
    if (id == 264)
        return -1001;
    if (id >= 251 && id <= 253)
        return -1000;
    if (id == 247)
        return 1000;
    return id;
}

// Whether the kind is reached from kind 23 by following the active puzzles of
// the result groups while their tier is below the kind's.
bool isOnUpgradePathOfShallows(const PuzzleDefinition* kind)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const PuzzleDefinition* step = store && kind ? store->GetPuzzleDefinition(23) : nullptr;
    // A loop in the tables ends the walk.
    for (int guard = 0; step && guard < 64; ++guard) {
        // The comparison comes before the tier check, so kind 23 itself counts as being on the
        // path.
        if (step->id == kind->id)
            return true;
        // A step that has reached the kind's tier without being that kind can't lead to it any
        // more, and a negative group id means the step has no result to follow.
        if (step->tier >= kind->tier || step->resultGroupId < 0)
            return false;
        step = store->GetActivePuzzleOfGroup(step->resultGroupId);
    }
    return false;
}

// Column and row offsets, clockwise from the upper left, since row numbers grow upwards on screen.
// The opposite of direction d is (d + 4) % 8: 0 is {-1, 1} and 4 is {1, -1}.
const int kDirections[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
} // namespace

Board::Board() = default;

// Returns an autoreleased board, so the caller must retain it or add it to a parent to keep it. An
// unknown kind gives null and leaves the current board as it was.
Board* Board::create(BoardScene* scene, int boardKind, VillageRules* rules)
{
    Board* board = nullptr;
    if (boardKind == BOARD_TYPE_FARM)
        board = new FarmBoard();
    else if (boardKind == BOARD_TYPE_MINE)
        board = new MineBoard();
    else if (boardKind == BOARD_TYPE_SEA)
        board = new SeaBoard();
    if (!board)
        return nullptr;
    // Set before InitBoard so that code reached during the start already finds this board as the
    // current one. A failed start has to take it back below, as the autorelease pool will free the
    // board.
    sCurrentBoard = board;
    board->autorelease();
    if (!board->InitBoard(scene, boardKind, rules)) {
        kiln::log("Board::create() board of kind %d cannot start", boardKind);
        if (sCurrentBoard == board)
            sCurrentBoard = nullptr;
        return nullptr;
    }
    return board;
}

// CloseBoard returns at once if a derived destructor or an earlier call has already closed the
// board. The snapshots are not part of closing and live until here.
Board::~Board()
{
    CloseBoard();
    delete mCurrentSnapshot;
    delete mPreviousSnapshot;
    mCurrentSnapshot = nullptr;
    mPreviousSnapshot = nullptr;
    SetTouchEnabled(false);
    removeEventListenerFromAllTypes(this);
}

// The order matters. The rules change the puzzle definitions before the factory loads them, and
// the piece scale is set before the background is laid out, because the frame is measured in piece
// sizes. The cells are still empty at the end; BuildGrid fills them.
bool Board::InitBoard(BoardScene* scene, int boardKind, VillageRules* rules)
{
    if (!kiln::Layer::init())
        return false;
    mScene = scene;
    mBoardKind = boardKind;
    mRules = rules;
    if (rules)
        rules->ApplyToPuzzleDefinitions();
    mDiscountedKind = 0;
    mDiscount = 0;
    mResultDiscountOff = true;
    Puzzle::SetPieceScaleForBoardSize(std::max(GetRowCount(), GetColumnCount()));
    mChainLine = ChalkLine::create(this);
    addChild(mChainLine, 100);
    mFactory = new PuzzleFactory();
    mFactory->LoadBoardPuzzles(boardKind, rules);
    mFactory->SetBoard(this);
    // The columns exist but have no cells yet, so GetPuzzle answers null and StorePuzzle does
    // nothing until BuildGrid has run.
    mGrid.assign(static_cast<size_t>(GetColumnCount()), {});
    // The boards' sheets; a missing sheet only shows the error image.
    LoadBoardSheet();
    if (kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance())
        frames->addSpriteFramesWithFile("Atlases/board_backgrounds.plist");
    CreateBackground(boardKind);
    // Only kinds with a value other than 0 get an entry, so a kind missing from the map has no
    // free collecting of its own.
    for (const auto& [id, definition] : mFactory->GetPieceSet())
        if (definition->freeCollectValue != 0)
            mPuzzlesFreeMoves[id] = definition->freeCollectValue;
    setContentSize(mBackground ? mBackground->getContentSize() : kiln::Size(600, 600));
    SetTouchEnabled(true);
    RegisterEventTypes();
    mbSnapshotsInCache = BoardSave::InCacheFor(rules);
    mPreviousSnapshot = new BoardSave(true, mbSnapshotsInCache);
    mCurrentSnapshot = new BoardSave(false, mbSnapshotsInCache);
    mPreviousSnapshot->Load();
    mCurrentSnapshot->Load();
    return true;
}

// With cells of 100 by 100 points and a farm of 8 columns and 7 rows, the grid offset is (-100,
// -50), which gives the area (-100, -50, 800, 700). A smaller grid has a positive offset, so
// nothing is added and the area stays 6 by 6 cells.
kiln::Rect Board::GetFramedArea() const
{
    // The 6 by 6 playing area, grown to a larger farm grid, which the
    // frame and the backdrop must go around rather than over.
    const kiln::Size cell = Puzzle::GetPieceSize();
    const kiln::Vec2 offset = GetGridOffset();
    const float grow = std::max(0.0f, -offset.x), lift = std::max(0.0f, -offset.y);
    return kiln::Rect(-grow, -lift, 6 * cell.width + 2 * grow, 6 * cell.height + 2 * lift);
}

// Draws the backdrop and frame for the farm alone; for other kinds this version adds just the
// marker layer. A missing backdrop image is tolerated and leaves mBackground unset.
void Board::CreateBackground(int boardKind)
{
    const kiln::Size area(600, 600);
    const kiln::Vec2 centre(300, 300);
    if (boardKind == BOARD_TYPE_FARM) {
        const kiln::Rect framed = GetFramedArea();
        const kiln::Size span = framed.size;
        kiln::Sprite* background = kiln::Sprite::createWithSpriteFrameName("farm_default_bg.png");
        if (background) {
            background->setPosition(centre);
            // The longer side of the framed area decides the scale, so the backdrop covers both
            // directions: a span of 600 gives 1.15, and one of 800 by 700 gives about 1.53.
            background->setScale(1.15f * std::max(span.width, span.height) / area.width);
            addChild(background, -5);
            mBackground = background;
        }
        kiln::Sprite* frame = kiln::Sprite::create();
        frame->setContentSize(span);
        frame->setPosition(centre);
        struct Side {
            float rotation;
            kiln::Vec2 position;
            float length; // the edge the side runs along
        };
        // Each side starts 88 points outside the span and is turned to face inwards. The stretch
        // used below counts both corners: an edge of 700 gives (700 + 176) / (600 + 176), about
        // 1.13.
        const Side sides[] = {{0, {-88, span.height * 0.5f}, span.height},
                              {90, {span.width * 0.5f, span.height + 88}, span.width},
                              {180, {span.width + 88 + 2, span.height * 0.5f}, span.height},
                              {270, {span.width * 0.5f, -88}, span.width}};
        auto addSides = [&](kiln::Node* to) {
            for (const Side& side : sides) {
                kiln::Sprite* border = kiln::Sprite::createWithSpriteFrameName("farm_border.png");
                if (!border)
                    continue;
                // The anchor is the middle of the sprite's left edge, so the rotation swings the
                // side around the point given in the table and not around its own centre.
                border->setAnchorPoint(kiln::Vec2(0, 0.5f));
                border->setRotation(side.rotation);
                border->setPosition(side.position);
                // A side is drawn along the 6 by 6 area and over both
                // corners; a larger grid stretches it.
                if (side.length != area.height)
                    border->setScaleY((side.length + 2 * 88) / (area.height + 2 * 88));
                to->addChild(border);
            }
        };
        addSides(frame);
        // A smaller grid gets a second frame drawn in close around it; a
        // larger one would have it over its outer pieces.
        if (GetColumnCount() < 6 || GetRowCount() < 6) {
            // The inner frame has the same span and sides as the outer one and is shrunk as a
            // whole. Only the direction in which the grid is short is drawn in: 5 columns by 6
            // rows gives a horizontal scale of 0.88 and a vertical one of -1.
            kiln::Sprite* inner = kiln::Sprite::create();
            inner->setContentSize(span);
            addSides(inner);
            inner->setPosition(span.width / 2, span.height / 2);
            inner->setScaleX(GetColumnCount() < 6 ? 0.88f : 1.0f);
            // The negative scale turns the inner frame upside down; its size comes from the
            // absolute value.
            inner->setScaleY(GetRowCount() < 6 ? -0.88f : -1.0f);
            frame->addChild(inner, -1);
        }
        addChild(frame, 55);
        mFrame = frame;
        // The frame's wood is opaque and the backdrop reaches far under it:
        // only the middle the frame leaves seen is drawn, a few points under
        // its inner edge included. The backdrop keeps its size and place.
        if (background && !background->isTextureRectRotated()) {
            // The crop is worked out in the texture's own units, hence the division by the scale.
            // For a span of 600 at scale 1.15 it is (600 + 20) / 1.15, about 539 units, taken from
            // the middle. The min keeps the crop within the image when the image is smaller than
            // that.
            const float scale = background->getScale();
            const kiln::Rect whole = background->getTextureRect();
            const kiln::Size drawn(std::min(whole.size.width, (span.width + 2 * kBackdropUnderFrame) / scale),
                                   std::min(whole.size.height, (span.height + 2 * kBackdropUnderFrame) / scale));
            background->setTextureRect(kiln::Rect(whole.origin.x + (whole.size.width - drawn.width) / 2,
                                                  whole.origin.y + (whole.size.height - drawn.height) / 2,
                                                  drawn.width, drawn.height),
                                       false, background->getContentSize());
        }
    }
    // Created for each kind of board. Order 64 puts the markers over the frame at 55 and under the
    // chain line at 100.
    mMarkerLayer = kiln::Node::create();
    mMarkerLayer->setPosition(0, 0);
    addChild(mMarkerLayer, 64);
}

// The node whose children make up the visible surround: the farm's frame, or the mine's
// background. It can be null, and callers have to check for that.
kiln::Node* Board::GetFrameHolder() const
{
    return mFrame ? mFrame : (mBoardKind == BOARD_TYPE_MINE ? mBackground : nullptr);
}

namespace {
// Widens the bounds by the four corners of each visible descendant with a size. Going through
// world space takes rotation, scale and mirroring into account, which adding up positions would
// miss. Containers of zero size add nothing themselves, but their children are still visited.
void growByDrawn(const kiln::Node* board, const kiln::Node* node, kiln::Rect& bounds)
{
    for (const kiln::Node* child : node->getChildren()) {
        const kiln::Size size = child->getContentSize();
        if (child->isVisible() && size.width > 0 && size.height > 0) {
            for (const kiln::Vec2& corner : {kiln::Vec2(0, 0), kiln::Vec2(size.width, 0), kiln::Vec2(0, size.height),
                                             kiln::Vec2(size.width, size.height)})
            {
                const kiln::Vec2 p = board->convertToNodeSpace(child->convertToWorldSpace(corner));
                bounds = bounds.unionWithRect(kiln::Rect(p.x, p.y, 0, 0));
            }
        }
        growByDrawn(board, child, bounds);
    }
}
} // namespace

kiln::Rect Board::GetDrawnBounds() const
{
    const kiln::Size cell = Puzzle::GetPieceSize();
    kiln::Rect bounds(0, 0, getContentSize().width, getContentSize().height);
    // A piece's position is the middle of its bottom edge. The lowest corner is therefore half a
    // cell to the left, and the highest is half a cell to the right and a full cell up.
    const kiln::Vec2 low = GetCellPosition(0, 0) - kiln::Vec2(cell.width / 2, 0);
    const kiln::Vec2 high = GetCellPosition(GetColumnCount() - 1, GetRowCount() - 1) + kiln::Vec2(cell.width / 2, cell.height);
    bounds = bounds.unionWithRect(kiln::Rect(low.x, low.y, high.x - low.x, high.y - low.y));
    if (const kiln::Node* frame = GetFrameHolder())
        growByDrawn(this, frame, bounds);
    return bounds;
}

// The destructor takes the board off all these types in one call, so a type added here needs no
// matching line there.
void Board::RegisterEventTypes()
{
    addEventListener(this, kORVEventPopupDestroyed);
    addEventListener(this, kORVEventNewPuzzleAppearedOnBoard);
    addEventListener(this, kORVEventResearchStatusChanged);
    addEventListener(this, kORVEventPuzzleWasUnlocked);
}

void Board::postEvent(int type, const char* name)
{
    dispatchEvent(new ORVEvent(name, type));
}

// Lays out a full board from a freshly made pool. A piece the factory can't supply leaves its cell
// null, so code that reads the grid must expect holes.
void Board::BuildGrid()
{
    const int columns = GetColumnCount();
    const int rows = GetRowCount();
    // Each column gets twice the visible rows: with 6 rows, cells 0 to 5 are on the board and 6 to
    // 11 hold pieces waiting to fall. The assignment overwrites the old pointers without releasing
    // them, so the grid must hold no pieces at this point.
    mGrid.assign(static_cast<size_t>(columns), std::vector<Puzzle*>(static_cast<size_t>(rows) * 2, nullptr));
    std::map<int, int> counts;
    for (int c = 0; c < columns; ++c)
        counts[c] = rows;
    // The pool must be filled before the loop, which takes one piece per visible cell from its
    // column's share.
    SetPuzzlePool(counts, 0, false);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            Puzzle* piece = mFactory->TakePuzzleForColumn(c);
            if (!piece)
                continue;
            PlacePuzzle(piece, c, r);
            StorePuzzle(piece, c, r);
            piece->release(); // the grid's reference replaces the pool's
        }
}

// Centres a farm grid of another size in the 6 by 6 area. With cells of 100 points, 5 columns and
// 4 rows give (50, 100); larger grids give negative values, which GetFramedArea turns into extra
// room.
kiln::Vec2 Board::GetGridOffset() const
{
    if (mBoardKind != BOARD_TYPE_FARM)
        return kiln::Vec2::ZERO;
    const kiln::Size cell = Puzzle::GetPieceSize();
    return kiln::Vec2((6 - GetColumnCount()) * cell.width * 0.5f, (6 - GetRowCount()) * cell.height * 0.5f);
}

// Returns the bottom middle of the cell, with row 0 at the bottom. With cells of 100 points and no
// offset, column 2 and row 3 give (250, 300). Rows above the visible ones work too, and that is
// how refills get their starting height.
kiln::Vec2 Board::GetCellPosition(int column, int row) const
{
    const kiln::Size cell = Puzzle::GetPieceSize();
    const kiln::Vec2 offset = GetGridOffset();
    return kiln::Vec2(cell.width * 0.5f + column * cell.width + offset.x, row * cell.height + offset.y);
}

// Answers for visible cells only. A piece waiting above the top row is reported as null, so counts
// and neighbour searches don't see it before it has fallen in.
Puzzle* Board::GetPuzzle(int column, int row) const
{
    if (column < 0 || row < 0 || column >= static_cast<int>(mGrid.size()))
        return nullptr;
    const std::vector<Puzzle*>& cells = mGrid[static_cast<size_t>(column)];
    if (row >= static_cast<int>(cells.size()) || row >= GetRowCount())
        return nullptr;
    return cells[static_cast<size_t>(row)];
}

// Puts a piece, or null, into a cell and moves the cell's reference along. Waiting rows are
// accepted, and cells out of range are ignored. The cell a piece came from is not cleared, so a
// move must clear it separately or two cells will hold the piece.
void Board::StorePuzzle(Puzzle* piece, int column, int row)
{
    if (column < 0 || column >= static_cast<int>(mGrid.size()))
        return;
    std::vector<Puzzle*>& cells = mGrid[static_cast<size_t>(column)];
    if (row < 0 || row >= static_cast<int>(cells.size()))
        return;
    if (cells[static_cast<size_t>(row)] == piece)
        return;
    // The new piece is retained before the old one is released, so nothing that the release sets
    // off can free the new one.
    if (piece)
        piece->retain();
    if (Puzzle* old = cells[static_cast<size_t>(row)])
        old->release();
    cells[static_cast<size_t>(row)] = piece;
    if (piece)
        piece->SetCell(column, row);
}

void Board::ClearCell(int column, int row)
{
    if (column < 0 || column >= static_cast<int>(mGrid.size()))
        return;
    std::vector<Puzzle*>& cells = mGrid[static_cast<size_t>(column)];
    if (row < 0 || row >= static_cast<int>(cells.size()))
        return;
    if (Puzzle* old = cells[static_cast<size_t>(row)]) {
        // The cell is emptied before the release, which may destroy the piece; nobody can then
        // find a dead pointer in the grid.
        cells[static_cast<size_t>(row)] = nullptr;
        old->release();
    }
}

// Safe to call repeatedly, as the flag lets just the first call through. The chain is put right
// while the pieces and their cells still exist, and the grid's references are given up after that.
void Board::CloseBoard()
{
    if (mClosed)
        return;
    mClosed = true;
    // Posted once per board, whichever destructor gets here first.
    postEvent(kORVEventValidateEndYearChallenges, "ValidateEndYearChallenges");
    postEvent(kORVEventResetOneYearChallenges, "ResetOneYearChallenges");
    stopAllActions();
    ClearAwaitingAction();
    // A chain cut short by the close: covered pieces back in their cells,
    // no temporary connection left on the kinds.
    SwapCoveredPuzzles(nullptr);
    clearTemporaryConnections();
    for (std::vector<Puzzle*>& cells : mGrid)
        for (Puzzle*& piece : cells)
            if (piece) {
                // The loops are stopped here by kind because closing does not go through
                // RemovePuzzle, which would otherwise do it. Without this a loop would go on
                // playing after the board is gone.
                if (const int sound = loopSoundOf(piece->GetPuzzleId()))
                    if (AudioManager* audio = AudioManager::getInstance())
                        audio->StopSound(sound);
                piece->stopAllActions();
                piece->release();
                piece = nullptr;
            }
    mGrid.clear();
    mChain.clear();
    // The obstacle, morpher and background lists borrow their pointers without a reference, so
    // clearing them is enough. mShipHit does own one and needs its release.
    mObstacles.clear();
    mSavedObstacles.clear();
    mMorphers.clear();
    mGasGroups.clear();
    mGasGroupsToExplode.clear();
    mBackgroundPieces.clear();
    mPresents.clear();
    mMapPiece = nullptr;
    mChestPiece = nullptr;
    if (mShipHit) {
        mShipHit->release();
        mShipHit = nullptr;
    }
    delete mFactory;
    mFactory = nullptr;
    if (sCurrentBoard == this)
        sCurrentBoard = nullptr;
    // Removal animations stop here: none of them reads a closed board.
    for (Puzzle* piece : mDyingPieces) {
        // The dying pieces have already left the grid, so the loop above has not reached them.
        // This list holds the reference RemovePuzzle took, and it is given back here.
        piece->stopAllActions();
        piece->removeFromParentAndCleanup(true);
        piece->release();
    }
    mDyingPieces.clear();
}

// Calling it twice with the same value changes nothing, since the stored listener shows the
// current state. The callbacks capture this board, so the listener has to be gone before the board
// is destroyed; the destructor sees to that.
void Board::SetTouchEnabled(bool on)
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    if (on && !mTouchListener && dispatcher) {
        mTouchListener = kiln::EventListenerTouchOneByOne::create();
        mTouchListener->onTouchBegan = [this](kiln::Touch* t, kiln::Event* e) { return onTouchBegan(t, e); };
        mTouchListener->onTouchMoved = [this](kiln::Touch* t, kiln::Event* e) { onTouchMoved(t, e); };
        mTouchListener->onTouchEnded = [this](kiln::Touch* t, kiln::Event* e) { onTouchEnded(t, e); };
        mTouchListener->onTouchCancelled = [this](kiln::Touch* t, kiln::Event* e) { onTouchCancelled(t, e); };
        dispatcher->addEventListenerWithSceneGraphPriority(mTouchListener, this);
    } else if (!on && mTouchListener) {
        if (dispatcher)
            dispatcher->removeEventListener(mTouchListener);
        mTouchListener = nullptr;
        // The finger still drawing a chain hears no more of its touch: its
        // end would never come, and the chain's pieces would keep their
        // chain's look (the ship its place at a voyage's head) for good, no
        // chain starting from them again.
        if (mTouchBeganOnPiece)
            DropChainInput();
    }
}

// Registers a piece with the board's lists and the scene but does not put it in the grid; the
// caller follows with StorePuzzle. The caller must hold a reference of its own, because changing
// parents may drop the old parent's one.
void Board::PlacePuzzle(Puzzle* piece, int column, int row)
{
    if (!piece)
        return;
    PuzzleDefinition* definition = piece->GetDefinition();
    // A map starts the treasure hunt; a board laid out again from its
    // snapshot keeps the hunt it saved instead of choosing anew.
    if (definition->IsTreasureMap()) {
        if (mRebuildingCells) {
            // Only the state is restored here. SetMapPuzzle is left out because the cells are
            // being rebuilt from a save.
            mMapOnBoard = true;
            mMapPiece = piece;
            mMapDefinition = definition;
        } else {
            SetMapPuzzle(piece, definition);
        }
    } else if (definition->IsTreasureChest()) {
        SetChestPuzzle(piece, definition);
    }
    // Counts how often a kind has been placed, not how many are on the board: RemovePuzzle does
    // not lower it.
    ++mPlacedKinds[piece->GetPuzzleId()];
    Profile* profile = Profile::getInstance();
    // Announces a kind the profile has not unlocked yet, and only where the village's rules track
    // discoveries. The piece itself travels with the event.
    if (profile && !profile->IsPuzzleUnlocked(piece->GetPuzzleId()) && mRules && mRules->TracksDiscoveries)
        dispatchEvent(new ORVEvent("Puzzle Selected", kORVEventNewPuzzleAppearedOnBoard,
                                   new ORVEventData<Puzzle*>(piece)));
    piece->setPosition(GetCellPosition(column, row));
    // The cell must be set before AddObstacle below, because sorting the obstacles compares
    // columns and rows.
    piece->SetCell(column, row);
    if (piece->getParent() != this) {
        if (piece->getParent())
            piece->removeFromParentAndCleanup(false);
        // Pieces start at order 55, level with the farm's frame, and the layer kind lifts them
        // from there. Passing false above keeps a piece's running actions when it changes parents.
        addChild(piece, 55 + piece->GetLayerKind());
    }
    AddObstacle(piece);
    AddMorpher(piece);
    AddBackgroundPiece(piece);
    if (piece->GetPuzzleId() == 245)
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlaySound(110);
    if (piece->mResultOfLongChain && isOnUpgradePathOfShallows(piece->GetDefinition()))
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlaySound(29);
    // A joker shows the kind it stands for.
    if (piece->GetPuzzleId() == 269 && mNextPuzzleGroup >= 0)
        if (DefinitionsManager* store = DefinitionsManager::getInstance())
            if (const PuzzleDefinition* active = store->GetActivePuzzleOfGroup(mNextPuzzleGroup))
                piece->SetTint(active->tintColor);
}

// Closes the gaps in each column and then fills the top. The result is the duration passed in, or
// 0 for a board without cells, so that a caller can wait for the fall.
float Board::DropAndRefillColumns(float duration)
{
    const int columns = GetColumnCount();
    const int rows = GetRowCount();
    if (columns <= 0 || rows <= 0)
        return 0.0f;
    for (int c = 0; c < columns; ++c) {
        int empty = 0;
        // The walk goes from the bottom up, so that a lower piece has moved out of the way before
        // the one above it falls.
        for (int r = 0; r < rows; ++r) {
            Puzzle* piece = mGrid[static_cast<size_t>(c)][static_cast<size_t>(r)];
            if (!piece) {
                ++empty;
                continue;
            }
            // A top-row piece that falls spawns the pieces above it itself.
            DropPuzzle(piece, duration);
        }
        // An empty top cell shows that the column still needs pieces. With 6 rows and holes at 2
        // and 5, the four pieces end up in cells 0 to 3, and the recount finds 4 and 5 empty and
        // asks for two. If the top cell is taken, there is nothing left to spawn.
        if (!mGrid[static_cast<size_t>(c)][static_cast<size_t>(rows - 1)] && empty > 0) {
            // Every piece has fallen; the empty cells are now the top ones.
            int stillEmpty = 0;
            for (int r = 0; r < rows; ++r)
                if (!mGrid[static_cast<size_t>(c)][static_cast<size_t>(r)])
                    ++stillEmpty;
            SpawnPuzzlesInColumn(stillEmpty, c);
        }
    }
    return duration;
}

// Stacks new pieces directly above the visible rows and lets them fall, lowest first. With 6 rows
// and a count of 2 they start in rows 6 and 7. The spare cells allow at most as many pieces as
// there are visible rows.
void Board::SpawnPuzzlesInColumn(int count, int column)
{
    // A pool that is too small is only logged; the loop then skips the pieces it can't get.
    if (mFactory->GetPool().size() < static_cast<size_t>(count))
        kiln::log("need :%i have: %lu", count, static_cast<unsigned long>(mFactory->GetPool().size()));
    for (int i = 0; i < count; ++i) {
        Puzzle* piece = mFactory->TakePuzzleForColumn(column);
        if (!piece)
            continue; // the factory was not refilled; the hole stays for the next fill
        PlacePuzzle(piece, column, GetRowCount() + i);
        StorePuzzle(piece, column, GetRowCount() + i);
        // Gives back the reference that came with the piece from the pool. The grid cell and the
        // parent node keep it alive for the drop.
        piece->release();
        DropPuzzle(piece, 0.45f);
        // During the final collection a newcomer must show at once whether it can be picked, as
        // the pieces already there do.
        if (mFinalCollection) {
            if (isSelectableAtEnd(piece))
                piece->ChangeVisualState(Puzzle::Normal);
            else
                piece->ChangeVisualState(Puzzle::Dimmed);
        }
    }
}

// Takes a piece out of every list and cell at once, while its picture stays in the scene until the
// animation ends. With noCollect the kind gets no cooldown and the board's own animation is used.
void Board::RemovePuzzle(Puzzle* piece, float delay, float duration, bool keepFlag, bool noCollect,
                         bool withParticles, int particleKind)
{
    if (!piece)
        return;
    // This reference keeps the piece alive while the grid gives up its own, and it later belongs
    // to mDyingPieces.
    piece->retain();
    // Only a collected kind waits before it comes again; one eaten, burnt
    // or blown away does not.
    if (PuzzleDefinition* definition = piece->GetDefinition(); definition && !noCollect)
        SetPuzzleCooldown(piece->GetPuzzleId(), definition->respawnCooldown);
    RemoveObstacle(piece);
    RemoveMorpher(piece);
    RemoveBackgroundPiece(piece);
    std::erase(mSavedObstacles, piece);
    std::erase(mChain, piece);
    for (auto* groups : {&mGasGroups, &mGasGroupsToExplode})
        for (std::vector<Puzzle*>& group : *groups)
            std::erase(group, piece);
    // The presents are searched by piece and not by key, and the walk goes on after a hit, so
    // several entries for the same piece all go.
    for (auto it = mPresents.begin(); it != mPresents.end();)
        it = it->second == piece ? mPresents.erase(it) : std::next(it);
    if (mMapPiece == piece) {
        mMapPiece = nullptr;
        mMapOnBoard = false;
    }
    if (mChestPiece == piece) {
        mChestPiece = nullptr;
        mChestOnBoard = false;
    }
    // The whole grid is searched, waiting rows included, instead of relying on the piece's own
    // column and row. Each cell found gives back its own reference.
    for (std::vector<Puzzle*>& cells : mGrid)
        for (Puzzle*& cell : cells)
            if (cell == piece) {
                cell = nullptr;
                piece->release();
            }
    // Pieces paired with this one would otherwise keep a pointer to it after it has been freed.
    for (std::vector<Puzzle*>& cells : mGrid)
        for (Puzzle* other : cells)
            if (other && other->GetPartner() == piece)
                other->SetPartner(nullptr);
    // Called when the piece has left the grid and the lists but is still alive, so the hook sees
    // the board without it and can still read its kind.
    OnPuzzleRemoved(piece);
    // Treasure, presents and removals that collect nothing play the board
    // kind's own animation; a special piece shrinks, any other flies to the
    // counter that collects it.
    const int kind = piece->GetPuzzleId();
    // The board's own animation is the default and stays for noCollect, treasure maps, chests and
    // kind 245; the test below replaces it for the rest.
    int animation = mRemovalAnimationKind;
    if (!noCollect && !PuzzleDefinition::IsTreasureChest(kind) && !PuzzleDefinition::IsTreasureMap(kind) &&
        kind != 245)
        animation = PuzzleDefinition::IsSpecialPiece(kind) ? Puzzle::Shrink : Puzzle::FlyToCounter;
    piece->RemoveFromBoard(delay, duration, static_cast<Puzzle::RemoveAnimation>(animation), keepFlag, noCollect,
                           withParticles, particleKind);
    // A piece may be removed again while it is still dying. The list then already has its
    // reference, and the one just taken is released so that the count stays even.
    if (std::find(mDyingPieces.begin(), mDyingPieces.end(), piece) == mDyingPieces.end())
        mDyingPieces.push_back(piece); // keeps the reference taken above
    else
        piece->release();
}

// Frees the pieces whose removal has finished and tells whether there were any. The piece leaves
// its parent first and loses the list's reference last, as that may be the one keeping it alive.
bool Board::sweepDyingPieces()
{
    bool any = false;
    for (auto it = mDyingPieces.begin(); it != mDyingPieces.end();) {
        Puzzle* piece = *it;
        if (piece->IsRemoved()) {
            piece->removeFromParentAndCleanup(true);
            piece->release();
            it = mDyingPieces.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    return any;
}

// Lists special pieces only, so PlacePuzzle can pass in anything. A piece already listed is not
// added twice, and a loop that is already playing is not started again for a second piece.
void Board::AddObstacle(Puzzle* piece)
{
    if (!piece || !PuzzleDefinition::IsSpecialPiece(piece->GetPuzzleId()))
        return;
    if (std::find(mObstacles.begin(), mObstacles.end(), piece) != mObstacles.end())
        return;
    mObstacles.push_back(piece);
    SortObstacles();
    if (const int sound = loopSoundOf(piece->GetPuzzleId()))
        if (AudioManager* audio = AudioManager::getInstance())
            if (!audio->IsSoundPlaying(sound))
                audio->PlaySound(sound, true);
}

// The order reflects the cells at the time of the call. After a piece or the ship has moved, it
// has to be sorted again before anything relies on it.
void Board::SortObstacles()
{
    // Pirates nearest the ship first; the rest by priority. Stable, and then
    // by cell, never by address, so replays agree.
    const Ship* ship = GetShip();
    std::stable_sort(mObstacles.begin(), mObstacles.end(), [ship](const Puzzle* a, const Puzzle* b) {
        // Distance to the ship counts only between two pieces with hit points: one at distance 1
        // goes before one at distance 3, whatever their ids. At equal distance the priority
        // decides, then the column, then the row.
        if (ship && PuzzleDefinition::HasHitPoints(a->GetPuzzleId()) && PuzzleDefinition::HasHitPoints(b->GetPuzzleId())) {
            const int da = GetCellDistance(a, ship);
            const int db = GetCellDistance(b, ship);
            if (da != db)
                return da < db;
        }
        const int pa = obstaclePriority(a);
        const int pb = obstaclePriority(b);
        if (pa != pb)
            return pa < pb;
        if (a->GetColumn() != b->GetColumn())
            return a->GetColumn() < b->GetColumn();
        return a->GetRow() < b->GetRow();
    });
}

void Board::RemoveObstacle(Puzzle* piece)
{
    auto it = std::find(mObstacles.begin(), mObstacles.end(), piece);
    if (it == mObstacles.end())
        return;
    // Erased before the search for others of its kind, or the piece would find itself and the loop
    // would never stop.
    mObstacles.erase(it);
    const int id = piece->GetPuzzleId();
    if (const int sound = loopSoundOf(id)) {
        const bool otherOfKind = std::any_of(mObstacles.begin(), mObstacles.end(),
                                             [id](const Puzzle* p) { return p->GetPuzzleId() == id; });
        if (!otherOfKind)
            if (AudioManager* audio = AudioManager::getInstance())
                audio->StopSound(sound);
    }
}

void Board::AddMorpher(Puzzle* piece)
{
    if (!piece || !PuzzleDefinition::IsMorpher(piece->GetPuzzleId()))
        return;
    // RemoveMorpher does not take this flag back, so it says that a morpher has been added, not
    // that one is still there; the list tells that.
    mMorphersPresent = true;
    if (std::find(mMorphers.begin(), mMorphers.end(), piece) == mMorphers.end())
        mMorphers.push_back(piece);
    if (AudioManager* audio = AudioManager::getInstance())
        if (!audio->IsSoundPlaying(108))
            audio->PlaySound(108, true);
}

// Does nothing for a piece that is not listed, which lets RemovePuzzle call it for any kind. The
// counter is reset for listed morphers alone, and the loop stops with the last of them.
void Board::RemoveMorpher(Puzzle* piece)
{
    auto it = std::find(mMorphers.begin(), mMorphers.end(), piece);
    if (it == mMorphers.end())
        return;
    piece->SetObstacleCounter(0);
    mMorphers.erase(it);
    if (mMorphers.empty())
        if (AudioManager* audio = AudioManager::getInstance())
            audio->StopSound(108);
}

// Keeps track of kind 263 only and ignores duplicates. The list holds no reference, so
// RemovePuzzle must take the piece out before it is freed.
void Board::AddBackgroundPiece(Puzzle* piece)
{
    if (!piece || piece->GetPuzzleId() != 263)
        return;
    if (std::find(mBackgroundPieces.begin(), mBackgroundPieces.end(), piece) == mBackgroundPieces.end())
        mBackgroundPieces.push_back(piece);
}

void Board::RemoveBackgroundPiece(Puzzle* piece)
{
    std::erase(mBackgroundPieces, piece);
}

// Only positive values count down. Finished entries stay in the map at 0, and a negative value
// does not change.
void Board::TickPuzzleCooldowns()
{
    for (auto& [id, moves] : mPuzzleCooldowns)
        if (moves > 0)
            --moves;
}

// True while the kind must still wait. An entry of 3 is true after the first and second tick and
// false after the third; a negative entry stays true until it is set anew. A kind without an entry
// is free.
bool Board::GetPuzzleCooldown(int puzzleId) const
{
    auto it = mPuzzleCooldowns.find(puzzleId);
    return it != mPuzzleCooldowns.end() && it->second != 0;
}

void Board::SetPuzzlePool(const std::map<int, int>& countsByColumn, int requested, bool resultOfLongChain)
{
    mFactory->CreatePuzzlesForColumns(countsByColumn, requested, resultOfLongChain);
}

void Board::RefreshPuzzlePool(int count, int requested, bool resultOfLongChain)
{
    mFactory->CreatePuzzles(count, requested, resultOfLongChain);
}

// A direction outside 0 to 7 adds no offset, so the piece's own cell is returned. From column 2,
// row 3, direction 4 leads to column 3, row 2. Null means the edge of the board or a hole.
Puzzle* Board::GetNeighbour(Puzzle* piece, int direction) const
{
    if (!piece)
        return nullptr;
    int c = piece->GetColumn();
    int r = piece->GetRow();
    if (direction >= 0 && direction < 8) {
        c += kDirections[direction][0];
        r += kDirections[direction][1];
    }
    if (c < 0 || r < 0 || c >= GetColumnCount() || r >= GetRowCount())
        return nullptr;
    return GetPuzzle(c, r);
}

// The up to nine cells around and including the piece, cut off at the edges: a corner has three
// neighbours, an inner cell eight. Holes are left out, and the order is fixed, column by column
// from the bottom.
std::vector<Puzzle*> Board::GetNeighbourhood(Puzzle* piece, bool includeSelf) const
{
    std::vector<Puzzle*> found;
    if (!piece)
        return found;
    const int c = piece->GetColumn();
    const int r = piece->GetRow();
    for (int i = std::max(c - 1, 0); i <= std::min(c + 1, GetColumnCount() - 1); ++i)
        for (int j = std::max(r - 1, 0); j <= std::min(r + 1, GetRowCount() - 1); ++j) {
            Puzzle* other = GetPuzzle(i, j);
            if (other && (includeSelf || other != piece))
                found.push_back(other);
        }
    return found;
}

// The two filters work independently, and with both off the result is the plain neighbourhood
// without the piece itself.
std::vector<Puzzle*> Board::GetNeighbourSet(Puzzle* piece, bool excludeSpecial, bool excludeClaimed) const
{
    std::vector<Puzzle*> found;
    for (Puzzle* other : GetNeighbourhood(piece, false)) {
        if (excludeSpecial && PuzzleDefinition::IsSpecialPiece(other->GetPuzzleId()))
            continue;
        if (excludeClaimed && other->mClaimed)
            continue;
        found.push_back(other);
    }
    return found;
}

// Kinds that are not on the board have no entry, so look them up with find or count when the map
// must not grow.
std::map<int, int> Board::CountPuzzlesByType() const
{
    std::map<int, int> counts;
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r))
                ++counts[piece->GetPuzzleId()];
    return counts;
}

// One entry per piece in a fixed order, column by column from the bottom; kinds repeat, and holes
// are skipped without a placeholder.
std::vector<int> Board::GetPuzzleIds() const
{
    std::vector<int> ids;
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r))
                ids.push_back(piece->GetPuzzleId());
    return ids;
}

// Special kinds are counted in the obstacle list, which PlacePuzzle fills before a piece has
// fallen, so those waiting above the board count as well. Kind 0 and kinds without a definition
// give 0.
int Board::CountLimitedPuzzlesOfKind(int puzzleId) const
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (puzzleId == 0 || !store || !store->GetPuzzleDefinition(puzzleId))
        return 0;
    if (PuzzleDefinition::IsSpecialPiece(puzzleId))
        return static_cast<int>(std::count_if(mObstacles.begin(), mObstacles.end(),
                                              [puzzleId](const Puzzle* p) { return p->GetPuzzleId() == puzzleId; }));
    return CountPuzzlesOfKind(puzzleId);
}

int Board::CountHitPointObstacles() const
{
    return static_cast<int>(std::count_if(mObstacles.begin(), mObstacles.end(), [](const Puzzle* p) {
        return PuzzleDefinition::HasHitPoints(p->GetPuzzleId());
    }));
}

std::vector<Puzzle*> Board::GetPuzzlesOfKind(int kind) const
{
    std::vector<Puzzle*> found;
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r); piece && piece->GetPuzzleId() == kind)
                found.push_back(piece);
    return found;
}

// Counts steps where a diagonal one costs as much as a straight one: from (1, 1) to (4, 2) is
// max(3, 1) = 3, and all eight neighbours are at distance 1. Neither piece may be null.
int Board::GetCellDistance(const Puzzle* a, const Puzzle* b)
{
    return std::max(std::abs(a->GetColumn() - b->GetColumn()), std::abs(a->GetRow() - b->GetRow()));
}

bool Board::isSelectableAtEnd(const Puzzle* piece) const
{
    const PuzzleDefinition* definition = piece ? piece->GetDefinition() : nullptr;
    if (!definition)
        return false;
    // Kind 38 can be picked whatever its tier and free collect value, so it is tested before them.
    // Other kinds need both a free collect value of exactly -1 and one of the listed tiers.
    if (piece->GetPuzzleId() == 38)
        return true;
    return definition->freeCollectValue == -1 &&
           (definition->tier == 6 || definition->tier == 7 || definition->tier == 10);
}
