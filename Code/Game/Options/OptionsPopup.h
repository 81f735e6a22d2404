#pragma once
// The settings screen, an open book of three pages: the main page (version,
// legal line, the buttons to the other pages, music and sound levels), the
// options page (language, notification switches, save storage) and the
// privacy page (policy, agreement and, for German players, the legal
// notice). The controls write straight into the settings and the audio
// manager; the settings are saved when the popup goes, and at once after a
// mute.
#include <memory>

#include "Events/ORVEventListener.h"
#include "UI/MWPopup.h"
#include "kiln/extensions/Invocation.h"

namespace kiln {
class Label;
class Menu;
class MenuItemSprite;
namespace extension {
class ControlSlider;
} // namespace extension
} // namespace kiln

class MWButton;
class ORVToggle;

class OptionsPopup : public MWPopup, public ORVEventListener {
public:
    static constexpr MWPopupType kType = 24;
    static constexpr float kWidth = 835.0f;
    static constexpr float kHeight = 590.0f;
    // The publisher's legal notice (the host is configuration).
    static constexpr const char* kLegalNoticeAddress = "https://www.pellamore.example/de-de/legal/impressum-swiss";

    static OptionsPopup* create(MWScene* scene);
    // Saves the settings.
    ~OptionsPopup() override;

    bool init() override;
    void SetTouchEnabled(bool enabled) override;
    bool HandleEvent(const ORVEvent*) override { return false; }
    void RegisterEventTypes() override {}

    void OnCloseClicked();
    void OnBackClicked();
    void OnOptionsClicked();
    void OnPrivacyClicked();
    void OnMusicIconClicked();
    void OnSoundIconClicked();
    void OnMusicSliderChanged(kiln::Ref* sender, kiln::extension::ControlEventType event);
    void OnSoundSliderChanged(kiln::Ref* sender, kiln::extension::ControlEventType event);
    void OnLanguageClicked();
    // Flips one notification switch of the settings (1 on, 2 off).
    void ToggleNotification(int* setting);
    // Logs out of Facebook, or asks for the log-in popup.
    void FacebookCallback();
    // Signs out of Play Games, or asks for its sign-in popup.
    void PlayGamesCallback();
    void OnPrivacyPolicyClicked();
    void OnUserAgreementClicked();
    // The privacy page's button width for its widest text.
    static float PrivacyButtonWidth(float widestText);
    // The storage switch flipped: ask before moving the save.
    void CloudToggleCallback();
    void OnImpressumClicked();
    // The question asked before the save moves (the warning comes first on
    // the first turn-off).
    static std::string CloudQuestion(bool cloud, bool turnedOffBefore);
    ORVToggle* GetCloudToggle() const { return mpCloudToggle; }

    // What the page shows (tests).
    kiln::extension::ControlSlider* GetMusicSlider() const { return mpMusicSlider; }
    kiln::extension::ControlSlider* GetSoundSlider() const { return mpSoundSlider; }
    MWButton* GetMusicIcon() const { return mpMusicIcon; }
    MWButton* GetSoundIcon() const { return mpSoundIcon; }
    kiln::Node* GetCurrentPage() const { return mpCurrentPage; }
    kiln::MenuItemSprite* GetBackButton() const { return mpBackButton; }
    kiln::Menu* GetPageMenu() const { return mpPageMenu; }
    // The text key of a language number's button; empty for no language.
    static const char* LanguageButtonKey(int language);

private:
    explicit OptionsPopup(MWScene* scene);

    kiln::Node* CreatePage();
    float AddTitle(kiln::Node* page, const std::string& text, float y);
    void AddLegalLine(kiln::Node* page, float ruleY);
    void AddPageButton(int style, const std::string& text, float x, float y, float width, void (OptionsPopup::*handler)());
    void AddToggleRow(kiln::Node* page, ORVToggle* toggle, const std::string& text, float y);
    kiln::Node* CreateMainPage();
    kiln::Node* CreateOptionsPage();
    kiln::Node* CreatePrivacyPage();
    void RemoveCurrentPage();
    void ShowPage(kiln::Node* page);

    kiln::Menu* mpPopupMenu = nullptr;
    ORVToggle* mpCloudToggle = nullptr;
    kiln::Node* mpCurrentPage = nullptr;
    MWButton* mpMusicIcon = nullptr;
    MWButton* mpSoundIcon = nullptr;
    kiln::MenuItemSprite* mpBackButton = nullptr;
    kiln::extension::ControlSlider* mpSoundSlider = nullptr;
    kiln::extension::ControlSlider* mpMusicSlider = nullptr;
    kiln::Menu* mpPageMenu = nullptr;
    // Gone with the popup: the log-in popups' answers come back through it
    // only while the popup lives.
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};
