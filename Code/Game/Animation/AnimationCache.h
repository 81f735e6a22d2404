#pragma once
// Reading `.sam` files and keeping them: the process-wide animation cache
// (each file parsed once, keyed by the path exactly as given) and the
// registry of sprite images that bind animation images to sprite-sheet
// frames. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Animation/SamAnimData.h"

namespace SamAnim {

// The handle of a cached animation, unique per path text for the whole run
// (never reused, so a stale handle finds nothing rather than another file).
using AnimationKey = int32_t;
constexpr AnimationKey kNoAnimation = -1;

// Largest file and largest number of stored frame objects we accept: a few
// bytes of frame records can otherwise ask for gigabytes of copies.
constexpr size_t kMaxAnimationFileSize = 16u * 1024u * 1024u;
constexpr size_t kMaxStoredFrameObjects = 1u << 20;

// The cached animation of the path, parsing the file on a miss; null when it
// does not load (the next request tries again).
AnimationData* FindAnimation(const std::string& path);
// Parses and caches one file; false (and nothing cached) when it is missing,
// empty, not a version-1 "MAS." file, truncated, or too large.
bool ParseAnimationFile(const std::string& path);
// The key of a cached path, or kNoAnimation.
AnimationKey GetAnimationKey(const std::string& path);
AnimationData* FindAnimationByKey(AnimationKey key);

// Parses bytes into out without touching the cache; images are bound to
// sprite frames (under directory + "/" + name) only when bindImages is set.
// Returns false, with a reason when one is asked for, on any fault.
bool ParseAnimationBytes(const unsigned char* bytes, size_t size, const std::string& directory, bool bindImages,
                         AnimationData& out, std::string* reason = nullptr);

// A new registered sprite image for the last path component, or null when
// no loaded sheet holds that frame.
SpriteImage* LoadSpriteImage(const std::string& path);
// Unregisters and deletes one record (its texture is released); a record
// the registry does not hold (already destroyed) is left alone.
void ReleaseSpriteImage(SpriteImage* image);
bool IsRegisteredSpriteImage(const SpriteImage* image);
size_t CountSpriteImages();

// Shutdown: the registry first, then the cache.
void DestroySpriteImages();
void DestroyAnimations();
// The names the start-up and shut-down code of the foundation uses.
inline void ReleaseSpriteCache() { DestroySpriteImages(); }
inline void ReleaseAnimationCache() { DestroyAnimations(); }

// How many files have been parsed successfully (for tests of the cache).
size_t CountParsedAnimationFiles();

} // namespace SamAnim
