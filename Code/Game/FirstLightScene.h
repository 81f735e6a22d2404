#pragma once
// The first scene the game shows until its own scenes arrive: a dusk sky over
// a row of farm, mine and sea tiles, drawn as coloured rectangles through the
// renderer, with the tiles gently swaying.
#include "kiln/2d/Scene.h"

namespace kiln {
class GLProgram;
}

class FirstLightScene : public kiln::Scene {
public:
    // Null when the drawing program is not available.
    static FirstLightScene* create();

    ~FirstLightScene() override;

    bool init() override;
    void update(float dt) override;

private:
    FirstLightScene() = default;

    kiln::GLProgram* _program = nullptr;
    kiln::Node* _tiles = nullptr;
    float _time = 0.0f;
};
