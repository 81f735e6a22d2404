#pragma once
// Opens web addresses in the player's browser through xdg-open.
//
// Only http and https addresses are opened, and the address reaches xdg-open
// as one argument of its own, never through a shell. In recording mode
// nothing is launched: accepted addresses are kept in a list instead, for
// tests to read.
#include <string>
#include <vector>

namespace host {

class UrlOpener {
public:
    // True when the address is http or https (in any case) with something
    // after "://", and has no spaces or control characters.
    static bool isAcceptable(const std::string& url);
    // The argument vector that opens the address.
    static std::vector<std::string> launchArguments(const std::string& url);

    // False, with a log line, when the address is refused or xdg-open cannot
    // be started. True means the browser was asked, not that it showed it.
    bool open(const std::string& url);

    void setRecording(bool recording) { _recording = recording; }
    bool recording() const { return _recording; }
    const std::vector<std::string>& recorded() const { return _recorded; }

private:
    bool _recording = false;
    std::vector<std::string> _recorded;
};

} // namespace host
