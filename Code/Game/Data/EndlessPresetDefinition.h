#pragma once
// An endless preset of a finished village (Config/finished_villages.csv):
// other board settings and a challenge tier to replay the village with.
#include <memory>
#include <string>

#include "Data/FarmBoardSettings.h"
#include "Data/MineBoardSettings.h"
#include "Data/SeaBoardSettings.h"

struct EndlessPresetInfo {
    int Tier = -1;
    int DialogId = -1;
    bool FirstTime = false;
    std::string Text;
};

struct EndlessPresetDefinition {
    int Id = -1;
    int VillageId = -1;
    bool PresetFlag = false;
    std::unique_ptr<EndlessPresetInfo> Info;
    std::unique_ptr<FarmBoardSettings> Farm;
    std::unique_ptr<MineBoardSettings> Mine;
    std::unique_ptr<SeaBoardSettings> Sea;
};
