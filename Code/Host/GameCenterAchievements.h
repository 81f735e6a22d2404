#pragma once
// Our stand-in for the phone's game service, as far as achievements go: the
// game reports how far the player got with an achievement (percent complete)
// and the service keeps, per achievement id, the highest percentage it was
// ever told (a lower report never takes progress back). Deterministic, able
// to fail on request, recording every report; answers come through
// SimulatedAnswers, as the other services' do.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Host/SimulatedAnswers.h"

namespace host {

class GameCenterAchievements {
public:
    // One report as the service received it.
    struct Report {
        std::string id;
        double percent = 0.0;
        bool accepted = false;
    };

    static GameCenterAchievements& shared();

    // ---- set by tests (or play)
    void setReportFails(bool fails) { _reportFails = fails; }
    SimulatedAnswers& answers() { return _answers; }

    // ---- the service's side
    // Percent from 0 to 100. Refused (answer false, nothing kept) when asked
    // to fail, for an empty id or a percentage that is not a number.
    void reportProgress(const std::string& id, double percent, std::function<void(bool ok)> answer);

    // ---- what tests read
    const std::vector<Report>& reports() const { return _reports; }
    // The highest percentage kept per achievement id.
    const std::map<std::string, double>& percents() const { return _percents; }
    // -1 for an id never reported successfully.
    double percent(const std::string& id) const;
    void reset();

private:
    bool _reportFails = false;
    std::map<std::string, double> _percents;
    std::vector<Report> _reports;
    SimulatedAnswers _answers;
};

} // namespace host
