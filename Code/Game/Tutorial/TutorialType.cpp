/*
 * Turns a tutorial's number into its readable name through a fixed table indexed by the number
 * itself. The order of the entries is therefore the mapping: inserting or removing one in the
 * middle shifts the name of every later type, so a new type goes at the end and the array size
 * grows with it.
 */
#include "Tutorial/TutorialType.h"

#include <array>

namespace {

// By type; 57 and 60 are sent without a name.
const std::array<const char*, 67> kTutorialTypeNames = {
    "Village introduction",
    "Village ship bonus drop",
    "Village build camp",
    "Village enter fields",
    "Village enter fields 2",
    "Board fields tutorial",
    "Challenge completed grass",
    "Challenge completed wood",
    "Village nothing to buy, enter fields",
    "Village signpost tutorial",
    "Village enter fields for rune",
    "Board rake tutorial",
    "Board long chains tutorial",
    "Board long chains grain",
    "Board one moves left, hoe",
    "Kingdom first village finished",
    "Kingdom arrived at second obstacle",
    "Kingdom suggest skipping second obstacle",
    "Almanac puzzlepedia",
    "Almanac first badge",
    "Almanac first achievement",
    "Almanac unresearched puzzle",
    "Almanac activate puzzle",
    "Board sea island moves tutorial",
    "Board sea ship moves tutorial",
    "Challenge both completed, grass and wood",
    "Village first endless enterd",
    "Board fields first resource",
    "Board fields no more tools",
    "Not enough cash to enter puzzles",
    "Board fields tool description",
    "Village enter sea",
    "Village enter mine",
    "Village booster",
    "Enter mine using food",
    "Kingdom change name",
    "Enter mine and change tier",
    "Village enter leaderboards",
    "Village leaderboards friends almanac",
    "Village leaderboards royal quest",
    "Village painter",
    "Village swipe",
    "Village challenges",
    "Board farm first coin",
    "Village second level gained",
    "Coat of arms setup",
    "First influence",
    "First pirate in village 5",
    "Killed pirate boss in village 5",
    "Trade port dialogue tutorial",
    "Go to closed village to sell resources tutorial",
    "Sell resources in closed village tutorial",
    "Board sea first pirate 251",
    "Board sea first pirate 252",
    "Board sea first pirate 253",
    "Endless leveling",
    "Inviting friends",
    "",
    "Start end game",
    "XP bonus boost tutorial",
    "",
    "First crest for level",
    "Buying end game castle",
    "Sending resources to castle",
    "Chest in fist village",
    "Go to first village to unlock grass",
    "Unlocked grass for second village",
};

} // namespace

// Returns a fresh string by value, so the caller owns it. An empty result is ambiguous: type 57
// gives one, and so does a number outside the table.
std::string TutorialTypeName(int type)
{
    // The array's operator[] does no range check, so both ends are tested first: -1, the manager's
    // kNoTutorial, and 67 stop here, while 0 to 66 pass.
    if (type < 0 || type >= static_cast<int>(kTutorialTypeNames.size()))
        return std::string();
    // Type 43 yields "Board farm first coin". An array size raised without adding a name would
    // leave a null pointer here, which std::string must not be built from.
    return kTutorialTypeNames[static_cast<size_t>(type)];
}
