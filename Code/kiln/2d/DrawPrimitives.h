#pragma once
// Immediate-mode drawing of filled rectangles, filled polygons and outlines
// with one shared position-and-uniform-colour program, for clipping and
// debug drawing. Coordinates go through the director's model-view stack.
#include <cstdint>

#include "kiln/math/Color.h"
#include "kiln/math/Vec2.h"

namespace kiln::DrawPrimitives {

// Loads the shared program on first use.
void lazy_init();
// Releases the shared program; the next use loads it again.
void free();

void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
void drawSolidPoly(const Vec2* points, uint32_t count, const Color4F& color);
// An outline in the current colour (white): closed, or open (count - 1
// segments).
void drawPoly(const Vec2* points, uint32_t count, bool closePolygon);

} // namespace kiln::DrawPrimitives
