// The country lookup against a local TLS server: the request as the service
// expects it, the fallbacks to the device region, and the age table.
#include "terms/TermsTestSupport.h"

namespace {

using namespace terms;
using termstest::TermsFixture;

class CountryLookupTest : public TermsFixture {
protected:
    // One lookup, pumped until it answers.
    void lookUp()
    {
        TermsMaxmind lookup(&_delegate, nullptr, false, 1, {{"Accept-Language", "en"}});
        lookup.downloadLatestTerms();
        EXPECT_TRUE(lookup.isDownloading());
        EXPECT_TRUE(_delegate.updates.empty()) << "never inside the call";
        ASSERT_TRUE(pumpUntil([&] { return !lookup.isDownloading(); }));
        EXPECT_EQ(_delegate.updates.size() + static_cast<size_t>(_delegate.failures), 1u);
    }
};

TEST_F(CountryLookupTest, TheRequestCarriesBasicAuthenticationFromTheSettingsOverVerifiedTls)
{
    lookUp();
    const auto received = _server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].target, "/geoip/v2.1/country/me");
    // base64("123456:AbCdEfGhIjKl")
    EXPECT_EQ(received[0].header("Authorization"), "Basic MTIzNDU2OkFiQ2RFZkdoSWpLbA==");
    EXPECT_EQ(received[0].header("Accept"), "application/vnd.maxmind.com-country+json");
    ASSERT_EQ(_delegate.updates.size(), 1u);
    const TermsServerData& data = *_delegate.updates[0];
    EXPECT_EQ(data.countryCode, "DE");
    EXPECT_EQ(data.ageRequired, 16);
    EXPECT_TRUE(data.euDialogText);
    EXPECT_TRUE(data.displayImpressum);
    EXPECT_EQ(data.shouldDisplayChinaAdvisory, false);
}

TEST_F(CountryLookupTest, AnUntrustedCertificateFallsBackToTheDeviceRegionWithoutSendingTheCredentials)
{
    changeSettings([](TermsSettings& settings) { settings.caFile.clear(); });
    setRegion("FR");
    lookUp();
    EXPECT_TRUE(_server.received().empty()) << "the handshake failed before any request";
    ASSERT_EQ(_delegate.updates.size(), 1u);
    EXPECT_EQ(_delegate.updates[0]->countryCode, "FR");
    EXPECT_EQ(_delegate.updates[0]->ageRequired, 16);
    EXPECT_TRUE(_delegate.updates[0]->euDialogText);
}

TEST_F(CountryLookupTest, NoAnswerWithinTheTimeoutFallsBackToTheDeviceRegion)
{
    testsupport::CannedReply silent;
    silent.silent = true;
    _server.route(TermsMaxmind::kCountryPath, silent);
    changeSettings([](TermsSettings& settings) { settings.lookupTimeoutSeconds = 1; });
    setRegion("US");
    const auto start = std::chrono::steady_clock::now();
    lookUp();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    ASSERT_EQ(_delegate.updates.size(), 1u);
    EXPECT_EQ(_delegate.updates[0]->countryCode, "US");
    EXPECT_EQ(_delegate.updates[0]->ageRequired, 13);
}

TEST_F(CountryLookupTest, ARedirectIsNotFollowed)
{
    testsupport::CannedReply redirect;
    redirect.status = 302;
    redirect.headers = {"Location: " + _server.url("/elsewhere")};
    _server.route(TermsMaxmind::kCountryPath, redirect);
    setRegion("KR");
    lookUp();
    EXPECT_EQ(_server.received().size(), 1u);
    ASSERT_EQ(_delegate.updates.size(), 1u);
    EXPECT_EQ(_delegate.updates[0]->countryCode, "KR");
    EXPECT_EQ(_delegate.updates[0]->ageRequired, 18);
}

TEST_F(CountryLookupTest, AnAnswerNestedDeepOrWithoutEndFallsBackToTheDeviceRegion)
{
    testsupport::CannedReply nested;
    nested.body = std::string(200000, '[');
    testsupport::CannedReply endless;
    endless.endless = true;
    endless.body = std::string(64 << 10, '{');
    setRegion("JP");
    for (const testsupport::CannedReply& reply : {nested, endless}) {
        _delegate.updates.clear();
        _server.route(TermsMaxmind::kCountryPath, reply);
        lookUp();
        ASSERT_EQ(_delegate.updates.size(), 1u);
        EXPECT_EQ(_delegate.updates[0]->countryCode, "JP");
    }
}

TEST_F(CountryLookupTest, ACodeThatIsNotTwoLettersIsAFailedLookup)
{
    setRegion("RU");
    for (const char* code : {"DEU", "1A", "", "D"}) {
        _delegate.updates.clear();
        answerCountry(code);
        lookUp();
        ASSERT_EQ(_delegate.updates.size(), 1u) << code;
        EXPECT_EQ(_delegate.updates[0]->countryCode, "RU") << code;
        EXPECT_EQ(_delegate.updates[0]->ageRequired, 14) << code;
    }
}

TEST_F(CountryLookupTest, ALowerCaseAnswerIsJudgedLikeItsCapitals)
{
    answerCountry("kr");
    lookUp();
    ASSERT_EQ(_delegate.updates.size(), 1u);
    EXPECT_EQ(_delegate.updates[0]->countryCode, "KR");
    EXPECT_EQ(_delegate.updates[0]->ageRequired, 18);
}

TEST_F(CountryLookupTest, NoAnswerAndNoRegionReportsTheFailure)
{
    changeSettings([](TermsSettings& settings) { settings.caFile.clear(); });
    setRegion("");
    lookUp();
    EXPECT_EQ(_delegate.failures, 1);
    EXPECT_TRUE(_delegate.updates.empty());
}

TEST_F(CountryLookupTest, NoServiceAndNoRegionAnswersWithTheStrictestAgeOfTheTable)
{
    changeSettings([](TermsSettings& settings) { settings.geoIpHost.clear(); });
    setRegion("");
    lookUp();
    EXPECT_EQ(_delegate.failures, 0);
    ASSERT_EQ(_delegate.updates.size(), 1u);
    const TermsServerData& data = *_delegate.updates[0];
    EXPECT_EQ(data.ageRequired, strictestRequiredAge());
    EXPECT_EQ(strictestRequiredAge(), 18) << "KR's row";
    EXPECT_FALSE(data.countryCode);
    EXPECT_TRUE(_server.received().empty());
    // With a region, the region answers as before.
    _delegate.updates.clear();
    setRegion("JP");
    lookUp();
    ASSERT_EQ(_delegate.updates.size(), 1u);
    EXPECT_EQ(_delegate.updates[0]->countryCode, "JP");
    EXPECT_EQ(_delegate.updates[0]->ageRequired, 13);
}

TEST_F(CountryLookupTest, CancellingDropsTheAnswer)
{
    TermsMaxmind lookup(&_delegate, nullptr, false, 1, {});
    lookup.downloadLatestTerms();
    lookup.cancelAllOutstandingRequests();
    EXPECT_FALSE(lookup.isDownloading());
    ASSERT_TRUE(pumpUntil([&] { return _server.answered() == 1; }));
    frames(5);
    EXPECT_TRUE(_delegate.updates.empty());
}

struct CountryCase {
    const char* code;
    int age;
    bool european;
    bool advisory;
    bool impressum;
};

class CountryRulesTest : public ::testing::TestWithParam<CountryCase> {};

TEST_P(CountryRulesTest, TheCountryGivesItsAgeAndWording)
{
    const CountryCase& row = GetParam();
    MaxmindServerData answer;
    answer.iso_code = normalisedCountryCode(row.code);
    const std::shared_ptr<TermsServerData> data = answer.asTermsData();
    EXPECT_EQ(data->ageRequired, row.age);
    EXPECT_EQ(data->euDialogText, row.european);
    EXPECT_EQ(data->shouldDisplayChinaAdvisory, row.advisory);
    EXPECT_EQ(data->displayImpressum, row.impressum);
    EXPECT_TRUE(data->requiresTermsAccept);
    EXPECT_TRUE(data->realNameSensitive);
    EXPECT_EQ(data->version, 0);
    EXPECT_EQ(data->ageFailureWaitTime, 600.0);
}

INSTANTIATE_TEST_SUITE_P(Countries, CountryRulesTest,
                         ::testing::Values(CountryCase{"DE", 16, true, false, true}, CountryCase{"CN", 16, false, true, false},
                                           CountryCase{"KR", 18, false, false, false}, CountryCase{"RU", 14, false, false, false},
                                           CountryCase{"US", 13, false, false, false}, CountryCase{"AT", 16, true, false, false},
                                           CountryCase{"GB", 16, true, false, false}, CountryCase{"JP", 13, false, false, false},
                                           CountryCase{"kr", 18, false, false, false}, CountryCase{"de", 16, true, false, true}),
                         [](const auto& test) { return std::string(test.param.code) + "_" + std::to_string(test.index); });

TEST(CountryListTest, TheListsAreSubstringTestsOfTheirTextAsGiven)
{
    EXPECT_TRUE(MaxmindServerData::isCountryCodeEu(std::string("VT")));
    EXPECT_TRUE(MaxmindServerData::isCountryCodeEu(std::string("T")));
    EXPECT_FALSE(MaxmindServerData::isCountryCodeEu(std::string("")));
    EXPECT_FALSE(MaxmindServerData::isCountryCodeEu(std::nullopt));
    const std::string list = kEuropeanCountries;
    EXPECT_EQ(std::count(list.begin(), list.end(), ',') + 1, 45);
    MaxmindServerData none;
    const auto data = none.asTermsData();
    EXPECT_EQ(data->ageRequired, 13);
    EXPECT_FALSE(data->countryCode);
}

} // namespace
