/*
 * Turns sound and music requests into lines of text in one process-wide journal and plays nothing.
 * Setting the volume or asking for a text leaves no line. The journal keeps growing until Reset,
 * so callers that compare it must reset first.
 */
#include "Stand-ins/ServicesStandIn.h"

#include <algorithm>
#include <cctype>

namespace {

struct State {
    std::vector<std::string> journal;
    float soundVolume = 0.8f;
};

State& state()
{
    static State s;
    return s;
}

void note(const std::string& what)
{
    state().journal.push_back(what);
}

} // namespace

void ServicesStandIn::PlayMusic(int musicId) { note("PlayMusic " + std::to_string(musicId)); }

void ServicesStandIn::PlaySound(int soundId, bool loop)
{
    // Sound 0 is "none".
    if (soundId != 0)
        note("PlaySound " + std::to_string(soundId) + (loop ? " loop" : ""));
}

void ServicesStandIn::StopSound(int soundId)
{
    if (soundId != 0)
        note("StopSound " + std::to_string(soundId));
}

void ServicesStandIn::StopAllSounds() { note("StopAllSounds"); }
float ServicesStandIn::GetSoundVolume() { return state().soundVolume; }
void ServicesStandIn::SetSoundVolume(float volume) { state().soundVolume = volume; }

std::string ServicesStandIn::GetText(const std::string& key)
{
    std::string text = key;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

std::vector<std::string>& ServicesStandIn::Journal() { return state().journal; }
void ServicesStandIn::Reset() { state() = State(); }
