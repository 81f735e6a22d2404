// What the end of a board tells the analytics: a farm or sea board kept for
// the next visit and mine moves bought, each with the player's levels and
// what stood on the board; a royal quest played, with what its tools cost.
#include <algorithm>
#include <string>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Board/Board.h"
#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Profile/Profile.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/RoyalQuestsManager.h"

namespace {
// Resource levels above this are left out of the analytics.
constexpr int kHighestResourceLevel = 5;
// The coin and rune pieces the two reports look for: the kept board's and
// the mine's extra moves' are not the same.
constexpr int kCoinsPiece = 20;
constexpr int kRunesPiece = 21;
constexpr int kMineCoinsPiece = 82;
constexpr int kMineRunesPiece = 83;
constexpr int kFarmSavedEvent = 6;
constexpr int kSeaSavedEvent = 46;
constexpr int kMineExtraMovesEvent = 8;
constexpr int kRoyalQuestPlayedEvent = 39;

// The analytics' picture of the board: which kinds stand on it.
struct BoardContents {
    // Each flag starts false and is only ever raised, so one matching kind is enough and the size
    // of the pile is not kept.
    bool coins = false;
    bool runes = false;
    bool map = false;
};

// Takes the coin and rune kinds as parameters because the mine looks for 82 and 83, while the kept
// board uses the defaults 20 and 21. A null board gives a picture with all flags false.
BoardContents contentsOf(const Board* board, int coinsPiece = kCoinsPiece, int runesPiece = kRunesPiece)
{
    BoardContents contents;
    if (!board)
        return contents;
    // A kind listed with a count of 0 must not raise a flag, hence the test before the kinds are
    // compared.
    for (const auto& [kind, count] : board->CountPuzzlesByType()) {
        if (count <= 0)
            continue;
        contents.coins = contents.coins || kind == coinsPiece;
        contents.runes = contents.runes || kind == runesPiece;
        // A treasure chest counts as a map here, so either piece raises the same flag.
        contents.map = contents.map || PuzzleDefinition::IsTreasureMap(kind) || PuzzleDefinition::IsTreasureChest(kind);
    }
    return contents;
}
} // namespace

// Levels above 5 are skipped, not cut down to 5: tiers 2, 4 and 7 on the board give 4. The result
// is 0 without a board or definitions, or when no piece qualifies.
int BoardScene::GetMaxResourceLevelOnBoard() const
{
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    int highest = 0;
    if (!mpBoard || !definitions)
        return highest;
    // The definition is looked up only for a positive count; otherwise the null pointer fails the
    // condition, as does a kind with no definition.
    for (const auto& [kind, count] : mpBoard->CountPuzzlesByType())
        if (const PuzzleDefinition* puzzle = count > 0 ? definitions->GetPuzzleDefinition(kind) : nullptr;
            puzzle && puzzle->tier <= kHighestResourceLevel)
            highest = std::max(highest, puzzle->tier);
    return highest;
}

void BoardScene::LogBoardSaved(int runesPaid) const
{
    Profile* profile = Profile::getInstance();
    if (!profile || !Fuseboxx::IsEnabled())
        return;
    // This is the board type, not the scene kind, where sea is 5. Any type other than 3 is
    // reported as a farm.
    const bool sea = miBoardType == 3;
    const BoardContents contents = contentsOf(mpBoard);
    const int savePrice = mpRules ? (sea ? mpRules->GetSaveSeaPrice() : mpRules->GetSaveFieldsPrice()) : 0;
    const bool closed = mpVillage && (mpVillage->GetVillageState() == 3 || mpVillage->GetVillageState() == 4);
    // Farm and sea share one data layout and differ in name and event number. The map flag comes
    // from the board's own HasTreasureMap, not from the counted contents. Without a village the ID
    // is sent as 0, not as kNoVillageId.
    FuseboxxHelper::Log(sea ? "Sea saved" : "Farm saved", "Village ID", sea ? kSeaSavedEvent : kFarmSavedEvent,
                        new FuseboxxFarmSavedData{profile->Level, profile->GetLocalLevel(), GetMaxResourceLevelOnBoard(),
                                                  contents.coins, contents.runes,
                                                  mpBoard && mpBoard->HasTreasureMap(), runesPaid,
                                                  savePrice + profile->GetCurrencyAmount(CurrencyRunes), closed},
                        static_cast<float>(mpVillage ? mpVillage->GetId() : 0));
}

void BoardScene::LogExtraMoves(int moves, int runePrice) const
{
    Profile* profile = Profile::getInstance();
    if (!profile || !Fuseboxx::IsEnabled())
        return;
    const BoardContents contents = contentsOf(mpBoard, kMineCoinsPiece, kMineRunesPiece);
    const bool closed = mpVillage && (mpVillage->GetVillageState() == 3 || mpVillage->GetVillageState() == 4);
    // The price is added back to the runes now held: 30 runes left after a price of 5 are reported
    // as 35. A negative local level is sent as 0.
    FuseboxxHelper::Log("Mine extra moves", "Village ID", kMineExtraMovesEvent,
                        new FuseboxxMineExtraData{profile->Level, std::max(0, profile->GetLocalLevel()),
                                                  GetMaxResourceLevelOnBoard(), contents.coins, contents.runes,
                                                  contents.map, runePrice, moves,
                                                  runePrice + profile->GetCurrencyAmount(CurrencyRunes), closed},
                        static_cast<float>(mpVillage ? mpVillage->GetId() : 0));
}

// Reads the quest that is active at the moment of the call. With none active the event is still
// logged, with an empty quest ID and this board's gold and rune spending.
void BoardScene::LogRoyalQuestPlayed() const
{
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    if (!Fuseboxx::IsEnabled() || !challenges)
        return;
    const RoyalQuestProgress* quest = challenges->GetActiveRoyalQuest();
    FuseboxxHelper::Log("Royal quest played", "Quest ID", quest ? quest->quest.QuestID : std::string(), kRoyalQuestPlayedEvent,
                        new FuseboxxRoyalQuestPlayedData{miGoldSpentOnBoard, miRunesSpentOnBoard});
}
