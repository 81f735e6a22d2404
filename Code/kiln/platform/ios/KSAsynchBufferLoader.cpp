/*
 * Loads the queued sounds one after another through the engine, which holds the progress value
 * that other code can read meanwhile.
 */
#include "kiln/platform/ios/KSAsynchBufferLoader.h"

#include "kiln/platform/ios/KSNotificationCenter.h"
#include "kiln/platform/ios/KSSoundEngine.h"

namespace kiln {

KSAsynchBufferLoader::KSAsynchBufferLoader(std::vector<KSBufferLoadRequest> loadRequests, KSSoundEngine* soundEngine)
    : _loadRequests(std::move(loadRequests))
    , _soundEngine(soundEngine)
{
}

void KSAsynchBufferLoader::main()
{
    _soundEngine->setAsynchLoadProgress(0.0f);
    // Four requests advance the progress by 0.25 each; an empty list must not divide by zero.
    const float share = _loadRequests.empty() ? 0.0f : 1.0f / static_cast<float>(_loadRequests.size());
    for (const KSBufferLoadRequest& request : _loadRequests) {
        _soundEngine->loadBuffer(request.soundId(), request.filePath());
        _soundEngine->setAsynchLoadProgress(_soundEngine->asynchLoadProgress() + share);
    }
    // Rounded shares may not add up to exactly 1.
    _soundEngine->setAsynchLoadProgress(1.0f);
    KSNotificationCenter::defaultCenter().postNotification(kKSN_AsynchLoadComplete);
}

} // namespace kiln
