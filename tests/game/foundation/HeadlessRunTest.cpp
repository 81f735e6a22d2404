// marlwick2 itself, run headless as the README runs it: an early frame's
// screenshot shows the splash, a later one the main menu; a first launch
// shows the terms' age gate, which the run option answers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "kiln/platform/Image.h"

extern char** environ;

namespace {

// Runs the game in the folder with its own home there; its exit status, or
// -1 when it could not be started or did not exit normally.
int runGame(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("MARLWICK_HOME=", 0) != 0)
            environment.push_back(*entry);
    environment.push_back("MARLWICK_HOME=" + folder.string());
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{MARLWICK2_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const std::string log = (folder / "log.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

struct Rgb {
    int r, g, b;
};

// The player's locale, as the phone's settings give it: its region is the
// country the terms judge by where no country lookup is configured.
void setLocale(const std::filesystem::path& home, const std::string& locale)
{
    std::filesystem::create_directories(home / "Documents");
    std::ofstream(home / "Documents" / "UserDefaults.json") << "{\"AppleLocale\": \"" << locale << "\"}";
}

std::string logOf(const std::filesystem::path& folder)
{
    std::ifstream in(folder / "log.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pixel at (x, y) from the picture's top left.
Rgb pixelAt(kiln::Image& image, int x, int y)
{
    const unsigned char* at = image.getData() + 4 * (y * image.getWidth() + x);
    return {at[0], at[1], at[2]};
}

TEST(HeadlessRunTest, AnEarlyFrameShowsTheSplashAndALaterOneTheMainMenu)
{
    struct Case {
        int frames;
        bool menu;
    };
    for (const Case& c : {Case{5, false}, Case{240, true}}) {
        testsupport::TempDir folder("marlwick-run");
        setLocale(folder.path(), "en_US");
        const std::filesystem::path shot = folder.path() / "shot.png";
        ASSERT_EQ(runGame(folder.path(), {"--headless", "--frames", std::to_string(c.frames), "--screenshot",
                                          shot.string(), "--terms-age", "30"}),
                  0)
            << c.frames << " frames";
        kiln::Image image;
        ASSERT_TRUE(image.initWithImageFile(shot.string())) << c.frames << " frames";
        ASSERT_EQ(image.getWidth(), 960);
        const Rgb corner = pixelAt(image, 20, 20);
        const Rgb seal = pixelAt(image, 480, 440); // below the seal's eye
        if (c.menu) {
            // The menu's red ribbon across the sky, left of its text.
            const Rgb ribbon = pixelAt(image, 230, 225);
            EXPECT_GT(ribbon.r, ribbon.g + 80) << ribbon.r << "," << ribbon.g << "," << ribbon.b;
            EXPECT_GT(ribbon.r, ribbon.b + 80);
        } else {
            // The splash: the studio's purple seal on white.
            EXPECT_GT(corner.r + corner.g + corner.b, 3 * 240) << corner.r << "," << corner.g << "," << corner.b;
            EXPECT_GT(seal.b, seal.g + 50) << seal.r << "," << seal.g << "," << seal.b;
            EXPECT_GT(seal.r, seal.g + 30);
        }
    }
}

TEST(HeadlessRunTest, AFirstLaunchShowsTheAgeGateWhichTheRunOptionAnswers)
{
    testsupport::TempDir folder("marlwick-run");
    setLocale(folder.path(), "de_DE");
    const std::filesystem::path shot = folder.path() / "shot.png";
    const std::vector<std::string> run = {"--headless", "--frames", "240", "--screenshot", shot.string()};

    // Nobody answers: the gate stays, the loading waits behind it.
    ASSERT_EQ(runGame(folder.path(), run), 0);
    std::string log = logOf(folder.path());
    EXPECT_NE(log.find("showUIUsingViewController"), std::string::npos) << log;
    EXPECT_EQ(log.find("Loading::InitializeTerms - age criteria"), std::string::npos);
    EXPECT_EQ(log.find("Loading::InitializeDynamicConfig"), std::string::npos) << "nothing after the terms step runs before the answer";
    kiln::Image gate;
    ASSERT_TRUE(gate.initWithImageFile(shot.string()));
    const Rgb background = pixelAt(gate, 20, 20);
    EXPECT_LT(background.r, 60) << "the gate's dark blue, not the menu's sky";
    EXPECT_GT(background.b, background.r);

    // The run option answers it with an adult's age: the loading goes on to
    // the menu, the answer stored, the later steps after it.
    std::vector<std::string> answered = run;
    answered.insert(answered.end(), {"--terms-age", "21"});
    ASSERT_EQ(runGame(folder.path(), answered), 0);
    log = logOf(folder.path());
    const size_t answer = log.find("answering the age gate with 21");
    const size_t met = log.find("Loading::InitializeTerms - age criteria met");
    const size_t tracking = log.find("Loading::InitializeDynamicConfig");
    ASSERT_NE(answer, std::string::npos) << log;
    ASSERT_NE(met, std::string::npos) << log;
    ASSERT_NE(tracking, std::string::npos) << log;
    EXPECT_LT(answer, met);
    EXPECT_LT(met, tracking);
    kiln::Image menu;
    ASSERT_TRUE(menu.initWithImageFile(shot.string()));
    const Rgb ribbon = pixelAt(menu, 230, 225);
    EXPECT_GT(ribbon.r, ribbon.g + 80) << ribbon.r << "," << ribbon.g << "," << ribbon.b;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Documents" / "Terms_DataStore"));

    // The next launch answers from what was stored, without the gate.
    ASSERT_EQ(runGame(folder.path(), run), 0);
    log = logOf(folder.path());
    EXPECT_EQ(log.find("showUIUsingViewController"), std::string::npos) << log;
    EXPECT_NE(log.find("Loading::InitializeTerms - age criteria met"), std::string::npos) << log;
}

// --board takes the main menu's own road: the board's save is written, and
// a second run in the same data folder resumes the board from it.
TEST(HeadlessRunTest, TheBoardOptionSavesTheBoardAndASecondRunResumesIt)
{
    testsupport::TempDir folder("marlwick-run");
    auto readLog = [&] {
        std::ifstream in(folder.path() / "log.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::filesystem::path shot = folder.path() / "farm.png";
    const std::vector<std::string> arguments = {"--headless", "--frames", "700", "--board", "farm", "--screenshot",
                                                shot.string(), "--terms-age", "30"};
    ASSERT_EQ(runGame(folder.path(), arguments), 0);
    std::string log = readLog();
    EXPECT_NE(log.find("CloudSaveManager::enableSaveDumping"), std::string::npos) << log;
    EXPECT_NE(log.find("dumping save from memory to disk. success=1"), std::string::npos) << log;
    EXPECT_EQ(log.find("BoardScene: resumed the unfinished board"), std::string::npos) << "nothing to resume yet";
    ASSERT_TRUE(std::filesystem::exists(folder.path() / "Documents" / "mw2.orvsave")) << "the save is written";

    ASSERT_EQ(runGame(folder.path(), arguments), 0);
    log = readLog();
    EXPECT_EQ(log.find("Profile::init SaveLoadOperationStatus::FileNotFound"), std::string::npos) << log;
    EXPECT_NE(log.find("BoardScene: resumed the unfinished board 1"), std::string::npos) << log;
    // The farm is on screen: its wooden side panel at the left.
    kiln::Image image;
    ASSERT_TRUE(image.initWithImageFile(shot.string()));
    const Rgb panel = pixelAt(image, 150, 320);
    EXPECT_GT(panel.r, panel.b + 30) << panel.r << "," << panel.g << "," << panel.b;
}

} // namespace
