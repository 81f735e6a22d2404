/*
 * Picks a reader by file extension and maps the resulting PCM layout to an OpenAL format.
 */
#include "kiln/platform/ios/KSAudioLoaders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace kiln {

std::optional<host::PcmAudio> KSLoadAudioData(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // "Intro.WAV" gives ".wav" and takes the wave path. The lambda takes unsigned char because
    // std::tolower is undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension.empty() || extension == ".wav")
        return KSLoadWaveAudioData(path);
    return KSLoadConvertedAudioData(path);
}

std::optional<host::PcmAudio> KSLoadWaveAudioData(const std::string& path)
{
    return host::readLinearPcm(path);
}

std::optional<host::PcmAudio> KSLoadConvertedAudioData(const std::string& path)
{
    return host::readPcm16(path);
}

ALenum KSOpenALFormat(const host::PcmAudio& audio)
{
    // One channel of 8 bits gives AL_FORMAT_MONO8, two of 16 give AL_FORMAT_STEREO16.
    if (audio.channels == 1)
        return audio.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return audio.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

} // namespace kiln
