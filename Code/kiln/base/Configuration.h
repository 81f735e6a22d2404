#pragma once
// What the GL implementation offers (limits, compressed formats, optional
// extensions) and a small dictionary of named configuration values.
#include <string>

#include "kiln/base/Ref.h"
#include "kiln/base/Value.h"

namespace kiln {

class Configuration : public Ref {
public:
    // Created on first use with the engine's own keys; GPU information is only
    // read by gatherGPUInfo.
    static Configuration* getInstance();
    // The next getInstance makes a fresh one.
    static void destroyInstance();

    ~Configuration() override;

    // Stores the engine's own keys ("kiln.version" and the build facts).
    bool init();

    // Reads the GL strings, limits and extensions of the current context into
    // the fields and their "gl." keys, and loads the extension entry points.
    // Run whenever a GL view is installed.
    void gatherGPUInfo();

    // True when the extension list read by gatherGPUInfo contains name; an
    // empty name matches nothing.
    bool checkForGLExtension(const std::string& name) const;

    int getMaxTextureSize() const { return _maxTextureSize; }
    int getMaxTextureUnits() const { return _maxTextureUnits; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    bool supportsS3TC() const { return _supportsS3TC; }
    bool supportsATITC() const { return _supportsATITC; }
    // ETC1 is recorded under "gl.supports_ETC1" but never used on the GPU:
    // its textures are always decoded in software.
    bool supportsETC() const { return false; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
    // Vertex-array objects: the extension is present and its entry points
    // were found.
    bool supportsShareableVAO() const { return _supportsShareableVAO; }

    // Turns the use of vertex-array objects off (or back on, where the driver
    // offers them), so that the paths without them can be exercised.
    void setShareableVAOEnabled(bool enabled) { _supportsShareableVAO = enabled && _driverHasShareableVAO; }

    // The stored value, or the caller's default itself when the key is absent.
    const Value& getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    void setValue(const std::string& key, const Value& value) { _valueDict[key] = value; }

    // The values dictionary as a tab-indented dump, for the debug console.
    std::string getInfo() const;

private:
    Configuration() = default;

    // Sets a flag from the extension list and records it under its key.
    bool recordExtension(const char* key, const char* extension);
    bool recordFlag(const char* key, bool value);

    int _maxTextureSize = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _driverHasShareableVAO = false;
    bool _supportsShareableVAO = false;
    int _maxSamplesAllowed = 0;
    int _maxTextureUnits = 0;
    // Copied: the context that returned it may be destroyed before we are.
    std::string _glExtensions;
    ValueMap _valueDict;
};

} // namespace kiln
