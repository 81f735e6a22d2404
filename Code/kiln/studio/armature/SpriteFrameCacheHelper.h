#pragma once
// Loads the sprite sheets that armature descriptions name into the engine's
// sprite-frame cache. Holds no state.
#include <string>

namespace kilnstudio {

class SpriteFrameCacheHelper {
public:
    static SpriteFrameCacheHelper* getInstance();
    static void destroyInstance();

    void addSpriteSheet(const std::string& plistPath, const std::string& imagePath);

private:
    SpriteFrameCacheHelper() = default;
};

} // namespace kilnstudio
