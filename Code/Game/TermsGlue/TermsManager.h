#pragma once
// The process-wide forwarder to the terms implementation. Made by the core
// loading step, never destroyed.
#include <memory>

#include "TermsGlue/ITerms.h"

class TermsManager : public ITerms {
public:
    static TermsManager* getInstance();
    // Once; a second call does nothing.
    static void create();
    // The loading step skips the terms when this is false; it never is.
    static bool IsEnabled() { return true; }
    // Drops the manager and the kit's state of this process (tests).
    static void destroyForTests();

    void initializeTerms() override;
    void showTerms(std::function<void(bool)> criteria, std::function<void()> impressum) override;
    std::string getURLForUserAgreement() override;
    std::string getURLForPrivacyPolicy() override;
    std::string getTextForUserAgreementButton() override;
    std::string getTextForPrivacyPolicyButton() override;

private:
    TermsManager();
    std::unique_ptr<ITerms> mpImplementation;
};
