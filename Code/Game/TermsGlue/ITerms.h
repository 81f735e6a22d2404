#pragma once
// The game's seam to the publisher's terms kit: game code talks to this
// interface through TermsManager and never touches the kit itself.
#include <functional>
#include <string>

class ITerms {
public:
    virtual ~ITerms() = default;
    virtual void initializeTerms() = 0;
    // Runs the kit's whole decision; criteria says whether the age criteria
    // are met, impressum that the country requires one. Each fires at most
    // once; a later call drops the earlier pair uncalled.
    virtual void showTerms(std::function<void(bool)> criteria, std::function<void()> impressum) = 0;
    // Empty texts until showTerms has run.
    virtual std::string getURLForUserAgreement() = 0;
    virtual std::string getURLForPrivacyPolicy() = 0;
    virtual std::string getTextForUserAgreementButton() = 0;
    virtual std::string getTextForPrivacyPolicyButton() = 0;
};
