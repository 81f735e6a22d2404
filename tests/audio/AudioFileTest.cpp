/*
 * Sends small generated sound files through KSLoadAudioData and checks what comes back: the sample
 * bytes with their channel count, width and rate, or a false result when the file cannot be used.
 * The fixture's wav and file helpers write each input and return its path, which goes straight to
 * the loader. The extension steers the expectations: .wav names in either case and names without
 * an extension are read as they lie, while .caf and .aiff come back as 16-bit samples in host
 * order.
 */
#include "Host/AudioFile.h"
#include "SoundFixtures.h"
#include "kiln/platform/ios/KSAudioLoaders.h"

using namespace soundtest;

namespace {

// One supported layout: the file's base name, its PCM values and the OpenAL format they must map
// to.
struct LinearCase {
    const char* name;
    PcmFormat pcm;
    ALenum format;
};

class LinearPcmTest : public SoundFolderTest, public ::testing::WithParamInterface<LinearCase> {};

TEST_P(LinearPcmTest, ReadsSamplesAsTheyLieInTheFile)
{
    const LinearCase& c = GetParam();
    const std::string path = wav(std::string(c.name) + ".wav", c.pcm);

    const auto audio = kiln::KSLoadAudioData(path);

    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->channels, c.pcm.channels);
    EXPECT_EQ(audio->bitsPerSample, c.pcm.bits);
    EXPECT_EQ(audio->sampleRate, c.pcm.rate);
    EXPECT_EQ(kiln::KSOpenALFormat(*audio), c.format);
    // The data is the file's own bytes after the 44-byte header.
    const std::vector<uint8_t> bytes = wavBytes(c.pcm);
    EXPECT_EQ(audio->data, std::vector<uint8_t>(bytes.begin() + 44, bytes.end()));
}

INSTANTIATE_TEST_SUITE_P(Formats, LinearPcmTest,
                         ::testing::Values(LinearCase{"mono8", {1, 8, 11025, 300}, AL_FORMAT_MONO8},
                                           LinearCase{"mono16", {1, 16, 22050, 300}, AL_FORMAT_MONO16},
                                           LinearCase{"stereo8", {2, 8, 44100, 300}, AL_FORMAT_STEREO8},
                                           LinearCase{"stereo16", {2, 16, 48000, 300}, AL_FORMAT_STEREO16}),
                         [](const ::testing::TestParamInfo<LinearCase>& param) { return std::string(param.param.name); });

TEST_F(SoundFolderTest, DirectReadingRefusesWhatCannotGoToTheMixerAsItIs)
{
    struct Case {
        const char* name;
        PcmFormat pcm;
        bool bigEndian;
    };
    // Each row breaks one condition: sample width, byte order or channel count. The upper-case
    // .WAV also has to count as .wav, since by the converting way its 24-bit data would be
    // accepted.
    const Case cases[] = {
        {"wide.WAV", {1, 24, 22050, 100}, false},
        {"rifx.wav", {1, 16, 22050, 100}, true},
        {"surround.wav", {3, 16, 22050, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(kiln::KSLoadAudioData(wav(c.name, c.pcm, c.bigEndian)));
    }
}

TEST_F(SoundFolderTest, OtherExtensionsAreConvertedToSixteenBits)
{
    // The same 24-bit and big-endian data that direct reading refuses.
    const std::string wide = wav("wide.caf.wav", {2, 24, 32000, 100});
    const std::string renamed = (_dir.path() / "wide.caf").string();
    // The content stays RIFF; only the new ending makes the loader convert the data instead of
    // refusing it.
    std::filesystem::rename(wide, renamed);
    const std::string aiff = file("tune.aiff", aiffBytes({1, 16, 22050, 123}));

    const auto fromWide = kiln::KSLoadAudioData(renamed);
    const auto fromAiff = kiln::KSLoadAudioData(aiff);

    ASSERT_TRUE(fromWide);
    EXPECT_EQ(fromWide->bitsPerSample, 16);
    EXPECT_EQ(fromWide->channels, 2);
    EXPECT_EQ(fromWide->sampleRate, 32000);
    // 100 frames of 2 channels at 2 bytes make 400 bytes, where the 24-bit source held 600.
    EXPECT_EQ(fromWide->data.size(), 100u * 2 * 2);
    EXPECT_EQ(kiln::KSOpenALFormat(*fromWide), AL_FORMAT_STEREO16);
    ASSERT_TRUE(fromAiff);
    EXPECT_EQ(fromAiff->data.size(), 123u * 2);
    EXPECT_EQ(kiln::KSOpenALFormat(*fromAiff), AL_FORMAT_MONO16);
    // Big-endian samples arrive in host order: the ramp's second sample is 37 - 100 = -63, times 64.
    EXPECT_EQ(reinterpret_cast<const int16_t*>(fromAiff->data.data())[1], -63 * 64);
}

TEST_F(SoundFolderTest, AFileWithoutExtensionIsReadDirectly)
{
    const std::string aiff = file("noext", aiffBytes({1, 16, 22050, 50}));
    const std::string wave = wav("plain", {1, 8, 8000, 50});

    EXPECT_FALSE(kiln::KSLoadAudioData(aiff)) << "big-endian data is refused by direct reading";
    ASSERT_TRUE(kiln::KSLoadAudioData(wave));
    EXPECT_EQ(kiln::KSLoadAudioData(wave)->bitsPerSample, 8);
}

TEST_F(SoundFolderTest, MissingEmptyAndCorruptFilesFailCleanly)
{
    std::vector<uint8_t> truncated = wavBytes({1, 16, 22050, 100});
    // 30 bytes end inside the 44-byte header, so no sample is left to read.
    truncated.resize(30);
    const std::string paths[] = {
        (_dir.path() / "absent.wav").string(),
        file("empty.wav", {}),
        file("noise.wav", std::vector<uint8_t>(200, 0x5a)),
        file("truncated.wav", truncated),
        file("noise.ogg", std::vector<uint8_t>(200, 0x5a)),
    };
    // The .wav names take the direct way and noise.ogg the converting one; readPcm16 has to reject
    // them all too.
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(kiln::KSLoadAudioData(path));
        EXPECT_FALSE(host::readPcm16(path));
    }
}

} // namespace
