// The application object: the device language from the preferred-language
// list, the device kind, opening URLs, starting up, and the display link's
// pace.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "Host/RefreshClock.h"
#include "Host/UrlOpener.h"
#include "Host/UserDefaults.h"
#include "host/ScopedEnv.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "support/TempDir.h"

using namespace kiln;

namespace {

// Tests the Application object through inputs a test can set: preferred languages from a
// UserDefaults on a file in a temporary directory, an opener that records URLs, an environment
// variable for the device kind, and KLDirectorCaller for the display link's state and interval.
// The fixture installs the defaults and the opener on Application before each test and takes them
// out again afterwards. TestApplication counts its launches and lets a test choose whether they
// succeed.
class TestApplication : public Application {
public:
    bool applicationDidFinishLaunching() override
    {
        ++launches;
        return launchSucceeds;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    // Returned from applicationDidFinishLaunching(), and so decides whether run() goes on to start
    // the display link.
    bool launchSucceeds = true;
    int launches = 0;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::setUserDefaults(&_defaults);
        // Lets a test read back with recorded() which addresses got through.
        _opener.setRecording(true);
        Application::setUrlOpener(&_opener);
    }
    void TearDown() override
    {
        // Application is set up through static calls, so pointers left in place would outlive the
        // members of this fixture.
        Application::setUserDefaults(nullptr);
        Application::setUrlOpener(nullptr);
        // Destroyed before its clock is taken away; a display link or an interval left by one test
        // goes with it and does not reach the next.
        KLDirectorCaller::destroy();
        KLDirectorCaller::setRefreshClock(nullptr);
    }

    void preferLanguages(const std::vector<std::string>& languages)
    {
        _defaults.setStringArray(host::UserDefaults::kLanguagesKey, languages);
    }

    // Declared first because _defaults is built from its path; members are destroyed in reverse
    // order, so the directory also outlasts the defaults that use it.
    testsupport::TempDir _home;
    host::UserDefaults _defaults{_home.path() / host::UserDefaults::kFileName};
    host::UrlOpener _opener;
    TestApplication _application;
};

struct LanguageCase {
    const char* identifier;
    LanguageType language;
};

// For Chinese the language code alone is not enough: zh-HK is traditional by its region, zh-Hant
// by its script, and zh-Hans-CN has neither mark. The pt_PT row shows that an underscore separates
// as well as a hyphen, and FR falls to English because upper case does not match.
const LanguageCase kLanguageCases[] = {
    {"en-GB", LanguageType::ENGLISH},
    {"zh-Hans-CN", LanguageType::CHINESE},
    {"zh-Hans", LanguageType::CHINESE},
    {"zh-Hant-TW", LanguageType::TRADITIONAL_CHINESE},
    {"zh-HK", LanguageType::TRADITIONAL_CHINESE},
    {"zh-TW", LanguageType::TRADITIONAL_CHINESE},
    {"zh-Hant", LanguageType::TRADITIONAL_CHINESE},
    {"zh-MO", LanguageType::TRADITIONAL_CHINESE},
    // A traditional region decides even under the simplified script.
    {"zh-Hans-HK", LanguageType::TRADITIONAL_CHINESE},
    {"fr-CA", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN},
    {"de-CH", LanguageType::GERMAN},
    {"es-MX", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},
    {"ru-RU", LanguageType::RUSSIAN},
    {"ko-KR", LanguageType::KOREAN},
    {"ja-JP", LanguageType::JAPANESE},
    {"hu", LanguageType::HUNGARIAN},
    {"pt-BR", LanguageType::PORTUGUESE},
    {"pt_PT", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},
    {"nb-NO", LanguageType::NORWEGIAN},
    {"pl-PL", LanguageType::POLISH},
    {"tr", LanguageType::TURKISH},
    // Anything else is English; the codes are compared as they stand.
    {"sv-SE", LanguageType::ENGLISH},
    {"cs", LanguageType::ENGLISH},
    {"FR", LanguageType::ENGLISH},
    {"", LanguageType::ENGLISH},
};

} // namespace

TEST_F(ApplicationTest, IsTheSingletonWhileItLives)
{
    EXPECT_EQ(Application::getInstance(), &_application);
    {
        TestApplication second;
        EXPECT_EQ(Application::getInstance(), &second);
    }
    // The newest application takes the singleton's place, and its destruction clears the pointer
    // without restoring the earlier one, so null is expected although _application still lives.
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(ApplicationTest, LanguageOfThePreferredIdentifier)
{
    for (const LanguageCase& c : kLanguageCases) {
        // The second entry must have no say: {"fr-CA", "en"} is French, and {"sv-SE", "en"} is
        // English by the fallback for unknown codes.
        preferLanguages({c.identifier, "en"});
        EXPECT_EQ(_application.getCurrentLanguage(), c.language) << c.identifier;
    }
}

TEST_F(ApplicationTest, LanguageCodeIsTheFirstTwoLettersOfTheFirstLanguage)
{
    preferLanguages({"de-CH", "fr"});
    EXPECT_STREQ(_application.getCurrentLanguageCode(), "de");
    preferLanguages({"zh-Hant-TW"});
    EXPECT_STREQ(_application.getCurrentLanguageCode(), "zh");
}

TEST_F(ApplicationTest, NoPreferredLanguageIsEnglish)
{
    // An empty list, as opposed to the empty identifier in the table; here the code falls back to
    // "en" as well.
    preferLanguages({});
    EXPECT_EQ(_application.getCurrentLanguage(), LanguageType::ENGLISH);
    EXPECT_STREQ(_application.getCurrentLanguageCode(), "en");
}

TEST_F(ApplicationTest, DeviceKindComesFromTheSetting)
{
    {
        ScopedEnv env{{"MARLWICK_DEVICE", "pad"}};
        EXPECT_EQ(_application.getTargetPlatform(), ApplicationProtocol::Platform::IPAD);
    }
    // Only "pad" selects the iPad; other values, the empty one included, mean a phone.
    for (const char* value : {"phone", "tablet", ""}) {
        ScopedEnv env{{"MARLWICK_DEVICE", value}};
        EXPECT_EQ(_application.getTargetPlatform(), ApplicationProtocol::Platform::IPHONE) << value;
    }
    // The null value is the case of a variable that is not set, apart from the empty string above.
    ScopedEnv env{{"MARLWICK_DEVICE", nullptr}};
    EXPECT_EQ(_application.getTargetPlatform(), ApplicationProtocol::Platform::IPHONE);
}

TEST_F(ApplicationTest, OpensOnlyWebAddresses)
{
    EXPECT_FALSE(_application.openURL(""));
    EXPECT_FALSE(_application.openURL("file:///etc/passwd"));
    EXPECT_FALSE(_application.openURL("javascript:alert(1)"));
    // The scheme is accepted for the web, but the space in the address makes it refused.
    EXPECT_FALSE(_application.openURL("https://example.com/a b"));
    EXPECT_TRUE(_application.openURL("https://example.com/terms"));
    // The scheme is matched without regard to case, and the address is recorded as it was given,
    // not in lower case.
    EXPECT_TRUE(_application.openURL("HTTP://example.com/privacy"));
    // Holds the two accepted addresses only, so the refused ones never reached the opener.
    EXPECT_EQ(_opener.recorded(), (std::vector<std::string>{"https://example.com/terms", "HTTP://example.com/privacy"}));
}

TEST_F(ApplicationTest, RunStartsTheDisplayLinkOnlyAfterASuccessfulLaunch)
{
    host::RefreshClock clock(host::RefreshClock::Mode::virtualTime);
    KLDirectorCaller::setRefreshClock(&clock);

    _application.launchSucceeds = false;
    // run() returns 0 whether or not the launch succeeded, so only the display link tells the two
    // apart.
    EXPECT_EQ(_application.run(), 0);
    EXPECT_EQ(_application.launches, 1);
    EXPECT_FALSE(KLDirectorCaller::sharedDirectorCaller()->hasDisplayLink());

    _application.launchSucceeds = true;
    EXPECT_EQ(_application.run(), 0);
    EXPECT_TRUE(KLDirectorCaller::sharedDirectorCaller()->hasDisplayLink());

    // The clock is a local that dies with this body, before TearDown runs, so the caller using it
    // has to go first.
    KLDirectorCaller::destroy();
}

TEST_F(ApplicationTest, TheFrameIntervalBecomesWholeRefreshes)
{
    struct IntervalCase {
        double seconds;
        int refreshes;
    };
    // The count is the interval times 60 refreshes a second, as a whole number: 0.25 s gives 15,
    // and 1/45 s gives 1.33, which becomes 1. Results below one refresh, negative ones and NaN end
    // at 1, and 1e12 s, far beyond what an int can hold, stops at INT_MAX.
    const IntervalCase cases[] = {
        {1.0 / 60, 1}, {1.0 / 30, 2}, {0.25, 15}, {0.1, 6}, {1.0 / 45, 1}, {1.0, 60},
        // Rates a display link cannot keep run at every refresh.
        {1.0 / 120, 1}, {0.0, 1}, {-1.0, 1}, {std::nan(""), 1},
        {1e12, INT_MAX},
    };
    for (const IntervalCase& c : cases) {
        _application.setAnimationInterval(c.seconds);
        EXPECT_EQ(KLDirectorCaller::sharedDirectorCaller()->interval(), c.refreshes) << c.seconds;
    }
}
