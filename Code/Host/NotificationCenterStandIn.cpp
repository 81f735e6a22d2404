/*
 * Keeps scheduled notifications, a badge, a permission and a device token in memory and mirrors
 * them to a JSON store file. Calls that change this state save at once, while requests for
 * permission or a token only queue a callback. The work happens in pump, once a frame: it answers
 * permission requests, then token requests, then reads the inbox sockets, and last delivers the
 * local notifications that are due. Remote and local notifications both end at the one receiver.
 * open has to come before anything is expected to last, because without a store file saving does
 * nothing.
 */
#include "Host/NotificationCenterStandIn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Host/AtomicFile.h"
#include "Host/Log.h"
#include "kiln/base/JsonText.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// These words go into the store, and load compares against the same ones, so a word changed here
// has to change there too.
const char* permissionName(NotificationCenterStandIn::Permission permission)
{
    switch (permission) {
    case NotificationCenterStandIn::Permission::granted:
        return "granted";
    case NotificationCenterStandIn::Permission::refused:
        return "refused";
    default:
        return "notAsked";
    }
}

std::string notificationStoreText(const rapidjson::Value& member)
{
    // A member of the wrong type reads as empty text, where GetString alone would assert. Passing
    // the length keeps any zero bytes inside the text.
    return member.IsString() ? std::string(member.GetString(), member.GetStringLength()) : std::string();
}

// The tag of a remote payload: its top-level unsigned "tag", else 0.
uint64_t remotePayloadTag(const std::string& payload)
{
    rapidjson::Document parsed;
    kiln::parseJson<rapidjson::kParseFullPrecisionFlag>(parsed, payload.data(), payload.size());
    if (parsed.HasParseError() || !parsed.IsObject())
        return 0;
    auto tag = parsed.FindMember("tag");
    // A negative, fractional or quoted tag is not a Uint64 and also gives 0.
    return tag != parsed.MemberEnd() && tag->value.IsUint64() ? tag->value.GetUint64() : 0;
}

} // namespace

NotificationCenterStandIn& NotificationCenterStandIn::shared()
{
    static NotificationCenterStandIn center;
    return center;
}

NotificationCenterStandIn::~NotificationCenterStandIn()
{
    closeInbox();
}

void NotificationCenterStandIn::open(fs::path storeFile, int64_t now)
{
    _storeFile = std::move(storeFile);
    // load returns early when there is no file and skips members it cannot use, so the stored
    // state has to be at its defaults beforehand. The receiver, the token source, the waiting
    // requests and an open inbox are kept.
    _scheduled.clear();
    _badge = 0;
    _permission = Permission::notAsked;
    // The device token is the store's too: a launch with another store (a
    // new install) gets a token of its own, one with the same store the
    // token the phone gave before.
    _token.clear();
    _launch.reset();
    load(now);
}

void NotificationCenterStandIn::reset()
{
    closeInbox();
    // Nothing is saved here, so the file on disk keeps its last contents and can be opened again.
    _storeFile.clear();
    _scheduled.clear();
    _badge = 0;
    _permission = Permission::notAsked;
    _permissionAnswer = true;
    _permissionRequests.clear();
    _tokenSource = nullptr;
    _remoteFails = false;
    _token.clear();
    _remoteRequests.clear();
    _launch.reset();
    _receiver = nullptr;
    _calls.clear();
}

void NotificationCenterStandIn::load(int64_t now)
{
    // The overloads taking an error code are used so that a file system problem does not throw.
    std::error_code error;
    if (_storeFile.empty() || !fs::exists(_storeFile, error))
        return;
    std::ifstream in(_storeFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document parsed;
    kiln::parseJson<rapidjson::kParseFullPrecisionFlag>(parsed, text.data(), text.size());
    // An empty file does not parse either, so it counts as damaged and not as a new store.
    if (!in.is_open() || parsed.HasParseError() || !parsed.IsObject()) {
        // Keep the damaged file for a look; the centre starts empty.
        fs::path aside = _storeFile.string() + ".corrupt";
        // A file set aside earlier under the same name is replaced, so just the latest damaged one
        // is kept.
        fs::rename(_storeFile, aside, error);
        host::log("notification store %s cannot be read; set aside as %s, starting empty", _storeFile.c_str(),
                  aside.c_str());
        return;
    }
    // From here each member is judged by itself: one that is absent or of the wrong type leaves
    // its default and does not spoil the others.
    if (auto badge = parsed.FindMember("badge"); badge != parsed.MemberEnd() && badge->value.IsInt())
        _badge = badge->value.GetInt();
    if (auto permission = parsed.FindMember("permission"); permission != parsed.MemberEnd()) {
        const std::string name = notificationStoreText(permission->value);
        _permission = name == "granted" ? Permission::granted
                      : name == "refused" ? Permission::refused
                                          : Permission::notAsked;
    }
    if (auto token = parsed.FindMember("token"); token != parsed.MemberEnd()) {
        const std::string saved = notificationStoreText(token->value);
        // Accepts just the form pump produces. Anything else counts as no token, and the next
        // registration draws a new one.
        if (saved.size() == 64 && saved.find_first_not_of("0123456789abcdef") == std::string::npos)
            _token = saved;
    }
    bool shownWhileClosed = false;
    if (auto list = parsed.FindMember("scheduled"); list != parsed.MemberEnd() && list->value.IsArray()) {
        for (const rapidjson::Value& entry : list->value.GetArray()) {
            // The fire time is the one member an entry cannot do without. An entry lacking it is
            // skipped and disappears from the file at the next save.
            if (!entry.IsObject() || !entry.HasMember("fireTime") || !entry["fireTime"].IsInt64())
                continue;
            LocalNotification notification;
            notification.fireTime = entry["fireTime"].GetInt64();
            if (entry.HasMember("tag") && entry["tag"].IsUint64())
                notification.tag = entry["tag"].GetUint64();
            if (entry.HasMember("badge") && entry["badge"].IsInt())
                notification.badge = entry["badge"].GetInt();
            // Pairs each JSON name with the field it fills. save has the same list, and the two
            // have to stay alike or a text is lost between launches.
            for (auto [name, field] : {std::pair{"title", &notification.title}, std::pair{"body", &notification.body},
                                       std::pair{"action", &notification.action}, std::pair{"sound", &notification.sound}})
                if (entry.HasMember(name))
                    *field = notificationStoreText(entry[name]);
            // A badge of 0 means "leave the badge alone". Entries are taken in file order, which
            // save writes by fire time, so the latest one wins: at now = 100, entries due at 90
            // with badge 1 and at 95 with badge 2 leave the badge at 2. The receiver hears of
            // neither.
            if (notification.fireTime <= now) {
                // The system showed it while the game was not running.
                if (notification.badge != 0)
                    _badge = notification.badge;
                shownWhileClosed = true;
                continue;
            }
            _scheduled.push_back(std::move(notification));
        }
    }
    // pump looks only at the front of the list, so it must be sorted even if the file was not. The
    // stable sort keeps entries with equal times in their stored order.
    std::stable_sort(_scheduled.begin(), _scheduled.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.fireTime < b.fireTime; });
    // Brings the file in line with memory: the shown entries are gone and their badge is in.
    if (shownWhileClosed)
        save();
}

void NotificationCenterStandIn::save()
{
    if (_storeFile.empty())
        return;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("permission");
    writer.String(permissionName(_permission));
    writer.Key("badge");
    writer.Int(_badge);
    // Left out when there is none, which load reads back as not registered.
    if (!_token.empty()) {
        writer.Key("token");
        writer.String(_token.c_str(), static_cast<rapidjson::SizeType>(_token.size()));
    }
    writer.Key("scheduled");
    writer.StartArray();
    for (const LocalNotification& notification : _scheduled) {
        writer.StartObject();
        writer.Key("fireTime");
        writer.Int64(notification.fireTime);
        writer.Key("tag");
        writer.Uint64(notification.tag);
        writer.Key("badge");
        writer.Int(notification.badge);
        for (auto [name, field] : {std::pair{"title", &notification.title}, std::pair{"body", &notification.body},
                                   std::pair{"action", &notification.action}, std::pair{"sound", &notification.sound}}) {
            writer.Key(name);
            writer.String(field->c_str(), static_cast<rapidjson::SizeType>(field->size()));
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    std::error_code error;
    // An error here is not examined, because the write that follows then fails and is logged. The
    // state in memory stands either way.
    fs::create_directories(_storeFile.parent_path(), error);
    if (!writeFileAtomically(_storeFile, std::string(buffer.GetString(), buffer.GetSize()) + "\n"))
        host::log("notification store %s cannot be written: %s", _storeFile.c_str(), std::strerror(errno));
}

void NotificationCenterStandIn::requestPermission(std::function<void(bool granted)> answer)
{
    // Recorded at the time of asking, not of answering, so calls() shows the order of the
    // requests.
    _calls.push_back("requestPermission");
    _permissionRequests.push_back(std::move(answer));
}

void NotificationCenterStandIn::registerForRemote(std::function<void(std::optional<std::string> token)> answer)
{
    _calls.push_back("registerForRemote");
    _remoteRequests.push_back(std::move(answer));
}

void NotificationCenterStandIn::schedule(const LocalNotification& notification)
{
    _calls.push_back("schedule " + std::to_string(notification.fireTime) + " " + std::to_string(notification.tag));
    // upper_bound places the new entry after those with the same time: a 20 added to 10, 20, 30
    // goes in at index 2. A tag already in the list is not replaced; both entries stay, and cancel
    // removes both.
    auto place = std::upper_bound(_scheduled.begin(), _scheduled.end(), notification.fireTime,
                                  [](int64_t time, const LocalNotification& other) { return time < other.fireTime; });
    _scheduled.insert(place, notification);
    save();
}

int NotificationCenterStandIn::cancel(uint64_t tag)
{
    _calls.push_back("cancel " + std::to_string(tag));
    // Untagged notifications all carry 0, so going on would remove every one of them.
    if (tag == 0)
        return 0;
    const auto gone = std::erase_if(_scheduled, [tag](const LocalNotification& n) { return n.tag == tag; });
    if (gone > 0)
        save();
    return static_cast<int>(gone);
}

void NotificationCenterStandIn::cancelAll()
{
    _calls.push_back("cancelAll");
    // Takes the untagged ones too, which cancel cannot reach.
    _scheduled.clear();
    save();
}

bool NotificationCenterStandIn::isScheduled(uint64_t tag) const
{
    return tag != 0 && std::any_of(_scheduled.begin(), _scheduled.end(),
                                   [tag](const LocalNotification& n) { return n.tag == tag; });
}

void NotificationCenterStandIn::setBadgeNumber(int badge)
{
    // An unchanged number does not rewrite the file, so it costs little to set the badge often.
    if (badge == _badge)
        return;
    _badge = badge;
    save();
}

void NotificationCenterStandIn::pump(int64_t now)
{
    // Answers go out after the lists are taken: an answer may ask again,
    // and that request waits for the next frame as on the phone.
    auto permissionRequests = std::move(_permissionRequests);
    // A moved-from vector has no guaranteed contents; clearing it makes sure that no request is
    // answered twice.
    _permissionRequests.clear();
    // Only the first question is decided by the host setting. Later requests get the stored
    // permission, even if the setting has changed since.
    if (!permissionRequests.empty() && _permission == Permission::notAsked) {
        _permission = _permissionAnswer ? Permission::granted : Permission::refused;
        save();
    }
    for (auto& answer : permissionRequests)
        if (answer)
            answer(_permission == Permission::granted);

    // Taken after the permission answers have run, so a registration made from inside one of them
    // is answered in this same frame.
    auto remoteRequests = std::move(_remoteRequests);
    _remoteRequests.clear();
    for (auto& answer : remoteRequests) {
        // Failing also forgets a token held from before, so isRegisteredForRemote turns false and
        // a later success draws a new one.
        if (_remoteFails) {
            if (!_token.empty()) {
                _token.clear();
                save();
            }
            if (answer)
                answer(std::nullopt);
            continue;
        }
        // Drawn once and then reused, so repeated registrations get the same token until one fails
        // or the store changes.
        if (_token.empty()) {
            static const char kHex[] = "0123456789abcdef";
            for (int i = 0; i < 32; ++i) {
                // Only the low 8 bits of each draw count: 0x1A3 becomes 0xA3 and adds "a3". The 32
                // draws give the 64 digits that load checks for.
                const uint32_t byte = (_tokenSource ? _tokenSource() : 0u) & 0xFF;
                _token += kHex[byte >> 4];
                _token += kHex[byte & 0xF];
            }
            save();
        }
        if (answer)
            answer(_token);
    }

    readInbox();

    std::vector<LocalNotification> due;
    // The list is sorted, so the first entry not yet due ends the search.
    while (!_scheduled.empty() && _scheduled.front().fireTime <= now) {
        due.push_back(std::move(_scheduled.front()));
        _scheduled.erase(_scheduled.begin());
    }
    if (due.empty())
        return;
    // The due entries are out of the list and the file before the receiver runs. It may therefore
    // schedule or cancel without disturbing the loop below, and a crash in it does not bring the
    // same notifications back at the next launch. One it schedules waits for the next pump, even
    // if already due.
    save();
    for (const LocalNotification& notification : due) {
        _calls.push_back("deliver " + std::to_string(notification.tag));
        if (_receiver)
            _receiver(Delivery{false, notification.tag, notification.body});
    }
}

bool NotificationCenterStandIn::openInbox(int port)
{
    // An inbox already open is given up first, along with its half-read connections, even if the
    // new one then fails to open.
    closeInbox();
    // Non-blocking, so that pump does not stall the frame waiting for a client. Close-on-exec
    // keeps the socket out of programs started from this process.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        host::log("notification inbox: no socket: %s", std::strerror(errno));
        return false;
    }
    const int yes = 1;
    // Lets a restarted program bind its port again while old connections to it are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Loopback only: nobody off this machine may push notifications.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof(address);
    // getsockname writes the bound address back into the same variable, which is where the real
    // port comes from when 0 was asked for.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 8) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Logged before the close, which could overwrite errno.
        host::log("notification inbox: cannot listen on 127.0.0.1:%d: %s", port, std::strerror(errno));
        ::close(fd);
        return false;
    }
    _inboxFd = fd;
    _inboxPort = ntohs(address.sin_port);
    host::log("notification inbox: listening on 127.0.0.1:%d", _inboxPort);
    return true;
}

void NotificationCenterStandIn::closeInbox()
{
    // Payloads still being received are dropped, not delivered.
    for (InboxConnection& connection : _connections)
        ::close(connection.fd);
    _connections.clear();
    if (_inboxFd >= 0)
        ::close(_inboxFd);
    _inboxFd = -1;
    _inboxPort = 0;
}

void NotificationCenterStandIn::readInbox()
{
    if (_inboxFd < 0)
        return;
    // Takes the waiting clients until accept4 reports an error, normally that there are no more.
    // They are read in this same call, so a short payload already sent and closed arrives within
    // one frame.
    for (int fd; (fd = accept4(_inboxFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;)
        _connections.push_back(InboxConnection{fd, {}, 0});
    std::vector<std::string> payloads;
    // Returning true removes the connection, so each such path closes its descriptor first;
    // returning false keeps both for the next frame.
    std::erase_if(_connections, [&](InboxConnection& connection) {
        char chunk[1024];
        for (;;) {
            const ssize_t got = ::read(connection.fd, chunk, sizeof(chunk));
            if (got > 0) {
                connection.bytes.append(chunk, static_cast<size_t>(got));
                // Checked after each chunk, so a client cannot make the buffer grow without end:
                // 4096 bytes still pass, 4097 do not.
                if (connection.bytes.size() > kMaxRemotePayload) {
                    host::log("notification inbox: a payload over %zu bytes is dropped", kMaxRemotePayload);
                    ::close(connection.fd);
                    return true;
                }
                continue;
            }
            // The client closing its side is what marks the payload as complete; no length is
            // sent. A connection closed without a byte still counts, as an empty payload with tag
            // 0.
            if (got == 0) {
                payloads.push_back(std::move(connection.bytes));
                ::close(connection.fd);
                return true;
            }
            if (errno == EINTR)
                continue;
            // The count covers the connection's whole life and does not start over when bytes
            // arrive, so a slow trickle runs out too: 299 unfinished reads are waited out and the
            // 300th drops it. Any other read error drops it at once.
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && ++connection.frames < kInboxPatienceFrames)
                return false;
            host::log("notification inbox: a connection that never finished its payload is dropped");
            ::close(connection.fd);
            return true;
        }
    });
    // Delivered only after the pass over the connections, because the receiver may call closeInbox
    // or reset, which clear that list.
    for (const std::string& payload : payloads)
        deliverRemote(payload);
}

void NotificationCenterStandIn::deliverRemote(const std::string& payload)
{
    const uint64_t tag = remotePayloadTag(payload);
    _calls.push_back("deliver remote " + std::to_string(tag));
    // The receiver gets the payload as it came, even if it did not parse as JSON, so it has to
    // cope with any text.
    if (_receiver)
        _receiver(Delivery{true, tag, payload});
}

} // namespace host
