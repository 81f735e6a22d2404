#pragma once
// The process-wide store of animations by name, which sprites consult to
// show one frame of a named animation. It lives from the first getInstance
// until the director's purge destroys it.
#include <string>
#include <unordered_map>

#include "kiln/base/Ref.h"

namespace kiln {

class Animation;

class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    // Releases the cache and, with it, its animations; nothing when there is
    // no cache.
    static void destroyInstance();

    ~AnimationCache() override;
    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    // Borrowed; null for a name the cache does not hold.
    Animation* getAnimation(const std::string& name) const;

private:
    AnimationCache() = default;

    // The program never adds animations; tests fill the cache through this.
    friend class AnimationCacheTestAccess;

    // One reference to each animation.
    std::unordered_map<std::string, Animation*> _animations;
};

} // namespace kiln
