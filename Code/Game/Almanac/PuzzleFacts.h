#pragma once
// What the almanac's puzzle pages ask about a puzzle kind in the player's
// profile: whether its prerequisites are met, and which prerequisite
// qualifies (discovered and researched, or needing no research).
class PuzzleDefinition;
class VillageDefinition;

struct PuzzleFacts {
    static bool IsDiscovered(const PuzzleDefinition* puzzle);
    static int GetResearchState(const PuzzleDefinition* puzzle);
    // The first prerequisite that is discovered and researched (or needs no
    // research); null with none (always null for an empty list).
    static PuzzleDefinition* FindQualifyingPrerequisite(const PuzzleDefinition* puzzle);
    static bool ArePrerequisitesMet(const PuzzleDefinition* puzzle);
    // The unlocking village is open (or there is none).
    static bool IsVillageMet(const PuzzleDefinition* puzzle);
    // No village, or a village whose rules have the farm board.
    static bool IsFarmAllowed(const VillageDefinition* village);
    // An undiscovered puzzle the player may buy now.
    static bool IsBuyable(const PuzzleDefinition* puzzle, const VillageDefinition* village);
};
