#pragma once
// The engine's remote debug console: a table of named text commands that
// inspect or drive the running engine, and a sink for the log's lines.
//
// The director makes one console and deletes it with itself. It stays idle
// (no socket, no thread) unless the run asks for it with listenOnTCP, which
// only a developer's `--console PORT` does. A started console listens on
// 127.0.0.1 only and serves a client only after it has sent this run's
// random token as its first line; a wrong token gets no answer at all.
//
// Protocol: one command per line ("name arguments"), every command's reply
// followed by the prompt "> " and a zero byte, so a client reads up to the
// zero byte. Commands that touch the engine run on the main thread through
// the scheduler; their reply and prompt come from there.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kiln {

class Node;

class Console {
public:
    struct Command {
        std::string name;
        std::string help;
        std::function<void(int, const std::string&)> callback;
    };

    // One connected client. Replies queued for the main thread hold it, not
    // the bare descriptor, so a reply to a client that has gone never lands
    // on whatever later reuses its descriptor.
    class Client;

    // Uploaded files land here, under the writable path.
    static constexpr const char* kUploadFolder = "console-uploads";
    // The largest file an upload may store, in bytes.
    static constexpr size_t kMaxUploadSize = 1u << 20;
    // A command line may hold an upload of the largest size, in base64.
    static constexpr size_t kMaxLineLength = 4 * (kMaxUploadSize / 3 + 2) + 1024;
    // The longest upload file name.
    static constexpr size_t kMaxUploadNameLength = 255;
    // Clients served at once (those past the token); more are turned away at the door.
    static constexpr size_t kMaxClients = 8;
    // A connection that has not sent the token by then is dropped; it never
    // counts toward the clients served.
    static constexpr int kTokenWaitMilliseconds = 3000;
    // Connections waiting for their token; a new one pushes the oldest out,
    // so idle connections cannot lock the developer out.
    static constexpr size_t kMaxWaitingConnections = 16;
    // The most of an unknown command line quoted back.
    static constexpr size_t kMaxQuotedCommand = 32;
    // A swipe delivers at most this many moves, however long it is.
    static constexpr int kMaxSwipeSteps = 1024;

    Console();
    virtual ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Starts the front end on 127.0.0.1:port (0 picks a free port) with a
    // fresh token, which goes to the log. False, with a log line, when it
    // runs already or the socket cannot be made.
    bool listenOnTCP(int port);
    // Ends the front end's thread and closes every socket; nothing when idle.
    void stop();
    bool isRunning() const { return _running; }
    // The port listened on; -1 while idle.
    int getListeningPort() const { return _listeningPort; }
    // This run's token (hexadecimal); empty while idle.
    const std::string& getToken() const { return _token; }

    // Any thread: queues the log line for the clients while "debugmsg" is on.
    void log(const char* text);
    // Sends the formatted text (cut at 16385 characters) to the client on
    // that descriptor; nothing when no client has it.
    void consolePrintf(int fd, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Main thread, each time the display link fires: runs the queued
    // "director resume" and "director start", which cannot wait for a
    // scheduler that stands still while the director is paused or stopped.
    void runDirectorWork();

    const std::map<std::string, Command>& getCommands() const { return _commands; }
    bool isSendDebugStrings() const { return _sendDebugStrings; }

    // The command handlers: the client's descriptor and the text after the
    // command name. They run on the front end's thread.
    void commandConfig(int fd, const std::string& args);
    void commandDirector(int fd, const std::string& args);
    void commandExit(int fd, const std::string& args);
    void commandFileUtils(int fd, const std::string& args);
    void commandHelp(int fd, const std::string& args);
    void commandProjection(int fd, const std::string& args);
    void commandResolution(int fd, const std::string& args);
    void commandSceneGraph(int fd, const std::string& args);
    void commandTextures(int fd, const std::string& args);
    void commandTouch(int fd, const std::string& args);
    // The name, a blank and the file's bytes in base64.
    void commandUpload(int fd, const std::string& args);

    // An upload's file name: 1 to 255 letters, digits, '.', '_' and '-', not
    // starting with '.'.
    static bool isUploadName(const std::string& name);
    // Text that decodes as base64 (a short last group is dropped later).
    static bool isBase64Text(const std::string& text);

private:
    // The network thread's loop and its steps.
    void loop();
    void acceptClient();
    // Closes connections that did not send the token in time.
    void dropLateConnections();
    // False when the client is to be dropped.
    bool readFromClient(const std::shared_ptr<Client>& client);
    void handleLine(const std::shared_ptr<Client>& client, std::string line);
    void sendDebugStrings();
    void closeAll();

    std::shared_ptr<Client> clientFor(int fd) const;
    // Queues work for the main thread; the prompt follows it from there.
    void runOnMainThread(int fd, std::function<void(Client&)> work);
    void sendPrompt(int fd);
    void deliverTouches(int fd, std::vector<std::pair<float, float>> points);

    int _listenfd = -1;
    int _listeningPort = -1;
    // Wakes the network thread out of poll when it is to end.
    int _wakeRead = -1;
    int _wakeWrite = -1;
    std::thread _thread;
    std::atomic<bool> _running{false};
    std::atomic<bool> _endThread{false};
    std::string _token;
    // The front end's clients, by descriptor; network thread only.
    std::unordered_map<int, std::shared_ptr<Client>> _clients;
    // Set by runOnMainThread while a handler runs: the prompt comes later.
    bool _promptDeferred = false;

    std::string _writablePath;
    std::map<std::string, Command> _commands;
    std::atomic<bool> _sendDebugStrings{false};
    std::mutex _directorWorkMutex;
    std::vector<std::function<void()>> _directorWork;
    std::mutex _debugStringsMutex;
    std::vector<std::string> _debugStrings;
    // Simulated touches take ids far from the host's own.
    int64_t _touchId = 0;
};

} // namespace kiln
