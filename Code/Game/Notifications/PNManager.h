#pragma once
// The in-game notice queue: game events become small records in a priority
// queue (a larger priority first, first queued first shown among equals),
// and one notice at a time is built from the best record and shown in the
// running game scene once the scene allows it. Finished achievements run on
// a channel of their own, first in first out, beside the ordinary notice.
// Records keep ids, not pointers: what they name is looked up when shown.
// Made by the loading's dynamic-configuration step; main thread only.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"

class MWScene;
class Notification;
namespace kiln {
class Sprite;
}

class PNManager : public ORVEventListener {
public:
    // The notice kinds (NotificationType).
    enum Kind {
        kWorkerBought = 1000,
        kAchievementDone = 1001,
        kResearchComplete = 1002,
        kChallengeCompleted = 1003,
        kNewChallenge = 1004,
        kHeraldVillageTaxes = 1005,
        kHeraldRunes = 1006,
        kDialog = 1007,
        kHeraldHelp = 1008,
        kSocial = 1009,
        kRoyalQuestFinished = 1010,
        kAdRewardDialog = 1011,
        kHeraldAllTaxes = 1012,
    };

    // What a queued notice needs, by value.
    struct Record {
        int value = 0;
        std::string text;
        // Dialog lines: value is the dialog id, value2 the line. Ad rewards:
        // value the currency, value2 the amount, value3 the layout code.
        int value2 = 0;
        int value3 = 0;
        // Run when the notice has been dismissed.
        std::function<void()> callback;
        // Run instead when the notice cannot be built (its record is then
        // dropped): what waits on it learns it was never shown.
        std::function<void()> dropped;
        // Worker bought (1000): the factory's variant is the value, its four
        // ints follow, and the village's arrival call takes the worker's
        // sprite. Challenges (1003, 1004): the challenge's id is the value,
        // mode 1 while autocollected, else 2.
        // Social news (1009): the news kind is the value, the royal
        // quest's id the text (looked up when shown), the friends with new
        // presents the texts.
        int mode = 0;
        std::array<int, 4> ints{};
        std::function<void(kiln::Sprite*)> workerReleased;
        std::vector<std::string> texts;
    };

    static PNManager* getInstance();
    static void create();
    static void destroy();

    static int Priority(int kind);
    // Tags of the notice and achievement nodes in the scene.
    static int GetNotificationTag();
    static int GetAchievementTag();

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    void AddNotification(int kind, Record record);
    // Withdraws the n-th queued record of the kind in queue order (1: the
    // best placed); n <= 0 withdraws all of the kind.
    void RemoveQueuedNotifications(int kind, int n);
    // 1-based place of the kind-1005 record for the value among the queued
    // kind-1005 records; -1 when there is none.
    int GetQueuedTaxesNotificationPosition(int value) const;
    void ShowNextNotification();
    void ShowNextAchievementNotification();
    void AddAchievementNotification(int achievementId);

    // A scene going away is no longer shown into.
    void OnSceneDestroyed(MWScene* scene);

    // The village's run that collects all its completed challenges at
    // once: onDone runs when the run's challenge notices have all hidden
    // (at once when there is nothing to collect).
    void StartChallengeAutocollect(std::function<void()> onDone);
    void EndChallengeAutocollect() { mbCollecting = false; }
    bool IsCollectingChallenges() const { return mbCollecting; }

    bool AreNotificationsFinished() const;
    bool HasQueuedNotifications() const { return !mQueue.empty(); }
    bool IsNoticeShown() const;
    bool HideCurrentNotificationIfIdle();
    MWScene* GetCurrentScene() const { return mpCurrentScene; }
    Notification* GetCurrentNotification() const { return mpCurrentNotification; }
    // The kinds queued, best first (for the debug panel and tests).
    std::vector<int> QueuedKinds() const;

private:
    struct Entry {
        int kind;
        uint64_t sequence;
        Record record;
    };
    // Heap order: b before a.
    static bool ShowsLater(const Entry& a, const Entry& b);

    PNManager();
    ~PNManager() override;

    void OnNotificationHidden(int kind);
    void OnSceneChanged(MWScene* scene);
    // Challenge events: a notice only while the player is not looking at
    // the almanac's story challenges.
    void OnChallengeEvent(int type, int challengeId);
    static bool IsStoryChallengesTabOpen();
    // The notice for the entry, or null when it cannot be built here.
    Notification* BuildNotice(const Entry& entry);
    Notification* BuildChallengeNotice(const Entry& entry);
    Entry PopTop();

    MWScene* mpCurrentScene = nullptr;
    Notification* mpCurrentNotification = nullptr;
    std::vector<Entry> mQueue;
    std::deque<int> mAchievements;
    uint64_t mSequence = 0;
    // A notice is being made (ShowNextNotification): what is queued meanwhile
    // waits for it.
    bool mbMakingNotice = false;
    // The autocollect run.
    int miExpectedChallengeNotices = 0;
    int miHiddenChallengeNotices = 0;
    bool mbCollecting = false;
    std::function<void()> mRunDone;
};
