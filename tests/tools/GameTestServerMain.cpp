// The game server's test model as a program of its own, for a game run to
// talk to on this machine: it listens on the loopback address over TLS with
// a certificate made at start, writes that certificate as a CA file, and
// writes the settings that point the game at it.
//
//   game_test_server --home DIR [--clock SECONDS]
//
// DIR is the game's data folder (MARLWICK_HOME): the CA file and
// "Documents/ServerSettings.json" go there. Runs until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "network/GameServerModel.h"
#include "network/LocalServer.h"

namespace {

volatile std::sig_atomic_t gGameTestServerStop = 0;

void stopGameTestServer(int)
{
    gGameTestServerStop = 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path home;
    long long clock = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--home")
            home = argv[i + 1];
        else if (option == "--clock")
            clock = std::atoll(argv[i + 1]);
    }
    if (home.empty()) {
        std::fprintf(stderr, "usage: %s --home DIR [--clock SECONDS]\n", argv[0]);
        return 2;
    }

    testsupport::GameServerModel model;
    if (clock >= 0)
        model.setClock(static_cast<uint64_t>(clock));
    testsupport::LocalServer server(testsupport::LocalServer::Mode::Tls);
    server.handle([&model](const testsupport::ReceivedRequest& request) { return model.handle(request); });

    std::filesystem::create_directories(home / "Documents");
    const std::filesystem::path caFile = std::filesystem::absolute(home / "game-test-server-ca.pem");
    server.writeCertificate(caFile.string());
    const std::string origin = server.url("");
    std::ofstream settings(home / "Documents" / "ServerSettings.json", std::ios::trunc);
    settings << "{\n    \"serverUrl\": \"" << origin << "\",\n    \"caFile\": \"" << caFile.string() << "\"\n}\n";
    settings.close();

    std::printf("Game test server at %s (CA file %s)\n", origin.c_str(), caFile.c_str());
    std::fflush(stdout);
    std::signal(SIGINT, stopGameTestServer);
    std::signal(SIGTERM, stopGameTestServer);
    while (!gGameTestServerStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::printf("Game test server stopped after %zu requests\n", server.received().size());
    return 0;
}
