/*
 * Loads a particle file on its first request, keeps the result as a prototype in a map, and
 * answers each request with a clone, so callers never receive the prototype itself.
 */
#include "UI/ParticleCache.h"

#include "UI/ORVParticle.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

namespace {
ParticleCache* gParticleCache = nullptr;
}

ParticleCache* ParticleCache::getInstance()
{
    if (!gParticleCache)
        gParticleCache = new ParticleCache();
    return gParticleCache;
}

void ParticleCache::destroyInstance()
{
    delete gParticleCache;
    // Cleared so that the next getInstance builds a new, empty cache instead of returning a
    // deleted one.
    gParticleCache = nullptr;
}

ParticleCache::~ParticleCache()
{
    for (auto& entry : mPrototypes)
        entry.second->release();
}

ORVParticle* ParticleCache::GetParticle(const char* plistFile)
{
    if (!plistFile)
        return nullptr;
    const std::string name(plistFile);
    auto found = mPrototypes.find(name);
    if (found != mPrototypes.end())
        return ORVParticle::clone(found->second);
    const std::string path = kiln::FileUtils::getInstance()->fullPathForFilename(name);
    ORVParticle* prototype = ORVParticle::create(path.c_str());
    if (!prototype) {
        kiln::log("ParticleCache::GetParticle: cannot load %s", plistFile);
        return nullptr;
    }
    // The map's own hold, which keeps the prototype alive between requests; the destructor gives
    // it back.
    prototype->retain();
    mPrototypes[name] = prototype;
    return ORVParticle::clone(prototype);
}
