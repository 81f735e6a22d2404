/*
 * Declares a popup that asks a question and hands the answer to the caller's functions, along with
 * plain data holders that carry the same kind of arguments. Each static create function has an
 * init method that takes its arguments without the scene, which the constructor passes to the base
 * popup. What a caller supplies as text and functions is copied or moved in, while definitions,
 * nodes and scenes travel as raw pointers. The parts of the popup are plain pointers that start
 * out null and are handed out through getters.
 */
#pragma once
// The game's question popup: an optional title, a content node (usually a
// wrapped message), a confirm button and, with a cancel action, a cancel
// text button or the close icon. It never closes itself: its buttons run the
// caller's functions, which close it through the scene.
#include <functional>
#include <string>

#include "UI/MWPopup.h"

namespace kiln {
// This header names these types only through pointers, so incomplete declarations are enough. Code
// that calls into a returned label, menu or button has to include that type's own header.
class Label;
class Menu;
class MenuItem;
} // namespace kiln

class MWButton;
class MWScale9Node;
class MWGUIBackground;
class InAppDefinition;

// Owns copies of the strings and the functions, so the caller's arguments may go away once it is
// built. Whatever the functions capture by reference or raw pointer must still be alive when they
// run.
class ConfirmationPopupData : public PopupData {
public:
    // The functions are taken by value and moved into the fields, which leaves a caller's own copy
    // intact. Fields are initialised in the order they are declared, whatever the order of this
    // list, so keep the two in step when adding one. The confirm text comes before the shadow flag
    // and the cancel text after it.
    ConfirmationPopupData(const std::string& title, const std::string& message, std::function<void()> onConfirm,
                          std::function<void()> onCancel, const std::string& confirmText, bool showShadow,
                          const std::string& cancelText)
        : msTitle(title), msMessage(message), msConfirmText(confirmText), mOnConfirm(std::move(onConfirm)),
          mOnCancel(std::move(onCancel)), mbShowShadow(showShadow), msCancelText(cancelText)
    {
    }

    std::string msTitle;
    std::string msMessage;
    std::string msConfirmText;
    std::function<void()> mOnConfirm;
    std::function<void()> mOnCancel;
    bool mbShowShadow = false;
    std::string msCancelText;
};

// The result of a store purchase has nothing to cancel: the base gets an empty cancel function.
// Calling an empty std::function throws, so code that handles the base type must test mOnCancel
// before running it.
class InAppConfirmationPopupData : public ConfirmationPopupData {
public:
    // Takes two bools, the outcome in third place and the shadow last. They convert into each
    // other silently, so check the position of each when changing a call.
    InAppConfirmationPopupData(const std::string& title, const std::string& message, bool success,
                               InAppDefinition* definition, std::function<void()> onConfirm,
                               const std::string& confirmText, bool showShadow)
        : ConfirmationPopupData(title, message, std::move(onConfirm), {}, confirmText, showShadow, ""),
          mbSuccess(success), mpInAppDefinition(definition)
    {
    }

    bool mbSuccess = false;
    // Borrowed: nothing in this class deletes it, so the definition has to outlive the data.
    InAppDefinition* mpInAppDefinition = nullptr;
};

// Derives from PopupData directly, so it must not be cast to ConfirmationPopupData even though
// several field names match. It has no constructor of its own: the creator fills the fields one by
// one, and the cost stays 0 and the functions empty until then.
class PassBarrierConfirmationPopupData : public PopupData {
public:
    std::string msTitle;
    std::string msMessage;
    int miCost = 0;
    std::function<void()> mOnConfirm;
    std::function<void()> mOnCancel;
};

class GPGCloudWarningPopupData : public PopupData {
public:
    std::function<void()> mOnConfirm;
    std::function<void()> mOnCancel;
};

class ORVToggle;

class ConfirmationPopup : public MWPopup {
public:
    // The two functions share a type, as do the strings, so swapped arguments still compile.
    // Confirm comes before cancel in both pairs.
    static ConfirmationPopup* create(MWScene* scene, const std::string& title, const std::string& message,
                                     std::function<void()> onConfirm, std::function<void()> onCancel,
                                     const std::string& confirmText, const std::string& cancelText);
    // Takes no cancel function, matching InAppConfirmationPopupData.
    static ConfirmationPopup* createInAppConfirmation(MWScene* scene, const std::string& title,
                                                      const std::string& message, bool success,
                                                      InAppDefinition* definition, std::function<void()> onConfirm,
                                                      const std::string& confirmText);
    static ConfirmationPopup* createPassBarrierConfirmation(MWScene* scene, const std::string& title,
                                                            const std::string& message, int cost,
                                                            std::function<void()> onConfirm,
                                                            std::function<void()> onCancel);
    static ConfirmationPopup* createInviteConfirmation(MWScene* scene, bool success, std::function<void()> onConfirm,
                                                       std::function<void()> onCancel);

    static ConfirmationPopup* createSharingConsent(MWScene* scene, std::function<void()> onConfirm,
                                                   std::function<void()> onCancel);
    static ConfirmationPopup* createGPGCloudWarning(MWScene* scene, std::function<void()> onConfirm,
                                                    std::function<void()> onCancel);

    ~ConfirmationPopup() override;

    // Takes a ready content node where initWithText takes a message string, so a popup with a body
    // of its own can be built through here.
    bool init(const std::string& title, kiln::Node* content, std::function<void()> onConfirm,
              std::function<void()> onCancel, const std::string& confirmText, const std::string& cancelText);
    bool initWithText(const std::string& title, const std::string& message, std::function<void()> onConfirm,
                      std::function<void()> onCancel, const std::string& confirmText, const std::string& cancelText);
    bool initInAppConfirmation(const std::string& title, const std::string& message, bool success,
                               InAppDefinition* definition, std::function<void()> onConfirm,
                               const std::string& confirmText);
    bool initPassBarrierConfirmation(const std::string& title, const std::string& message, int cost,
                                     std::function<void()> onConfirm, std::function<void()> onCancel);
    bool initInviteConfirmation(bool success, std::function<void()> onConfirm, std::function<void()> onCancel);
    bool initSharingConsent(std::function<void()> onConfirm, std::function<void()> onCancel);
    // Opens the user agreement in the browser (nothing without an address).
    void OpenUserAgreement();
    // Null until a link has been stored, so test it before use; the same goes for GetToggle.
    kiln::MenuItem* GetAgreementLink() const { return mpAgreementLink; }
    bool initGPGCloudWarning(std::function<void()> onConfirm, std::function<void()> onCancel);
    ORVToggle* GetToggle() const { return mpToggle; }

    void SetTouchEnabled(bool enable) override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    // The back key on a type-21 popup: the confirm action, as if pressed.
    bool RunConfirmAction();

    static kiln::Label* CreateButtonLabel(const std::string& text);
    static kiln::Node* CreatePriceNode(int amount);

    // These getters hand out the popup's own pointers. They are null before an init has set them,
    // and a popup may have no title or cancel button, so callers should test them and not keep
    // them beyond the popup's life.
    MWButton* GetConfirmButton() const { return mpConfirmButton; }
    MWButton* GetCancelButton() const { return mpCancelButton; }
    kiln::Node* GetContent() const { return mpContent; }
    kiln::Label* GetTitleLabel() const { return mpTitleLabel; }
    kiln::Menu* GetMenu() const { return mpMenu; }
    MWScale9Node* GetFrame() const { return mpFrame; }

protected:
    // Protected, so outside code goes through the static create functions. Construction alone sets
    // no part: an init has to succeed before the popup can be used.
    explicit ConfirmationPopup(MWScene* scene) : MWPopup(scene, 20) {}

private:
    std::function<void()> Wrap(std::function<void()> action, bool postHideBubbles);
    kiln::Node* CreateStoreBubble(const std::string& message, bool success, float width, float bubbleWidth,
                                  float spriteInset, const char* worker, int textLimit);

    // Held as members so that the actions outlive the create call that supplied them.
    std::function<void()> mConfirmCallback;
    std::function<void()> mCancelCallback;
    MWScale9Node* mpFrame = nullptr;
    MWButton* mpConfirmButton = nullptr;
    MWButton* mpCancelButton = nullptr;
    kiln::Label* mpTitleLabel = nullptr;
    kiln::Node* mpContent = nullptr;
    kiln::Menu* mpMenu = nullptr;
    ORVToggle* mpToggle = nullptr;
    kiln::MenuItem* mpAgreementLink = nullptr;
};
