/*
 * Forwards each terms call to the shared TermsSDKHelper, whose lifetime follows this object. The
 * forwarding methods use the helper without a null check, so they rely on the one the constructor
 * ensured.
 */
#include "TermsGlue/TermsImplementationIOS.h"

#include "TermsGlue/TermsSDKHelper.h"

TermsImplementationIOS::TermsImplementationIOS()
{
    // createShared deletes a helper that already exists, along with its pending callbacks, so it
    // is called only when there is none.
    if (!TermsSDKHelper::shared())
        TermsSDKHelper::createShared();
}

TermsImplementationIOS::~TermsImplementationIOS()
{
    if (TermsSDKHelper::shared())
        TermsSDKHelper::destroyShared();
}

void TermsImplementationIOS::initializeTerms()
{
    TermsSDKHelper::shared()->initializePellamoreTerms();
}

void TermsImplementationIOS::showTerms(std::function<void(bool)> criteria, std::function<void()> impressum)
{
    TermsSDKHelper::shared()->showTerms(std::move(criteria), std::move(impressum));
}

std::string TermsImplementationIOS::getURLForUserAgreement()
{
    return TermsSDKHelper::shared()->getURLForUserAgreement();
}

std::string TermsImplementationIOS::getURLForPrivacyPolicy()
{
    return TermsSDKHelper::shared()->getURLForPrivacyPolicy();
}

std::string TermsImplementationIOS::getTextForUserAgreementButton()
{
    return TermsSDKHelper::shared()->getTextForUserAgreementButton();
}

std::string TermsImplementationIOS::getTextForPrivacyPolicyButton()
{
    return TermsSDKHelper::shared()->getTextForPrivacyPolicyButton();
}
