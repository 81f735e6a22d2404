#pragma once
// The age gate and terms dialog: the player sets an age with the slider,
// reads the declaration with its two policy links, and accepts. Below the
// country's required age, where under-age players may not pass, the screen
// locks behind a message without buttons until the app returns to the
// foreground after the lock-out time; the lock-out is stored, so ending
// and restarting the app does not lift it early. While the country is
// still being looked up, or the lookup failed, a progress view covers the
// screen (the loading text, or the error text with a retry button).
//
// A full-window layer presented over the running scene; it takes every
// touch while it is shown.
#include <memory>
#include <optional>
#include <string>

#include "Host/WebView.h"
#include "Terms/TermsUIConfig.h"
#include "kiln/2d/Layer.h"
#include "kiln/math/Geometry.h"

namespace kiln {
class DrawNode;
class Label;
} // namespace kiln

namespace terms {

class DataStore;
class TermsBundle;
class TermsSharedData;

class AgeVerificationViewControllerDelegate {
public:
    virtual ~AgeVerificationViewControllerDelegate() = default;
    virtual void userAcceptedTermsForVersion(std::optional<int64_t> version, int age) = 0;
    virtual void userRequestedRetryDownload() = 0;
    virtual void policyDocumentWasRead() = 0;
};

class AgeVerificationViewController : public kiln::Layer {
public:
    // The slider's top value, shown as "30+".
    static constexpr int kMaximumAge = 30;
    // The store entry that keeps a lock-out across launches.
    static constexpr const char* kLockdownKey = "ageGateLockdownExpiry";

    static AgeVerificationViewController* create(const std::string& layout, std::shared_ptr<TermsBundle> bundle,
                                                 std::shared_ptr<TermsBundle> overrideBundle, bool waitingForData,
                                                 bool straightToRetry);

    // A headless run answers the gate with this age as soon as the screen
    // is ready (the run option); nothing for a player's answer.
    static void setAutomaticAnswer(std::optional<int> age);
    static std::optional<int> automaticAnswer();

    void setDelegate(AgeVerificationViewControllerDelegate* delegate) { _delegate = delegate; }
    void setUiConfig(std::shared_ptr<TermsUIConfig> config) { _uiConfig = std::move(config); }
    void setSharedData(std::shared_ptr<TermsSharedData> data) { _sharedData = std::move(data); }
    void setDataStore(std::shared_ptr<DataStore> store) { _dataStore = std::move(store); }

    // Adds the screen over the node and lays it out (the phone's view did load).
    void present(kiln::Node* presenter);
    void dismiss();

    void applyUIChangesFromTerms(std::shared_ptr<TermsSharedData> data);
    void configFailedToDownload();
    void configDownloadRestarted();
    void onEnterForeground();

    // An acceptance given while the country was unknown waits here, with the
    // waiting view shown, until the country arrives.
    void holdAcceptance(int age);
    std::optional<int> heldAcceptance() const { return _heldAge; }
    void acceptHeldAge(int age);

    // The controls' actions.
    void setSliderValue(float value);
    void updateAge();
    void accept();
    void progressRetryButtonClicked();
    void showPrivacyPolicy();
    void showUserAgreement();
    // Typing into the age field: whether the change is allowed.
    bool shouldChangeCharacters(const std::string& current, size_t replacedLength, const std::string& replacement) const;

    // What the player sees.
    int age() const { return _age; }
    std::string ageText() const;
    std::string ageLabelText() const;
    std::string acceptButtonTitle() const;
    bool acceptButtonEnabled() const { return _age > 0; }
    float acceptButtonAlpha() const { return _age > 0 ? 1.0f : 0.5f; }
    bool hasTerms() const { return _hasTerms; }
    bool progressVisible() const { return _progressVisible; }
    bool progressIsFailure() const { return _progressFailure; }
    std::string progressText() const;
    bool errorDialogShown() const { return _errorDialog != nullptr; }
    std::string errorDialogMessage() const;
    bool areWeUnderLockdown() const;
    host::WebView& termsWebView() { return _webView; }
    // Where on screen (world points) a control's middle is, for touches.
    kiln::Vec2 sliderPointForAge(int age) const;
    kiln::Vec2 acceptButtonPoint() const;
    kiln::Vec2 retryButtonPoint() const;
    // The touchable line of the index-th distinct link (a link written twice
    // has one line).
    kiln::Vec2 linkPoint(size_t index) const;
    // That line's touchable box, in world points.
    kiln::Rect linkFrame(size_t index) const;
    // The panel the screen's controls stand on, in world points.
    kiln::Rect panelFrame() const;

    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchMoved(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;

protected:
    AgeVerificationViewController() = default;
    ~AgeVerificationViewController() override;

private:
    bool initWith(const std::string& layout, std::shared_ptr<TermsBundle> bundle,
                  std::shared_ptr<TermsBundle> overrideBundle, bool waitingForData, bool straightToRetry);
    std::string text(const std::string& key) const;
    void build();
    void setLabelTextFromBundle();
    void updateDeclarationText();
    void applyUIChangesFromConfig();
    void setProgressVisible(bool visible, bool failure);
    void setLockdownExpiryTime();
    void showNotMetCriteriaDialog();
    void dismissErrorDialog();
    void redrawControls();
    void tryAutomaticAnswer();
    bool userHasMetAgeCriteriaIfNeeded() const;
    bool openOutside(const std::string& url);

    std::shared_ptr<TermsBundle> _bundle;
    std::shared_ptr<TermsBundle> _overrideBundle;
    std::shared_ptr<TermsSharedData> _sharedData;
    std::shared_ptr<TermsUIConfig> _uiConfig;
    std::shared_ptr<DataStore> _dataStore;
    AgeVerificationViewControllerDelegate* _delegate = nullptr;
    std::string _layout;
    int _age = 0;
    float _sliderValue = 0;
    bool _hasTerms = true;
    bool _initWaitingForData = false;
    bool _initStraightToRetry = false;
    bool _progressVisible = false;
    bool _progressFailure = false;
    bool _automaticAnswerGiven = false;
    std::optional<double> _lockdownExpiryTime;
    std::optional<int> _heldAge;
    host::WebView _webView;

    kiln::Size _size;
    kiln::Rect _sliderRect, _acceptRect, _retryRect;
    std::vector<kiln::Rect> _linkRects;
    std::vector<size_t> _linkIndices; // the web view's link under each rect
    bool _draggingSlider = false;
    int _pressed = 0; // 1 accept, 2 retry, 3 + link index

    kiln::DrawNode* _background = nullptr;
    // The look's images, where the configuration gives them.
    kiln::Node* _backgroundImage = nullptr;
    kiln::Node* _acceptImage = nullptr;
    kiln::Node* _fieldImage = nullptr;
    kiln::Node* _trackMinimum = nullptr;
    kiln::Node* _trackMaximum = nullptr;
    kiln::Node* _thumb = nullptr;
    kiln::DrawNode* _controls = nullptr;
    kiln::Label* _ageLabel = nullptr;
    kiln::Label* _ageField = nullptr;
    kiln::Label* _declaration = nullptr;
    std::vector<kiln::Label*> _linkLabels;
    kiln::Label* _acceptLabel = nullptr;
    kiln::Node* _progressHud = nullptr;
    kiln::Label* _progressLabel = nullptr;
    kiln::Node* _errorDialog = nullptr;
    kiln::Label* _errorLabel = nullptr;
};

} // namespace terms
