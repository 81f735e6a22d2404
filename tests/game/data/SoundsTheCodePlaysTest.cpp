// Every sound the game's code plays by its number (a literal in a play call,
// or a named sound constant) is a row of the sound table whose file is in the
// bundle. The sounds not made yet are listed: each of them must still be
// missing, so the list only ever shrinks, and any new number the code names
// must come with its sound.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace sounds_the_code_plays {

namespace fs = std::filesystem;

// Named by the code, not in our bundle yet: none now. A sound still to be
// made goes here, and the list only ever shrinks.
const std::set<int> kNotMadeYet = {};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sound numbers a source text names, with the first place naming each.
void soundsNamedIn(const std::string& text, const std::string& where, std::map<int, std::string>& out)
{
    static const std::regex call(
        R"(\b(?:PlayGameSound|PlaySound|PlaySoundIfAny|topBarSound|PlaySoundAction::create)\(([^,;)]*))");
    static const std::regex constant(R"(\b(?:k\w*Sound|kSound(?!Slider)\w+|kSounds)\s*(?:\[\])?\s*=\s*\{?([^;}]*))");
    static const std::regex number(R"((?:^|[^\w.])(\d+)(?![\w.]))");
    for (const std::regex* pattern : {&call, &constant})
        for (auto match = std::sregex_iterator(text.begin(), text.end(), *pattern); match != std::sregex_iterator();
             ++match) {
            const std::string argument = (*match)[1].str();
            for (auto n = std::sregex_iterator(argument.begin(), argument.end(), number); n != std::sregex_iterator();
                 ++n) {
                const int id = std::stoi((*n)[1].str());
                if (id != 0)
                    out.emplace(id, where);
            }
        }
}

TEST(SoundsTheCodePlaysTest, EverySoundTheCodePlaysByNumberIsInTheTableAndTheBundle)
{
    const fs::path bundle = MARLWICK_BUNDLE_DIR;
    const fs::path code = fs::path(MARLWICK_TESTS_DIR) / ".." / "Code";
    std::map<int, std::string> table;
    std::istringstream rows(readFile(bundle / "Config" / "sound.csv"));
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        const size_t comma = row.find(',');
        if (comma == std::string::npos)
            continue;
        const size_t end = row.find(',', comma + 1);
        table.emplace(std::stoi(row.substr(0, comma)), row.substr(comma + 1, end - comma - 1));
    }
    ASSERT_FALSE(table.empty());

    std::map<int, std::string> named;
    for (const auto& entry : fs::recursive_directory_iterator(code)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
            soundsNamedIn(readFile(entry.path()), fs::relative(entry.path(), code).string(), named);
    }
    ASSERT_GT(named.size(), 20u) << "the code's play calls are found";

    for (const auto& [id, where] : named) {
        if (kNotMadeYet.count(id)) {
            EXPECT_FALSE(table.count(id)) << "sound " << id << " is made now: take it off the list";
            continue;
        }
        ASSERT_TRUE(table.count(id)) << where << " plays sound " << id << ", which is not in sound.csv";
        EXPECT_TRUE(fs::exists(bundle / "Sfx" / (table.at(id) + ".wav")))
            << "sound " << id << "'s file " << table.at(id) << ".wav is not in the bundle";
    }
    for (int id : kNotMadeYet)
        EXPECT_TRUE(named.count(id)) << "sound " << id << " is no longer named by the code: take it off the list";
}

// The scan itself, on a text of each kind it reads.
TEST(SoundsTheCodePlaysTest, TheScanFindsCallsAndConstantsButNotOtherNumbers)
{
    std::map<int, std::string> found;
    soundsNamedIn("PlayGameSound(73, false); audio->PlaySound(item ? 118 : 122);\n"
                  "constexpr int kSpotClickSound = 88;\nstatic const int kSounds[] = {0, 152, 153};\n"
                  "constexpr int kSoundSliderY = 450;\nconstexpr float kLegTime = 2.5;\nPlaySound(miSoundId, true, 0.5f);",
                  "x", found);
    std::set<int> ids;
    for (const auto& entry : found)
        ids.insert(entry.first);
    EXPECT_EQ(ids, (std::set<int>{73, 88, 118, 122, 152, 153}));
}

} // namespace sounds_the_code_plays
