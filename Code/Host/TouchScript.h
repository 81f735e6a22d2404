#pragma once
// A touch script drives a run nobody plays: taps and drags at given frames,
// in window points from the top left (as the window's mouse gives them),
// screenshots at given frames, and the window's close. One step a line:
//
//   # a comment; blank lines are skipped
//   120 tap 480 320               down at frame 120, up at 121
//   200 drag 100 500 160 500 220 500
//                                 down at the first point, one point a
//                                 frame after it, up at the last one a frame later
//   300 down 10 10 / 301 move 20 10 / 302 up 20 10
//   400 screenshot board.png      the first frame drawn from frame 400 on
//   500 quit                      as closing the window
//
// Frames count from 0 at the run's start; a run makes 60 a second.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

class TouchScript {
public:
    enum class Kind { down, move, up, screenshot, quit };

    struct Step {
        int frame = 0;
        Kind kind = Kind::down;
        float x = 0;
        float y = 0;
        std::filesystem::path file; // screenshots only
        int line = 0;
    };

    // Reads a script. On bad input returns nothing and puts one line naming
    // the file, the line and what is wrong in `error`.
    static std::optional<TouchScript> load(const std::filesystem::path& file, std::string& error);
    static std::optional<TouchScript> parse(const std::string& text, const std::string& name, std::string& error);

    // Every step, by frame (the order of the file within a frame).
    const std::vector<Step>& steps() const { return _steps; }
    std::vector<Step> stepsAt(int frame) const;
    // The frame after the script's last step.
    int endFrame() const;
    bool quits() const;

private:
    std::vector<Step> _steps;
};

} // namespace host
