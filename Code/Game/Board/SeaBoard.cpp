// The sea board's ship, moves and refilling: building the sea around the
// ship, collecting a voyage or an island chain, the pieces rising where
// pieces left, the voyage itself with its shots at pirates and its stops at
// chests, and the bonus island.
#include "Board/SeaBoard.h"

#include <algorithm>
#include <deque>

#include "Audio/AudioManager.h"
#include "Board/ChalkLine.h"
#include "Board/ExperienceDrop.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/Ship.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "UI/MWPopup.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {
// Marks the rise action, so that a new rise can stop an unfinished one without disturbing the
// piece's other actions.
constexpr int kRiseTag = 118;
constexpr int kSailingSound = 23;
constexpr int kIslandSound = 25;
constexpr int kChestPopupType = 19;
constexpr int kFrameTag = 1253;

// The board's uniform draw: rand() x 2^-31.
double uniform()
{
    return GameRandom::NextUnit();
}
} // namespace

SeaBoard::SeaBoard()
{
    mRemovalAnimationKind = 3;
}

SeaBoard::~SeaBoard()
{
    // The board can close in the middle of a voyage, with the sailing sound still playing.
    if (AudioManager* audio = AudioManager::getInstance())
        audio->StopSound(kSailingSound);
    removeEventListener(this, kORVEventShipMovementEnded);
    CloseBoard();
    // Gives back the reference taken in CreateShip. Both the running and the pending actions hold
    // callbacks that capture this board, so they are dropped before it goes.
    if (mShip) {
        mShip->stopAllActions();
        mShip->SetPendingActions({});
        mShip->release();
        mShip = nullptr;
    }
}

void SeaBoard::RegisterEventTypes()
{
    addEventListener(this, kORVEventShipMovementEnded);
    Board::RegisterEventTypes();
}

void SeaBoard::CreateBackground(int)
{
    const kiln::Size area(600, 600);
    const kiln::Vec2 centre(300, 300);
    if (kiln::Sprite* background = kiln::Sprite::createWithSpriteFrameName("sea_puzzle_bg_01.png")) {
        background->setPosition(centre);
        background->setScale(1.05f);
        addChild(background, -5);
        mBackground = background;
    }
    kiln::Sprite* frame = kiln::Sprite::create();
    // Given the board's 600 by 600 area and placed at its centre, the frame has its corner at the
    // board's origin. The same centre point therefore serves for the halves inside it.
    frame->setContentSize(area);
    frame->setPosition(centre);
    // Two halves meeting in the middle, the second mirrored.
    for (int i = 0; i < 2; ++i) {
        kiln::Sprite* half = kiln::Sprite::createWithSpriteFrameName("sea_border.png");
        if (!half)
            continue;
        half->setAnchorPoint(kiln::Vec2(i == 0 ? 1.0f : 0.0f, 0.5f));
        half->setFlippedX(i == 1);
        half->setPosition(centre);
        half->setTag(kFrameTag);
        frame->addChild(half);
    }
    addChild(frame, 0);
    mFrame = frame;
    mMarkerLayer = kiln::Node::create();
    addChild(mMarkerLayer, 64);
}

// A shuffle from the end down: each index is swapped with one at or below it, so the result holds
// every cell exactly once.
std::vector<int> SeaBoard::shuffledCells() const
{
    const int count = GetColumnCount() * GetRowCount();
    std::vector<int> cells(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        cells[static_cast<size_t>(i)] = i;
    for (int i = count - 1; i > 0; --i)
        std::swap(cells[static_cast<size_t>(i)], cells[static_cast<size_t>(GameRandom::NextBelow(i + 1))]);
    return cells;
}

// Lets the base board deal a full grid, then puts the ship in place of the first suitable piece
// met in random order. Maps, chests and pirates are passed over, so the ship does not swallow one
// of them.
void SeaBoard::BuildGrid()
{
    Board::BuildGrid();
    const int rows = GetRowCount();
    for (int cell : shuffledCells()) {
        // Cells are numbered column by column. With 6 rows, cell 14 is column 2, row 2;
        // RestoreFromStateSave uses the same numbering for the saved puzzles.
        const int column = cell / rows;
        const int row = cell % rows;
        Puzzle* piece = GetPuzzle(column, row);
        if (!piece)
            continue;
        const int kind = piece->GetPuzzleId();
        if (PuzzleDefinition::IsTreasureMap(kind) || PuzzleDefinition::IsTreasureChest(kind) || PuzzleDefinition::IsPirate(kind))
            continue;
        BoardSave::ShipEntry entry;
        entry.column = column;
        entry.row = row;
        // The replaced kind is remembered, because the piece that rises when the ship sails away
        // is chosen from it.
        entry.puzzleBeneath = kind;
        // The ship replaces the piece: it leaves every list and the board.
        piece->retain();
        // Read while the old piece still stands, so that the ship can take over its drawing order.
        // The piece is held meanwhile, since the lists, the cell and the parent let go of it one
        // after another.
        const int z = piece->getLocalZOrder();
        RemoveObstacle(piece);
        RemoveMorpher(piece);
        RemoveBackgroundPiece(piece);
        ClearCell(column, row);
        piece->stopAllActions();
        piece->removeFromParentAndCleanup(true);
        piece->release();
        CreateShip(entry);
        if (mShip) {
            mShip->setLocalZOrder(z);
            mShip->ShowHighlight();
        }
        return;
    }
    kiln::log("SeaBoard::BuildGrid() no cell for the ship");
}

void SeaBoard::CreateShip(const BoardSave::ShipEntry& entry)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    PuzzleDefinition* definition = store ? store->GetPuzzleDefinition(38) : nullptr;
    // Checked before the old ship is touched, so a bad entry or a missing definition leaves the
    // present ship where it is.
    if (!definition || entry.column < 0 || entry.row < 0 || entry.column >= GetColumnCount() ||
        entry.row >= GetRowCount()) {
        kiln::log("SeaBoard::CreateShip() no ship at %d,%d", entry.column, entry.row);
        return;
    }
    if (mShip) {
        mShip->stopAllActions();
        mShip->SetPendingActions({});
        if (mShip->getParent() == this)
            mShip->removeFromParentAndCleanup(true);
        // The whole grid is searched rather than the ship's own cell alone, so that no cell keeps
        // a pointer to the ship after its release.
        for (int c = 0; c < GetColumnCount(); ++c)
            for (int r = 0; r < GetRowCount(); ++r)
                if (GetPuzzle(c, r) == mShip)
                    ClearCell(c, r);
        mShip->release();
        mShip = nullptr;
    }
    const std::string image = mRules && mRules->Sea ? mRules->Sea->ShipImageName : std::string();
    Ship* ship = Ship::create(definition, image);
    if (!ship)
        return;
    ship->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
    // The board's own reference, next to those of grid and parent. It keeps the ship alive when a
    // voyage hands its cell to another piece; the destructor or the next CreateShip gives it back.
    ship->retain();
    mShip = ship;
    PlacePuzzle(ship, entry.column, entry.row);
    StorePuzzle(ship, entry.column, entry.row);
    ship->ShowHighlight();
    mPuzzleBeneath = entry.puzzleBeneath;
}

// Swaps the ship with whatever stands in the target cell. Going from 1,2 to 3,4 sends the piece at
// 3,4 to 1,2. If the ship is already there, just the kind beneath it is updated.
void SeaBoard::MoveShipTo(const BoardSave::ShipEntry& entry)
{
    if (!mShip)
        return;
    const int fromColumn = mShip->GetColumn();
    const int fromRow = mShip->GetRow();
    if (fromColumn != entry.column || fromRow != entry.row) {
        Puzzle* other = GetPuzzle(entry.column, entry.row);
        // An empty cell inside the board is a valid target; one outside it ends the move before
        // anything has changed.
        if (!other && (entry.column < 0 || entry.row < 0 || entry.column >= GetColumnCount() ||
                       entry.row >= GetRowCount()))
            return;
        // Both pieces are held because clearing their cells can drop the grid's reference. Both
        // cells are emptied before either is filled, so neither piece stands in two cells at once.
        mShip->retain();
        if (other)
            other->retain();
        ClearCell(fromColumn, fromRow);
        ClearCell(entry.column, entry.row);
        StorePuzzle(mShip, entry.column, entry.row);
        mShip->setPosition(GetCellPosition(entry.column, entry.row));
        if (other) {
            StorePuzzle(other, fromColumn, fromRow);
            other->setPosition(GetCellPosition(fromColumn, fromRow));
            other->release();
        }
        mShip->release();
    }
    mPuzzleBeneath = entry.puzzleBeneath;
}

void SeaBoard::StoreShipState(BoardSave* save) const
{
    if (!save || !mShip)
        return;
    save->SetShip(mShip->GetColumn(), mShip->GetRow(), mShip->GetDirection(), mPuzzleBeneath);
}

bool SeaBoard::RestoreFromStateSave(BoardSave* save)
{
    // Without a save the current snapshot is checked instead. The puzzle list is indexed as column
    // * rows + row, so with 6 rows a ship at 2,3 must be entry 15 with id 38. A refusal comes
    // before any change, so the board stays as it was.
    BoardSave* from = save ? save : mCurrentSnapshot;
    // A sea snapshot names its ship's cell, and that cell holds the ship;
    // anything else is not a sea board we can resume.
    if (!from || from->Ship.column < 0 || from->Ship.row < 0 || from->Ship.column >= GetColumnCount() ||
        from->Ship.row >= GetRowCount() ||
        from->Puzzles.size() != static_cast<size_t>(GetColumnCount() * GetRowCount()) ||
        from->Puzzles[static_cast<size_t>(from->Ship.column * GetRowCount() + from->Ship.row)].puzzleId != 38) {
        kiln::log("SeaBoard::RestoreFromStateSave() the snapshot has no ship in its ship cell");
        return false;
    }
    if (mShipHit) {
        mShipHit->release();
        mShipHit = nullptr;
    }
    return Board::RestoreFromStateSave(save);
}

void SeaBoard::SetShipLocked(bool locked)
{
    // Unlocking clears the flag alone; the ship's dimmed look and the shading are not undone here.
    // CollectPuzzles clears the flag as well.
    mShipLocked = locked;
    if (locked && mShip) {
        mShip->ChangeVisualState(Puzzle::Dimmed);
        SetBoardShading(true);
    }
}

void SeaBoard::SetMovesTutorialActive(bool active)
{
    // The look is restored just on the step from active to inactive. A repeated call with false
    // therefore does not undo a dimming that SetShipLocked has set.
    const bool wasActive = mMovesTutorialActive;
    mMovesTutorialActive = active;
    if (active && mShip) {
        mShip->ChangeVisualState(Puzzle::Dimmed);
        SetOverlayShader(true);
    } else if (!active && wasActive) {
        // The tutorial's popup is gone: the board comes back to its look.
        if (mShip)
            mShip->ChangeVisualState(Puzzle::Normal);
        SetOverlayShader(false);
    }
}

bool SeaBoard::IsMoveAllowed() const
{
    // One obstacle that still has hit points blocks moves. FillBoard asks the same question before
    // it hands out the results of long chains.
    return CountHitPointObstacles() == 0;
}

bool SeaBoard::HasMovesLeft() const
{
    const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
    // With no time flow bar there is no limit to run into.
    return !bar || bar->GetMovesUsed() < bar->GetMoveLimit();
}

// Island chains draw on the bar's secondary allowance. Once it is spent, a chain can start only on
// a kind that still has free moves: with 3 of 3 used, a kind holding one free move may start and
// the others may not.
bool SeaBoard::CanStartIslandChain(const Puzzle* piece) const
{
    const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
    if (!bar || bar->GetSecondaryUsed() < bar->GetSecondaryLimit())
        return true;
    if (!piece)
        return false;
    auto it = mPuzzlesFreeMoves.find(piece->GetPuzzleId());
    return it != mPuzzlesFreeMoves.end() && it->second != 0;
}

bool SeaBoard::CanChainStartAt() const
{
    return !mChain.empty() && CanStartIslandChain(mChain.front());
}

std::map<int, int> SeaBoard::CountPuzzlesByType() const
{
    std::map<int, int> counts = Board::CountPuzzlesByType();
    // The ship stands in the grid like a piece but is not one to count. Its entry is erased when
    // it reaches zero, so that callers going through the map do not meet an empty kind.
    if (mShip) {
        auto it = counts.find(38);
        if (it != counts.end() && --it->second <= 0)
            counts.erase(it);
    }
    return counts;
}

std::vector<int> SeaBoard::GetPuzzleIds() const
{
    std::vector<int> ids = Board::GetPuzzleIds();
    // The kind under the ship is not in the grid, so it is added to what the base board lists.
    ids.push_back(mPuzzleBeneath);
    return ids;
}

bool SeaBoard::IsOfLine(int kind, int base)
{
    // These two kinds are refused before the lookup, even where the base leads to them.
    if (kind == 33 || kind == 121)
        return false;
    return PuzzleDefinition::LeadsTo(DefinitionsManager::getInstance()
                                         ? DefinitionsManager::getInstance()->GetPuzzleDefinition(base)
                                         : nullptr,
                                     kind);
}

// Answers with the opposite line: a kind from the line of 28 gives 23, one from the line of 23
// gives 28, and anything else is decided by a coin toss. Cells a ship has crossed thus change
// sides.
int SeaBoard::GetReplacementKind(int kind)
{
    if (IsOfLine(kind, 28))
        return 23;
    if (IsOfLine(kind, 23))
        return 28;
    return (GameRandom::Next() % 2) ? 28 : 23;
}

void SeaBoard::RemovePuzzle(Puzzle* piece, float delay, float duration, bool keepFlag, bool noCollect,
                            bool withParticles, int particleKind)
{
    if (!piece)
        return;
    const int kind = piece->GetPuzzleId();
    // Every removal still goes through the board's one routine (every list,
    // map and chest reference lets go); a voyage that stops at a chest reads
    // whether a chest was on the board before it removed anything.
    Board::RemovePuzzle(piece, delay, duration, keepFlag, noCollect, withParticles, particleKind);
    // Removing one pirate puts all three kinds, 251 to 253, on the removed one's cooldown, so
    // another kind does not simply take its place. Without a definition the cooldown is set to 0.
    if (PuzzleDefinition::IsPirate(kind)) {
        const PuzzleDefinition* definition = piece->GetDefinition();
        const int cooldown = definition ? definition->respawnCooldown : 0;
        for (int pirate = 251; pirate <= 253; ++pirate)
            SetPuzzleCooldown(pirate, cooldown);
    }
}

// Plays a piece rising in its own cell. Column and row are read from the piece, so the caller must
// have placed it beforehand.
void SeaBoard::SpawnNewPuzzle(Puzzle* piece, float delay, bool splash)
{
    if (!piece)
        return;
    StorePuzzle(piece, piece->GetColumn(), piece->GetRow());
    // Two rises at once would fight over the scale. The action that makes a hidden piece visible
    // carries no tag and is left running.
    piece->stopActionByTag(kRiseTag);
    if (!piece->isVisible())
        piece->runAction(kiln::Sequence::create(kiln::DelayTime::create(delay), kiln::CallFunc::create([piece] { piece->setVisible(true); })));
    kiln::Vector<kiln::FiniteTimeAction*> rise;
    rise.pushBack(kiln::DelayTime::create(delay));
    if (splash)
        rise.pushBack(kiln::CallFunc::create([this, piece] {
            addWaterSplash(piece->getPosition() + kiln::Vec2(0, piece->getContentSize().height / 2));
        }));
    // The height goes to 0.92, 1.06, 0.96 and then 1 while the width stays at 1, so the piece bobs
    // and settles 0.55 s after the delay.
    rise.pushBack(kiln::ScaleTo::create(0.1f, 1.0f, 0.92f));
    rise.pushBack(kiln::ScaleTo::create(0.1f, 1.0f, 1.06f));
    rise.pushBack(kiln::ScaleTo::create(0.15f, 1.0f, 0.96f));
    rise.pushBack(kiln::ScaleTo::create(0.2f, 1.0f, 1.0f));
    kiln::Action* action = kiln::Sequence::create(rise);
    action->setTag(kRiseTag);
    piece->runAction(action);
}

void SeaBoard::DropPuzzle(Puzzle* piece, float duration)
{
    // Sea pieces do not fall: they rise in their cell after the time.
    SpawnNewPuzzle(piece, duration, false);
}

void SeaBoard::addWaterSplash(const kiln::Vec2& boardPoint)
{
    ParticleCache* cache = ParticleCache::getInstance();
    ORVParticle* splash = cache ? cache->GetParticle("Particles/water_particle.plist") : nullptr;
    kiln::Node* scene = getParent();
    if (!splash || !scene)
        return;
    splash->setAutoRemoveOnFinish(true);
    // The splash lives in the scene, not on the board, so the board point is carried over through
    // world space. A board without a parent shows none.
    splash->setPosition(scene->convertToNodeSpace(convertToWorldSpace(boardPoint)));
    scene->addChild(splash, 111);
}

// Takes a finished chain off the board. A chain led by the ship is a voyage, any other is an
// island chain. The events go out first, while the pieces still stand; then the chain is recorded,
// its pieces are removed and the pool is stocked for FillBoard, which the closing state change
// leads up to.
void SeaBoard::CollectPuzzles(std::vector<Puzzle*>& pieces, int consumesMove, int fromChain)
{
    if (pieces.empty())
        return;
    mShipLocked = false;
    const bool shipChain = pieces.front() == mShip && mShip;
    mBonusIslandJustSpawned = false;
    dispatchEvent(new ORVEvent("Puzzles Collected", kORVEventPuzzlesCollected,
                               new PuzzlesCollectedData(pieces, fromChain != 0, fromChain != 0 && !shipChain)));
    if (consumesMove > 0)
        dispatchEvent(new ORVEvent("Puzzles Move Done", kORVEventPuzzlesMoveDone,
                                   new PuzzlesMoveDoneData(consumesMove, !shipChain, mBoardKind, false)));
    // The scene counts the pieces taken, as on the other boards (a voyage's
    // ship stays on the board).
    if (mScene)
        mScene->AddPuzzlesCollected(static_cast<int>(pieces.size()) - (shipChain ? 1 : 0));
    // FillBoard works from this copy of cells, kinds and positions, because the pieces themselves
    // have been released by then.
    mLastChain.clear();
    for (Puzzle* piece : pieces)
        mLastChain.push_back({piece->GetColumn(), piece->GetRow(), piece->GetPuzzleId(), piece->getPosition()});
    mLastChainIsVoyage = shipChain;
    const size_t n = pieces.size();
    // Hold the pieces while they leave; their cells let go of them.
    std::vector<Puzzle*> held = pieces;
    for (Puzzle* piece : held)
        piece->retain();

    if (shipChain) {
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlaySound(kSailingSound);
        mShipPath.clear();
        mShipDirections.clear();
        // A chain of n pieces has n - 1 legs: four pieces, ship included, give three. Leg i runs
        // from piece i to piece i + 1, with positions read while the pieces still stand in their
        // cells.
        for (size_t i = 0; i + 1 < n; ++i) {
            mShipPath.push_back(held[i + 1]->getPosition());
            mShipDirections.push_back(GetDirection(held[i]->getPosition(), held[i + 1]->getPosition()));
        }
        // Has to be settled before the removals below, which can change mChestOnBoard. The search
        // starts behind the ship.
        mVoyageStopsAtChests = mChestOnBoard && std::any_of(held.begin() + 1, held.end(), [](Puzzle* p) {
                                   return PuzzleDefinition::IsTreasureChest(p->GetPuzzleId());
                               });
        // Each kind in the chain sounds once, however many of its pieces are taken. The loop
        // starts at 1, because the ship at 0 stays on the board.
        std::set<int> sounded;
        for (size_t i = 1; i < n; ++i) {
            if (sounded.insert(held[i]->GetPuzzleId()).second && held[i]->GetDefinition())
                held[i]->GetDefinition()->PlaySounds();
            RemovePuzzle(held[i], 0.0f, 0.0f, false, false, true);
        }
        // The ship's old cell first, then every chained cell but the last,
        // where the ship will stand. The refill takes the pool from its
        // front: the pieces made here go there, ahead of any left waiting.
        std::deque<Puzzle*>& pool = mFactory->GetPool();
        // Remembers where the new pieces begin. With a, b waiting and x, y, z added behind them,
        // the rotation by 2 gives x, y, z, a, b.
        const size_t waiting = pool.size();
        RefreshPuzzlePool(1, GetReplacementKind(mPuzzleBeneath), false);
        // Together with the piece for the ship's old cell this makes n - 1 pieces in path order,
        // the order in which fillAfterVoyage takes them for cells 0 to n - 2.
        for (size_t i = 1; i + 1 < n; ++i)
            RefreshPuzzlePool(1, GetReplacementKind(held[i]->GetPuzzleId()), false);
        std::rotate(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(std::min(waiting, pool.size())),
                    pool.end());
        // Set after the refill was ordered, since that still needed the kind beneath the ship's
        // old cell. The last chained kind now lies under the ship.
        mPuzzleBeneath = held[n - 1]->GetPuzzleId();
    } else {
        // Cooldowns advance here with an island chain; the voyage branch leaves them alone.
        TickPuzzleCooldowns();
        const int first = held.front()->GetPuzzleId();
        if (IsOfLine(first, 23) || IsOfLine(first, 28)) {
            if (AudioManager* audio = AudioManager::getInstance())
                audio->PlaySound(kIslandSound);
        } else if (held.front()->GetDefinition()) {
            held.front()->GetDefinition()->PlaySounds();
        }
        const bool startsOnMap = PuzzleDefinition::IsTreasureMap(first);
        const int pathLength = mChestPathLength;
        // A map names its chest by a fixed distance of 18 between their ids: a map with id 200
        // would ask for 218.
        const int chestId = startsOnMap ? first + 18 : 0;
        // A blocked board's clearing sets both flags; otherwise a free
        // collection keeps the first and a move sets the second.
        const bool keepFlag = mBlockedCollection || consumesMove == 0;
        const bool noCollect = mBlockedCollection || consumesMove > 0;
        // Pieces leave 0.045 s apart, so the fifth starts at 0.18 s. FillBoard spaces the new ones
        // by the same step, so cells refill in the order in which they emptied.
        for (size_t i = 0; i < n; ++i)
            RemovePuzzle(held[i], static_cast<float>(i) * 0.045f, 0.2f, keepFlag, noCollect, true);
        if (!startsOnMap) {
            // Pieces already waiting in the pool are used first: a chain of 5 with 2 waiting
            // orders 3 more. With enough waiting the number is zero or negative, and the loop for
            // a blocked board then makes none.
            const int needed = static_cast<int>(n) - static_cast<int>(mFactory->GetPool().size());
            if (mBlockedCollection) {
                for (int i = 0; i < needed; ++i)
                    RefreshPuzzlePool(1, uniform() < 0.5 ? 23 : 28, false);
            } else {
                RefreshPuzzlePool(needed, 0, false);
            }
        } else {
            // Orders one piece for each chained cell, with the chest at index pathLength: a length
            // of 3 makes the fourth piece the chest. A chain too short to have that index orders
            // no chest here.
            for (size_t i = 0; i < n; ++i) {
                if (static_cast<int>(i) == pathLength) {
                    mMapOnBoard = false;
                    mMapPiece = nullptr;
                    RefreshPuzzlePool(1, chestId, false);
                } else {
                    RefreshPuzzlePool(1, 0, false);
                }
            }
        }
    }
    for (Puzzle* piece : held)
        piece->release();
    // Cleared after the branches above have read it and before the state change, so that it covers
    // this one collection.
    mBlockedCollection = false;
    ChangeState(BOARD_STATE_SPAWNING_NEW_PUZZLES);
}

namespace {
// The front piece of the pool, made first when the pool is empty. The caller
// takes over the pool's reference.
Puzzle* takeFront(PuzzleFactory* factory)
{
    if (factory->GetPool().empty())
        factory->CreatePuzzles(1, 0, false);
    // Null if the factory made nothing even now; the callers then leave the cell empty.
    return factory->GetPool().empty() ? nullptr : factory->ExtractFromPool(0);
}
} // namespace

// Fills the empty cells and returns the seconds the pieces need to rise. There are three cases:
// with no recorded chain all gaps are filled, an island chain is refilled along its path, and a
// voyage goes to fillAfterVoyage.
float SeaBoard::FillBoard()
{
    float time = 0.45f;
    auto placeRising = [this](Puzzle* piece, int column, int row, float delay, bool splash) {
        if (!piece)
            return;
        // With the anchor at the foot, the scaling of the rise stretches the piece upwards from
        // its cell. It stays hidden until its delay is over.
        piece->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
        piece->setVisible(false);
        PlacePuzzle(piece, column, row);
        StorePuzzle(piece, column, row);
        piece->release(); // the grid's reference replaces the pool's
        SpawnNewPuzzle(piece, delay, splash);
    };
    if (mLastChain.empty()) {
        for (int c = 0; c < GetColumnCount(); ++c)
            for (int r = 0; r < GetRowCount(); ++r)
                if (!GetPuzzle(c, r))
                    placeRising(takeFront(mFactory), c, r, 0.045f, true);
    } else if (!mLastChainIsVoyage) {
        // A long chain earns result pieces, which wait in the pool with a mark. They are picked
        // out so that they can be put at fixed places along the path; while moves are blocked they
        // stay in the pool as ordinary pieces.
        const int perResult = GetPiecesPerResult(mLastChain.front().kind);
        std::vector<Puzzle*> results;
        if (IsMoveAllowed()) {
            std::deque<Puzzle*>& pool = mFactory->GetPool();
            // Extraction closes the gap in the pool, so the index moves on only past a piece that
            // stays.
            for (size_t i = 0; i < pool.size();)
                if (pool[i]->mResultOfLongChain)
                    results.push_back(mFactory->ExtractFromPool(i));
                else
                    ++i;
        }
        size_t nextResult = 0;
        float delay = 0.0f;
        for (size_t i = 0; i < mLastChain.size(); ++i) {
            const ChainCell& cell = mLastChain[i];
            // A cell that is filled by now is skipped, but it still counts in the spacing of
            // results and delays.
            if (GetPuzzle(cell.column, cell.row))
                continue;
            Puzzle* piece = nullptr;
            // Every perResult-th cell takes a result piece: with 3 per result, a chain of 7 has
            // them in its third and sixth cells. When the results run out, ordinary pieces follow.
            if (IsMoveAllowed() && perResult > 0 && (i + 1) % static_cast<size_t>(perResult) == 0 &&
                nextResult < results.size())
                piece = results[nextResult++];
            else
                piece = takeFront(mFactory);
            delay = static_cast<float>(i) * 0.045f + 0.1f;
            placeRising(piece, cell.column, cell.row, delay, true);
        }
        // Result pieces without a place go back to the pool.
        for (; nextResult < results.size(); ++nextResult)
            mFactory->GetPool().push_back(results[nextResult]);
        // Measured from the last cell filled: a chain of 5 ends with a delay of 4 * 0.045 + 0.1 =
        // 0.28, so the time is 0.73 s.
        time = delay + 0.45f;
    } else {
        time = fillAfterVoyage();
    }
    // Emptied in all cases, so a later fill without a collection takes the first branch and not an
    // old path.
    mLastChain.clear();

    const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
    const bool bonusAllowed = mRules && mRules->Sea && mRules->Sea->BoardSwitch;
    // The bonus island comes when the island moves are spent but ship moves remain. If a chest or
    // map is already there, the chance counts as used. It is tested after the refill, so that the
    // new pieces can be picked too.
    if (bonusAllowed && !mBonusIslandSpawned && bar && bar->GetSecondaryLeft() < 1 && bar->GetMovesLeft() > 0) {
        if (mChestOnBoard || mMapOnBoard)
            mBonusIslandSpawned = true;
        else
            SpawnBonusIsland();
    }
    return time;
}

// Fills the cells behind the ship and builds the ship's whole journey as one chain of actions,
// split in two where it stops at a chest. The grid is brought up to date at once, while the
// picture catches up over the returned time.
float SeaBoard::fillAfterVoyage()
{
    const size_t n = mLastChain.size();
    // A voyage needs at least one leg; a recorded chain of one cell has none.
    if (!mShip || n < 2)
        return 0.45f;
    // A pirate beside the way is shot once, from the first chained cell
    // (not the last) that has one among its neighbours.
    int shootStep = -1;
    int targetColumn = -1;
    int targetRow = -1;
    // Looks at the eight cells around each stop. In a chain of 5 the cells 1 to 3 are tried, and
    // all three loops end at the first pirate found.
    for (size_t k = 1; k + 1 < n && shootStep < 0; ++k) {
        const ChainCell& cell = mLastChain[k];
        for (int c = cell.column - 1; c <= cell.column + 1 && shootStep < 0; ++c)
            for (int r = cell.row - 1; r <= cell.row + 1 && shootStep < 0; ++r) {
                if (c == cell.column && r == cell.row)
                    continue;
                Puzzle* other = GetPuzzle(c, r);
                if (other && PuzzleDefinition::IsPirate(other->GetPuzzleId())) {
                    shootStep = static_cast<int>(k);
                    targetColumn = c;
                    targetRow = r;
                }
            }
    }
    const bool target = shootStep >= 0;

    // All cells but the last get a piece, as the ship will stand in that one. The first is the
    // ship's old cell, which the new piece takes over in the grid.
    for (size_t i = 0; i + 1 < n; ++i) {
        const ChainCell& cell = mLastChain[i];
        Puzzle* piece = takeFront(mFactory);
        if (!piece)
            continue;
        // Pieces rise in step with the ship, at 0.09 s a leg. From the shot on they also wait for
        // its 0.7 s pause: with a shot at step 2, cell 1 rises at 0.09 s and cell 2 at 0.88 s.
        const float delay = static_cast<float>(i) * 0.09f + (target && static_cast<int>(i) >= shootStep ? 0.7f : 0.0f);
        piece->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
        piece->setVisible(false);
        PlacePuzzle(piece, cell.column, cell.row);
        StorePuzzle(piece, cell.column, cell.row);
        piece->release();
        SpawnNewPuzzle(piece, delay, static_cast<int>(i) != shootStep);
    }

    Ship* ship = mShip;
    // The legs up to the first chest run now, and the rest wait in pending until the chest's popup
    // has closed. Once current points to pending it stays there, so later legs and chests join
    // that list.
    kiln::Vector<kiln::FiniteTimeAction*> sailing;
    kiln::Vector<kiln::FiniteTimeAction*> pending;
    kiln::Vector<kiln::FiniteTimeAction*>* current = &sailing;
    sailing.pushBack(kiln::CallFunc::create([this] { PlayShipStepEffects(true); }));
    for (size_t i = 0; i < mShipPath.size() && i + 1 < n; ++i) {
        const int direction = i < mShipDirections.size() ? mShipDirections[i] : 0;
        current->pushBack(kiln::CallFunc::create([ship, direction] { ship->SetDirection(direction); }));
        // Leg i starts in chained cell i, so at this point the ship is beside the pirate found for
        // that step. The pauses of 0.2 and 0.5 s are the 0.7 s added to the delays above.
        if (static_cast<int>(i) == shootStep) {
            current->pushBack(kiln::DelayTime::create(0.2f));
            current->pushBack(kiln::CallFunc::create([this, targetColumn, targetRow] {
                // Found again by its cell: nothing may have moved it since.
                Puzzle* pirate = GetPuzzle(targetColumn, targetRow);
                if (pirate && PuzzleDefinition::IsPirate(pirate->GetPuzzleId()))
                    ShootThePirate(pirate, mShip);
            }));
            current->pushBack(kiln::DelayTime::create(0.5f));
        }
        current->pushBack(kiln::MoveTo::create(0.09f, mShipPath[i]));
        // Leg i ends in cell i + 1, so that is the cell asked for a chest.
        const bool chest = mVoyageStopsAtChests && PuzzleDefinition::IsTreasureChest(mLastChain[i + 1].kind);
        if (chest) {
            // Called while the list is being built, not when the ship arrives, so state changes
            // are held back from the start of the voyage.
            SetHoldStateChanges(true);
            current->pushBack(kiln::CallFunc::create([this] {
                if (mChainLine)
                    mChainLine->setVisible(false);
                // The chest opens while every other state change waits.
                mHoldStates = false;
                ChangeState(BOARD_STATE_OPENING_CHEST);
                mHoldStates = true;
                OpenChest();
            }));
        }
        current->pushBack(kiln::CallFunc::create([this] {
            if (mChainLine)
                mChainLine->RemoveFirstPoint();
        }));
        if (chest)
            current = &pending;
    }
    // Added to whichever list is current at the end, so the event comes after the last leg, also
    // when the ship has stopped at a chest. HandleEvent then applies the state that was held back.
    current->pushBack(kiln::CallFunc::create(
        [this] { dispatchEvent(new ORVEvent("Ship movement finished", kORVEventShipMovementEnded)); }));
    ship->runAction(kiln::Sequence::create(sailing));
    // Set on each voyage, so one without a chest replaces whatever was pending with an empty list.
    ship->SetPendingActions(pending);

    const ChainCell& last = mLastChain[n - 1];
    // The grid has the ship in its final cell from now on, although it is still sailing there on
    // screen.
    StorePuzzle(ship, last.column, last.row);
    ship->ChangeVisualState(Puzzle::Normal);
    // For five cells with a shot this is 0.27 + 0.45 + 0.7 = 1.42 s. The time spent at an open
    // chest is not part of it.
    return static_cast<float>(n - 2) * 0.09f + 0.45f + (target ? 0.7f : 0.0f);
}

void SeaBoard::PlayShipStepEffects(bool removeFirstPoint)
{
    if (removeFirstPoint && mChainLine)
        mChainLine->RemoveFirstPoint();
    if (mShip)
        addWaterSplash(mShip->getPosition() + kiln::Vec2(0, mShip->getContentSize().height / 2));
}

void SeaBoard::ShootThePirate(Puzzle* pirate, Ship* ship)
{
    if (!pirate || !ship)
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(169);
    // The cell is kept instead of the pointer, because the hit lands 0.2 s later and the pirate
    // may be gone by then. The callback looks the cell up again and gives up if no pirate stands
    // there.
    const int column = pirate->GetColumn();
    const int row = pirate->GetRow();
    runAction(kiln::Sequence::create(
        kiln::DelayTime::create(0.1f), kiln::CallFunc::create([] {
            if (AudioManager* audio = AudioManager::getInstance())
                audio->PlaySound(170);
        }),
        kiln::DelayTime::create(0.1f), kiln::CallFunc::create([this, column, row] {
            Puzzle* target = GetPuzzle(column, row);
            if (!target || !PuzzleDefinition::IsPirate(target->GetPuzzleId()))
                return;
            if (ParticleCache* cache = ParticleCache::getInstance())
                if (ORVParticle* planks = cache->GetParticle("Particles/plank_particle.plist")) {
                    planks->setAutoRemoveOnFinish(true);
                    planks->setPosition(target->GetCenter());
                    addChild(planks, 2147483647);
                }
            // A shot takes one point of power. A pirate with 2 flashes and stays; with 1 it goes
            // on to be defeated below.
            target->SetPower(target->GetPower() - 1);
            target->FlashRed();
            if (target->GetPower() > 0)
                return;
            const int kind = target->GetPuzzleId();
            dispatchEvent(new ORVEvent("Defeated pirate", kORVEventDefeatedPirate, new ORVEventData<int>(kind)));
            // The pirate's experience rises where it sank; boards that grant
            // none (caravans, quests) show nothing they would not credit.
            const int experience = target->GetDefinition() ? target->GetDefinition()->GetExperienceWithBonus() : 0;
            if (experience > 0 && (!mRules || mRules->GrantsExperience)) {
                ExperienceDrop::ShowOnBoard(this, target->getPosition(), experience);
                if (mScene)
                    mScene->GainExperience(experience);
            }
            if (kind == 253)
                OnPirateBossDefeated();
            // The order is read before the removal, so that the reward piece can take the pirate's
            // place in the drawing order.
            const int z = target->getLocalZOrder();
            RemovePuzzle(target, 0.0f, 0.2f, false, true, true);
            DefinitionsManager* store = DefinitionsManager::getInstance();
            // The rules name the reward; without rules it is a coin toss between 28 and 23.
            const int replacement = mRules ? mRules->GetPirateRewardPuzzleId() : (GameRandom::Next() % 2 ? 28 : 23);
            // This piece is made here and not drawn from the pool, so there is no pool reference
            // to release as there is in FillBoard.
            if (Puzzle* piece = store ? Puzzle::create(store->GetPuzzleDefinition(replacement)) : nullptr) {
                piece->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
                PlacePuzzle(piece, column, row);
                piece->setLocalZOrder(z);
                StorePuzzle(piece, column, row);
                SpawnNewPuzzle(piece, 0.1f, true);
            }
        })));
}

void SeaBoard::SpawnBonusIsland()
{
    // Set before the early returns, so the chance is used up even when no island can be placed.
    mBonusIslandSpawned = true;
    mBonusIslandJustSpawned = true;
    if (mChestOnBoard)
        return;
    std::vector<Puzzle*> far;
    std::vector<Puzzle*> plain;
    std::vector<Puzzle*> any;
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            if (!piece || piece == mShip)
                continue;
            any.push_back(piece);
            // Collects three groups for the choice below: pieces of category 1 more than 3 cells
            // from the ship, pieces of category 1 anywhere, and anything but the ship. The first
            // group that is not empty is used.
            if (piece->GetCategory() == 1) {
                plain.push_back(piece);
                if (mShip && GetCellDistance(piece, mShip) > 3)
                    far.push_back(piece);
            }
        }
    const std::vector<Puzzle*>& candidates = !far.empty() ? far : !plain.empty() ? plain : any;
    if (candidates.empty())
        return;
    Puzzle* picked = candidates[static_cast<size_t>(PickSpreadIndex(static_cast<int>(candidates.size())))];
    // A map still on the board is turned into an ordinary piece, so that it does not lead to a
    // second chest. Its flag and pointer are cleared before the new chest is chosen.
    if (mMapOnBoard && mMapPiece) {
        Puzzle* map = mMapPiece;
        mMapOnBoard = false;
        mMapPiece = nullptr;
        map->ChangeTypeWithAnimation(uniform() > 0.5 ? 23 : 28, 0.0f, nullptr);
    }
    ChooseTreasure(0);
    SpawnChestAt(0, picked);
}

// Does the sea board's share and then passes the event on to the base board in all cases.
bool SeaBoard::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    switch (event->GetType()) {
    case kORVEventShipMovementEnded:
        // A negative value means that no state change was held back during the voyage.
        if (mDeferredState >= 0)
            ApplyDeferredState();
        break;
    case kORVEventPopupDestroyed:
        // Only the chest's popup resumes the voyage; other popups fall through to the base board.
        // The rest of the legs start 0.2 s later, and the chain line hidden at the chest is shown
        // again.
        if (auto* data = event->GetDataAs<ORVEventData<MWPopup*>>();
            data && data->mValue && data->mValue->GetPopupType() == kChestPopupType)
            runAction(kiln::Sequence::create(kiln::DelayTime::create(0.2f), kiln::CallFunc::create([this] {
                                                 if (mShip)
                                                     mShip->RunPendingActions();
                                                 if (mChainLine)
                                                     mChainLine->setVisible(true);
                                             })));
        break;
    default:
        break;
    }
    return Board::HandleEvent(event);
}

void SeaBoard::onTouchEnded(kiln::Touch* touch, kiln::Event* event)
{
    if (!mFinalCollection)
        SetBoardShading(false);
    // Island chains are finished by the base board. A chain led by the ship is finished here, and
    // then the chain and the highlight are cleared in either outcome.
    if (!IsShipChain(mChain)) {
        Board::onTouchEnded(touch, event);
    } else {
        // A touch on the ship alone goes nowhere. The event is sent all the same, so that
        // listeners waiting for the end of a voyage are let go.
        if (mChain.size() == 1)
            dispatchEvent(new ORVEvent("Ship movement failed", kORVEventShipMovementEnded));
        mTouchBeganOnPiece = false;
        // An accepted voyage keeps its line, which loses a point with each leg sailed. A refused
        // one has it wiped at once.
        if (!OnChainFinished() && mChainLine)
            mChainLine->Clear();
        mChain.clear();
        UpdatePuzzlesHighlight(nullptr);
    }
    stopActionByTag(kBubbleTimerTag);
    HideBubble();
    postEvent(kORVEventSeaBoardTouchEnded, "SeaBoard touch ended");
}

void SeaBoard::DropChainInput()
{
    // The moves bar hears the end of the touch, and of a voyage that went
    // nowhere, as from a finger lifted.
    const bool voyage = IsShipChain(mChain);
    // The chain was tested before this call, since dropping the input may empty it.
    Board::DropChainInput();
    // Sent for a ship chain of any length, unlike at the end of a touch, because a dropped chain
    // does not sail.
    if (voyage)
        dispatchEvent(new ORVEvent("Ship movement failed", kORVEventShipMovementEnded));
    postEvent(kORVEventSeaBoardTouchEnded, "SeaBoard touch ended");
}

// Records the victory, unlocks workers, starts a tutorial and closes the way back. A missing
// profile or village skips its own part and leaves the others to run.
void SeaBoard::OnPirateBossDefeated()
{
    Profile* profile = Profile::getInstance();
    if (profile)
        profile->DefeatedPirateBoss = true;
    VillageDefinition* village = mScene ? mScene->GetVillageDefinition() : nullptr;
    for (int worker : {2116, 2121}) {
        // A village whose limit for this worker is zero does not get it.
        if (!village || village->GetEntityLimit(worker) == 0)
            continue;
        // Checked first, so that a second victory does not list the same worker twice.
        if (std::find(village->unlockedEntities.begin(), village->unlockedEntities.end(), worker) ==
            village->unlockedEntities.end())
            village->unlockedEntities.push_back(worker);
        if (profile)
            profile->AddWorkers(worker, 0);
    }
    TutorialManager* tutorials = TutorialManager::getInstance();
    if (tutorials && !tutorials->wasTutorialPlayed(48))
        tutorials->playOrQueueTutorial(mScene, 48);
    // The boss stays defeated: this move cannot be taken back.
    SetOnWaitingCallback([this] {
        // Works on the snapshot that is the previous one when the callback runs, not on the one at
        // the moment of the defeat.
        if (mPreviousSnapshot) {
            mPreviousSnapshot->Cleared = true;
            mPreviousSnapshot->Save();
        }
        // Takes the callback off again, so it runs once. It stands last because it replaces the
        // very function that is running, after which its captured board pointer must not be used.
        SetOnWaitingCallback(nullptr);
    });
}
