#pragma once
// The small panel beside the board that shows the picture of the tool the
// player has chosen; the board scene keeps it just outside the right edge
// and slides it in and out.
#include <string>

#include "kiln/2d/Node.h"

namespace kiln {
class Sprite;
}

class ToolNotification : public kiln::Node {
public:
    static ToolNotification* create();
    bool init() override;

    // Replaces the picture with the sprite frame's.
    void SetToolImage(const std::string& frameName);
    kiln::Sprite* GetToolSprite() const { return mpToolSprite; }

private:
    ToolNotification() = default;

    kiln::Sprite* mpToolSprite = nullptr;
};
