#pragma once
// The challenge definitions a manager registered, by id, owned: a repeated
// id is not taken in, and the definitions go with the map.
#include <map>

class ChallengeDefinition;

class ChallengeIdMap {
public:
    ChallengeIdMap() = default;
    ~ChallengeIdMap();
    ChallengeIdMap(const ChallengeIdMap&) = delete;
    ChallengeIdMap& operator=(const ChallengeIdMap&) = delete;

    // False (nothing taken) for null or an id already held.
    bool Add(ChallengeDefinition* challenge);
    ChallengeDefinition* Get(int id) const;
    const std::map<int, ChallengeDefinition*>& All() const { return mmChallenges; }

private:
    std::map<int, ChallengeDefinition*> mmChallenges;
};
