#pragma once
// Stand-in for the village info node's question whether any social
// framework is there, which moves to `SocialManager::isAnySocialFrameworkAvailable`
// with the village's next change.

class OnlineServicesStandIn {
public:
    static bool isAnySocialFrameworkAvailable();
};
