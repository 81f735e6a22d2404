#pragma once
// The host's social simulations as a test wants them: forgotten between
// tests (with the game's holders starting over, as in a new process), and
// players logged in through the game's own holders.
#include <string>
#include <vector>

#include "Host/FacebookSimulation.h"
#include "Host/GameCenterAchievements.h"
#include "Host/GameCenterPlayers.h"
#include "Host/ShareSheets.h"
#include "Social/FacebookManager.h"
#include "Social/GameCenterManager.h"
#include "Social/SocialSettings.h"

namespace gametest {

// Nobody logged in anywhere: no Facebook token, Game Center without a
// service. Answers come at the next frame unless atOnce.
inline void forgetSocialServices(bool atOnce = false)
{
    const auto timing = atOnce ? host::SimulatedAnswers::Timing::atOnce : host::SimulatedAnswers::Timing::later;
    host::GameCenterPlayers::shared().reset();
    host::GameCenterPlayers::shared().setSignIn(host::GameCenterPlayers::SignIn::unavailable);
    host::GameCenterPlayers::shared().answers().setTiming(timing);
    host::GameCenterAchievements::shared().reset();
    host::GameCenterAchievements::shared().answers().setTiming(timing);
    host::FacebookSimulation::shared().reset();
    host::FacebookSimulation::shared().answers().setTiming(timing);
    host::ShareSheets::shared().reset();
    host::ShareSheets::shared().answers().setTiming(timing);
    GameCenterManager::getInstance()->replaceImplementationForTests();
    FacebookManager::getInstance()->replaceImplementationForTests();
    SocialSettings::reset();
}

// A player with a Facebook token from an earlier run; friends on one page.
inline void giveFacebookPlayer(const std::string& id, const std::string& name,
                               const std::vector<std::string>& friends = {})
{
    auto& facebook = host::FacebookSimulation::shared();
    facebook.setUser(id, name);
    std::vector<host::FacebookSimulation::Friend> page;
    for (const std::string& f : friends)
        page.push_back({f, "Friend " + f});
    facebook.setFriendPages({page});
    facebook.setToken(true);
}

// A player signed in to Game Center on the device.
inline void giveGameCenterPlayer(const std::string& id, const std::string& alias,
                                 const std::vector<std::string>& friends = {})
{
    auto& players = host::GameCenterPlayers::shared();
    players.setSignIn(host::GameCenterPlayers::SignIn::authenticated);
    players.setPlayer(id, alias);
    players.setFriends(friends);
}

// Signed in through the game's holder, answered at once (the service's
// answers stay immediate afterwards).
inline void signInToGameCenter(const std::string& id = "G:1000000001", const std::string& alias = "Ada")
{
    giveGameCenterPlayer(id, alias);
    host::GameCenterPlayers::shared().answers().setTiming(host::SimulatedAnswers::Timing::atOnce);
    GameCenterManager::getInstance()->silentLogIn({});
}

// The calls Game Center was asked that start with the prefix
// ("reportScore mw2.leaderboard.distance ").
// The achievement reports Game Center received for one id.
inline size_t gameCenterAchievementReports(const std::string& id)
{
    size_t count = 0;
    for (const host::GameCenterAchievements::Report& report : host::GameCenterAchievements::shared().reports())
        count += report.id == id ? 1 : 0;
    return count;
}

inline std::vector<std::string> gameCenterCalls(const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : host::GameCenterPlayers::shared().calls())
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

} // namespace gametest
