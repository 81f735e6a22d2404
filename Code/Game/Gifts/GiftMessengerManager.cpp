/*
 * Runs the exchange of presents between friends: a pool of messengers that sending uses up, and
 * four sets and a friend-to-tool map that tell which presents wait. Trips are events in
 * TimeManager; the constructor counts the pool back from them and OnTimeEvent brings messengers
 * home. News of presents enters through HandleEvent, and receivePresent collects them and ends in
 * FinishReceive, which runs the caller's grant inside a save transaction. Server replies can come
 * after the manager is gone, so their callbacks test mpAlive before touching a member. Save writes
 * the sets and the map, not the pool.
 */
#include "Gifts/GiftMessengerManager.h"

#include <cstdlib>

#include <rapidjson/document.h>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEvents.h"
#include "Helpers/GameRandom.h"
#include "Helpers/JsonHelpers.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Server/ServerDataManager.h"
#include "Server/ServerManager.h"
#include "Server/ServerResponseData.h"
#include "Social/SocialManager.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "kiln/base/Log.h"
#include "kiln/base/JsonText.h"

namespace {

// Returns the pointer by reference so that create and destroy can set it.
GiftMessengerManager*& giftMessengerManagerInstance()
{
    static GiftMessengerManager* instance = nullptr;
    return instance;
}

// Coins count at their price, runes at 200 times theirs, other currencies at
// the default gift weight.
double giftToolWeight(const EntityDefinition& tool)
{
    // A tool for 500 coins weighs 500, one for 5 runes 5 * 200 = 1000 and is thus drawn twice as
    // often. Without the tables the default case gives 0, which keeps the tool out of the draw.
    switch (tool.priceCurrency) {
    case 1: return tool.GetPrice();
    case 2: return tool.GetPrice() * 200.0;
    default: {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        return definitions ? definitions->GetGiftWeight() : 0.0;
    }
    }
}

void logGiftEvent(const char* type, int value)
{
    FuseboxxHelper::Log("Gift", "Type", type, 43, new FuseboxxGiftData{value});
}

// Presents the server gave up between two managers (friend id to tool id)
// whose document could not be written: the next manager of this process
// takes them in.
std::map<std::string, int>& presentsKeptWhileAway()
{
    // Keyed by friend, so a second present of the same friend replaces the tool held for the
    // first.
    static std::map<std::string, int> kept;
    return kept;
}

constexpr const char* kKeptPresentsMember = "FriendsIDsWithKeptPresents";
// The friends new on the leaderboard whose welcome present waits: the
// leaderboard has recorded them as seen, so a quit must not lose them.
constexpr const char* kWelcomePresentsMember = "FriendsIDsWithWelcomePresents";

} // namespace

void GiftMessengerManager::create()
{
    // The pointer is set after the constructor has returned; while it runs, getInstance still
    // gives null.
    if (!giftMessengerManagerInstance())
        giftMessengerManagerInstance() = new GiftMessengerManager();
}

void GiftMessengerManager::destroy()
{
    delete giftMessengerManagerInstance();
    giftMessengerManagerInstance() = nullptr;
}

GiftMessengerManager* GiftMessengerManager::getInstance()
{
    return giftMessengerManagerInstance();
}

bool GiftMessengerManager::IsGiftingEnabled()
{
    // Both switches must be on, and without the tables gifting counts as off. Needs no manager, so
    // it can be asked before one exists.
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    return definitions && definitions->giftingSystemEnabled && definitions->serverFeaturesEnabled;
}

GiftMessengerManager::GiftMessengerManager()
{
    // Has to come before the held presents are taken in: Load clears the sets and the map and
    // would drop them again.
    Load();
    std::map<std::string, int> kept;
    // The swap empties the store, so a present held there is taken in by one manager and not again
    // by the next.
    kept.swap(presentsKeptWhileAway());
    for (const auto& [friendId, toolId] : kept)
        TakeKeptPresent(friendId, toolId);
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    miAvailable = miMaximum = definitions ? definitions->GetAmbasadorCount() : 0;
    TimeManager* time = TimeManager::getInstance();
    if (time) {
        // A trip that has ended but was not yet dealt with still counts as away here, because
        // OnTimeEvent adds its messenger back. With 3 messengers, one travelling and one whose
        // trip is over, the count is 1 now and 2 after the callback. The callback is therefore
        // registered after this loop; running trips alone set the earliest and latest end.
        for (int i = 0; i < miMaximum; ++i) {
            const uint64_t tag = MessengerTag(i);
            if (!time->HasEvent(tag))
                continue;
            --miAvailable;
            if (time->IsEventRunning(tag)) {
                const int64_t end = time->GetEventEndTime(tag);
                mEarliestEnd = std::min(mEarliestEnd, end);
                mLatestEnd = std::max(mLatestEnd, end);
            }
        }
        // Messengers whose trip ended while the game was closed come home now.
        time->addCallback(
            this, [this](TimeManager::TimeEvent event, bool) { return OnTimeEvent(event); }, true);
    }
    StartListening();
}

// Only loads the document: no pool, no time callback, no event types. KeepPresent uses such a
// short-lived object to change the document while there is no real manager.
GiftMessengerManager::GiftMessengerManager(DocumentOnly)
{
    Load();
}

GiftMessengerManager::~GiftMessengerManager()
{
    // The callback holds a bare this, so it must go before the object does.
    if (TimeManager* time = TimeManager::getInstance())
        time->removeCallback(this);
    if (ORVEventDispatcher::getInstance())
        removeEventListenerFromAllTypes(this);
}

void GiftMessengerManager::RegisterEventTypes()
{
    addEventListener(this, kORVEventUserPresentsRefreshed);
    addEventListener(this, kORVEventLeaderboardsRefreshed);
}

// ---- the gift tool of a friend

int GiftMessengerManager::getGiftToolIdForFriend(const std::string& friendId)
{
    // A tool once drawn stays the friend's until its entry is erased, so repeated calls agree on
    // the present. A fresh draw is not written here; it reaches the document with the next Save.
    if (const auto found = mFriendGiftMap.find(friendId); found != mFriendGiftMap.end())
        return found->second;
    const Profile* profile = Profile::getInstance();
    if (!profile || profile->Tools.empty()) {
        kiln::log("GiftMessengerManager::getGiftToolIdForFriend LOLOLOLOL you're getting gifts from                  "
                  "        friends while you still haven't unlocked any tools LOLOLOL");
        return -1;
    }
    // One pass of weighted reservoir sampling: each tool ends up chosen with
    // its share of the total weight.
    int choice = -1;
    // The running total makes one pass enough. With weights 100 and 300 the first tool is taken
    // for sure (100/100), then the second replaces it with a chance of 300/400, which leaves the
    // first its fair 100/400.
    double sum = 0.0;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    for (int toolId : profile->Tools) {
        const EntityDefinition* tool = definitions ? definitions->GetToolDefinition(toolId) : nullptr;
        if (!tool)
            continue; // a tool the tables do not know weighs nothing
        const double weight = giftToolWeight(*tool);
        sum += weight;
        // The weight test keeps a weightless tool from winning on a random 0, and the test of the
        // sum guards the division. The factor is 1 / 2^31, which brings the random number into the
        // range of the share.
        if (weight > 0 && sum > 0 && GameRandom::Next() * (1.0 / 2147483648.0) <= weight / sum)
            choice = toolId;
    }
    mFriendGiftMap[friendId] = choice;
    return choice;
}

// ---- sending

void GiftMessengerManager::sendPresent(const std::string& friendId, std::function<void(bool)> onDone)
{
    if (!IsGiftingEnabled()) {
        // Every request answers; nothing is sent.
        if (onDone)
            onDone(false);
        return;
    }
    // The weak pointer expires with the manager. It is copied into the callback, which asks it
    // before using this.
    std::weak_ptr<bool> alive = mpAlive;
    ServerManager::getInstance()->querySendPresent(
        ServerDataManager::getInstance()->getUserID(), friendId, false,
        [this, alive, friendId, onDone](const ServerResponseData* reply) {
            // Any answer but 200 reports false and leaves the pool alone, so a present that was
            // not sent costs no messenger.
            if (alive.expired() || !reply || reply->code != 200) {
                if (onDone)
                    onDone(false);
                return;
            }
            if (Fuseboxx::IsEnabled())
                logGiftEvent("sent", 0);
            // The server took the present: the messenger is on its way, and
            // the friend's row says so, whatever the refresh of the presents
            // says.
            UseMessenger();
            ServerDataManager::getInstance()->rememberSentPresent(friendId, false);
            // The inner callback captures onDone and not this, so it needs no test of its own, and
            // it reports success however the refresh ends.
            ServerDataManager::getInstance()->refreshDataUserPresents(true, [onDone](bool) {
                if (onDone)
                    onDone(true);
            });
        });
}

bool GiftMessengerManager::UseMessenger()
{
    TimeManager* time = TimeManager::getInstance();
    if (miAvailable < 1 || !time)
        return false;
    const int64_t now = TimeManager::GetCurrentTime();
    // Trips queue up: a new one starts where the last one ends, or now if that lies in the past.
    // With a travel time of 3600, a messenger sent at 1000 is back at 4600; another sent at 1600
    // is back at 8200, not at 5200.
    if (mLatestEnd < now)
        mLatestEnd = now;
    // Takes the lowest index without a running trip. The index makes the tag, and the tag is
    // shared by the time event and its notification, which lets OnTimeEvent cancel the one by the
    // other.
    int index = -1;
    for (int i = 0; i < miMaximum && index < 0; ++i)
        if (!time->IsEventRunning(MessengerTag(i)))
            index = i;
    if (index < 0)
        return false;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const int64_t travel = definitions ? definitions->GetAmbasadorTimer() : 0;
    mLatestEnd += travel;
    if (SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance())
        notifications->tryToScheduleGiftMessengerRegeneratedNotification(static_cast<long>(mLatestEnd),
                                                                          MessengerTag(index), true);
    time->StartEventEndingAt(mLatestEnd, MessengerTag(index));
    // The trip is kept by TimeManager's own save; this class's document knows nothing of the pool.
    time->Save(false);
    --miAvailable;
    // True for the first messenger out, when no earliest end is set. Later trips end behind it and
    // leave it as it is.
    if (mLatestEnd < mEarliestEnd)
        mEarliestEnd = now + travel;
    return true;
}

// ---- presents that arrive

bool GiftMessengerManager::HandleEvent(const ORVEvent* event)
{
    const int type = event->GetType();
    if (!IsGiftingEnabled() || (type != kORVEventUserPresentsRefreshed && type != kORVEventLeaderboardsRefreshed))
        return false;
    // A refresh that carries false brings no usable list and is ignored. The handler returns false
    // on every path, so listeners behind it hear the refresh as well.
    const auto* payload = event->GetDataAs<ORVEventData<bool>>();
    const Profile* profile = Profile::getInstance();
    if (!payload || !payload->GetValue() || !profile || !profile->CanShowLeaderboardsIcon()
        || !SocialManager::isAnySocialFrameworkAvailable() || !IsGiftingAvailable())
        return false;
    ServerDataManager* data = ServerDataManager::getInstance();
    bool added = false;
    // Both kinds of refresh go through the whole list, since a sender passed over for not being on
    // the leaderboard can turn up there with a later one.
    for (const ServerPresentData& present : data->getUserPresents()) {
        const std::string& sender = present.SenderUserID;
        // A sender in either set is old news. Several presents from one sender also count once, as
        // the first puts the sender in the set.
        if (mFriendsWithNewPresents.count(sender) || mFriendsWithSeenPresents.count(sender))
            continue;
        // Only friends the player can see on the leaderboard count.
        if (!data->findLeaderboardEntry(sender))
            continue;
        mFriendsWithNewPresents.insert(sender);
        added = true;
    }
    // One event stands for the whole batch. The sets are saved before it goes out, so its
    // listeners find them up to date.
    if (added) {
        Save();
        dispatchEvent(new ORVEvent("ORVEventNewPresentReceived", kORVEventNewPresentReceived));
    }
    return false;
}

// ---- collecting

void GiftMessengerManager::receivePresent(const std::string& friendId,
                                          std::function<void(bool, int, bool)> onDone)
{
    if (!IsGiftingEnabled()) {
        if (onDone)
            onDone(false, -1, false);
        return;
    }
    const int toolId = getGiftToolIdForFriend(friendId);
    // The order decides what a friend with several presents gives first: welcome, then kept, then
    // the server's. One call collects one present. The first two need no server, so onDone runs
    // before this function returns.
    if (mNewFriends.count(friendId))
        return FinishReceive(true, friendId, toolId, PresentSource::Welcome, onDone);
    if (mFriendsWithKeptPresents.count(friendId))
        return FinishReceive(true, friendId, toolId, PresentSource::Kept, onDone);
    ServerDataManager* data = ServerDataManager::getInstance();
    const std::string me = data->getUserID();
    // The receiver comes first in findPresent, the sender second. A present found with the flag
    // true goes before one with false.
    const ServerPresentData* present = data->findPresent(me, friendId, true);
    if (!present)
        present = data->findPresent(me, friendId, false);
    if (!present) {
        if (onDone)
            onDone(false, -1, false);
        return;
    }
    // The reply comes later, when the list behind the pointer may have been refreshed, so the
    // callback below works on its own copy of the present.
    std::weak_ptr<bool> alive = mpAlive;
    ServerManager::getInstance()->queryDeletePresent(
        *present, [this, alive, friendId, toolId, onDone, taken = *present](const ServerResponseData* reply) {
            // The server gave the present up: it is the player's now,
            // whatever the refresh of the presents says, and it is not
            // offered again.
            const bool ok = reply && reply->code == 200;
            if (ok)
                ServerDataManager::getInstance()->forgetPresent(taken);
            if (!alive.expired()) {
                // The map entry goes so that the friend's next present draws anew; this one's tool
                // travels on in the captured toolId.
                if (ok)
                    mFriendGiftMap.erase(friendId);
                FinishReceive(ok, friendId, toolId, PresentSource::Server, onDone);
            } else {
                // This manager went with the save-dependent state while the
                // server answered: nobody here can hand the present over, so
                // it is kept for the player's next collection, and this call
                // has nothing to give.
                if (ok)
                    KeepPresent(friendId, toolId);
                if (onDone)
                    onDone(false, toolId, false);
            }
            if (ok)
                ServerDataManager::getInstance()->refreshDataUserPresents(true);
        });
}

void GiftMessengerManager::KeepPresent(const std::string& friendId, int toolId)
{
    // Touches no member of its own: it works through the current manager or a temporary one, which
    // is what the late reply in receivePresent relies on.
    if (GiftMessengerManager* current = getInstance()) {
        current->TakeKeptPresent(friendId, toolId);
        return;
    }
    // Between two managers (the save-dependent state is being rebuilt):
    // into the document the next one loads.
    GiftMessengerManager document{DocumentOnly{}};
    if (!document.TakeKeptPresent(friendId, toolId)) {
        kiln::log("GiftMessengerManager: the kept present could not be saved; held for this run");
        // The temporary object dies with its sets, so the present is put where the next
        // constructor looks for it.
        presentsKeptWhileAway()[friendId] = toolId;
    }
}

bool GiftMessengerManager::TakeKeptPresent(const std::string& friendId, int toolId)
{
    kiln::log("GiftMessengerManager: a collected present is kept for the player");
    // The tool drawn for it stays the friend's until it is collected; the
    // friend's present is no longer news.
    mFriendGiftMap[friendId] = toolId;
    mFriendsWithKeptPresents.insert(friendId);
    mFriendsWithNewPresents.erase(friendId);
    mFriendsWithSeenPresents.erase(friendId);
    // The server no longer has it: it goes to the disk even at the main
    // menu, whose writes otherwise wait for the game proper.
    if (CloudSaveManager* saves = CloudSaveManager::getInstance())
        saves->enableSaveDumping();
    // The sets are changed even if the write fails. A living manager then still offers the present
    // and writes it with its next Save; the result matters to KeepPresent, whose temporary object
    // is about to go.
    return Save() == Success;
}

void GiftMessengerManager::FinishReceive(bool ok, const std::string& friendId, int toolId, PresentSource source,
                                         const std::function<void(bool, int, bool)>& onDone)
{
    // What the sets lose and what the caller grants are written together:
    // a present is neither lost nor handed out twice by a kill between them.
    CloudSaveManager* saves = ok ? CloudSaveManager::getInstance() : nullptr;
    // Null on a failed collection, which changes nothing and so opens no transaction. The same
    // pointer closes it at the end.
    if (saves)
        saves->startSaveTransaction();
    if (ok) {
        switch (source) {
        case PresentSource::Welcome:
            // The map entry stays, so the friend's next present brings the same tool.
            mNewFriends.erase(friendId);
            Save();
            break;
        case PresentSource::Kept:
            // The next present of that friend brings a newly drawn tool.
            mFriendsWithKeptPresents.erase(friendId);
            mFriendGiftMap.erase(friendId);
            Save();
            break;
        case PresentSource::Server:
            // The map entry was already erased in the server's reply, before this call.
            mFriendsWithNewPresents.erase(friendId);
            mFriendsWithSeenPresents.erase(friendId);
            break;
        }
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        const EntityDefinition* entity = definitions ? definitions->GetEntityDefinition(toolId) : nullptr;
        if (Fuseboxx::IsEnabled() && entity)
            logGiftEvent("received", entity->IsUniqueTool() ? 1 : 0);
    }
    // Runs inside the open transaction: what the caller grants has to be granted within this call,
    // as work put off until later falls outside it. Failures are reported here too, and the last
    // argument marks a welcome present.
    if (onDone)
        onDone(ok, toolId, source == PresentSource::Welcome);
    if (saves)
        saves->finishSaveTransaction();
}

bool GiftMessengerManager::HasSentPresentTo(const std::string& friendId)
{
    ServerDataManager* data = ServerDataManager::getInstance();
    // The roles are the reverse of receivePresent: here the friend is the receiver and the player
    // the sender.
    return data->findPresent(friendId, data->getUserID(), false) != nullptr;
}

bool GiftMessengerManager::CanReceivePresentFrom(const std::string& friendId)
{
    // Asks the same sources as receivePresent and has to stay in step with it, or a present would
    // be offered that cannot be collected.
    if (mNewFriends.count(friendId) || mFriendsWithKeptPresents.count(friendId))
        return true;
    ServerDataManager* data = ServerDataManager::getInstance();
    const std::string me = data->getUserID();
    return data->findPresent(me, friendId, true) || data->findPresent(me, friendId, false);
}

bool GiftMessengerManager::IsGiftingAvailable() const
{
    const Profile* profile = Profile::getInstance();
    // Stricter than IsGiftingEnabled: a player without tools has nothing to draw from, and
    // getGiftToolIdForFriend would give -1.
    return IsGiftingEnabled() && profile && !profile->Tools.empty();
}

void GiftMessengerManager::AddNewFriends(const std::vector<std::string>& friendIds)
{
    const size_t before = mNewFriends.size();
    mNewFriends.insert(friendIds.begin(), friendIds.end());
    // The set ignores ids it already holds, so an unchanged size means nothing new and spares the
    // write.
    if (mNewFriends.size() != before)
        Save();
}

void GiftMessengerManager::MarkPresentSeen(const std::string& friendId)
{
    mFriendsWithNewPresents.erase(friendId);
    // Moved, not dropped: HandleEvent also checks the seen set, and without the entry it would
    // announce the same present again at the next refresh.
    mFriendsWithSeenPresents.insert(friendId);
    Save();
}

// ---- messengers coming home

bool GiftMessengerManager::OnTimeEvent(TimeManager::TimeEvent event)
{
    // The low 32 bits of a tag carry the kind of event; the high bits are masked off, so the
    // messengers' tags pass whatever those bits hold.
    if (!IsGiftingEnabled() || (event.tag & 0xffffffffu) != kGiftMessengerEventKind)
        return false;
    if (SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance())
        notifications->cancelLocalNotification(event.tag);
    // The constructor counts a messenger as away as long as its event exists, so one left behind
    // would be missing from the pool at the next start.
    if (TimeManager* time = TimeManager::getInstance())
        time->RemoveEvent(event.tag);
    ++miAvailable;
    RecomputeEnds();
    if (miAvailable == miMaximum)
        mLatestEnd = kNoneLatest;
    // Guards against a trip whose index lies beyond the pool, which the constructor did not
    // subtract. With a maximum of 2 and both at home, its end would raise the count to 3.
    if (miAvailable > miMaximum)
        miAvailable = miMaximum;
    // Sent last, so that listeners read the new count and ends.
    dispatchEvent(new ORVEvent("GiftMessengerRegenerated", kORVEventGiftMessengerRegenerated));
    return true;
}

void GiftMessengerManager::RecomputeEnds()
{
    // The two start values must lose against any real end, the first in min and the second in max.
    // They remain when nobody is travelling, and UseMessenger relies on that for the first trip.
    mEarliestEnd = kNone;
    mLatestEnd = kNoneLatest;
    const TimeManager* time = TimeManager::getInstance();
    if (!time)
        return;
    for (int i = 0; i < miMaximum; ++i) {
        if (!time->IsEventRunning(MessengerTag(i)))
            continue;
        const int64_t end = time->GetEventEndTime(MessengerTag(i));
        mEarliestEnd = std::min(mEarliestEnd, end);
        mLatestEnd = std::max(mLatestEnd, end);
    }
}

// ---- the document

SaveLoadOperationStatus GiftMessengerManager::Save()
{
    // With gifting off nothing is written, and that counts as success.
    if (!IsGiftingEnabled())
        return Success;
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value map(rapidjson::kArrayType);
    // The map becomes an array of pairs such as [["friend", 12]], the shape Load checks for.
    // PushBack and AddMember move their values, so pair and map are empty afterwards.
    for (const auto& [friendId, toolId] : mFriendGiftMap) {
        rapidjson::Value pair(rapidjson::kArrayType);
        pair.PushBack(rapidjson::Value(friendId.c_str(), allocator), allocator);
        pair.PushBack(toolId, allocator);
        map.PushBack(pair, allocator);
    }
    auto ids = [&](const std::set<std::string>& set) {
        rapidjson::Value array(rapidjson::kArrayType);
        for (const std::string& id : set)
            array.PushBack(rapidjson::Value(id.c_str(), allocator), allocator);
        return array;
    };
    document.AddMember("FriendGiftMap", map, allocator);
    document.AddMember("FriendsIDsWithSeenPresents", ids(mFriendsWithSeenPresents), allocator);
    document.AddMember("FriendsIDsWithNewPresents", ids(mFriendsWithNewPresents), allocator);
    // Left out when empty; Load reads a missing member as an empty set. The names are constants
    // that outlive the document, so StringRef can refer to them without a copy.
    if (!mFriendsWithKeptPresents.empty())
        document.AddMember(rapidjson::StringRef(kKeptPresentsMember), ids(mFriendsWithKeptPresents), allocator);
    if (!mNewFriends.empty())
        document.AddMember(rapidjson::StringRef(kWelcomePresentsMember), ids(mNewFriends), allocator);
    const std::string text = jsonToString(document, nullptr, true);
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (!saves || saves->writeCache(kDocumentName, text.c_str(), -1) == 0)
        return Failure;
    return Success;
}

SaveLoadOperationStatus GiftMessengerManager::Load()
{
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    const std::string text = saves ? saves->readCache(kDocumentName) : std::string();
    // No document yet, as on a first start: the members stay as they are.
    if (text.empty())
        return FileNotFound;
    rapidjson::Document document;
    kiln::parseJson(document, text);
    if (document.HasParseError() || !document.IsObject()) {
        kiln::log("GiftMessengerManager::Load %s is not a JSON object", kDocumentName);
        return Failure;
    }
    // Cleared only once the text has proved to be an object, so a damaged document does not wipe
    // what is in memory.
    mFriendGiftMap.clear();
    mFriendsWithSeenPresents.clear();
    mFriendsWithNewPresents.clear();
    mFriendsWithKeptPresents.clear();
    mNewFriends.clear();
    if (document.HasMember("FriendGiftMap") && document["FriendGiftMap"].IsArray()) {
        // A pair of the wrong shape is skipped and the rest still loads.
        for (const rapidjson::Value& pair : document["FriendGiftMap"].GetArray())
            if (pair.IsArray() && pair.Size() == 2 && pair[0].IsString() && pair[1].IsInt())
                mFriendGiftMap[pair[0].GetString()] = pair[1].GetInt();
    }
    auto ids = [&](const char* key, std::set<std::string>& set) {
        if (!document.HasMember(key) || !document[key].IsArray())
            return;
        for (const rapidjson::Value& id : document[key].GetArray())
            if (id.IsString())
                set.insert(id.GetString());
    };
    ids("FriendsIDsWithSeenPresents", mFriendsWithSeenPresents);
    ids("FriendsIDsWithNewPresents", mFriendsWithNewPresents);
    ids(kKeptPresentsMember, mFriendsWithKeptPresents);
    ids(kWelcomePresentsMember, mNewFriends);
    return Success;
}
