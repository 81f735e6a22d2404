/*
 * Checks a web address and starts xdg-open on it as a child process, without waiting for the
 * browser. The check comes first in both modes, so recording keeps only addresses that a real run
 * would try to launch.
 */
#include "Host/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <thread>

#include "Host/Log.h"

extern char** environ;

namespace host {

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

} // namespace

bool UrlOpener::isAcceptable(const std::string& url)
{
    size_t schemeLength = 0;
    if (startsWithNoCase(url, "https://"))
        schemeLength = 8;
    else if (startsWithNoCase(url, "http://"))
        schemeLength = 7;
    else
        return false;
    if (url.size() == schemeLength)
        return false;
    // Bytes from 0x80 up pass, so unescaped UTF-8 in an address is accepted.
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

std::vector<std::string> UrlOpener::launchArguments(const std::string& url)
{
    return {"xdg-open", url};
}

bool UrlOpener::open(const std::string& url)
{
    if (!isAcceptable(url)) {
        // Only the length: the refused text may be anything at all.
        host::log("refused to open an address that is not a plain http or https URL (%zu bytes)",
                  url.size());
        return false;
    }
    if (_recording) {
        _recorded.push_back(url);
        return true;
    }
    std::vector<std::string> arguments = launchArguments(url);
    // These pointers lead into the strings of arguments, which must stay alive and unchanged until
    // the spawn returns. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    // posix_spawnp returns its error number instead of setting errno, so the message is made from
    // that result.
    const int error = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        host::log("could not start %s to open %s: %s", argv[0], url.c_str(), std::strerror(error));
        return false;
    }
    // xdg-open hands over to the browser and exits; reap it without making
    // the game wait.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

} // namespace host
