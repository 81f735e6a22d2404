#include "Kingdom/EnterNamePopup.h"

#include <algorithm>

#include "Localisation/LocalisationManager.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/extensions/Scale9Sprite.h"

namespace {

// The box's own limit counts UTF-16 units: two for each character outside
// the basic plane, so a name of the longest characters still fits and the
// count in characters is kept by the popup.
constexpr int kNameUnitsPerCodePoint = 2;
// How far the name field keeps from the ends of its bar, and the title from
// the ends of its strip.
constexpr float kNameFieldInset = 12;
constexpr float kTitleInset = 10;

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that
// cannot start one.
size_t nameSequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The code point of a whole, well-formed sequence at text[i], or -1.
long nameCodePointAt(const std::string& text, size_t i, size_t length)
{
    if (length == 0 || i + length > text.size())
        return -1;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if (length == 1)
        return byte(0);
    long cp = byte(0) & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past the last plane.
    static const long kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return -1;
    return cp;
}

bool nameIsControl(long cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

} // namespace

std::string EnterNamePopup::CleanName(const std::string& text, size_t maxCodePoints)
{
    std::string clean;
    size_t count = 0;
    for (size_t i = 0; i < text.size() && count < maxCodePoints;) {
        const size_t length = nameSequenceLength(static_cast<unsigned char>(text[i]));
        const long cp = nameCodePointAt(text, i, length);
        if (cp < 0) {
            ++i;
            continue;
        }
        if (!nameIsControl(cp)) {
            clean.append(text, i, length);
            ++count;
        }
        i += length;
    }
    return clean;
}

size_t EnterNamePopup::CountCodePoints(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::string EnterNamePopup::TrimName(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

EnterNamePopup::~EnterNamePopup()
{
    if (mpEditBox)
        mpEditBox->setDelegate(nullptr);
}

bool EnterNamePopup::init()
{
    if (!MWPopup::init())
        return false;
    mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kiln::Size(402, 260));
    if (!mpFrame)
        return false;
    mpFrame->setAnchorPoint(kiln::Vec2::ZERO);
    addChild(mpFrame, -5);
    setContentSize(mpFrame->getContentSize());
    const kiln::Size frame = mpFrame->getContentSize();
    mpPanel = MWGUIBackground::create(kiln::Size(frame.width - 42, frame.height - 42), true);
    if (!mpPanel)
        return false;
    mpPanel->setAnchorPoint(kiln::Vec2::ZERO);
    mpPanel->setPosition(21, 21);
    mpFrame->addChild(mpPanel, 1);
    const kiln::Size panel = mpPanel->getContentSize();

    if (kiln::Label* title = CreateKitLabel(GetTitle(), kFontConfig30, 1, 0)) {
        title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        title->setColor(kiln::Color3B::WHITE);
        kiln::Vec2 at(panel.width / 2, panel.height - 20);
        float room = panel.width - 2 * kTitleInset;
        if (MWScaleBar* strip = mpPanel->GetTopStrip()) {
            at = strip->getPosition() + kiln::Vec2(strip->getContentSize().width / 2, strip->getContentSize().height / 2);
            room = strip->getContentSize().width * strip->getScaleX() - 2 * kTitleInset;
        }
        title->setPosition(at);
        // A long title is drawn smaller rather than past its strip.
        ScaleNodeToFit(title, kiln::Size(room, title->getContentSize().height));
        mpPanel->addChild(title, 2);
    }

    MWScaleBar* bar = MWScaleBar::createWithParts("info_bg_07.png", "info_bg_08.png", "info_bg_09.png", panel.width);
    float barHeight = 50;
    kiln::Vec2 barAt(0, 100);
    if (bar) {
        const float height = bar->getContentSize().height;
        if (height > 0)
            bar->setScaleY(50 / height);
        bar->setAnchorPoint(kiln::Vec2::ZERO);
        bar->setPosition(barAt);
        mpPanel->addChild(bar, 1);
        barHeight = height * bar->getScaleY();
    }

    const std::string current = GetCurrentName();
    msDefaultText = current.empty() ? GetDefaultName() : std::string();

    kiln::TTFConfig font;
    const LocalisationManager* texts = LocalisationManager::getInstance();
    if (texts)
        font = texts->GetTTFConfig(kFontConfig30Bold);
    // The field lies on the bar's middle, inset from its ends so that the
    // name keeps clear of the bar's rounded caps.
    const float fieldWidth = std::min(352.0f, panel.width - 2 * kNameFieldInset);
    kiln::extension::Scale9Sprite* background = kiln::extension::Scale9Sprite::createWithSpriteFrameName("info_bg_08.png");
    mpEditBox = background ? kiln::extension::EditBox::create(kiln::Size(fieldWidth, barHeight), font, background)
                           : nullptr;
    if (mpEditBox) {
        mpEditBox->setAnchorPoint(kiln::Vec2::ZERO);
        mpEditBox->setPosition(barAt + kiln::Vec2(kNameFieldInset, 0));
        mpEditBox->setFontColor(kiln::Color3B(128, 85, 42));
        mpEditBox->setFontSize(5);
        // The name in the game's own font, as the title and the button
        // (the field's default is the system's).
        if (texts) {
            const LocalisationManager::FontConfig& face = texts->GetFontConfig(kFontConfig30Bold);
            mpEditBox->setFont(face.fontName.c_str(), face.fontSize);
        }
        mpEditBox->setPlaceHolder(msDefaultText.c_str());
        mpEditBox->setPlaceholderFontColor(kiln::Color3B(188, 168, 134));
        mpEditBox->setMaxLength(GetMaxLength() * kNameUnitsPerCodePoint);
        mpEditBox->setReturnType(kiln::extension::EditBox::KeyboardReturnType::DONE);
        mpEditBox->setDelegate(this);
        if (!current.empty())
            mpEditBox->setText(current.c_str());
        mpPanel->addChild(mpEditBox, 2);
    }

    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2::ZERO);
    mpMenu->setPosition(kiln::Vec2::ZERO);
    mpPanel->addChild(mpMenu, 4);
    mpContinueButton = MWButton::create(5, nullptr, KitText("mw_continue").c_str(),
                                        [this](kiln::Ref* sender) { OnContinueClicked(sender); }, 0);
    if (!mpContinueButton)
        return false;
    mpMenu->addChild(mpContinueButton);
    mpContinueButton->setEnabled(false);
    mpContinueButton->setPosition(panel.width * 0.5f, 52);
    UpdateContinueButton();
    return true;
}

void EnterNamePopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}

void EnterNamePopup::SetBoxText(const std::string& text)
{
    if (!mpEditBox)
        return;
    mbCleaning = true;
    mpEditBox->setText(text.c_str());
    mbCleaning = false;
    UpdateContinueButton();
}

void EnterNamePopup::UpdateContinueButton()
{
    if (!mpEditBox || !mpContinueButton)
        return;
    const std::string text = TrimName(mpEditBox->getText());
    if (!text.empty() || !mbEditingStarted) {
        if (!mpContinueButton->isEnabled()) {
            mpContinueButton->SetStyle(2);
            mpContinueButton->setEnabled(true);
        }
    } else {
        mpContinueButton->SetStyle(5);
        mpContinueButton->setEnabled(false);
    }
}

void EnterNamePopup::editBoxReturn(kiln::extension::EditBox* editBox)
{
    UpdateContinueButton();
    if (editBox)
        OnNameEntered(CleanName(editBox->getText(), static_cast<size_t>(GetMaxLength())));
}

void EnterNamePopup::editBoxTextChanged(kiln::extension::EditBox* editBox, const std::string& text)
{
    if (mbCleaning)
        return;
    // What was typed or pasted is kept to whole, printable characters and
    // to the name's length.
    const std::string clean = CleanName(text, static_cast<size_t>(GetMaxLength()));
    if (editBox && clean != text)
        SetBoxText(clean);
    UpdateContinueButton();
}

void EnterNamePopup::editBoxEditingDidBegin(kiln::extension::EditBox*)
{
    mbEditingStarted = true;
    if (GetCurrentName().empty())
        SetBoxText(msDefaultText);
}

void EnterNamePopup::OnContinueClicked(kiln::Ref*)
{
    if (mbContinued)
        return;
    if (GetScene()) {
        mbContinued = true;
        if (mpEditBox) {
            std::string text = mpEditBox->getText();
            if (text.empty())
                text = msDefaultText;
            // A refused name keeps the popup: closed, the player would be
            // taken on (into the new village) before the herald's word.
            if (!OnNameEntered(CleanName(text, static_cast<size_t>(GetMaxLength())))) {
                mbContinued = false;
                return;
            }
        }
        Close();
    }
    OnContinueDone();
    if (mbEditingStarted)
        OnNameChangedAnalytics();
}
