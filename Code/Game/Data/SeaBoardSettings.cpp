/*
 * Fills one sea board's settings and keeps the ship's level and picture name in step through
 * SetShipLevel, which the constructor calls with level 1.
 */
#include "Data/SeaBoardSettings.h"

#include <cstdio>

SeaBoardSettings::SeaBoardSettings(int puzzleListId, int saveSeaPrice, int cargoRowA, int cargoRowB,
                                   int presetStartA, int presetStartB, int seaLimit)
    : PuzzleListId(puzzleListId), SaveSeaPrice(saveSeaPrice), CargoRowA(cargoRowA), CargoRowB(cargoRowB),
      PresetStart{presetStartA, presetStartB}, SeaLimit(seaLimit), SeaLimitBase(seaLimit)
{
    SetShipLevel(1);
}

void SeaBoardSettings::SetShipLevel(int level)
{
    ShipLevel = level;
    char name[48];
    // Level 7 gives sea_puzzle_ship_07, level 12 gives sea_puzzle_ship_12.
    if (level <= 10)
        std::snprintf(name, sizeof(name), "sea_puzzle_ship_0%i", level);
    else
        std::snprintf(name, sizeof(name), "sea_puzzle_ship_%i", level);
    ShipImageName = name;
}
