// Determinism on the sea: a touch script recorded on a sea board (chains
// of the sea's pieces, rising refills, the ship among them) replays on the
// same seed to the same snapshot after every move.
#include "ReplayScript.h"
#include "SeaBoardFixture.h"

using boardtest::firstDifference;
using boardtest::Script;
using boardtest::SeaBoardFixture;

class ReplaySeaTest : public boardtest::ReplayOn<SeaBoardFixture> {
protected:
    // Plays (or records, when the script is empty) up to four moves on a
    // fresh sea of the seed; the snapshot after each move.
    std::vector<std::string> run(Script& script)
    {
        std::vector<std::string> snapshots;
        GameRandom::Seed(31);
        _rules = makeSeaRules(seaKinds(), 8);
        EXPECT_NE(makeSea(_rules.get(), 30), nullptr);
        if (!_board)
            return snapshots;
        _board->BuildGrid();
        start();
        if (script.empty()) {
            for (int move = 0; move < 4; ++move) {
                Script one = record(1);
                if (one.empty())
                    break;
                script.push_back(one.front());
                snapshots.push_back(snapshot());
            }
        } else {
            for (const auto& steps : script) {
                play(steps);
                snapshots.push_back(snapshot());
            }
        }
        _scene->removeChild(_board);
        _board = nullptr;
        return snapshots;
    }
};

TEST_F(ReplaySeaTest, ARecordedSeaScriptReplaysToTheSameSnapshotAfterEveryMove)
{
    Script script;
    const std::vector<std::string> first = run(script);
    ASSERT_GE(script.size(), 2u) << "the sea offers chains";
    EXPECT_NE(first.front(), first.back()) << "the moves change the sea";
    const std::vector<std::string> second = run(script);
    ASSERT_EQ(second.size(), first.size());
    for (size_t move = 0; move < first.size(); ++move)
        EXPECT_EQ(firstDifference(first[move], second[move]), "") << "after move " << move;
}
