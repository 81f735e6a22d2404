/*
 * Opens a sound file through libsndfile and returns its samples as one interleaved byte block.
 * Both readers go through the same opening helper, which turns away headers they could not size a
 * buffer from. After that one copies the stored bytes and the other has the library convert to
 * shorts. The file handle is owned by a smart pointer, so each return closes it.
 */
#include "Host/AudioFile.h"

#include <sndfile.h>

#include <memory>

namespace host {

namespace {

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

SndFilePtr openForReading(const std::string& path, SF_INFO& info)
{
    // libsndfile expects a zeroed format field when opening for reading.
    info = {};
    SndFilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    // A negative frame count would become a huge size_t in the callers' buffer sizes.
    if (file && (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames < 0))
        file.reset();
    return file;
}

} // namespace

std::optional<PcmAudio> readLinearPcm(const std::string& path)
{
    SF_INFO info;
    SndFilePtr file = openForReading(path, info);
    if (!file)
        return std::nullopt;

    // The mask drops the container and byte-order bits, so a 16-bit WAV and a 16-bit AIFF compare
    // alike here; byte order is asked for separately below.
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    int bits = 0;
    if (subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_S8)
        bits = 8;
    else if (subtype == SF_FORMAT_PCM_16)
        bits = 16;
    else
        return std::nullopt;
    // Samples go to the mixer in the host's (little-endian) order untouched.
    if (bits == 16 && sf_command(file.get(), SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE)
        return std::nullopt;

    PcmAudio audio;
    audio.channels = info.channels;
    audio.bitsPerSample = bits;
    audio.sampleRate = info.samplerate;
    // 1000 stereo frames of 16 bits take 1000 * 2 * 2 = 4000 bytes.
    audio.data.assign(static_cast<size_t>(info.frames) * info.channels * (bits / 8), 0);
    const sf_count_t read = sf_read_raw(file.get(), audio.data.data(), static_cast<sf_count_t>(audio.data.size()));
    // The raw read counts bytes. A short read trims the block, and a failed one gives empty audio,
    // not nullopt.
    audio.data.resize(read > 0 ? static_cast<size_t>(read) : 0);
    if (subtype == SF_FORMAT_PCM_S8) {
        // Flipping the top bit shifts the range by 128: silence 0 becomes 128, -128 becomes 0 and
        // 127 becomes 255.
        for (uint8_t& sample : audio.data)
            sample ^= 0x80;
    }
    return audio;
}

std::optional<PcmAudio> readPcm16(const std::string& path)
{
    SF_INFO info;
    SndFilePtr file = openForReading(path, info);
    if (!file)
        return std::nullopt;

    PcmAudio audio;
    audio.channels = info.channels;
    audio.bitsPerSample = 16;
    audio.sampleRate = info.samplerate;
    std::vector<short> samples(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t frames = sf_readf_short(file.get(), samples.data(), info.frames);
    if (frames < 0 || sf_error(file.get()) != SF_ERR_NO_ERROR)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
    // Only the frames really decoded are copied, which may be fewer than the header promised.
    audio.data.assign(bytes, bytes + static_cast<size_t>(frames) * info.channels * sizeof(short));
    return audio;
}

} // namespace host
