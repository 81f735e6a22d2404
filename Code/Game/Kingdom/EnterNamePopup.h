#pragma once
// The window in which the player names something (the kingdom, a village):
// a title, a one-line text field and a continue button that is enabled only
// for a usable text. The return key applies the name and keeps the window;
// the continue button applies it and closes.
//
// Names are at most GetMaxLength characters, counted in code points; typed
// text loses its control characters and is cut at whole characters only.
#include <string>

#include "UI/MWPopup.h"
#include "kiln/extensions/EditBox.h"

class MWButton;
class MWGUIBackground;
class MWScale9Node;
namespace kiln {
class Menu;
}

class EnterNamePopup : public MWPopup, public kiln::extension::EditBoxDelegate {
public:
    // The text with control characters and broken UTF-8 removed, cut after
    // maxCodePoints characters.
    static std::string CleanName(const std::string& text, size_t maxCodePoints);
    static size_t CountCodePoints(const std::string& text);
    // Leading and trailing blanks (spaces, tabs, line breaks) removed.
    static std::string TrimName(const std::string& text);

    bool init() override;
    void SetTouchEnabled(bool enabled) override;

    void editBoxReturn(kiln::extension::EditBox* editBox) override;
    void editBoxTextChanged(kiln::extension::EditBox* editBox, const std::string& text) override;
    void editBoxEditingDidBegin(kiln::extension::EditBox* editBox) override;

    virtual void OnContinueDone() {}
    virtual void OnNameChangedAnalytics() = 0;
    // Applies the name; false when it is refused (the herald says why and
    // the popup stays open for another).
    virtual bool OnNameEntered(const std::string& text) = 0;
    virtual int GetMaxLength() const = 0;
    virtual std::string GetTitle() const = 0;
    virtual std::string GetDefaultName() const = 0;
    virtual std::string GetCurrentName() const = 0;

    void UpdateContinueButton();
    void OnContinueClicked(kiln::Ref* sender);

    kiln::extension::EditBox* GetEditBox() const { return mpEditBox; }
    MWButton* GetContinueButton() const { return mpContinueButton; }
    const std::string& GetDefaultText() const { return msDefaultText; }
    bool IsEditingStarted() const { return mbEditingStarted; }

protected:
    EnterNamePopup(MWScene* scene, MWPopupType type) : MWPopup(scene, type) {}
    ~EnterNamePopup() override;
    // Puts a text into the box (the name given back after a refusal).
    void SetBoxText(const std::string& text);

private:
    MWScale9Node* mpFrame = nullptr;
    MWGUIBackground* mpPanel = nullptr;
    kiln::extension::EditBox* mpEditBox = nullptr;
    MWButton* mpContinueButton = nullptr;
    kiln::Menu* mpMenu = nullptr;
    bool mbEditingStarted = false;
    std::string msDefaultText;
    // The box's text is being cleaned: the change this makes is not news.
    bool mbCleaning = false;
    // Continue acts once: the popup is closing after it.
    bool mbContinued = false;
};
