#pragma once
// The registry of the records read from armature description files, by name,
// with a note per file of what it registered so that a file unloads as a
// whole. The registry holds a reference on every record it lists; an
// armature built from a record holds its own, so replacing or unloading a
// record never frees one still in use.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kiln/base/Ref.h"
#include "kiln/studio/armature/AnimationData.h"
#include "kiln/studio/armature/ArmatureData.h"
#include "kiln/studio/armature/RetainedMap.h"
#include "kiln/studio/armature/TextureData.h"

namespace kilnstudio {

struct ConfigFileEntry {
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatureNames;
    std::vector<std::string> animationNames;
    std::vector<std::string> textureNames;
};

class ArmatureDataManager : public kiln::Ref {
public:
    static ArmatureDataManager* getInstance();

    // Empties the three registries, releasing every record.
    virtual bool init();
    // Removes every record and sprite sheet the file registered and lets the
    // file be read again.
    virtual void unloadConfigFile(const std::string& path);

    void addArmatureData(const std::string& name, ArmatureData* data, const std::string& filePath = "");
    ArmatureData* getArmatureData(const std::string& name) const { return _armatureRecords.at(name); }
    void addAnimationData(const std::string& name, AnimationData* data, const std::string& filePath = "");
    AnimationData* getAnimationData(const std::string& name) const { return _animationRecords.at(name); }
    void addTextureData(const std::string& name, TextureData* data, const std::string& filePath = "");
    TextureData* getTextureData(const std::string& name) const { return _textureRecords.at(name); }

    void loadConfigFile(const std::string& path);
    // The same, read on the reader's worker thread; the callback runs on the
    // main thread once the file's records and sprite sheets are registered.
    void loadConfigFileAsync(const std::string& path, std::function<void()> callback);
    void registerConfigFile(const std::string& path);
    void addSpriteSheet(const std::string& plistPath, const std::string& imagePath, const std::string& filePath);
    bool isAutoLoadingSprites() const { return _autoLoadSprites; }
    ConfigFileEntry& getConfigFileEntry(const std::string& path) { return _configFiles[path]; }

private:
    ArmatureDataManager() = default;

    RetainedMap<ArmatureData> _armatureRecords;
    RetainedMap<AnimationData> _animationRecords;
    RetainedMap<TextureData> _textureRecords;
    bool _autoLoadSprites = false;
    std::unordered_map<std::string, ConfigFileEntry> _configFiles;
};

} // namespace kilnstudio
