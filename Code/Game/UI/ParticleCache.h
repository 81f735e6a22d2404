#pragma once
// Particle prototypes by file name: each property list is read once and
// every request gets a fresh clone. Keyed by the exact name as passed, so
// two names never share a prototype by accident.
#include <map>
#include <string>

class ORVParticle;

class ParticleCache {
public:
    static ParticleCache* getInstance();
    static void destroyInstance();
    static void destroy() { destroyInstance(); }

    // A new autoreleased system for the file, or null when it cannot load
    // (nothing is remembered then, so the next request tries again).
    ORVParticle* GetParticle(const char* plistFile);
    size_t CountPrototypes() const { return mPrototypes.size(); }

private:
    ParticleCache() = default;
    ~ParticleCache();

    std::map<std::string, ORVParticle*> mPrototypes;
};
