/*
 * Fills a table entry and hashes its name so that names differing only in case compare equal.
 */
#include "Audio/AudioData.h"

#include <cctype>
#include <utility>

// The member file is initialised first, so the hash and the empty flag read the name after it has
// moved in.
AudioData::AudioData(std::string fileName, float volumePercent)
    : file(std::move(fileName)), volume(volumePercent), nameHash(CaseInsensitiveHash(file.c_str())), empty(file.empty())
{
}

uint32_t AudioData::CaseInsensitiveHash(const char* text)
{
    uint32_t hash = 0;
    if (!text)
        return 0;
    // "a" and "A" both give 65: 0 times the factor is 0, then xor with the upper-case byte 65.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        hash *= 16777619u;
        hash ^= static_cast<uint8_t>(std::toupper(*p));
    }
    return hash;
}
