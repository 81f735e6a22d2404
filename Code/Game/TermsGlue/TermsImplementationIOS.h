#pragma once
// The terms seam's implementation: it works on the one process-wide
// delegate object (TermsSDKHelper) that owns the kit's Terms object.
#include "TermsGlue/ITerms.h"

class TermsImplementationIOS : public ITerms {
public:
    TermsImplementationIOS();
    ~TermsImplementationIOS() override;

    void initializeTerms() override;
    void showTerms(std::function<void(bool)> criteria, std::function<void()> impressum) override;
    std::string getURLForUserAgreement() override;
    std::string getURLForPrivacyPolicy() override;
    std::string getTextForUserAgreementButton() override;
    std::string getTextForPrivacyPolicyButton() override;
};
