#pragma once
// The process-wide registry that turns a class name written in a GUI
// description file into a live object: a map from name to creation
// function. The first registration of a name wins.
//
// The widget classes are registered when the factory is first made, by an
// explicit call rather than by static records in their own units, so that a
// program linking the engine as a static library still finds every name
// before its first lookup.
#include <string>
#include <unordered_map>

namespace kiln {
class Ref;
}

namespace kilnstudio {

class WidgetReaderProtocol;

class ObjectFactory {
public:
    using Instance = kiln::Ref* (*)();

    struct TInfo {
        TInfo() = default;
        // Stores both members and registers the record with the factory.
        TInfo(const std::string& type, Instance ins);
        TInfo(const TInfo& other) = default;
        TInfo& operator=(const TInfo& other) = default;
        ~TInfo();

        std::string _class;
        Instance _fun = nullptr;
    };

    virtual ~ObjectFactory() = default;

    static ObjectFactory* getInstance();

    void registerClass(const TInfo& info);
    bool isRegistered(const std::string& name) const { return _typeMap.count(name) != 0; }
    // Rewrites the legacy class names ("Panel" becomes "Layout", ...) in
    // place, then creates the object; null for a name not registered.
    kiln::Ref* createWidget(std::string& name);
    // The named object as a widget reader; null when the name is unknown or
    // names no reader.
    WidgetReaderProtocol* createReader(const std::string& name);
    kiln::Ref* createObject(const std::string& name);

private:
    ObjectFactory() = default;

    std::unordered_map<std::string, TInfo> _typeMap;
};

// Registers the kiln::ui widget classes with the factory; called once when
// the factory is made.
void registerWidgetClasses(ObjectFactory* factory);

// Base of the widget readers (built with the studio readers); the factory
// only tests for it.
class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() = default;
};

} // namespace kilnstudio
