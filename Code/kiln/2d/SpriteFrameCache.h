#pragma once
// The process-wide store of sprite frames by name, filled from sprite-sheet
// property lists (formats 0 to 3), with alias names and the list of sheets
// already read.
#include <set>
#include <string>
#include <unordered_map>

#include "kiln/base/Ref.h"
#include "kiln/base/Value.h"

namespace kiln {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    ~SpriteFrameCache() override;
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Reads a sheet once per name as given; its image is the sheet's
    // "textureFileName", else the sheet's name with ".png" in place of its
    // extension.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Frames already held under a name are kept. A malformed sheet (no
    // "frames" dictionary, an unknown format, an entry that is not a
    // dictionary, a format-3 entry without its "aliases" array) adds nothing
    // and gives false.
    bool addSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture);

    // Borrowed; aliases are followed.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromDictionary(ValueMap& dictionary);

    bool isFileLoaded(const std::string& plist) const { return _loadedFileNames.count(plist) != 0; }

private:
    SpriteFrameCache();

    std::unordered_map<std::string, SpriteFrame*> _spriteFrames;
    ValueMap _spriteFramesAliases;
    std::set<std::string> _loadedFileNames;
};

} // namespace kiln
