#pragma once
// The bridge between an edit box's implementation and its native text field
// (on our host the stand-in field of Code/Host): it owns the field, answers
// the field's questions as its delegate, reports editing to the box's
// delegate and moves the GL view through the EAGL view.
//
// On the phone the keyboard types into the field itself. On our host the
// typing reaches the engine's input method, so while its field is the first
// responder the bridge takes the typing from the input method and hands it
// to the field (return presses the field's return key).
#include <memory>
#include <string>

#include "Host/NativeTextFieldStandIn.h"
#include "kiln/base/IMEDelegate.h"

namespace kiln {
class KLEAGLView;
}

namespace kiln::extension {

class EditBoxImplIOS;

class KLEditBoxImplIOS_objc : public host::NativeTextFieldStandIn::Delegate {
public:
    // Null when there is no EAGL view to lay the field over.
    static std::unique_ptr<KLEditBoxImplIOS_objc> initWithFrame(const host::PointRect& frame,
                                                                EditBoxImplIOS* editBox);
    // The field resigns and leaves the view.
    ~KLEditBoxImplIOS_objc() override;
    KLEditBoxImplIOS_objc(const KLEditBoxImplIOS_objc&) = delete;
    KLEditBoxImplIOS_objc& operator=(const KLEditBoxImplIOS_objc&) = delete;

    host::NativeTextFieldStandIn& textField() const { return *_textField; }
    bool isEditState() const { return _editState; }
    EditBoxImplIOS* editBox() const { return _editBox; }

    void setPosition(float x, float y);
    void setContentSize(float width, float height);
    // In the view and first responder: the keyboard opens.
    void openKeyboard();
    void closeKeyboard();
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    // Moves the view for this field too when the keyboard is already up.
    void animationSelector();
    void visit() {}

    bool shouldBeginEditing(host::NativeTextFieldStandIn& field) override;
    bool shouldEndEditing(host::NativeTextFieldStandIn& field) override;
    bool shouldReturn(host::NativeTextFieldStandIn& field) override;
    bool shouldChangeCharacters(host::NativeTextFieldStandIn& field, host::NativeTextFieldStandIn::Range range,
                                const std::string& replacement) override;
    void editingChanged(host::NativeTextFieldStandIn& field) override;

private:
    // Passes the input method's typing to the field while it edits.
    class Typing : public IMEDelegate {
    public:
        explicit Typing(KLEditBoxImplIOS_objc& bridge)
            : _bridge(bridge)
        {
        }
        bool canAttachWithIME() override { return true; }
        bool canDetachWithIME() override { return true; }
        void insertText(const char* text, size_t length) override;
        void deleteBackward() override;

    private:
        KLEditBoxImplIOS_objc& _bridge;
    };

    KLEditBoxImplIOS_objc(KLEAGLView* view, const host::PointRect& frame, EditBoxImplIOS* editBox);

    KLEAGLView* _view;
    std::unique_ptr<host::NativeTextFieldStandIn> _textField;
    bool _editState = false;
    EditBoxImplIOS* _editBox;
    Typing _typing;
    // Set while a deferred re-post of the keyboard's show is waiting.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace kiln::extension
