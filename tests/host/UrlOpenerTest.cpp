/*
 * Checks which addresses may be handed to the desktop's opener, and in what form. Acceptance is
 * tried both directly and through open, with recording on so that accepted addresses are kept in a
 * list for the tests to read. The launch arguments are examined as a list and not run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/UrlOpener.h"

namespace {

using host::UrlOpener;
using Strings = std::vector<std::string>;

struct UrlCase {
    // A std::string and not a C string, so that the case with a NUL inside keeps the text after
    // it: 20 characters of address, the NUL and "evil" make the 25 given.
    std::string url;
    bool accepted;
};

TEST(UrlOpener, OnlyPlainWebAddressesAreAccepted)
{
    const UrlCase cases[] = {
        {"http://example.com", true},
        {"https://example.com/terms?lang=en#top", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"Http://example.com", true},
        {"https://example.com/caf\xc3\xa9", true},
        {"", false},
        {"http://", false},
        {"https:", false},
        {"ftp://example.com", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"mailto:someone@example.com", false},
        {"httpx://example.com", false},
        {" https://example.com", false},
        {"https://example.com\n--help", false},
        {"https://example.com/a b", false},
        {"https://example.com/\t", false},
        {std::string("https://example.com/\0evil", 25), false},
        {"https://example.com/\x7f", false},
        {"--https://example.com", false},
    };
    for (const UrlCase& c : cases) {
        EXPECT_EQ(UrlOpener::isAcceptable(c.url), c.accepted) << "'" << c.url << "'";
        // A new opener for each case, so the record holds one entry or none.
        UrlOpener opener;
        opener.setRecording(true);
        EXPECT_EQ(opener.open(c.url), c.accepted) << "'" << c.url << "'";
        EXPECT_EQ(opener.recorded().size(), c.accepted ? 1u : 0u) << "'" << c.url << "'";
    }
}

TEST(UrlOpener, RecordingKeepsWhatWouldHaveOpened)
{
    UrlOpener opener;
    EXPECT_FALSE(opener.recording());
    // Recording starts off and has to be switched on before open is called.
    opener.setRecording(true);
    EXPECT_TRUE(opener.open("https://example.com/privacy"));
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_TRUE(opener.open("http://example.com/terms"));
    // Refused addresses leave no gap or entry, and accepted ones stay in the order they were
    // opened.
    EXPECT_EQ(opener.recorded(), (Strings{"https://example.com/privacy", "http://example.com/terms"}));
}

TEST(UrlOpener, AddressIsOneArgumentWhateverItHolds)
{
    // A shell would run parts of this; here it is only text.
    const std::string url = "https://example.com/?q=$(touch${IFS}/tmp/x);rm&a='b'|c`d`>e\\\"";
    ASSERT_TRUE(UrlOpener::isAcceptable(url));
    // The address holds no space or control character, so it is acceptable, and it has to arrive
    // as the second argument unchanged, with no quoting or escaping added.
    EXPECT_EQ(UrlOpener::launchArguments(url), (Strings{"xdg-open", url}));
}

} // namespace
