#pragma once
// An object that edits text with the keyboard. Every live delegate is known
// to the IME dispatcher from construction to destruction; at most one of
// them is attached and receives what is typed. All of them hear when the
// keyboard shows or hides.
#include <cstddef>
#include <string>

#include "kiln/math/Geometry.h"

namespace kiln {

// The keyboard's frame before and after its show or hide animation, in
// design units, y up from the bottom.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.0f;
};

class IMEDelegate {
public:
    virtual ~IMEDelegate();

    // Ask the dispatcher to make this the keyboard's target, or to let it go.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

    // The base refuses both, so a plain delegate never attaches.
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // `length` bytes of UTF-8 text typed at the keyboard.
    virtual void insertText(const char* /*text*/, size_t /*length*/) {}
    virtual void deleteBackward() {}
    virtual const std::string& getContentText();

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& /*info*/) {}
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& /*info*/) {}

protected:
    IMEDelegate();
    IMEDelegate(const IMEDelegate&) = delete;
    IMEDelegate& operator=(const IMEDelegate&) = delete;
};

} // namespace kiln
