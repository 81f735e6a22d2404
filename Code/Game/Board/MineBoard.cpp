/*
 * Runs the mine's grid together with two things of its own: lights that shine on nearby pieces,
 * and morphers, special pieces tied to a mineral. Lights are worked out anew from the pieces'
 * drawn positions after building, restoring, gas updates and, frame by frame, during falls.
 * Whether a visit can bring a morpher is rolled once the grid is built; from then on the chance
 * depends on the time bar's tier and the moves spent in it. A morpher enters either by changing a
 * piece on the fresh grid or through the factory's pool after a collection.
 */
#include "Board/MineBoard.h"

#include <algorithm>
#include <cmath>

#include "Board/LightSource.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/DefinitionsManager.h"
#include "Data/MineralDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "Settings/Settings.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/TextureCache.h"

namespace {
constexpr int kLightsFollowTag = 119;

kiln::TextureCache* textureCache()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? director->getTextureCache() : nullptr;
}
} // namespace

// Performance class 2 switches the lights off; missing settings leave them on. Event registration,
// event handling, refreshing and spawning all ask here, so they agree.
bool MineBoard::LightsOn()
{
    const Settings* settings = Settings::getInstance();
    return !settings || settings->miDevicePerformanceClass != 2;
}

MineBoard::~MineBoard()
{
    // Both ticks walk the grid, so they are stopped before the board is closed.
    unschedule(kiln::scheduleSelector(&MineBoard::glitterTick));
    unschedule(kiln::scheduleSelector(&MineBoard::lightsTick));
    CloseBoard();
    // Only maps this board has recorded are dropped from the cache, and only after CloseBoard has
    // dealt with the pieces.
    if (kiln::TextureCache* textures = textureCache())
        for (const std::string& name : mLoadedNormalMaps)
            textures->removeTextureForKey(name);
    mLoadedNormalMaps.clear();
}

bool MineBoard::InitBoard(BoardScene* scene, int boardKind, VillageRules* rules)
{
    // The kinds' draw weights follow the current tier of the time bar (the
    // first tier's without a bar); the factory weighs them again whenever
    // the tier changes.
    if (DefinitionsManager* store = DefinitionsManager::getInstance())
        store->tierOrSeasonSource = [] {
            // The bar is looked up at every call and nothing is captured, so the function does not
            // depend on this board or on one particular bar staying alive.
            const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
            return bar ? bar->GetCurrentSeason() : 1;
        };
    if (!Board::InitBoard(scene, boardKind, rules))
        return false;
    schedule(kiln::scheduleSelector(&MineBoard::glitterTick), 4.0f);
    // Normal maps of the mine set, also on the weakest devices (they cost
    // only memory there); a missing one is simply not remembered.
    if (rules)
        if (kiln::TextureCache* textures = textureCache())
            for (const auto& [id, definition] : rules->GetBoardPuzzles(BOARD_TYPE_MINE)) {
                if (!definition || definition->boardType != BOARD_TYPE_MINE)
                    continue;
                const std::string& image = definition->imageName;
                // The suffix goes before the first dot: "ore.png" looks for "ore_n.png". A name
                // without a dot has no place for it and is skipped.
                const size_t dot = image.find('.');
                if (dot == std::string::npos)
                    continue;
                // Looked up as the pieces look them up: on the search paths,
                // else in the bundle's NormalMaps/.
                std::string normalMap = image.substr(0, dot) + "_n" + image.substr(dot);
                kiln::FileUtils* files = kiln::FileUtils::getInstance();
                if (!files->isFileExist(normalMap))
                    normalMap = "NormalMaps/" + normalMap;
                // Kinds may share an image; a map already recorded is skipped, so its name stands
                // in the list once and is removed once.
                if (!files->isFileExist(normalMap) ||
                    std::find(mLoadedNormalMaps.begin(), mLoadedNormalMaps.end(), normalMap) !=
                        mLoadedNormalMaps.end())
                    continue;
                // Only a map that really loaded is recorded, so the destructor removes nothing
                // this board failed to load.
                if (textures->addImage(normalMap))
                    mLoadedNormalMaps.push_back(normalMap);
            }
    if (LightsOn())
        if (ParticleCache* particles = ParticleCache::getInstance())
            for (const char* file : {"Particles/lava_01_particle.plist", "Particles/lava_02_particle.plist",
                                     "Particles/lava_03_particle.plist"})
                particles->GetParticle(file); // warmed up only; the clone is autoreleased
    return true;
}

void MineBoard::CreateBackground(int)
{
    // The centre at 300, 300 makes the area span 0 to 600 both ways. Each border is anchored at
    // the middle of one edge, 87 outside the area, and turned in quarter steps to fit its side.
    const kiln::Size area(600, 600);
    kiln::Sprite* background = kiln::Sprite::create();
    background->setContentSize(area);
    background->setPosition(300, 300);
    struct Side {
        float rotation;
        kiln::Vec2 position;
    };
    const Side sides[] = {{0, {-87, area.height * 0.5f}},
                          {90, {area.width * 0.5f, area.height + 87}},
                          {180, {area.width + 87, area.height * 0.5f}},
                          {270, {area.width * 0.5f, -87}}};
    for (const Side& side : sides) {
        kiln::Sprite* border = kiln::Sprite::createWithSpriteFrameName("mine_border.png");
        // A missing frame costs only that side; the others are still built.
        if (!border)
            continue;
        border->setAnchorPoint(kiln::Vec2(0, 0.5f));
        border->setRotation(side.rotation);
        border->setPosition(side.position);
        background->addChild(border);
        const kiln::Size size = border->getContentSize();
        // The cast cuts off the fraction, giving 1 to 5 stones: a random 0.5 makes 3.5 and so 3.
        // The stone's picture is chosen the same way from 1 to 8.
        const int stones = static_cast<int>(GameRandom::NextUnit() * 5 + 1);
        for (int i = 0; i < stones; ++i) {
            char name[40];
            std::snprintf(name, sizeof(name), "mine_border_stone_0%i.png",
                          static_cast<int>(GameRandom::NextUnit() * 8 + 1));
            kiln::Sprite* stone = kiln::Sprite::createWithSpriteFrameName(name);
            if (!stone)
                continue;
            stone->setRotation(static_cast<float>((GameRandom::NextUnit() * 2 - 1) * 90));
            // Stones keep to 0.3 to 0.6 of the border's width and 0.1 to 0.9 of its height, so
            // their centres stay off its ends.
            const float x = static_cast<float>(size.width * 0.6 - GameRandom::NextUnit() * size.width * 0.3);
            const float y = static_cast<float>(size.height * 0.1 + GameRandom::NextUnit() * size.height * 0.8);
            stone->setPosition(x, y);
            border->addChild(stone);
        }
    }
    addChild(background, 110);
    mBackground = background;
    mFrame = nullptr;
    mMarkerLayer = kiln::Node::create();
    mMarkerLayer->setPosition(0, 0);
    addChild(mMarkerLayer, 64);
}

void MineBoard::RegisterEventTypes()
{
    // With lights off these events are not subscribed to, and HandleEvent passes everything on to
    // the base.
    if (LightsOn()) {
        addEventListener(this, kORVEventRecalculateLights);
        addEventListener(this, kORVEventUpdateLights);
        addEventListener(this, kORVEventLightDestroyed);
    }
    Board::RegisterEventTypes();
}

bool MineBoard::HandleEvent(const ORVEvent* event)
{
    if (!event || !LightsOn())
        return Board::HandleEvent(event);
    switch (event->GetType()) {
    case kORVEventRecalculateLights:
        RefreshLights();
        return true;
    case kORVEventUpdateLights: {
        float seconds = 0.0f;
        if (auto* data = event->GetDataAs<ORVEventData<float>>())
            seconds = data->mValue;
        // Written as a negated comparison because NaN fails every comparison and is caught
        // together with negative values; infinity needs the second test. Any of them becomes 0, so
        // the lights follow for just 0.1 s.
        if (!(seconds >= 0.0f) || !std::isfinite(seconds))
            seconds = 0.0f;
        FollowFallingPieces(seconds + 0.1f);
        return true;
    }
    case kORVEventLightDestroyed:
        // Every piece drops its pointer to the light, since pieces only point at lights owned by
        // others and would keep a dangling one.
        if (auto* data = event->GetDataAs<ORVEventData<LightSource*>>())
            for (int c = 0; c < GetColumnCount(); ++c)
                for (int r = 0; r < GetRowCount(); ++r)
                    if (Puzzle* piece = GetPuzzle(c, r))
                        piece->RemoveLight(data->mValue);
        return false;
    default:
        return Board::HandleEvent(event);
    }
}

void MineBoard::glitterTick(float)
{
    GlitterOres();
}

void MineBoard::lightsTick(float)
{
    RefreshLights();
}

// Refreshes the lights each frame for the given time, then stops ticking and refreshes once more
// for the resting positions.
void MineBoard::FollowFallingPieces(float seconds)
{
    // Lights follow the falling pieces every frame, then settle once.
    schedule(kiln::scheduleSelector(&MineBoard::lightsTick));
    // A new call replaces the running countdown. Otherwise the older one would end the ticking
    // while later pieces are still falling.
    stopActionByTag(kLightsFollowTag);
    kiln::Action* follow = kiln::Sequence::create(kiln::DelayTime::create(seconds), kiln::CallFunc::create([this] {
                                                      unschedule(kiln::scheduleSelector(&MineBoard::lightsTick));
                                                      RefreshLights();
                                                  }));
    follow->setTag(kLightsFollowTag);
    runAction(follow);
}

// Only unlocked kinds may glitter; without a profile there are none.
std::vector<int> MineBoard::GetGlitterKinds() const
{
    std::vector<int> kinds;
    const Profile* profile = Profile::getInstance();
    if (!profile)
        return kinds;
    for (int kind : kGlitterKinds)
        if (profile->IsPuzzleUnlocked(kind))
            kinds.push_back(kind);
    return kinds;
}

// Picks one unlocked kind and starts its pieces one after another, 0.3 s later for each column to
// the right and each row down. With 6 rows, a piece at column 0, row 5 starts after 0.3 s and one
// at column 2, row 3 after 0.6 + 0.9 = 1.5 s.
void MineBoard::GlitterOres()
{
    const std::vector<int> kinds = GetGlitterKinds();
    if (kinds.empty())
        return;
    // With a single kind to choose from, about half of the ticks pass without glitter, so it does
    // not flash every time.
    if (kinds.size() == 1 && GameRandom::NextUnit() > 0.5)
        return;
    const int kind = kinds[static_cast<size_t>(GameRandom::Next() % static_cast<int>(kinds.size()))];
    // A diagonal sweep from the top left.
    for (Puzzle* piece : GetPuzzlesOfKind(kind))
        piece->Glitter(0.3f * static_cast<float>(piece->GetColumn()) +
                       0.3f * static_cast<float>(GetRowCount() - piece->GetRow()));
}

void MineBoard::RefreshLights()
{
    if (!LightsOn())
        return;
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* piece = GetPuzzle(c, r);
            // A glowing piece is left as it is; only pieces without a light of their own collect
            // those around them.
            if (!piece || piece->GetOwnLight())
                continue;
            // Cleared first, so that lights now out of reach go and those still in reach are not
            // added twice.
            piece->ClearLights();
            ApplyNearbyLights(piece);
        }
}

// A light reaches its own column and the ones beside it, up to 150 up or down. Height is measured
// on the drawn position, because a falling piece already has its landing row in the grid; for the
// same reason every row is searched. A light at y 150 misses a piece at y 350 but reaches it once
// it has fallen to 290.
void MineBoard::ApplyNearbyLights(Puzzle* piece)
{
    if (!piece)
        return;
    const int column = piece->GetColumn();
    const float y = piece->getPositionY();
    // The range is clamped at the edges: column 0 looks only at columns 0 and 1.
    for (int c = std::max(0, column - 1); c <= std::min(GetColumnCount() - 1, column + 1); ++c)
        for (int r = 0; r < GetRowCount(); ++r) {
            Puzzle* other = GetPuzzle(c, r);
            if (!other || other == piece || !other->GetOwnLight())
                continue;
            if (std::fabs(other->getPositionY() - y) <= 150.0f)
                piece->AddLight(other->GetOwnLight());
        }
}

// ---------------------------------------------------------------------------
// Morphers

std::vector<MineralDefinition*> MineBoard::KeepMineralsOfBoard(const std::vector<MineralDefinition*>& minerals) const
{
    std::vector<MineralDefinition*> kept;
    if (!mRules)
        return kept;
    // A mineral counts only if its puzzle belongs to the village's mine set; without rules nothing
    // is kept and no morpher can be chosen.
    const std::map<int, PuzzleDefinition*> set = mRules->GetBoardPuzzles(BOARD_TYPE_MINE);
    for (MineralDefinition* mineral : minerals)
        if (mineral && set.count(mineral->puzzleId))
            kept.push_back(mineral);
    return kept;
}

// Picks a mineral of the bar's current tier. Null without definitions, without a bar or when the
// board keeps none of the tier's minerals; callers then create no morpher.
MineralDefinition* MineBoard::ChooseMineral()
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
    if (!store || !bar)
        return nullptr;
    const std::vector<MineralDefinition*> minerals =
        KeepMineralsOfBoard(store->GetMineralsOfTier(bar->GetCurrentSeason()));
    if (minerals.empty())
        return nullptr;
    Profile* profile = Profile::getInstance();
    if (profile && profile->ShouldSpawnTutorialMorpher) {
        // The tutorial's morpher turns into rubble; the flag goes even when
        // this tier has no such mineral.
        profile->ShouldSpawnTutorialMorpher = false;
        for (MineralDefinition* mineral : minerals)
            if (mineral->jumpTargetId == 11)
                return mineral;
    }
    return minerals[static_cast<size_t>(PickSpreadIndex(static_cast<int>(minerals.size())))];
}

// Subtracts the lengths of the tiers before the current one from the moves used. With tiers of 10,
// 8 and 12 moves and 14 used, the second tier is 14 - 10 = 4 moves in. 0 therefore means that the
// tier has just begun.
int MineBoard::GetMovesIntoTier() const
{
    const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
    if (!bar)
        return 0;
    const std::vector<int>& order = bar->GetSeasonIds();
    const std::vector<int>& lengths = bar->GetSeasonLengths();
    int moves = bar->GetMovesUsed();
    for (size_t i = 0; i < order.size() && i < lengths.size(); ++i) {
        if (order[i] == bar->GetCurrentSeason())
            break;
        moves -= lengths[i];
    }
    return moves;
}

int MineBoard::GetTierLength() const
{
    const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
    const MineBoardSettings* mine = mRules ? mRules->Mine : nullptr;
    if (!bar || bar->GetSeasonIds().empty())
        return 0;
    const std::vector<int>& order = bar->GetSeasonIds();
    // When the last tier on the bar is 1, the whole visit counts as one tier: the mine's visit
    // moves, or the bar's limit without mine settings.
    if (order.back() == 1)
        return mine ? mine->GetVisitMoves() : bar->GetMoveLimit();
    const auto at = std::find(order.begin(), order.end(), bar->GetCurrentSeason());
    // If the current tier is not on the bar, position lies one past the end; the size checks below
    // keep each lookup inside its own vector.
    const size_t position = static_cast<size_t>(at - order.begin());
    if (mine && position < mine->TierCost.size() && mine->TierCost[position] > 0)
        return mine->TierCost[position];
    // A free tier has no cost of its own: its stretch on the bar is its length.
    const std::vector<int>& lengths = bar->GetSeasonLengths();
    return position < lengths.size() ? lengths[position] : 0;
}

// Three gates in turn: the roll made in BuildGrid, a decision at the start of a tier, and a chance
// that grows with each move. The first two are kept in members, so a yes holds for later calls.
bool MineBoard::ShouldSpawnMorpher()
{
    const TimeFlowBar* bar = TimeFlowBar::GetCurrent();
    if (!mMorpherRolled || !bar || bar->GetSeasonIds().empty())
        return false;
    const int lastTier = bar->GetSeasonIds().back();
    const int moves = GetMovesIntoTier();
    // Taken only while no move of the tier is spent. The last tier always says yes, the others in
    // about 3 of 10 cases.
    if (!mMorpherDecided && moves == 0)
        mMorpherDecided = bar->GetCurrentSeason() == lastTier || GameRandom::NextUnit() <= 0.3;
    // While a morpher is present no second one is made.
    if (!mMorpherDecided || mMorphersPresent)
        return false;
    const int length = GetTierLength();
    // On the tier's last move the morpher is certain, so a decided one does not miss its tier by
    // bad luck.
    if (moves + 1 == length)
        return true;
    // A tier without a length is never certain; it cannot divide by zero.
    if (length <= 0)
        return false;
    // In a tier of 10 moves with 4 spent the chance is 5/10; with 8 spent it is 9/10.
    return static_cast<double>(moves + 1) / static_cast<double>(length) >= GameRandom::NextUnit();
}

// Turns a piece already on the grid into the morpher, for a board that has just been built and has
// no hole to fill. The mineral must not be null, as it is read at once. Treasure chests and maps
// are never replaced; if nothing else is there, or the kind is unknown, the grid stays as it is.
void MineBoard::PlaceMorpherOnGrid(MineralDefinition* mineral)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    PuzzleDefinition* definition = store ? store->GetPuzzleDefinition(mineral->puzzleId) : nullptr;
    if (!definition)
        return;
    std::vector<Puzzle*> candidates;
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r);
                piece && !PuzzleDefinition::IsTreasureChest(piece->GetPuzzleId()) &&
                !PuzzleDefinition::IsTreasureMap(piece->GetPuzzleId()))
                candidates.push_back(piece);
    if (candidates.empty())
        return;
    Puzzle* piece = candidates[static_cast<size_t>(PickSpreadIndex(static_cast<int>(candidates.size())))];
    // The piece leaves the obstacle list under its old kind, so a replaced
    // obstacle never lingers there.
    RemoveObstacle(piece);
    // The type changes first, so that the obstacle state is reset and the piece listed again under
    // its new kind.
    piece->ChangeType(definition);
    piece->ResetObstacle();
    AddObstacle(piece);
    AddMorpher(piece);
    // Ties the kind to its mineral; both ways of creating a morpher must do this.
    AddMorpherMineral(mineral->puzzleId, mineral);
}

void MineBoard::BuildGrid()
{
    Board::BuildGrid();
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const float p = store ? store->GetMineRuneProbability() : 0.0f;
    // The test against 0 is needed because a random value of exactly 0 would pass the comparison.
    // Without definitions the probability is 0 and the visit has no morpher.
    mMorpherRolled = p != 0.0f && p >= GameRandom::NextUnit();
    if (ShouldSpawnMorpher())
        if (MineralDefinition* mineral = ChooseMineral())
            PlaceMorpherOnGrid(mineral);
    // Comes last, so the lights take in a piece that has just become a morpher.
    RefreshLights();
}

bool MineBoard::RestoreFromStateSave(BoardSave* save)
{
    if (!Board::RestoreFromStateSave(save))
        return false;
    // Lights are derived from where pieces stand, so they are worked out afresh once the pieces
    // are back.
    RefreshLights();
    return true;
}

void MineBoard::UpdateGasWarnings(bool changeState)
{
    Board::UpdateGasWarnings(changeState);
    // Refreshed after the base has made its changes, so the lights match the board as it is now.
    RefreshLights();
}

// ---------------------------------------------------------------------------
// Falling and refilling

void MineBoard::DropPuzzle(Puzzle* piece, float duration)
{
    if (!piece)
        return;
    const int column = piece->GetColumn();
    const int row = piece->GetRow();
    if (row <= 0 || column < 0 || column >= static_cast<int>(mGrid.size()))
        return;
    // Counts the empty cells directly below. From row 5 with rows 4 and 3 empty and row 2 filled,
    // free is 2 and the piece lands in row 3. Lower pieces have to fall first for the count to be
    // right.
    int free = 0;
    for (int r = row - 1; r >= 0 && !mGrid[static_cast<size_t>(column)][static_cast<size_t>(r)]; --r)
        ++free;
    if (free == 0)
        return;
    // Held across the change of cell, since clearing the old one may give up the grid's hold on
    // the piece.
    piece->retain();
    ClearCell(column, row);
    StorePuzzle(piece, column, row - free);
    piece->release();
    // The sprite keeps its x and moves to the height of a cell the grid has already given it.
    const kiln::Vec2 target(piece->getPosition().x, GetCellPosition(column, row - free).y);
    kiln::Action* drop = kiln::EaseSineInOut::create(kiln::MoveTo::create(duration, target));
    drop->setTag(kDropTag);
    piece->runAction(drop);
    // A fall from the top row opens as many cells at the top as the piece fell, so that number is
    // spawned.
    if (row == GetRowCount() - 1)
        SpawnPuzzlesInColumn(free, column);
}

float MineBoard::FillBoard()
{
    return DropAndRefillColumns(0.45f);
}

void MineBoard::SpawnPuzzlesInColumn(int count, int column)
{
    Board::SpawnPuzzlesInColumn(count, column);
    // 0.6 s is longer than the 0.45 s FillBoard passes on for the fall, so the last refresh finds
    // the pieces at rest.
    if (LightsOn())
        FollowFallingPieces(0.6f);
}

void MineBoard::CollectPuzzles(std::vector<Puzzle*>& pieces, int consumesMove, int fromChain)
{
    if (pieces.empty())
        return;
    // Sent before the removal, so listeners see the pieces in place; the move is reported next,
    // and only when one was used.
    dispatchEvent(new ORVEvent("Puzzles Collected", kORVEventPuzzlesCollected,
                               new PuzzlesCollectedData(pieces, fromChain != 0, false)));
    if (consumesMove > 0)
        dispatchEvent(new ORVEvent("Puzzles Move Done", kORVEventPuzzlesMoveDone,
                                   new PuzzlesMoveDoneData(consumesMove, false, mBoardKind, false)));
    TickPuzzleCooldowns();
    std::set<int> soundsPlayed;
    int holes = 0;
    int resultPieces = 0;
    // The loop works on a copy and holds a reference to each piece, so a removal can neither
    // change the list being walked nor destroy a piece still in use.
    std::vector<Puzzle*> held = pieces;
    for (Puzzle* piece : held)
        piece->retain();
    for (Puzzle* piece : held) {
        if (soundsPlayed.insert(piece->GetPuzzleId()).second && piece->GetDefinition())
            piece->GetDefinition()->PlaySounds();
        // A morpher stays in its cell: a chained one explodes at the next
        // morpher step, one without a mineral is left alone. Neither leaves
        // a hole to refill.
        if (PuzzleDefinition::IsMorpher(piece->GetPuzzleId())) {
            if (mMorphersTable.count(piece->GetPuzzleId()))
                piece->mExplodeNext = true;
            continue;
        }
        if (piece->mChainResultSpawned)
            ++resultPieces;
        else
            ++holes;
        RemovePuzzle(piece, 0, 0.2f, false, false, true);
    }
    // Pieces may be destroyed here; afterwards only the size of the caller's list is read.
    for (Puzzle* piece : held)
        piece->release();
    if (mScene)
        mScene->AddPuzzlesCollected(static_cast<int>(pieces.size()));
    // Asked after the removal and before the pool is topped up, so the morpher takes the place of
    // an ordinary piece. Its mineral is recorded only if the piece was really created.
    if (ShouldSpawnMorpher())
        if (MineralDefinition* mineral = ChooseMineral())
            if (mFactory->CreatePuzzleForColumn(-1, mineral->puzzleId, false))
                AddMorpherMineral(mineral->puzzleId, mineral);
    // One result piece and 5 holes need 6 pieces; if the pool holds just the new morpher, 5 more
    // are requested. Morphers that stayed in their cells were never counted.
    const int needed = resultPieces + holes - static_cast<int>(mFactory->GetPool().size());
    if (needed > 0)
        RefreshPuzzlePool(needed, 0, false);
    // Shuffling after the top-up mixes the morpher in with the rest; spawning starts only once the
    // pool is complete.
    mFactory->ShufflePool();
    ChangeState(BOARD_STATE_SPAWNING_NEW_PUZZLES);
}
