#pragma once
// Stand-in for the challenge manager until the challenges issue builds it:
// takes the challenge records the definitions store reads and owns them, so
// the store's loader has somewhere to hand them. Replace with
// `ChallengeManager::RegisterChallenge`.
#include <map>
#include <memory>

#include "Data/ChallengeDefinition.h"

class ChallengeManagerStandIn {
public:
    static ChallengeManagerStandIn* getInstance();
    static void create();
    static void destroy();

    // False (and the record deleted) when the id is registered already.
    bool RegisterChallenge(ChallengeDefinition* challenge);
    ChallengeDefinition* GetChallenge(int id) const;
    const std::map<int, std::unique_ptr<ChallengeDefinition>>& GetChallenges() const { return mChallenges; }
    void Clear() { mChallenges.clear(); }

private:
    std::map<int, std::unique_ptr<ChallengeDefinition>> mChallenges;
};
