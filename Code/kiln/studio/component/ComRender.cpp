#include "kiln/studio/component/ComRender.h"

#include "kiln/2d/ParticleSystemQuad.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/2d/TMXTiledMap.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/studio/DictionaryHelper.h"
#include "kiln/studio/GUIReader.h"
#include "kiln/studio/armature/Armature.h"
#include "kiln/studio/armature/ArmatureAnimation.h"
#include "kiln/studio/armature/ArmatureDataManager.h"
#include "kiln/ui/UIWidget.h"
#include "kiln/base/JsonText.h"

namespace kilnstudio {

ComRender::ComRender()
{
    setName("KLComRender");
}

ComRender::~ComRender()
{
    kiln::safeRelease(_node);
}

ComRender* ComRender::create()
{
    auto* component = new ComRender();
    component->init();
    component->autorelease();
    return component;
}

kiln::Ref* ComRender::createInstance()
{
    return create();
}

void ComRender::setNode(kiln::Node* node)
{
    kiln::safeRelease(_node);
    if (node) {
        node->retain();
        _node = node;
    }
}

void ComRender::onEnter()
{
    if (getOwner() && _node)
        getOwner()->addChild(_node);
}

void ComRender::onExit()
{
    if (getOwner() && _node)
        getOwner()->removeChild(_node, true);
}

namespace {

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

kiln::Node* armatureFrom(const std::string& filePath, const JsonValue& root)
{
    const std::string text = kiln::FileUtils::getInstance()->getStringFromFile(filePath);
    JsonDocument document;
    if (!kiln::parseJson(document, text, kMaxDescriptionDepth)) {
        kiln::log("read json file[%s] error!\n", filePath.c_str());
        return nullptr;
    }
    const DictionaryHelper& dic = *DictionaryHelper::getInstance();
    const char* name = dic.readString(dic.getSubDictionary(document, "armature_data", 0), "name", "");
    ArmatureDataManager::getInstance()->loadConfigFile(filePath);
    Armature* armature = Armature::create(name);
    if (!armature)
        return nullptr;
    if (const char* movement = dic.readString(root, "selectedactionname"); movement && armature->getAnimation())
        armature->getAnimation()->play(movement, -1, -1);
    return armature;
}

} // namespace

bool ComRender::serialize(void* description)
{
    if (!description)
        return false;
    const JsonValue& root = *static_cast<const JsonValue*>(description);
    const DictionaryHelper& dic = *DictionaryHelper::getInstance();
    const char* classNameText = dic.readString(root, "classname");
    if (!classNameText)
        return false;
    const std::string className = classNameText;
    setName(dic.readString(root, "name", classNameText));
    const JsonValue& fileData = dic.getSubDictionary(root, "fileData");
    if (!dic.exists(fileData))
        return false;
    const char* path = dic.readString(fileData, "path");
    const char* plist = dic.readString(fileData, "plistFile");
    if (!path && !plist)
        return false;
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    const std::string filePath = path ? files->fullPathForFilename(path) : std::string();
    const std::string sheetPath = plist ? files->fullPathForFilename(plist) : std::string();

    kiln::Node* made = nullptr;
    switch (dic.readInt(fileData, "resourceType", -1)) {
    case 0:
        if (className == "KLSprite" && contains(filePath, ".png")) {
            made = kiln::Sprite::create(filePath);
        } else if (className == "KLTMXTiledMap" && contains(filePath, ".tmx")) {
            made = kiln::TMXTiledMap::create(filePath);
        } else if (className == "KLParticleSystemQuad" && contains(filePath, ".plist")) {
            made = kiln::ParticleSystemQuad::create(filePath);
            if (made)
                made->setPosition(kiln::Vec2(0, 0));
        } else if (className == "KLArmature") {
            made = armatureFrom(filePath, root);
        } else if (className == "GUIComponent") {
            made = GUIReader::getInstance()->createWidgetFromFile(filePath.c_str());
        } else {
            return false;
        }
        break;
    case 1: {
        const size_t at = sheetPath.find(".plist");
        if (className != "KLSprite" || at == std::string::npos)
            return false;
        const std::string image = sheetPath.substr(0, at) + ".png";
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheetPath, image);
        // A frame the sheet does not hold is a failure, not a placeholder.
        if (kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(filePath))
            made = kiln::Sprite::createWithSpriteFrameName(filePath);
        break;
    }
    default:
        return false;
    }
    // A resource that did not load is a failure, not an empty component.
    if (!made)
        return false;
    setNode(made);
    return true;
}

} // namespace kilnstudio
