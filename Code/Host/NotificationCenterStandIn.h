#pragma once
// Our stand-in for the phone's notification centre. Deterministic, able to
// fail on request and recording what it was asked, so that tests can drive it:
// - scheduled local notifications (fire time in seconds since 1970 by the
//   wall clock, texts, badge, tag) live in a store file that is rewritten
//   whole at every change (temporary file, sync, rename), so they survive the
//   process and a crash mid-write; a damaged store is set aside and the
//   centre starts empty;
// - the permission question is answered at the next frame by a host setting
//   (what the player would tap; granted unless set otherwise), and the answer
//   is kept in the store, as the phone remembers it;
// - remote registration answers at the next frame with a device token drawn
//   from the source it is given (the game's seeded one), or fails on request;
//   the token is kept in the store, so a store keeps its token from launch
//   to launch and a new store (a new install) draws one of its own;
// - remote notifications arrive through an inbox on 127.0.0.1 only: a client
//   connects, writes a small JSON object and closes; only its "tag" is read;
// - every frame, local notifications that fell due reach the receiver (the
//   application delegate), which knows whether the app is in the foreground;
//   those that fell due while the game was closed were shown by the "system"
//   and only raised the badge.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

class NotificationCenterStandIn {
public:
    // Largest remote payload the inbox reads; a longer one is dropped.
    static constexpr size_t kMaxRemotePayload = 4096;
    // Frames a connection to the inbox may stay open without finishing.
    static constexpr int kInboxPatienceFrames = 300;

    struct LocalNotification {
        int64_t fireTime = 0;
        std::string title;
        std::string body;
        std::string action;
        std::string sound;
        int badge = 0;
        uint64_t tag = 0;
    };

    struct Delivery {
        bool remote = false;
        uint64_t tag = 0;
        std::string body; // a local notification's text, a remote one's payload
    };

    enum class Permission { notAsked, granted, refused };

    // The process's centre, as the phone has one.
    static NotificationCenterStandIn& shared();

    // Loads the store (a missing one is empty) and keeps it there from now on.
    // Notifications already due were shown while the game was not running:
    // they leave the store and their badge stays.
    void open(std::filesystem::path storeFile, int64_t now);
    // Forgets everything, the store file's name included, and closes the inbox.
    void reset();
    const std::filesystem::path& storeFile() const { return _storeFile; }

    // ---- permission
    // The host setting: what the player answers when asked.
    void setPermissionAnswer(bool grant) { _permissionAnswer = grant; }
    // Answered at the next frame; once answered the answer stays.
    void requestPermission(std::function<void(bool granted)> answer);
    Permission permission() const { return _permission; }

    // ---- remote notifications
    void setTokenSource(std::function<uint32_t()> source) { _tokenSource = std::move(source); }
    void setRemoteRegistrationFails(bool fails) { _remoteFails = fails; }
    // Answered at the next frame with the token (32 bytes as 64 lower-case
    // hex digits), or with nothing when registration fails.
    void registerForRemote(std::function<void(std::optional<std::string> token)> answer);
    bool isRegisteredForRemote() const { return !_token.empty(); }
    // Listens on 127.0.0.1 at the port (0: any free one); false, logged, when
    // it cannot. The port actually bound is inboxPort().
    bool openInbox(int port);
    void closeInbox();
    int inboxPort() const { return _inboxPort; }

    // ---- local notifications
    void schedule(const LocalNotification& notification);
    // How many notifications carried the tag and are gone; tag 0 is no tag.
    int cancel(uint64_t tag);
    void cancelAll();
    bool isScheduled(uint64_t tag) const;
    // By fire time, then in the order they were scheduled.
    const std::vector<LocalNotification>& scheduled() const { return _scheduled; }

    int badgeNumber() const { return _badge; }
    void setBadgeNumber(int badge);

    // ---- the launch: whether a notification launched the app (remote or
    // local, with its tag); open() forgets it.
    void setLaunchNotification(bool remote, uint64_t tag) { _launch = std::make_pair(remote, tag); }
    std::optional<std::pair<bool, uint64_t>> launchNotification() const { return _launch; }

    // ---- delivery
    void setReceiver(std::function<void(const Delivery&)> receiver) { _receiver = std::move(receiver); }
    // One frame: answers the requests made since the last one, reads the
    // inbox and delivers the local notifications due at `now`.
    void pump(int64_t now);

    // ---- what was asked, in order
    const std::vector<std::string>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }

    ~NotificationCenterStandIn();

private:
    struct InboxConnection {
        int fd = -1;
        std::string bytes;
        int frames = 0;
    };

    void load(int64_t now);
    void save();
    void readInbox();
    void deliverRemote(const std::string& payload);

    std::filesystem::path _storeFile;
    std::vector<LocalNotification> _scheduled;
    int _badge = 0;
    Permission _permission = Permission::notAsked;
    bool _permissionAnswer = true;
    std::vector<std::function<void(bool)>> _permissionRequests;
    std::function<uint32_t()> _tokenSource;
    bool _remoteFails = false;
    std::string _token;
    std::vector<std::function<void(std::optional<std::string>)>> _remoteRequests;
    int _inboxFd = -1;
    int _inboxPort = 0;
    std::vector<InboxConnection> _connections;
    std::optional<std::pair<bool, uint64_t>> _launch;
    std::function<void(const Delivery&)> _receiver;
    std::vector<std::string> _calls;
};

} // namespace host
