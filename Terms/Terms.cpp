/*
 * Works out whether the player still has to pass an age gate or accept terms, and reports the
 * result to a delegate. create builds the object and start loads the stored state, handles a
 * changed compliance level, begins a country download if one is due and derives the dialog flags.
 * Later input arrives through the screen's and the download's callbacks, which change the shared
 * data, save it and run the decision again. Notices to the delegate go through post, and flags
 * keep the dialog, criteria and advisory notices from being repeated.
 */
#include "Terms/Terms.h"

#include "Host/UserDefaults.h"
#include "Terms/HealthAdvisoryViewController.h"
#include "Terms/TermsBundle.h"
#include "Terms/TermsSettings.h"
#include "Host/WallClock.h"
#include "kiln/2d/Node.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/Application.h"

namespace terms {

namespace {

// The first tag marks log lines of calls made by the client, the second those of the kit's own
// work.
constexpr const char* kApiTag = "TermsAPI";
constexpr const char* kSdkTag = "TermsSDK";

} // namespace

// The identifier is the first language of the environment, or "en", unless an application instance
// supplies one. For "zh-Hans-CN" the search finds "-Han" at index 2, and the four characters from
// index 3 give "Hans". "zh-Hant-TW" gives "Hant" the same way, and an identifier without such a
// part leaves the script empty.
TermsLocale TermsLocale::current()
{
    TermsLocale locale;
    const std::vector<std::string> languages = host::UserDefaults::languagesFromEnvironment();
    std::string identifier = languages.empty() ? "en" : languages.front();
    if (kiln::Application::getInstance())
        identifier = kiln::Application::getInstance()->getCurrentLanguageCode();
    locale.languageCode = kiln::Application::languageCodeOf(identifier);
    const size_t script = identifier.find("-Han");
    if (script != std::string::npos)
        locale.scriptCode = identifier.substr(script + 1, 4);
    locale.countryCode = kiln::Application::getCurrentRegionCode();
    return locale;
}

// Both refusals come before anything is built, so a refused call leaves the stored state alone.
// The delegate is kept as a plain pointer and is not owned, so it must outlive the returned
// object. Notices raised by start are posted, which lets the caller store the returned pointer
// before the first one arrives.
std::unique_ptr<Terms> Terms::create(TermsDelegate* delegate, bool preCOPPA, int complianceLevel,
                                     std::shared_ptr<TermsUIConfig> uiConfig, bool isChinaOnly,
                                     std::optional<TermsLocale> userLocale)
{
    kiln::log("[%s] initWithDelegate [del %p][preCOPPA %d][compliance %d][uiConfig %p][isChinaOnly %d]", kApiTag,
              static_cast<void*>(delegate), preCOPPA ? 1 : 0, complianceLevel, static_cast<void*>(uiConfig.get()),
              isChinaOnly ? 1 : 0);
    if (!delegate) {
        kiln::log("[%s] Invalid Terms delegate provided", kApiTag);
        return nullptr;
    }
    if (complianceLevel == TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT) {
        kiln::log("This option has been deprecated.  Please use either TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT_ADULT_CONTENT "
                  "or TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT_CHILD_SAFE_CONTENT instead");
        return nullptr;
    }
    std::unique_ptr<Terms> terms(new Terms(delegate, preCOPPA, complianceLevel, std::move(uiConfig), isChinaOnly,
                                           userLocale ? *userLocale : TermsLocale::current()));
    terms->start();
    return terms;
}

Terms::Terms(TermsDelegate* delegate, bool preCOPPA, int complianceLevel, std::shared_ptr<TermsUIConfig> uiConfig,
             bool isChinaOnly, TermsLocale locale)
    : _preCOPPA(preCOPPA), _isChinaOnly(isChinaOnly), _termsComplianceLevel(complianceLevel), _delegate(delegate),
      _uiConfig(std::move(uiConfig)), _userLocale(std::move(locale)), _alive(std::make_shared<Terms*>(this))
{
    // Must come before start loads the stored state: a record whose class has no registered
    // decoder would come back as a generic object instead of its own type.
    registerTermsRecordClasses();
    _dataStore = std::make_shared<DataStore>(std::string(kDataStoreId));
    _sharedData = std::make_shared<TermsSharedData>();
    _handler = std::make_unique<PellamoreSharedDataHandler>();
    _bundle = TermsBundle::named(TermsBundle::kBundleName);
    _overrideBundle = TermsBundle::named(TermsBundle::kOverrideBundleName);
}

Terms::~Terms()
{
    // Dropping the token first turns functions already posted into no-ops, since their weak
    // pointers can no longer lock. They capture this, so they must not run once destruction has
    // begun.
    _alive.reset();
    if (kiln::Director* director = kiln::Director::getInstance())
        director->getScheduler()->unscheduleAllForTarget(this);
    _termsMaxmind.reset();
    if (_screen) {
        _screen->removeFromParent();
        _screen->release();
    }
    if (_advisory) {
        _advisory->removeFromParent();
        _advisory->release();
    }
}

// The function is wrapped in a check of the token, because the scheduler may still hold it after
// this object is gone. Without a delay it is queued for the main thread, otherwise it waits on a
// timer that belongs to this object and that the destructor unschedules.
void Terms::post(std::function<void()> function, float delay)
{
    std::weak_ptr<Terms*> alive = _alive;
    auto guarded = [alive, function = std::move(function)] {
        if (alive.lock())
            function();
    };
    kiln::Scheduler* scheduler = kiln::Director::getInstance()->getScheduler();
    if (delay <= 0) {
        scheduler->performFunctionInKilnThread(guarded);
        return;
    }
    // A one-shot timer keyed by a counter of its own, so that several may wait.
    static int counter = 0;
    scheduler->schedule([guarded](float) { guarded(); }, this, 0, 0, delay, false,
                        "terms-delayed-" + std::to_string(++counter));
}

// The order matters. The level change compares against the stored level, so the load comes first,
// and it may clear the checked date and the country data, which the download check and the dialog
// rules then read. The delegate is informed last, when the flags are settled.
void Terms::start()
{
    kiln::log("[%s] *** build-19 v%s build %s (%s) ***", kSdkTag, "1.2", "1", "release");
    kiln::log("[%s] *** Terms session initialised with bundle ID '%s' ***", kSdkTag, "com.pellamore.marlwick2");
    kiln::log("[%s] *** loc build %s ***", kSdkTag,
              _bundle ? _bundle->localizedString("pellamore_build_number", "").c_str() : "pellamore_build_number");
    _sharedData->loadStoredConfig(*_dataStore);
    processComplianceLevelChange(_termsComplianceLevel);
    _haveInformedClientThatDialogRequired = false;
    _haveInformedClientCriteriaMetOrNot = false;
    if (!_uiConfig)
        _uiConfig = TermsUIConfig::initWithDefaultConfig();
    startDownloadOfLatestAgeVerificationDataIfNeeded();
    populateSharedDataWithDialogLogic();
    _sharedData->htmlConversionControllerFormat = "https://" + TermsSettings::current().termsServerHost + "/clean?url=%@";
    // Written at this point only when neither a wait nor a dialog stands in the way.
    // userAcceptedTermsForVersion writes it again after an acceptance.
    if (!mustWaitForTermsDataToDownload() && !isDialogRequiredToBeDisplayed())
        updateUserSharedDataAgeCompliance();
    informDelegateIfTermsDialogRequired();
    _terminateApp = false;
}

void Terms::save()
{
    _sharedData->saveStoredConfig(*_dataStore, _sharedData);
}

// Carries an earlier acceptance over to a new compliance level. With no stored level the new one
// is merely recorded, and with the same level nothing changes. Going from 0, 3 or 4 to 1 or 2 asks
// for acceptance again and sets the age to 0, as those levels have an age gate. Between 1 and 2
// only a user below the required age is asked again: with 16 required, a stored age of 15 sets the
// pending flag and 18 does not. Other changes leave the flag cleared.
void Terms::processComplianceLevelChange(int level)
{
    const std::optional<int64_t> previous = _sharedData->previousTermsComplianceLevel;
    if (previous && *previous == level)
        return;
    if (previous) {
        // Has to be read before the reset of the country data below. Without that data 13 applies;
        // data that names no age counts as 0, so then only a missing user age is under age.
        const int64_t required = _sharedData->lastTermsConfig ? _sharedData->lastTermsConfig->ageRequired.value_or(0) : 13;
        const bool underAge = !_sharedData->ageOfUserOnAccept || *_sharedData->ageOfUserOnAccept < required;
        _sharedData->dateLastCheckedDate.reset();
        _sharedData->lastTermsConfig.reset();
        _sharedData->reacceptIsPending = false;
        const int64_t p = *previous;
        if ((p == 0 || p == 3 || p == 4) && (level == 1 || level == 2)) {
            _sharedData->reacceptIsPending = true;
            _sharedData->ageOfUserOnAccept = 0;
        } else if ((p == 1 && level == 2) || (p == 2 && level == 1)) {
            _sharedData->reacceptIsPending = underAge;
        }
    }
    _sharedData->previousTermsComplianceLevel = level;
    save();
}

void Terms::startDownloadOfLatestAgeVerificationDataIfNeeded()
{
    if (_sharedData->millisSinceLastCheckedDate() > kRefreshIntervalSeconds)
        startDownloadOfLatestAgeVerificationData();
}

void Terms::startDownloadOfLatestAgeVerificationData()
{
    if (!_termsMaxmind)
        createTermsMaxmindInstance();
    // Counted as downloading from now on, so that a screen opened meanwhile
    // shows its waiting view.
    _termsMaxmind->downloadLatestTerms();
}

void Terms::createTermsMaxmindInstance()
{
    std::map<std::string, std::string> headers;
    const std::string language = _bundle ? _bundle->localizedString("pellamore_language", "") : "pellamore_language";
    if (language != "language")
        headers["Accept-Language"] = language;
    _termsMaxmind = std::make_unique<TermsMaxmind>(this, _dataStore, _preCOPPA, _termsComplianceLevel, headers);
}

// Sets defaults by level, then lets the country data adjust them. Levels 0, 3 and 4 need terms
// alone, 1 and 2 add the age gate, and 2 does not let an under-age user pass. In pre-COPPA mode
// the level requires nothing by itself. Country data then decides the terms flag outright, but can
// only switch the gate off: at level 2 a required age of 0 removes it, while a missing age leaves
// it on.
void Terms::populateSharedDataWithDialogLogic()
{
    bool termsRequired = false, ageGate = false, underAgePasses = false;
    if (!_preCOPPA) {
        switch (_termsComplianceLevel) {
        case 0: case 3: case 4:
            termsRequired = true; underAgePasses = true;
            break;
        case 1:
            termsRequired = ageGate = underAgePasses = true;
            break;
        case 2:
            termsRequired = ageGate = true;
            break;
        default:
            break;
        }
    } else if (_termsComplianceLevel == 1) {
        underAgePasses = true;
    }
    if (const auto& config = _sharedData->lastTermsConfig) {
        ageGate = ageGate && (!config->ageRequired || *config->ageRequired != 0);
        termsRequired = config->requiresTermsAccept;
    }
    _sharedData->termAcceptanceRequired = termsRequired;
    _sharedData->ageGateRequired = ageGate;
    _sharedData->canPassUnderAge = underAgePasses;
    save();
}

bool Terms::mustWaitForTermsDataToDownload() const
{
    // In this mode the level alone sets neither requirement, so at levels 1 and 2 no decision is
    // made until country data says whether terms are needed.
    return _preCOPPA && (_termsComplianceLevel == 1 || _termsComplianceLevel == 2) && !_sharedData->lastTermsConfig;
}

// An earlier acceptance suppresses the dialog until a reaccept is pending. A pending reaccept
// alone does not bring it up: terms or the age gate must also be required.
bool Terms::isDialogRequiredToBeDisplayed() const
{
    return (_sharedData->termAcceptanceRequired || _sharedData->ageGateRequired)
        && (!_sharedData->hasAcceptedOnFirstRun || _sharedData->reacceptIsPending);
}

// Level 1 is the one level where the result depends on the stored acceptance. An unknown level
// counts as not met.
bool Terms::wasAgeCriteriaMet() const
{
    switch (_termsComplianceLevel) {
    case 0: case 2: case 3: case 4:
        return true;
    case 1:
        return _sharedData->didUserAcceptTermsAboveCriteria();
    default:
        kiln::log("[%s] Unsupported compliance level", kSdkTag);
        return false;
    }
}

std::shared_ptr<AgeCompliance> Terms::ageComplianceForUser() const
{
    switch (_termsComplianceLevel) {
    case 1:
        return std::make_shared<AgeCompliance>(_sharedData->didUserAcceptTermsAboveCriteria() ? AgeComplianceType::Over
                                                                                            : AgeComplianceType::Under);
    // Level 3 reports the user as under age whatever age was given, although wasAgeCriteriaMet
    // returns true for it.
    case 3:
        return std::make_shared<AgeCompliance>(AgeComplianceType::Under);
    case 0: case 2: case 4:
        return std::make_shared<AgeCompliance>(AgeComplianceType::Over);
    default:
        kiln::log("[%s] Unsupported compliance level", kSdkTag);
        return std::make_shared<AgeCompliance>(AgeComplianceType::Unknown);
    }
}

void Terms::updateUserSharedDataAgeCompliance()
{
    _handler->setUserAgeCompliance(ageComplianceForUser());
}

// Runs at start and again after each country update. While data is awaited it says nothing. A
// dialog notice is not sent once the criteria outcome has gone out, but the reverse is possible:
// if start announced a dialog and the country data then drops the requirement, the criteria notice
// still follows.
void Terms::informDelegateIfTermsDialogRequired()
{
    if (mustWaitForTermsDataToDownload())
        return;
    if (isDialogRequiredToBeDisplayed()) {
        if (!_haveInformedClientThatDialogRequired && !_haveInformedClientCriteriaMetOrNot) {
            _haveInformedClientThatDialogRequired = true;
            post([this] { _delegate->ageVerificationPendingDialogDisplay(); });
        }
        return;
    }
    postCriteriaNotice();
}

// Reached from the decision above and from an acceptance, and the flag lets whichever comes first
// send the notice. The result is worked out now and captured, so a change to the shared data
// before the posted function runs does not alter it.
void Terms::postCriteriaNotice()
{
    if (_haveInformedClientCriteriaMetOrNot)
        return;
    _haveInformedClientCriteriaMetOrNot = true;
    const bool met = wasAgeCriteriaMet();
    post([this, met] {
        if (met)
            _delegate->ageVerificationCriteriaMet();
        else
            _delegate->ageVerificationCriteriaNotMet();
    });
}

void Terms::showUIUsingViewController(kiln::Node* presenter)
{
    kiln::log("[%s] showUIUsingViewController [%p]", kApiTag, static_cast<void*>(presenter));
    if (_screen || !presenter)
        return;
    std::string layout = kLayout;
    if (_preCOPPA)
        layout = kLayoutPreCOPPA;
    else if (_termsComplianceLevel == 0 || _termsComplianceLevel == 3 || _termsComplianceLevel == 4)
        layout = kLayoutTermsOnly;
    bool waiting = false, straightToRetry = false;
    // Without a download object no lookup was started, and the screen opens directly. A running
    // download opens it waiting; a finished one opens it waiting and straight at retry if a
    // failure was recorded.
    if (_termsMaxmind) {
        if (_termsMaxmind->isDownloading())
            waiting = true;
        else
            waiting = straightToRetry = _downloadHasFailed;
    }
    _screen = AgeVerificationViewController::create(layout, _bundle, _overrideBundle, waiting, straightToRetry);
    // This reference belongs to the object and is given back in dismissViewController or the
    // destructor.
    _screen->retain();
    _screen->setDelegate(this);
    _screen->setUiConfig(_uiConfig);
    _screen->setSharedData(_sharedData);
    _screen->setDataStore(_dataStore);
    _screen->present(presenter);
}

void Terms::dismissViewController()
{
    if (!_screen)
        return;
    _screen->dismiss();
    _screen->release();
    // Clearing the pointer lets showUIUsingViewController present a new screen, and keeps the
    // destructor from releasing this one twice.
    _screen = nullptr;
    if (_terminateApp) {
        post([] {
            kiln::log("The user has not met criteria to use this application.  The application is being terminated");
            std::exit(0);
        });
    }
}

void Terms::userAcceptedTermsForVersion(std::optional<int64_t> version, int age)
{
    // An age given before the country is known waits for it: it is judged
    // against the country's required age, not the fallback of 13.
    if (!_sharedData->lastTermsConfig && _termsMaxmind && _termsMaxmind->isDownloading()) {
        if (_screen)
            _screen->holdAcceptance(age);
        return;
    }
    // The load comes before the fields are set, since loading afterwards could overwrite the new
    // acceptance with the stored one.
    _sharedData->loadStoredConfig(*_dataStore);
    _sharedData->ageOfUserOnAccept = age;
    // Without country data there is no terms version to record, so 0 is stored whatever the caller
    // passed.
    _sharedData->versionUserAccepted = _sharedData->lastTermsConfig ? version.value_or(0) : 0;
    _sharedData->hasAcceptedOnFirstRun = true;
    _sharedData->reacceptIsPending = false;
    save();
    // Comes after the acceptance fields are set, because at level 1 the outcome is worked out from
    // them.
    postCriteriaNotice();
    dismissViewController();
    updateUserSharedDataAgeCompliance();
}

void Terms::userRequestedRetryDownload()
{
    if (_screen)
        _screen->configDownloadRestarted();
    startDownloadOfLatestAgeVerificationData();
}

// Takes in the country data of a finished download; null is ignored. The new data must be in place
// before the dialog flags are derived, and those before the delegate is informed, as each step
// reads the result of the one before.
void Terms::termsUpdatedWithData(std::shared_ptr<TermsServerData> data)
{
    if (!data)
        return;
    _sharedData->loadStoredConfig(*_dataStore);
    _sharedData->reacceptIsPending = data->requiresReaccept;
    // An answer without a country code keeps the code already known.
    if (data->countryCode)
        _sharedData->countryCode = data->countryCode;
    _sharedData->dateLastCheckedDate = Date{static_cast<double>(host::WallClock::now())};
    _sharedData->lastTermsConfig = data;
    populateSharedDataWithDialogLogic();
    save();
    _sharedData->euDialogText = data->euDialogText;
    informDelegateIfTermsDialogRequired();
    if (_screen) {
        _screen->applyUIChangesFromTerms(_sharedData);
        // An age that userAcceptedTermsForVersion put on hold during the download is handed back
        // here. The country data is now set, so it is judged and not held again. This stays the
        // last use of the screen in this method, because an acceptance dismisses it and clears the
        // pointer.
        if (std::optional<int> held = _screen->heldAcceptance())
            _screen->acceptHeldAge(*held);
    }
    if (data->realNameSensitive)
        post([this] { _delegate->countryIsRealNameSensitive(); });
    if (data->displayImpressum)
        post([this] { _delegate->countryRequiresImpressum(); });
    informDelegateOfGAPPDialogDisplayIfRequired();
}

void Terms::termsDownloadFailed()
{
    if (_screen)
        _screen->configFailedToDownload();
    // Kept for a screen opened later, which then starts at its retry view. Stored country data and
    // dialog flags are left as they were.
    _downloadHasFailed = true;
}

// The sources are tried in order: the China-only setting, then the country data, then the locale.
// A false from the country data is final, even for a "zh" and "CN" locale. Without that data, "zh"
// with "CN" needs the advisory, and so does "Hans" in another country, but "zh" with "TW" and
// "Hant" does not.
bool Terms::isGAPPAdvisoryRequired() const
{
    if (_isChinaOnly)
        return true;
    if (_sharedData->lastTermsConfig && _sharedData->lastTermsConfig->shouldDisplayChinaAdvisory)
        return *_sharedData->lastTermsConfig->shouldDisplayChinaAdvisory;
    return (_userLocale.languageCode == "zh" && _userLocale.countryCode == "CN") || _userLocale.scriptCode == "Hans";
}

// One second applies when the country data gives no duration.
int Terms::healthAdvisoryDisplayTimeInSeconds() const
{
    if (_sharedData->lastTermsConfig && _sharedData->lastTermsConfig->chinaAdvisoryDisplaySeconds)
        return static_cast<int>(*_sharedData->lastTermsConfig->chinaAdvisoryDisplaySeconds);
    return 1;
}

// Every country update comes here, so the flag limits the notice to one per object.
void Terms::informDelegateOfGAPPDialogDisplayIfRequired()
{
    if (!isGAPPAdvisoryRequired() || _haveInformedClientGappDialogRequired)
        return;
    _haveInformedClientGappDialogRequired = true;
    post([this] { _delegate->gappAdvisoryPendingDialogDisplay(); });
}

void Terms::showGAPPAdvisoryUsingViewController(kiln::Node* presenter)
{
    kiln::log("[%s] showGAPPAdvisoryUsingViewController [%p]", kApiTag, static_cast<void*>(presenter));
    // An open age screen takes precedence over the caller's node, so that the advisory lies on top
    // of it. The presenter may then be null.
    kiln::Node* over = _screen ? static_cast<kiln::Node*>(_screen) : presenter;
    if (!over || _advisory)
        return;
    _advisory = HealthAdvisoryViewController::create(_bundle);
    _advisory->retain();
    _advisory->present(over);
    // The advisory removes itself after its display time. Clearing the pointer allows another one
    // to be shown later and stops the destructor from releasing it again.
    post([this] {
        if (_advisory) {
            _advisory->removeFromParent();
            _advisory->release();
            _advisory = nullptr;
        }
    }, static_cast<float>(healthAdvisoryDisplayTimeInSeconds()));
}

void Terms::applicationWillEnterForeground()
{
    if (_screen)
        _screen->onEnterForeground();
}

std::optional<std::string> Terms::urlForUserAgreement() const
{
    return _sharedData->urlForUserAgreement(_bundle.get(), _overrideBundle.get());
}

std::optional<std::string> Terms::urlForPrivacyPolicy() const
{
    return _sharedData->urlForPrivacyPolicy(_bundle.get(), _overrideBundle.get());
}

std::string Terms::textForUserAgreementButton() const
{
    return _bundle ? _bundle->localizedString("pellamore_userAgreementButton", "User Agreement") : "User Agreement";
}

std::string Terms::textForPrivacyPolicyButton() const
{
    return _bundle ? _bundle->localizedString("pellamore_privacyPolicyButton", "Privacy and Cookie Policy")
                   : "Privacy and Cookie Policy";
}

// Without a bundle this returns the text key itself, whereas the two button texts fall back to
// English wording.
std::string Terms::textForRealNameSensitiveDialog() const
{
    return _bundle ? _bundle->localizedString("pellamore_realNameSensitive_dialogText", "")
                   : "pellamore_realNameSensitive_dialogText";
}

} // namespace terms
