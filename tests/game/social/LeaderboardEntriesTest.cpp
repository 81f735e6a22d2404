// The leaderboard's ranking and which entries it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Social/LeaderboardEntries.h"

namespace {

// The default crest has three strings, the count an entry needs to be shown, so a test that passes
// no crest gets an entry that is dropped only for its id or level.
ServerUserKingdomData leaderboardEntry(std::string id, int level, int kingdomLevel, int score,
                                       std::vector<std::string> crest = {"10,20,30", "crest_oak.png", "1,2,3"})
{
    ServerUserKingdomData entry;
    entry.UserID = std::move(id);
    entry.Name = "Name";
    entry.KingdomName = "Kingdom";
    entry.Level = level;
    entry.KingdomLevel = kingdomLevel;
    entry.Score = score;
    entry.CrestDescription = std::move(crest);
    return entry;
}

// Takes the list by value because RankLeaderboardEntries drops and reorders entries in place; the
// const cases below stay untouched.
std::vector<std::string> rankedIds(std::vector<ServerUserKingdomData> entries)
{
    RankLeaderboardEntries(entries);
    std::vector<std::string> ids;
    for (const auto& entry : entries)
        ids.push_back(entry.UserID);
    return ids;
}

TEST(LeaderboardEntriesTest, RanksByLevelThenKingdomLevelThenScoreThenTheGreaterUserId)
{
    struct Case {
        const char* what;
        std::vector<ServerUserKingdomData> entries;
        std::vector<std::string> ranked;
    };
    // Each list starts in the reverse of the expected order, so leaving it unsorted fails. In the
    // first two cases the loser leads in the lesser fields: level 3 with score 900 still ranks
    // below level 4 with score 1.
    const Case cases[] = {
        {"level first", {leaderboardEntry("a", 3, 9, 900), leaderboardEntry("b", 4, 1, 1)}, {"b", "a"}},
        {"then the kingdom's level", {leaderboardEntry("a", 4, 1, 900), leaderboardEntry("b", 4, 2, 1)}, {"b", "a"}},
        {"then the score", {leaderboardEntry("a", 4, 2, 10), leaderboardEntry("b", 4, 2, 11)}, {"b", "a"}},
        {"then the greater id, a prefix the smaller",
         {leaderboardEntry("a", 1, 1, 1), leaderboardEntry("ab", 1, 1, 1), leaderboardEntry("b", 1, 1, 1)},
         {"b", "ab", "a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rankedIds(c.entries), c.ranked) << c.what;
}

TEST(LeaderboardEntriesTest, EntriesThatCannotBeShownAreSkipped)
{
    // Each entry but "kept" has a single defect: a crest of two or four strings, level -1, or an
    // empty id.
    std::vector<ServerUserKingdomData> entries = {
        leaderboardEntry("short crest", 9, 1, 1, {"1,2,3", "crest_oak.png"}),
        leaderboardEntry("no level", -1, 1, 1),
        leaderboardEntry("", 9, 1, 1),
        leaderboardEntry("kept", 1, 1, 1),
        leaderboardEntry("long crest", 9, 1, 1, {"1,2,3", "crest_oak.png", "4,5,6", "7,8,9"}),
    };
    EXPECT_EQ(rankedIds(entries), std::vector<std::string>{"kept"});
}

} // namespace
