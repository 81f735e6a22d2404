/*
 * Maps file paths to integer buffer ids and has the sound engine load or unload the sound behind
 * each one. A path is entered only after its load succeeds, so a file that failed is tried again
 * on the next request.
 */
#include "kiln/platform/ios/KSBufferManager.h"

#include "kiln/platform/ios/KSSoundEngine.h"

namespace kiln {

KSBufferManager::KSBufferManager(KSSoundEngine* soundEngine)
    : _soundEngine(soundEngine)
{
}

int KSBufferManager::bufferForFile(const std::string& filePath, bool create)
{
    if (auto it = _loadedBuffers.find(filePath); it != _loadedBuffers.end())
        return it->second;
    if (!create)
        return -1;
    int soundId;
    // With ids 0, 1 and 2 given out and 1 released, the next new file gets 1, not 3.
    if (!_freedBuffers.empty()) {
        soundId = _freedBuffers.back();
        _freedBuffers.pop_back();
    } else {
        soundId = _nextBufferId++;
    }
    if (!_soundEngine->loadBuffer(soundId, filePath)) {
        _freedBuffers.push_back(soundId);
        return -1;
    }
    _loadedBuffers[filePath] = soundId;
    return soundId;
}

void KSBufferManager::releaseBufferForFile(const std::string& filePath)
{
    auto it = _loadedBuffers.find(filePath);
    if (it == _loadedBuffers.end())
        return;
    _soundEngine->unloadBuffer(it->second);
    _freedBuffers.push_back(it->second);
    _loadedBuffers.erase(it);
}

} // namespace kiln
