#pragma once
// What a playthrough met, against the game's full lists: the scene kinds,
// popup types, tutorial types, challenge kinds, notice kinds, board kinds
// and event types. Filled from what the screen showed and from the game
// events the run heard (heard, never posted); written as the reach report.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"

namespace gametest {
struct Screen;
}

namespace playthrough {

// One list of the report: its name, every value the game knows with a name
// for each, and those met.
struct ReachList {
    std::string name;
    std::map<int, std::string> all;
    std::set<int> met;
};

class Reach {
public:
    Reach();
    ~Reach();

    // Each launch: hears the game's events from then on (the post office is
    // made anew by every launch).
    void listen();
    void stopListening();

    void noteScreen(const gametest::Screen& screen);
    // What only the game's own records tell (the lessons played), read
    // before each quit and at the end of the run.
    void noteGameRecords();
    void noteTutorialPlayed(int type);
    void noteChallengeKind(int kind);
    void noteBoardKind(int kind);

    const std::vector<ReachList>& lists() const { return lists_; }
    // How many popups have opened so far in the run.
    int popupsOpened() const { return popupsOpened_; }
    // How many scenes have come in so far (each launch's count from 0).
    int scenesEntered() const { return scenesEntered_; }
    // How many values of all the lists the run has met so far.
    size_t metCount() const;
    // The report's part on the lists: per list "met N of M" and the unmet
    // values, with why the run did not meet them (where it ended).
    std::string describe(const std::string& whyUnmet = {}) const;

private:
    class Ear;
    ReachList& list(const std::string& name);
    void heard(int type);

    std::vector<ReachList> lists_;
    std::unique_ptr<Ear> ear_;
    int popupsOpened_ = 0;
    int scenesEntered_ = 0;
};

} // namespace playthrough
