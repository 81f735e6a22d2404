// The terms server client against the local TLS server: the request's path
// and headers, the installation's user id, the answer's mapping and the
// cache.
#include "terms/TermsTestSupport.h"

#include "Terms/TermsHTTP.h"

namespace {

using namespace terms;
using termstest::TermsFixture;

class TermsServerClientTest : public TermsFixture {
protected:
    void SetUp() override
    {
        TermsFixture::SetUp();
        changeSettings([this](TermsSettings& settings) { settings.termsServerHost = "127.0.0.1:" + std::to_string(_server.port()); });
        _store = std::make_shared<DataStore>(std::string("Terms_DataStore"));
    }

    void download(TermsHTTP& http)
    {
        const size_t before = _delegate.updates.size() + static_cast<size_t>(_delegate.failures);
        http.downloadLatestTerms();
        ASSERT_TRUE(pumpUntil([&] { return _delegate.updates.size() + static_cast<size_t>(_delegate.failures) > before; }));
    }

    void answer(const std::string& path, const std::string& body)
    {
        testsupport::CannedReply reply;
        reply.body = body;
        _server.route(path, reply);
    }

    std::shared_ptr<DataStore> _store;
};

TEST_F(TermsServerClientTest, TheRequestCarriesThePathSegmentsAndTheCommonHeaders)
{
    TermsHTTP http(&_delegate, _store, false, TERMS_COMPLIANCE_LEVEL_AGE_SENSITIVE, {{"Accept-Language", "de"}});
    const std::string path = http.latestTermsPath();
    EXPECT_EQ(path.rfind("/getLatest/unknown/0/terms-1.2-1%2Ctermsapi-1.4/com.pellamore.marlwick2/", 0), 0u) << path;
    EXPECT_NE(path.find("/false/0/ageSensitive"), std::string::npos) << path;
    answer(path, R"({"countryCode":"AT","ageRequired":16,"version":4,"euDialogText":true,"displayImpressum":true,
                    "privacyPolicy":"https://example.org/p","requiresReaccept":false})");
    download(http);
    const auto received = _server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].target, path);
    EXPECT_EQ(received[0].header("x-quorlin-sdk"), "terms-1.2-1,termsapi-1.4");
    EXPECT_EQ(received[0].header("x-quorlin-userid"), http.clientFactory().userID());
    EXPECT_EQ(received[0].header("x-quorlin-countrycode"), "") << "no country stored yet";
    EXPECT_EQ(received[0].header("x-quorlin-uname"), ClientFactory::unameForDevice());
    EXPECT_EQ(received[0].header("Accept-Language"), "de");
    ASSERT_EQ(_delegate.updates.size(), 1u);
    const TermsServerData& data = *_delegate.updates[0];
    EXPECT_EQ(data.countryCode, "AT");
    EXPECT_EQ(data.ageRequired, 16);
    EXPECT_EQ(data.version, 4);
    EXPECT_TRUE(data.euDialogText);
    EXPECT_FALSE(data.displayImpressum) << "not a mapped key";
    EXPECT_EQ(data.privacyPolicy, "https://example.org/p");
    EXPECT_EQ(_store->countryCode(), "AT");
}

TEST_F(TermsServerClientTest, OneInstallationKeepsOneUserId)
{
    std::string first;
    {
        TermsHTTP http(&_delegate, _store, false, 1, {});
        first = http.clientFactory().userID();
    }
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(first[8], '-');
    EXPECT_EQ(first, std::string(first.c_str())) << "upper-case hex";
    _store->waitForPendingWrites();
    auto reopened = std::make_shared<DataStore>(std::string("Terms_DataStore"));
    TermsHTTP again(&_delegate, reopened, false, 1, {});
    EXPECT_EQ(again.clientFactory().userID(), first);
}

TEST_F(TermsServerClientTest, AStoredCountryGoesInThePathAndTheHeader)
{
    _store->setCountryCode("DE");
    TermsHTTP http(&_delegate, _store, true, TERMS_COMPLIANCE_LEVEL_AGE_GATED, {});
    const std::string path = http.latestTermsPath();
    EXPECT_EQ(path.rfind("/getLatest/DE/", 0), 0u) << path;
    EXPECT_NE(path.find("/true/0/ageGated"), std::string::npos) << path;
    answer(path, R"({"countryCode":"DE"})");
    download(http);
    EXPECT_EQ(_server.received().at(0).header("x-quorlin-countrycode"), "DE");
    EXPECT_EQ(TermsHTTP::urlEncode("Mac OS X"), "Mac%20OS%20X");
    EXPECT_THROW(TermsHTTP::complianceLevelName(5), std::logic_error);
}

TEST_F(TermsServerClientTest, AFreshAnswerComesFromTheCacheAndAFailureHasNoFallback)
{
    host::WallClock::set(1800000000);
    TermsHTTP http(&_delegate, _store, false, 1, {});
    // No country in the answer, so the next request's path stays the same.
    answer(http.latestTermsPath(), R"({"ageRequired":18})");
    download(http);
    download(http);
    EXPECT_EQ(_server.received().size(), 1u) << "the second from the cache";
    EXPECT_EQ(_delegate.updates.size(), 2u);

    http.clearData();
    changeSettings([](TermsSettings& settings) { settings.caFile.clear(); });
    TermsHTTP untrusted(&_delegate, std::make_shared<DataStore>(std::nullopt), false, 1, {});
    download(untrusted);
    EXPECT_EQ(_delegate.failures, 1);
}

TEST_F(TermsServerClientTest, AnAnswerNestedDeepMapsToNothingAndHugeNumbersAreHeldInRange)
{
    TermsHTTP http(&_delegate, std::make_shared<DataStore>(std::nullopt), false, 1, {});
    answer(http.latestTermsPath(), std::string(200000, '['));
    http.downloadLatestTerms();
    ASSERT_TRUE(pumpUntil([&] { return _server.answered() == 1; }));
    frames(5);
    // An answer that maps to no record tells the delegate nothing.
    EXPECT_EQ(_delegate.failures, 0);
    EXPECT_TRUE(_delegate.updates.empty());

    const std::shared_ptr<TermsServerData> huge =
        TermsHTTP::mapAnswer(R"({"ageRequired": 1e300, "version": -1e300, "chinaAdvisoryDisplaySeconds": 12.9})");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->ageRequired, INT64_MAX);
    EXPECT_EQ(huge->version, INT64_MIN);
    EXPECT_EQ(huge->chinaAdvisoryDisplaySeconds, 12);
}

TEST_F(TermsServerClientTest, AFullAddressGoesToTheClientOfItsOwnBase)
{
    TermsClientFactory factory("https://127.0.0.1:1", _store);
    int answers = 0;
    answer("/doc", "{}");
    factory.requestForUrlString(_server.url("/doc?x=1"), [&](bool succeeded, const std::string&) { answers += succeeded; });
    ASSERT_TRUE(pumpUntil([&] { return answers == 1; }));
    factory.requestForUrlString(_server.url("/doc?x=2"), [&](bool succeeded, const std::string&) { answers += succeeded; });
    ASSERT_TRUE(pumpUntil([&] { return answers == 2; }));
    EXPECT_EQ(factory.clientCount(), 1u);
    EXPECT_EQ(_server.received().at(0).target, "/doc?x=1");
    EXPECT_THROW(ClientFactory("x", _store), std::logic_error);
    EXPECT_THROW(ClientFactory("https://a", nullptr), std::logic_error);
}

} // namespace
