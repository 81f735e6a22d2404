#include "Board/LightSource.h"

#include <algorithm>

LightSource::LightSource(const kiln::Color4F& colour, const kiln::Vec2& position, float intensity)
    : mColour(colour)
    , mPosition(position)
{
    SetIntensity(intensity);
}

void LightSource::SetIntensity(float intensity)
{
    // NaN compares false both ways: it ends dark rather than poisoning the shader.
    mIntensity = intensity > 0.0f ? std::min(intensity, kMaxIntensity) : 0.0f;
}
