/*
 * Passes sprite sheets on to the engine's shared sprite-frame cache through one helper created on
 * first use.
 */
#include "kiln/studio/armature/SpriteFrameCacheHelper.h"

#include "kiln/2d/SpriteFrameCache.h"

namespace kilnstudio {

namespace {
SpriteFrameCacheHelper* s_instance = nullptr;
} // namespace

SpriteFrameCacheHelper* SpriteFrameCacheHelper::getInstance()
{
    if (!s_instance)
        s_instance = new SpriteFrameCacheHelper();
    return s_instance;
}

void SpriteFrameCacheHelper::destroyInstance()
{
    delete s_instance;
    // Clearing the pointer lets a later getInstance build a new helper instead of returning the
    // deleted one.
    s_instance = nullptr;
}

void SpriteFrameCacheHelper::addSpriteSheet(const std::string& plistPath, const std::string& imagePath)
{
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath);
}

} // namespace kilnstudio
