/*
 * Keeps one process-wide registry that owns challenge records by id, and passes those of the
 * royal-quest category on to the quest manager it also owns. getInstance() gives null until
 * create() has run and again after destroy(), so callers have to check it or come later in the
 * start-up.
 */
#include "Stand-ins/ChallengeManagerStandIn.h"

namespace {
ChallengeManagerStandIn* s_challengeManager = nullptr;
} // namespace

ChallengeManagerStandIn* ChallengeManagerStandIn::getInstance()
{
    return s_challengeManager;
}

void ChallengeManagerStandIn::create()
{
    if (!s_challengeManager)
        s_challengeManager = new ChallengeManagerStandIn();
}

ChallengeManagerStandIn::ChallengeManagerStandIn()
    : mRoyalQuests(std::make_unique<RoyalQuestsManager>())
{
}

// The royal quests' manager goes first: it unlinks the challenges it knows.
ChallengeManagerStandIn::~ChallengeManagerStandIn()
{
    mRoyalQuests.reset();
}

void ChallengeManagerStandIn::destroy()
{
    delete s_challengeManager;
    s_challengeManager = nullptr;
}

bool ChallengeManagerStandIn::RegisterChallenge(ChallengeDefinition* challenge)
{
    std::unique_ptr<ChallengeDefinition> owned(challenge);
    // The record is already owned here, so this early return frees a duplicate. After the move
    // below the raw pointer is still usable, because the map holds the same object.
    if (!challenge || mChallenges.count(challenge->id))
        return false;
    mChallenges.emplace(challenge->id, std::move(owned));
    // Royal-quest challenges are the goals of their quests.
    if (challenge->category == kRoyalQuestChallengeCategory)
        mRoyalQuests->AddChallenge(challenge);
    return true;
}

ChallengeDefinition* ChallengeManagerStandIn::GetChallenge(int id) const
{
    const auto it = mChallenges.find(id);
    return it == mChallenges.end() ? nullptr : it->second.get();
}
