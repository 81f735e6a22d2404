// What a collected piece gives: experience with its drop, gold and runes,
// and its share of the village's resources with the experience of each
// resource made; and the village's resource prices recovering with a board.
#include <climits>
#include <string>

#include "Board/Board.h"
#include "Board/ExperienceDrop.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Profile/Profile.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Log.h"

namespace {
// One currency gained from a board piece, for the analytics: its value
// counts among the gains from puzzles.
void logCurrencyGained(const char* currency, int value)
{
    FuseboxxHelper::Log("Currency gained", "Currency type", currency, 41,
                        FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kPuzzles, value));
}

// count x value without wrapping past the int range.
int times(int count, int value)
{
    // One factor is widened before the multiplication, so the product is worked out in 64 bits and
    // compared there. 50000 x 50000 gives 2500000000, which is above INT_MAX and comes back as
    // 2147483647.
    const long long product = static_cast<long long>(count) * value;
    return product > INT_MAX ? INT_MAX : static_cast<int>(product);
}
} // namespace

// Rewards come in two parts: the piece's own experience, gold and runes, each multiplied by count,
// then the experience for whatever resources the village made from it. A count of zero or less, or
// an unknown id, gives nothing.
void BoardScene::OnPuzzleCollected(int puzzleId, int count, kiln::Vec2 position, float delay)
{
    if (count <= 0)
        return;
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(puzzleId) : nullptr;
    if (!puzzle) {
        kiln::log("BoardScene: collected puzzle %i is not defined; it gives nothing", puzzleId);
        return;
    }
    // This gates experience only. Without rules, or with rules that grant none, gold, runes and
    // the village's share are still handed out.
    const bool grantsExperience = mpRules && mpRules->GrantsExperience;
    if (const int experience = puzzle->GetExperienceWithBonus(); experience > 0 && grantsExperience) {
        GainExperience(times(count, experience));
        SpawnExperienceDrop(times(count, experience), position);
    }
    if (Profile* profile = Profile::getInstance()) {
        if (puzzle->coinValue > 0) {
            profile->AddGold(times(count, puzzle->coinValue), "collectible added");
            logCurrencyGained("Gold", times(count, puzzle->coinValue));
        }
        if (puzzle->runeValue > 0) {
            profile->AddRunes(times(count, puzzle->runeValue), "collectible added");
            logCurrencyGained("Runes", times(count, puzzle->runeValue));
        }
    }
    // Called before the experience checks below, so the village gets its share even on a board
    // that grants no experience.
    const int made = AddCollectedToVillage(puzzleId, count);
    ResourceDefinition* resource = definitions->GetResourceDefinition(puzzle->resourceId);
    if (made <= 0 || !resource || !grantsExperience)
        return;
    const int experience = times(made, resource->GetExperienceWithBonus());
    // The experience is credited at once; the drop scheduled below only shows it, so a drop that
    // never appears costs the player nothing.
    GainExperience(experience);
    if (experience <= 0)
        return;
    const int resourceId = resource->GetId();
    // The drop waits half the given delay, held at zero or above: 0.8 waits 0.4 seconds, and a
    // negative delay waits none.
    runAction(kiln::Sequence::create(
        kiln::DelayTime::create(std::max(0.0f, delay / 2)),
        kiln::CallFunc::create([this, resourceId, experience] { SpawnResourceExperienceDrop(resourceId, experience); }),
        nullptr));
}

void BoardScene::SpawnExperienceDrop(int amount, kiln::Vec2 position)
{
    if (amount <= 0)
        return;
    ExperienceDrop* drop = ExperienceDrop::create(amount, ExperienceDrop::kExperienceStar);
    if (!drop)
        return;
    // The position arrives in world space and is converted because the drop becomes a child of
    // this scene.
    drop->setPosition(convertToNodeSpace(position));
    addChild(drop, ExperienceDrop::kBoardSceneZOrder);
}

void BoardScene::SpawnResourceExperienceDrop(int resourceId, int amount)
{
    if (amount <= 0 || !mpInventory)
        return;
    // A zero position is read as "no slot for this resource", and then no drop is shown.
    kiln::Vec2 slot = mpInventory->GetResourceSlotPosition(resourceId);
    if (slot == kiln::Vec2::ZERO)
        return;
    SpawnExperienceDrop(amount, slot - kiln::Vec2(0, 50));
}

void BoardScene::RegenerateVillageResourceValues()
{
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!mpVillage || !definitions)
        return;
    // Only the ids matter here: a resource recovers its price whatever quantity the village holds,
    // and ids without a definition are passed over.
    for (const auto& [id, quantity] : mpVillage->resourceQuantities)
        if (ResourceDefinition* resource = definitions->GetResourceDefinition(id))
            resource->RecoverMarketPrice();
}
