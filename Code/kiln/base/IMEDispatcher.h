#pragma once
// Passes keyboard input from the platform's text-input view to the one
// attached IME delegate, and keyboard notifications to every live delegate,
// newest first. Main thread only; it does not own its delegates.
#include <cstddef>
#include <list>

#include "kiln/base/IMEDelegate.h"

namespace kiln {

class IMEDispatcher {
public:
    // Made on first use, gone at program exit.
    static IMEDispatcher* sharedDispatcher();

    // Null and delegates already listed are ignored; new ones go first.
    void addDelegate(IMEDelegate* delegate);
    // A removed attached delegate is simply no longer attached: it hears
    // nothing of it.
    void removeDelegate(IMEDelegate* delegate);

    // Refused for null or unlisted delegates, when the attached one cannot
    // detach or this one cannot attach. Attaching the attached delegate again
    // detaches and reattaches it.
    bool attachDelegateWithIME(IMEDelegate* delegate);
    // Refused unless the delegate is the attached one and can detach.
    bool detachDelegateWithIME(IMEDelegate* delegate);

    // Nothing for null or empty text, or without an attached delegate.
    void dispatchInsertText(const char* text, size_t length);
    void dispatchDeleteBackward();

    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

    IMEDelegate* getAttachedDelegate() const { return _attached; }
    // Newest first.
    const std::list<IMEDelegate*>& getDelegates() const { return _delegates; }

private:
    IMEDispatcher() = default;
    ~IMEDispatcher() = default;
    IMEDispatcher(const IMEDispatcher&) = delete;
    IMEDispatcher& operator=(const IMEDispatcher&) = delete;

    bool isListed(IMEDelegate* delegate) const;
    template <typename Hook>
    void notifyAll(Hook hook, IMEKeyboardNotificationInfo& info);

    std::list<IMEDelegate*> _delegates;
    IMEDelegate* _attached = nullptr;
};

} // namespace kiln
