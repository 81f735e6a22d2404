#pragma once
// Ada's device against the tests' own game server: her Facebook login with
// the friends given, the remote switches of the server features on, and
// friends who play, each with the kingdom record the server keeps.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Host/NotificationCenterStandIn.h"
#include "Server/ServerSettings.h"
#include "Social/LeaderboardPopup.h"
#include "game/support/Analytics.h"
#include "game/support/GameServerOfOurs.h"
#include "game/support/SettlementRoad.h"
#include "kiln/network/HttpClient.h"
#include "game/support/SocialSimulations.h"
#include "network/GameServerModel.h"
#include "network/LocalServer.h"

namespace gametest {

class FriendsOnServerRoad : public SettlementRoad {
protected:
    void SetUp() override
    {
        GameRoad::SetUp();
        // The test's own server and accounts: no kept road fits them.
        startOfItsOwn_ = true;
        LeaderboardPopup::ResetRememberedStateForTests();
        _home = std::filesystem::temp_directory_path() / ("friends-road-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_home);
        gametest::pointTheGameAtServer(_server, _model, (_home / "ca.pem").string());
        if (const char* home = std::getenv("MARLWICK_HOME"))
            _oldHome = home;
        ::setenv("MARLWICK_HOME", (_home / "device").string().c_str(), 1);
    }

    void TearDown() override
    {
        GameRoad::TearDown();
        // The device's notifications go with its home: the next test's
        // launch, in a home of the same name, must not find them in the
        // centre's memory (and write them back before it opens its store).
        host::NotificationCenterStandIn::shared().reset();
        LeaderboardPopup::ResetRememberedStateForTests();
        forgetSocialServices(true);
        closeAnalytics();
        ServerSettings::reset();
        if (_oldHome.empty())
            ::unsetenv("MARLWICK_HOME");
        else
            ::setenv("MARLWICK_HOME", _oldHome.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(_home, ignored);
    }

    // A friend who plays, with the kingdom record the server keeps.
    std::string addFriend(const std::string& facebookId, const std::string& name, int level, int kingdomLevel,
                          int score, const std::string& crest = R"(["200,40,40", "coat_mwlogo.png", "40,40,200"])")
    {
        const std::string id = _model.addUser({"", facebookId, "", "", name, ""});
        _model.setKingdomJson(id, "{\"Name\": \"" + name + "\", \"KingdomName\": \"" + name + "land\", \"IsMale\": true, "
                                      "\"Level\": " + std::to_string(level) + ", \"KingdomLevel\": " +
                                      std::to_string(kingdomLevel) + ", \"Score\": " + std::to_string(score) +
                                      ", \"CrestDescription\": " + crest + "}");
        return id;
    }

    // Ada, logged in to Facebook with these friends, in the second village
    // with its settlement built and the server's answers in; more remote
    // settings may be given (", \"key\": \"value\"" each).
    VillageScene* adaInHerVillage(const std::vector<std::string>& friends, const std::string& moreConfiguration = "")
    {
        forgetSocialServices(true);
        giveFacebookPlayer("fb-ada", "Ada", friends);
        return inHerVillageWithTheServerOn(moreConfiguration);
    }

    // The remote switches of the server features on, and the settlement of
    // the second village built with the log-ins the host's simulations were
    // given.
    VillageScene* inHerVillageWithTheServerOn(const std::string& moreConfiguration = "")
    {
        switchTheServerOn(moreConfiguration);
        VillageScene* village = reachTheSettlement();
        EXPECT_NE(village, nullptr);
        return village;
    }

    // The remote switches of the server features on (and the analytics
    // service, which brings the remote settings, open).
    void switchTheServerOn(const std::string& moreConfiguration = "")
    {
        openAnalytics();
        EXPECT_TRUE(adsService().loadConfiguration(
            R"({"server-royalQuestsEnabled": "1", "server-serverFeaturesEnabled": "1", "server-giftingSystemEnabled": "1")"
            + moreConfiguration + "}"));
    }

    // The server quiet: every request it heard answered, no transfer left
    // in flight, and a second of play that sends no new one (an answer the
    // game hears may ask for more: the log-in's brings the friends' ids).
    // A row tapped while an answer reloads the page is not taken, as a
    // player sees their tap lost while the table redraws.
    bool letTheServerSettle()
    {
        for (int round = 0; round < 20; ++round) {
            if (!pumpUntil([this] {
                    return _server.answered() >= _server.received().size() &&
                           kiln::network::HttpClient::getInstance()->unfinishedRequests() == 0;
                }))
                return false;
            const size_t heard = _server.received().size();
            runFor(1.0);
            if (_server.received().size() == heard && kiln::network::HttpClient::getInstance()->unfinishedRequests() == 0)
                return true;
        }
        return false;
    }

    testsupport::GameServerModel _model;
    testsupport::LocalServer _server{testsupport::LocalServer::Mode::Tls};
    std::filesystem::path _home;
    std::string _oldHome;
};

} // namespace gametest
