/*
 * Runs a modal age gate: a slider gives an age, the accept button checks it against the terms
 * data, and then either the delegate is told or the screen locks itself for a while. present()
 * builds the controls, fills in age, texts and look, and brings back a stored lock-out. Texts come
 * from the bundle and link addresses from the terms data, so the declaration is rebuilt when new
 * data arrives. A progress view covers the controls while data is awaited, and accept() refuses to
 * run while that view or the lock-out dialog is up.
 */
#include "Terms/AgeVerificationViewController.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstdio>

#include "Host/WallClock.h"
#include "Terms/DataStore.h"
#include "Terms/HtmlText.h"
#include "Terms/TermsBundle.h"
#include "Terms/TermsSharedData.h"
#include "kiln/2d/DrawNode.h"
#include "kiln/2d/Label.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/base/Touch.h"
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/Scale9Sprite.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/ios/KSNotificationCenter.h"

namespace terms {

namespace {

std::optional<int>& automaticAge()
{
    static std::optional<int> age;
    return age;
}

const TermsColor kLinkColour{0, 1.0f, 0.6f, 1};

kiln::Color4B color4B(const std::optional<TermsColor>& colour, kiln::Color4B fallback)
{
    if (!colour)
        return fallback;
    auto channel = [](float value) { return static_cast<GLubyte>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); };
    return kiln::Color4B(channel(colour->red), channel(colour->green), channel(colour->blue), channel(colour->alpha));
}

void drawRect(kiln::DrawNode* node, const kiln::Rect& rect, const kiln::Color4F& fill, float border = 0,
              const kiln::Color4F& borderColour = kiln::Color4F(0, 0, 0, 0))
{
    const kiln::Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()}, {rect.getMaxX(), rect.getMinY()},
                                   {rect.getMaxX(), rect.getMaxY()}, {rect.getMinX(), rect.getMaxY()}};
    node->drawPolygon(corners, 4, fill, border, borderColour);
}

kiln::Label* makeLabel(const std::string& text, float size, float width = 0,
                       kiln::TextHAlignment alignment = kiln::TextHAlignment::CENTER)
{
    kiln::Label* label = kiln::Label::createWithSystemFont(text, "sans-serif", size, kiln::Size(width, 0), alignment,
                                                           kiln::TextVAlignment::CENTER);
    label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return label;
}

// An image of the look stretched over a frame, its caps kept; null without
// the image.
kiln::extension::Scale9Sprite* ninePatch(const std::optional<TermsImage>& image, const kiln::Rect& frame)
{
    if (!image)
        return nullptr;
    auto* sprite = kiln::extension::Scale9Sprite::create(image->path);
    if (!sprite)
        return nullptr;
    const kiln::Size original = sprite->getOriginalSize();
    // What the caps leave for the stretched middle: 60 wide with caps of 20 and 20 leaves 20. If
    // nothing is left, no insets are set.
    const float centreWidth = original.width - image->left - image->right;
    const float centreHeight = original.height - image->top - image->bottom;
    if (centreWidth > 0 && centreHeight > 0 && (image->left > 0 || image->top > 0))
        sprite->setCapInsets(kiln::Rect(image->left, image->top, centreWidth, centreHeight));
    sprite->setContentSize(frame.size);
    sprite->setPosition(frame.getMidX(), frame.getMidY());
    return sprite;
}

} // namespace

AgeVerificationViewController* AgeVerificationViewController::create(const std::string& layout,
                                                                     std::shared_ptr<TermsBundle> bundle,
                                                                     std::shared_ptr<TermsBundle> overrideBundle,
                                                                     bool waitingForData, bool straightToRetry)
{
    auto* screen = new AgeVerificationViewController();
    // A failed screen is not yet autoreleased, so it is deleted here; a good one has to be
    // retained or added to a parent to live on.
    if (!screen->initWith(layout, std::move(bundle), std::move(overrideBundle), waitingForData, straightToRetry)) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

void AgeVerificationViewController::setAutomaticAnswer(std::optional<int> age)
{
    automaticAge() = age;
}

std::optional<int> AgeVerificationViewController::automaticAnswer()
{
    return automaticAge();
}

bool AgeVerificationViewController::initWith(const std::string& layout, std::shared_ptr<TermsBundle> bundle,
                                             std::shared_ptr<TermsBundle> overrideBundle, bool waitingForData,
                                             bool straightToRetry)
{
    if (!Layer::init())
        return false;
    if (!bundle)
        kiln::log("[TermsSDK] Null bundle in setLabelTextFromBundle: the screen shows its keys");
    _layout = layout;
    _bundle = std::move(bundle);
    _overrideBundle = std::move(overrideBundle);
    _initWaitingForData = waitingForData;
    _initStraightToRetry = straightToRetry;
    // The layout's name decides whether the accept button speaks of terms; a name with preCOPPA in
    // it gives the no-terms title.
    _hasTerms = layout.find("preCOPPA") == std::string::npos;
    // The web view may load what openOutside did not take, such as the declaration's own HTML; a
    // web link goes out to the application instead.
    _webView.setShouldStartLoad([this](const std::string& url) { return !openOutside(url); });
    setTouchMode(ONE_BY_ONE);
    setSwallowsTouches(true);
    return true;
}

// Repeats the clean-up of dismiss() for a screen destroyed without it. The observer and the
// scheduled call both capture this and must not outlive it.
AgeVerificationViewController::~AgeVerificationViewController()
{
    kiln::KSNotificationCenter::defaultCenter().removeObserver(this);
    kiln::Director* director = kiln::Director::getInstance();
    if (director && director->getScheduler())
        director->getScheduler()->unschedule("terms-automatic-answer", this);
}

std::string AgeVerificationViewController::text(const std::string& key) const
{
    return _bundle ? _bundle->localizedString(key, "<UNKNOWN>") : "<UNKNOWN>";
}

// The controls are built before anything writes to them. The store and the look have to be in
// place by now, since both are read along the way.
void AgeVerificationViewController::present(kiln::Node* presenter)
{
    kiln::Director* director = kiln::Director::getInstance();
    _size = director->getVisibleSize();
    if (_size.width <= 0 || _size.height <= 0)
        _size = kiln::Size(960, 640);
    setContentSize(_size);
    build();
    presenter->addChild(this, 10000);
    setTouchEnabled(true);
    // As the view loads: the age, the data, the look, then the progress view.
    updateAge();
    applyUIChangesFromTerms(_sharedData);
    applyUIChangesFromConfig();
    // Has to follow applyUIChangesFromTerms, which takes the progress view away.
    setProgressVisible(_initWaitingForData, _initStraightToRetry);
    setLabelTextFromBundle();
    // A lock-out from an earlier launch still holds.
    if (_dataStore) {
        const ArchiveValue stored = _dataStore->get(kLockdownKey);
        // A missing entry or one of another type is ignored. An expired one goes to
        // dismissErrorDialog, which also erases it from the store.
        if (const Date* expiry = std::get_if<Date>(&stored)) {
            _lockdownExpiryTime = expiry->secondsSince1970;
            if (areWeUnderLockdown())
                showNotMetCriteriaDialog();
            else
                dismissErrorDialog();
        }
    }
    // Interval 0 asks on every frame, because the answer may have to wait until data arrives or
    // the download fails.
    director->getScheduler()->schedule([this](float) { tryAutomaticAnswer(); }, this, 0, false, "terms-automatic-answer");
    kiln::KSNotificationCenter::defaultCenter().addObserver(this, kiln::kUIApplicationWillEnterForegroundNotification,
                                                            [this] { onEnterForeground(); });
}

void AgeVerificationViewController::dismiss()
{
    kiln::KSNotificationCenter::defaultCenter().removeObserver(this);
    setTouchEnabled(false);
    if (kiln::Director* director = kiln::Director::getInstance())
        director->getScheduler()->unschedule("terms-automatic-answer", this);
    // Comes last: the parent may hold the last reference, and then the screen is gone after this
    // call.
    removeFromParent();
}

void AgeVerificationViewController::build()
{
    const float w = _size.width, h = _size.height;
    _background = kiln::DrawNode::create();
    drawRect(_background, kiln::Rect(0, 0, w, h), kiln::Color4F(0.09f, 0.16f, 0.24f, 1));
    drawRect(_background, kiln::Rect(w * 0.06f, h * 0.06f, w * 0.88f, h * 0.88f), kiln::Color4F(0.13f, 0.23f, 0.33f, 1), 2,
             kiln::Color4F(0.35f, 0.5f, 0.62f, 1));
    addChild(_background, 0);

    _declaration = makeLabel("", 22, w * 0.76f);
    _declaration->setPosition(w * 0.5f, h * 0.66f);
    addChild(_declaration, 2);

    _controls = kiln::DrawNode::create();
    addChild(_controls, 1);
    _sliderRect = kiln::Rect(w * 0.14f, h * 0.16f, w * 0.42f, 36);
    _acceptRect = kiln::Rect(w * 0.64f, h * 0.13f, w * 0.24f, 72);

    _ageLabel = makeLabel("", 24);
    _ageLabel->setPosition(w * 0.35f, h * 0.36f);
    addChild(_ageLabel, 2);
    _ageField = makeLabel("", 28);
    _ageField->setPosition(w * 0.35f, h * 0.27f);
    addChild(_ageField, 2);
    _acceptLabel = makeLabel("", 26, _acceptRect.size.width - 16);
    _acceptLabel->setPosition(_acceptRect.getMidX(), _acceptRect.getMidY());
    addChild(_acceptLabel, 2);
}

// Clears and redraws the shapes at each change of slider or look. A part that has a sprite from
// the look is moved or faded instead of drawn, so both kinds can be mixed.
void AgeVerificationViewController::redrawControls()
{
    if (!_controls)
        return;
    _controls->clear();
    const float w = _size.width, h = _size.height;
    const kiln::Rect field(w * 0.35f - 50, h * 0.27f - 24, 100, 48);
    if (!_fieldImage)
        drawRect(_controls, field, kiln::Color4F(0.95f, 0.95f, 0.92f, 1), 2, kiln::Color4F(0.4f, 0.4f, 0.4f, 1));
    // The slider: the track left and right of the thumb.
    const float fraction = _sliderValue / kMaximumAge;
    const float y = _sliderRect.getMidY();
    // The value becomes a share of the track: with a track 403.2 wide and half the maximum age,
    // the thumb stands 201.6 from its left end.
    const float thumbX = _sliderRect.getMinX() + fraction * _sliderRect.size.width;
    if (_trackMinimum && _trackMaximum) {
        // With the thumb at either end one side has no length; one unit is kept so that the
        // stretched sprite does not get a zero width.
        const float left = std::max(thumbX - _sliderRect.getMinX(), 1.0f);
        const float right = std::max(_sliderRect.getMaxX() - thumbX, 1.0f);
        _trackMinimum->setContentSize(kiln::Size(left, 10));
        _trackMinimum->setPosition(_sliderRect.getMinX() + left / 2, y);
        _trackMaximum->setContentSize(kiln::Size(right, 10));
        _trackMaximum->setPosition(thumbX + right / 2, y);
    } else {
        _controls->drawSegment({_sliderRect.getMinX(), y}, {_sliderRect.getMaxX(), y}, 5, kiln::Color4F(1, 1, 1, 1));
        _controls->drawSegment({_sliderRect.getMinX(), y}, {thumbX, y}, 5, kiln::Color4F(0, 1.0f, 0.6f, 1));
    }
    if (_thumb)
        _thumb->setPosition(thumbX, y);
    else
        _controls->drawDot({thumbX, y}, 16, kiln::Color4F(0.98f, 0.98f, 0.98f, 1));
    // The accept button, dimmed while it is off.
    const float alpha = acceptButtonAlpha();
    if (_acceptImage)
        _acceptImage->setOpacity(static_cast<GLubyte>(alpha * 255));
    else
        drawRect(_controls, _acceptRect, kiln::Color4F(0.16f, 0.62f, 0.28f, alpha), 2,
                 kiln::Color4F(0.06f, 0.3f, 0.12f, alpha));
    if (_acceptLabel)
        _acceptLabel->setOpacity(static_cast<GLubyte>(alpha * 255));
}

// Does nothing until build() has made the labels, so data may arrive earlier. A layout without
// terms has one title for all regions; otherwise euDialogText picks between the EU and ROW titles.
void AgeVerificationViewController::setLabelTextFromBundle()
{
    if (!_acceptLabel)
        return;
    const bool eu = _sharedData && _sharedData->euDialogText;
    _acceptLabel->setString(text(!_hasTerms ? "pellamore_acceptButtonNoTerms"
                                            : eu ? "pellamore_acceptButton EU" : "pellamore_acceptButton ROW"));
    _ageLabel->setString(text("pellamore_ageLabel"));
    updateDeclarationText();
}

// Marks up the link words, styles the declaration as HTML for the web view, then reads the result
// back to fill the visible label and the link lines. It runs again when data arrives, so it
// replaces what it made before.
void AgeVerificationViewController::updateDeclarationText()
{
    const bool eu = _sharedData && _sharedData->euDialogText;
    std::string declaration = text(eu ? "pellamore_iAcceptLabel EU" : "pellamore_iAcceptLabel ROW");
    auto anchor = [&](const char* key) { return _bundle ? _bundle->localizedString(key, "") : std::string(key); };
    const TermsBundle* bundle = _bundle.get();
    const TermsBundle* overrideBundle = _overrideBundle.get();
    if (_sharedData) {
        declaration = html::markUpAnchorText(declaration, anchor("pellamore_inlineLink_privacyPolicy"),
                                             _sharedData->urlForPrivacyPolicy(bundle, overrideBundle), kLinkColour);
        declaration = html::markUpAnchorText(declaration, anchor("pellamore_inlineLink_userAgreement"),
                                             _sharedData->urlForUserAgreement(bundle, overrideBundle), kLinkColour);
    }
    html::ParagraphStyle style;
    style.displayType = "table-cell";
    style.font = "Helvetica, sans-serif";
    style.colour = _uiConfig ? _uiConfig->labelColor : std::nullopt;
    // A text that is no number gives 0, and a negative one is lifted to 0, as the cast to unsigned
    // would turn -1 into a huge size.
    style.size = static_cast<unsigned>(std::max(0, std::atoi(_bundle ? _bundle->localizedString("pellamore_declaration_fontSize", "13").c_str() : "13")));
    style.horizontalAlignment = "center";
    style.verticalAlignment = "middle";
    style.outline = 1;
    style.outlineColour = _uiConfig ? _uiConfig->textOutlineColor : std::nullopt;
    const std::string paragraph = html::applyStyleToText(declaration, declaration, style);
    _webView.setScrollEnabled(false);
    const unsigned width = static_cast<unsigned>(_size.width * 0.76f);
    const unsigned height = static_cast<unsigned>(_size.height * 0.3f);
    const std::string direction = _bundle ? _bundle->localizedString("pellamore_textDirection", "ltr") : "ltr";
    _webView.loadHTMLString(html::wrapTextInDivElement(paragraph, "table", width, height, direction));

    // What the web view shows: the text, and each link as a touchable line.
    if (!_declaration)
        return;
    _declaration->setString(html::plainText(_webView.html()));
    _declaration->setTextColor(color4B(style.colour, kiln::Color4B(255, 255, 255, 255)));
    // Labels, rectangles and indices are parallel lists with one entry per shown link, renewed
    // together; a stale rectangle would answer touches for a link that has gone.
    for (kiln::Label* label : _linkLabels)
        label->removeFromParent();
    _linkLabels.clear();
    _linkRects.clear();
    // One touchable line per distinct link, side by side, centred.
    const auto& links = _webView.links();
    std::vector<size_t> shown;
    for (size_t i = 0; i < links.size(); ++i) {
        bool seen = false;
        // Address and words must both match to count as a repeat: if links 0 and 2 are equal, 0
        // and 1 are shown.
        for (size_t j : shown)
            seen = seen || (links[j].href == links[i].href && links[j].text == links[i].text);
        if (!seen)
            shown.push_back(i);
    }
    constexpr float kGap = 48;
    float total = 0;
    std::vector<kiln::Label*> labels;
    for (size_t i : shown) {
        kiln::Label* label = makeLabel(links[i].text, 22);
        label->setTextColor(kiln::Color4B(0, 255, 153, 255));
        labels.push_back(label);
        // The gap counts only between labels: widths 200 and 150 give 200 + 48 + 150 = 398.
        total += label->getContentSize().width + (labels.size() > 1 ? kGap : 0);
    }
    // Side by side while they fit the declaration's width; otherwise (the
    // longer languages' titles) one under the other, each centred.
    const bool inOneLine = total <= width;
    float lineHeight = 0;
    for (kiln::Label* label : labels)
        lineHeight = std::max(lineHeight, label->getContentSize().height + 20); // touch boxes apart
    float x = (_size.width - total) / 2;
    // A stack is centred on 0.48 of the height: two rows 50 apart stand 25 above and 25 below it.
    // Without links the total is 0, which counts as one line, so the unsigned size minus one is
    // not worked out.
    float y = _size.height * 0.48f + (inOneLine ? 0 : lineHeight * (labels.size() - 1) / 2);
    // Maps a shown line back to the web view's own link number, which can differ once a repeat has
    // been left out.
    _linkIndices = shown;
    for (kiln::Label* label : labels) {
        const kiln::Size size = label->getContentSize();
        if (!inOneLine)
            x = (_size.width - size.width) / 2;
        label->setPosition(x + size.width / 2, y);
        addChild(label, 2);
        _linkLabels.push_back(label);
        // The touch box is 8 larger on each side. Stacked rows lie 20 more than the tallest label
        // apart, so their boxes keep at least 4 between them.
        _linkRects.emplace_back(x - 8, y - size.height / 2 - 8, size.width + 16, size.height + 16);
        if (inOneLine)
            x += size.width + kGap;
        else
            y -= lineHeight;
    }
}

// Puts the look's images and colours over the plain drawing; a part without one keeps its default.
// Each call adds its sprites anew, and present() calls it once, after build().
void AgeVerificationViewController::applyUIChangesFromConfig()
{
    if (!_uiConfig)
        return;
    const float w = _size.width, h = _size.height;
    if (auto* panel = ninePatch(_uiConfig->backgroundImage, kiln::Rect(w * 0.06f, h * 0.06f, w * 0.88f, h * 0.88f))) {
        // A child of the background, so it hides together with it when the progress view comes up.
        _background->addChild(panel);
        _backgroundImage = panel;
    }
    if ((_acceptImage = ninePatch(_uiConfig->acceptButtonBackgroundImage, _acceptRect)))
        addChild(_acceptImage, 1);
    if ((_fieldImage = ninePatch(_uiConfig->ageEditTextBackgroundImage, kiln::Rect(w * 0.35f - 50, h * 0.27f - 24, 100, 48))))
        addChild(_fieldImage, 1);
    _trackMinimum = ninePatch(_uiConfig->seekBarProgressMinimumImage, kiln::Rect(0, 0, 10, 10));
    _trackMaximum = ninePatch(_uiConfig->seekBarProgressMaximumImage, kiln::Rect(0, 0, 10, 10));
    // The two halves are used together or not at all, because redrawControls draws the whole plain
    // track unless it has both.
    if (_trackMinimum && _trackMaximum) {
        _trackMinimum->setColor(kiln::Color3B(0, 255, 153));
        addChild(_trackMinimum, 1);
        addChild(_trackMaximum, 1);
    } else {
        _trackMinimum = _trackMaximum = nullptr;
    }
    if (_uiConfig->seekBarThumbImage)
        if ((_thumb = kiln::Sprite::create(_uiConfig->seekBarThumbImage->path)))
            addChild(_thumb, 2);
    redrawControls();
    if (_acceptLabel && _uiConfig->acceptButtonTextColor)
        _acceptLabel->setTextColor(color4B(_uiConfig->acceptButtonTextColor, {}));
    if (_ageLabel && _uiConfig->labelColor)
        _ageLabel->setTextColor(color4B(_uiConfig->labelColor, {}));
    if (_ageLabel && _uiConfig->textOutlineColor)
        _ageLabel->enableOutline(color4B(_uiConfig->textOutlineColor, {}), 1);
    if (_ageField && _uiConfig->ageEditTextColor)
        _ageField->setTextColor(color4B(_uiConfig->ageEditTextColor, {}));
}

void AgeVerificationViewController::setSliderValue(float value)
{
    _sliderValue = std::clamp(value, 0.0f, static_cast<float>(kMaximumAge));
    updateAge();
}

// The age is the slider's value cut down to whole years, so 17.9 counts as 17. The maximum is
// therefore reached only at the very end of the track.
void AgeVerificationViewController::updateAge()
{
    _age = static_cast<int>(_sliderValue);
    if (_ageField)
        _ageField->setString(ageText());
    redrawControls();
}

std::string AgeVerificationViewController::ageText() const
{
    return _age == kMaximumAge ? std::to_string(_age) + "+" : std::to_string(_age);
}

std::string AgeVerificationViewController::ageLabelText() const
{
    return _ageLabel ? _ageLabel->getString() : std::string();
}

std::string AgeVerificationViewController::acceptButtonTitle() const
{
    return _acceptLabel ? _acceptLabel->getString() : std::string();
}

bool AgeVerificationViewController::shouldChangeCharacters(const std::string& current, size_t replacedLength,
                                                           const std::string& replacement) const
{
    if (replacement == "\n")
        return true;
    // The length after the edit may be two at most. With 12 in the field, replacing one character
    // by 3 gives 2 + 1 - 1 = 2 and passes; adding 3 without replacing gives 3 and does not.
    // Capping the replaced length keeps the unsigned sum from wrapping.
    if (current.size() + replacement.size() - std::min(replacedLength, current.size()) > 2)
        return false;
    if (!replacement.empty() && replacement.find_first_of("0123456789") == std::string::npos)
        return false;
    return true;
}

// Passes everyone when there is no terms data or it asks for no age gate. The limit is 13 unless
// the terms set another, and -1 there means 13 too. An age equal to the limit passes, so 13 is
// enough and 12 is not.
bool AgeVerificationViewController::userHasMetAgeCriteriaIfNeeded() const
{
    if (!_sharedData || !_sharedData->ageGateRequired)
        return true;
    int64_t required = 13;
    if (_sharedData->lastTermsConfig && _sharedData->lastTermsConfig->ageRequired)
        required = *_sharedData->lastTermsConfig->ageRequired;
    if (required == -1)
        required = 13;
    return _age >= required;
}

// An age that fails can still go to the delegate when the data allows it, and is handed over as
// given. The screen does not close itself here. Otherwise the lock is stored first and the dialog
// shown after.
void AgeVerificationViewController::accept()
{
    if (!acceptButtonEnabled() || _errorDialog || _progressVisible)
        return;
    const bool passed = userHasMetAgeCriteriaIfNeeded();
    if (passed || (_sharedData && _sharedData->canPassUnderAge)) {
        if (_delegate) {
            std::optional<int64_t> version;
            if (_sharedData && _sharedData->lastTermsConfig)
                version = _sharedData->lastTermsConfig->version;
            _delegate->userAcceptedTermsForVersion(version, _age);
        }
        return;
    }
    setLockdownExpiryTime();
    showNotMetCriteriaDialog();
}

// Keeps an age aside while something is still awaited. accept() refuses while the progress view is
// up, so that view has to be taken down before acceptHeldAge is called.
void AgeVerificationViewController::holdAcceptance(int age)
{
    _heldAge = age;
    setProgressVisible(true, false);
}

// Sets the slider to the held age, so that the display and _age agree, and lets accept() judge it
// by the data present now.
void AgeVerificationViewController::acceptHeldAge(int age)
{
    _heldAge.reset();
    _sliderValue = static_cast<float>(age);
    updateAge();
    accept();
}

// The wait is 600 seconds unless the terms give another, so a failure at second 1000 locks until
// 1600. Writing it to the store makes the lock outlast a restart, after which present() reads it.
void AgeVerificationViewController::setLockdownExpiryTime()
{
    double wait = 600;
    if (_sharedData && _sharedData->lastTermsConfig && _sharedData->lastTermsConfig->ageFailureWaitTime)
        wait = *_sharedData->lastTermsConfig->ageFailureWaitTime;
    _lockdownExpiryTime = static_cast<double>(host::WallClock::now()) + wait;
    if (_dataStore) {
        _dataStore->set(kLockdownKey, Date{*_lockdownExpiryTime});
        _dataStore->writeToFileAndWait(true);
    }
}

bool AgeVerificationViewController::areWeUnderLockdown() const
{
    return _lockdownExpiryTime && *_lockdownExpiryTime > static_cast<double>(host::WallClock::now());
}

void AgeVerificationViewController::showNotMetCriteriaDialog()
{
    if (_errorDialog)
        return;
    const float w = _size.width, h = _size.height;
    auto* dialog = kiln::Node::create();
    auto* shade = kiln::DrawNode::create();
    drawRect(shade, kiln::Rect(0, 0, w, h), kiln::Color4F(0, 0, 0, 0.55f));
    drawRect(shade, kiln::Rect(w * 0.25f, h * 0.35f, w * 0.5f, h * 0.3f), kiln::Color4F(0.96f, 0.96f, 0.96f, 1), 2,
             kiln::Color4F(0.5f, 0.5f, 0.5f, 1));
    dialog->addChild(shade);
    _errorLabel = makeLabel(text("pellamore_criteriaNotMetDescription"), 22, w * 0.44f);
    _errorLabel->setTextColor(kiln::Color4B(30, 30, 30, 255));
    _errorLabel->setPosition(w * 0.5f, h * 0.5f);
    dialog->addChild(_errorLabel);
    addChild(dialog, 20);
    _errorDialog = dialog;
}

std::string AgeVerificationViewController::errorDialogMessage() const
{
    return _errorLabel ? _errorLabel->getString() : std::string();
}

// Time goes on while the game is in the background, so the lock is checked again on return.
void AgeVerificationViewController::onEnterForeground()
{
    if (!areWeUnderLockdown() && _errorDialog)
        dismissErrorDialog();
}

// Ends the lock as well as the dialog, in the store too, so it must be called only once the time
// is up. It does this even when no dialog is shown, as present() needs for an expired lock.
void AgeVerificationViewController::dismissErrorDialog()
{
    if (_errorDialog) {
        _errorDialog->removeFromParent();
        _errorDialog = nullptr;
        _errorLabel = nullptr;
    }
    _lockdownExpiryTime.reset();
    if (_dataStore) {
        _dataStore->remove(kLockdownKey);
        _dataStore->writeToFileAndWait(true);
    }
}

// Builds the view anew on each call, so switching between loading and failure needs no hiding
// first. Failure counts only together with visible.
void AgeVerificationViewController::setProgressVisible(bool visible, bool failure)
{
    if (_background)
        _background->setVisible(!visible);
    if (_progressHud) {
        _progressHud->removeFromParent();
        _progressHud = nullptr;
        _progressLabel = nullptr;
    }
    // Set before the label is made, because progressText() reads both flags.
    _progressVisible = visible;
    _progressFailure = visible && failure;
    if (!visible)
        return;
    const float w = _size.width, h = _size.height;
    auto* hud = kiln::Node::create();
    auto* box = kiln::DrawNode::create();
    drawRect(box, kiln::Rect(0, 0, w, h), kiln::Color4F(0.05f, 0.08f, 0.12f, 1));
    drawRect(box, kiln::Rect(w * 0.5f - 180, h * 0.5f - 110, 360, 220), kiln::Color4F(0.15f, 0.15f, 0.15f, 0.9f));
    hud->addChild(box);
    _progressLabel = makeLabel(progressText(), 22, 320);
    _progressLabel->setPosition(w * 0.5f, h * 0.5f + (failure ? 40 : 0));
    hud->addChild(_progressLabel);
    if (failure) {
        _retryRect = kiln::Rect(w * 0.5f - 90, h * 0.5f - 90, 180, 60);
        drawRect(box, _retryRect, kiln::Color4F(0.16f, 0.62f, 0.28f, 1));
        kiln::Label* retry = makeLabel(text("pellamore_retry") == "<UNKNOWN>" ? "RETRY" : text("pellamore_retry"), 22);
        retry->setPosition(_retryRect.getMidX(), _retryRect.getMidY());
        hud->addChild(retry);
    } else {
        _retryRect = kiln::Rect();
    }
    addChild(hud, 10);
    _progressHud = hud;
}

std::string AgeVerificationViewController::progressText() const
{
    if (!_progressVisible)
        return {};
    if (_progressFailure)
        return _bundle ? _bundle->localizedString("pellamore_unableToConnect", "Unable to connect, please check your internet connection.")
                       : "Unable to connect, please check your internet connection.";
    return _bundle ? _bundle->localizedString("pellamore_loading", "LOADING") : "LOADING";
}

// Takes the progress view away in any case. Null data leaves the present data in place, and the
// labels are still refreshed.
void AgeVerificationViewController::applyUIChangesFromTerms(std::shared_ptr<TermsSharedData> data)
{
    setProgressVisible(false, false);
    if (data && data != _sharedData)
        _sharedData = std::move(data);
    setLabelTextFromBundle();
}

void AgeVerificationViewController::configFailedToDownload()
{
    setProgressVisible(true, true);
}

void AgeVerificationViewController::configDownloadRestarted()
{
    setProgressVisible(true, false);
}

void AgeVerificationViewController::progressRetryButtonClicked()
{
    if (_delegate)
        _delegate->userRequestedRetryDownload();
}

// Returns true for an address it has dealt with, which keeps the web view from loading it.
bool AgeVerificationViewController::openOutside(const std::string& url)
{
    // Only web pages leave the game; the HTML string itself loads here.
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web)
        return false;
    if (kiln::Application* application = kiln::Application::getInstance())
        application->openURL(url);
    else
        kiln::log("[TermsSDK] no application to open %s in", url.c_str());
    if (_delegate)
        _delegate->policyDocumentWasRead();
    return true;
}

void AgeVerificationViewController::showPrivacyPolicy()
{
    if (_sharedData)
        if (auto url = _sharedData->urlForPrivacyPolicy(_bundle.get(), _overrideBundle.get()))
            openOutside(*url);
}

void AgeVerificationViewController::showUserAgreement()
{
    if (_sharedData)
        if (auto url = _sharedData->urlForUserAgreement(_bundle.get(), _overrideBundle.get()))
            openOutside(*url);
}

// Asked each frame until it has answered once. It waits while the screen has no parent, the dialog
// is up or data is still loading.
void AgeVerificationViewController::tryAutomaticAnswer()
{
    if (_automaticAnswerGiven || !automaticAge() || _errorDialog || !getParent())
        return;
    if (_progressVisible && !_progressFailure)
        return; // the country may still come
    if (_progressVisible) {
        // No country at all: a run nobody plays answers against the default
        // age rather than wait for a retry nobody presses.
        kiln::log("[TermsSDK] no country could be found; the run option answers without one");
        setProgressVisible(false, false);
    }
    // Set before accept(), so a failed answer is not tried again on the next frame.
    _automaticAnswerGiven = true;
    kiln::log("[TermsSDK] answering the age gate with %d (run option)", *automaticAge());
    setSliderValue(static_cast<float>(*automaticAge()));
    accept();
}

// Aims at the middle of an age's stretch: for 20 it points at 20.5, which updateAge cuts back to
// 20. For the maximum this would lie past the track, so it is held at the end.
kiln::Vec2 AgeVerificationViewController::sliderPointForAge(int age) const
{
    const float fraction = (static_cast<float>(age) + 0.5f) / kMaximumAge;
    return convertToWorldSpace({_sliderRect.getMinX() + std::min(fraction, 1.0f) * _sliderRect.size.width, _sliderRect.getMidY()});
}

kiln::Vec2 AgeVerificationViewController::acceptButtonPoint() const
{
    return convertToWorldSpace({_acceptRect.getMidX(), _acceptRect.getMidY()});
}

kiln::Vec2 AgeVerificationViewController::retryButtonPoint() const
{
    return convertToWorldSpace({_retryRect.getMidX(), _retryRect.getMidY()});
}

kiln::Vec2 AgeVerificationViewController::linkPoint(size_t index) const
{
    if (index >= _linkRects.size())
        return {};
    return convertToWorldSpace({_linkRects[index].getMidX(), _linkRects[index].getMidY()});
}

kiln::Rect AgeVerificationViewController::linkFrame(size_t index) const
{
    if (index >= _linkRects.size())
        return {};
    const kiln::Rect& r = _linkRects[index];
    const kiln::Vec2 origin = convertToWorldSpace({r.getMinX(), r.getMinY()});
    return kiln::Rect(origin.x, origin.y, r.size.width, r.size.height);
}

// Repeats the fractions build() uses for the panel; the two must change together.
kiln::Rect AgeVerificationViewController::panelFrame() const
{
    const kiln::Vec2 origin = convertToWorldSpace({_size.width * 0.06f, _size.height * 0.06f});
    return kiln::Rect(origin.x, origin.y, _size.width * 0.88f, _size.height * 0.88f);
}

// Notes what was pressed and leaves the action to onTouchEnded. In _pressed, 0 is nothing, 1
// accept, 2 retry, and 3 plus n the link line n, so 4 is the second link. Under the dialog nothing
// is noted, and under the progress view only the retry button is.
bool AgeVerificationViewController::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    // Modal: every touch is the screen's, whether it hits a control or not.
    const kiln::Vec2 point = convertToNodeSpace(touch->getLocation());
    _pressed = 0;
    _draggingSlider = false;
    if (_errorDialog)
        return true;
    if (_progressVisible) {
        if (_progressFailure && _retryRect.containsPoint(point))
            _pressed = 2;
        return true;
    }
    kiln::Rect sliderArea = _sliderRect;
    // The slider also takes touches 20 above and below its 36, so the band is 76 high and easier
    // to hit.
    sliderArea.origin.y -= 20;
    sliderArea.size.height += 40;
    if (sliderArea.containsPoint(point)) {
        _draggingSlider = true;
        onTouchMoved(touch, nullptr);
        return true;
    }
    if (_acceptRect.containsPoint(point))
        _pressed = 1;
    for (size_t i = 0; i < _linkRects.size(); ++i)
        if (_linkRects[i].containsPoint(point))
            _pressed = 3 + static_cast<int>(i);
    return true;
}

void AgeVerificationViewController::onTouchMoved(kiln::Touch* touch, kiln::Event*)
{
    if (!_draggingSlider)
        return;
    const kiln::Vec2 point = convertToNodeSpace(touch->getLocation());
    setSliderValue((point.x - _sliderRect.getMinX()) / _sliderRect.size.width * kMaximumAge);
}

// An action needs the finger to come up on the control it went down on. The link lines can be
// rebuilt while the finger is down, so the noted line is first checked against the present list.
void AgeVerificationViewController::onTouchEnded(kiln::Touch* touch, kiln::Event*)
{
    const kiln::Vec2 point = convertToNodeSpace(touch->getLocation());
    const int pressed = std::exchange(_pressed, 0);
    _draggingSlider = false;
    if (pressed == 1 && _acceptRect.containsPoint(point))
        accept();
    else if (pressed == 2 && _retryRect.containsPoint(point))
        progressRetryButtonClicked();
    else if (pressed >= 3 && static_cast<size_t>(pressed - 3) < _linkRects.size()
             && _linkRects[static_cast<size_t>(pressed - 3)].containsPoint(point))
        _webView.tapLink(_linkIndices[static_cast<size_t>(pressed - 3)]);
}

} // namespace terms
