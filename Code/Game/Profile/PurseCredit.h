#pragma once
// What reached the player's purse (gold, runes, tools) from outside a board's
// own moves: a purchase, a claimed reward. A board resumed from its snapshot
// puts the purse back as the snapshot holds it, so what came after the
// snapshot from outside is kept beside it and handed out again on top.
#include <algorithm>
#include <cstdint>
#include <map>

struct PurseCredit {
    int64_t gold = 0;
    int64_t runes = 0;
    std::map<int, int> tools; // tool id to count

    bool empty() const { return gold == 0 && runes == 0 && tools.empty(); }

    void add(const PurseCredit& other)
    {
        gold = clamp(gold + other.gold);
        runes = clamp(runes + other.runes);
        for (const auto& [tool, count] : other.tools)
            addTools(tool, count);
    }

    void addTools(int tool, int64_t count)
    {
        const int64_t total = clamp(int64_t{tools[tool]} + count);
        if (total == 0)
            tools.erase(tool);
        else
            tools[tool] = static_cast<int>(total);
    }

    // What a purse gained (or lost) between two looks at it.
    static PurseCredit Between(int64_t goldBefore, int64_t runesBefore, const std::map<int, int>& toolsBefore,
                               int64_t goldAfter, int64_t runesAfter, const std::map<int, int>& toolsAfter)
    {
        PurseCredit credit;
        credit.gold = clamp(goldAfter - goldBefore);
        credit.runes = clamp(runesAfter - runesBefore);
        for (const auto& [tool, count] : toolsAfter) {
            const auto before = toolsBefore.find(tool);
            credit.addTools(tool, int64_t{count} - (before == toolsBefore.end() ? 0 : before->second));
        }
        for (const auto& [tool, count] : toolsBefore)
            if (!toolsAfter.count(tool))
                credit.addTools(tool, -int64_t{count});
        return credit;
    }

    // The saved form keeps to 32-bit numbers.
    static int64_t clamp(int64_t value) { return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX); }
};
