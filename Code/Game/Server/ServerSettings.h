#pragma once
// Where the game server is: its https origin (no trailing slash), a CA file
// to verify it against instead of the system's, and how long a request may
// take. Read from "Config/ServerSettings.json" of the bundle, then from
// "ServerSettings.json" of the documents folder (an installation's own),
// key by key. The address is never logged.
#include <string>

struct ServerSettings {
    std::string serverUrl;
    std::string caFile;
    int connectTimeoutSeconds = 15;
    int readTimeoutSeconds = 60;

    // The settings in force: loaded once, unless a test set others.
    static const ServerSettings& current();
    static void set(const ServerSettings& settings);
    // Back to the files' values at the next `current`.
    static void reset();
    // These settings with the keys of a JSON object text over them; keys of
    // the wrong kind are logged and skipped.
    void applyJson(const std::string& json, const std::string& source);
    // The origin is an https URL; anything else is never asked.
    bool hasSecureOrigin() const;
};
