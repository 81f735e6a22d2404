/*
 * Keeps one shared cache, built on the first request and dropped by destroyInstance, and looks
 * animations up by name without creating or retaining them.
 */
#include "kiln/2d/AnimationCache.h"

#include "kiln/2d/Animation.h"

namespace kiln {

namespace {

AnimationCache* s_sharedAnimationCache = nullptr;

} // namespace

AnimationCache* AnimationCache::getInstance()
{
    if (!s_sharedAnimationCache)
        s_sharedAnimationCache = new AnimationCache();
    return s_sharedAnimationCache;
}

void AnimationCache::destroyInstance()
{
    safeRelease(s_sharedAnimationCache);
}

AnimationCache::~AnimationCache()
{
    // Gives back the map's own references; an animation retained elsewhere outlives the cache.
    for (auto& entry : _animations)
        entry.second->release();
}

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    const auto found = _animations.find(name);
    return found != _animations.end() ? found->second : nullptr;
}

} // namespace kiln
