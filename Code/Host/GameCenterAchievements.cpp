/*
 * Decides each report's outcome and updates the kept percentage at once, and only then hands the
 * callback to _answers, so percent() is already up to date when the callback runs.
 */
#include "Host/GameCenterAchievements.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace host {

GameCenterAchievements& GameCenterAchievements::shared()
{
    static GameCenterAchievements achievements;
    return achievements;
}

void GameCenterAchievements::reportProgress(const std::string& id, double percent, std::function<void(bool)> answer)
{
    // isfinite also refuses infinities; a NaN would pass through std::clamp unchanged.
    const bool ok = !_reportFails && !id.empty() && std::isfinite(percent);
    _reports.push_back({id, percent, ok});
    if (ok) {
        // A report of 120 is kept as 100 and -5 as 0, while _reports holds the number as given.
        const double kept = std::clamp(percent, 0.0, 100.0);
        auto found = _percents.find(id);
        if (found == _percents.end())
            _percents.emplace(id, kept);
        else
            found->second = std::max(found->second, kept);
    }
    _answers.answer([answer = std::move(answer), ok] {
        if (answer)
            answer(ok);
    });
}

double GameCenterAchievements::percent(const std::string& id) const
{
    const auto found = _percents.find(id);
    return found == _percents.end() ? -1.0 : found->second;
}

void GameCenterAchievements::reset()
{
    // The game's main-loop queue stays: it was given once, at start.
    SimulatedAnswers answers = std::move(_answers);
    *this = GameCenterAchievements{};
    // Put back after the assignment, which replaces every member, _answers included.
    _answers = std::move(answers);
    _answers.reset();
}

} // namespace host
