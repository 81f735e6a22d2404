/*
 * Answers questions about a puzzle by combining its definition with the player's profile and the
 * village's rules. The purchase check builds on the prerequisite and village checks, which treat
 * an absent requirement as met, while a null puzzle gives a negative answer throughout.
 */
#include "Almanac/PuzzleFacts.h"

#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"

bool PuzzleFacts::IsDiscovered(const PuzzleDefinition* puzzle)
{
    const Profile* profile = Profile::getInstance();
    return puzzle && profile && profile->IsPuzzleUnlocked(puzzle->id);
}

int PuzzleFacts::GetResearchState(const PuzzleDefinition* puzzle)
{
    const Profile* profile = Profile::getInstance();
    return puzzle && profile ? profile->GetResearchStateOfPuzzle(puzzle) : 0;
}

PuzzleDefinition* PuzzleFacts::FindQualifyingPrerequisite(const PuzzleDefinition* puzzle)
{
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!puzzle || !definitions)
        return nullptr;
    // List order decides which prerequisite is returned when several qualify; ids without a
    // definition are skipped.
    for (int id : puzzle->unlockedByPuzzleIds) {
        PuzzleDefinition* prerequisite = definitions->GetPuzzleDefinition(id);
        if (prerequisite && IsDiscovered(prerequisite) &&
            (GetResearchState(prerequisite) == 2 || !prerequisite->IsResearchable()))
            return prerequisite;
    }
    return nullptr;
}

bool PuzzleFacts::ArePrerequisitesMet(const PuzzleDefinition* puzzle)
{
    // One qualifying prerequisite is enough, not the whole list.
    return puzzle && (puzzle->unlockedByPuzzleIds.empty() || FindQualifyingPrerequisite(puzzle));
}

bool PuzzleFacts::IsVillageMet(const PuzzleDefinition* puzzle)
{
    return puzzle && (puzzle->requiredVillageId == -1 || puzzle->IsRequiredVillageReached());
}

bool PuzzleFacts::IsFarmAllowed(const VillageDefinition* village)
{
    if (!village)
        return true;
    const VillageRules* rules = village->GetRules();
    // A village without rules is refused, unlike no village at all.
    return rules && rules->IsPuzzleAvailable(1);
}

bool PuzzleFacts::IsBuyable(const PuzzleDefinition* puzzle, const VillageDefinition* village)
{
    if (!puzzle)
        return false;
    // Comes before the price check, so this kind is buyable even at price 0 or with unmet
    // prerequisites.
    if (puzzle->unlockHintKind == 7)
        return true;
    if (puzzle->unlockPrice < 1 || !ArePrerequisitesMet(puzzle) || !IsVillageMet(puzzle))
        return false;
    // Only hint kind 1 depends on the village's rules.
    return puzzle->unlockHintKind != 1 || IsFarmAllowed(village);
}
