// Every reader of JSON from outside the program (the installation's settings
// files, the terms kit's settings and answers, the game server's replies, the
// ads service's configuration) meets text nested 200,000 deep: each refuses
// it and goes on with what it had, as it does with text that is no JSON.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "Ads/ServiceKeys.h"
#include "Host/AdsAnalyticsService.h"
#include "Server/ServerResponseData.h"
#include "Server/ServerSettings.h"
#include "Social/SocialSettings.h"
#include "Terms/DataStore.h"
#include "Terms/TermsHTTP.h"
#include "Terms/TermsMaxmind.h"
#include "Terms/TermsSettings.h"
#include "kiln/base/JsonText.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "support/TempDir.h"

namespace {

// Runs two unreadable texts through a table of named checks, one for each JSON reader, where a
// check returns true if the reader refused the text and kept its earlier state. The fixture points
// the home and documents folders at a temporary directory and resets the settings singletons
// around the test, so files written here are the ones read. This text is balanced and would be
// valid JSON, so its depth is the only reason to refuse it.
const std::string kNested = std::string(200000, '[') + std::string(200000, ']');

class OutsideJsonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home folder comes first, because documents() is worked out from it; the reset comes
        // last, so the next read of any settings uses the new folders.
        kiln::FileUtilsApple::fileLocations().setHomeFolder(home.path());
        terms::DataStore::setDocumentsFolder(documents());
        resetAll();
    }
    void TearDown() override
    {
        resetAll();
        host::AdsAnalyticsService::instance().reset();
        terms::DataStore::setDocumentsFolder(std::nullopt);
        kiln::FileUtilsApple::fileLocations().setHomeFolder({});
    }
    static void resetAll()
    {
        ServerSettings::reset();
        SocialSettings::reset();
        ServiceKeys::reset();
        terms::TermsSettings::reset();
    }
    std::filesystem::path documents() const
    {
        return kiln::FileUtilsApple::fileLocations().documentsFolder();
    }
    void writeDocument(const char* name, const std::string& text) const
    {
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before a reader opens the file.
        std::ofstream(documents() / name, std::ios::binary) << text;
    }

    // As a member it exists before SetUp and outlives TearDown, so the folders never point at a
    // directory that is already gone.
    testsupport::TempDir home{"outside-json"};
};

TEST_F(OutsideJsonTest, EveryReaderRefusesTextNestedTooDeepAndKeepsWhatItHad)
{
    // A settings file of the documents folder holding the text: the value
    // read is still the default.
    const auto settingsFile = [&](const char* file, std::function<std::string()> value, std::function<void()> reset) {
        // The returned check outlives this call, so value, reset and file are captured by copy;
        // references to the parameters would dangle.
        return [=, this](const std::string& text) {
            reset();
            const std::string defaults = value();
            // The first read, made with no file present, supplies the defaults. This second reset
            // makes the next value() load again and meet the bad file instead of returning what is
            // already held.
            reset();
            writeDocument(file, text);
            const bool kept = value() == defaults;
            // Removed so that the next text again takes its defaults without a file.
            std::filesystem::remove(documents() / file);
            return kept;
        };
    };
    const struct {
        const char* what;
        std::function<bool(const std::string& text)> refused;
    } readers[] = {
        {"the documents folder's ServerSettings.json",
         settingsFile("ServerSettings.json", [] { return ServerSettings::current().serverUrl; }, ServerSettings::reset)},
        {"the documents folder's SocialSettings.json",
         settingsFile("SocialSettings.json", [] { return SocialSettings::current().gameCenterIdKey; },
                      SocialSettings::reset)},
        {"the documents folder's ServiceKeys.json",
         settingsFile("ServiceKeys.json", [] { return ServiceKeys::get().fuseboxxApplicationId; }, ServiceKeys::reset)},
        {"the documents folder's TermsSettings.json",
         settingsFile("TermsSettings.json", [] { return terms::TermsSettings::current().termsServerHost; },
                      terms::TermsSettings::reset)},
        {"the game server's reply", [](const std::string& text) { return ServerResponseData(text).code == -1; }},
        {"the country service's answer",
         [](const std::string& text) { return !terms::MaxmindServerData::fromJson(text); }},
        {"the terms server's answer", [](const std::string& text) { return !terms::TermsHTTP::mapAnswer(text); }},
        {"the ads service's configuration",
         [](const std::string& text) {
             // The service is a singleton, so it is cleared and given one known value. Refusing
             // means both a false result and that value still in place, which a load that cleared
             // first would fail.
             host::AdsAnalyticsService& service = host::AdsAnalyticsService::instance();
             service.reset();
             service.setConfigurationValue("kept", "1");
             return !service.loadConfiguration(text) && service.gameConfigurationValue("kept") == "1";
         }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.what);
        EXPECT_TRUE(reader.refused(kNested));
        // Plain bad text must give the same outcome, so depth is handled as an ordinary parse
        // failure.
        EXPECT_TRUE(reader.refused("this is no JSON")) << "as any text it cannot read";
    }
}

} // namespace
