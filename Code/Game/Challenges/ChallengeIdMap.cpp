/*
 * Keeps challenge definitions by id and deletes them with the map; a caller whose Add returned
 * false still owns what it passed.
 */
#include "Challenges/ChallengeIdMap.h"

#include "Data/ChallengeDefinition.h"

ChallengeIdMap::~ChallengeIdMap()
{
    for (auto& [id, challenge] : mmChallenges)
        delete challenge;
}

bool ChallengeIdMap::Add(ChallengeDefinition* challenge)
{
    return challenge && mmChallenges.emplace(challenge->id, challenge).second;
}

ChallengeDefinition* ChallengeIdMap::Get(int id) const
{
    const auto it = mmChallenges.find(id);
    return it == mmChallenges.end() ? nullptr : it->second;
}
