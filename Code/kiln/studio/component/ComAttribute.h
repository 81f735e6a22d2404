#pragma once
// A component that loads a JSON attribute file named in a scene description
// and keeps the parsed document.
#include <string>

#include "kiln/2d/Component.h"
#include "kiln/studio/DictionaryHelper.h"

namespace kilnstudio {

class ComAttribute : public kiln::Component {
public:
    static ComAttribute* create();
    static kiln::Ref* createInstance();

    bool init() override { return true; }
    // Reads the component's description: its name and its attribute file (a
    // local file, "resourceType" 0). False when the description is refused
    // or the file does not load as JSON.
    bool serialize(void* description) override;
    bool loadJsonFile(const std::string& path);
    const JsonDocument& getDocument() const { return _document; }

protected:
    ComAttribute();

private:
    JsonDocument _document;
};

} // namespace kilnstudio
