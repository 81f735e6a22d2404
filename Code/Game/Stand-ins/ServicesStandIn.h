#pragma once
// StandIn: the calls the scenes and the loading chain make of the audio
// manager and the texts, both still being built. Each is replaced by the
// real manager's call as it lands; until then they record what they were
// asked, so tests can see it, and change nothing else.
#include <string>
#include <vector>

class ServicesStandIn {
public:
    // Audio (sound and music ids of the sound tables).
    static void PlayMusic(int musicId);
    static void PlaySound(int soundId, bool loop);
    static void StopSound(int soundId);
    static void StopAllSounds();
    static float GetSoundVolume();
    static void SetSoundVolume(float volume);

    // Texts by key: the key itself, lower-cased, until the string table lands.
    static std::string GetText(const std::string& key);

    // What was asked, oldest first ("PlayMusic 7", "PlaySound 72 loop", ...).
    static std::vector<std::string>& Journal();
    static void Reset();
};
