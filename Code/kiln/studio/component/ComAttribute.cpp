/*
 * Holds a JSON document as a component's attributes, loaded from the file a scene description
 * names. serialize checks the description and resolves the path, then loadJsonFile reads and
 * parses the text into _document.
 */
#include "kiln/studio/component/ComAttribute.h"

#include "kiln/platform/FileUtils.h"
#include "kiln/base/JsonText.h"

namespace kilnstudio {

ComAttribute::ComAttribute()
{
    setName("KLComAttribute");
}

ComAttribute* ComAttribute::create()
{
    auto* component = new ComAttribute();
    component->init();
    component->autorelease();
    return component;
}

kiln::Ref* ComAttribute::createInstance()
{
    return create();
}

// Reads the description rather than writing one. The name is set before the file entry is checked,
// so a false return can still leave the component renamed.
bool ComAttribute::serialize(void* description)
{
    if (!description)
        return false;
    const JsonValue& root = *static_cast<const JsonValue*>(description);
    const DictionaryHelper& dic = *DictionaryHelper::getInstance();
    if (!dic.exists(root))
        return false;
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
    // A missing type reads as -1 and is refused like other non-zero types.
    if (dic.readInt(fileData, "resourceType", -1) != 0)
        return false;
    const std::string fullPath = kiln::FileUtils::getInstance()->fullPathForFilename(path);
    // A file that does not load is a failure, not a success.
    return loadJsonFile(fullPath);
}

bool ComAttribute::loadJsonFile(const std::string& path)
{
    const std::string text = kiln::FileUtils::getInstance()->getStringFromFile(path);
    // The depth limit bounds how deeply the file may nest.
    return kiln::parseJson(_document, text, kMaxDescriptionDepth);
}

} // namespace kilnstudio
