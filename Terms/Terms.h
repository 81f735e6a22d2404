#pragma once
// The terms kit's public object. Created with a delegate and a compliance
// level, it decides from the stored acceptance state, the compliance level
// and the player's country whether the age gate and terms dialog must be
// shown, shows it when asked, records the acceptance, keeps the country
// data fresh through the country lookup, and tells its delegate the outcome.
//
// Notices reach the delegate on the main thread, never inside the call that
// caused them; each kind at most once per object. A client that wants a new
// decision makes a new object.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Terms/AgeVerificationViewController.h"
#include "Terms/DataStore.h"
#include "Terms/TermsMaxmind.h"
#include "Terms/TermsSharedData.h"
#include "Terms/TermsUIConfig.h"
#include "Terms/UserSharedData.h"

namespace kiln {
class Node;
}

namespace terms {

class HealthAdvisoryViewController;
class TermsBundle;

enum TermsComplianceLevel : int {
    TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT = 0,
    TERMS_COMPLIANCE_LEVEL_AGE_SENSITIVE = 1,
    TERMS_COMPLIANCE_LEVEL_AGE_GATED = 2,
    TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT_CHILD_SAFE_CONTENT = 3,
    TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT_ADULT_CONTENT = 4,
};

class TermsDelegate {
public:
    virtual ~TermsDelegate() = default;
    virtual void ageVerificationCriteriaMet() = 0;
    virtual void ageVerificationCriteriaNotMet() = 0;
    virtual void ageVerificationPendingDialogDisplay() = 0;
    virtual void countryIsRealNameSensitive() = 0;
    virtual void countryRequiresImpressum() = 0;
    virtual void gappAdvisoryPendingDialogDisplay() = 0;
};

// The locale the health-advisory rule reads.
struct TermsLocale {
    std::string languageCode; // "zh"
    std::string countryCode;  // "CN"
    std::string scriptCode;   // "Hans"
    static TermsLocale current();
};

class Terms : public AgeVerificationViewControllerDelegate, public TermsHTTPDelegate {
public:
    static constexpr const char* kDataStoreId = "Terms_DataStore";
    static constexpr double kRefreshIntervalSeconds = 1209600.0;
    static constexpr const char* kLayout = "AgeVerificationViewController";
    static constexpr const char* kLayoutTermsOnly = "AgeVerificationViewController_TermsOnly";
    static constexpr const char* kLayoutPreCOPPA = "AgeVerificationViewController_preCOPPA";

    // Null for level 0 (deprecated) and for a missing delegate; the level-0
    // refusal is logged with its reason.
    static std::unique_ptr<Terms> create(TermsDelegate* delegate, bool preCOPPA, int complianceLevel,
                                         std::shared_ptr<TermsUIConfig> uiConfig, bool isChinaOnly,
                                         std::optional<TermsLocale> userLocale = std::nullopt);
    ~Terms() override;
    Terms(const Terms&) = delete;
    Terms& operator=(const Terms&) = delete;

    // Presents the age gate over the node (the running scene); nothing when
    // a screen is already shown.
    void showUIUsingViewController(kiln::Node* presenter);
    void showGAPPAdvisoryUsingViewController(kiln::Node* presenter);

    std::optional<std::string> urlForUserAgreement() const;
    std::optional<std::string> urlForPrivacyPolicy() const;
    std::optional<std::string> urlForTOS() const { return urlForUserAgreement(); }
    std::optional<std::string> urlForEULA() const { return urlForUserAgreement(); }
    std::string textForUserAgreementButton() const;
    std::string textForPrivacyPolicyButton() const;
    std::string textForRealNameSensitiveDialog() const;

    bool mustWaitForTermsDataToDownload() const;
    bool isDialogRequiredToBeDisplayed() const;
    bool wasAgeCriteriaMet() const;
    std::shared_ptr<AgeCompliance> ageComplianceForUser() const;
    bool isGAPPAdvisoryRequired() const;
    int healthAdvisoryDisplayTimeInSeconds() const;

    // The app came back to the foreground (the platform's notice).
    void applicationWillEnterForeground();

    // AgeVerificationViewControllerDelegate
    void userAcceptedTermsForVersion(std::optional<int64_t> version, int age) override;
    void userRequestedRetryDownload() override;
    void policyDocumentWasRead() override {}
    // TermsHTTPDelegate
    void termsUpdatedWithData(std::shared_ptr<TermsServerData> data) override;
    void termsDownloadFailed() override;

    AgeVerificationViewController* ageVerificationViewController() const { return _screen; }
    HealthAdvisoryViewController* healthAdvisoryViewController() const { return _advisory; }
    const std::shared_ptr<TermsSharedData>& sharedData() const { return _sharedData; }
    DataStore& dataStore() { return *_dataStore; }
    TermsMaxmind* termsMaxmind() const { return _termsMaxmind.get(); }
    PellamoreSharedDataHandler& pellamoreSharedDataHandler() { return *_handler; }
    bool downloadHasFailed() const { return _downloadHasFailed; }
    int termsComplianceLevel() const { return _termsComplianceLevel; }

private:
    Terms(TermsDelegate* delegate, bool preCOPPA, int complianceLevel, std::shared_ptr<TermsUIConfig> uiConfig,
          bool isChinaOnly, TermsLocale locale);
    void start();
    void processComplianceLevelChange(int level);
    void startDownloadOfLatestAgeVerificationDataIfNeeded();
    void startDownloadOfLatestAgeVerificationData();
    void createTermsMaxmindInstance();
    void populateSharedDataWithDialogLogic();
    void informDelegateIfTermsDialogRequired();
    void postCriteriaNotice();
    void informDelegateOfGAPPDialogDisplayIfRequired();
    void updateUserSharedDataAgeCompliance();
    void dismissViewController();
    void save();
    // Runs the function on the main thread after this call, unless this
    // object is gone by then.
    void post(std::function<void()> function, float delay = 0);

    bool _terminateApp = false;
    bool _haveInformedClientThatDialogRequired = false;
    bool _haveInformedClientCriteriaMetOrNot = false;
    bool _haveInformedClientGappDialogRequired = false;
    bool _preCOPPA;
    bool _isChinaOnly;
    bool _downloadHasFailed = false;
    int _termsComplianceLevel;
    AgeVerificationViewController* _screen = nullptr; // retained
    HealthAdvisoryViewController* _advisory = nullptr; // retained
    std::unique_ptr<TermsMaxmind> _termsMaxmind;
    std::shared_ptr<DataStore> _dataStore;
    std::shared_ptr<TermsSharedData> _sharedData;
    std::unique_ptr<PellamoreSharedDataHandler> _handler;
    TermsDelegate* _delegate;
    std::shared_ptr<TermsUIConfig> _uiConfig;
    TermsLocale _userLocale;
    std::shared_ptr<TermsBundle> _bundle;
    std::shared_ptr<TermsBundle> _overrideBundle;
    std::shared_ptr<Terms*> _alive;
};

} // namespace terms
