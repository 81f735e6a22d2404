#pragma once
// Builds the display node of a bone's display slot (skin, nested armature or
// particle system) and refreshes the shown node every frame.
#include <string>

namespace kiln {
class ParticleSystem;
}

namespace kilnstudio {

class Bone;
class DecorativeDisplay;
class Skin;

class BoneDisplayFactory {
public:
    // Nested armatures deeper than this, or naming an armature that already
    // encloses them, get no display instead of recursing without end.
    static constexpr int kMaxNestingDepth = 16;

    static void buildDisplay(Bone* bone, DecorativeDisplay* slot);
    static void buildSpriteDisplay(Bone* bone, DecorativeDisplay* slot);
    static void applyTextureInfo(Bone* bone, DecorativeDisplay* slot, const std::string& displayName, Skin* skin);
    static void buildArmatureDisplay(Bone* bone, DecorativeDisplay* slot);
    static void buildParticleDisplay(Bone* bone, DecorativeDisplay* slot);
    static void refreshDisplay(Bone* bone, float dt, bool dirty);
    static void refreshParticleDisplay(Bone* bone, kiln::ParticleSystem* system, float dt);
};

} // namespace kilnstudio
