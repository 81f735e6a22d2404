#pragma once
// What the GL implementation offers, read from the driver.
//
// Stand-in: only the GL capability queries the renderer needs, minimal until
// the configuration is completed (compressed formats, named values, info).
#include <string>

#include "kiln/base/Ref.h"
#include "kiln/base/Value.h"

namespace kiln {

class Configuration : public Ref {
public:
    // Created on first use; GPU information is only read by gatherGPUInfo.
    static Configuration* getInstance();
    static void destroyInstance();

    // Reads limits and extensions from the current GL context and loads the
    // extension entry points. Run whenever a GL view is installed.
    void gatherGPUInfo();

    // True when the extension list read by gatherGPUInfo contains name.
    bool checkForGLExtension(const std::string& name) const;
    int getMaxTextureSize() const { return _maxTextureSize; }
    // Vertex-array objects: the extension is present and its entry points
    // were found.
    bool supportsShareableVAO() const { return _supportsShareableVAO; }

    // Turns the use of vertex-array objects off (or back on, where the driver
    // offers them), so that the paths without them can be exercised.
    void setShareableVAOEnabled(bool enabled) { _supportsShareableVAO = enabled && _driverHasShareableVAO; }

    // Named values ("kiln.fps" and the like): the stored value, or the
    // caller's default itself when the key is absent.
    const Value& getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    void setValue(const std::string& key, const Value& value) { _valueDict[key] = value; }

private:
    Configuration() = default;

    int _maxTextureSize = 0;
    bool _driverHasShareableVAO = false;
    bool _supportsShareableVAO = false;
    // Copied: the context that returned it may be destroyed before we are.
    std::string _glExtensions;
    ValueMap _valueDict;
};

} // namespace kiln
