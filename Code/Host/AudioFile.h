#pragma once
// Sound files decoded to PCM, in memory, through libsndfile (WAV, AIFF, CAF,
// FLAC, Ogg Vorbis and the rest it reads).
//
// Two readers, as the sound loaders need them: one hands over a file's
// linear PCM samples as they lie in it, the other converts anything to 16-bit
// signed samples. Both keep one or two channels, interleaved, and refuse more.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct PcmAudio {
    std::vector<uint8_t> data;
    int channels = 0;
    // 8 (unsigned samples, silence at 128) or 16 (signed, native order).
    int bitsPerSample = 0;
    int sampleRate = 0;
};

// Little-endian 8- or 16-bit linear PCM taken as it is. Anything else (more
// than two channels, compressed or floating-point data, wider samples, a
// big-endian file) is refused. Signed 8-bit samples are turned unsigned.
std::optional<PcmAudio> readLinearPcm(const std::string& path);

// Any readable format converted to 16-bit signed samples at the file's rate.
// A file with more than two channels, or a read error, is refused.
std::optional<PcmAudio> readPcm16(const std::string& path);

} // namespace host
