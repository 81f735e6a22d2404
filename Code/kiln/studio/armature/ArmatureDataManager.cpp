/*
 * Registers records by name and remembers which description file each came from. Loading notes the
 * path first and then hands it to the reader. The add methods list a name under its file before
 * storing the record, and unloading walks those lists to undo them. Armature records are changed
 * under the reader's hand-off lock, so new code that alters them must take it too.
 */
#include "kiln/studio/armature/ArmatureDataManager.h"

#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/studio/armature/DataReaderHelper.h"
#include "kiln/studio/armature/SpriteFrameCacheHelper.h"

namespace kilnstudio {

ArmatureDataManager* ArmatureDataManager::getInstance()
{
    // The language runs this initialiser once, even if several threads make the first call
    // together.
    static ArmatureDataManager* const instance = [] {
        auto* manager = new ArmatureDataManager();
        manager->init();
        return manager;
    }();
    return instance;
}

bool ArmatureDataManager::init()
{
    {
        std::lock_guard<std::recursive_mutex> lock(DataReaderHelper::handOffLock());
        _armatureRecords.clear();
    }
    _animationRecords.clear();
    _textureRecords.clear();
    return true;
}

void ArmatureDataManager::addArmatureData(const std::string& name, ArmatureData* data, const std::string& filePath)
{
    if (!data)
        return;
    // The lookup creates the file's entry if the path was not registered. A name added twice is
    // listed twice, though the registry is keyed by name.
    getConfigFileEntry(filePath).armatureNames.push_back(name);
    // The background reader looks armatures up while we change them.
    std::lock_guard<std::recursive_mutex> lock(DataReaderHelper::handOffLock());
    _armatureRecords.insert(name, data);
}

void ArmatureDataManager::addAnimationData(const std::string& name, AnimationData* data, const std::string& filePath)
{
    if (!data)
        return;
    getConfigFileEntry(filePath).animationNames.push_back(name);
    _animationRecords.insert(name, data);
}

void ArmatureDataManager::addTextureData(const std::string& name, TextureData* data, const std::string& filePath)
{
    if (!data)
        return;
    getConfigFileEntry(filePath).textureNames.push_back(name);
    _textureRecords.insert(name, data);
}

void ArmatureDataManager::registerConfigFile(const std::string& path)
{
    // An entry that already exists keeps its lists, so registering a path again does not lose what
    // unloading needs.
    _configFiles.try_emplace(path);
}

void ArmatureDataManager::loadConfigFile(const std::string& path)
{
    registerConfigFile(path);
    // Nothing in this class turns the flag off again, so one load leaves it on for later ones.
    _autoLoadSprites = true;
    DataReaderHelper::getInstance()->readDescriptionFile(path);
}

void ArmatureDataManager::loadConfigFileAsync(const std::string& path, std::function<void()> callback)
{
    registerConfigFile(path);
    _autoLoadSprites = true;
    DataReaderHelper::getInstance()->readDescriptionFileAsync(path, true, std::move(callback));
}

void ArmatureDataManager::addSpriteSheet(const std::string& plistPath, const std::string& imagePath,
                                         const std::string& filePath)
{
    getConfigFileEntry(filePath).plistFiles.push_back(plistPath);
    SpriteFrameCacheHelper::getInstance()->addSpriteSheet(plistPath, imagePath);
}

// For an unknown path the lookup makes an empty entry, which is erased again at the end; then only
// the reader is told to forget the path.
void ArmatureDataManager::unloadConfigFile(const std::string& path)
{
    // A copy: the entry is erased below.
    const ConfigFileEntry entry = getConfigFileEntry(path);
    {
        std::lock_guard<std::recursive_mutex> lock(DataReaderHelper::handOffLock());
        for (const std::string& name : entry.armatureNames)
            _armatureRecords.erase(name);
    }
    for (const std::string& name : entry.animationNames)
        _animationRecords.erase(name);
    for (const std::string& name : entry.textureNames)
        _textureRecords.erase(name);
    for (const std::string& plist : entry.plistFiles)
        kiln::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    _configFiles.erase(path);
    DataReaderHelper::getInstance()->forgetDescriptionFile(path);
}

} // namespace kilnstudio
