/*
 * Builds sound files in memory and writes them where a test can open them. The WAV and AIFF
 * builders append tags and integers to one byte vector, work out the chunk sizes from the format
 * before any sample is written, and end with the same sample ramp. The fixture joins a builder to
 * the file writer and hands back the path as a string. Two further helpers read an OpenAL source's
 * state and wait for a condition that another thread brings about.
 */
#pragma once
// Small sound files written at test time: WAV (RIFF, or RIFX for big-endian)
// and AIFF with a ramp of samples, and a fixture that gives each test a
// folder to put them in and resets the simulated audio session.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Host/AudioSession.h"
#include "support/TempDir.h"

namespace soundtest {

struct PcmFormat {
    int channels = 1;
    int bits = 16;
    int rate = 22050;
    int frames = 441;
};

// Appends the low `bytes` bytes of value, picking each by a shift. For 0x0102 in two bytes,
// big-endian shifts by 8 then 0 and gives 01 02; little-endian shifts by 0 then 8 and gives 02 01.
inline void putWord(std::vector<uint8_t>& out, uint64_t value, int bytes, bool bigEndian)
{
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

inline void putTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// A sample ramp: 8-bit data unsigned, wider data signed.
inline void putSamples(std::vector<uint8_t>& out, const PcmFormat& pcm, bool bigEndian)
{
    const int bytes = pcm.bits / 8;
    for (int frame = 0; frame < pcm.frames; ++frame) {
        for (int channel = 0; channel < pcm.channels; ++channel) {
            // Stays within -100 to 99. Frame 0 of channel 0 gives -100, stored as 28 in 8 bits and
            // as -6400 in wider samples. The cast through int64_t keeps the sign, so the low bytes
            // are correct two's complement.
            const int value = (frame * 37 + channel * 11) % 200 - 100;
            putWord(out, bytes == 1 ? static_cast<uint64_t>(value + 128) : static_cast<uint64_t>(static_cast<int64_t>(value) * 64),
                    bytes, bigEndian);
        }
    }
}

inline std::vector<uint8_t> wavBytes(const PcmFormat& pcm, bool bigEndian = false)
{
    const uint32_t dataSize = static_cast<uint32_t>(pcm.frames * pcm.channels * pcm.bits / 8);
    std::vector<uint8_t> out;
    putTag(out, bigEndian ? "RIFX" : "RIFF");
    // The size leaves out the tag and itself: 4 for WAVE, 24 for the fmt chunk and 8 for the data
    // header make 36. The default format has 882 data bytes, so 918 is written.
    putWord(out, 36 + dataSize, 4, bigEndian);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putWord(out, 16, 4, bigEndian);
    putWord(out, 1, 2, bigEndian); // linear PCM
    putWord(out, pcm.channels, 2, bigEndian);
    putWord(out, pcm.rate, 4, bigEndian);
    putWord(out, pcm.rate * pcm.channels * pcm.bits / 8, 4, bigEndian);
    putWord(out, pcm.channels * pcm.bits / 8, 2, bigEndian);
    putWord(out, pcm.bits, 2, bigEndian);
    putTag(out, "data");
    putWord(out, dataSize, 4, bigEndian);
    putSamples(out, pcm, bigEndian);
    return out;
}

// 16-bit big-endian AIFF; the rate as an 80-bit float.
inline std::vector<uint8_t> aiffBytes(const PcmFormat& pcm)
{
    const uint32_t dataSize = static_cast<uint32_t>(pcm.frames * pcm.channels * 2);
    std::vector<uint8_t> out;
    putTag(out, "FORM");
    // 4 for the AIFF tag, 26 for COMM with its header, and 16 for the SSND header with its two
    // zero words.
    putWord(out, 4 + 26 + 16 + dataSize, 4, true);
    putTag(out, "AIFF");
    putTag(out, "COMM");
    putWord(out, 18, 4, true);
    putWord(out, pcm.channels, 2, true);
    putWord(out, pcm.frames, 4, true);
    putWord(out, 16, 2, true);
    int exponent = 0;
    uint64_t mantissa = static_cast<uint64_t>(pcm.rate);
    // Shifts until the top bit is set, as the 80-bit float stores its leading one. 22050 takes 49
    // shifts, so the exponent written is 16383 + 14 = 16397. The rate must not be zero, or the
    // loop would never end.
    while (!(mantissa & (1ull << 63))) {
        mantissa <<= 1;
        ++exponent;
    }
    putWord(out, 16383 + 63 - exponent, 2, true);
    putWord(out, mantissa, 8, true);
    putTag(out, "SSND");
    putWord(out, 8 + dataSize, 4, true);
    putWord(out, 0, 4, true);
    putWord(out, 0, 4, true);
    // The caller's bits are ignored here: the sizes above count two bytes a sample, so the ramp
    // must be written that way too.
    PcmFormat sixteen = pcm;
    sixteen.bits = 16;
    putSamples(out, sixteen, true);
    return out;
}

inline std::string writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// Polls until the condition holds or two seconds pass.
inline bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The condition is tested before the deadline, so it runs at least once, on the calling
    // thread.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline ALint sourceState(ALuint source)
{
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

class SoundFolderTest : public ::testing::Test {
protected:
    // The session is shared by the whole process, so one test's state would otherwise reach the
    // next. A derived fixture with its own SetUp must call this one.
    void SetUp() override { host::AudioSession::shared().reset(); }

    // A file in the test's folder.
    std::string wav(const std::string& name, const PcmFormat& pcm, bool bigEndian = false)
    {
        return writeFile(_dir.path() / name, wavBytes(pcm, bigEndian));
    }
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        return writeFile(_dir.path() / name, bytes);
    }

    testsupport::TempDir _dir{"marlwick-sound"};
};

} // namespace soundtest
