// The audio manager over a recording platform: the sound and music tables,
// variants, levels and what they enable, and what reaches the platform.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <AL/alc.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Audio/AudioManager.h"
#include "Audio/ORVAudioPlayerIOS.h"
#include "Audio/ORVSimpleAudioEngine.h"
#include "Helpers/GameRandom.h"
#include "Settings/Settings.h"
#include "kiln/platform/FileUtils.h"
#include "support/TempDir.h"

namespace {

// Records every call as a line of text.
class RecordingAudio : public AudioManagerImpl {
public:
    // The log belongs to the test and is only referenced here, so it has to outlive this object.
    explicit RecordingAudio(std::vector<std::string>& log) : mLog(log) {}

    // Writes only the flags that differ from a plain play: a one-shot reads "play click.aac", a
    // loop started at level zero "play wind.aac loop muted". The volume is not recorded.
    unsigned PlaySoundFile(AudioData* entry, bool loop, bool muted, float, float pitch) override
    {
        mLog.push_back("play " + entry->file + (loop ? " loop" : "") + (muted ? " muted" : "") +
                       (pitch != 1.f ? " pitch" : ""));
        // A muted entry counts as playing too, and it stays so until StopSound, since nothing here
        // ends by itself.
        playing.insert(entry);
        return nextId++;
    }
    void PlayMusic(AudioData* entry, bool crossFade, bool pauseOnStart, bool loop) override
    {
        mLog.push_back("music " + entry->file + (crossFade ? " fade" : "") + (pauseOnStart ? " paused" : "") +
                       (loop ? " loop" : ""));
    }
    void StopSound(AudioData* entry) override
    {
        mLog.push_back("stop " + entry->file);
        playing.erase(entry);
    }
    // The calls with empty bodies leave no line, so a comparison of the whole log says nothing
    // about them.
    void StopSoundInstance(unsigned) override {}
    void StopAllSounds() override { mLog.push_back("stop all"); }
    void StopMusic(AudioData*) override {}
    void StopAllMusic() override {}
    void ApplyMusicVolume() override { mLog.push_back("music volume"); }
    void ApplySoundVolume() override { mLog.push_back("sound volume"); }
    void OnSoundAdded(AudioData*) override { ++soundsAdded; }
    void OnMusicAdded(AudioData*) override { ++musicAdded; }
    // Playing is tracked by table entry and not by the id PlaySoundFile returned: two plays of one
    // entry count once, and a single stop ends both.
    bool IsSoundPlaying(AudioData* entry) override { return playing.count(entry) != 0; }
    void ResumeMusic() override { mLog.push_back("resume music"); }
    void PauseMusic() override { mLog.push_back("pause music"); }
    void PauseLoopingSounds() override { mLog.push_back("pause loops"); }
    void ResumeLoopingSounds() override { mLog.push_back("resume loops"); }
    void PauseAllSounds() override {}
    void ResumeAllSounds() override {}

    std::set<AudioData*> playing;
    int soundsAdded = 0;
    int musicAdded = 0;
    // The first play returns 100 and later ones count up, which lets a test tell from the id
    // whether an earlier play reached the platform.
    unsigned nextId = 100;

private:
    std::vector<std::string>& mLog;
};

class AudioManagerTest : public ::testing::Test {
protected:
    // Table names resolve inside the temporary directory, so a test reads just the files it
    // writes. Settings and manager are destroyed first because both are process-wide and would
    // carry an earlier test's levels over.
    void SetUp() override
    {
        std::filesystem::create_directories(bundle.path() / "Config");
        kiln::FileUtils::getInstance()->setSearchPaths({bundle.path().string() + "/"});
        Settings::destroyForTests();
        AudioManager::destroy();
    }
    void TearDown() override
    {
        AudioManager::destroy();
        Settings::destroyForTests();
        kiln::FileUtils::getInstance()->setSearchPaths({});
    }

    // Levels are taken from the settings while the manager is created, so a test that wants other
    // levels must set up Settings before calling this. The raw pointer is kept for the counters.
    AudioManager* start()
    {
        platform = new RecordingAudio(log);
        AudioManager::createWithImplementation(platform);
        return AudioManager::getInstance();
    }

    // Binary mode keeps the line breaks exactly as given; the table test mixes "\r\n", "\n" and
    // "\r" on purpose.
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(bundle.path() / name, std::ios::binary | std::ios::trunc) << text;
    }

    // Gives each variant as "file@volume" with the volume cut to a whole number, such as
    // "bell.aac@40". A null list comes out empty, so tests for unknown ids compare the pointer
    // itself.
    static std::vector<std::string> files(const std::vector<std::unique_ptr<AudioData>>* variants)
    {
        std::vector<std::string> names;
        if (variants)
            for (const auto& v : *variants)
                names.push_back(v->file + "@" + std::to_string(static_cast<int>(v->volume)));
        return names;
    }

    testsupport::TempDir bundle{"marlwick-audio-tables"};
    std::vector<std::string> log;
    RecordingAudio* platform = nullptr;
};

TEST_F(AudioManagerTest, TablesLoadWithTheirRules)
{
    AudioManager* audio = start();
    // Short rows repeat the previous row's cells; ids out of range, empty
    // names and "0" add nothing; rows end at any line break.
    write("Config/sound.csv",
          "id,file,volume\r\n1,click,100\r\n2,pop\r\n3\n184,late,50\r0,zero,50\r\n5,0,50\r\n6,,70\r\n"
          "7,bell,40\r\n7,bell_b,60\r\nx,broken,10\r\n8,tone,loud\r\n9,last,30");
    write("Config/music.csv", "id,file,volume\r\n1,theme,70\r\n13,late,50\r\n12,0,80\r\n");
    // Counts added entries and not ids: one each for 1, 2, 3, 6 and 9, and two for 7.
    EXPECT_EQ(audio->LoadSoundTable(), 7);
    EXPECT_EQ(audio->LoadMusicTable(), 2);
    EXPECT_EQ(files(audio->SoundVariants(1)), (std::vector<std::string>{"click.aac@100"}));
    // Row "2,pop" has no volume and takes 100 from row 1; row "3" then takes both the name and the
    // volume from row 2.
    EXPECT_EQ(files(audio->SoundVariants(2)), (std::vector<std::string>{"pop.aac@100"}));
    EXPECT_EQ(files(audio->SoundVariants(3)), (std::vector<std::string>{"pop.aac@100"}));
    EXPECT_EQ(audio->SoundVariants(184), nullptr);
    EXPECT_EQ(audio->SoundVariants(0), nullptr);
    EXPECT_EQ(audio->SoundVariants(5), nullptr);
    // Compressed cells: "6,,70" reads as id 6 and the name "70", as the
    // tables have always been read.
    EXPECT_EQ(files(audio->SoundVariants(6)), (std::vector<std::string>{"70.aac@50"}));
    EXPECT_EQ(files(audio->SoundVariants(7)), (std::vector<std::string>{"bell.aac@40", "bell_b.aac@60"}));
    // A volume that is not a number drops the whole row instead of falling back to the previous
    // one.
    EXPECT_EQ(audio->SoundVariants(8), nullptr);
    // The last row counts although no line break ends it.
    EXPECT_EQ(files(audio->SoundVariants(9)), (std::vector<std::string>{"last.aac@30"}));
    EXPECT_EQ(files(audio->MusicVariants(1)), (std::vector<std::string>{"theme.aac@70"}));
    EXPECT_EQ(audio->MusicVariants(13), nullptr);
    EXPECT_EQ(files(audio->MusicVariants(12)), (std::vector<std::string>{"0.aac@80"})); // music checks no names
    // The platform hears of each accepted entry once, so its counters match the two return values
    // above.
    EXPECT_EQ(platform->soundsAdded, 7);
    EXPECT_EQ(platform->musicAdded, 2);
}

TEST_F(AudioManagerTest, BundleTablesNameEverySoundTheFoundationPlays)
{
    // Replaces the temporary directory from SetUp with the real bundle, so the shipped tables are
    // read.
    kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
    AudioManager* audio = start();
    audio->LoadSoundTable();
    audio->LoadMusicTable();
    for (int id : {1, 4, 20, 72, 80, 81, 82, 83, 86, 138, 148, 149, 173}) {
        ASSERT_NE(audio->SoundVariants(id), nullptr) << id;
        // The table code names files ".aac" while the bundle is searched for ".wav", so the last
        // four characters are swapped: "click.aac" is looked for as "Sfx/click.wav".
        for (const auto& variant : *audio->SoundVariants(id))
            EXPECT_TRUE(std::filesystem::exists(std::string(MARLWICK_BUNDLE_DIR) + "/Sfx/" +
                                                variant->file.substr(0, variant->file.size() - 4) + ".wav"))
                << variant->file;
    }
    for (int id : {7, 9})
        EXPECT_NE(audio->MusicVariants(id), nullptr) << id;
    EXPECT_EQ(audio->SoundVariants(138)->size(), 3u);
}

TEST_F(AudioManagerTest, VariantsArePickedAtRandomAndStoppedTogether)
{
    AudioManager* audio = start();
    audio->AddSound(138, "hammer_1", 90);
    audio->AddSound(138, "hammer_2", 90);
    audio->AddSound(138, "hammer_3", 90);
    GameRandom::Seed(11);
    std::set<std::string> heard;
    // With three equally likely variants, 40 picks miss one of them less than once in a million
    // runs, and the fixed seed makes the outcome the same every time.
    for (int i = 0; i < 40; ++i)
        heard.insert(audio->PickSoundVariant(138)->file);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(audio->PickSoundVariant(139), nullptr);
    audio->PlaySound(138);
    EXPECT_TRUE(audio->IsSoundPlaying(138));
    log.clear();
    audio->StopSound(138);
    // StopSound is given an id and cannot tell which variant was picked, so the platform gets one
    // stop for each of the three.
    EXPECT_EQ(log.size(), 3u); // every variant, whichever plays
    EXPECT_FALSE(audio->IsSoundPlaying(138));
    EXPECT_FALSE(audio->IsSoundPlaying(500));
    // An unknown id gives -1, the same answer as a one-shot refused because the level is zero.
    EXPECT_EQ(audio->PlaySound(500), -1);
}

// Only a real choice takes a draw from the game's chance, so a sound file
// added for a one-variant id moves no board the seed deals.
TEST_F(AudioManagerTest, AOneVariantSoundTakesNoDrawFromTheGamesChance)
{
    AudioManager* audio = start();
    audio->AddSound(1, "click", 100);
    audio->AddSound(81, "wind", 60);
    audio->AddSound(138, "hammer_1", 90);
    audio->AddSound(138, "hammer_2", 90);
    audio->AddMusic(7, "theme", 70);
    audio->AddMusic(9, "intro", 70);
    audio->AddMusic(9, "intro_b", 70);
    // The value the game's chance gives after so many draws from seed 5.
    auto afterDraws = [](int draws) {
        // Seeds afresh on every call, so the result depends on the number of draws alone: zero
        // draws give the first value of seed 5, three draws the fourth.
        GameRandom::Seed(5);
        for (int i = 0; i < draws; ++i)
            GameRandom::Next();
        return GameRandom::Next();
    };

    struct Case {
        const char* what;
        std::function<void()> play;
        // Draws that a single play may take; the loop below plays each case three times.
        int drawsPerPlay;
    };
    const Case cases[] = {
        {"a one-shot of one variant", [&] { audio->PlaySound(1); }, 0},
        {"a loop of one variant", [&] { audio->PlaySound(81, true); }, 0},
        {"a pick of one variant", [&] { EXPECT_EQ(audio->PickSoundVariant(1)->file, "click.aac"); }, 0},
        {"music of one variant", [&] { audio->PlayMusic(7, true, true); }, 0},
        {"an unknown id", [&] { audio->PlaySound(500); }, 0},
        {"a sound of two variants", [&] { audio->PlaySound(138); }, 1},
        {"music of two variants", [&] { audio->PlayMusic(9, true, true); }, 1},
    };
    for (const Case& c : cases) {
        // For the two-variant sound this is 3 * 1 = 3 draws, so the next value must be the fourth;
        // for a one-variant sound it is still the first.
        const int expected = afterDraws(3 * c.drawsPerPlay);
        // The helper has just moved the generator on, so it must be seeded again before the plays.
        GameRandom::Seed(5);
        for (int i = 0; i < 3; ++i)
            c.play();
        EXPECT_EQ(GameRandom::Next(), expected) << c.what;
    }
    // Shows that the one-variant sounds really played, so their zero draws do not come from plays
    // that did nothing.
    EXPECT_TRUE(audio->IsSoundPlaying(1));
    EXPECT_TRUE(audio->IsSoundPlaying(81));
}

TEST_F(AudioManagerTest, LevelsDecideWhatPlaysAndReachThePlatformOnce)
{
    AudioManager* audio = start();
    audio->AddSound(1, "click", 100);
    audio->AddSound(81, "wind", 60);
    audio->AddMusic(7, "theme", 70);

    audio->SetSoundVolume(0.f);
    EXPECT_FALSE(audio->IsSoundEnabled());
    // The platform gets the new level first and the pause after it, and this exact order is what
    // the comparison holds.
    EXPECT_EQ(log, (std::vector<std::string>{"sound volume", "pause loops"}));
    EXPECT_EQ(audio->PlaySound(1), -1);   // a one-shot is not started
    // The id 100 is the platform's first, which also shows that the refused one-shot above never
    // got there.
    EXPECT_EQ(audio->PlaySound(81, true), 100); // a loop starts paused
    EXPECT_EQ(log.back(), "play wind.aac loop muted");
    log.clear();
    audio->SetSoundVolume(0.f); // the same level: nothing
    EXPECT_TRUE(log.empty());
    audio->SetSoundVolume(0.4f);
    // Crossing from zero to an audible level resumes the loops, among them the one that was
    // started muted.
    EXPECT_EQ(log, (std::vector<std::string>{"sound volume", "resume loops"}));
    audio->SetSoundVolume(-1.f); // negative: the flag stays
    EXPECT_TRUE(audio->IsSoundEnabled());

    log.clear();
    audio->SetMusicVolume(0.f);
    audio->PlayMusic(7, true, true);
    // Music asked for at level zero still reaches the platform, marked as paused, unlike a
    // one-shot sound, which is not started at all.
    EXPECT_EQ(log, (std::vector<std::string>{"music volume", "pause music", "music theme.aac fade paused loop"}));
    audio->PlayMusic(8, true, true); // unknown: nothing
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(AudioManagerTest, CreateTakesTheSettingsLevels)
{
    // The settings must exist before start(), because the manager takes its levels from them while
    // it is created.
    Settings::create();
    Settings::getInstance()->mfMusicLevel = 0.25f;
    Settings::getInstance()->mfSfxLevel = 1.f; // the start value: nothing reaches the platform
    AudioManager* audio = start();
    EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.25f);
    // Only the music lines appear: 0.25 differs from the manager's start value and counts as a
    // change, while 1 for the sounds does not.
    EXPECT_EQ(log, (std::vector<std::string>{"music volume", "resume music"}));
}

TEST_F(AudioManagerTest, DestroyClosesTheSoundEngineItOpened)
{
    // Twice: a second start must open its own engine again, and the second
    // end must leave nothing open either (OpenAL reports devices left open
    // only at the process's exit).
    for (int cycle = 0; cycle < 2; ++cycle) {
        // Uses the real platform and not the recording one, since the engine and its OpenAL
        // context are what is being tested.
        AudioManager::create();
        ORVSimpleAudioEngine::sharedEngine();
        ASSERT_NE(ORVAudioPlayerIOS::existingManager(), nullptr) << cycle;
        ASSERT_NE(alcGetCurrentContext(), nullptr) << "the engine made its context current";
        AudioManager::destroy();
        // This lookup does not open an engine on its own, so null here means that the engine is
        // gone.
        EXPECT_EQ(ORVAudioPlayerIOS::existingManager(), nullptr) << cycle;
        EXPECT_EQ(alcGetCurrentContext(), nullptr) << "context destroyed and device closed, cycle " << cycle;
    }
}

} // namespace
