#pragma once
// One recorded variant of a sound or music id: its file (the table's name
// with ".aac" appended; the platform side adds "Sfx/" or "Music/"), its volume
// in percent and a case-insensitive hash of the name (two entries with the
// same hash are the same music).
#include <cstdint>
#include <string>

class AudioData {
public:
    AudioData(std::string file, float volume);

    // 0 for the empty text; else h = h x 16777619, then h ^= the byte's
    // upper-case form, for each byte.
    static uint32_t CaseInsensitiveHash(const char* text);

    std::string file;
    float volume = 100.f;
    uint32_t nameHash = 0;
    bool empty = true;
};
