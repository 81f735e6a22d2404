#pragma once
// The game's particle system: the engine's quad system, cloned from a
// prototype, which stops emitting while it is fully faded out and starts
// again from the beginning when it becomes visible again.
#include <GLES2/gl2.h>

#include "kiln/2d/ParticleSystemQuad.h"

class ORVParticle : public kiln::ParticleSystemQuad {
public:
    static ORVParticle* create(const char* plistFile);
    static ORVParticle* clone(ORVParticle* prototype);

    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void CopySettingsFrom(ORVParticle* prototype);

protected:
    ORVParticle() = default;
};
