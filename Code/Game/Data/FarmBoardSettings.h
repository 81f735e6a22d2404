#pragma once
// The parameters of one farm board (a village, preset, caravan or quest).
#include <array>

struct FarmBoardSettings {
    int PuzzleListId = -1;
    int SaveFieldsPrice = 0;
    bool EntranceHidden = false;
    bool BoardSwitch = false;
    int EnterPrice = 0;
    int Columns = 6;
    int Rows = 6;
    std::array<int, 4> SeasonLength{-1, -1, -1, -1};
    int FieldsMultiplier = 1;

    int GetYearLength() const { return SeasonLength[0] + SeasonLength[1] + SeasonLength[2] + SeasonLength[3]; }
};
