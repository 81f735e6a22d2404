// The host's simulation of Game Center's achievements: the highest
// percentage per achievement is kept, every report is recorded, and a report
// fails on request without changing what was kept.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Host/GameCenterAchievements.h"

namespace {

class GameCenterAchievementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service().reset();
        service().answers().setTiming(host::SimulatedAnswers::Timing::held);
    }
    void TearDown() override { service().reset(); }
    static host::GameCenterAchievements& service() { return host::GameCenterAchievements::shared(); }
};

TEST_F(GameCenterAchievementsTest, KeepsTheHighestPercentageAndAnswersOnTheNextTurn)
{
    struct Step {
        const char* id;
        double percent;
        bool fails;
        bool accepted;
        double kept;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Step steps[] = {
        {"mw2.gatherer", 12.0, false, true, 12.0},
        {"mw2.gatherer", 40.0, false, true, 40.0},
        {"mw2.gatherer", 20.0, false, true, 40.0},  // never taken back
        {"mw2.gatherer", 90.0, true, false, 40.0},  // the service refuses
        {"mw2.gatherer", nan, false, false, 40.0},  // not a number
        {"mw2.gatherer", 150.0, false, true, 100.0}, // at most complete
        {"", 50.0, false, false, -1.0},
    };
    std::vector<bool> answers;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.percent);
        service().setReportFails(step.fails);
        service().reportProgress(step.id, step.percent, [&answers](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(service().percent(step.id), step.kept);
        EXPECT_EQ(service().reports().back().accepted, step.accepted);
    }
    EXPECT_TRUE(answers.empty()) << "answers come later, as the phone's do";
    EXPECT_EQ(service().answers().pump(), 7);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false, false, true, false}));
    EXPECT_EQ(service().reports().size(), 7u) << "every report is recorded";
    EXPECT_EQ(service().percents().size(), 1u);
}

} // namespace
