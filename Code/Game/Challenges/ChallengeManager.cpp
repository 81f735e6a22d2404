/*
 * Routes work on challenges to the manager of their category and gives a neutral answer when that
 * manager is absent. Generic and story challenges share the village manager; endless, caravan and
 * royal quest ones have their own. AddChallenge hands a definition to its manager and indexes it
 * in mmChallenges, which the lookups by id and the puzzle skipping use. Royal quest calls go
 * through royalQuests(), which is null while the feature is off; the plain forwarding methods then
 * give null, 0, false or an empty value, or do nothing. create() must run before getInstance()
 * gives a hub.
 */
#include "Challenges/ChallengeManager.h"

#include <algorithm>

#include "Challenges/CaravanChallengeManager.h"
#include "Challenges/EndlessChallengeManager.h"
#include "Challenges/RoyalQuestsManager.h"
#include "Challenges/VillageChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Profile/Profile.h"
#include "Social/SocialManager.h"
#include "kiln/base/Log.h"

namespace {

ChallengeManager* s_challengeManagerHub = nullptr;

} // namespace

ChallengeManager* ChallengeManager::getInstance()
{
    return s_challengeManagerHub;
}

// A second call changes nothing. The pointer is set before CreateManagers runs, so getInstance()
// already answers while the managers are being built.
void ChallengeManager::create()
{
    if (s_challengeManagerHub)
        return;
    s_challengeManagerHub = new ChallengeManager();
    s_challengeManagerHub->CreateManagers();
}

void ChallengeManager::destroy()
{
    delete s_challengeManagerHub;
    s_challengeManagerHub = nullptr;
}

ChallengeManager::ChallengeManager()
{
    StartListening();
}

void ChallengeManager::CreateManagers()
{
    // These three get the hub's pointer, so the hub must outlive them; its destructor deletes them
    // before its own members go.
    mpVillageManager = new VillageChallengeManager(this);
    mpVillageManager->StartListening();
    mpEndlessManager = new EndlessChallengeManager(this);
    mpEndlessManager->StartListening();
    mpCaravanManager = new CaravanChallengeManager(this);
    mpCaravanManager->StartListening();
    // Registered for its events only while royal quests are switched on.
    mpRoyalQuestsManager = new RoyalQuestsManager();
}

ChallengeManager::~ChallengeManager()
{
    delete mpVillageManager;
    delete mpEndlessManager;
    delete mpCaravanManager;
    delete mpRoyalQuestsManager;
    mmChallenges.clear();
}

bool ChallengeManager::AreRoyalQuestsEnabled()
{
    return RoyalQuestsManager::IsEnabled();
}

// Stricter than the switch alone: a social framework is needed too. The forwarding methods for
// royal quests test only the switch.
bool ChallengeManager::AreRoyalQuestsAvailable()
{
    return SocialManager::isAnySocialFrameworkAvailable() && AreRoyalQuestsEnabled();
}

void ChallengeManager::RegisterEventTypes()
{
    addEventListener(this, kORVEventId232);
}

bool ChallengeManager::HandleEvent(const ORVEvent* event)
{
    if (event && event->GetType() == kORVEventId232 && mpVillageManager)
        mpVillageManager->OnChallengeStatesRequested();
    return false;
}

// The manager object exists even while the feature is off, and this is what hides it. The switch
// is read at each call, so callers take the pointer once, test it and don't keep it.
RoyalQuestsManager* ChallengeManager::royalQuests() const
{
    return AreRoyalQuestsEnabled() ? mpRoyalQuestsManager : nullptr;
}

// Null comes back for an unknown category, for the combined story and generic type, and for royal
// quests while switched off, so the result must be tested.
ChallengeManagerInterface* ChallengeManager::GetManagerForChallengeType(int category) const
{
    switch (category) {
    case ChallengeCategoryGeneric:
    case ChallengeCategoryStory:
        return mpVillageManager;
    case ChallengeCategoryEndless:
        return mpEndlessManager;
    case ChallengeCategoryCaravan:
        return mpCaravanManager;
    case ChallengeCategoryRoyalQuest:
        return royalQuests();
    default:
        return nullptr;
    }
}

// Ids are shared by all categories: once a generic challenge 12 is in, an endless one with id 12
// is refused, and false tells the caller that it wasn't taken.
bool ChallengeManager::AddChallenge(ChallengeDefinition* challenge)
{
    if (!challenge || mmChallenges.count(challenge->id))
        return false;
    // While royal quests are off, their goals have no manager and go to mvUnmanaged, yet they
    // still enter the index.
    RoyalQuestsManager* quests = challenge->category == ChallengeCategoryRoyalQuest ? royalQuests() : nullptr;
    if (quests) {
        // A royal quest's goal that no quest names is no goal of anything.
        if (!quests->TakeChallenge(challenge)) {
            kiln::log("ChallengeManager: royal quest challenge %d names no royal quest (key %d); not kept",
                      challenge->id, challenge->owner);
            return false;
        }
    } else if (ChallengeManagerInterface* manager = GetManagerForChallengeType(challenge->category))
        manager->AddChallenge(challenge);
    else
        mvUnmanaged.emplace_back(challenge);
    mmChallenges.emplace(challenge->id, challenge);
    return true;
}

// ---- Loading and saving

int ChallengeManager::LoadEndlessChallenges()
{
    return mpEndlessManager ? mpEndlessManager->Load() : 3;
}

int ChallengeManager::LoadCaravanChallenges()
{
    return mpCaravanManager ? mpCaravanManager->Load() : 3;
}

// Switched off, this answers 0, whereas the endless and caravan loaders answer 3 when they have no
// manager.
int ChallengeManager::LoadRoyalQuests()
{
    RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->Load() : 0;
}

void ChallengeManager::SaveRoyalQuests()
{
    if (RoyalQuestsManager* quests = royalQuests())
        quests->Save();
}

// The manager writes into the caller's JSON object; with rapidjson the allocator has to be that of
// the document the object belongs to.
void ChallengeManager::SaveVillageChallenges(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator)
{
    if (mpVillageManager)
        mpVillageManager->Save(object, allocator);
}

void ChallengeManager::SetCurrentVillage(VillageDefinition* village)
{
    if (mpVillageManager)
        mpVillageManager->SetCurrentVillage(village);
}

int ChallengeManager::LoadVillageChallenges(const rapidjson::Value& object)
{
    return mpVillageManager ? mpVillageManager->Load(object) : 3;
}

// ---- Queries

ChallengeDefinition* ChallengeManager::GetChallengeDefinition(int id) const
{
    const auto it = mmChallenges.find(id);
    return it == mmChallenges.end() ? nullptr : it->second;
}

std::vector<ChallengeDefinition*>* ChallengeManager::GetChallengeList(int listType, int villageId) const
{
    // The combined type gets no list of its own here; story and generic have to be asked for
    // separately.
    if (listType == ChallengeCategoryStoryAndGeneric)
        return nullptr;
    ChallengeManagerInterface* manager = GetManagerForChallengeType(listType);
    return manager ? manager->GetChallengeList(listType, villageId) : nullptr;
}

// The village affects the choice only for endless challenges, where -1 gives null before the
// manager is asked. Royal quest goals can't be fetched by position here.
ChallengeDefinition* ChallengeManager::GetChallengeAt(int index, int listType, int villageId) const
{
    switch (listType) {
    case ChallengeCategoryGeneric:
    case ChallengeCategoryStory:
        return mpVillageManager ? mpVillageManager->GetChallengeAt(index, listType, villageId) : nullptr;
    case ChallengeCategoryEndless:
        return villageId != -1 && mpEndlessManager ? mpEndlessManager->GetChallengeAt(index, listType, villageId)
                                                   : nullptr;
    case ChallengeCategoryCaravan:
        return mpCaravanManager ? mpCaravanManager->GetChallengeAt(index, listType, villageId) : nullptr;
    default:
        return nullptr;
    }
}

int ChallengeManager::GetChallengesCount(int listType, int villageId) const
{
    switch (listType) {
    case ChallengeCategoryGeneric:
    case ChallengeCategoryStory:
        return mpVillageManager ? mpVillageManager->GetActiveCount(listType) : 0;
    case ChallengeCategoryEndless:
        return villageId != -1 && mpEndlessManager ? mpEndlessManager->GetChallengesCount(villageId) : 0;
    case ChallengeCategoryCaravan:
        return mpCaravanManager ? mpCaravanManager->GetActiveCount() : 0;
    default:
        return 0;
    }
}

// The combined story and generic type is accepted here, although GetChallengesCount gives 0 for
// it. Caravan challenges count 0; AreAllCaravanChallengesCompleted answers for them.
int ChallengeManager::GetCompletedChallengesCount(int listType, int villageId) const
{
    switch (listType) {
    case ChallengeCategoryGeneric:
    case ChallengeCategoryStory:
    case ChallengeCategoryStoryAndGeneric:
        return mpVillageManager ? mpVillageManager->GetCompletedCount(listType) : 0;
    case ChallengeCategoryEndless:
        return villageId != -1 && mpEndlessManager ? mpEndlessManager->GetCompletedCount(villageId) : 0;
    default:
        return 0;
    }
}

// An unknown id gives -1, which sets it apart from a known challenge whose count is still 0.
int ChallengeManager::GetChallengeCurrentCount(int challengeId) const
{
    const ChallengeDefinition* challenge = GetChallengeDefinition(challengeId);
    if (!challenge)
        return -1;
    // A royal quest goal's count comes from the quest's progress. While the feature is off, the
    // test falls through to the definition's own CurrentCount.
    if (challenge->category == ChallengeCategoryRoyalQuest)
        if (const RoyalQuestsManager* quests = royalQuests())
            return quests->GetQuestProgressForChallenge(challengeId);
    return challenge->CurrentCount;
}

int ChallengeManager::GetRemainingStoryChallengesCount(int listType) const
{
    return listType == ChallengeCategoryStory && mpVillageManager ? mpVillageManager->GetStoryChallengesRemaining() : 0;
}

int ChallengeManager::GetGenericPoolCount() const
{
    return mpVillageManager ? mpVillageManager->GetGenericPoolCount() : 0;
}

std::vector<ChallengeDefinition*> ChallengeManager::GetCompletedGenericChallenges() const
{
    return mpVillageManager ? mpVillageManager->GetCompletedGenericChallenges() : std::vector<ChallengeDefinition*>();
}

int ChallengeManager::GetCurrentEndlessTier(int listType, int villageId) const
{
    return listType == ChallengeCategoryEndless && mpEndlessManager ? mpEndlessManager->GetCurrentTier(villageId) : -1;
}

// False also covers a wrong list type or a missing manager, so it doesn't prove that something is
// left to claim.
bool ChallengeManager::AreAllEndlessChallengesClaimed(int listType, int villageId) const
{
    return listType == ChallengeCategoryEndless && mpEndlessManager && mpEndlessManager->AreAllClaimed(villageId);
}

bool ChallengeManager::AreAllCaravanChallengesCompleted() const
{
    return mpCaravanManager && mpCaravanManager->AreAllActiveCompleted();
}

CaravanDefinition* ChallengeManager::GetActiveCaravanDefinition() const
{
    return mpCaravanManager ? mpCaravanManager->GetActiveCaravan() : nullptr;
}

// ---- Actions

bool ChallengeManager::ClaimChallenge(ChallengeDefinition* challenge)
{
    // ChallengeCell::Claim passes this result on to the reward button, so a missing manager gives
    // false and nothing is paid. Caravan and endless challenges are picked out first, and the
    // remaining categories go to the village manager.
    if (!challenge)
        return false;
    if (challenge->category == ChallengeCategoryCaravan)
        return mpCaravanManager && mpCaravanManager->ClaimChallenge(challenge);
    if (challenge->category == ChallengeCategoryEndless)
        return mpEndlessManager && mpEndlessManager->ClaimChallenge(challenge);
    return mpVillageManager && mpVillageManager->ClaimChallenge(challenge);
}

// The village is used only for endless challenges; the generic purge takes none, and other types
// are left alone.
void ChallengeManager::PurgeUnavailableChallenges(int listType, int villageId)
{
    if (listType == ChallengeCategoryGeneric && mpVillageManager)
        mpVillageManager->PurgeUnavailableChallenges();
    else if (listType == ChallengeCategoryEndless && mpEndlessManager)
        mpEndlessManager->PurgeUnavailableChallenges(villageId);
}

// For reward kind 3 the value is a puzzle id, not an amount. For puzzle 12 a challenge with
// rewards (1, 100) and (3, 12) is marked in the profile, while one with just (3, 15) isn't. Only
// challenges already added are seen.
void ChallengeManager::SkipChallengesRewarding(int puzzleId) const
{
    Profile* profile = Profile::getInstance();
    if (!profile)
        return;
    for (const auto& [id, challenge] : mmChallenges)
        for (const auto& [kind, value] : challenge->rewards)
            if (kind == 3 && value == puzzleId) {
                profile->AddOneTimeChallengeToSkip(id);
                break;
            }
}

// The skip marks are in the profile before either manager purges, so a purge can take them into
// account. Endless challenges are purged just for the current village.
void ChallengeManager::OnPuzzleUnlocked(int puzzleId)
{
    SkipChallengesRewarding(puzzleId);
    if (mpVillageManager)
        mpVillageManager->PurgeUnavailableChallenges();
    if (const Profile* profile = Profile::getInstance(); profile && mpEndlessManager)
        mpEndlessManager->PurgeUnavailableChallenges(profile->CurrentVillage);
}

// Sets the marks again from every unlocked puzzle, which also reaches challenges added after a
// puzzle was unlocked. Each puzzle walks the whole index, so the cost is puzzles times challenges;
// nothing is purged here.
void ChallengeManager::RefreshSkippedChallenges()
{
    const Profile* profile = Profile::getInstance();
    if (!profile)
        return;
    for (int puzzle : profile->UnlockedPuzzles)
        SkipChallengesRewarding(puzzle);
}

// ---- Royal quests

RoyalQuestDefinition* ChallengeManager::GetActiveRoyalQuestDefinition() const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->GetActiveQuestDefinition() : nullptr;
}

RoyalQuestProgress* ChallengeManager::GetActiveRoyalQuest() const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->GetActiveProgressRecord() : nullptr;
}

int ChallengeManager::GetActiveRoyalQuestUserProgress() const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->GetOwnProgressInActiveQuest() : 0;
}

// The record stays owned by the royal quests manager; the pointer is good only as long as that
// manager keeps the record. Null means no match or the feature being off.
RoyalQuestProgress* ChallengeManager::FindRoyalQuest(const std::string& questId) const
{
    const RoyalQuestsManager* quests = royalQuests();
    if (!quests)
        return nullptr;
    for (const auto& record : quests->GetProgressRecords())
        if (record->quest.QuestID == questId)
            return record.get();
    return nullptr;
}

RoyalQuestProgress* ChallengeManager::FindRoyalQuestProgressByOwner(const std::string& ownerId) const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->FindProgressByOwner(ownerId) : nullptr;
}

std::string ChallengeManager::GetRoyalQuestsUserID() const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->GetUserID() : std::string();
}

// While royal quests are off the started quest is dropped without a message, as in the other calls
// here that return nothing.
void ChallengeManager::StartRoyalQuest(const std::string& userId, const ServerQuestData& quest)
{
    if (RoyalQuestsManager* quests = royalQuests())
        quests->OnQuestStarted(userId, quest);
}

void ChallengeManager::JoinRoyalQuest(const std::string& userId, const ServerQuestData& quest)
{
    if (RoyalQuestsManager* quests = royalQuests())
        quests->OnQuestJoined(userId, quest);
}

bool ChallengeManager::AddFinishedRoyalQuest(const std::string& userId, const ServerQuestData& quest)
{
    RoyalQuestsManager* quests = royalQuests();
    return quests && quests->OnQuestRewardCollected(userId, quest);
}

void ChallengeManager::AddAbandonedRoyalQuest(const std::string& userId, const ServerQuestData& quest)
{
    if (RoyalQuestsManager* quests = royalQuests())
        quests->OnQuestAbandoned(userId, quest);
}

void ChallengeManager::MarkRoyalQuestNotificationSeen(const std::string& questId)
{
    if (RoyalQuestsManager* quests = royalQuests())
        quests->MarkQuestNotificationSeen(questId);
}

void ChallengeManager::ForgetRoyalQuestNotification(const std::string& questId)
{
    if (RoyalQuestsManager* quests = royalQuests())
        quests->ForgetQuestNotification(questId);
}

void ChallengeManager::ApplyForgottenRoyalQuestNotifications()
{
    if (RoyalQuestsManager* quests = royalQuests())
        quests->PruneSeenQuestNotifications();
}

void ChallengeManager::MarkRoyalQuestSeenOnTheList(const std::string& questId)
{
    if (RoyalQuestsManager* quests = royalQuests())
        quests->MarkQuestSeenOnList(questId);
}

std::vector<RoyalQuestDefinition*> ChallengeManager::GetRolledRoyalQuestDefinitions() const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->GetQuestsToBeStarted() : std::vector<RoyalQuestDefinition*>();
}

void ChallengeManager::RollRoyalQuests(int count)
{
    if (RoyalQuestsManager* quests = royalQuests())
        quests->RollQuestsToBeStarted(count);
}

void ChallengeManager::RefreshFriendsRoyalQuests()
{
    if (RoyalQuestsManager* quests = royalQuests())
        quests->BuildQuestList();
}

// Points to the manager's own list, which RefreshFriendsRoyalQuests has rebuilt, so pointers to
// its entries shouldn't be kept across a refresh. Null means switched off, which differs from an
// empty list.
const std::vector<ServerQuestData>* ChallengeManager::GetFriendsRoyalQuests() const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests ? &quests->GetQuestList() : nullptr;
}

ServerQuestData* ChallengeManager::GetRandomQuestAlmostFinished()
{
    RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->GetRandomQuestAlmostFinished() : nullptr;
}

ServerQuestData* ChallengeManager::GetRandomQuestOneSpotLeft()
{
    RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->GetRandomQuestOneSpotLeft() : nullptr;
}

ServerQuestData* ChallengeManager::GetRandomQuestNotSeenOnTheList()
{
    RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->GetRandomQuestNotSeenOnTheList() : nullptr;
}

void ChallengeManager::IncreaseRoyalQuestsJoinedToday()
{
    if (RoyalQuestsManager* quests = royalQuests())
        quests->IncreaseQuestsJoinedDaily();
}

bool ChallengeManager::CanJoinMoreRoyalQuestsToday() const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests && quests->CanJoinMoreQuestsToday();
}

int ChallengeManager::GetMaxRoyalQuestsJoinedDaily() const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->GetMaxQuestsJoinedDaily() : 0;
}

int ChallengeManager::GetRoyalQuestsJoinedToday() const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->GetQuestsJoinedDailyCount() : 0;
}

// Clamped at 0 in case more were joined than the maximum: 5 allowed and 3 joined leave 2, while 6
// joined leave 0 and not -1. Switched off, both parts are 0.
int ChallengeManager::GetRemainingRoyalQuestsToday() const
{
    return std::max(0, GetMaxRoyalQuestsJoinedDaily() - GetRoyalQuestsJoinedToday());
}

int ChallengeManager::GetBuyMoreRoyalQuestsPrice() const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->GetBuyMoreQuestsPrice() : 0;
}

bool ChallengeManager::BuyMoreRoyalQuestsPerDay()
{
    RoyalQuestsManager* quests = royalQuests();
    return quests && quests->BuyMoreQuestsPerDay();
}

// Tells only whether the purchase is still unused; the price isn't looked at.
bool ChallengeManager::CanBuyMoreRoyalQuestsPerDay() const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests && !quests->HasBoughtMoreQuestsPerDay();
}

// 0 is the answer while royal quests are off and isn't a time to count down to.
uint64_t ChallengeManager::GetRoyalQuestsRefreshTime() const
{
    const RoyalQuestsManager* quests = royalQuests();
    return quests ? quests->GetNextRefreshTime() : 0;
}

// The caravan manager's type is announced first, then the stage's start with the caravan as its
// data. Swapped, the start would go out before the activation of the manager it is meant for. For
// null neither event is sent.
void ChallengeManager::StartCaravanStage(CaravanDefinition* caravan)
{
    if (!caravan)
        return;
    dispatchEvent(new ORVEvent("activate given challenge manager", kORVEventActivateGivenChallengeManager,
                               new ORVEventData<int>(ChallengeManagerTypeCaravan)));
    dispatchEvent(new ORVEvent("Activate caravan tier", kORVEventCaravanStart,
                               new ORVEventData<CaravanDefinition*>(caravan)));
}
