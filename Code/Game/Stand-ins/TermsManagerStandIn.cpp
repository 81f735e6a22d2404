/*
 * Keeps addresses, button texts and the answers for the terms dialog in one process-wide record,
 * and logs getter and dialog calls in a separate list. Setters are not logged. Both address
 * getters go through one helper, so logging and the failure switch act alike on them; the button
 * texts ignore that switch.
 */
#include "Stand-ins/TermsManagerStandIn.h"

namespace {

struct Terms {
    std::string userAgreementUrl;
    std::string privacyPolicyUrl;
    std::string privacyPolicyText = "Privacy Policy";
    std::string userAgreementText = "Terms of Service";
    bool failing = false;
    bool criteriaMet = true;
    bool germanUser = false;
};

Terms& terms()
{
    static Terms state;
    return state;
}

const std::string& address(const std::string& url, const char* call)
{
    // The result is returned by reference, so the empty string must be static to outlive the call.
    static const std::string none;
    TermsManagerStandIn::Calls().push_back(call);
    return terms().failing ? none : url;
}

} // namespace

const std::string& TermsManagerStandIn::getURLForUserAgreement()
{
    return address(terms().userAgreementUrl, "getURLForUserAgreement");
}

void TermsManagerStandIn::SetURLForUserAgreement(const std::string& url)
{
    terms().userAgreementUrl = url;
}

const std::string& TermsManagerStandIn::getURLForPrivacyPolicy()
{
    return address(terms().privacyPolicyUrl, "getURLForPrivacyPolicy");
}

void TermsManagerStandIn::SetURLForPrivacyPolicy(const std::string& url)
{
    terms().privacyPolicyUrl = url;
}

const std::string& TermsManagerStandIn::getTextForPrivacyPolicyButton()
{
    Calls().push_back("getTextForPrivacyPolicyButton");
    return terms().privacyPolicyText;
}

const std::string& TermsManagerStandIn::getTextForUserAgreementButton()
{
    Calls().push_back("getTextForUserAgreementButton");
    return terms().userAgreementText;
}

void TermsManagerStandIn::SetButtonTexts(const std::string& privacyPolicy, const std::string& userAgreement)
{
    terms().privacyPolicyText = privacyPolicy;
    terms().userAgreementText = userAgreement;
}

void TermsManagerStandIn::SetFailing(bool failing)
{
    terms().failing = failing;
}

std::vector<std::string>& TermsManagerStandIn::Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void TermsManagerStandIn::showTerms(std::function<void(bool criteriaMet)> onCriteria, std::function<void()> onImpressum)
{
    Calls().push_back("showTerms");
    if (terms().germanUser && onImpressum)
        onImpressum();
    // The criteria answer is read only after onImpressum has returned, so a SetAnswers call made
    // inside that callback already counts here.
    if (onCriteria)
        onCriteria(terms().criteriaMet);
}

void TermsManagerStandIn::SetAnswers(bool criteriaMet, bool germanUser)
{
    terms().criteriaMet = criteriaMet;
    terms().germanUser = germanUser;
}

void TermsManagerStandIn::Reset()
{
    // The call list lives outside this record and has to be cleared separately.
    terms() = Terms{};
    Calls().clear();
}
