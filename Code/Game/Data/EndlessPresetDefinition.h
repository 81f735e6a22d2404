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
    // A deep copy: a village applies its own copy of a preset, which its
    // rules then point into.
    std::unique_ptr<EndlessPresetDefinition> Clone() const
    {
        auto copy = std::make_unique<EndlessPresetDefinition>();
        copy->Id = Id;
        copy->VillageId = VillageId;
        copy->PresetFlag = PresetFlag;
        if (Info)
            copy->Info = std::make_unique<EndlessPresetInfo>(*Info);
        if (Farm)
            copy->Farm = std::make_unique<FarmBoardSettings>(*Farm);
        if (Mine)
            copy->Mine = std::make_unique<MineBoardSettings>(*Mine);
        if (Sea)
            copy->Sea = std::make_unique<SeaBoardSettings>(*Sea);
        return copy;
    }

    int Id = -1;
    int VillageId = -1;
    bool PresetFlag = false;
    std::unique_ptr<EndlessPresetInfo> Info;
    std::unique_ptr<FarmBoardSettings> Farm;
    std::unique_ptr<MineBoardSettings> Mine;
    std::unique_ptr<SeaBoardSettings> Sea;
};
