#pragma once
// Turns a GUI description file of the engine's editor into a tree of
// kiln::ui widgets: reads the file, remembers its directory (resource names
// inside are relative to it), picks the properties reader for the file's
// version and records the file's design size.
#include <map>
#include <string>

#include "kiln/base/Ref.h"
#include "kiln/base/Value.h"
#include "kiln/math/Geometry.h"
#include "kiln/studio/DictionaryHelper.h"

namespace kiln::ui {
class Widget;
}

namespace kilnstudio {

class GUIReader : public kiln::Ref {
public:
    // A custom class's property hook: (class name, widget, parsed properties).
    using SEL_ParseEvent = void (kiln::Ref::*)(const std::string& className, kiln::Ref* widget,
                                               const JsonValue& customProperties);

    static GUIReader* getInstance();

    // The root widget of the file, autoreleased; null when the file is
    // missing, is not JSON or builds no widget.
    kiln::ui::Widget* createWidgetFromFile(const char* fileName);
    const std::string& getFileDirectory() const { return _filePath; }

    // "0.2.5.0" gives 250; texts shorter than seven characters give 0. Parts
    // are read like atoi but saturate, and the sum is clamped to int.
    int parseVersionNumber(const std::string& version) const;
    void recordDesignSize(const std::string& fileName, const kiln::Size& size);
    // The recorded design size of a file (zero when none was recorded).
    kiln::Size getDesignSize(const std::string& fileName) const;

    std::map<std::string, SEL_ParseEvent> getCustomCallbacks() const { return _mapParseSelector; }
    std::map<std::string, kiln::Ref*> getCustomObjects() const { return _mapObject; }

private:
    GUIReader();

    std::string _filePath;
    kiln::ValueMap _fileDesignSizes;
    std::map<std::string, SEL_ParseEvent> _mapParseSelector;
    std::map<std::string, kiln::Ref*> _mapObject;
};

} // namespace kilnstudio
