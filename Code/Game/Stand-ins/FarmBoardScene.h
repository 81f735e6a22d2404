#pragma once
// The scene the game shows until its own scenes arrive: a farm board of
// pieces from the farm sprite sheet on a grass field, with a chain of apples
// lit up and a few pieces bobbing, wobbling and fading.
#include "kiln/2d/Scene.h"

class FarmBoardScene : public kiln::Scene {
public:
    // The farm pieces' sheet, under the bundle folder.
    static constexpr const char* SHEET = "sprites/farm_board.plist";

    static FarmBoardScene* create();

    bool init() override;

private:
    FarmBoardScene() = default;

    void addField();
    void addBoard();
};
