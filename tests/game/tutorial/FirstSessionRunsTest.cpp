// The first session of FirstSessionPlay in processes of their own, as the
// game runs: played twice on the same seed and wall clock, it writes the
// same log and the same saves; and ended for good at its save writes
// (SIGKILL: no closing save, no word to anyone), each time launched again
// from the loading steps and the main menu, it shows the lesson that was
// current again and goes on to its end.
//
// Each process is this test run again by GoogleTest's death tests, which
// skips the other processes' parts; what the processes share lives in a
// folder whose name they inherit.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Data/VillageDefinition.h"
#include "Helpers/JsonHelpers.h"
#include "Profile/Profile.h"
#include "Save/SaveArchive.h"
#include "Save/SaveContainer.h"
#include "Save/SaveFileOps.h"
#include "Scenes/MainMenuScene.h"
#include "UI/ChooseSexPopup.h"
#include "game/tutorial/FirstSessionPlay.h"
#include "kiln/base/JsonText.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void appendToFile(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::app) << text;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The folder the processes of one test share: made by the test, found by
// the processes it starts through the variable they inherit. What they
// leave in the temporary folder (their own test homes, which a killed
// process cannot remove) goes with it.
class SharedFolder {
public:
    static constexpr const char* kVariable = "MARLWICK_FIRST_SESSION_RUNS";

    explicit SharedFolder(const std::string& name)
    {
        if (const char* inherited = std::getenv(kVariable)) {
            path_ = inherited;
            inherited_ = true;
            return;
        }
        path_ = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::error_code ignored;
        fs::remove_all(path_, ignored);
        fs::create_directories(path_ / "tmp");
        ::setenv(kVariable, path_.c_str(), 1);
        if (const char* tmp = std::getenv("TMPDIR"))
            oldTmp_ = tmp;
        ::setenv("TMPDIR", (path_ / "tmp").c_str(), 1);
    }
    ~SharedFolder()
    {
        if (inherited_)
            return;
        ::unsetenv(kVariable);
        if (oldTmp_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", oldTmp_.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    std::string oldTmp_;
    bool inherited_ = false;
};

// Every document the game's store holds in a home: the save and the cache
// containers with their backups, and the settings archive, each entry by
// name ("mw2.orvsave/profile.orv"). The archives' bytes differ from run to
// run by their encryption headers; the documents must not.
std::map<std::string, std::string> storedDocuments(const fs::path& home)
{
    std::map<std::string, std::string> documents;
    const fs::path folder = home / "Documents";
    if (!fs::is_directory(folder))
        return documents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.find(".orvsave") == std::string::npos)
            continue;
        std::string archive = readFile(entry.path());
        if (name.rfind("mw2.orvsave", 0) == 0 || name.rfind("cache.orvsave", 0) == 0) {
            const SaveContainer::Parsed parsed =
                SaveContainer::parse(reinterpret_cast<const unsigned char*>(archive.data()), archive.size());
            archive = archive.substr(parsed.payloadOffset);
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(archive.data());
        const auto names = SaveArchive::entryNames(bytes, static_cast<int64_t>(archive.size()));
        if (!names) {
            documents[name] = "(an archive that does not open)";
            continue;
        }
        for (const std::string& document : *names) {
            std::string text;
            if (!SaveArchive::readMemoryArchive(bytes, static_cast<int64_t>(archive.size()), document, text))
                text = "(an entry that does not read)";
            documents[name + "/" + document] = text;
        }
    }
    return documents;
}

// The other files the game keeps in a home (its defaults, the terms' stores,
// the scheduled notifications), byte for byte.
std::map<std::string, std::string> otherFiles(const fs::path& home)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        const std::string relative = fs::relative(entry.path(), home).string();
        if (entry.is_regular_file() && relative.find(".orvsave") == std::string::npos &&
            relative.rfind("log", 0) != 0 && relative.rfind("start-log", 0) != 0)
            files[relative] = readFile(entry.path());
    }
    return files;
}

// What differs between two sets of documents, named.
std::string differences(const std::map<std::string, std::string>& first,
                        const std::map<std::string, std::string>& second)
{
    std::ostringstream out;
    for (const auto& [name, text] : first) {
        const auto other = second.find(name);
        if (other == second.end())
            out << name << " only in the first run; ";
        else if (other->second != text) {
            const std::vector<std::string> one = linesOf(text);
            const std::vector<std::string> two = linesOf(other->second);
            size_t same = 0;
            while (same < one.size() && same < two.size() && one[same] == two[same])
                ++same;
            out << name << " differs at line " << same + 1 << ": " << (same < one.size() ? one[same] : "(the end)")
                << " / " << (same < two.size() ? two[same] : "(the end)") << "\n";
        }
    }
    for (const auto& [name, text] : second)
        if (!first.count(name))
            out << name << " only in the second run; ";
    return out.str();
}

// The tutorial document's progress (the current type, the types played,
// the dialog lines dismissed), as one text.
std::string tutorialProgress(std::string document)
{
    // Texts are stored with their closing zero.
    while (!document.empty() && document.back() == '\0')
        document.pop_back();
    rapidjson::Document json;
    kiln::parseJson(json, document);
    if (json.HasParseError() || !json.IsObject())
        return "(no tutorial document)";
    std::ostringstream out;
    for (const char* key : {"meCurrentTutorial", "mmTutorialPlaysCounts", "mmDialogDisplayedCounts"}) {
        const auto member = json.FindMember(key);
        out << key << ": " << (member == json.MemberEnd() ? "(none)" : jsonToString(member->value)) << "; ";
    }
    return out.str();
}

// The save calls the game makes, seen where a container reaches its name.
class SeeSaveWrites : public SaveFileOps {
public:
    std::function<void(const std::string&)> written;

    int rename(const char* from, const char* to) override
    {
        const int result = SaveFileOps::rename(from, to);
        if (result == 0 && written)
            written(fs::path(to).filename().string());
        return result;
    }
};

// A launch's failures, written into its log as they come (a process of a
// death test tells its parent nothing but how it ended) and counted.
class FailuresToTheLog : public ::testing::ScopedFakeTestPartResultReporter {
public:
    static constexpr const char* kMark = "launch failure: ";

    FailuresToTheLog()
        : ScopedFakeTestPartResultReporter(INTERCEPT_ALL_THREADS, &results_)
    {
    }
    void ReportTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        ++failures_;
        // One line each, so that the parent finds them all.
        std::string message = result.message();
        for (char& c : message)
            if (c == '\n')
                c = ' ';
        std::printf("%s%s:%d: %s\n", kMark, result.file_name() ? result.file_name() : "?", result.line_number(),
                    message.c_str());
        std::fflush(stdout);
    }
    int failures() const { return failures_; }

    // The failures a launch's log tells, or its end when it tells none.
    static std::string of(const fs::path& log)
    {
        std::ostringstream out;
        const std::vector<std::string> lines = linesOf(readFile(log));
        for (const std::string& line : lines)
            if (line.rfind(kMark, 0) == 0)
                out << line << "\n";
        if (out.str().empty())
            for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
                out << lines[i] << "\n";
        return out.str();
    }

private:
    ::testing::TestPartResultArray results_;
    int failures_ = 0;
};

class FirstSessionRunsTest : public gametest::FirstSessionPlay {
protected:
    // A launch's wall clock starts this long after the one before began,
    // longer than any launch of the session runs.
    static constexpr int64_t kBetweenLaunches = 1000;
    // At most this many launches of a session killed again and again.
    static constexpr int kMostLaunches = 150;

    void TearDown() override
    {
        SaveFileOps::set(nullptr);
        FirstSessionPlay::TearDown();
    }

    // This process becomes the game's launch in the home: the game's output
    // goes into the home's log, its wall clock starts with the launch.
    void becomeTheLaunch(const fs::path& home, int launch)
    {
        fs::create_directories(home);
        ::setenv("MARLWICK_HOME", home.c_str(), 1);
        std::fflush(stdout);
        const int log = ::open((home / ("log-" + std::to_string(launch) + ".txt")).c_str(),
                               O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(log, 1);
        ::close(log);
        wallClockStart_ = kSessionStart + launch * kBetweenLaunches;
        followTheWallClock();
        failures_ = std::make_unique<FailuresToTheLog>();
    }

    // The process ends as the test's part went; nothing else of the test
    // runs in it.
    [[noreturn]] void endTheProcess()
    {
        std::fflush(nullptr);
        std::_Exit(failures_ && failures_->failures() > 0 ? 1 : 0);
    }

    // The lines of a launch's log as a comparison sees them: the home's
    // path, which each run has of its own, named alike; the checksum of each
    // container written, which covers the archive's encryption header, drawn
    // afresh for every archive from the system's secure source (a header
    // drawn from the game's seed would be the same for every save of a
    // player, and the cipher's keystream with it); the addresses of objects
    // the terms kit names, which the system's address layout places anew for
    // every process.
    static std::vector<std::string> logLines(const fs::path& home, const std::string& name)
    {
        std::string text = readFile(home / name);
        const std::string path = home.string();
        for (size_t at = text.find(path); at != std::string::npos; at = text.find(path, at))
            text.replace(at, path.size(), "<home>");
        std::vector<std::string> lines = linesOf(text);
        static const std::regex address("0x[0-9a-f]{6,}");
        for (std::string& line : lines) {
            if (line.rfind("kiln: remainder is 0x", 0) == 0)
                line = "kiln: remainder is (the container's checksum)";
            line = std::regex_replace(line, address, "(an address)");
        }
        return lines;
    }

    // A new player's whole session in this process, quit at its end as the
    // window's close quits the game.
    [[noreturn]] void playTheWholeSession(const fs::path& home)
    {
        becomeTheLaunch(home, 0);
        if (reachTheFirstVillage()) {
            std::ofstream(home / "start-log.txt") << startLog_;
            playOn();
        } else {
            ADD_FAILURE() << "the first village was reached";
        }
        quit();
        endTheProcess();
    }

    // The types the tutorial document saved in the home counts as played.
    static std::string savedTutorials(const fs::path& home)
    {
        std::string saved = storedDocuments(home)["mw2.orvsave/tutorialManager.orv"];
        while (!saved.empty() && saved.back() == '\0')
            saved.pop_back();
        return saved;
    }
    static std::set<int> playedIn(const fs::path& home)
    {
        rapidjson::Document tutorials;
        kiln::parseJson(tutorials, savedTutorials(home));
        std::set<int> played;
        if (tutorials.IsObject() && tutorials.HasMember("mmTutorialPlaysCounts") &&
            tutorials["mmTutorialPlaysCounts"].IsArray())
            for (const auto& entry : tutorials["mmTutorialPlaysCounts"].GetArray())
                if (entry.IsArray() && entry.Size() == 2 && entry[0].IsInt() && entry[1].IsInt() &&
                    entry[1].GetInt() > 0)
                    played.insert(entry[0].GetInt());
        return played;
    }

    // No lesson that leads the way was lost on the way: each was played.
    // (The influence counter's and the farm's first resource's come once,
    // at a moment a killed launch may have taken with it; they are not
    // asked for here.)
    static void expectTheLessonsThatLeadTheWayPlayed(const fs::path& home)
    {
        const std::set<int> played = playedIn(home);
        for (int lesson : {1, 2, 42, 9, 3, 5, 19, 20})
            EXPECT_TRUE(played.count(lesson)) << "tutorial " << lesson << " was played; "
                                              << tutorialProgress(savedTutorials(home));
    }

    // ---- killed at the save writes

    // The kinds of write a lesson has: after it ended (until the next one is
    // current), while it is current, and (counted apart when every write is
    // killed at) while it is current with the building it has the player
    // buy standing.
    static constexpr int kEnded = 0;
    static constexpr int kCurrent = 1;
    static constexpr int kBuilt = 2;

    // What each kill left: the launch, the lesson the write belongs to (the
    // last one current in the launch), the kind of write, which of that
    // kind in the launch it was, and the lesson current at that moment.
    struct Kill {
        int launch = 0;
        int lesson = -1;
        int during = 0;
        int write = 0;
        int current = -1;
        std::string file;
    };

    static std::vector<Kill> killsIn(const fs::path& runs)
    {
        std::vector<Kill> kills;
        for (const std::string& line : linesOf(readFile(runs / "kills.txt"))) {
            Kill kill;
            std::istringstream in(line);
            if (in >> kill.launch >> kill.lesson >> kill.during >> kill.write >> kill.current >> kill.file)
                kills.push_back(kill);
        }
        return kills;
    }

    // The session's end, reached by a launch or given up: no launch follows.
    static bool sessionOver(const fs::path& runs)
    {
        return fs::exists(runs / "ended") || fs::exists(runs / "failed");
    }

    // A save write that reached the disk, in a launch where a lesson has
    // been current, belongs to that lesson: while it is current, or after it
    // ended (until the next one is current). The first write of each kind
    // ends the process there and then; the next launch goes on past it to
    // the next kind (and the third write while current, in its turn). With
    // MARLWICK_KILL_AT_EVERY_WRITE set, every write is
    // met by a kill, launch after launch: the write of its kind whose number
    // is one more than the kills that kind has seen (a launch that writes
    // less than that has played past it); it takes some hundred launches.
    // The camp's and the carved signpost's lessons have the player buy and
    // put up a building: once it stands, the rest of the lesson is left.
    static bool itsBuildingStands(int lesson)
    {
        auto* village = dynamic_cast<VillageScene*>(runningScene());
        VillageDefinition* definition = village ? village->GetVillageDefinition() : nullptr;
        const int building = lesson == 2 ? 96 : lesson == 9 ? 169 : -1;
        return definition && building > 0 && definition->GetEntityCount(building) > 0;
    }

    // The name the player types when a write after naming is aimed at.
    static constexpr const char* kGivenName = "Thornbury";
    static bool villageNamed()
    {
        const Profile* profile = Profile::getInstance();
        return profile && profile->GetVillageName(1) == kGivenName;
    }
    void nameTheVillage(EnterVillageNamePopup* naming) override
    {
        if (!aim_.atTheName)
            return;
        EXPECT_FALSE(villageNamed()) << "a village named before the kill is not asked for its name again";
        typeIntoTheNamingPopup(naming, kGivenName);
    }

    static bool killAtEveryWrite() { return std::getenv("MARLWICK_KILL_AT_EVERY_WRITE") != nullptr; }

    void savedTo(const std::string& file, const fs::path& runs, int launch)
    {
        if (file != "mw2.orvsave" && file != "cache.orvsave" && file != "stgs.orvsave")
            return;
        // A launch that failed ends as failed, killed or not.
        if (failures_->failures() > 0) {
            std::ofstream(runs / "failed") << launch;
            endTheProcess();
        }
        const int current = currentTutorial();
        if (current != TutorialManager::kNoTutorial)
            lessonOfTheWrites_ = current;
        if (lessonOfTheWrites_ == TutorialManager::kNoTutorial)
            return;
        const int during = current != lessonOfTheWrites_ ? kEnded
                           : (killAtEveryWrite() || aim_.lesson != kNoAim) && itsBuildingStands(current) ? kBuilt
                                                                                                        : kCurrent;
        const int write = ++writesOfTheLesson_[{lessonOfTheWrites_, during}];
        // Each write in the launch's log, so that a failure tells where the
        // launch stood.
        std::printf("save write: %s, tutorial %d, kind %d, write %d, current %d\n", file.c_str(), lessonOfTheWrites_,
                    during, write, current);
        std::fflush(stdout);
        const std::vector<Kill> kills = killsIn(runs);
        int killsBefore = 0;
        for (const Kill& kill : kills)
            killsBefore += kill.lesson == lessonOfTheWrites_ && kill.during == during ? 1 : 0;
        // The first write of each kind, and the third while it is current
        // (deep in the lesson: the ship's has given the first story
        // challenge by then).
        const bool sampled = (killsBefore == 0 && write == 1) || (during == kCurrent && killsBefore == 1 && write == 3);
        // One write aimed at: the first launch ends there, the next plays on.
        const bool aimed = kills.empty() && ((aim_.lesson == lessonOfTheWrites_ && aim_.during == during &&
                                              aim_.write == write) ||
                                             (aim_.atTheName && file == "mw2.orvsave" && villageNamed()));
        if (aim_.lesson != kNoAim ? !aimed : killAtEveryWrite() ? write != killsBefore + 1 : !sampled)
            return;
        std::ofstream(runs / ("tutorials-" + std::to_string(launch) + ".json"))
            << TutorialManager::getInstance()->ToJson();
        appendToFile(runs / "kills.txt", std::to_string(launch) + " " + std::to_string(lessonOfTheWrites_) + " " +
                                             std::to_string(during) + " " + std::to_string(write) + " " +
                                             std::to_string(current) + " " + file + "\n");
        std::fflush(nullptr);
        ::raise(SIGKILL);
    }

    // One launch of the session, ended by a kill at a save write or, past
    // the last of them, at its end. A launch after a kill comes from the
    // loading steps and the main menu's Continue, and within 10 s of its
    // scene shows the lesson that was current at the kill again.
    [[noreturn]] void launchUntilKilled(const fs::path& runs, int launch)
    {
        const fs::path home = runs / "home";
        becomeTheLaunch(home, launch);
        chainsFile_ = runs / "chains.txt";
        SeeSaveWrites writes;
        writes.written = [this, &runs, launch](const std::string& file) { savedTo(file, runs, launch); };
        SaveFileOps::set(&writes);
        const std::vector<Kill> kills = killsIn(runs);
        bool ready = false;
        if (kills.empty()) {
            ready = reachTheFirstVillage() != nullptr;
        } else if (MainMenuScene* menu = start()) {
            // What the launch found played counts as seen before it.
            for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type)
                counts_[type] = TutorialManager::getInstance()->GetPlayCount(type);
            ready = continueTheSession(menu, aim_.lesson != kNoAim ? aim_.leads : kills.back().current);
        }
        EXPECT_TRUE(ready) << "launch " << launch << " came back into the session";
        if (ready && playOn())
            std::ofstream(runs / "ended") << launch;
        else
            std::ofstream(runs / "failed") << launch;
        quit();
        endTheProcess();
    }

    // The main menu's Continue, the scene it leads into, and the lesson
    // current at the kill shown again there.
    bool continueTheSession(MainMenuScene* menu, int lesson)
    {
        tap(menu->GetStartItem());
        runFor(0.6);
        // A player the kill took before the hero was chosen is asked again.
        menu = dynamic_cast<MainMenuScene*>(runningScene());
        if (auto* choice = menu ? dynamic_cast<ChooseSexPopup*>(menu->GetTopPopup()) : nullptr) {
            tap(choice->GetMaleFrame());
            for (int i = 0; i < 120 && menu->GetSkipState() != MainMenuScene::kSkipShown; ++i)
                frame();
            tap(menu->GetSkipItem());
        }
        const bool arrived = stepUntil(15, [] {
            kiln::Scene* scene = kiln::Director::getInstance()->getRunningScene();
            return dynamic_cast<VillageScene*>(scene) || dynamic_cast<BoardScene*>(scene);
        });
        if (!arrived) {
            ADD_FAILURE() << "Continue led into the village or the farm";
            return false;
        }
        if (lesson == TutorialManager::kNoTutorial)
            return true;
        const bool shown = stepUntil(10, [lesson] { return currentTutorial() == lesson && guided(runningScene()); });
        EXPECT_TRUE(shown) << "tutorial " << lesson << ", current at the kill, shows again within 10 s (current: " << currentTutorial() << ", "
                           << noticeState(runningScene()) << ")";
        return shown;
    }

    // The chains played in the farm, over every launch.
    int chainsPlayed() const override
    {
        if (chainsFile_.empty())
            return FirstSessionPlay::chainsPlayed();
        return static_cast<int>(readFile(chainsFile_).size());
    }
    void chainPlayed() override
    {
        if (chainsFile_.empty())
            FirstSessionPlay::chainPlayed();
        else
            appendToFile(chainsFile_, "c");
    }

    // A write aimed at (see savedTo) and the lesson that must lead the
    // player in the launch after it; none by default.
    static constexpr int kNoAim = -2;
    struct Aim {
        int lesson = kNoAim;
        int during = kCurrent;
        int write = 1;
        int leads = TutorialManager::kNoTutorial;
        // Aimed instead at the first write of the save that holds the
        // village's name.
        bool atTheName = false;
    };
    Aim aim_;

    std::unique_ptr<FailuresToTheLog> failures_;
    fs::path chainsFile_;
    int lessonOfTheWrites_ = TutorialManager::kNoTutorial;
    std::map<std::pair<int, int>, int> writesOfTheLesson_;
};

TEST_F(FirstSessionRunsTest, TwoRunsOnTheSameSeedWriteTheSameLogAndTheSameSaves)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedFolder runs("first-session-twice");
    const fs::path first = runs.path() / "first";
    const fs::path second = runs.path() / "second";
    for (const fs::path& home : {first, second})
        EXPECT_EXIT(playTheWholeSession(home), ::testing::ExitedWithCode(0), "")
            << home.filename() << " run:\n" << FailuresToTheLog::of(home / "log-0.txt");

    for (const char* log : {"start-log.txt", "log-0.txt"}) {
        const std::vector<std::string> one = logLines(first, log);
        const std::vector<std::string> two = logLines(second, log);
        EXPECT_GT(one.size(), 20u) << log;
        size_t same = 0;
        while (same < one.size() && same < two.size() && one[same] == two[same])
            ++same;
        EXPECT_TRUE(same == one.size() && same == two.size())
            << log << ": the runs part at line " << same + 1 << ":\n  first:  "
            << (same < one.size() ? one[same] : "(the end)") << "\n  second: "
            << (same < two.size() ? two[same] : "(the end)");
    }
    const auto firstDocuments = storedDocuments(first);
    EXPECT_TRUE(firstDocuments.count("mw2.orvsave/profile.orv")) << "the profile was saved";
    EXPECT_TRUE(firstDocuments.count("mw2.orvsave/tutorialManager.orv")) << "the tutorials were saved";
    EXPECT_EQ(differences(firstDocuments, storedDocuments(second)), "");
    EXPECT_EQ(differences(otherFiles(first), otherFiles(second)), "");
}

TEST_F(FirstSessionRunsTest, KilledAtEachSaveWriteOfALessonTheNextLaunchShowsItAgainAndTheSessionGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedFolder runs("first-session-killed");
    // This process sees each launch end and looks at what it left; a launch
    // runs this test again, skips the launches before its own, and never
    // gets past its own.
    std::vector<std::string> faults;
    int launch = 0;
    for (; launch < kMostLaunches && !sessionOver(runs.path()); ++launch) {
        int status = 0;
        EXPECT_EXIT(launchUntilKilled(runs.path(), launch),
                    [&status](int exitStatus) {
                        status = exitStatus;
                        return true;
                    },
                    "");
        const std::vector<Kill> kills = killsIn(runs.path());
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (killed && (kills.empty() || kills.back().launch != launch)) {
            faults.push_back("launch " + std::to_string(launch) + " was killed, not at a save write");
            std::ofstream(runs.path() / "failed") << launch;
        }
        if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            faults.push_back("launch " + std::to_string(launch) + " ended with status " + std::to_string(status) +
                             ":\n" + FailuresToTheLog::of(runs.path() / "home" / ("log-" + std::to_string(launch) + ".txt")));
            std::ofstream(runs.path() / "failed") << launch;
        }
        if (!killed || kills.empty())
            continue;
        // What a kill at a write of the save left on the disk is the
        // tutorials' progress at the write: no lesson played, begun or
        // heard is lost. (At a write of the cache or the settings, a save
        // transaction may still hold back what goes with it.)
        if (kills.back().file != "mw2.orvsave")
            continue;
        const std::string saved = storedDocuments(runs.path() / "home")["mw2.orvsave/tutorialManager.orv"];
        const std::string atTheKill = readFile(runs.path() / ("tutorials-" + std::to_string(launch) + ".json"));
        if (tutorialProgress(saved) != tutorialProgress(atTheKill))
            faults.push_back("killed at write " + std::to_string(kills.back().write) + " of tutorial " +
                             std::to_string(kills.back().lesson) + ", the disk holds " + tutorialProgress(saved) +
                             "\n  the game held " + tutorialProgress(atTheKill));
    }
    std::ostringstream all;
    for (const std::string& fault : faults)
        all << fault << "\n";
    EXPECT_EQ(all.str(), "");
    EXPECT_TRUE(fs::exists(runs.path() / "ended")) << "the session reached its end in " << launch << " launches";
    expectTheLessonsThatLeadTheWayPlayed(runs.path() / "home");
    const std::vector<Kill> kills = killsIn(runs.path());
    std::map<std::pair<int, int>, int> killsPerLesson;
    for (const Kill& kill : kills)
        ++killsPerLesson[{kill.lesson, kill.during}];
    // The lessons of the first session that write while they are current
    // met a kill then, and those that write after they ended (before the
    // next one is current) met one then. (The influence counter's and the
    // farm's first resource's lessons write only as the next one starts;
    // the ship's ends in the write that makes the camp's current.)
    // Killed at every write, a lesson that ends as the launch resumes it
    // (the camp standing, the badge's reward taken) makes the next one
    // current before anything is written: it has no write after its end,
    // and every kind of write the launches made met a kill instead.
    std::set<std::pair<int, int>> written;
    for (int each = 0; each < launch; ++each)
        for (const std::string& line :
             linesOf(readFile(runs.path() / "home" / ("log-" + std::to_string(each) + ".txt")))) {
            int lesson = 0;
            int during = 0;
            if (std::sscanf(line.c_str(), "save write: %*[^,], tutorial %d, kind %d", &lesson, &during) == 2)
                written.insert({lesson, during});
        }
    if (killAtEveryWrite()) {
        for (const auto& kind : written)
            EXPECT_GE(killsPerLesson[kind], 1) << "tutorial " << kind.first << ", kind " << kind.second << " of write";
    }
    for (int lesson : {1, 2, 42, 9, 3, 5, 19})
        EXPECT_GE(killsPerLesson[std::make_pair(lesson, kCurrent)], 1) << "tutorial " << lesson << " current";
    for (int lesson : {2, 42, 9, 3, 5, 19})
        if (!killAtEveryWrite() || written.count({lesson, kEnded})) {
            EXPECT_GE(killsPerLesson[std::make_pair(lesson, kEnded)], 1) << "tutorial " << lesson << " ended";
        }
}

// Killed at one chosen write, the session comes back at the next launch led
// on from what the save holds: the lesson the write belonged to goes on at
// the step the save shows it had reached (or ends, when nothing is left of
// it) and the lesson that must lead the player then shows within 10 s;
// the session goes on to its end, every lesson that leads the way played.
struct AimedKill {
    const char* name;
    int lesson;
    int during;
    int write;
    int leads;
    bool atTheName = false;
};

// A row is told by its name (its bytes hold padding).
void PrintTo(const AimedKill& aim, std::ostream* out)
{
    *out << aim.name;
}

class FirstSessionAimedKillTest : public FirstSessionRunsTest, public ::testing::WithParamInterface<AimedKill> {
public:
    static std::vector<AimedKill> aims()
    {
        return {
            // The camp's build saved with the camp standing: the camp's
            // lesson is over, the book's comes.
            {"CampBuilt", 2, kBuilt, 1, 42},
            // Saved again before its build mode ended (the end that asks
            // for the book's lesson): the book's lesson is asked for.
            {"CampBuiltBeforeItsBuildModeEnded", 2, kBuilt, 2, 42},
            // The carved signpost's build saved, the village not named yet:
            // the signpost's lesson goes on at the tap that names it.
            {"CarvedSignpostBuilt", 9, kBuilt, 1, 9},
            // The fields' lesson ended on the way into the farm, the farm
            // never reached: the fields' second lesson points at them again.
            {"FieldsLessonEnded", 3, kEnded, 1, 4},
            // The book's lesson ended, the book still open: the fields'
            // lesson, asked for as the book goes, is lost with the process;
            // the signpost's, queued before, leads on, and the fields'
            // follows once the signpost stands.
            {"BookLessonEnded", 42, kEnded, 1, 9},
            // The influence lesson's second write is the one that counts
            // the camp's line ("A camp already!") as read: the signpost's
            // lesson the line asks for goes with it (the request came
            // after that write, and was lost with the process); the book's
            // lesson leads first.
            {"InfluenceLessonAsTheCampsLineIsRead", 46, kCurrent, 2, 42},
            // The first badge's reward taken and saved before the reward's
            // event ended the lesson: the lesson is over, the first
            // achievement's leads on.
            {"FirstBadgesRewardTaken", 19, kCurrent, 12, 20},
            // The first save that holds the name the player typed: the
            // village was named, the signpost's lesson is over and never
            // asks for the name again; the fields' lesson leads on.
            {"VillageNamed", 9, kBuilt, -1, 3, true},
        };
    }
};

TEST_P(FirstSessionAimedKillTest, TheNextLaunchLeadsOnFromWhatTheSaveHolds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const AimedKill& aimed = GetParam();
    aim_ = {aimed.lesson, aimed.during, aimed.write, aimed.leads, aimed.atTheName};
    SharedFolder runs(std::string("first-session-aimed-") + aimed.name);
    const fs::path home = runs.path() / "home";
    auto writesOf = [&home](int launch) {
        std::ostringstream out;
        for (const std::string& line : linesOf(readFile(home / ("log-" + std::to_string(launch) + ".txt"))))
            if (line.rfind("save write: ", 0) == 0 || line.rfind(FailuresToTheLog::kMark, 0) == 0)
                out << line << "\n";
        return out.str();
    };
    EXPECT_EXIT(launchUntilKilled(runs.path(), 0), ::testing::KilledBySignal(SIGKILL), "")
        << "the first launch is killed at the aimed write; its writes:\n" << writesOf(0);
    const std::vector<Kill> kills = killsIn(runs.path());
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EXIT(launchUntilKilled(runs.path(), 1), ::testing::ExitedWithCode(0), "")
        << "killed at write " << aimed.write << " (kind " << aimed.during << ") of tutorial " << aimed.lesson
        << ", the next launch:\n" << FailuresToTheLog::of(home / "log-1.txt");
    EXPECT_TRUE(fs::exists(runs.path() / "ended")) << "the session reached its end";
    expectTheLessonsThatLeadTheWayPlayed(home);
}

INSTANTIATE_TEST_SUITE_P(Writes, FirstSessionAimedKillTest, ::testing::ValuesIn(FirstSessionAimedKillTest::aims()),
                         [](const ::testing::TestParamInfo<AimedKill>& aim) { return std::string(aim.param.name); });

} // namespace
