/*
 * Runs the steps around building a widget tree from a parsed document: sprite sheets, design size,
 * widgets and then timelines. The widgets come from readWidgetAt(), entered at depth 0 for the
 * root and through readChild() for nodes below it.
 */
#include "kiln/studio/WidgetPropertiesReader.h"

#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/studio/GUIReader.h"
#include "kiln/studio/action/ActionManagerEx.h"
#include "kiln/ui/UILayout.h"

namespace kilnstudio {

kiln::ui::Widget* WidgetPropertiesReader::readWidgetTree(const JsonValue& document, const std::string& fileDirectory,
                                                         const std::string& fileName)
{
    auto& dic = *DictionaryHelper::getInstance();
    // Set first, because the sheet paths below are built from it.
    _filePath = fileDirectory;
    // Sheets are loaded before the widgets, so sprite-frame names used in the tree are already in
    // the cache.
    const int textures = dic.readArrayCount(document, "textures");
    for (int i = 0; i < textures; ++i) {
        const char* sheet = dic.readStringAt(document, "textures", i);
        if (sheet && *sheet)
            kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(_filePath + sheet);
    }
    const float designWidth = dic.readFloat(document, "designWidth");
    const float designHeight = dic.readFloat(document, "designHeight");
    // Both must be positive: 960 by 0 records the window size instead.
    if (designWidth > 0.0f && designHeight > 0.0f) {
        GUIReader::getInstance()->recordDesignSize(fileName, kiln::Size(designWidth, designHeight));
    } else {
        GUIReader::getInstance()->recordDesignSize(fileName, kiln::Director::getInstance()->getWinSize());
    }
    kiln::ui::Widget* root = readWidget(dic.getSubDictionary(document, "widgetTree"));
    if (auto* layout = dynamic_cast<kiln::ui::Layout*>(root)) {
        // Only a layout root that came out with zero size is resized, using the numbers as read,
        // not the window size recorded above.
        if (layout->getContentSize().equals(kiln::Size::ZERO))
            layout->setSize(kiln::Size(designWidth, designHeight));
    }
    // The file's timelines, bound to the widgets of this tree.
    if (root)
        ActionManagerEx::getInstance()->loadActionsFromJson(fileName.c_str(), dic.getSubDictionary(document, "animation"),
                                                            root);
    return root;
}

kiln::ui::Widget* WidgetPropertiesReader::readWidget(const JsonValue& node)
{
    return readWidgetAt(node, 0);
}

kiln::ui::Widget* WidgetPropertiesReader::readChild(const JsonValue& node, int depth)
{
    // Bounds the recursion: a node at the limit is dropped together with everything under it.
    if (depth >= kMaxTreeDepth)
        return nullptr;
    return readWidgetAt(node, depth);
}

} // namespace kilnstudio
