// The policy addresses of the acceptance record: the override bundle, the
// last configuration, the kit's bundle, and the clean-up service.
#include <gtest/gtest.h>

#include <fstream>

#include "Terms/TermsBundle.h"
#include "Terms/TermsSettings.h"
#include "Terms/TermsSharedData.h"
#include "support/TempDir.h"

namespace {

using namespace terms;

// Checks which source supplies a policy address and when that address is sent through the clean-up
// service. SetUp writes a small string table into a temporary folder, loads it as the kit's bundle
// and sets the static settings and the record's clean-up format. The tests then add a
// configuration or an override bundle and ask the same record again.
class PolicyAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first row names the key and language columns. There is no privacy entry, so that
        // address has to fall through to the settings.
        write("AgeVerification.bundle", "key|en\npellamore_defaultUserAgreementUrl|https://kit.example/agreement\n");
        _bundle = TermsBundle::atPath(_resources.path() / "AgeVerification.bundle", "en");
        TermsSettings settings;
        settings.privacySealDomain = "seal.example";
        settings.defaultPrivacyPolicyUrl = "https://settings.example/privacy";
        TermsSettings::set(settings);
        _record.htmlConversionControllerFormat = "https://terms.example/clean?url=%@";
    }
    // The settings are static and would otherwise reach later tests.
    void TearDown() override { TermsSettings::reset(); }

    void write(const std::string& bundle, const std::string& table)
    {
        // An output stream creates the file but not its folder.
        std::filesystem::create_directories(_resources.path() / bundle);
        std::ofstream(_resources.path() / bundle / "Localizable.csv") << table;
    }

    testsupport::TempDir _resources{"terms-bundles"};
    std::shared_ptr<TermsBundle> _bundle;
    TermsSharedData _record;
};

TEST_F(PolicyAddressTest, TheOverrideThenTheConfigurationThenTheBundleThenTheSettings)
{
    EXPECT_EQ(_record.urlForUserAgreement(_bundle.get(), nullptr), "https://kit.example/agreement");
    EXPECT_EQ(_record.urlForPrivacyPolicy(_bundle.get(), nullptr), "https://settings.example/privacy");
    _record.lastTermsConfig = std::make_shared<TermsServerData>();
    _record.lastTermsConfig->termsOfService = "https://config.example/tos";
    // The configuration now beats the bundle's entry, which is still there.
    EXPECT_EQ(_record.urlForUserAgreement(_bundle.get(), nullptr), "https://config.example/tos");

    write("Override.bundle", "key|en\npellamore_UserAgreementUrl|https://override.example/a\npellamore_privacyPolicyUrl|undef\n");
    auto overrideBundle = TermsBundle::atPath(_resources.path() / "Override.bundle", "en");
    EXPECT_EQ(_record.urlForUserAgreement(_bundle.get(), overrideBundle.get()), "https://override.example/a");
    EXPECT_EQ(_record.urlForPrivacyPolicy(_bundle.get(), overrideBundle.get()), "https://settings.example/privacy")
        << "undef counts as no entry";
}

TEST_F(PolicyAddressTest, CleanUpGoesThroughTheServiceUnlessTheSealVouches)
{
    // The address goes in place of %@ percent-encoded, so its colon and slashes become %3A and
    // %2F.
    EXPECT_EQ(_record.urlForUserAgreement(_bundle.get(), nullptr, true),
              "https://terms.example/clean?url=https%3A%2F%2Fkit.example%2Fagreement");
    _record.lastTermsConfig = std::make_shared<TermsServerData>();
    _record.lastTermsConfig->termsOfService = "https://www.seal.example/doc?id=1";
    // The host is a subdomain of the seal domain seal.example, so the address comes back
    // unchanged, query included.
    EXPECT_EQ(_record.urlForUserAgreement(_bundle.get(), nullptr, true), "https://www.seal.example/doc?id=1");
    TermsSharedData noFormat;
    EXPECT_THROW(noFormat.makeCleanupUrlString("https://x"), std::logic_error);
}

TEST_F(PolicyAddressTest, ATextThatIsNoAddressGivesNone)
{
    _record.lastTermsConfig = std::make_shared<TermsServerData>();
    _record.lastTermsConfig->termsOfService = "not an address";
    // The search stops at the configured text even though it is unusable; it does not go on to the
    // bundle's agreement address.
    EXPECT_FALSE(_record.urlForUserAgreement(_bundle.get(), nullptr));
}

TEST_F(PolicyAddressTest, MissingTextsFollowThePlatformRule)
{
    EXPECT_EQ(_bundle->localizedString("absent", "fallback"), "fallback");
    // An empty fallback counts as none, so the key itself comes back.
    EXPECT_EQ(_bundle->localizedString("absent", ""), "absent");
    EXPECT_FALSE(TermsBundle::atPath(_resources.path() / "Nowhere.bundle", "en"));
}

} // namespace
