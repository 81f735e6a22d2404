#pragma once
// A morphing piece a mine board may place at its start (Config/minerals.csv).
struct MineralDefinition {
    int id = -1;
    int tier = -1;
    int chainThreshold = 0;
    int puzzleId = -1;
    int jumpTargetId = 0;
    int hitTargetId = 0;
};
