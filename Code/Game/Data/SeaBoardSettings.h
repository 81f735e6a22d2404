#pragma once
// The parameters of one sea board, with the ship's level and picture.
#include <array>
#include <string>

class SeaBoardSettings {
public:
    SeaBoardSettings(int puzzleListId, int saveSeaPrice, int cargoRowA, int cargoRowB, int presetStartA,
                     int presetStartB, int seaLimit);

    // Levels up to 10 take the leading zero: "sea_puzzle_ship_010".
    void SetShipLevel(int level);

    int PuzzleListId;
    int SaveSeaPrice;
    bool EntranceHidden = false;
    bool BoardSwitch = false;
    int CargoRowA;
    int CargoRowB;
    std::array<int, 2> PresetStart;
    std::array<int, 2> JourneyValues{0, 0};
    int SeaLimit;
    int SeaLimitBase;
    int ShipLevel = 1;
    std::string ShipImageName;
};
