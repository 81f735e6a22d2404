/*
 * Holds one manager in a function-local static and passes its calls to the implementation built
 * with it. create has to run first: until then, and again after destroyForTests, getInstance
 * returns null.
 */
#include "TermsGlue/TermsManager.h"

#include "TermsGlue/TermsImplementationIOS.h"

namespace {

std::unique_ptr<TermsManager>& instance()
{
    static std::unique_ptr<TermsManager> manager;
    return manager;
}

} // namespace

TermsManager::TermsManager() : mpImplementation(std::make_unique<TermsImplementationIOS>()) {}

TermsManager* TermsManager::getInstance()
{
    return instance().get();
}

// An existing manager is kept, so pointers handed out earlier stay valid.
void TermsManager::create()
{
    if (!instance())
        instance().reset(new TermsManager());
}

void TermsManager::destroyForTests()
{
    // Destroying the manager destroys its implementation, whose destructor takes down the shared
    // helper; a later create starts afresh.
    instance().reset();
}

void TermsManager::initializeTerms()
{
    mpImplementation->initializeTerms();
}

void TermsManager::showTerms(std::function<void(bool)> criteria, std::function<void()> impressum)
{
    mpImplementation->showTerms(criteria, impressum);
}

std::string TermsManager::getURLForUserAgreement()
{
    return mpImplementation->getURLForUserAgreement();
}

std::string TermsManager::getURLForPrivacyPolicy()
{
    return mpImplementation->getURLForPrivacyPolicy();
}

std::string TermsManager::getTextForUserAgreementButton()
{
    return mpImplementation->getTextForUserAgreementButton();
}

std::string TermsManager::getTextForPrivacyPolicyButton()
{
    return mpImplementation->getTextForPrivacyPolicyButton();
}
