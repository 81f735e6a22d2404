// The debug console driven as a developer would: over a real loopback
// socket, against a running director with an offscreen GL view, frames
// pumped by the test (the main thread) while it waits for each reply.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "rendering/DirectorGLFixture.h"
#include "support/TempDir.h"
#include "kiln/base/Console.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Log.h"
#include "kiln/base/Touch.h"
#include "kiln/platform/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using kiln::Console;

// Tests the console's text protocol from the outside: a client connects, sends the token as its
// first line, and then gets one reply per command, closed by this prompt. The test thread is also
// the main thread, so the reading helper draws frames while it waits; without them, work queued
// for the main thread would not run. Touches made by console commands come back through a listener
// that records them in the fixture, where the tests compare them with the expected path. The
// prompt's explicit length of 3 keeps its final NUL, which a plain literal would lose.
const std::string kPrompt("> \0", 3);

// Encodes three bytes as four 6-bit digits and pads a shorter last group: "ABC" gives "QUJD", "ok"
// gives "b2s=" and "Q" gives "UQ==". Empty input gives an empty string.
std::string base64(const std::string& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to unsigned char matter where char is signed: a byte of 0xff would become -1,
        // and its high bits would overwrite the neighbouring bytes.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8)
            | static_cast<unsigned char>(bytes[i + 2]);
        text += alphabet[(v >> 18) & 63];
        text += alphabet[(v >> 12) & 63];
        text += alphabet[(v >> 6) & 63];
        text += alphabet[v & 63];
    }
    // One byte left over has 8 bits, which fill two digits with four zero bits added; two bytes
    // have 16 and fill three digits with two zero bits added.
    if (bytes.size() - i == 1) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        text += alphabet[(v >> 18) & 63];
        text += alphabet[(v >> 12) & 63];
        text += "==";
    } else if (bytes.size() - i == 2) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        text += alphabet[(v >> 18) & 63];
        text += alphabet[(v >> 12) & 63];
        text += alphabet[(v >> 6) & 63];
        text += '=';
    }
    return text;
}

// One touch as the listener saw it, in view coordinates. The thread is compared at the moment of
// delivery, since it could not be found out later.
struct TouchSeen {
    std::string phase;
    float x;
    float y;
    bool onMainThread;
};

// Starts a fresh console for each test and holds what the helpers share: the open sockets, the
// touches seen and the upload folder.
class ConsoleTest : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        _console = _director->getConsole();
        ASSERT_NE(_console, nullptr);
        // Port 0 lets the system pick a free port; connectRaw asks the console which one it got.
        ASSERT_TRUE(_console->listenOnTCP(0));
        _uploads = fs::path(kiln::FileUtils::getInstance()->getWritablePath()) / Console::kUploadFolder;
        // Removes what an earlier, broken-off run may have left, since tests compare the folder's
        // whole content.
        fs::remove_all(_uploads);

        auto* listener = kiln::EventListenerTouchAllAtOnce::create();
        // Makes one handler per phase. The phase pointer is copied into the handler and stays
        // valid because it points to a string literal.
        auto record = [this](const char* phase) {
            return [this, phase](const std::vector<kiln::Touch*>& touches, kiln::Event*) {
                for (kiln::Touch* touch : touches)
                    _touches.push_back({phase, touch->getLocationInView().x, touch->getLocationInView().y,
                                        std::this_thread::get_id() == _mainThread});
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        listener->onTouchesCancelled = record("cancelled");
        _director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        runScene({});
    }

    void TearDown() override
    {
        // A test that closes a socket itself must also take it out of this list, or its number,
        // perhaps reused by then, would be closed a second time here.
        for (int fd : _sockets)
            close(fd);
        DirectorGLFixture::TearDown();
        fs::remove_all(_uploads);
    }

    // Opens a connection without sending the token. The socket is blocking and is closed in
    // TearDown; a failed connect is reported, but the descriptor is still returned.
    int connectRaw()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(_console->getListeningPort()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        _sockets.push_back(fd);
        return fd;
    }

    // A client past the token, its first prompt read.
    int connectClient()
    {
        const int fd = connectRaw();
        sendAll(fd, _console->getToken() + "\n");
        // An exact match: nothing may come before the first prompt, not even a greeting.
        EXPECT_EQ(readUntil(fd, kPrompt), kPrompt);
        return fd;
    }

    // Loops because send may take just part of the text. MSG_NOSIGNAL turns a closed peer into a
    // failed assertion instead of a SIGPIPE that ends the process. It draws no frames, so once the
    // socket buffers are full it relies on the console reading without the main thread. A failed
    // assertion leaves this function, not the calling test.
    static void sendAll(int fd, const std::string& text)
    {
        size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            ASSERT_GT(n, 0);
            sent += static_cast<size_t>(n);
        }
    }

    // Reads, drawing frames meanwhile, until what came ends with `end`, the
    // peer closes or a few seconds pass; `closed` tells which.
    std::string readUntil(int fd, const std::string& end, bool* closed = nullptr)
    {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // One frame per pass, then at most 10 ms of waiting for data, so the engine keeps
            // running while the reply is being made.
            frame();
            pollfd polled{fd, POLLIN, 0};
            if (poll(&polled, 1, 10) <= 0)
                continue;
            char buffer[65536];
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            // An orderly close (0) and an error such as a reset (-1) both count as closed; what
            // was read until then is returned.
            if (n <= 0) {
                if (closed)
                    *closed = true;
                return got;
            }
            got.append(buffer, static_cast<size_t>(n));
            // Compares with the end of the whole text so far, so an ending split over two reads is
            // still found. If more text follows the ending in the same read, the wait goes on.
            if (got.size() >= end.size() && got.compare(got.size() - end.size(), end.size(), end) == 0)
                return got;
        }
        // Time ran out: the test is marked as failed but goes on, and `closed` keeps the caller's
        // value.
        ADD_FAILURE() << "no reply ending as expected; got: " << got;
        return got;
    }

    // The command's reply, without the prompt that ends it.
    std::string command(int fd, const std::string& line)
    {
        sendAll(fd, line + "\n");
        std::string reply = readUntil(fd, kPrompt);
        // After a timeout or an early close the reply may be shorter than the prompt; the check
        // keeps the subtraction from wrapping around.
        if (reply.size() >= kPrompt.size())
            reply.resize(reply.size() - kPrompt.size());
        return reply;
    }

    // The names come in no fixed order. With the error code passed in, a missing folder gives an
    // empty list instead of an exception.
    std::vector<std::string> uploadedFiles() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(_uploads, error))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Binary mode keeps the bytes as stored; a file that cannot be opened reads as an empty
    // string.
    static std::string readFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    Console* _console = nullptr;
    fs::path _uploads;
    std::vector<int> _sockets;
    std::vector<TouchSeen> _touches;
    // Taken when the fixture is constructed, on the thread that runs the test body and draws the
    // frames.
    const std::thread::id _mainThread = std::this_thread::get_id();
};

TEST_F(ConsoleTest, HelpListsEveryCommandInNameOrder)
{
    const int fd = connectClient();
    // The length of 22 includes the NUL after the heading, which is part of the reply. In the
    // rows, names of up to seven letters are followed by three tabs and longer ones by two, so the
    // descriptions line up.
    std::string expected("\nAvailable commands:\n\0", 22);
    const char* const lines[] = {
        "\tconfig\t\t\tPrint the Configuration object\n",
        "\tdebugmsg\t\tWhether or not to forward the debug messages on the console. Args: [on | off]\n",
        "\tdirector\t\tdirector commands, type -h or [director help] to list supported directives\n",
        "\texit\t\t\tClose connection to the console\n",
        "\tfileutils\t\tFlush or print the FileUtils info. Args: [flush | ] \n",
        "\tfps\t\t\tTurn on / off the FPS. Args: [on | off] \n",
        "\thelp\t\t\tPrint this message\n",
        "\tprojection\t\tChange or print the current projection. Args: [2d | 3d]\n",
        "\tresolution\t\tChange or print the window resolution. Args: [width height resolution_policy | ]\n",
        "\tscenegraph\t\tPrint the scene graph\n",
        "\ttexture\t\t\tFlush or print the TextureCache info. Args: [flush | ] \n",
        "\ttouch\t\t\tsimulate touch event via console, type -h or [touch help] to list supported directives\n",
        "\tupload\t\t\tupload file. Args: [filename base64_encoded_data]\n",
    };
    for (const char* line : lines)
        expected += line;
    EXPECT_EQ(command(fd, "help"), expected);
}

TEST_F(ConsoleTest, BadArgumentsGetTheirAnswers)
{
    const std::string invalidTouch = "touch: invalid arguments.\n";
    const std::string unsupportedFlush = "Unsupported argument: 'x'. Supported arguments: 'flush' or nothing";
    struct Case {
        const char* line;
        std::string reply;
    };
    // Near misses of valid commands: "touch tap 10 20" works, but a second space, a missing
    // number, trailing letters, nan or a value beyond float's range does not. An unknown directive
    // of touch or director gets an empty reply, unlike an unknown command.
    const Case cases[] = {
        {"projection 4d", "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n"},
        {"debugmsg maybe", "Debug message is: off\n"},
        {"debugmsg", "Debug message is: off\n"},
        {"fileutils x", unsupportedFlush},
        {"texture x", unsupportedFlush},
        {"touch tap 10 2x", invalidTouch},
        {"touch tap  10 20", invalidTouch},
        {"touch tap 10", invalidTouch},
        {"touch tap nan 5", invalidTouch},
        {"touch tap 1e99 5", invalidTouch},
        {"touch tap  10", invalidTouch},
        {"touch swipe 0 0 10", invalidTouch},
        {"touch swipe 0 0 10 5 1", invalidTouch},
        {"touch poke 1 2", ""},
        {"director dance", ""},
        {"resolution 480 abc", "resolution: invalid arguments.\n"},
        {"resolution 480 320 9", "resolution: invalid arguments.\n"},
        {"resolution -480 320", "resolution: invalid arguments.\n"},
        {"nosuch thing", "Unknown command 'nosuch'. Type 'help' for options\n"},
    };
    const int fd = connectClient();
    for (const Case& c : cases)
        EXPECT_EQ(command(fd, c.line), c.reply) << c.line;
    // The two help texts are compared by length alone, so changing their wording means updating
    // these numbers.
    EXPECT_EQ(command(fd, "director -h").size(), 329u);
    EXPECT_EQ(command(fd, "touch help").size(), 132u);
    // Refused commands must have no side effects: no touch was delivered, and the design width is
    // still the 960 it started with.
    EXPECT_TRUE(_touches.empty());
    EXPECT_EQ(_glView->getDesignResolutionSize().width, 960);
}

TEST_F(ConsoleTest, TapArrivesAsTouchesOnTheMainThread)
{
    const int fd = connectClient();
    EXPECT_EQ(command(fd, "touch tap 10 20"), "");
    // The prompt comes after the touches were delivered, so no further frames are needed here.
    // ASSERT stops the test before the indexing below can run past the end.
    ASSERT_EQ(_touches.size(), 2u);
    EXPECT_EQ(_touches[0].phase, "began");
    EXPECT_EQ(_touches[1].phase, "ended");
    for (const TouchSeen& touch : _touches) {
        EXPECT_FLOAT_EQ(touch.x, 10);
        EXPECT_FLOAT_EQ(touch.y, 20);
        EXPECT_TRUE(touch.onMainThread);
    }
}

// A command and the points it should produce; a tap is a path of two equal points.
struct SwipeCase {
    const char* line;
    std::vector<std::array<float, 2>> path; // began, moves, ended
};

TEST_F(ConsoleTest, SwipesMoveOneStepAtATimeInsideTheView)
{
    // The longer axis moves one point per step and the other in proportion. From 0,0 to 10,5 that
    // makes nine moves, (1, 0.5) to (9, 4.5), between the began at the start and the ended at
    // 10,5: eleven touches.
    std::vector<std::array<float, 2>> diagonal{{0, 0}};
    for (int i = 1; i <= 9; ++i)
        diagonal.push_back({static_cast<float>(i), i * 0.5f});
    diagonal.push_back({10, 5});
    // Here y is the longer axis and both fall: 4 points up and 1 to the left give three moves,
    // each 0.25 less in x.
    std::vector<std::array<float, 2>> upwards{{100, 40}};
    for (int i = 1; i <= 3; ++i)
        upwards.push_back({100 - i * 0.25f, 40.0f - static_cast<float>(i)});
    upwards.push_back({99, 36});
    const SwipeCase cases[] = {
        {"touch swipe 0 0 10 5", diagonal},
        {"touch swipe 100 40 99 36", upwards},
        {"touch swipe 0 0 0 0", {{0, 0}, {0, 0}}},
        // Points off the view are brought to its edge first.
        {"touch swipe -50 700 -50 700", {{0, 640}, {0, 640}}},
        {"touch tap 5000 -20", {{960, 0}, {960, 0}}},
    };
    const int fd = connectClient();
    for (const SwipeCase& c : cases) {
        // The listener keeps adding to the list, so each case has to start from an empty one.
        _touches.clear();
        EXPECT_EQ(command(fd, c.line), "") << c.line;
        ASSERT_EQ(_touches.size(), c.path.size()) << c.line;
        for (size_t i = 0; i < c.path.size(); ++i) {
            const char* phase = i == 0 ? "began" : (i + 1 == c.path.size() ? "ended" : "moved");
            EXPECT_EQ(_touches[i].phase, phase) << c.line << " #" << i;
            EXPECT_NEAR(_touches[i].x, c.path[i][0], 1e-4) << c.line << " #" << i;
            EXPECT_NEAR(_touches[i].y, c.path[i][1], 1e-4) << c.line << " #" << i;
            EXPECT_TRUE(_touches[i].onMainThread);
        }
    }
}

class WideConsoleTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so that the fixture finds the new width when it sets up.
        _windowWidth = 2400;
        ConsoleTest::SetUp();
    }
};

TEST_F(WideConsoleTest, ALongSwipeTakesLongerStepsNotMore)
{
    const int fd = connectClient();
    EXPECT_EQ(command(fd, "touch swipe 0 10 2400 10"), "");
    // At one point per step this swipe would need 2,399 moves. The moves are capped instead, and
    // the 2 stands for the began and the ended.
    ASSERT_EQ(_touches.size(), static_cast<size_t>(Console::kMaxSwipeSteps) + 2);
    EXPECT_EQ(_touches.back().phase, "ended");
    EXPECT_FLOAT_EQ(_touches.back().x, 2400);
    for (size_t i = 1; i < _touches.size(); ++i) {
        // Strictly rising x shows that the longer steps neither repeat a point nor turn back.
        EXPECT_GT(_touches[i].x, _touches[i - 1].x) << i;
        EXPECT_FLOAT_EQ(_touches[i].y, 10) << i;
    }
}

TEST_F(ConsoleTest, UploadStoresExactlyTheBytesSent)
{
    const int fd = connectClient();
    // The explicit length keeps the leading NUL; these are bytes that text handling tends to cut
    // off or change.
    const std::string exact = std::string("\0\xff\n", 3);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The second "abc" must replace the first, so five uploads leave four files. The last case is
    // exactly as large as allowed; one byte more is refused in the next test.
    const Case cases[] = {
        {"abc", "ABC"},
        {"zero-and-ff.bin", exact},
        {"one_byte", "Q"},
        {"abc", "replaced, longer than before"},
        {"largest", std::string(Console::kMaxUploadSize, 'x')},
    };
    for (const Case& c : cases) {
        const std::string reply = command(fd, std::string("upload ") + c.name + " " + base64(c.bytes));
        // Searching backwards from position 0 can match just at the start, so this tests for a
        // prefix.
        EXPECT_EQ(reply.rfind("upload: ok", 0), 0u) << c.name << ": " << reply;
        EXPECT_EQ(readFile(_uploads / c.name), c.bytes) << c.name;
    }
    // Only the finished files: no temporary leftovers.
    std::vector<std::string> files = uploadedFiles();
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"abc", "largest", "one_byte", "zero-and-ff.bin"}));
}

TEST_F(ConsoleTest, UnsafeNamesAndOversizeUploadsAreRefused)
{
    const std::string invalidName("upload: invalid file name!\n\0", 28);
    const std::string tooLarge("upload: file too large!\n\0", 25);
    struct Case {
        std::string name;
        std::string reply;
    };
    // Path separators, dot names, drive and wildcard characters, a control character, an empty
    // name and one of 256 characters. The data sent with them is valid, so the name alone causes
    // the refusal.
    const Case cases[] = {
        {"a/b", invalidName},
        {"..", invalidName},
        {"../escape", invalidName},
        {".hidden", invalidName},
        {"back\\slash", invalidName},
        {"c:drive", invalidName},
        {"star*", invalidName},
        {"tab\there", invalidName},
        {"", invalidName},
        {std::string(256, 'n'), invalidName},
    };
    const int fd = connectClient();
    for (const Case& c : cases)
        EXPECT_EQ(command(fd, "upload " + c.name + " QUJD"), c.reply) << c.name;
    EXPECT_EQ(command(fd, "upload big " + base64(std::string(Console::kMaxUploadSize + 1, 'y'))), tooLarge);
    EXPECT_TRUE(uploadedFiles().empty());
    // Where "../escape" would have landed had the name been followed out of the upload folder.
    EXPECT_FALSE(fs::exists(fs::path(kiln::FileUtils::getInstance()->getWritablePath()) / "escape"));
    // The client is still served.
    EXPECT_EQ(command(fd, "debugmsg"), "Debug message is: off\n");
}

TEST_F(ConsoleTest, AWrongTokenGetsNothing)
{
    const std::string token = _console->getToken();
    ASSERT_EQ(token.size(), 32u);
    std::string nearMiss = token;
    // Changes the last character alone, so a comparison that stops early would let it through.
    nearMiss.back() = nearMiss.back() == '0' ? '1' : '0';
    const std::string attempts[] = {"help", nearMiss, token + "0", token.substr(0, 31), "", std::string(100, 'a')};
    for (const std::string& attempt : attempts) {
        const int fd = connectRaw();
        // The "help" line shows that nothing is carried out after a wrong token.
        sendAll(fd, attempt + "\nhelp\n");
        bool closed = false;
        // "never" is not expected to arrive, so the read ends when the console closes. An empty
        // result means there was no prompt and no explanation either.
        EXPECT_EQ(readUntil(fd, "never", &closed), "") << attempt;
        EXPECT_TRUE(closed) << attempt;
    }
    // A line without an end that outgrows any token is not waited for.
    const int fd = connectRaw();
    sendAll(fd, std::string(4096, 'b'));
    bool closed = false;
    EXPECT_EQ(readUntil(fd, "never", &closed), "");
    EXPECT_TRUE(closed);
}

TEST_F(ConsoleTest, IdleConnectionsNeverLockTheDeveloperOut)
{
    // More silent connections than the clients served: none of them counts.
    std::vector<int> idle;
    for (size_t i = 0; i < Console::kMaxClients + 4; ++i)
        idle.push_back(connectRaw());
    const int fd = connectClient();
    EXPECT_EQ(command(fd, "debugmsg"), "Debug message is: off\n");
    // And they are dropped after a few seconds without a word.
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    // The last idle connection, so the earlier ones have waited at least as long. readUntil gives
    // up after ten seconds, so the token wait has to stay below that.
    EXPECT_EQ(readUntil(idle.back(), "never", &closed), "");
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(Console::kTokenWaitMilliseconds + 2000));
    // A flood of waiting connections pushes out the oldest, not the newest.
    std::vector<int> flood;
    // Two more than may wait at once, and the late connection comes on top; it must still be let
    // in.
    for (size_t i = 0; i < Console::kMaxWaitingConnections + 2; ++i)
        flood.push_back(connectRaw());
    const int late = connectRaw();
    sendAll(late, _console->getToken() + "\n");
    EXPECT_EQ(readUntil(late, kPrompt), kPrompt);
}

TEST_F(ConsoleTest, UploadDataThatIsNotBase64IsRefused)
{
    const std::string refused("upload: data is not base64!\n\0", 29);
    const int fd = connectClient();
    // A character outside the alphabet, padding inside a group, data after the padding, control
    // bytes and a space inside the data.
    for (const std::string& data : {std::string("QU!D"), std::string("Q=JD"), std::string("QQ==QUJD"),
                                    std::string("QUJD\x01\x02\x03\x04"), std::string("QU JD")}) {
        EXPECT_EQ(command(fd, "upload bad " + data), refused) << data;
    }
    EXPECT_TRUE(uploadedFiles().empty());
    // The same connection goes on working after the refusals.
    EXPECT_EQ(command(fd, "upload good " + base64("ok")).rfind("upload: ok", 0), 0u);
}

TEST_F(ConsoleTest, AnUnknownCommandIsQuotedShortAndPrintable)
{
    const int fd = connectClient();
    // Escape codes that would clear a terminal's screen and ring its bell, then a very long tail.
    // Escape and bell each come back as "?", so the start takes five characters and the z's fill
    // the rest of the quoting limit.
    const std::string line = std::string("\x1b[2J\x07") + std::string(5000, 'z');
    const std::string reply = command(fd, line);
    EXPECT_EQ(reply, "Unknown command '?[2J?" + std::string(Console::kMaxQuotedCommand - 5, 'z') +
                         "...'. Type 'help' for options\n");
}

TEST_F(ConsoleTest, CommandsActOnTheRunningEngine)
{
    const int fd = connectClient();
    EXPECT_EQ(command(fd, "projection 2d"), "");
    EXPECT_EQ(_director->getProjection(), kiln::Director::PROJECTION_2D);
    EXPECT_EQ(command(fd, "projection"), "Current projection: 2d\n");

    EXPECT_EQ(command(fd, "fps on"), "");
    EXPECT_TRUE(_director->isDisplayStats());
    EXPECT_EQ(command(fd, "fps"), "FPS is: on\n");

    const std::string window = command(fd, "resolution");
    EXPECT_EQ(window.rfind("Window Size:\n\t960 x 640 (points)\n\t960 x 640 (pixels)\n\t960 x 640 (design resolution)\n", 0),
              0u)
        << window;
    // The third number selects the resolution policy; 2 is SHOW_ALL, as checked below.
    EXPECT_EQ(command(fd, "resolution 480 320 2"), "");
    EXPECT_EQ(_glView->getDesignResolutionSize().width, 480);
    EXPECT_EQ(_glView->getDesignResolutionSize().height, 320);
    EXPECT_EQ(_glView->getResolutionPolicy(), kiln::ResolutionPolicy::SHOW_ALL);

    const std::string graph = command(fd, "scenegraph");
    EXPECT_EQ(graph.rfind("\n ", 0), 0u) << graph;
    // The scene itself is the one node, as the fixture's SetUp adds nothing to it.
    EXPECT_NE(graph.find("Total Nodes: 1\n"), std::string::npos) << graph;

    // Resume and start reach a director whose scheduler stands still.
    EXPECT_EQ(command(fd, "director pause"), "");
    EXPECT_TRUE(_director->isPaused());
    EXPECT_EQ(command(fd, "director resume"), "");
    EXPECT_FALSE(_director->isPaused());
    // isAnimationRunning is called through the derived director type, hence the cast.
    auto* director = static_cast<kiln::DisplayLinkDirector*>(_director);
    EXPECT_EQ(command(fd, "director stop"), "");
    EXPECT_FALSE(director->isAnimationRunning());
    EXPECT_EQ(command(fd, "director start"), "");
    EXPECT_TRUE(director->isAnimationRunning());
    EXPECT_EQ(command(fd, "fps off"), "") << "the scheduler runs again";
    EXPECT_FALSE(_director->isDisplayStats());
}

TEST_F(ConsoleTest, FileUtilsFlushEmptiesTheFullPathCache)
{
    testsupport::TempDir folder;
    std::ofstream(folder.path() / "found.txt") << "x";
    searchIn({folder.path()});
    // This lookup is what puts the entry into the cache; without it the listing below would have
    // nothing to show.
    ASSERT_FALSE(kiln::FileUtils::getInstance()->fullPathForFilename("found.txt").empty());

    const int fd = connectClient();
    const std::string before = command(fd, "fileutils");
    EXPECT_NE(before.find("\nFull Path Cache:\nfound.txt -> "), std::string::npos) << before;
    EXPECT_NE(before.find("\nSearch Paths:\n" + folder.path().string() + "/\n"), std::string::npos) << before;
    EXPECT_EQ(command(fd, "fileutils flush"), "");
    const std::string after = command(fd, "fileutils");
    // The heading is 18 characters long, so finding it at the very end means that no entry follows
    // it.
    EXPECT_EQ(after.substr(after.size() - 18), "\nFull Path Cache:\n") << after;
}

TEST_F(ConsoleTest, DebugMessagesReachTheClientOnlyWhenAskedFor)
{
    const int fd = connectClient();
    // Logged while forwarding is off; turning it on later must not bring this message back.
    kiln::log("console test: before");
    EXPECT_EQ(command(fd, "debugmsg on"), "");
    EXPECT_EQ(command(fd, "debugmsg"), "Debug message is: on\n");
    kiln::log("console test: %d", 42);
    // A forwarded message is no reply and has no prompt after it, so the read waits for the
    // message's own text.
    const std::string got = readUntil(fd, "console test: 42\n");
    EXPECT_EQ(got.find("before"), std::string::npos);
    EXPECT_EQ(command(fd, "debugmsg off"), "");
}

TEST_F(ConsoleTest, ExitClosesTheConnection)
{
    const int fd = connectClient();
    // Sent without command(), which would wait for a prompt that does not come.
    sendAll(fd, "exit\n");
    bool closed = false;
    EXPECT_EQ(readUntil(fd, "never", &closed), "");
    EXPECT_TRUE(closed);
    // Others are still served.
    EXPECT_EQ(command(connectClient(), "debugmsg"), "Debug message is: off\n");
}

TEST_F(ConsoleTest, AGoneClientsRepliesReachNoOneElse)
{
    // The reply is queued for the main thread, then the client leaves and
    // its descriptor number is free to be reused by the next thing opened.
    const int fd = connectClient();
    sendAll(fd, "scenegraph\n");
    close(fd);
    _sockets.erase(std::find(_sockets.begin(), _sockets.end(), fd));
    // No frames are drawn during the sleep, so the console has time to take the line while the
    // work for the main thread stays queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A socket, since the reply is sent with send().
    int pair[2];
    // New descriptors take the lowest free numbers, so the pair is likely to get one the console
    // has just released. Being non-blocking, its reads return -1 at once when nothing has arrived.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
    for (int i = 0; i < 5; ++i)
        frame();
    char buffer[64];
    // Both ends are read, because bytes written to one end of a pair come out at the other.
    EXPECT_EQ(recv(pair[0], buffer, sizeof(buffer), 0), -1);
    EXPECT_EQ(recv(pair[1], buffer, sizeof(buffer), 0), -1);
    // Peers that reset mid-reply raise no SIGPIPE: the test process lives on.
    for (int i = 0; i < 5; ++i) {
        const int rude = connectClient();
        sendAll(rude, "help\n");
        // Lingering switched on with zero seconds makes close() reset the connection instead of
        // ending it in order.
        const linger reset{1, 0};
        setsockopt(rude, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
        close(rude);
        _sockets.erase(std::find(_sockets.begin(), _sockets.end(), rude));
    }
    EXPECT_EQ(command(connectClient(), "debugmsg"), "Debug message is: off\n");
    close(pair[0]);
    close(pair[1]);
}

TEST(ConsoleIdle, ADefaultRunHasNoSocketAndNoThread)
{
    kiln::Director::createInstance();
    Console* console = kiln::Director::getInstance()->getConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_FALSE(console->isRunning());
    // Without a listening socket the port reads as -1.
    EXPECT_EQ(console->getListeningPort(), -1);
    EXPECT_TRUE(console->getToken().empty());
    EXPECT_FALSE(console->isSendDebugStrings());
    kiln::Director::getInstance()->purgeDirector();
}

TEST(ConsoleIdle, ItListensOnLoopbackOnlyWithAFreshTokenEachStart)
{
    kiln::Director::createInstance();
    Console* console = kiln::Director::getInstance()->getConsole();
    ASSERT_TRUE(console->listenOnTCP(0));
    // Listening again while the console already runs is refused.
    EXPECT_FALSE(console->listenOnTCP(0));
    const std::string first = console->getToken();
    console->stop();
    EXPECT_FALSE(console->isRunning());
    ASSERT_TRUE(console->listenOnTCP(0));
    // stop() and a new start must bring a new token, so one noted from the earlier start no longer
    // fits.
    EXPECT_NE(console->getToken(), first);
    EXPECT_EQ(console->getToken().find_first_not_of("0123456789abcdef"), std::string::npos);

    // Bound to 127.0.0.1 itself: another loopback address finds no one.
    auto connects = [&](const char* host) {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(console->getListeningPort()));
        inet_pton(AF_INET, host, &address.sin_addr);
        const bool ok = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(probe);
        return ok;
    };
    // The expected success comes first; it shows that the probe works, so the failure below means
    // something.
    EXPECT_TRUE(connects("127.0.0.1"));
    EXPECT_FALSE(connects("127.0.0.2"));
    kiln::Director::getInstance()->purgeDirector();
}

} // namespace
