#include "kiln/studio/component/ComAudio.h"

#include "kiln/audio/SimpleAudioEngine.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/studio/DictionaryHelper.h"

namespace kilnstudio {

ComAudio::ComAudio()
{
    setName("KLComAudio");
}

ComAudio* ComAudio::create()
{
    auto* component = new ComAudio();
    component->init();
    component->autorelease();
    return component;
}

kiln::Ref* ComAudio::createInstance()
{
    return create();
}

void ComAudio::onExit()
{
    KilnSound::SimpleAudioEngine::getInstance()->stopBackgroundMusic();
    KilnSound::SimpleAudioEngine::getInstance()->stopAllEffects();
}

bool ComAudio::serialize(void* description)
{
    if (!description)
        return false;
    const JsonValue& root = *static_cast<const JsonValue*>(description);
    const DictionaryHelper& dic = *DictionaryHelper::getInstance();
    const char* className = dic.readString(root, "classname");
    if (!className)
        return false;
    setName(dic.readString(root, "name", className));
    const JsonValue& fileData = dic.getSubDictionary(root, "fileData");
    if (!dic.exists(fileData))
        return false;
    const char* path = dic.readString(fileData, "path");
    if (!path)
        return false;
    const std::string fullPath = kiln::FileUtils::getInstance()->fullPathForFilename(path);
    if (dic.readInt(fileData, "resourceType", -1) != 0)
        return false;
    const std::string kind = className;
    // A sound file that is not there is a failure, not a component.
    if (!kiln::FileUtils::getInstance()->isFileExist(fullPath))
        return false;
    KilnSound::SimpleAudioEngine* audio = KilnSound::SimpleAudioEngine::getInstance();
    if (kind == "KLBackgroundAudio") {
        audio->preloadBackgroundMusic(fullPath);
        _filePath = fullPath;
        _loop = dic.readInt(root, "loop", 0) != 0;
        audio->playBackgroundMusic(fullPath, _loop);
        return true;
    }
    if (kind == "KLComAudio") {
        audio->preloadEffect(fullPath);
        _filePath = fullPath;
        _loop = false;
        return true;
    }
    return false;
}

} // namespace kilnstudio
