// The outside services' identifiers and keys as a launch reads them: with
// no settings file the defaults (the conversion and analytics keys given for
// the trackers, an advertiser id of digits and an application id in UUID
// form); a "ServiceKeys.json" in the documents folder over them key by key;
// a bad file or key logged by name, the defaults kept. The trackers and the
// ads and analytics service hear the keys masked, and no log shows them.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "Ads/ServiceKeys.h"
#include "Host/AdsAnalyticsService.h"
#include "Host/TrackingServices.h"
#include "game/support/GameRoad.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

constexpr const char* kConversionKey = "3b71d0a2c85e94f6e07a1c3d25b8f496";
constexpr const char* kAnalyticsKey = "T7WMB2XKD9HGPA4ZLC6N";

class ServiceKeysRoadTest : public gametest::GameRoad {
protected:
    void TearDown() override
    {
        gametest::GameRoad::TearDown();
        std::error_code ignored;
        std::filesystem::remove(keysFile(), ignored);
        ServiceKeys::reset();
    }

    static std::filesystem::path keysFile()
    {
        return kiln::FileUtilsApple::fileLocations().documentsFolder() / "ServiceKeys.json";
    }

    // A launch up to the main menu with this settings file (none: null),
    // the trackers' and the service's records fresh.
    void launchWith(const char* file)
    {
        quit();
        std::error_code ignored;
        std::filesystem::remove(keysFile(), ignored);
        if (file)
            std::ofstream(keysFile()) << file;
        ServiceKeys::reset();
        host::TrackingServices::instance().reset();
        host::AdsAnalyticsService::instance().reset();
        ASSERT_NE(start(), nullptr);
    }

    static bool isUuid(const std::string& text)
    {
        if (text.size() != 36)
            return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (i == 8 || i == 13 || i == 18 || i == 23 ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
                return false;
        return true;
    }
};

TEST_F(ServiceKeysRoadTest, DefaultsWithoutAFileAFilesKeysOverThemAndABadFileLoggedWithTheDefaultsKept)
{
    struct Case {
        const char* name;
        const char* file;
        const char* logLine; // null: none of ServiceKeys
        const char* analyticsKey;
        const char* analyticsMasked;
    };
    const Case cases[] = {
        {"no file", nullptr, nullptr, kAnalyticsKey, "T7WM...LC6N"},
        {"not JSON", "{\"analyticsKey\": \"ABCD", "ServiceKeys: ServiceKeys.json is not a JSON object; ignored",
         kAnalyticsKey, "T7WM...LC6N"},
        {"not an object", "[\"ABCDEFGHIJKLMNOPQRST\"]", "ServiceKeys: ServiceKeys.json is not a JSON object; ignored",
         kAnalyticsKey, "T7WM...LC6N"},
        {"a key not a text", "{\"analyticsKey\": 5}",
         "ServiceKeys: analyticsKey in ServiceKeys.json is not a text; ignored", kAnalyticsKey, "T7WM...LC6N"},
        {"a key of its own", "{\"analyticsKey\": \"ABCDEFGHIJKLMNOPQRST\"}", nullptr, "ABCDEFGHIJKLMNOPQRST", "ABCD...QRST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchWith(c.file);
        if (c.logLine)
            EXPECT_NE(startLog_.find(c.logLine), std::string::npos) << startLog_;
        else
            EXPECT_EQ(startLog_.find("ServiceKeys:"), std::string::npos) << startLog_;

        const ServiceKeys& keys = ServiceKeys::get();
        EXPECT_EQ(keys.attributionConversionKey, kConversionKey);
        EXPECT_EQ(keys.analyticsKey, c.analyticsKey);
        EXPECT_FALSE(keys.attributionAdvertiserId.empty());
        for (char digit : keys.attributionAdvertiserId)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(digit))) << keys.attributionAdvertiserId;
        EXPECT_TRUE(isUuid(keys.fuseboxxApplicationId)) << keys.fuseboxxApplicationId;

        // What the launch's trackers and service heard, masked.
        const std::string analytics(c.analyticsKey);
        const std::string applicationId = keys.fuseboxxApplicationId;
        const host::TrackingServices& trackers = host::TrackingServices::instance();
        EXPECT_EQ(trackers.lines("Attribution start"),
                  std::vector<std::string>{"Attribution start " + keys.attributionAdvertiserId + " 3b71...f496"});
        EXPECT_EQ(trackers.lines("Analytics session"), std::vector<std::string>{std::string("Analytics session ") + c.analyticsMasked});
        const std::vector<std::string> session = host::AdsAnalyticsService::instance().lines("Session");
        ASSERT_EQ(session.size(), 1u);
        EXPECT_EQ(session[0], "Session " + applicationId.substr(0, 4) + "..." + applicationId.substr(32));
        for (const std::string& key : {std::string(kConversionKey), analytics, applicationId})
            EXPECT_EQ(startLog_.find(key), std::string::npos) << "logged in the clear: " << key;
    }
}

} // namespace
