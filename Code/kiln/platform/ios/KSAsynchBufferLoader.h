#pragma once
// Loading a list of sound files into buffers away from the main thread.
#include <string>
#include <vector>

namespace kiln {

class KSSoundEngine;

class KSBufferLoadRequest {
public:
    KSBufferLoadRequest(int soundId, std::string filePath) : _filePath(std::move(filePath)), _soundId(soundId) {}

    const std::string& filePath() const { return _filePath; }
    int soundId() const { return _soundId; }

private:
    std::string _filePath;
    int _soundId;
};

// Runs on the engine's loader thread. The requests are copied, so nothing is
// shared with the main thread but the engine, whose buffer table is locked,
// and which outlives its loaders.
class KSAsynchBufferLoader {
public:
    KSAsynchBufferLoader(std::vector<KSBufferLoadRequest> loadRequests, KSSoundEngine* soundEngine);

    // Loads each request in turn, advancing the engine's progress by an equal
    // share; sets it to 1 and posts "kKSN_AsynchLoadComplete" at the end.
    void main();

private:
    std::vector<KSBufferLoadRequest> _loadRequests;
    KSSoundEngine* _soundEngine;
};

} // namespace kiln
