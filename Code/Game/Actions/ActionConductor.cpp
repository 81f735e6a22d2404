/*
 * Carries out numbered actions on the profile, on the definitions or by dispatching events, and
 * answers four kinds of game event. PerformAction settles some codes itself and passes the rest to
 * the village it was given. Events come in through HandleEvent, which picks one of three private
 * handlers by type. The single object lives in s_instance and hears events only while the current
 * dispatcher lists it, so getInstance and RegisterAgain check that before they start listening
 * again.
 */
#include "Actions/ActionConductor.h"

#include <algorithm>
#include <cmath>

#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Server/ServerDataManager.h"
#include "Gifts/GiftMessengerManager.h"
#include "Profile/Profile.h"
#include "Time/TimeManager.h"
#include "kiln/base/Log.h"

namespace {

ActionConductor* s_instance = nullptr;

// The event type numbers listened for; the first also serves IsRegistered as its probe.
constexpr int kFriendsListRefreshed = 243;
constexpr int kLeaderboardsRefreshed = 244;
constexpr int kResearchComplete = 174;
constexpr int kXPBonusAdded = 315;
// The experience-bonus boost's timed event, and the two notification tags.
constexpr uint64_t kBoostTimedEvent = 8;
constexpr uint64_t kBonusLowTag = SystemNotificationsManager::kXPBonusLowTimeTag;
constexpr uint64_t kBonusFinishedTag = SystemNotificationsManager::kXPBonusFinishedTag;

// Guards the casts to int in PerformAction, since casting a float out of range is undefined
// behaviour. The upper bound is 2^31 and strict, because a float cannot hold 2147483647; the
// largest value that passes is 2147483520.
bool fitsInt(float value)
{
    return std::isfinite(value) && value > -2147483648.0f && value < 2147483648.0f;
}

} // namespace

ActionConductor* ActionConductor::getInstance()
{
    if (!s_instance) {
        s_instance = new ActionConductor();
        s_instance->StartListening();
    } else if (!s_instance->IsRegistered()) {
        s_instance->StartListening();
    }
    return s_instance;
}

void ActionConductor::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

void ActionConductor::RegisterAgain()
{
    if (s_instance && !s_instance->IsRegistered())
        s_instance->StartListening();
}

ActionConductor::ActionConductor() = default;

ActionConductor::~ActionConductor()
{
    // The dispatcher holds plain pointers to its listeners, so this one has to leave before its
    // memory goes.
    removeEventListenerFromAllTypes(this);
}

bool ActionConductor::IsRegistered() const
{
    const ORVEventDispatcher* dispatcher = ORVEventDispatcher::getInstance();
    if (!dispatcher)
        return false;
    // One type stands for all four, because RegisterEventTypes adds them together. A type added
    // there needs no change here, but this one must stay registered.
    const auto listeners = dispatcher->listenersOf(kFriendsListRefreshed);
    return std::find(listeners.begin(), listeners.end(), this) != listeners.end();
}

void ActionConductor::RegisterEventTypes()
{
    addEventListener(this, kFriendsListRefreshed);
    addEventListener(this, kLeaderboardsRefreshed);
    addEventListener(this, kResearchComplete);
    addEventListener(this, kXPBonusAdded);
}

void ActionConductor::PerformAction(int code, VillageDefinition* village, float first, float second)
{
    // Both numbers are checked whatever the code uses, so a NaN in an unused second parameter
    // still stops the action, and the village does not get it either.
    if (!fitsInt(first) || !fitsInt(second)) {
        kiln::log("ActionConductor::PerformAction: action %i refused: parameter out of range (%f, %f)", code,
                  static_cast<double>(first), static_cast<double>(second));
        return;
    }
    // The cast cuts towards zero: 2.9 becomes 2 and 0.5 becomes 0. Code 70 therefore reads 0.5 as
    // off, while code 34 tests the float itself and reads it as on.
    const int i1 = static_cast<int>(first);
    const int i2 = static_cast<int>(second);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    Profile* profile = Profile::getInstance();
    // Stays false for codes settled here, so that the village does not run them a second time.
    bool forward = false;
    switch (code) {
    case 34:
        dispatchEvent(new ORVEventActivateChallanges(new ORVEventData<bool>(first != 0.0f)));
        break;
    case 39:
        if (profile)
            profile->UnlockCollection(i1);
        break;
    case 46:
        if (store)
            store->accumulated_value += static_cast<float>(i1);
        break;
    case 65: {
        // An unknown id or missing definitions give a null dialog, and the event still goes out
        // with it.
        DialogDefinition* dialog = store ? store->GetDialogDefinition(i1) : nullptr;
        dispatchEvent(new ORVEventDisplayDialog(new DisplayDialogData(dialog, -1, nullptr, nullptr)));
        break;
    }
    case 69:
        dispatchEvent(new ORVEventEnableRoyalQuestsByLevel(new ActionIntBoolData(i1, second != 0.0f)));
        break;
    case 70:
        if (profile)
            profile->ShowLeaderboardsIcon = i1 > 0;
        break;
    case 82:
        if (profile)
            profile->AddEntityLimitBonusToAll(i1);
        break;
    case 83:
        if (profile)
            profile->AddEntityLimitBonus(i1, i2);
        break;
    case 84:
        if (profile)
            profile->SetFinishedVillageEnabled(i1, i2 > 0);
        break;
    case 85: {
        // Set before the lookups, so the village hears of the code even when the entity is unknown
        // or there is no profile.
        forward = true;
        EntityDefinition* entity = store ? store->GetEntityDefinition(i1) : nullptr;
        if (!entity || !profile)
            break;
        if (entity->entityType == 2) {
            // Asked before the worker is added: the entity is marked new only if the profile did
            // not have that worker yet.
            if (!profile->HasWorker(i1)) {
                profile->AddWorkers(i1, 0);
                entity->isNew = true;
            } else {
                profile->AddWorkers(i1, 0);
            }
        } else if (entity->entityType == 3) {
            profile->UnlockTool(i1);
        }
        break;
    }
    default:
        forward = true;
        break;
    }
    // The village gets the floats as they came, not the truncated integers. Without a village a
    // forwarded code ends here.
    if (forward && village)
        village->HandleAction(code, first, second);
}

bool ActionConductor::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    switch (event->GetType()) {
    case kFriendsListRefreshed:
    case kLeaderboardsRefreshed:
        OnFriendsRefreshed(event);
        break;
    case kResearchComplete:
        OnResearchComplete(event);
        break;
    case kXPBonusAdded:
        OnExperienceBonusAdded();
        break;
    default:
        break;
    }
    return false;
}

void ActionConductor::OnFriendsRefreshed(const ORVEvent* event)
{
    Profile* profile = Profile::getInstance();
    if (!profile)
        return;
    // A missing or false payload skips the update but still leads to the event at the end.
    const auto* payload = event->GetDataAs<ORVEventData<bool>>();
    if (payload && payload->GetValue()) {
        std::vector<std::string> ids;
        for (const ServerUserKingdomData& entry : ServerDataManager::getInstance()->getLeaderboardData(false))
            ids.push_back(entry.UserID);
        // The full list is stored before the known ids are stripped from the copy. With A, B and C
        // on the board and B already seen, FriendList gets all three, while the gifts and the seen
        // list get A and C.
        profile->FriendList = ids;
        profile->AddExperienceBonus(0.0);
        std::erase_if(ids, [&](const std::string& id) {
            return std::find(profile->SeenFriendsList.begin(), profile->SeenFriendsList.end(), id) !=
                   profile->SeenFriendsList.end();
        });
        if (GiftMessengerManager* gifts = GiftMessengerManager::getInstance())
            gifts->AddNewFriends(ids);
        profile->AddSeenFriends(ids);
    }
    dispatchEvent(new ORVEvent("", kORVEventFriendXPBonusRefreshed));
}

void ActionConductor::OnResearchComplete(const ORVEvent* event)
{
    const auto* payload = event->GetDataAs<PuzzleResearchedData>();
    DefinitionsManager* store = DefinitionsManager::getInstance();
    Profile* profile = Profile::getInstance();
    if (!payload || !store || !profile)
        return;
    // The crest table names its unlock condition in column 2 and the
    // condition's value in column 3; 3 is research of that puzzle.
    for (const auto& [id, crest] : store->GetCrests()) {
        // More than one crest may wait for the same puzzle, so the loop does not stop at a match.
        // A value outside 1 to 269 never unlocks, even if the event carries that same number.
        const int value = crest->ConditionValue();
        if (crest->ConditionType() == CrestDefinition::kResearchCondition && value >= 1 && value <= 269 &&
            value == payload->mPuzzleId)
            profile->UnlockCrest(id);
    }
}

void ActionConductor::OnExperienceBonusAdded()
{
    TimeManager* time = TimeManager::getInstance();
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!time)
        return;
    const float remaining = time->GetRemainingTime(kBoostTimedEvent);
    // Written as a negation so that NaN also ends here.
    if (!(remaining > 0.0f))
        return;
    const int64_t now = TimeManager::GetCurrentTime();
    // Without definitions the fraction is 0, which passes the check below and makes the low-time
    // reminder due at once.
    float fraction = store ? store->xp_bonus_reminder_fraction : 0.0f;
    if (!std::isfinite(fraction) || fraction < 0.0f || fraction > 1.0f) {
        kiln::log("ActionConductor: reminder fraction %f is not between 0 and 1; reminding at the end",
                  static_cast<double>(fraction));
        fraction = 1.0f;
    }
    SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance();
    if (!notifications)
        return;
    // Each reminder is cancelled before it is set again, because a bonus added during a running
    // boost moves the end. With 3600 remaining and a fraction of 0.75, the low-time reminder falls
    // at now + 2700 and the finished one at now + 3600.
    notifications->cancelLocalNotification(kBonusLowTag);
    notifications->tryToScheduleXPBonusLowTimeNotification(static_cast<long>(now + static_cast<int64_t>(remaining * fraction)),
                                                           kBonusLowTag, true);
    notifications->cancelLocalNotification(kBonusFinishedTag);
    notifications->tryToScheduleXPBonusFinishedNotification(static_cast<long>(now + static_cast<int64_t>(remaining)),
                                                            kBonusFinishedTag, false);
}
