#pragma once
// Stand-in for the ad-mediation service's game configuration until the
// monetization issue builds its wrapper: reads a configuration document
// (a JSON object of key to value, as the service delivers it) and answers
// GetGameConfigurationValue like the wrapper will. Deterministic; records the
// keys it was asked, so tests can see what the game looked up.
#include <map>
#include <string>
#include <vector>

class RemoteConfigurationStandIn {
public:
    static RemoteConfigurationStandIn* getInstance();
    static void create();
    static void destroy();

    // Replaces the configuration with the document's members: strings as they
    // are, numbers and booleans as their text. False, and nothing changed,
    // when the text is not a JSON object.
    bool LoadDocument(const std::string& json);
    // The same from a file in the bundle (resource path).
    bool LoadFile(const std::string& resourcePath);
    void SetValue(const std::string& key, const std::string& value);

    // The value text of a key; empty when the configuration has none.
    std::string GetGameConfigurationValue(const std::string& key);

    // Set when a configuration arrives; the scene base applies it and clears it.
    bool HasUnappliedConfiguration() const { return mUnapplied; }
    void ClearUnappliedConfiguration() { mUnapplied = false; }

    const std::vector<std::string>& AskedKeys() const { return mAsked; }

private:
    std::map<std::string, std::string> mValues;
    std::vector<std::string> mAsked;
    bool mUnapplied = false;
};
