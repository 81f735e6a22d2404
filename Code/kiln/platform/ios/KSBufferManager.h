#pragma once
// Buffer ids for sound files: a file is loaded into a buffer of the engine
// the first time its path is asked for and keeps that buffer until released.
// Released ids are reused, the last freed first.
#include <map>
#include <string>
#include <vector>

#include "kiln/base/Ref.h"

namespace kiln {

class KSSoundEngine;

class KSBufferManager : public Ref {
public:
    // The engine is not retained: it must outlive the manager.
    explicit KSBufferManager(KSSoundEngine* soundEngine);

    // The path's buffer id; unknown paths give -1 without `create`, and are
    // loaded with it (-1 when the file cannot be loaded; the id is freed).
    int bufferForFile(const std::string& filePath, bool create);
    // Unloads the path's buffer (stopping what plays it) and frees its id.
    void releaseBufferForFile(const std::string& filePath);

private:
    std::map<std::string, int> _loadedBuffers;
    std::vector<int> _freedBuffers;
    KSSoundEngine* _soundEngine;
    int _nextBufferId = 0;
};

} // namespace kiln
