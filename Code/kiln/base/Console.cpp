/*
 * Serves a line-based debug console over loopback TCP. One network thread, running loop, accepts
 * connections, gathers bytes into lines, checks the token line and calls the command handlers.
 * Handlers that need the Director, the view or the textures queue their work for the main thread,
 * and that work sends the prompt itself when it is done. The client table has no lock and belongs
 * to the network thread; queued work holds its Client by shared_ptr and goes through that object's
 * mutex to send. Debug strings travel the other way: log queues them under a lock and the network
 * thread sends them.
 */
#include "kiln/base/Console.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>

#include <chrono>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Base64.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/renderer/TextureCache.h"

namespace kiln {

namespace {

constexpr size_t kPrintBufferSize = 16386;
constexpr char kPrompt[] = "> ";
// Random bytes in a token; as text it is twice as long, 32 hex digits.
constexpr size_t kTokenBytes = 16;
// Ids of simulated touches start here, well away from the host's finger ids.
constexpr int64_t kFirstTouchId = 0x4b4c0000;
// A client that waits longer than this to take a reply is not waited for.
constexpr int kSendTimeoutSeconds = 2;
// How long the network thread sleeps between looks at the debug strings.
constexpr int kPollMilliseconds = 50;

const char* const kDirectorHelp =
    "available director directives:\n"
    "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
    "\tend, exit this app.\n"
    "\tresume, resume all scheduled timers\n"
    "\tstop, Stops the animation. Nothing will be drawn.\n"
    "\tstart, Restart the animation again, Call this function only if [director stop] was called earlier\n";
const char* const kTouchHelp = "available touch directives:\n"
                               "\ttap x y: simulate touch tap at (x,y)\n"
                               "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";
const char* const kInvalidTouch = "touch: invalid arguments.\n";
// A printf format with one string argument, unlike the plain texts above.
const char* const kUnsupportedFlush = "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing";

// Two blanks in a row give an empty piece.
std::vector<std::string> splitArguments(const std::string& text)
{
    // The result is never empty: an empty text gives one empty piece, so a caller may read the
    // first piece unchecked. "a  b" gives "a", "" and "b".
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t blank = text.find(' ', start);
        // Without a further blank the count is npos minus start, which substr cuts down to the end
        // of the text.
        pieces.push_back(text.substr(start, blank - start));
        if (blank == std::string::npos)
            return pieces;
        start = blank + 1;
    }
}

// A finite number in float form that takes up the whole text.
bool parseFloat(const std::string& text, float* value)
{
    // strtof skips leading white space by itself, and the test of the end pointer would not notice
    // it.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return false;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // be taken for a new one.
    errno = 0;
    const float parsed = std::strtof(text.c_str(), &end);
    // The end pointer must reach the full size, so "12px" fails, and so does a text with a zero
    // byte inside. "inf" and "nan" are accepted by strtof and turned away by the finite test. On
    // failure the caller's value stays as it was.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

bool sameToken(const std::string& given, const std::string& token)
{
    // Every byte is looked at whatever differs, so the time taken tells an
    // attacker nothing about how much of a guess was right.
    unsigned char difference = given.size() == token.size() ? 0 : 1;
    // Runs over the expected token's length: a shorter line is compared as if filled up with
    // zeros, and a longer one has already been marked different by its size.
    for (size_t i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>((i < given.size() ? given[i] : 0) ^ token[i]);
    return difference == 0;
}

// Answers an empty string when the system gives no random bytes; errno then still holds the
// reason, which listenOnTCP logs.
std::string randomToken()
{
    unsigned char bytes[kTokenBytes];
    size_t got = 0;
    while (got < sizeof(bytes)) {
        // May deliver fewer bytes than asked for, so the loop goes on from where the last call
        // stopped.
        const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        got += static_cast<size_t>(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        // High half first: the byte 0x3f becomes "3f".
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
}

float clampTo(float value, float high)
{
    // std::clamp is undefined when the upper limit lies below the lower one, so a negative limit
    // counts as 0. With a limit of 480, 900 becomes 480 and -5 becomes 0.
    return std::clamp(value, 0.0f, std::max(high, 0.0f));
}

} // namespace

// One connection with its descriptor, its unfinished input and its token state. The table, the
// loop's snapshot and queued main-thread work may all hold it, and the last to let go destroys it.
// By then it may already have been closed, so close has to bear being called twice.
class Console::Client {
public:
    explicit Client(int fd)
        : accepted(std::chrono::steady_clock::now())
        , _fd(fd)
    {
    }
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Still answers the old number after close; the network thread needs it as the key for erasing
    // the entry.
    int fd() const { return _fd; }

    // Sends everything or gives up; never raises SIGPIPE on a closed peer.
    void send(const void* bytes, size_t length)
    {
        // Held for the whole message, so output from the network thread and the main thread does
        // not mix in the middle of a text.
        std::lock_guard<std::mutex> lock(_mutex);
        const auto* at = static_cast<const char*>(bytes);
        while (_open && length > 0) {
            const ssize_t sent = ::send(_fd, at, length, MSG_NOSIGNAL);
            // A timeout ends up here as well: the rest of this message is dropped, while the
            // connection stays open until the network thread closes it.
            if (sent < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            at += sent;
            length -= static_cast<size_t>(sent);
        }
    }

    void print(const char* format, va_list args) __attribute__((format(printf, 2, 0)))
    {
        char buffer[kPrintBufferSize];
        // vsnprintf answers the length the full text would have had, which can exceed the buffer.
        // What is sent is cut to the 16385 characters that fit before the closing zero.
        const int length = vsnprintf(buffer, sizeof(buffer), format, args);
        if (length > 0)
            send(buffer, std::min(static_cast<size_t>(length), sizeof(buffer) - 1));
    }

    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        print(format, args);
        va_end(args);
    }

    // Sends the array's closing zero byte too, so a prompt is 3 bytes on the wire. The fixed texts
    // sent with sizeof elsewhere end the same way.
    void sendPrompt() { send(kPrompt, sizeof(kPrompt)); }

    // Closed under the send lock, so no send can reach the descriptor once
    // the system may hand its number to someone else.
    void close()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A second close must not reach the system: the number may belong to another file or
        // socket by then.
        if (!_open)
            return;
        _open = false;
        ::close(_fd);
    }

    bool isOpen()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _open;
    }

    // Read and written on the network thread alone, hence outside the mutex.
    bool authenticated = false;
    const std::chrono::steady_clock::time_point accepted;
    // Bytes read but not yet a whole line; network thread only.
    std::string pending;

private:
    const int _fd;
    std::mutex _mutex;
    bool _open = true;
};

// Fills the command table before the network thread exists; the handlers are called on that
// thread, by handleLine. The writable path is read once here, so that commandUpload can use it
// there without asking the FileUtils instance.
Console::Console()
    : _writablePath(FileUtils::getInstance()->getWritablePath())
    , _touchId(kFirstTouchId)
{
    auto add = [this](const char* name, const char* help, std::function<void(int, const std::string&)> callback) {
        _commands[name] = Command{name, help, std::move(callback)};
    };
    using namespace std::placeholders;
    add("config", "Print the Configuration object", std::bind(&Console::commandConfig, this, _1, _2));
    // Touches nothing but the console's own flag, so it answers directly on the network thread.
    // Any argument other than "on" or "off" prints the current state.
    add("debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]",
        [this](int fd, const std::string& args) {
            if (args == "on" || args == "off")
                _sendDebugStrings = args == "on";
            else
                consolePrintf(fd, "Debug message is: %s\n", _sendDebugStrings ? "on" : "off");
        });
    add("director", "director commands, type -h or [director help] to list supported directives",
        std::bind(&Console::commandDirector, this, _1, _2));
    add("exit", "Close connection to the console", std::bind(&Console::commandExit, this, _1, _2));
    add("fileutils", "Flush or print the FileUtils info. Args: [flush | ] ",
        std::bind(&Console::commandFileUtils, this, _1, _2));
    add("fps", "Turn on / off the FPS. Args: [on | off] ", [this](int fd, const std::string& args) {
        if (args == "on" || args == "off") {
            // Worked out before queueing, so the closure carries a bool and not a reference to the
            // argument text, which is gone by the time it runs.
            const bool on = args == "on";
            runOnMainThread(fd, [on](Client&) { Director::getInstance()->setDisplayStats(on); });
        } else {
            runOnMainThread(fd, [](Client& client) {
                client.printf("FPS is: %s\n", Director::getInstance()->isDisplayStats() ? "on" : "off");
            });
        }
    });
    add("help", "Print this message", std::bind(&Console::commandHelp, this, _1, _2));
    add("projection", "Change or print the current projection. Args: [2d | 3d]",
        std::bind(&Console::commandProjection, this, _1, _2));
    add("resolution", "Change or print the window resolution. Args: [width height resolution_policy | ]",
        std::bind(&Console::commandResolution, this, _1, _2));
    add("scenegraph", "Print the scene graph", std::bind(&Console::commandSceneGraph, this, _1, _2));
    add("texture", "Flush or print the TextureCache info. Args: [flush | ] ",
        std::bind(&Console::commandTextures, this, _1, _2));
    add("touch", "simulate touch event via console, type -h or [touch help] to list supported directives",
        std::bind(&Console::commandTouch, this, _1, _2));
    add("upload", "upload file. Args: [filename base64_encoded_data]",
        std::bind(&Console::commandUpload, this, _1, _2));
}

Console::~Console()
{
    // The thread runs on this object's members, so it has to be joined before they are destroyed.
    stop();
}

// Collects the token, the socket and the pipe in locals and stores them in the members only when
// all steps have succeeded. A failure on the way closes what was opened and leaves the console as
// it was, ready for another try.
bool Console::listenOnTCP(int port)
{
    if (_running) {
        kiln::log("Console: already listening on port %d", _listeningPort);
        return false;
    }
    if (port < 0 || port > 65535) {
        kiln::log("Console: no such port %d", port);
        return false;
    }
    const std::string token = randomToken();
    if (token.empty()) {
        kiln::log("Console: no random source for the token: %s", std::strerror(errno));
        return false;
    }

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        kiln::log("Console: socket failed: %s", std::strerror(errno));
        return false;
    }
    const int yes = 1;
    // Lets a restarted console bind its port while old connections on it are still in TIME_WAIT.
    // It has to be set before bind.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // Only this machine may connect.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port. getsockname writes the port really bound back into
    // the address, and _listeningPort is taken from there.
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        kiln::log("Console: cannot listen on 127.0.0.1:%d: %s", port, std::strerror(errno));
        ::close(fd);
        return false;
    }
    // poll cannot watch _endThread, so stop writes a byte into this pipe to end the wait at once.
    // Non-blocking, so that this write cannot hang.
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        kiln::log("Console: pipe failed: %s", std::strerror(errno));
        ::close(fd);
        return false;
    }

    _listenfd = fd;
    _wakeRead = wake[0];
    _wakeWrite = wake[1];
    _listeningPort = ntohs(address.sin_port);
    _token = token;
    // Reset before the thread starts: loop tests it first, and a value left over from an earlier
    // stop would end the new thread immediately.
    _endThread = false;
    _running = true;
    kiln::log("Console: listening on 127.0.0.1:%d; a client sends the token %s as its first line",
              _listeningPort, _token.c_str());
    _thread = std::thread(&Console::loop, this);
    return true;
}

// Does nothing when the console is not listening, so the destructor may call it after an explicit
// stop. The pipe and the token are given up only after the join, because the thread uses both
// until it ends. Not to be called from a command handler on the network thread: a thread cannot
// join itself.
void Console::stop()
{
    if (!_running)
        return;
    // Set before the wake-up byte. The byte is not read back, so the pipe stays readable and poll
    // returns at once until the loop has seen the flag.
    _endThread = true;
    const char byte = 0;
    // A failed write needs no handling: poll gives up after 50 milliseconds anyway and the loop
    // then sees the flag.
    [[maybe_unused]] const ssize_t written = write(_wakeWrite, &byte, 1);
    if (_thread.joinable())
        _thread.join();
    ::close(_wakeRead);
    ::close(_wakeWrite);
    _wakeRead = _wakeWrite = -1;
    _listeningPort = -1;
    _token.clear();
    _running = false;
}

void Console::loop()
{
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<Client>> polled;
    while (!_endThread) {
        // Rebuilt each round because clients come and go. The first two slots are the wake pipe
        // and the listening socket, so polled[i] belongs to fds[i + 2].
        fds.clear();
        polled.clear();
        fds.push_back({_wakeRead, POLLIN, 0});
        fds.push_back({_listenfd, POLLIN, 0});
        for (const auto& [fd, client] : _clients) {
            fds.push_back({fd, POLLIN, 0});
            // The snapshot holds the clients as well, so one that acceptClient throws out during
            // this round is still a live object when its turn comes below.
            polled.push_back(client);
        }
        // The time limit makes sure that late connections and waiting debug strings are looked at
        // even when no client sends anything.
        const int ready = poll(fds.data(), fds.size(), kPollMilliseconds);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            if (fds[1].revents & POLLIN)
                acceptClient();
            for (size_t i = 0; i < polled.size(); ++i) {
                // Hang-ups and errors set revents too; they go on to recv, which reports them.
                if (fds[i + 2].revents == 0)
                    continue;
                const std::shared_ptr<Client>& client = polled[i];
                if (!client->isOpen() || !readFromClient(client)) {
                    client->close();
                    // A client thrown out by acceptClient has left the table already and this
                    // erase finds nothing. Its number cannot belong to the new connection, which
                    // was accepted while the old descriptor was still open.
                    _clients.erase(client->fd());
                }
            }
        }
        dropLateConnections();
        sendDebugStrings();
    }
    closeAll();
}

void Console::dropLateConnections()
{
    const auto now = std::chrono::steady_clock::now();
    // erase answers the next entry, so the iterator is advanced by hand only when nothing was
    // erased.
    for (auto it = _clients.begin(); it != _clients.end();) {
        const Client& client = *it->second;
        if (!client.authenticated && now - client.accepted > std::chrono::milliseconds(kTokenWaitMilliseconds)) {
            it->second->close();
            it = _clients.erase(it);
        } else {
            ++it;
        }
    }
}

// Takes one connection per round and keeps two separate limits. When kMaxClients clients have
// given the token, the newcomer is refused; when too many are still waiting to give it, the one
// that has waited longest makes room.
void Console::acceptClient()
{
    const int fd = accept4(_listenfd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    size_t served = 0;
    std::shared_ptr<Client> oldestWaiting;
    size_t waiting = 0;
    for (const auto& [id, client] : _clients) {
        if (client->authenticated) {
            ++served;
        } else {
            ++waiting;
            if (!oldestWaiting || client->accepted < oldestWaiting->accepted)
                oldestWaiting = client;
        }
    }
    if (served >= kMaxClients) {
        ::close(fd);
        return;
    }
    if (waiting >= kMaxWaitingConnections && oldestWaiting) {
        oldestWaiting->close();
        _clients.erase(oldestWaiting->fd());
    }
    // Makes a blocking send fail after 2 seconds. Without it a client that stops reading could
    // hold up the network thread, or the main thread when queued work replies to it.
    const timeval timeout{kSendTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    _clients[fd] = std::make_shared<Client>(fd);
}

// Reads once, then handles each complete line received so far. Answering false tells loop to close
// and erase the client.
bool Console::readFromClient(const std::shared_ptr<Client>& client)
{
    char buffer[65536];
    const ssize_t got = recv(client->fd(), buffer, sizeof(buffer), 0);
    // An interrupted or empty read is no reason to close; the next poll reports the socket again.
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    // Zero bytes mean that the peer has closed its end.
    if (got == 0)
        return false;
    client->pending.append(buffer, static_cast<size_t>(got));

    size_t newline;
    // Checked again for each line: after "exit" the client is closed, and lines that came in with
    // it are not run.
    while (client->isOpen() && (newline = client->pending.find('\n')) != std::string::npos) {
        std::string line = client->pending.substr(0, newline);
        client->pending.erase(0, newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!client->authenticated) {
            // Whoever does not know the token hears nothing from us.
            if (!sameToken(line, _token))
                return false;
            // Counted again here, because several connections may have been waiting when
            // acceptClient let them in and others may have given the token since.
            size_t served = 0;
            for (const auto& [id, other] : _clients)
                served += other->authenticated ? 1 : 0;
            if (served >= kMaxClients)
                return false;
            client->authenticated = true;
            client->sendPrompt();
            continue;
        }
        handleLine(client, std::move(line));
    }
    if (!client->isOpen())
        return false;
    // Whole lines are already taken out, so this measures only the unfinished rest. Before the
    // token the limit is 34 bytes: 32 hex digits and room for a line ending.
    const size_t limit = client->authenticated ? kMaxLineLength : 2 * kTokenBytes + 2;
    if (client->pending.size() > limit) {
        if (client->authenticated)
            client->printf("console: line too long, closing\n");
        return false;
    }
    return true;
}

void Console::handleLine(const std::shared_ptr<Client>& client, std::string line)
{
    if (line.empty()) {
        client->sendPrompt();
        return;
    }
    // Splits at the first blank only: "touch tap 5 9" gives the name "touch" and the arguments
    // "tap 5 9".
    const size_t blank = line.find(' ');
    const std::string name = line.substr(0, blank);
    const std::string args = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    const auto command = _commands.find(name);
    if (command == _commands.end()) {
        // Quoted back short and printable: the line is whatever came in.
        std::string quoted = name.substr(0, kMaxQuotedCommand);
        for (char& c : quoted)
            if (c < 0x20 || c > 0x7e)
                c = '?';
        if (name.size() > kMaxQuotedCommand)
            quoted += "...";
        client->printf("Unknown command '%s'. Type 'help' for options\n", quoted.c_str());
        client->sendPrompt();
        return;
    }
    // runOnMainThread and commandDirector set this during the callback when the prompt has to wait
    // for queued work. Otherwise the answer is already out and the prompt follows here.
    _promptDeferred = false;
    command->second.callback(client->fd(), args);
    if (!_promptDeferred && client->isOpen())
        client->sendPrompt();
    _promptDeferred = false;
}

void Console::sendDebugStrings()
{
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(_debugStringsMutex);
        // Swapped out under the lock and sent after it is released, so a thread calling log does
        // not wait for a slow client.
        lines.swap(_debugStrings);
    }
    // Lines queued before forwarding was turned off are thrown away here.
    if (lines.empty() || !_sendDebugStrings)
        return;
    for (const auto& [fd, client] : _clients) {
        if (!client->authenticated)
            continue;
        for (const std::string& line : lines)
            client->send(line.data(), line.size());
    }
}

// Runs as the network thread's last step, since that thread owns the table. Queued work may still
// hold some of these clients; their sends then find them closed and do nothing.
void Console::closeAll()
{
    for (const auto& [fd, client] : _clients)
        client->close();
    _clients.clear();
    ::close(_listenfd);
    _listenfd = -1;
}

// Reads the table without a lock, so it and its callers belong on the network thread. Answers null
// once the client is gone.
std::shared_ptr<Console::Client> Console::clientFor(int fd) const
{
    const auto found = _clients.find(fd);
    return found == _clients.end() ? nullptr : found->second;
}

// Queues work on the scheduler and sends the prompt after it, so that the prompt follows the
// work's own output. Only for the network thread, as it looks the client up by descriptor.
void Console::runOnMainThread(int fd, std::function<void(Client&)> work)
{
    std::shared_ptr<Client> client = clientFor(fd);
    Director* director = Director::getInstance();
    if (!client || !director)
        return;
    // Set only once the work is sure to be queued; on the early return above, handleLine still
    // sends the prompt.
    _promptDeferred = true;
    // Captures the client and not its descriptor: the number could belong to someone else by the
    // time this runs.
    director->getScheduler()->performFunctionInKilnThread([client, work = std::move(work)] {
        // The director may have gone since the work was queued; then neither the work nor the
        // prompt is carried out.
        if (!Director::getInstance())
            return;
        work(*client);
        client->sendPrompt();
    });
}

// Runs the director's "resume" and "start" commands, in the order they came in. The queue is
// swapped out first, so the lock is not held while a function runs and the network thread can add
// more meanwhile.
void Console::runDirectorWork()
{
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(_directorWorkMutex);
        work.swap(_directorWork);
    }
    for (const auto& function : work)
        function();
}

void Console::sendPrompt(int fd)
{
    if (std::shared_ptr<Client> client = clientFor(fd))
        client->sendPrompt();
}

void Console::log(const char* text)
{
    // Tested before the lock, so a log line costs next to nothing while forwarding is off.
    if (!_sendDebugStrings)
        return;
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    // Keeps a copy of the text, so the caller may reuse its buffer at once.
    _debugStrings.emplace_back(text);
}

// Prints nothing when the client is gone. Text that came from a client belongs in the arguments,
// not in the format, where a "%" would be taken as a directive.
void Console::consolePrintf(int fd, const char* format, ...)
{
    std::shared_ptr<Client> client = clientFor(fd);
    if (!client)
        return;
    va_list args;
    va_start(args, format);
    client->print(format, args);
    va_end(args);
}

void Console::commandConfig(int fd, const std::string&)
{
    runOnMainThread(fd, [](Client& client) { client.printf("%s", Configuration::getInstance()->getInfo().c_str()); });
}

void Console::commandDirector(int fd, const std::string& args)
{
    if (args == "help" || args == "-h") {
        consolePrintf(fd, "%s", kDirectorHelp);
        return;
    }
    static const std::map<std::string, void (*)(Director*)> directives = {
        {"pause", [](Director* director) { director->pause(); }},
        {"resume", [](Director* director) { director->resume(); }},
        {"stop", [](Director* director) { director->stopAnimation(); }},
        {"start", [](Director* director) { director->startAnimation(); }},
        {"end", [](Director* director) { director->end(); }},
    };
    const auto directive = directives.find(args);
    // An unknown directive is ignored without a message; handleLine still sends the prompt.
    if (directive == directives.end())
        return;
    // These two bypass the scheduler and wait in _directorWork for runDirectorWork, so they do not
    // depend on the scheduler getting to its queue. The prompt has to be deferred by hand, as
    // runOnMainThread is not involved.
    if (args == "resume" || args == "start") {
        std::shared_ptr<Client> client = clientFor(fd);
        if (!client)
            return;
        _promptDeferred = true;
        std::lock_guard<std::mutex> lock(_directorWorkMutex);
        _directorWork.push_back([client, act = directive->second] {
            act(Director::getInstance());
            client->sendPrompt();
        });
        return;
    }
    runOnMainThread(fd, [act = directive->second](Client&) { act(Director::getInstance()); });
}

void Console::commandExit(int fd, const std::string&)
{
    // Closing is enough: readFromClient notices it after this line and answers false, and loop
    // then erases the entry.
    if (std::shared_ptr<Client> client = clientFor(fd))
        client->close();
}

void Console::commandFileUtils(int fd, const std::string& args)
{
    if (args == "flush") {
        runOnMainThread(fd, [](Client&) { FileUtils::getInstance()->purgeCachedEntries(); });
    } else if (args.empty()) {
        runOnMainThread(fd, [](Client& client) {
            FileUtils* files = FileUtils::getInstance();
            client.printf("\nSearch Paths:\n");
            for (const std::string& path : files->getSearchPaths())
                client.printf("%s\n", path.c_str());
            client.printf("\nResolution Order:\n");
            for (const std::string& order : files->getSearchResolutionsOrder())
                client.printf("%s\n", order.c_str());
            client.printf("\nWriteble Path:\n");
            client.printf("%s\n", files->getWritablePath().c_str());
            client.printf("\nFull Path Cache:\n");
            for (const auto& [name, fullPath] : files->getFullPathCache())
                client.printf("%s -> %s\n", name.c_str(), fullPath.c_str());
        });
    } else {
        consolePrintf(fd, kUnsupportedFlush, args.c_str());
    }
}

void Console::commandHelp(int fd, const std::string&)
{
    static const char header[] = "\nAvailable commands:\n";
    if (std::shared_ptr<Client> client = clientFor(fd))
        client->send(header, sizeof(header));
    for (const auto& [name, command] : _commands) {
        // Lines up the help texts behind a leading tab, with tabs 8 columns wide: "fps" gets 3
        // tabs and "resolution", 10 letters long, gets 2, and both texts start at column 32. The
        // lower bound of 0 below keeps a very long name from turning into a huge unsigned count.
        const int tabs = 3 - static_cast<int>(name.size() / 8);
        consolePrintf(fd, "\t%s%s%s\n", name.c_str(), std::string(static_cast<size_t>(std::max(tabs, 0)), '\t').c_str(),
                      command.help.c_str());
    }
}

void Console::commandProjection(int fd, const std::string& args)
{
    if (args.empty()) {
        runOnMainThread(fd, [](Client& client) {
            const char* name = "unknown";
            switch (Director::getInstance()->getProjection()) {
            case Director::PROJECTION_2D:
                name = "2d";
                break;
            case Director::PROJECTION_3D:
                name = "3d";
                break;
            case Director::PROJECTION_CUSTOM:
                name = "custom";
                break;
            }
            client.printf("Current projection: %s\n", name);
        });
    } else if (args == "2d" || args == "3d") {
        // Decided before queueing, so the closure needs only the value.
        const Director::Projection projection = args == "2d" ? Director::PROJECTION_2D : Director::PROJECTION_3D;
        runOnMainThread(fd, [projection](Client&) { Director::getInstance()->setProjection(projection); });
    } else {
        consolePrintf(fd, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n", args.c_str());
    }
}

void Console::commandResolution(int fd, const std::string& args)
{
    if (args.empty()) {
        runOnMainThread(fd, [](Client& client) {
            Director* director = Director::getInstance();
            GLView* view = director->getOpenGLView();
            if (!view) {
                client.printf("resolution: no GL view yet\n");
                return;
            }
            // The director's size is in points, and the scale turns it into pixels: 480 points at
            // a scale of 2 print as 960. The casts drop fractions.
            const Size points = director->getWinSize();
            const float scale = director->getContentScaleFactor();
            const Size design = view->getDesignResolutionSize();
            const Rect visible = view->getVisibleRect();
            client.printf("Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
                          "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                          static_cast<int>(points.width), static_cast<int>(points.height),
                          static_cast<int>(points.width * scale), static_cast<int>(points.height * scale),
                          static_cast<int>(design.width), static_cast<int>(design.height),
                          static_cast<int>(view->getResolutionPolicy()), static_cast<int>(visible.origin.x),
                          static_cast<int>(visible.origin.y), static_cast<int>(visible.size.width),
                          static_cast<int>(visible.size.height));
        });
        return;
    }
    // Up to three whole numbers; those left out keep the view's current values.
    int values[3] = {0, 0, 0};
    // Checked in full on the network thread, so an invalid line is answered at once and nothing is
    // queued for it.
    int count = 0;
    for (const std::string& piece : splitArguments(args)) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(piece.c_str(), &end, 10);
        // Refuses an empty piece, a fourth piece, trailing characters and numbers outside 1 to
        // 16384. The test for a fourth piece also keeps the write below inside the array. In "960
        // 640 0" the last 0 fails the range, but as the third value it is let through as policy 0.
        if (piece.empty() || count == 3 || *end != '\0' || errno == ERANGE || value < 1 || value > 16384) {
            // Policies start at 0: only the third value may be 0.
            if (!(count == 2 && piece == "0")) {
                consolePrintf(fd, "resolution: invalid arguments.\n");
                return;
            }
        }
        values[count++] = static_cast<int>(value);
    }
    // Relies on FIXED_WIDTH being the highest policy number; a policy added after it would be
    // refused here.
    if (count == 3 && values[2] > static_cast<int>(ResolutionPolicy::FIXED_WIDTH)) {
        consolePrintf(fd, "resolution: invalid arguments.\n");
        return;
    }
    runOnMainThread(fd, [values, count](Client& client) {
        GLView* view = Director::getInstance()->getOpenGLView();
        if (!view) {
            client.printf("resolution: no GL view yet\n");
            return;
        }
        // Read when the work runs, so earlier queued changes count. "960" alone sets the width and
        // keeps the current height and policy.
        const Size design = view->getDesignResolutionSize();
        const float width = count > 0 ? static_cast<float>(values[0]) : design.width;
        const float height = count > 1 ? static_cast<float>(values[1]) : design.height;
        ResolutionPolicy policy = view->getResolutionPolicy();
        if (count > 2)
            policy = static_cast<ResolutionPolicy>(values[2]);
        view->setDesignResolutionSize(width, height, policy);
    });
}

namespace {

// Prints a node and everything below it, parents before children, with one dash per level. Answers
// how many nodes were printed, this one included: a scene with two children, one of which has a
// child, gives 4.
int printSceneGraph(Console::Client& client, Node* node, int depth)
{
    client.printf("%s %s\n", std::string(static_cast<size_t>(depth), '-').c_str(), node->getDescription().c_str());
    int count = 1;
    for (Node* child : node->getChildren())
        count += printSceneGraph(client, child, depth + 1);
    return count;
}

} // namespace

void Console::commandSceneGraph(int fd, const std::string&)
{
    runOnMainThread(fd, [](Client& client) {
        client.printf("\n");
        // Stays 0 when no scene is running.
        int total = 0;
        if (Scene* scene = Director::getInstance()->getRunningScene())
            total = printSceneGraph(client, scene, 0);
        client.printf("Total Nodes: %d\n", total);
    });
}

void Console::commandTextures(int fd, const std::string& args)
{
    if (args == "flush") {
        runOnMainThread(fd, [](Client&) {
            if (TextureCache* cache = Director::getInstance()->getTextureCache())
                cache->removeAllTextures();
        });
    } else if (args.empty()) {
        runOnMainThread(fd, [](Client& client) {
            if (TextureCache* cache = Director::getInstance()->getTextureCache())
                client.printf("%s", cache->getCachedTextureInfo().c_str());
        });
    } else {
        consolePrintf(fd, kUnsupportedFlush, args.c_str());
    }
}

void Console::commandTouch(int fd, const std::string& args)
{
    if (args == "help" || args == "-h") {
        consolePrintf(fd, "%s", kTouchHelp);
        return;
    }
    // A doubled blank adds an empty piece, so "tap  5 9" has four pieces and fails the count
    // below.
    const std::vector<std::string> pieces = splitArguments(args);
    if (pieces[0] == "tap") {
        float x = 0;
        float y = 0;
        if (pieces.size() != 3 || !parseFloat(pieces[1], &x) || !parseFloat(pieces[2], &y)) {
            consolePrintf(fd, "%s", kInvalidTouch);
            return;
        }
        // Both ends are the same point, which deliverTouches turns into a touch down and up with
        // no move between.
        deliverTouches(fd, {{x, y}, {x, y}});
    } else if (pieces[0] == "swipe") {
        float from[2];
        float to[2];
        if (pieces.size() != 5 || !parseFloat(pieces[1], &from[0]) || !parseFloat(pieces[2], &from[1])
            || !parseFloat(pieces[3], &to[0]) || !parseFloat(pieces[4], &to[1])) {
            consolePrintf(fd, "%s", kInvalidTouch);
            return;
        }
        deliverTouches(fd, {{from[0], from[1]}, {to[0], to[1]}});
    }
}

// Began at the first point, a move per step along the way for a swipe, ended
// at the last; all on the main thread, with both ends first brought inside
// the view.
void Console::deliverTouches(int fd, std::vector<std::pair<float, float>> ends)
{
    // Taken when the command arrives, so two gestures waiting in the queue have different ids.
    const intptr_t id = static_cast<intptr_t>(++_touchId);
    runOnMainThread(fd, [id, ends](Client& client) {
        GLView* view = Director::getInstance()->getOpenGLView();
        if (!view) {
            client.printf("touch: no GL view yet\n");
            return;
        }
        const Size frame = view->getFrameSize();
        const float x1 = clampTo(ends[0].first, frame.width);
        const float y1 = clampTo(ends[0].second, frame.height);
        const float x2 = clampTo(ends[1].first, frame.width);
        const float y2 = clampTo(ends[1].second, frame.height);

        intptr_t ids[1] = {id};
        float xs[1] = {x1};
        float ys[1] = {y1};
        view->handleTouchesBegin(1, ids, xs, ys);
        // A tap is a swipe that goes nowhere. A swipe moves one point a step
        // along its longer axis, the other coordinate following in proportion;
        // a very long one takes longer steps rather than more of them.
        const float dx = std::fabs(x1 - x2);
        const float dy = std::fabs(y1 - y2);
        const float major = std::max(dx, dy);
        // The end event covers the last stretch, so a way of 10 gives 9 moves, at 1 to 9, and the
        // end at 10. A way of 10.5 gives 10 moves, and one of 1 or less gives none.
        int steps = major > 1 ? static_cast<int>(std::ceil(major - 1)) : 0;
        float unit = 1;
        if (steps > kMaxSwipeSteps) {
            steps = kMaxSwipeSteps;
            // The moves and the final end event then divide the way into steps + 1 equal parts.
            unit = major / static_cast<float>(steps + 1);
        }
        // From (0,0) to (100,50) the x step is 1 and the y step 0.5; from (100,0) to (50,200) they
        // are -0.25 and 1. The test of dy avoids dividing 0 by 0 for a tap.
        const float stepX = (dx > dy ? unit : (dy > 0 ? unit * dx / dy : 0)) * (x2 > x1 ? 1.0f : -1.0f);
        const float stepY = (dx > dy ? unit * dy / dx : unit) * (y2 > y1 ? 1.0f : -1.0f);
        for (int step = 1; step <= steps; ++step) {
            // Worked out from the start point each time, so rounding errors do not add up along a
            // long swipe.
            xs[0] = x1 == x2 ? x1 : x1 + stepX * static_cast<float>(step);
            ys[0] = y1 == y2 ? y1 : y1 + stepY * static_cast<float>(step);
            view->handleTouchesMove(1, ids, xs, ys);
        }
        // The end uses the exact target and not the sum of the steps.
        xs[0] = x2;
        ys[0] = y2;
        view->handleTouchesEnd(1, ids, xs, ys);
    });
}

// The permitted characters leave out the slash and the blank, so a name is always a single path
// component. Refusing a leading dot rules out "." and ".." and also keeps uploads apart from the
// ".upload-" temporary files.
bool Console::isUploadName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxUploadNameLength || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
            || c == '-';
    });
}

bool Console::isBase64Text(const std::string& text)
{
    // The alphabet only, with "=" padding only at the end of the last whole group.
    const size_t whole = text.size() / 4 * 4;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            // Padding may fill only the last two places of the last whole group: "QQ==" passes,
            // while "Q===" fails because its first "=" stands at index 1 and 1 + 2 is below 4. "="
            // in an incomplete group at the end fails too.
            if (i >= whole || i + 2 < whole)
                return false;
            ++padding;
            continue;
        }
        const bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '+' || c == '/';
        if (!inAlphabet || padding > 0)
            return false;
    }
    return true;
}

// Runs entirely on the network thread, file writing included, so the client's next line waits
// until it is done. A name with no data after it creates an empty file.
void Console::commandUpload(int fd, const std::string& args)
{
    std::shared_ptr<Client> client = clientFor(fd);
    if (!client)
        return;
    static const char invalidName[] = "upload: invalid file name!\n";
    static const char cannotCreate[] = "can't create file!\n";
    static const char tooLarge[] = "upload: file too large!\n";
    static const char invalidData[] = "upload: data is not base64!\n";

    const size_t blank = args.find(' ');
    const std::string name = args.substr(0, blank);
    const std::string folder = FileUtils::joinSafeRelativeName(_writablePath, kUploadFolder);
    const std::string path = FileUtils::joinSafeRelativeName(folder, name);
    if (!isUploadName(name) || path.empty()) {
        client->send(invalidName, sizeof(invalidName));
        return;
    }

    // Groups of four base64 characters; a short last group is dropped.
    const std::string text = blank == std::string::npos ? std::string() : args.substr(blank + 1);
    // Turns away oversized text before decoding it. Padding can make this count up to 2 too high:
    // 100 bytes take 136 characters, which count as 102. The exact size is checked after decoding.
    if (text.size() / 4 * 3 > kMaxUploadSize + 2) {
        client->send(tooLarge, sizeof(tooLarge));
        return;
    }
    if (!isBase64Text(text)) {
        client->send(invalidData, sizeof(invalidData));
        return;
    }
    std::string bytes;
    for (size_t at = 0; at + 4 <= text.size(); at += 4) {
        unsigned char* decoded = nullptr;
        // Each call allocates its own buffer of at most 3 decoded bytes. On failure it answers 0
        // with a null pointer, which free accepts.
        const int length = base64Decode(reinterpret_cast<const unsigned char*>(text.data() + at), 4, &decoded);
        if (length > 0)
            bytes.append(reinterpret_cast<const char*>(decoded), static_cast<size_t>(length));
        std::free(decoded);
    }
    if (bytes.size() > kMaxUploadSize) {
        client->send(tooLarge, sizeof(tooLarge));
        return;
    }

    // Written whole under a temporary name, then renamed over the old file,
    // so a failed upload never leaves a half file under the real name.
    std::error_code error;
    // The error is not looked at: if the folder cannot be made, mkstemp fails next and the client
    // is told then.
    std::filesystem::create_directories(folder, error);
    // In the same folder as the target, so the rename stays within one file system and replaces
    // the old file in a single step.
    std::string temporary = folder + "/.upload-XXXXXX";
    // Writes the name it chose over the X characters, so the string afterwards holds the real path
    // for the rename and the unlink.
    const int file = mkstemp(temporary.data());
    bool ok = file >= 0;
    if (ok) {
        size_t written = 0;
        while (ok && written < bytes.size()) {
            const ssize_t n = write(file, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            // Writing 0 bytes counts as a failure too, otherwise the loop could go round without
            // end.
            ok = n > 0;
            if (ok)
                written += static_cast<size_t>(n);
        }
        // close stands first in the expression so that it runs even after a failed write. Its own
        // result counts as well, since a write error may show up only there.
        ok = (::close(file) == 0) && ok;
        ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
        // Also reached when only the rename failed, so the temporary file is removed in that case
        // too.
        if (!ok)
            unlink(temporary.c_str());
    }
    if (!ok) {
        client->send(cannotCreate, sizeof(cannotCreate));
        return;
    }
    client->printf("upload: ok, %zu bytes in %s/%s\n", bytes.size(), kUploadFolder, name.c_str());
}

} // namespace kiln
