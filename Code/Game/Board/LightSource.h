#pragma once
// A point light of the mine board. The piece that glows owns it as its own
// light; the mine board hands it to the pieces around, which only point at it.
#include "kiln/math/Color.h"
#include "kiln/math/Vec2.h"

class LightSource {
public:
    static constexpr float kMaxIntensity = 1.5f;

    LightSource() = default;
    LightSource(const kiln::Color4F& colour, const kiln::Vec2& position, float intensity);

    // Kept within [0, 1.5]: below 0 is dark, above is as bright as a light gets.
    void SetIntensity(float intensity);
    float GetIntensity() const { return mIntensity; }

    kiln::Color4F mColour{1.0f, 1.0f, 1.0f, 1.0f};
    kiln::Vec2 mPosition;

private:
    float mIntensity = 1.0f;
};
