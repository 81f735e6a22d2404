/*
 * Keeps a quest's participants and state, converts them to and from JSON, and derives ranking,
 * totals, percentages and the right to join from them. The target comes from the quest's
 * definition through goal(), looked up on each use, so without a definition a quest neither ends
 * in updateState nor counts as reached. Changing progress or a flag leaves QuestState alone;
 * updateState must run afterwards for a running quest to end. merge builds its result as a new
 * quest and alters neither copy.
 */
#include "Server/ServerQuestData.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/RoyalQuestDefinition.h"
#include "Server/ServerJson.h"

ServerQuestData ServerQuestData::fromJSON(const rapidjson::Value& object)
{
    ServerQuestData quest;
    quest.readFromJSON(object);
    return quest;
}

void ServerQuestData::readFromJSON(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return;
    serverjson::read(object, "QuestID", QuestID);
    serverjson::read(object, "QuestDefinitionID", QuestDefinitionID);
    serverjson::read(object, "QuestState", QuestState);
    serverjson::readList(object, "Participants", Participants,
                         [](ServerQuestParticipantData& slot, const rapidjson::Value& v) { slot.readFromJSON(v); });
}

void ServerQuestData::writeToJSON(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const
{
    // Members still at their defaults (empty id, -1, no participants) are left out, so a fresh
    // quest adds nothing to the object.
    if (!QuestID.empty())
        serverjson::write(object, "QuestID", QuestID, allocator);
    if (QuestDefinitionID != -1)
        serverjson::write(object, "QuestDefinitionID", QuestDefinitionID, allocator);
    if (QuestState != -1)
        serverjson::write(object, "QuestState", QuestState, allocator);
    if (!Participants.empty()) {
        rapidjson::Value list(rapidjson::kArrayType);
        for (const ServerQuestParticipantData& participant : Participants) {
            rapidjson::Value entry(rapidjson::kObjectType);
            participant.writeToJSON(entry, allocator);
            // RapidJSON moves values in: entry is null after this call, as list is after
            // AddMember, so each must be complete before it is handed over.
            list.PushBack(entry, allocator);
        }
        object.AddMember("Participants", list, allocator);
    }
}

// A missing definitions manager gives null as well, and each caller checks for it before using the
// target.
const ChallengeDefinition* ServerQuestData::goal() const
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const RoyalQuestDefinition* definition = definitions ? definitions->GetRoyalQuestDefinition(QuestDefinitionID) : nullptr;
    return definition ? definition->challenge : nullptr;
}

// If several participants carry the flag, the first in the list is returned.
const ServerQuestParticipantData* ServerQuestData::getOwner() const
{
    for (const ServerQuestParticipantData& participant : Participants)
        if (participant.IsOwner)
            return &participant;
    return nullptr;
}

// The pointer leads into Participants, so adding a participant or reading the quest again can
// leave it dangling.
ServerQuestParticipantData* ServerQuestData::findParticipant(const std::string& userId)
{
    for (ServerQuestParticipantData& participant : Participants)
        if (participant.UserID == userId)
            return &participant;
    return nullptr;
}

const ServerQuestParticipantData* ServerQuestData::findParticipant(const std::string& userId) const
{
    // Casting const away is sound only as long as the other overload does nothing but search.
    return const_cast<ServerQuestData*>(this)->findParticipant(userId);
}

// Pointers into Participants in list order, not copies; they hold only while that list is
// unchanged.
std::vector<const ServerQuestParticipantData*> ServerQuestData::getParticipants() const
{
    std::vector<const ServerQuestParticipantData*> all;
    for (const ServerQuestParticipantData& participant : Participants)
        all.push_back(&participant);
    return all;
}

std::vector<std::vector<const ServerQuestParticipantData*>> ServerQuestData::getRanking() const
{
    std::vector<const ServerQuestParticipantData*> sorted = getParticipants();
    // Stable, so that equal progress keeps the list's order on every device.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->QuestProgress > b->QuestProgress; });
    std::vector<std::vector<const ServerQuestParticipantData*>> groups;
    // Sorting has put equal progress side by side, so comparing with the last group is enough.
    // Progress 5, 9, 5 gives the groups {9} and {5, 5}. The empty test must come first, as back()
    // needs an element.
    for (const ServerQuestParticipantData* participant : sorted) {
        if (groups.empty() || groups.back().back()->QuestProgress != participant->QuestProgress)
            groups.emplace_back();
        groups.back().push_back(participant);
    }
    return groups;
}

int ServerQuestData::getTotalProgress() const
{
    // With a 32-bit int, two participants at 2000000000 sum to 4000000000 here and come back as
    // INT_MAX instead of a negative number.
    long long total = 0;
    for (const ServerQuestParticipantData& participant : Participants)
        total += participant.QuestProgress;
    return static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

int ServerQuestData::getParticipantPercent(const std::string& userId) const
{
    const ServerQuestParticipantData* participant = findParticipant(userId);
    const ChallengeDefinition* target = goal();
    if (!participant || !target)
        return -1;
    // A goal of nothing is met by anyone.
    if (target->targetCount <= 0)
        return 100;
    // The casts keep the fraction that integer division would drop: 1 of 3 is 33.3 and gives 34.
    // Nothing caps the result, so 15 of 10 gives 150.
    return static_cast<int>(
        std::ceil(static_cast<float>(participant->QuestProgress) / static_cast<float>(target->targetCount) * 100.0f));
}

bool ServerQuestData::hasParticipantUpdatedProgress(const std::string& userId) const
{
    const ServerQuestParticipantData* participant = findParticipant(userId);
    return participant && participant->ProgressUpdated;
}

// The sum is formed in long long and clamped before it is stored, so it cannot wrap. An unknown id
// changes nothing.
void ServerQuestData::addParticipantProgress(const std::string& userId, int amount)
{
    for (ServerQuestParticipantData& participant : Participants)
        if (participant.UserID == userId)
            participant.QuestProgress = static_cast<int>(
                std::clamp<long long>(static_cast<long long>(participant.QuestProgress) + amount, INT_MIN, INT_MAX));
}

void ServerQuestData::setProgressUpdated(const std::string& userId, bool updated)
{
    for (ServerQuestParticipantData& participant : Participants)
        if (participant.UserID == userId)
            participant.ProgressUpdated = updated;
}

void ServerQuestData::setRewardCollected(const std::string& userId, bool collected)
{
    for (ServerQuestParticipantData& participant : Participants)
        if (participant.UserID == userId)
            participant.RewardCollected = collected;
}

// The entry already in the list wins over the new one. The participant limit is not checked here
// but in canJoin.
void ServerQuestData::addParticipant(const ServerQuestParticipantData& participant)
{
    if (!findParticipant(participant.UserID))
        Participants.push_back(participant);
}

bool ServerQuestData::canJoin(const std::string& userId) const
{
    return static_cast<int>(Participants.size()) < kMaxParticipants && !findParticipant(userId);
}

// The only step made is from 1 to 2; a quest in any other state stays as it is, so repeated calls
// do no harm.
void ServerQuestData::updateState()
{
    const ChallengeDefinition* target = goal();
    if (QuestState != 1 || !target)
        return;
    const auto updated = std::count_if(Participants.begin(), Participants.end(),
                                       [](const ServerQuestParticipantData& p) { return p.ProgressUpdated; });
    // With a limit of 5 this needs five participants who have played. If four of four have, the
    // quest runs on, since a fifth may still join, unless their total already meets the target.
    if (updated > kMaxParticipants - 1 || getTotalProgress() >= target->targetCount)
        QuestState = 2;
}

// State 2 alone doesn't prove success, as updateState also sets it when everyone has played; hence
// the total is compared again. A quest in state 3 gives false whatever its total.
bool ServerQuestData::isGoalReached() const
{
    const ChallengeDefinition* target = goal();
    return QuestState == 2 && target && getTotalProgress() >= target->targetCount;
}

ServerQuestData ServerQuestData::merge(const ServerQuestData& local, const ServerQuestData& other,
                                       const std::string& userId)
{
    // Only two set and differing ids mean different quests; if either is empty, both are treated
    // as copies of one quest and merged below.
    if (!local.QuestID.empty() && !other.QuestID.empty() && local.QuestID != other.QuestID) {
        // The player must take part. A running quest needs them until their progress is in, an
        // ended one until their reward is collected.
        auto needsPlayer = [&](const ServerQuestData& quest, int state) {
            const ServerQuestParticipantData* player = quest.findParticipant(userId);
            if (quest.QuestState != state || !player)
                return false;
            return state == 1 ? !player->ProgressUpdated : !player->RewardCollected;
        };
        // A running quest goes before an ended one, and local before other within a state. If
        // local is in state 2 with its reward uncollected and other is running and unplayed, other
        // is returned.
        for (int state : {1, 2, 3}) {
            if (needsPlayer(local, state))
                return local;
            if (needsPlayer(other, state))
                return other;
        }
        return local;
    }

    ServerQuestData merged;
    merged.QuestID = !local.QuestID.empty() ? local.QuestID : other.QuestID;
    merged.QuestDefinitionID = local.QuestDefinitionID != -1 ? local.QuestDefinitionID : other.QuestDefinitionID;
    // State 2 wins even over 3; otherwise the higher number does, so 1 and 3 give 3, and -1 and 1
    // give 1.
    merged.QuestState = (local.QuestState == 2 || other.QuestState == 2) ? 2 : std::max(local.QuestState, other.QuestState);
    // The longer list sets who is in the result and in what order; on equal length that is
    // local's.
    const bool localLonger = local.Participants.size() >= other.Participants.size();
    const ServerQuestData& walked = localLonger ? local : other;
    const ServerQuestData& looked = localLonger ? other : local;
    for (const ServerQuestParticipantData& participant : walked.Participants) {
        const ServerQuestParticipantData* match = looked.findParticipant(participant.UserID);
        merged.Participants.push_back(match ? ServerQuestParticipantData::merge(participant, *match) : participant);
    }
    return merged;
}
