#pragma once
// The delegate object of the terms kit: owns the kit's Terms object, turns
// its notices into the game's two one-shot callbacks, and presents the age
// gate over the game's view once that view is on screen.
#include <functional>
#include <memory>
#include <string>

#include "Terms/Terms.h"

class TermsSDKHelper : public terms::TermsDelegate {
public:
    // The process's one helper, or null.
    static TermsSDKHelper* shared();
    static void createShared();
    static void destroyShared();

    TermsSDKHelper() = default;
    ~TermsSDKHelper() override;

    void initializePellamoreTerms();
    void showTerms(std::function<void(bool)> criteria, std::function<void()> impressum);
    std::string getURLForUserAgreement() const;
    std::string getURLForPrivacyPolicy() const;
    std::string getTextForUserAgreementButton() const;
    std::string getTextForPrivacyPolicyButton() const;
    void pauseDrawing() {}
    void restartDrawing() {}

    void ageVerificationCriteriaMet() override;
    void ageVerificationCriteriaNotMet() override;
    void ageVerificationPendingDialogDisplay() override;
    void countryIsRealNameSensitive() override {}
    void countryRequiresImpressum() override;
    void gappAdvisoryPendingDialogDisplay() override {}

    terms::Terms* terms() const { return mpTerms.get(); }

private:
    void criteria(bool met);
    bool presentIfViewIsShown();

    std::unique_ptr<terms::Terms> mpTerms;
    std::shared_ptr<terms::TermsUIConfig> mpTermsUIConfig;
    std::function<void(bool)> mfTermsCallback;
    std::function<void()> mfImpressumCallback;
    bool mbWaitingForView = false;
};
