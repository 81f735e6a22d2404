#pragma once
// marlwick2 itself, run as a child process in a folder of its own (its
// home there, its output in log.txt), as the README runs it headless, to
// its end or killed mid-run. The
// including source is given MARLWICK2_EXECUTABLE by tests/CMakeLists.txt.
#include "BuildPaths.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace gametest {

// Starts the game in the folder with its own home there, its output in
// log.txt; the child's id, or -1 when it could not be started.
inline pid_t startGame(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
{
    // The game keeps the suite's drawing interval (KILN_DRAW_INTERVAL): it
    // draws every frame it saves a picture of, and the frames between
    // nobody looks at.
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
    return started == 0 ? child : -1;
}

// Runs the game in the folder with its own home there; its exit status, or
// -1 when it could not be started or did not exit normally.
inline int runGame(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
{
    const pid_t child = startGame(folder, arguments);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs the game and kills it (SIGKILL: no closing save, no word to anyone)
// as soon as its log shows the line; true when it was killed so, false when
// it ended first, could not start, or the line did not come within the time.
inline bool runGameAndKillAt(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                             const std::string& line, std::chrono::seconds patience = std::chrono::seconds(300))
{
    const pid_t child = startGame(folder, arguments);
    if (child < 0)
        return false;
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (std::chrono::steady_clock::now() < giveUp) {
        if (waitpid(child, &status, WNOHANG) == child)
            return false;
        std::ifstream in(folder / "log.txt");
        const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (log.find(line) != std::string::npos) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

// A run nobody watches (an adult's answer to the age gate, a seed of its
// own) played by a touch script of a suite's touch-scripts folder.
inline int runTouchScript(const std::filesystem::path& folder, const char* suite, const char* seed,
                          const char* script)
{
    const std::filesystem::path scripts = std::filesystem::path(MARLWICK_TESTS_DIR) / "game" / suite / "touch-scripts";
    return runGame(folder, {"--headless", "--terms-age", "30", "--seed", seed, "--touch-script",
                            (scripts / script).string()});
}

// The host's calendar day (of its local time) a moment falls on: the day
// the daily rewards count by. A road played on a clock of its own and a run
// on the host's meet the same calendar only on the same day.
inline int64_t localDay(int64_t secondsSince1970)
{
    const std::time_t at = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    localtime_r(&at, &local);
    return (secondsSince1970 + local.tm_gmtoff) / 86400;
}

// How often a line shows in a run's log.
inline size_t countInLog(const std::string& log, const std::string& line)
{
    size_t found = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++found;
    return found;
}

// What the last run in the folder wrote.
inline std::string logOf(const std::filesystem::path& folder)
{
    std::ifstream in(folder / "log.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The player's locale, as the phone's settings give it: its region is the
// country the terms judge by where no country lookup is configured.
inline void setLocale(const std::filesystem::path& home, const std::string& locale)
{
    std::filesystem::create_directories(home / "Documents");
    std::ofstream(home / "Documents" / "UserDefaults.json") << "{\"AppleLocale\": \"" << locale << "\"}";
}

// The player's saves (the container with its backups, its settings and its
// cache) carried from one documents folder to another, in place of the
// saves there: a test process and a run of the game hand the player over.
inline void copySaveFiles(const std::filesystem::path& from, const std::filesystem::path& to)
{
    auto isSave = [](const std::filesystem::path& file) {
        const std::string name = file.filename().string();
        for (const char* save : {"mw2.orvsave", "stgs.orvsave", "cache.orvsave"})
            if (name.rfind(save, 0) == 0)
                return true;
        return false;
    };
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(to))
        if (entry.is_regular_file() && isSave(entry.path()))
            std::filesystem::remove(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(from))
        if (entry.is_regular_file() && isSave(entry.path()))
            std::filesystem::copy_file(entry.path(), to / entry.path().filename());
}

} // namespace gametest
