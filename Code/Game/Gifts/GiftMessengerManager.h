#pragma once
// Friends send each other tools through the game server, each present
// carried by one of the player's few gift messengers. A used messenger comes
// home after a fixed time, one after another; its trip is a timed event
// (tag (index << 32) | 10) with a local notification of the same tag, so it
// travels on while the game is closed. Which tool a friend's presents bring is
// drawn once per friend, weighted by the tools' prices, and kept until a
// present of that friend is collected; a friend new to the leaderboard brings
// one welcome present that needs no server call. Gifting needs both the
// gifting and the server-features switches.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"
#include "Save/ISerializable.h"
#include "Time/TimeManager.h"

class GiftMessengerManager : public ORVEventListener, public ISerializable {
public:
    static constexpr const char* kDocumentName = "giftManager.orv";
    static constexpr uint64_t kGiftMessengerEventKind = 10;

    static void create();
    static void destroy();
    static GiftMessengerManager* getInstance();

    static bool IsGiftingEnabled();
    static uint64_t MessengerTag(int index) { return (static_cast<uint64_t>(index) << 32) | kGiftMessengerEventKind; }

    int getGiftToolIdForFriend(const std::string& friendId);
    void sendPresent(const std::string& friendId, std::function<void(bool)> onDone);
    void receivePresent(const std::string& friendId, std::function<void(bool ok, int toolId, bool welcome)> onDone);
    bool HasSentPresentTo(const std::string& friendId);
    bool CanReceivePresentFrom(const std::string& friendId);
    bool IsGiftingAvailable() const;
    void AddNewFriends(const std::vector<std::string>& friendIds);
    void MarkPresentSeen(const std::string& friendId);
    const std::set<std::string>& GetFriendsWithNewPresents() const { return mFriendsWithNewPresents; }

    int GetAvailableMessengers() const { return miAvailable; }
    int GetMaxMessengers() const { return miMaximum; }
    int64_t GetNextRegenerationTime() const { return mEarliestEnd; }

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    SaveLoadOperationStatus Save() override;
    SaveLoadOperationStatus Load() override;
    bool OnTimeEvent(TimeManager::TimeEvent event);

    // What a test of the saved document reads.
    const std::map<std::string, int>& GetFriendGiftMap() const { return mFriendGiftMap; }
    const std::set<std::string>& GetFriendsWithSeenPresents() const { return mFriendsWithSeenPresents; }
    const std::set<std::string>& GetNewFriends() const { return mNewFriends; }
    const std::set<std::string>& GetFriendsWithKeptPresents() const { return mFriendsWithKeptPresents; }

    ~GiftMessengerManager() override;

private:
    GiftMessengerManager();
    // The saved document alone, read for a change made while no manager
    // is there: no messengers, listeners or timers.
    struct DocumentOnly {};
    explicit GiftMessengerManager(DocumentOnly);
    // Where a collected present came from: a welcome, one kept for the
    // player, or the server.
    enum class PresentSource { Welcome, Kept, Server };

    bool UseMessenger();
    void RecomputeEnds();
    void FinishReceive(bool ok, const std::string& friendId, int toolId, PresentSource source,
                       const std::function<void(bool, int, bool)>& onDone);
    // A present the server gave up that nobody handed to the player: it waits
    // with its tool for the player's next collection from that friend, in
    // the saved document at once (the process may end before the next
    // manager is made).
    static void KeepPresent(const std::string& friendId, int toolId);
    // False when the document could not be written.
    bool TakeKeptPresent(const std::string& friendId, int toolId);

    static constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
    static constexpr int64_t kNoneLatest = std::numeric_limits<int64_t>::min();

    int miAvailable = -1;
    int miMaximum = -1;
    int64_t mEarliestEnd = kNone;
    int64_t mLatestEnd = kNoneLatest;
    std::map<std::string, int> mFriendGiftMap;
    std::set<std::string> mFriendsWithSeenPresents;
    std::set<std::string> mFriendsWithNewPresents;
    // Friends new on the leaderboard with a welcome present waiting; saved
    // as "FriendsIDsWithWelcomePresents" while there are any.
    std::set<std::string> mNewFriends;
    // Friends whose present the server gave up while no manager could hand
    // it over (the save-dependent state was being rebuilt); saved as
    // "FriendsIDsWithKeptPresents" while there are any.
    std::set<std::string> mFriendsWithKeptPresents;
    // Expires with the manager: server answers after its end find it gone.
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};
