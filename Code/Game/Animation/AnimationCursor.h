#pragma once
// The playback position of one player in one cached animation, and the
// sampling of its current fractional frame into placed, tinted sprites.
// A cursor names its animation by cache key, never by pointer.
#include <string>

#include "Animation/AnimationCache.h"
#include "Animation/SamAnimData.h"

namespace SamAnim {

struct AnimationCursor {
    AnimationKey animationKey = kNoAnimation;
    std::string sectionName;
    int sectionFirstFrame = 0;
    int sectionLastFrame = 0;
    float currentFrame = 0.0f;
    float frameRate = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool valid = false;
};

struct DrawItem {
    SpriteImage* spriteImage = nullptr;
    AffineMatrix matrix;
    TintColor color;
};

AnimationCursor OpenCursor(const std::string& path);
bool SelectSection(AnimationCursor& cursor, const std::string& name);
bool CursorHasSection(const AnimationCursor& cursor, const std::string& name);
// dt in seconds; ended is set only when the advance crosses into a new frame.
void AdvanceCursor(AnimationCursor& cursor, float dt, bool& ended);

// One iteration over the current frame's sprites at a time, process-wide.
void BeginDrawItems();
bool NextDrawItem(const AnimationCursor& cursor, DrawItem& out);

} // namespace SamAnim
