#pragma once
// The particle system that draws itself: each living particle is one square
// textured quad of its size, turned by its rotation and tinted with its
// colour, in the node's space. All quads share the system's texture
// rectangle, program and blend function and go to the renderer as one quad
// command, which it merges with neighbours of the same material.
#include <memory>
#include <string>

#include "kiln/2d/ParticleSystem.h"
#include "kiln/renderer/QuadCommand.h"

namespace kiln {

class ParticleSystemQuad : public ParticleSystem {
public:
    // A system read from a particle property list; null when it cannot be
    // read or a setting is refused.
    static ParticleSystemQuad* create(const std::string& plistFile);

    ~ParticleSystemQuad() override;

    // "<ParticleSystemQuad | Tag = %d, Total Particles = %d>".
    std::string getDescription() const override;

    void updateQuadWithParticle(ParticleRecord* particle, const Vec2& position) override;
    // Queues the quads of the particles alive after the last update; nothing
    // when none are, or when the system has no texture to draw them with.
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    // Growing reallocates both arrays, dropping every particle; when memory
    // runs out the old capacity and particles stay. Counts below 0 or above
    // MAX_PARTICLES are refused. Any change restarts the system.
    void setTotalParticles(int totalParticles) override;
    // The whole texture.
    void setTexture(Texture2D* texture) override;
    bool initWithTotalParticles(int totalParticles) override;

    // A rectangle of the texture, in points.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);

    // One quad per allocated particle; the first getParticleIdx() belong to
    // the particles drawn in the last update.
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads.get(); }
    int getParticleIdx() const { return _particleIdx; }

protected:
    ParticleSystemQuad() = default;

    // Gives every quad the texture coordinates of the rectangle (in points).
    void initTexCoordsWithRect(const Rect& rect);
    void updateTexCoords();

    std::unique_ptr<V3F_C4B_T2F_Quad[]> _quads;
    QuadCommand _quadCommand;
};

} // namespace kiln
