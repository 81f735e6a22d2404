/*
 * Makes new pieces by weighted random choice and keeps them in a pool until a refill takes them.
 * Loading a board's kinds fills the piece set, and normalizing turns its weights into shares that
 * the draw then uses. Kinds with a limit are checked against both the board and the pool before
 * they are accepted. A drawn treasure map changes the state for later draws: it switches maps off
 * and, on most boards, brings a chest into the pool. Pool entries hold a reference, which passes
 * to whoever takes the piece out.
 */
#include "Board/PuzzleFactory.h"

#include <algorithm>

#include "Board/Board.h"
#include "Board/FarmBoard.h"
#include "Board/Puzzle.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "kiln/base/Log.h"

namespace {

// Kinds in one group share one limit, so a pooled pirate of one kind also blocks the other pirate
// kinds. 0 means that pooled pieces of the kind are not counted.
int limitGroupOf(int id)
{
    if (PuzzleDefinition::IsPirate(id))
        return 1;
    if (PuzzleDefinition::IsTreasureMap(id))
        return 2;
    if (id == 264)
        return 3;
    return 0;
}

} // namespace

PuzzleFactory::PuzzleFactory()
{
    StartListening();
}

PuzzleFactory::~PuzzleFactory()
{
    // Gives back the reference makePiece took for each piece still waiting.
    for (Puzzle* piece : mPool)
        piece->release();
    mPool.clear();
    removeEventListenerFromAllTypes(this);
}

void PuzzleFactory::RegisterEventTypes()
{
    addEventListener(this, kORVEventSeasonChanged);
    addEventListener(this, kORVEventMapDestroyed);
}

bool PuzzleFactory::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    if (event->GetType() == kORVEventSeasonChanged) {
        NormalizeProbabilities();
    } else if (event->GetType() == kORVEventMapDestroyed) {
        // The next map can bring its own chest, so chests still waiting are released here. The
        // other pieces keep their order.
        mMapsEnabled = true;
        std::deque<Puzzle*> kept;
        for (Puzzle* piece : mPool) {
            if (PuzzleDefinition::IsTreasureChest(piece->GetPuzzleId()))
                piece->release();
            else
                kept.push_back(piece);
        }
        mPool.swap(kept);
    }
    return false;
}

void PuzzleFactory::LoadBoardPuzzles(int boardKind, VillageRules* rules)
{
    mBoardKind = boardKind;
    mPieceSet.clear();
    if (rules)
        mPieceSet = rules->GetBoardPuzzles(boardKind);
    // Kind 245 joins the set even when the rules don't list it or there are no rules, provided a
    // definition exists.
    if (!mPieceSet.count(245))
        if (DefinitionsManager* store = DefinitionsManager::getInstance())
            if (PuzzleDefinition* present = store->GetPuzzleDefinition(245))
                mPieceSet[245] = present;
    NormalizeProbabilities();
}

// Works in two passes over the shared definitions: the first refreshes the weights and adds them
// up, the second replaces each with its share. With weights 3 and 1 and a map of weight 1 while
// maps are off, the sum is 4 and the results are 0.75, 0.25 and 0.
void PuzzleFactory::NormalizeProbabilities()
{
    float sum = 0.0f;
    for (auto& [id, definition] : mPieceSet) {
        definition->UpdateCurrentProbability();
        if (!(definition->IsTreasureMap() && !mMapsEnabled))
            sum += definition->currentProbability;
    }
    // Leaving here avoids a division by zero.
    if (sum == 0.0f) {
        kiln::log("PuzzleFactory::NormalizeProbabilities() sum == 0");
        return;
    }
    for (auto& [id, definition] : mPieceSet) {
        if (definition->IsTreasureMap() && !mMapsEnabled)
            definition->currentProbability = 0.0f;
        else
            definition->currentProbability /= sum;
    }
}

int PuzzleFactory::CountPoolPuzzlesOfLimitGroup(const PuzzleDefinition* definition) const
{
    if (!definition)
        return 0;
    const int group = limitGroupOf(definition->id);
    if (group == 0)
        return 0;
    return static_cast<int>(std::count_if(mPool.begin(), mPool.end(),
                                          [group](Puzzle* piece) { return limitGroupOf(piece->GetPuzzleId()) == group; }));
}

// A limit of -1 means unlimited, and 0 refuses the kind outright. With limit 1, a single piece of
// the group on the board or in the pool is enough to refuse another. Without a board, the count on
// the board is taken as 0.
bool PuzzleFactory::isAcceptedByLimits(const PuzzleDefinition* definition) const
{
    const int id = definition->id;
    int limit = -1;
    int onBoard = 0;
    if (PuzzleDefinition::IsPirate(id)) {
        limit = 1;
        // Once the profile records the boss as defeated, kind 253 is no longer drawn, while other
        // pirates keep their limit of 1.
        if (id == 253 && Profile::getInstance() && Profile::getInstance()->DefeatedPirateBoss)
            limit = 0;
        onBoard = mBoard ? mBoard->CountHitPointObstacles() : 0;
    } else if (definition->IsTreasureMap()) {
        limit = 1;
        onBoard = mBoard && mBoard->HasTreasureMap() ? 1 : 0;
    } else if (id == 264) {
        // The tuning table's lava limit (Config/var_data.csv).
        limit = DefinitionsManager::getInstance() ? DefinitionsManager::getInstance()->changer_264_limit : 0;
        onBoard = mBoard ? mBoard->CountLimitedPuzzlesOfKind(264) : 0;
    } else if (id == 263 && dynamic_cast<FarmBoard*>(mBoard)) {
        auto* farm = static_cast<FarmBoard*>(mBoard);
        limit = farm->GetRowCount() * farm->GetColumnCount();
        onBoard = farm->CountBackgroundPuzzles();
    } else if (mBoard && mBoard->GetPuzzleCooldown(id)) {
        limit = 0;
    }
    if (limit < 0)
        return true;
    return onBoard < limit && CountPoolPuzzlesOfLimitGroup(definition) < limit;
}

PuzzleDefinition* PuzzleFactory::chooseKind(std::map<PUZZLE_ID, float>& weights)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    // A forced kind skips both the random draw and the limits, but it must belong to this board's
    // set.
    if ((mSpawningMode == 1 || mSpawningMode == 2) && mPieceSet.count(mSpawningType))
        return mPieceSet.at(mSpawningType);
    // Each rejection takes one candidate out, so the loop ends after at most
    // as many rounds as there are kinds.
    for (size_t round = 0; round <= weights.size(); ++round) {
        // Added up anew each round, because a refusal sets a weight to zero and the rest must
        // again share the whole range.
        float sum = 0.0f;
        for (const auto& [id, weight] : weights)
            sum += weight;
        if (!(sum > 0.0f))
            break;
        // Scales the draw by 2^31, so 1073741824 becomes 0.5.
        const float r = static_cast<float>(GameRandom::Next()) * (1.0f / 2147483648.0f);
        float running = 0.0f;
        PuzzleDefinition* chosen = nullptr;
        PUZZLE_ID lastUsable = 0;
        for (const auto& [id, weight] : weights) {
            // Skipping zero weights matters when r is 0: the running total of 0 would already
            // satisfy the test below and pick a refused kind.
            if (weight == 0.0f || !store || !store->GetPuzzleDefinition(id))
                continue;
            lastUsable = id;
            // Weights 0, 0.3 and 0.2 give shares of 0.6 and 0.4. For r = 0.7 the total passes 0.6
            // without a match and the last kind is chosen at 1.0.
            running += weight / sum;
            if (running >= r) {
                chosen = store->GetPuzzleDefinition(id);
                break;
            }
        }
        // Rounding can leave r above the last running total: the last
        // candidate with a weight takes it, never nothing.
        if (!chosen && lastUsable != 0)
            chosen = store->GetPuzzleDefinition(lastUsable);
        if (!chosen)
            break;
        kiln::log("randomValue %f puzzleDef %d %f", static_cast<double>(r), chosen->id,
                  static_cast<double>(chosen->currentProbability));
        if (isAcceptedByLimits(chosen))
            return chosen;
        // The caller's map is changed, so the kind stays out for the rest of the batch.
        weights[chosen->id] = 0.0f;
    }
    // Every candidate was refused: the first unlimited ordinary kind of the
    // set fills the place, so the board never gets a hole it cannot fill.
    for (const auto& [id, definition] : mPieceSet)
        if (definition->currentProbability > 0.0f && !definition->IsSpecialPiece() && !definition->IsTreasureMap() &&
            !definition->IsTreasureChest() && id != 245 && isAcceptedByLimits(definition))
            return definition;
    // Last resort: probability and limits no longer count, but morphers are left out as well.
    for (const auto& [id, definition] : mPieceSet)
        if (!definition->IsSpecialPiece() && !definition->IsTreasureMap() && !definition->IsTreasureChest() &&
            id != 245 && !definition->IsMorpher())
            return definition;
    kiln::log("PuzzleFactory::CreatePuzzles() no kind can be made");
    return nullptr;
}

Puzzle* PuzzleFactory::makePiece(PuzzleDefinition* definition, bool resultOfLongChain)
{
    Puzzle* piece = Puzzle::create(definition);
    if (!piece)
        return nullptr;
    piece->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
    // This reference belongs to the pool. Code that erases an entry must either release it or hand
    // it on.
    piece->retain();
    piece->mResultOfLongChain = resultOfLongChain;
    mPool.push_back(piece);
    return piece;
}

// The returned pointers are still owned by the pool, so callers must not release them on the
// strength of this list.
std::vector<Puzzle*> PuzzleFactory::CreatePuzzles(int count, PUZZLE_ID requested, bool resultOfLongChain)
{
    std::vector<Puzzle*> made;
    kiln::log("isMapEnabled %d", mMapsEnabled ? 1 : 0);
    // Follows up a map made while maps are enabled. The chest preferably replaces a waiting piece;
    // otherwise it is added and uses up one place of the batch. With five wanted and a map first,
    // left drops from 4 to 3, so the pool still grows by five, though the returned list lacks the
    // chest.
    auto afterMap = [&](Puzzle* piece, int& left) {
        if (!piece->GetDefinition()->IsTreasureMap() || !mMapsEnabled)
            return;
        SetMapsEnabled(false, true);
        if (mBoardKind == 3)
            return;
        const PUZZLE_ID chest = piece->GetDefinition()->GetChestIdForMap();
        if (!ConvertPoolPuzzleTo(chest)) {
            if (AddPuzzleToPool(chest, false))
                --left;
        }
    };
    // Limits are not consulted for a requested kind. A kind outside the set falls through to the
    // random draw. This path also returns before the mode reset below, so a pending mode 1
    // survives it.
    if (requested != 0 && mPieceSet.count(requested)) {
        int left = count;
        while (left > 0) {
            --left;
            if (Puzzle* piece = makePiece(mPieceSet.at(requested), resultOfLongChain)) {
                made.push_back(piece);
                afterMap(piece, left);
            }
        }
        return made;
    }
    // A copy for this batch, so refusals don't alter the shared probabilities. A map keeps its
    // weight here after one was made, but the limit check finds the first in the pool and refuses
    // a second.
    std::map<PUZZLE_ID, float> weights;
    for (const auto& [id, definition] : mPieceSet)
        weights[id] = definition->currentProbability;
    int left = count;
    // The test is for more than zero because an added chest can take left to -1.
    while (left > 0) {
        --left;
        PuzzleDefinition* kind = chooseKind(weights);
        if (!kind)
            break;
        if (Puzzle* piece = makePiece(kind, resultOfLongChain)) {
            made.push_back(piece);
            afterMap(piece, left);
        }
    }
    // Mode 1 lasts for one random batch, while mode 2 stays until it is changed.
    if (mSpawningMode == 1)
        SetSpawningMode(0, 0);
    // The back of the pool may be a chest added for a map, not the last entry of made.
    if (!mPool.empty())
        mPool.back()->mLastPiece = true;
    return made;
}

// The columns matter just for the total: counts of 2, -1 and 3 make five pieces, none of them
// marked for a column.
std::vector<Puzzle*> PuzzleFactory::CreatePuzzlesForColumns(const std::map<int, int>& countsByColumn,
                                                            PUZZLE_ID requested, bool resultOfLongChain)
{
    int sum = 0;
    for (const auto& [column, count] : countsByColumn)
        sum += std::max(count, 0);
    if (sum <= 0)
        return {};
    return CreatePuzzles(sum, requested, resultOfLongChain);
}

Puzzle* PuzzleFactory::CreatePuzzleForColumn(int column, PUZZLE_ID requested, bool resultOfLongChain)
{
    std::vector<Puzzle*> made = CreatePuzzles(1, requested, resultOfLongChain);
    if (made.empty())
        return nullptr;
    // Marked for its column, so the refill of that column takes it first.
    made.front()->SetCell(column, -1);
    return made.front();
}

std::vector<Puzzle*> PuzzleFactory::CreatePieces(int count, PUZZLE_ID kind, int resultOfLongChain)
{
    // Checked here because CreatePuzzles would answer an unknown kind with random pieces.
    if (count <= 0 || !mPieceSet.count(kind)) {
        kiln::log("PuzzleFactory::CreatePieces: kind %d is not made on this board", kind);
        return {};
    }
    std::vector<Puzzle*> made = CreatePuzzles(count, kind, resultOfLongChain != 0);
    // The made pieces sit at the end of the pool: they move to its front, in
    // their order, so that the next refill takes them first.
    std::deque<Puzzle*> front;
    std::deque<Puzzle*> rest;
    for (Puzzle* piece : mPool)
        (std::find(made.begin(), made.end(), piece) != made.end() ? front : rest).push_back(piece);
    // A pool of A, B with C, D just made becomes C, D, A, B. A chest added on the way is not in
    // made and stays behind.
    front.insert(front.end(), rest.begin(), rest.end());
    mPool.swap(front);
    return made;
}

// Prefers a piece marked for the column, then the first unmarked one. Pieces marked for other
// columns are left alone, so null is possible with a filled pool. The pool's reference goes to the
// caller.
Puzzle* PuzzleFactory::TakePuzzleForColumn(int column)
{
    auto it = std::find_if(mPool.begin(), mPool.end(), [column](Puzzle* p) { return p->GetColumn() == column; });
    if (it == mPool.end())
        it = std::find_if(mPool.begin(), mPool.end(), [](Puzzle* p) { return p->GetColumn() == -1; });
    if (it == mPool.end())
        return nullptr;
    Puzzle* piece = *it;
    mPool.erase(it);
    return piece;
}

Puzzle* PuzzleFactory::ExtractFromPool(size_t index)
{
    if (index >= mPool.size())
        return nullptr;
    Puzzle* piece = mPool[index];
    // Erased without a release: the caller now holds the reference.
    mPool.erase(mPool.begin() + static_cast<std::ptrdiff_t>(index));
    return piece;
}

void PuzzleFactory::ShufflePool()
{
    // Through the game's one random source, so a replay on the same seed
    // refills the board alike.
    for (size_t i = 0; i + 1 < mPool.size(); ++i) {
        // Picks from the places not yet settled, i to the end, so each position is fixed once.
        const size_t pick = i + static_cast<size_t>(GameRandom::NextBelow(static_cast<int>(mPool.size() - i)));
        std::swap(mPool[i], mPool[pick]);
    }
    auto map = std::find_if(mPool.begin(), mPool.end(), [](Puzzle* p) { return PuzzleDefinition::IsTreasureMap(p->GetPuzzleId()); });
    auto chest = std::find_if(mPool.begin(), mPool.end(), [](Puzzle* p) { return PuzzleDefinition::IsTreasureChest(p->GetPuzzleId()); });
    // A map must come out before its chest. With the chest at 2 and the map at 7, the two trade
    // places.
    if (map != mPool.end() && chest != mPool.end() && map > chest)
        std::iter_swap(map, chest);
}

void PuzzleFactory::SetMapsEnabled(bool enabled, bool normalize)
{
    if (enabled == mMapsEnabled)
        return;
    mMapsEnabled = enabled;
    if (normalize)
        NormalizeProbabilities();
}

// Changes the first suitable piece in place, so the pool keeps its size and order. Maps, chests,
// morphers and results of long chains are spared. False tells the caller that nothing was
// converted.
bool PuzzleFactory::ConvertPoolPuzzleTo(PUZZLE_ID kind)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    PuzzleDefinition* definition = store ? store->GetPuzzleDefinition(kind) : nullptr;
    if (!definition)
        return false;
    for (Puzzle* piece : mPool) {
        const int id = piece->GetPuzzleId();
        if (PuzzleDefinition::IsMorpher(id) || PuzzleDefinition::IsTreasureMap(id) ||
            PuzzleDefinition::IsTreasureChest(id) || piece->mResultOfLongChain)
            continue;
        piece->ChangeType(definition);
        return true;
    }
    return false;
}

// Looks the kind up among all definitions, not just this board's set, so a chest can be added
// where it is not drawn.
Puzzle* PuzzleFactory::AddPuzzleToPool(PUZZLE_ID kind, bool resultOfLongChain)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    PuzzleDefinition* definition = store ? store->GetPuzzleDefinition(kind) : nullptr;
    return definition ? makePiece(definition, resultOfLongChain) : nullptr;
}

void PuzzleFactory::SetSpawningMode(int mode, PUZZLE_ID type)
{
    mSpawningMode = mode;
    mSpawningType = type;
}

// True when the group's active kind is also one this board can draw.
bool PuzzleFactory::HasActivePuzzleOfGroup(int groupId) const
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    PuzzleDefinition* active = store ? store->GetActivePuzzleOfGroup(groupId) : nullptr;
    return active && mPieceSet.count(active->id);
}
