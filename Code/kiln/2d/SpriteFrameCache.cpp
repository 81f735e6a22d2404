#include "kiln/2d/SpriteFrameCache.h"

#include <cmath>
#include <vector>

#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/math/GeometryFromString.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/TextureCache.h"

namespace kiln {

namespace {

SpriteFrameCache* s_sharedCache = nullptr;

constexpr int kLastFormat = 3;

const Value& valueFor(const ValueMap& map, const std::string& key)
{
    const auto found = map.find(key);
    return found == map.end() ? Value::Null : found->second;
}

// The format version of a sheet, 0 when it has no metadata.
int formatOf(const ValueMap& dictionary)
{
    const Value& metadata = valueFor(dictionary, "metadata");
    if (metadata.getType() != Value::Type::MAP)
        return 0;
    return valueFor(metadata.asValueMap(), "format").asInt();
}

// Checked before any frame is made, so that a bad sheet adds nothing at all.
bool isWellFormed(const ValueMap& dictionary)
{
    const Value& frames = valueFor(dictionary, "frames");
    if (frames.getType() != Value::Type::MAP)
        return false;
    const int format = formatOf(dictionary);
    if (format < 0 || format > kLastFormat)
        return false;
    for (const auto& [name, entry] : frames.asValueMap()) {
        if (entry.getType() != Value::Type::MAP)
            return false;
        if (format == 3 && valueFor(entry.asValueMap(), "aliases").getType() != Value::Type::VECTOR)
            return false;
    }
    return true;
}

ValueMap readSheet(const std::string& plist)
{
    FileUtils* files = FileUtils::getInstance();
    return files->getValueMapFromFile(files->fullPathForFilename(plist));
}

Texture2D* addFrameImage(const std::string& path) { return Director::getInstance()->getTextureCache()->addImage(path); }

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!s_sharedCache)
        s_sharedCache = new SpriteFrameCache();
    return s_sharedCache;
}

void SpriteFrameCache::destroyInstance()
{
    safeRelease(s_sharedCache);
}

SpriteFrameCache::SpriteFrameCache()
{
    _spriteFrames.reserve(20);
    _spriteFramesAliases.reserve(20);
}

SpriteFrameCache::~SpriteFrameCache()
{
    for (auto& [name, frame] : _spriteFrames)
        frame->release();
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture)
{
    if (!isWellFormed(dictionary))
        return false;
    const int format = formatOf(dictionary);

    for (auto& [name, entry] : dictionary["frames"].asValueMap()) {
        if (_spriteFrames.count(name))
            continue;
        const ValueMap& description = entry.asValueMap();
        auto number = [&](const char* key) { return valueFor(description, key).asFloat(); };
        auto text = [&](const char* key) { return valueFor(description, key).asString(); };

        Rect rectInPixels;
        bool rotated = false;
        Vec2 offset;
        Size originalSize;
        Rect sourceColorRect;
        switch (format) {
        case 0:
            rectInPixels = Rect(number("x"), number("y"), number("width"), number("height"));
            offset = Vec2(number("offsetX"), number("offsetY"));
            originalSize = Size(static_cast<float>(std::abs(valueFor(description, "originalWidth").asInt())),
                                static_cast<float>(std::abs(valueFor(description, "originalHeight").asInt())));
            break;
        case 1:
        case 2:
            rectInPixels = RectFromString(text("frame"));
            rotated = format == 2 && valueFor(description, "rotated").asBool();
            offset = PointFromString(text("offset"));
            originalSize = SizeFromString(text("sourceSize"));
            sourceColorRect = RectFromString(text("sourceColorRect"));
            // The sheet measures it from the top edge; frames keep it from the bottom.
            sourceColorRect.origin.y =
                originalSize.height - sourceColorRect.origin.y - sourceColorRect.size.height;
            break;
        default: {
            const Size spriteSize = SizeFromString(text("spriteSize"));
            const Rect textureRect = RectFromString(text("textureRect"));
            rectInPixels = Rect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
            offset = PointFromString(text("spriteOffset"));
            originalSize = SizeFromString(text("spriteSourceSize"));
            rotated = valueFor(description, "textureRotated").asBool();
            for (const Value& alias : valueFor(description, "aliases").asValueVector())
                _spriteFramesAliases[alias.asString()] = Value(name);
            break;
        }
        }

        auto* frame = new SpriteFrame();
        frame->initWithTexture(texture, rectInPixels, rotated, offset, originalSize);
        if (format == 1 || format == 2)
            frame->setSourceColorRect(sourceColorRect);
        _spriteFrames.emplace(name, frame);
    }
    return true;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    if (_loadedFileNames.count(plist))
        return;
    ValueMap dictionary = readSheet(plist);

    std::string texturePath;
    const Value& metadata = valueFor(dictionary, "metadata");
    if (metadata.getType() == Value::Type::MAP)
        texturePath = valueFor(metadata.asValueMap(), "textureFileName").asString();
    if (texturePath.empty()) {
        // Without an extension there is no image name to derive.
        const size_t dot = plist.rfind('.');
        if (dot == std::string::npos)
            return;
        texturePath = plist.substr(0, dot) + ".png";
    }
    // A missing sheet must not load its derived image for nothing.
    if (!isWellFormed(dictionary)) {
        log("SpriteFrameCache: sprite sheet list %s is missing or does not parse", plist.c_str());
        return;
    }
    Texture2D* texture = addFrameImage(texturePath);
    if (!texture)
        return;
    if (addSpriteFramesWithDictionary(dictionary, texture))
        _loadedFileNames.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName)
{
    if (Texture2D* texture = addFrameImage(textureFileName))
        addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    ValueMap dictionary = readSheet(plist);
    addSpriteFramesWithDictionary(dictionary, texture);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    if (const auto found = _spriteFrames.find(name); found != _spriteFrames.end())
        return found->second;
    const std::string target = valueFor(_spriteFramesAliases, name).asString();
    if (target.empty())
        return nullptr;
    const auto found = _spriteFrames.find(target);
    return found == _spriteFrames.end() ? nullptr : found->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    if (name.empty())
        return;
    std::string frameName = name;
    const std::string target = valueFor(_spriteFramesAliases, name).asString();
    if (!target.empty()) {
        frameName = target;
        _spriteFramesAliases.erase(name);
    }
    if (const auto found = _spriteFrames.find(frameName); found != _spriteFrames.end()) {
        found->second->release();
        _spriteFrames.erase(found);
    }
    // Any sheet may now miss a frame: let each be read again.
    _loadedFileNames.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    ValueMap dictionary = readSheet(plist);
    if (dictionary.empty())
        return;
    removeSpriteFramesFromDictionary(dictionary);
    _loadedFileNames.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromDictionary(ValueMap& dictionary)
{
    const Value& frames = valueFor(dictionary, "frames");
    if (frames.getType() != Value::Type::MAP)
        return;
    std::vector<std::string> held;
    for (const auto& [name, entry] : frames.asValueMap()) {
        if (_spriteFrames.count(name))
            held.push_back(name);
    }
    for (const std::string& name : held) {
        const auto found = _spriteFrames.find(name);
        found->second->release();
        _spriteFrames.erase(found);
    }
}

} // namespace kiln
