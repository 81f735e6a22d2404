#pragma once
// The game's server client against the TLS test server with the /v1 model,
// inside the test process: a certificate made for the test and trusted
// through a CA file, verification on, the loopback address only. The
// director's clock is moved by hand; the wall clock is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Host/WallClock.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveArchive.h"
#include "kiln/platform/FileUtils.h"
#include "Server/ServerDataManager.h"
#include "Server/ServerManager.h"
#include "Server/ServerResponseData.h"
#include "Server/ServerSettings.h"
#include "Settings/Settings.h"
#include "game/support/SocialSimulations.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Host/NotificationCenterStandIn.h"
#include "foundation/DirectorTestSupport.h"
#include "game/support/ForgetTheSaves.h"
#include "network/GameServerModel.h"
#include "network/LocalServer.h"
#include "support/PumpUntil.h"
#include "support/TempDir.h"

namespace gametest {

// What a reply callback saw, copied out of the reply.
struct SeenReply {
    bool answered = false;
    bool null = true;
    int code = 0;
    std::string questId;
    std::string userId;
};

// Records the game events of some types, with their success flags.
class EventRecorderForServer : public ORVEventListener {
public:
    explicit EventRecorderForServer(std::vector<int> types)
        : _types(std::move(types))
    {
        StartListening();
    }
    bool HandleEvent(const ORVEvent* event) override
    {
        const auto* payload = event->GetDataAs<ORVEventData<bool>>();
        seen.emplace_back(event->GetType(), payload && payload->GetValue());
        return false;
    }
    void RegisterEventTypes() override
    {
        for (int type : _types)
            addEventListener(this, type);
    }
    int count(int type) const
    {
        return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const auto& e) { return e.first == type; }));
    }
    std::vector<std::pair<int, bool>> seen;

private:
    std::vector<int> _types;
};

class GameServerFixture : public testsupport::DirectorFixture {
protected:
    static constexpr int64_t kWallClockStart = 1'800'000'000;

    void SetUp() override
    {
        DirectorFixture::SetUp();
        host::WallClock::set(kWallClockStart);
        // The bundle holds the save archives' passphrase half.
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        SaveArchive::resetStatusFlag();
        ORVEventDispatcher::create();
        forgetTheSaves();
        // As the main menu does once the save storage is settled.
        CloudSaveManager::getInstance()->enableSaveDumping();
        Settings::create();
        forgetSocialServices(true);
        host::NotificationCenterStandIn::shared().reset();
        // A folder of this fixture's own: suites run side by side, each with
        // its own server and certificate.
        _caFolder = std::make_unique<testsupport::TempDir>("game-server-test");
        _caFile = (_caFolder->path() / "ca.pem").string();
        _server.writeCertificate(_caFile);
        _server.handle([this](const testsupport::ReceivedRequest& request) { return _model.handle(request); });
        pointAt(_server.url(""));
    }

    void TearDown() override
    {
        ServerManager::destroy();
        ServerDataManager::destroy();
        DefinitionsManager::destroy();
        CloudSaveManager::destroyInstance();
        Settings::destroyForTests();
        ORVEventDispatcher::destroy();
        ServerSettings::reset();
        forgetSocialServices();
        SystemNotificationsManager::destroy();
        host::NotificationCenterStandIn::shared().reset();
        host::WallClock::clear();
        DirectorFixture::TearDown();
    }

    // The timeouts are generous: a machine busy with other suites may take
    // seconds for a TLS handshake. A test that waits for a timeout on
    // purpose (a server that never answers) asks for a short one.
    static constexpr int kGenerousTimeoutSeconds = 30;
    static constexpr int kShortReadTimeoutSeconds = 2;

    void pointAt(const std::string& origin, int readTimeoutSeconds = kGenerousTimeoutSeconds)
    {
        ServerSettings settings;
        settings.serverUrl = origin;
        settings.caFile = _caFile;
        settings.connectTimeoutSeconds = kGenerousTimeoutSeconds;
        settings.readTimeoutSeconds = readTimeoutSeconds;
        ServerSettings::set(settings);
    }

    // The remote switches, as the remote configuration would set them.
    void setSwitches(bool serverFeatures, bool royalQuests)
    {
        if (!DefinitionsManager::getInstance())
            DefinitionsManager::create();
        DefinitionsManager::getInstance()->serverFeaturesEnabled = serverFeatures;
        DefinitionsManager::getInstance()->royalQuestsEnabled = royalQuests;
    }

    // A callback that records its reply into seen.
    static ServerManager::Completion record(SeenReply& seen)
    {
        return [&seen](const ServerResponseData* reply) {
            EXPECT_FALSE(seen.answered) << "a request answers once";
            seen.answered = true;
            seen.null = reply == nullptr;
            if (reply) {
                seen.code = reply->code;
                seen.questId = reply->QuestID;
                seen.userId = reply->UserData ? reply->UserData->UserID : "";
            }
        };
    }

    // Frames (with real time between them for the HTTP worker) until the
    // condition holds; false after 90 s, a budget spent only when something
    // is wrong (or the machine very busy).
    bool pumpUntil(const std::function<bool()>& condition)
    {
        return testsupport::pumpUntil([this] { frame(); }, condition, std::chrono::seconds(90));
    }

    // Frames for a while of real time, for what must not happen.
    void pumpFor(std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // A player logged in to Facebook through the game's holder, with friends there.
    void logInToFacebook(const std::string& id, const std::string& name, std::vector<std::string> friends = {})
    {
        // Another player on this device: the one before logs out first.
        FacebookManager::getInstance()->LogOut();
        giveFacebookPlayer(id, name, friends);
        bool ok = false;
        FacebookManager::getInstance()->logIn([&](bool result) { ok = result; });
        ASSERT_TRUE(ok);
    }

    // A player signed in to Game Center through the game's holder.
    void logInToGameCenter(const std::string& id, const std::string& alias, std::vector<std::string> friends = {})
    {
        giveGameCenterPlayer(id, alias, friends);
        bool ok = false;
        GameCenterManager::getInstance()->silentLogIn([&](bool result) { ok = result; });
        ASSERT_TRUE(ok);
    }

    // Logs the player in through the game's road and waits for the answer.
    bool authenticate()
    {
        bool answered = false, result = false;
        ServerManager::getInstance()->onSocialFrameworkStatusChanged([&](bool ok) {
            answered = true;
            result = ok;
        });
        EXPECT_TRUE(pumpUntil([&] { return answered; }));
        return result;
    }

    std::vector<testsupport::ReceivedRequest> requestsTo(const std::string& path) const
    {
        std::vector<testsupport::ReceivedRequest> found;
        for (const auto& request : _server.received())
            if (request.target == path)
                found.push_back(request);
        return found;
    }

    testsupport::GameServerModel _model;
    testsupport::LocalServer _server{testsupport::LocalServer::Mode::Tls};
    std::unique_ptr<testsupport::TempDir> _caFolder;
    std::string _caFile;
};

} // namespace gametest
