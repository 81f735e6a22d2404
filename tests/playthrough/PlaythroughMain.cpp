// playthrough: marlwick2 played through by touches alone, from a fresh data
// folder, to the end of its content (or of the first village); then the
// reach report of what it met. The last line says where it ended.
#include <execinfo.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "Settings/DeviceInfo.h"
#include "playthrough/Player.h"

namespace {

// A crash of the game mid-run is a fault like a dead end: its stack goes to
// the error output before the process ends.
void reportCrash(int signal)
{
    static const char kLine[] = "playthrough: stopped at a crash of the game: signal ";
    (void)!write(2, kLine, sizeof kLine - 1);
    char number[8] = {static_cast<char>('0' + signal / 10 % 10), static_cast<char>('0' + signal % 10), '\n', 0};
    (void)!write(2, number, 3);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void usage()
{
    std::fputs("usage: playthrough [--seed N] [--until first-village|end] [--out FOLDER] [--no-server]\n"
               "                   [--age YEARS] [--locale LOCALE] [--device-machine NAME] [--player WHO]\n"
               "                   [--max-days N] [--max-steps N] [--stall-steps N] [--news-steps N] [--verbose]\n",
               stderr);
}

} // namespace

int main(int argc, char** argv)
{
    // One frame in sixty is drawn (and every frame a screenshot is taken
    // of): the software driver would spend most of the run drawing frames
    // nobody looks at. The engine reads the interval as the process starts,
    // so the run starts itself again with it.
    if (!std::getenv("KILN_DRAW_INTERVAL")) {
        setenv("KILN_DRAW_INTERVAL", "60", 1);
        execv("/proc/self/exe", argv);
    }
    playthrough::Options options;
    options.out = std::filesystem::current_path() / "playthrough";
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (word == "--seed")
            options.seed = static_cast<uint32_t>(std::stoul(value()));
        else if (word == "--until") {
            const std::string goal = value();
            if (goal == "first-village")
                options.goal = playthrough::Goal::FirstVillage;
            else if (goal == "end")
                options.goal = playthrough::Goal::Everything;
            else {
                usage();
                return 2;
            }
        } else if (word == "--out")
            options.out = value();
        else if (word == "--no-server")
            options.withServer = false;
        else if (word == "--age")
            options.age = std::stoi(value());
        else if (word == "--locale")
            options.locale = value();
        else if (word == "--device-machine") {
            // The phone's model, as the game's launcher takes it: the
            // settings read it at the first loading step.
            DeviceInfo::HostValues host = DeviceInfo::GetHostValues();
            host.machine = value();
            DeviceInfo::SetHostValues(host);
        }
        else if (word == "--player") {
            options.character = value();
            if (!playthrough::knownCharacter(options.character)) {
                std::fprintf(stderr, "playthrough: no player called \"%s\"\n", options.character.c_str());
                usage();
                return 2;
            }
        }
        else if (word == "--max-days")
            options.maxDays = std::stoi(value());
        else if (word == "--verbose")
            options.verbose = true;
        else if (word == "--shots-from")
            options.shotsFrom = std::stoi(value());
        else if (word == "--shots-until")
            options.shotsUntil = std::stoi(value());
        else if (word == "--stall-steps")
            options.stallSteps = std::stoi(value());
        else if (word == "--news-steps")
            options.newsSteps = std::stoi(value());
        else if (word == "--max-steps")
            options.maxSteps = std::stoi(value());
        else {
            usage();
            return 2;
        }
    }
    // A fresh data folder: a new player on a new phone.
    std::error_code ignored;
    const std::filesystem::path home = options.out / "home";
    std::filesystem::remove_all(options.out, ignored);
    std::filesystem::create_directories(home);
    setenv("MARLWICK_HOME", home.c_str(), 1);
    options.home = home;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    // The phone's language and region (the United States unless given): the
    // region answers the terms' country lookup (its age table).
    setenv("LANG", options.locale.c_str(), 1);
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");

    std::signal(SIGSEGV, reportCrash);
    std::signal(SIGABRT, reportCrash);
    std::signal(SIGBUS, reportCrash);
    playthrough::Player player(options);
    const playthrough::Outcome outcome = player.play();

    // Why what the run never met stays unmet: where it ended.
    std::string whyUnmet;
    if (outcome.reachedGoal && options.goal == playthrough::Goal::FirstVillage)
        whyUnmet = "beyond the first village, where this run ends";
    else if (!outcome.reachedGoal)
        whyUnmet = "the run stopped before them, where its last line says";
    else
        whyUnmet = "off the road the run plays to the end: the README's playthrough entry says what it leaves out";
    std::ofstream report(options.out / "reach.txt");
    report << player.reach().describe(whyUnmet);
    std::string last;
    const std::string days = std::to_string(static_cast<int>(std::ceil(outcome.virtualDays)));
    if (outcome.reachedGoal && options.goal == playthrough::Goal::FirstVillage)
        last = "playthrough: reached the end of the first village in " + days + " virtual days";
    else if (outcome.reachedGoal)
        last = "playthrough: reached the end of the content in " + days + " virtual days";
    else
        last = "playthrough: stopped at " + outcome.screen + ": " + outcome.reason;
    report << "\nmilestones:\n";
    for (const std::string& milestone : outcome.milestones)
        report << "  " << milestone << "\n";
    report << "quit and launched again:\n";
    for (const std::string& relaunch : outcome.relaunches)
        report << "  " << relaunch << "\n";
    if (!outcome.findings.empty()) {
        report << "\nfound on the way:\n";
        for (const std::string& finding : outcome.findings)
            report << "  " << finding << "\n";
    }
    report << "\nsteps: " << outcome.steps << ", wall time " << static_cast<int>(outcome.wallSeconds) << " s, virtual "
           << outcome.virtualDays << " days\n";
    if (!outcome.screenshot.empty())
        report << "screenshot: " << outcome.screenshot.string() << "\n";
    report << last << "\n";
    std::cout << player.reach().describe(whyUnmet) << last << std::endl;
    return outcome.reachedGoal ? 0 : 1;
}
