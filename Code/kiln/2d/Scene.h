#pragma once
// The root node of one screen. The director runs one scene at a time, visits
// it every frame and swaps it for another on request; every screen of the
// game derives from Scene.
#include "kiln/2d/Node.h"

namespace kiln {

class Scene : public Node {
public:
    // A scene the size of the window; null without a director.
    static Scene* create();

    // "<Scene | tag = %d>".
    std::string getDescription() const override;
    Scene* getScene() override { return this; }
    // Content size := the director's window size; false without a director.
    bool init() override;

protected:
    // Centred on its position, which names its bottom-left corner.
    Scene();
};

} // namespace kiln
