/*
 * Connects the native text field with the engine: it passes typed input to the field and answers
 * the field's questions about beginning, changing and ending an edit. Editing starts in
 * shouldBeginEditing, which attaches _typing to the input method, and ends in shouldEndEditing,
 * which detaches it. While attached, _typing turns incoming text into key presses on the field,
 * and the field's changes come back through editingChanged to the labels and the box's delegate.
 * The view is retained for the bridge's whole life, because the field is built on the view's text
 * input.
 */
#include "kiln/extensions/KLEditBoxImplIOS_objc.h"

#include "kiln/base/Director.h"
#include "kiln/base/IMEDispatcher.h"
#include "kiln/base/Scheduler.h"
#include "kiln/extensions/EditBox.h"
#include "kiln/extensions/EditBoxImplIOS.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace kiln::extension {

namespace {

KLEAGLView* eaglView()
{
    Director* director = Director::getInstance();
    GLView* glView = director ? director->getOpenGLView() : nullptr;
    return glView ? glView->getEAGLView() : nullptr;
}

} // namespace

std::unique_ptr<KLEditBoxImplIOS_objc> KLEditBoxImplIOS_objc::initWithFrame(const host::PointRect& frame,
                                                                            EditBoxImplIOS* editBox)
{
    // Without a GL view the result is null, which initWithSize reports as failure.
    KLEAGLView* view = eaglView();
    if (!view)
        return nullptr;
    return std::unique_ptr<KLEditBoxImplIOS_objc>(new KLEditBoxImplIOS_objc(view, frame, editBox));
}

KLEditBoxImplIOS_objc::KLEditBoxImplIOS_objc(KLEAGLView* view, const host::PointRect& frame,
                                             EditBoxImplIOS* editBox)
    : _view(view)
    , _textField(std::make_unique<host::NativeTextFieldStandIn>(view->getTextInput(), frame))
    , _editBox(editBox)
    , _typing(*this)
{
    // The view holds the keyboard the field shows.
    _view->retain();
    host::NativeTextFieldStandIn& field = *_textField;
    field.setTextColour({1, 1, 1, 1});
    field.setFont("", frame.height * 2 / 3);
    field.setHidden(true);
    field.setReturnKeyType(host::NativeTextFieldStandIn::kReturnKeyDefault);
    field.setDelegate(this);
}

KLEditBoxImplIOS_objc::~KLEditBoxImplIOS_objc()
{
    *_alive = false;
    // The delegate is cleared before resigning so that shouldEndEditing does not run on a box
    // being destroyed. That callback would have detached _typing, so it is detached by hand next.
    // The view is released last, once the field using its text input is gone.
    _textField->setDelegate(nullptr);
    _textField->resignFirstResponder();
    _typing.detachWithIME();
    _textField->removeFromSuperview();
    _textField.reset();
    _view->release();
}

void KLEditBoxImplIOS_objc::setPosition(float x, float y)
{
    _textField->setOrigin(x, y);
}

void KLEditBoxImplIOS_objc::setContentSize(float width, float height)
{
    _textField->setSize(width, height);
}

// The field joins the view before it asks for the keyboard; closeKeyboard undoes the two steps in
// reverse.
void KLEditBoxImplIOS_objc::openKeyboard()
{
    _textField->addToView();
    _textField->becomeFirstResponder();
}

void KLEditBoxImplIOS_objc::closeKeyboard()
{
    _textField->resignFirstResponder();
    _textField->removeFromSuperview();
}

void KLEditBoxImplIOS_objc::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance)
{
    _view->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

void KLEditBoxImplIOS_objc::animationSelector()
{
    _view->doAnimationWhenAnotherEditBeClicked();
}

bool KLEditBoxImplIOS_objc::shouldBeginEditing(host::NativeTextFieldStandIn&)
{
    _editState = true;
    _typing.attachWithIME();
    if (_view->isKeyboardShown()) {
        // On the next turn of the loop, once this field holds the keyboard.
        std::weak_ptr<bool> alive = _alive;
        // The bridge may be destroyed before the function runs. The weak pointer and the flag
        // cleared in the destructor let it check that before touching this.
        Director::getInstance()->getScheduler()->performFunctionInKilnThread([this, alive] {
            if (auto living = alive.lock(); living && *living)
                animationSelector();
        });
    }
    if (EditBoxDelegate* delegate = _editBox->getDelegate())
        delegate->editBoxEditingDidBegin(_editBox->getEditBox());
    return true;
}

bool KLEditBoxImplIOS_objc::shouldEndEditing(host::NativeTextFieldStandIn&)
{
    // Cleared before the delegate is called, so isEditing is already false when it hears of the
    // end.
    _editState = false;
    _typing.detachWithIME();
    _editBox->refreshInactiveText();
    // The delegate may close the popup holding the box from inside these
    // calls: the box (and this bridge with it) stays until the frame ends,
    // so the field's own resigning can finish.
    EditBox* box = _editBox->getEditBox();
    // The retain is balanced by the autorelease, so the box's count is unchanged once the pool
    // drains.
    box->retain();
    box->autorelease();
    if (EditBoxDelegate* delegate = _editBox->getDelegate()) {
        delegate->editBoxEditingDidEnd(box);
        delegate->editBoxReturn(box);
    }
    // Runs after the delegate calls, so the labels show any text the delegate set in them.
    _editBox->onEndEditing();
    return true;
}

// Giving up the keyboard is what ends the edit; the false result goes back to the field.
bool KLEditBoxImplIOS_objc::shouldReturn(host::NativeTextFieldStandIn& field)
{
    if (&field == _textField.get())
        field.resignFirstResponder();
    return false;
}

bool KLEditBoxImplIOS_objc::shouldChangeCharacters(host::NativeTextFieldStandIn& field,
                                                   host::NativeTextFieldStandIn::Range range,
                                                   const std::string& replacement)
{
    const int maxLength = _editBox->getMaxLength();
    if (maxLength < 0)
        return true;
    const size_t length = host::NativeTextFieldStandIn::utf16Length(field.text());
    // Counts the length as it would be after the edit. With a limit of 10 and 8 units present,
    // replacing 3 by 5 gives 10 and is allowed, while replacing 3 by 6 gives 11 and is refused
    // whole, not shortened.
    const size_t after = length - range.length + host::NativeTextFieldStandIn::utf16Length(replacement);
    return after <= static_cast<size_t>(maxLength);
}

void KLEditBoxImplIOS_objc::editingChanged(host::NativeTextFieldStandIn&)
{
    // The label is updated before the delegate hears of the change, so a setText from inside the
    // delegate has the last word on what is shown. The delegate's text argument is a temporary
    // string, unaffected by further getText calls.
    _editBox->showFieldText();
    if (EditBoxDelegate* delegate = _editBox->getDelegate())
        delegate->editBoxTextChanged(_editBox->getEditBox(), _editBox->getText());
}

void KLEditBoxImplIOS_objc::Typing::insertText(const char* text, size_t length)
{
    // Exactly the bytes given: the text need not end where they do.
    const std::string typed(text, length);
    // Only a lone newline counts as the return key; a longer text that contains one is typed as it
    // is.
    if (typed == "\n")
        _bridge.textField().pressReturn();
    else
        _bridge.textField().type(typed);
}

void KLEditBoxImplIOS_objc::Typing::deleteBackward()
{
    _bridge.textField().deleteBackward();
}

} // namespace kiln::extension
