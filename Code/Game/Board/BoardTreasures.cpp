// The treasure hunt (a map, its chest and the reward chosen when the map
// arrives), the forced map of the map tool, opening the chest, and the
// presents that long chains leave.
#include <algorithm>
#include <numeric>

#include "Audio/AudioManager.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardScene.h"
#include "Data/ChestDefinition.h"
#include "Data/CollectionDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/TreasureDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "UI/ChestOpenedPopup.h"
#include "UI/TopBar.h"
#include "UI/ChestOpenedPopupData.h"
#include "kiln/base/Log.h"

namespace {
constexpr int kGold = 1;
// Paid in place of a resource on boards whose rules do not use village resources.
constexpr float kChestResourceGold = 50;
} // namespace

// Settles the whole hunt when the map arrives: the chest record with its path length, the
// collection a find would come from, and the reward. OpenChest later only hands out what was
// chosen here.
void Board::ChooseTreasure(int chestId)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return;
    // Chest records: those before the first (0, 3) record need a path group
    // this board can draw; from that record on every record stays.
    std::vector<ChestDefinition*> chests;
    // Depends on the order in which the store returns the records: once the (0, 3) record is met,
    // it and all later ones are kept without asking the factory. Without a factory, only those can
    // be kept.
    bool keepRest = false;
    for (ChestDefinition* chest : store->GetChestDefinitionsFor({chestId, mBoardKind})) {
        if (chest->chestImageNumber == 0 && chest->boardType == 3)
            keepRest = true;
        if (keepRest || (mFactory && mFactory->HasActivePuzzleOfGroup(chest->pathGroupId)))
            chests.push_back(chest);
    }
    // An empty list leaves the hunt without a chest record: the map then
    // still pairs with its chest through a path of no pieces.
    mTreasureChest = chests.empty() ? nullptr
                                    : chests[static_cast<size_t>(GameRandom::Next()) % chests.size()];
    mChestPathLength = mTreasureChest ? mTreasureChest->pathLength : 0;
    if (!mTreasureChest)
        kiln::log("Board::ChooseTreasure() no chest record for chest %d on board kind %d", chestId, mBoardKind);

    std::vector<TreasureDefinition*> treasures = store->GetTreasureDefinitionsFor({chestId, mBoardKind});
    Profile* profile = Profile::getInstance();
    // Chosen before the reward, because reward type 5 gives an item of this collection. With no
    // collection that type is removed, and the remaining weights share its chance.
    mTreasureCollection = profile ? profile->GetRandomCollectionForDrop(chestId, mBoardKind) : nullptr;
    if (!mTreasureCollection)
        std::erase_if(treasures, [](const TreasureDefinition* t) { return t->rewardType == 5; });
    // Written as a negated test so that a weight that is not a number is dropped too. Without this
    // step a zero weight at the front could win on a roll of exactly 0.
    std::erase_if(treasures, [](const TreasureDefinition* t) { return !(t->weight > 0); });
    const float sum = std::accumulate(treasures.begin(), treasures.end(), 0.0f,
                                      [](float s, const TreasureDefinition* t) { return s + t->weight; });
    mTreasureReward = nullptr;
    if (!treasures.empty() && sum > 0) {
        for (TreasureDefinition* treasure : treasures)
            treasure->probability = treasure->weight / sum;
        // Weighted draw: each probability is taken off the roll until it reaches zero or less.
        // Weights 1 and 3 become 0.25 and 0.75; a roll of 0.6 leaves 0.35 after the first and -0.4
        // after the second, so the second wins.
        double r = GameRandom::NextUnit();
        for (TreasureDefinition* treasure : treasures) {
            r -= treasure->probability;
            if (r <= 0) {
                mTreasureReward = treasure;
                break;
            }
        }
        if (!mTreasureReward)
            mTreasureReward = treasures.back(); // rounding
    }
    // Maps stay off in the factory while this hunt runs; OpenChest turns them on again.
    if (mFactory)
        mFactory->SetMapsEnabled(false, true);
    // Listeners get the chest record's id, or -1 when the hunt has none.
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventBoardMapSpawned", kORVEventBoardMapSpawned,
                               new ORVEventData<int>(mTreasureChest ? mTreasureChest->id : -1)));
}

// Besides recording the piece, this draws the chest and reward, so each call rolls a new treasure.
// A null definition is treated as chest image 0.
void Board::SetMapPuzzle(Puzzle* piece, PuzzleDefinition* definition)
{
    mMapOnBoard = true;
    mMapPiece = piece;
    mMapDefinition = definition;
    ChooseTreasure(definition ? definition->GetChestImageNumber() : 0);
}

void Board::SetChestPuzzle(Puzzle* piece, PuzzleDefinition* definition)
{
    mChestOnBoard = true;
    mChestPiece = piece;
    mChestDefinition = definition;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(91);
}

// Sets the hunt from known ids, with no draw, no event and no change to the factory. The path
// length is not passed in but read from the chest record, as in ChooseTreasure.
void Board::SetTreasureDefinitions(int chestDefinitionId, int treasureDefinitionId, int collectionDefinitionId)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    mTreasureChest = store ? store->GetChestDefinition(chestDefinitionId) : nullptr;
    mTreasureReward = store ? store->GetTreasureDefinition(treasureDefinitionId) : nullptr;
    mTreasureCollection = store ? store->GetCollectionDefinition(collectionDefinitionId) : nullptr;
    mChestPathLength = mTreasureChest ? mTreasureChest->pathLength : 0;
}

// Turns two random ordinary pieces into a chest and a map of the given list. All checks come
// before the first change, so a false result leaves the board as it was, and a map already on the
// board blocks a second one.
bool Board::ForceSpawnMap(int listId)
{
    if (mMapOnBoard)
        return false;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return false;
    // The reverse of the sum in GetCurrentTreasureNumber: list 2 on board kind 3 has its maps in
    // group 3002 and its chests in group 3102.
    const std::vector<PuzzleDefinition*> chests = store->GetPuzzlesOfGroup(listId + mBoardKind * 1000 + 100);
    const std::vector<PuzzleDefinition*> maps = store->GetPuzzlesOfGroup(listId + mBoardKind * 1000);
    if (chests.empty() || maps.empty()) {
        kiln::log("Board::ForceSpawnMap() no map or chest in list %d", listId);
        return false;
    }
    // Only ordinary pieces turn into the map and the chest: an obstacle,
    // a present or the ship is never converted away.
    std::vector<Puzzle*> cells;
    const int columns = GetColumnCount();
    const int rows = GetRowCount();
    std::vector<int> order(static_cast<size_t>(columns * rows));
    std::iota(order.begin(), order.end(), 0);
    // Shuffles the cell numbers from the back, swapping each with a random one at or before it.
    // The first two suitable cells in this order are then a random pair, and no cell is tried
    // twice.
    for (int i = static_cast<int>(order.size()) - 1; i > 0; --i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(GameRandom::NextBelow(i + 1))]);
    for (int index : order) {
        // Cells are numbered column by column: with 5 rows, index 13 is column 2, row 3.
        Puzzle* piece = GetPuzzle(index / rows, index % rows);
        // Presents (245) and pieces with a partner are passed over as well, since changing the
        // type of one would leave its content or its partner behind.
        if (piece && piece->IsOrdinaryPiece() && !PuzzleDefinition::IsSpecialPiece(piece->GetPuzzleId()) &&
            piece->GetPuzzleId() != 245 && !piece->GetPartner())
            cells.push_back(piece);
        if (cells.size() == 2)
            break;
    }
    if (cells.size() < 2) {
        kiln::log("Board::ForceSpawnMap() fewer than two ordinary pieces");
        return false;
    }
    Puzzle* chest = cells[0];
    Puzzle* map = cells[1];
    // Both turn with their animation; the board moves on once the map has.
    chest->ChangeTypeWithAnimation(chests.front()->id, 0.0f, nullptr);
    // Only the map carries the callback, so the pair causes one state change, not two.
    map->ChangeTypeWithAnimation(maps.front()->id, 0.0f, [this] { ChangeState(BOARD_STATE_UPDATING_MORPHERS); });
    // Runs while the pieces are still turning, so the hunt is already recorded when the map's
    // callback changes the state.
    SetMapPuzzle(map, maps.front());
    SetChestPuzzle(chest, chests.front());
    return true;
}

// Refreshes the display for a reward and grants nothing; the profile is credited in OpenChest. The
// cases follow the same rules as there, so a resource or experience that was paid as gold
// refreshes the coins.
void Board::ShowChestRewardReceived(const TreasureDefinition* reward)
{
    if (!reward)
        return;
    TopBar* top = TopBar::GetCurrent();
    const bool experience = mRules && mRules->GrantsExperience;
    switch (reward->rewardType) {
    case 1:
        if (top && (reward->rewardId == 1 || reward->rewardId == 2))
            top->Refresh(reward->rewardId == 2 ? TopBar::kRunesElement : TopBar::kCoinsElement, true);
        break;
    case 2:
        if (top && !(mRules && mRules->ConsumesVillageResources))
            top->Refresh(TopBar::kCoinsElement, true);
        break;
    case 3:
        // A tool found joins the inventory at once.
        if (mRules)
            mRules->RefreshAvailableTools();
        if (mScene)
            mScene->RefreshInventory();
        break;
    case 4:
        if (top)
            top->Refresh(experience ? TopBar::kExperienceBarElement | TopBar::kExperienceTextElement
                                    : TopBar::kCoinsElement,
                         true);
        break;
    default:
        break;
    }
}

// Ends the hunt, credits the reward drawn by ChooseTreasure and sees that the board moves on. That
// happens through the popup's closing or, when there is no reward, no profile, an unknown reward
// type or no popup, through a state change after 0.6 seconds.
void Board::OpenChest()
{
    mMarkPreviousSnapshot = true;
    mMapOnBoard = false;
    mChestOnBoard = false;
    if (mFactory)
        mFactory->SetMapsEnabled(true, true);
    ++mOpenedChests;
    // Cleared first so that the popup does not receive the item of an earlier chest when this
    // reward is of another type.
    mLastCollectionItem = -1;
    Profile* profile = Profile::getInstance();
    if (!mTreasureReward || !profile) {
        // Nothing to give: the board still moves on as after a chest.
        ChangeStateAfter(BOARD_STATE_UPDATING_MORPHERS, 0.6f);
        return;
    }
    const int amount = mTreasureReward->GetRewardAmount();
    switch (mTreasureReward->rewardType) {
    case 1:
        profile->AddCurrency(mTreasureReward->rewardId, amount, "chest reward");
        break;
    case 2:
        if (mRules && mRules->ConsumesVillageResources) {
            profile->UnlockResource(mTreasureReward->rewardId, false);
            // The amount travels only in this event; the profile call above takes just the
            // resource id.
            dispatchEvent(new ORVEvent("resource found", kORVEventResourceFound,
                                       new ResourceFoundData(mTreasureReward->rewardId, amount)));
        } else {
            profile->AddCurrency(kGold, static_cast<int>(kChestResourceGold), "chest reward");
            if (TopBar* top = TopBar::GetCurrent())
                top->Refresh(TopBar::kCoinsElement, true);
        }
        break;
    case 3:
        profile->UnlockTool(mTreasureReward->rewardId);
        profile->AddTools(mTreasureReward->rewardId, amount);
        break;
    case 4:
        // The clamp matters because a negative amount cast to an unsigned type would become a huge
        // gain.
        if (mRules && mRules->GrantsExperience)
            profile->GainExperience(static_cast<uint32_t>(std::max(amount, 0)));
        else
            profile->AddCurrency(kGold, static_cast<int>(amount * 0.1), "chest reward");
        break;
    case 5:
        if (mTreasureCollection) {
            mLastCollectionItem = profile->GetRandomMissingCollectionItem(mTreasureCollection->id);
            // A negative result means no item was found to give; nothing is marked, and the popup
            // receives that value.
            if (mLastCollectionItem >= 0)
                profile->SetCollectionItemFound(mTreasureCollection->id, mLastCollectionItem, true);
        }
        break;
    default:
        // No popup will close: the board moves on by itself.
        ChangeStateAfter(BOARD_STATE_UPDATING_MORPHERS, 0.6f);
        return;
    }
    mChestPiece = nullptr;
    // Kept apart from mTreasureReward, which the next map overwrites.
    mOpenedChestReward = mTreasureReward;
    // The chest popup's closing moves the board on (the board's events);
    // when no popup can show or wait its turn, the board moves on by itself.
    const bool popup = mScene && (mScene->TryToAddPopup(ChestOpenedPopup::kType,
                                                        new ChestOpenedPopupData(mTreasureReward, mTreasureCollection,
                                                                                 mLastCollectionItem,
                                                                                 mRules ? mRules->BoardMode : 0),
                                                        true) ||
                                  mScene->IsPopupTypeQueued(ChestOpenedPopup::kType));
    if (!popup)
        ChangeStateAfter(BOARD_STATE_UPDATING_MORPHERS, 0.6f);
    // Saved after the reward is credited, whether or not a popup could be shown.
    profile->SaveWithAchievements();
}

// Opens the chest first and then clears the hunt's pieces, both from the factory's pool and from
// the grid.
void Board::CollectTreasure()
{
    ChangeState(BOARD_STATE_OPENING_CHEST);
    OpenChest();
    if (mFactory) {
        std::deque<Puzzle*>& pool = mFactory->GetPool();
        for (size_t i = 0; i < pool.size(); ++i)
            if (PuzzleDefinition::IsTreasureMap(pool[i]->GetPuzzleId())) {
                // The extracted piece comes with a reference that has to be released here. The
                // loop stops after one map, since extracting changes the pool it is walking.
                mFactory->ExtractFromPool(i)->release();
                break;
            }
    }
    // The current chain is replaced by every map and chest piece on the grid, wherever it stands,
    // so leftovers outside the chain go too.
    mChain.clear();
    for (int c = 0; c < GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (Puzzle* piece = GetPuzzle(c, r); piece && (PuzzleDefinition::IsTreasureChest(piece->GetPuzzleId()) ||
                                                           PuzzleDefinition::IsTreasureMap(piece->GetPuzzleId())))
                mChain.push_back(piece);
    // Copied so that the chain is already empty when CollectPuzzles runs.
    std::vector<Puzzle*> pieces = mChain;
    mChain.clear();
    CollectPuzzles(pieces, 0, 0);
}

// Returns the puzzle id held by the first present in chain order that is registered in mPresents,
// or 0 when there is none. A present without an entry is passed over and the search goes on.
int Board::GetPresentContentInChain() const
{
    for (Puzzle* piece : mChain) {
        if (piece->GetPuzzleId() != 245)
            continue;
        for (const auto& [held, present] : mPresents)
            if (present == piece)
                return held;
    }
    return 0;
}

// Takes the id of the held puzzle, the key of mPresents, as GetPresentContentInChain returns it.
void Board::OpenPresent(int puzzleId)
{
    mMarkPreviousSnapshot = true;
    // Sent before the entry is erased, so during the event the present can still be looked up by
    // its content.
    dispatchEvent(new ORVEvent("Present opened", kORVEventPresentOpened, new ORVEventData<int>(puzzleId)));
    mPresents.erase(puzzleId);
}
