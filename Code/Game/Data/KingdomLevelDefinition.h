/*
 * Plain record of one level, filled in by its constructor.
 */
#pragma once
// One kingdom level (Config/kingdom_levels.csv) with its coat-of-arms layers.
#include <string>
#include <vector>

struct KingdomLevelDefinition {
    // There is no default constructor, so all five values must be given; strings and vector are
    // taken by value and moved in.
    KingdomLevelDefinition(int level, int levelValue, std::vector<std::string> crestLayerImages,
                           std::string titleKey, std::string text2)
        : Level(level), LevelValue(levelValue), CrestLayerImages(std::move(crestLayerImages)),
          TitleKey(std::move(titleKey)), Text2(std::move(text2))
    {
    }
    int Level;
    int LevelValue;
    std::vector<std::string> CrestLayerImages;
    std::string TitleKey;
    std::string Text2;
};
