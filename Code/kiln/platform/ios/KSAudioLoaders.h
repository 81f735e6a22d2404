#pragma once
// Sound files to PCM blocks ready for an OpenAL buffer.
#include <AL/al.h>

#include <optional>
#include <string>

#include "Host/AudioFile.h"

namespace kiln {

// "wav" (any case) or no extension: the file's own 8- or 16-bit
// little-endian PCM (KSLoadWaveAudioData); anything else is converted to
// 16-bit (KSLoadConvertedAudioData). Nothing for a file that cannot be read.
std::optional<host::PcmAudio> KSLoadAudioData(const std::string& path);
std::optional<host::PcmAudio> KSLoadWaveAudioData(const std::string& path);
std::optional<host::PcmAudio> KSLoadConvertedAudioData(const std::string& path);

// AL_FORMAT_MONO8, MONO16, STEREO8 or STEREO16 by channels and sample size.
ALenum KSOpenALFormat(const host::PcmAudio& audio);

} // namespace kiln
