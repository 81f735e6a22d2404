#pragma once
// One picture of a layered puzzle or building layout (Puzzles_xml/ and
// Buildings_xml/ documents).
#include <string>

#include "kiln/math/Color.h"
#include "kiln/math/Geometry.h"
#include "kiln/math/Vec2.h"

struct LayoutItem {
    std::string image;
    bool isAnim = false;
    int puzzleGroupId = -1;
    int idleMin = -1;
    int idleMax = -1;
    kiln::Vec2 position = kiln::Vec2::ZERO;
    kiln::Size size = kiln::Size::ZERO;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    kiln::Vec2 anchor = kiln::Vec2::ZERO;
    int depth = 0;
    kiln::Color4B color = kiln::Color4B::WHITE;
};
