#pragma once
// Settings of the social services: the key and initialisation vector with
// which Game Center ids are turned into the pseudonyms the game server sees
// (the same on every device, so that a friend's pseudonym matches the one the
// friend's own device reports), and the address app invites link to. Read
// from "Config/SocialSettings.json" of the bundle, then from
// "SocialSettings.json" of the documents folder, key by key. The key and the
// vector are never logged.
#include <string>

struct SocialSettings {
    static constexpr const char* kDefaultGameCenterIdKey = "7C1E94A05B3DF2860E4A9C17D3B5F068";
    static constexpr const char* kDefaultGameCenterIdIv = "A3F9046B1D8E27C5";

    std::string gameCenterIdKey = kDefaultGameCenterIdKey; // 32 characters, used as the 32 key bytes
    std::string gameCenterIdIv = kDefaultGameCenterIdIv;   // 16 characters, used as the 16 vector bytes
    std::string facebookAppLinkUrl = "https://fb.me/marlwick2";

    // The settings in force: loaded once, unless a test set others.
    static const SocialSettings& current();
    static void set(const SocialSettings& settings);
    static void reset();
    // These settings with the keys of a JSON object text over them; keys of
    // the wrong kind or length are logged by name and skipped.
    void applyJson(const std::string& json, const std::string& source);
};
