#pragma once
// Base of the two properties readers (the current format and the older one):
// reads one GUI file's tree. Both load the file's sprite sheets, record its
// design size and build the root through their own readWidget. Recursion
// over children stops at a fixed depth, so a hostile file cannot exhaust the
// stack.
#include <string>

#include "kiln/base/Ref.h"
#include "kiln/studio/DictionaryHelper.h"

namespace kiln::ui {
class Widget;
}

namespace kilnstudio {

class WidgetReaderProtocol;

class WidgetPropertiesReader : public kiln::Ref {
public:
    // Deeper nodes (and their children) are left out.
    static constexpr int kMaxTreeDepth = 64;

    virtual kiln::ui::Widget* readWidgetTree(const JsonValue& document, const std::string& fileDirectory,
                                             const std::string& fileName);
    // The widget of one node with its children; null when none could be made.
    kiln::ui::Widget* readWidget(const JsonValue& node);
    virtual void applyReaderProperties(WidgetReaderProtocol* reader, kiln::ui::Widget* widget,
                                       const JsonValue& options) = 0;
    virtual void applyCustomProperties(const std::string& className, kiln::ui::Widget* widget,
                                       const JsonValue& customProperties) = 0;

    const std::string& getFileDirectory() const { return _filePath; }

protected:
    // One node at the given depth; the reader's own way of building it.
    virtual kiln::ui::Widget* readWidgetAt(const JsonValue& node, int depth) = 0;
    // Reads the node's children (when below the depth cap).
    kiln::ui::Widget* readChild(const JsonValue& node, int depth);

    std::string _filePath;
};

} // namespace kilnstudio
