#pragma once
// The game pointed at a game server of the tests' own over TLS: the server's
// certificate written to a file the game trusts, the model answering every
// request, and timeouts generous enough for a machine busy with other
// suites.
#include <string>

#include "Server/ServerSettings.h"
#include "network/GameServerModel.h"
#include "network/LocalServer.h"

namespace gametest {

inline void pointTheGameAtServer(testsupport::LocalServer& server, testsupport::GameServerModel& model,
                                 const std::string& caFile)
{
    server.writeCertificate(caFile);
    server.handle([&model](const testsupport::ReceivedRequest& request) { return model.handle(request); });
    ServerSettings settings;
    settings.serverUrl = server.url("");
    settings.caFile = caFile;
    settings.connectTimeoutSeconds = 20;
    settings.readTimeoutSeconds = 30;
    ServerSettings::set(settings);
}

} // namespace gametest
