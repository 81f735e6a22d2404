/*
 * Objects come only from the static creators, as the constructor is protected. A creator picks the
 * type number and texts, and one of the inits builds the children that the getters expose.
 */
#pragma once
// The one-button information popup: a titled frame with a text, or an
// animation above a text, and one button that runs the caller's function
// and (for every preset but the update notice) closes the popup.
#include <functional>
#include <string>

#include "UI/MWPopup.h"

namespace kiln {
class Label;
class Menu;
} // namespace kiln

// Only pointers to these classes appear here, so their headers are needed just in the source file.
class MWButton;
class MWGUIBackground;
class MWScale9Node;

// Carries the button's function to createForType; the default is an empty function, which is
// allowed.
class MessagePopupData : public PopupData {
public:
    explicit MessagePopupData(std::function<void()> onButton = {}) : mOnButton(std::move(onButton)) {}
    std::function<void()> mOnButton;
};

class MessagePopup : public MWPopup {
public:
    // Like the other creators, returns an autoreleased popup, or null if it could not be laid out.
    static MessagePopup* createTutorialPopup1(MWScene* scene, std::function<void()> onButton);
    static MessagePopup* createTutorialPopup2(MWScene* scene, std::function<void()> onButton);
    static MessagePopup* createTutorialPopup3(MWScene* scene, std::function<void()> onButton);
    static MessagePopup* createTutorialPopup4(MWScene* scene, std::function<void()> onButton);
    static MessagePopup* createBarrierPopup(MWScene* scene, std::function<void()> onButton);
    static MessagePopup* createUpdatePopup(MWScene* scene, std::function<void()> onButton);
    static MessagePopup* createCloudOffPopup(MWScene* scene, std::function<void()> onButton);
    static MessagePopup* createSaveLoginPopup(MWScene* scene, std::function<void()> onButton);
    // The factory's builder for types 26, 27, 28, 40, 41, 43, 45 and 52;
    // null for any other type.
    static MessagePopup* createForType(MWScene* scene, MWPopupType type, const MessagePopupData* data);

    // Needs a non-null content node whose size is final; the frame is fitted around it.
    bool init(const std::string& titleKey, const std::string& buttonKey, kiln::Node* content,
              std::function<void()> onButton);
    // Stacks the animation and the text in a container, so GetContent then returns that container
    // and not the label.
    bool initWithAnimation(const std::string& animFile, const std::string& textKey, const std::string& titleKey,
                           const std::string& buttonKey, std::function<void()> onButton);

    // Public, so code can press the button by the same path a tap takes.
    void OnButtonClicked();
    void SetTouchEnabled(bool enable) override;

    MWButton* GetButton() const { return mpButton; }
    kiln::Node* GetContent() const { return mpContent; }
    kiln::Label* GetTitleLabel() const { return mpTitleLabel; }
    MWScale9Node* GetFrame() const { return mpFrame; }
    // False only for the update notice, type 43.
    bool ClosesOnButton() const { return mbCloseOnButton; }

protected:
    MessagePopup(MWScene* scene, MWPopupType type) : MWPopup(scene, type) {}

private:
    bool initText(const std::string& textKey, const std::string& titleKey, const std::string& buttonKey,
                  unsigned int createWidth, unsigned int maxLineWidth, std::function<void()> onButton);

    // Plain pointers to nodes held by the popup's node tree; they stay null until init creates
    // them.
    MWScale9Node* mpFrame = nullptr;
    MWGUIBackground* mpBackground = nullptr;
    kiln::Label* mpTitleLabel = nullptr;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpButton = nullptr;
    kiln::Node* mpContent = nullptr;
    // May be empty; it is tested before each call.
    std::function<void()> mButtonCallback;
    bool mbCloseOnButton = true;
};
