#pragma once
// What the terms kit's tests share: a director with a GL view and a running
// scene, the kit's bundle from the checkout, a documents folder of the
// test's own, settings that point the country lookup at a local TLS server
// trusted through a CA file made at test time, and a delegate that records
// the notices it gets.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.h"
#include "Host/UrlOpener.h"
#include "Host/WallClock.h"
#include "Terms/DataStore.h"
#include "Terms/Terms.h"
#include "Terms/TermsBundle.h"
#include "Terms/TermsMaxmind.h"
#include "Terms/TermsSettings.h"
#include "kiln/network/HttpClient.h"
#include "kiln/platform/Application.h"
#include "network/LocalServer.h"
#include "support/PumpUntil.h"
#include "support/TempDir.h"
#include "ui/UIFixture.h"

namespace termstest {

struct RecordingDelegate : terms::TermsDelegate, terms::TermsHTTPDelegate {
    std::vector<std::string> notices;
    std::vector<std::shared_ptr<terms::TermsServerData>> updates;
    int failures = 0;

    void ageVerificationCriteriaMet() override { notices.push_back("met"); }
    void ageVerificationCriteriaNotMet() override { notices.push_back("notMet"); }
    void ageVerificationPendingDialogDisplay() override { notices.push_back("pending"); }
    void countryIsRealNameSensitive() override { notices.push_back("realName"); }
    void countryRequiresImpressum() override { notices.push_back("impressum"); }
    void gappAdvisoryPendingDialogDisplay() override { notices.push_back("advisory"); }
    void termsUpdatedWithData(std::shared_ptr<terms::TermsServerData> data) override { updates.push_back(data); }
    void termsDownloadFailed() override { ++failures; }

    int count(const std::string& notice) const
    {
        return static_cast<int>(std::count(notices.begin(), notices.end(), notice));
    }
};

// The application the kit opens links through, recording them.
class RecordingApplication : public kiln::Application {
public:
    RecordingApplication()
    {
        _opener.setRecording(true);
        kiln::Application::setUrlOpener(&_opener);
    }
    ~RecordingApplication() override { kiln::Application::setUrlOpener(nullptr); }
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    const std::vector<std::string>& opened() const { return _opener.recorded(); }

private:
    host::UrlOpener _opener;
};

class TermsFixture : public uitest::UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        runScene({});
        terms::DataStore::setDocumentsFolder(_documents.path());
        terms::TermsBundle::setResourcesFolder(std::filesystem::path(MARLWICK_BUNDLE_DIR));
        {
            std::ofstream(_documents.path() / "ca.pem") << _server.certificatePem();
        }
        _settings.geoIpHost = "127.0.0.1:" + std::to_string(_server.port());
        _settings.caFile = (_documents.path() / "ca.pem").string();
        _settings.geoIpAccountId = "123456";
        _settings.geoIpLicenceKey = "AbCdEfGhIjKl";
        _settings.lookupTimeoutSeconds = 2;
        terms::TermsSettings::set(_settings);
        setRegion("");
        answerCountry("DE");
    }

    void TearDown() override
    {
        terms::TermsMaxmind::setDeviceRegionSource(nullptr);
        terms::TermsSettings::reset();
        terms::TermsBundle::setResourcesFolder(std::nullopt);
        terms::DataStore::setDocumentsFolder(std::nullopt);
        terms::AgeVerificationViewController::setAutomaticAnswer(std::nullopt);
        host::WallClock::clear();
        // The client answers through the scheduler of the director it first
        // met; the next test has a director of its own.
        kiln::network::HttpClient::destroyInstance();
        UIFixture::TearDown();
    }

    void setRegion(const std::string& region)
    {
        terms::TermsMaxmind::setDeviceRegionSource([region] { return region; });
    }

    void answerCountry(const std::string& code)
    {
        testsupport::CannedReply reply;
        reply.headers = {"Content-Type: application/vnd.maxmind.com-country+json"};
        reply.body = R"({"country":{"iso_code":")" + code + R"(","confidence":99,"geoname_id":2921044}})";
        _server.route(terms::TermsMaxmind::kCountryPath, reply);
    }

    void changeSettings(const std::function<void(terms::TermsSettings&)>& change)
    {
        change(_settings);
        terms::TermsSettings::set(_settings);
    }

    // Frames (and a little real time, for the lookup's thread) until the
    // condition holds; false after 15 s.
    bool pumpUntil(const std::function<bool()>& condition)
    {
        return testsupport::pumpUntil([this] { frame(); }, condition, std::chrono::seconds(15));
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }

    testsupport::TempDir _documents{"terms-documents"};
    testsupport::LocalServer _server{testsupport::LocalServer::Mode::Tls};
    terms::TermsSettings _settings;
    RecordingDelegate _delegate;
};

} // namespace termstest
