#include "TermsGlue/TermsSDKHelper.h"

#include <utility>

#include "App/AppNotificationCenter.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {

// A plain pointer, never destroyed itself: the terms manager, a static the
// process ends last of all, takes the helper down from its destructor, and
// a static holder made after the manager's would already be gone by then
// (its stale pointer deleted a second time at every quit).
TermsSDKHelper*& sharedHelper()
{
    static TermsSDKHelper* helper = nullptr;
    return helper;
}

constexpr const char* kRootViewDidAppear = "ORVRootViewControllerDidAppear";

} // namespace

TermsSDKHelper* TermsSDKHelper::shared()
{
    return sharedHelper();
}

void TermsSDKHelper::createShared()
{
    delete std::exchange(sharedHelper(), new TermsSDKHelper());
}

void TermsSDKHelper::destroyShared()
{
    delete std::exchange(sharedHelper(), nullptr);
}

TermsSDKHelper::~TermsSDKHelper()
{
    AppNotificationCenter::defaultCenter().removeObserver(this);
}

void TermsSDKHelper::initializePellamoreTerms()
{
    mpTermsUIConfig = terms::TermsUIConfig::initWithDefaultConfig();
}

void TermsSDKHelper::showTerms(std::function<void(bool)> criteria, std::function<void()> impressum)
{
    mfTermsCallback = std::move(criteria);
    mfImpressumCallback = std::move(impressum);
    mpTerms.reset();
    mpTerms = terms::Terms::create(this, false, terms::TERMS_COMPLIANCE_LEVEL_AGE_SENSITIVE, mpTermsUIConfig, false);
}

std::string TermsSDKHelper::getURLForUserAgreement() const
{
    return mpTerms ? mpTerms->urlForUserAgreement().value_or("") : std::string();
}

std::string TermsSDKHelper::getURLForPrivacyPolicy() const
{
    return mpTerms ? mpTerms->urlForPrivacyPolicy().value_or("") : std::string();
}

std::string TermsSDKHelper::getTextForUserAgreementButton() const
{
    return mpTerms ? mpTerms->textForUserAgreementButton() : std::string();
}

std::string TermsSDKHelper::getTextForPrivacyPolicyButton() const
{
    return mpTerms ? mpTerms->textForPrivacyPolicyButton() : std::string();
}

void TermsSDKHelper::criteria(bool met)
{
    // One-shot: a second notice reaches nothing.
    if (auto callback = std::exchange(mfTermsCallback, nullptr))
        callback(met);
}

void TermsSDKHelper::ageVerificationCriteriaMet()
{
    criteria(true);
}

void TermsSDKHelper::ageVerificationCriteriaNotMet()
{
    criteria(false);
}

void TermsSDKHelper::countryRequiresImpressum()
{
    if (auto callback = std::exchange(mfImpressumCallback, nullptr))
        callback();
}

bool TermsSDKHelper::presentIfViewIsShown()
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene || !mpTerms)
        return false;
    mpTerms->showUIUsingViewController(scene);
    return true;
}

void TermsSDKHelper::ageVerificationPendingDialogDisplay()
{
    if (presentIfViewIsShown() || mbWaitingForView)
        return;
    // The game's view is not on screen yet: the gate follows its appearance.
    mbWaitingForView = true;
    AppNotificationCenter::defaultCenter().addObserver(this, kRootViewDidAppear, [this](const std::string&, const auto&) {
        if (presentIfViewIsShown()) {
            mbWaitingForView = false;
            AppNotificationCenter::defaultCenter().removeObserver(this);
        }
    });
}
