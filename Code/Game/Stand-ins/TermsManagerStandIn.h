#pragma once
// Stand-in for the terms glue (TermsManager) until the terms issue builds
// it: the texts and addresses of the privacy policy and the user agreement,
// which the options popup's privacy page and the sharing consent's link use.
// The addresses are empty until the glue (or a test) sets them; the texts
// are the English ones the SDK gives. It records what it was asked and can
// fail on request (then it has no address, as the SDK before it has loaded).
#include <functional>
#include <string>
#include <vector>

class TermsManagerStandIn {
public:
    static const std::string& getURLForUserAgreement();
    static void SetURLForUserAgreement(const std::string& url);
    static const std::string& getURLForPrivacyPolicy();
    static void SetURLForPrivacyPolicy(const std::string& url);
    static const std::string& getTextForPrivacyPolicyButton();
    static const std::string& getTextForUserAgreementButton();
    static void SetButtonTexts(const std::string& privacyPolicy, const std::string& userAgreement);

    // The terms dialog: answered at once, as the player configured here
    // answers it (age criteria met, not a German user by default); a German
    // user's impressum is told before the criteria.
    static void showTerms(std::function<void(bool criteriaMet)> onCriteria, std::function<void()> onImpressum);
    static void SetAnswers(bool criteriaMet, bool germanUser);

    // While set, both addresses come back empty.
    static void SetFailing(bool failing);
    // The getters called, in order ("getURLForPrivacyPolicy", ...).
    static std::vector<std::string>& Calls();
    // Back to no addresses, the default texts, not failing, nothing recorded.
    static void Reset();
};
