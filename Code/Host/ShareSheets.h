#pragma once
// Our stand-in for the phone's share sheets: Twitter's compose sheet and the
// open-in menu that hands a picture to the Instagram app. Deterministic, able
// to fail on request (no sheet, app not installed, the player cancels), and
// recording every call; answers come through SimulatedAnswers. What the player
// sends is kept: the picture is copied into the shared-pictures folder (one
// of the player's data folders) and listed in shared().
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Host/SimulatedAnswers.h"

namespace host {

// A picture the player sent somewhere, as the simulations keep it.
struct SharedPicture {
    std::string target;  // "Facebook", "Twitter", "Instagram"
    std::string file;    // the picture's name where the game left it
    std::string kept;    // the copy in the shared-pictures folder ("" when none could be made)
    std::string textKey; // the caption's text key, when the game gave one
    std::string text;    // the caption
    std::string type;    // the picture's type as handed over (a UTI), when given
};

// Copies the picture into the folder as "<n>-<target>-<name>"; the copy's
// path, or "" (logged) when it cannot be made.
std::string keepSharedPicture(const std::filesystem::path& folder, const std::string& target,
                              const std::filesystem::path& picture, int number);

// Puts a simulation back to its first state, keeping what the game handed it
// once at start: its main-loop queue (inside answers) and the shared-pictures
// folder.
template <typename Simulation>
void resetSimulation(Simulation& simulation, SimulatedAnswers& answers, std::filesystem::path& folder)
{
    SimulatedAnswers keptAnswers = std::move(answers);
    std::filesystem::path keptFolder = std::move(folder);
    simulation = Simulation{};
    answers = std::move(keptAnswers);
    answers.reset();
    folder = std::move(keptFolder);
}

class ShareSheets {
public:
    static ShareSheets& shared();

    // ---- set by tests (or play)
    void setTwitterSheetAvailable(bool available) { _twitterSheet = available; }
    // Whether the player sends (true) or cancels (false) the Twitter sheet.
    void setTwitterSends(bool sends) { _twitterSends = sends; }
    void setInstagramInstalled(bool installed) { _instagramInstalled = installed; }
    // Whether the player picks Instagram in the open-in menu (true) or dismisses it.
    void setInstagramSends(bool sends) { _instagramSends = sends; }
    void setSharedFolder(std::filesystem::path folder) { _folder = std::move(folder); }
    SimulatedAnswers& answers() { return _answers; }

    // ---- the sheets
    // False when no sheet can be made (no answer will come); else the answer
    // comes once the player has sent or cancelled.
    bool composeTwitter(const std::filesystem::path& picture, const std::string& textKey, const std::string& text,
                        std::function<void(bool sent)> answer);
    bool canOpenInstagram() const { return _instagramInstalled; }
    // False when Instagram is not installed; else the answer tells whether the
    // player handed the picture over.
    bool presentOpenInMenu(const std::filesystem::path& picture, const std::string& type, const std::string& textKey,
                           const std::string& text, std::function<void(bool sent)> answer);

    // ---- what tests read
    const std::vector<std::string>& calls() const { return _calls; }
    const std::vector<SharedPicture>& sharedPictures() const { return _shared; }
    void reset();

private:
    void record(std::string line) { _calls.push_back(std::move(line)); }

    bool _twitterSheet = true;
    bool _twitterSends = true;
    bool _instagramInstalled = true;
    bool _instagramSends = true;
    std::filesystem::path _folder;
    std::vector<std::string> _calls;
    std::vector<SharedPicture> _shared;
    SimulatedAnswers _answers;
};

} // namespace host
