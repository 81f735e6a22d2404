/*
 * Keeps each IME delegate listed from its constructor to its destructor and routes keyboard input
 * to the one that is attached. A delegate's attach and detach calls go to the shared dispatcher,
 * which asks the can hooks, changes the attached pointer and then calls the did hooks. Typed text
 * and deletions reach just that delegate, while keyboard notifications walk a copy of the list.
 */
#include "kiln/base/IMEDispatcher.h"

#include <algorithm>

namespace kiln {

IMEDelegate::IMEDelegate()
{
    IMEDispatcher::sharedDispatcher()->addDelegate(this);
}

IMEDelegate::~IMEDelegate()
{
    IMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool IMEDelegate::attachWithIME()
{
    return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME()
{
    return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

const std::string& IMEDelegate::getContentText()
{
    static const std::string empty;
    return empty;
}

IMEDispatcher* IMEDispatcher::sharedDispatcher()
{
    // Built by the first delegate's constructor at the latest, so it is destroyed after static
    // delegates, whose destructors still need it.
    static IMEDispatcher dispatcher;
    return &dispatcher;
}

bool IMEDispatcher::isListed(IMEDelegate* delegate) const
{
    // Compares addresses only, so it may be asked about a delegate that is already deleted.
    return std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end();
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate)
{
    if (!delegate || isListed(delegate))
        return;
    _delegates.push_front(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate)
{
    if (!delegate || !isListed(delegate))
        return;
    // No hook is called: this runs from the base destructor, when the derived part is already
    // gone.
    if (_attached == delegate)
        _attached = nullptr;
    _delegates.remove(delegate);
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate)
{
    if (!delegate || !isListed(delegate))
        return false;
    if (IMEDelegate* current = _attached) {
        // Both are asked before anything changes, so a refusal leaves the current delegate
        // attached.
        if (!current->canDetachWithIME() || !delegate->canAttachWithIME())
            return false;
        _attached = nullptr;
        current->didDetachWithIME();
    } else if (!delegate->canAttachWithIME()) {
        return false;
    }
    _attached = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate)
{
    if (!delegate || delegate != _attached || !delegate->canDetachWithIME())
        return false;
    // Cleared before the hook, which can then attach another delegate without this one being asked
    // again.
    _attached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t length)
{
    if (!text || length == 0 || !_attached)
        return;
    _attached->insertText(text, length);
}

void IMEDispatcher::dispatchDeleteBackward()
{
    if (_attached)
        _attached->deleteBackward();
}

template <typename Hook>
void IMEDispatcher::notifyAll(Hook hook, IMEKeyboardNotificationInfo& info)
{
    // A copy: a delegate may come or go while it is told.
    const std::list<IMEDelegate*> delegates = _delegates;
    for (IMEDelegate* delegate : delegates) {
        // A delegate removed by an earlier hook may be deleted, so the live list is checked before
        // each call.
        if (isListed(delegate))
            (delegate->*hook)(info);
    }
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    notifyAll(&IMEDelegate::keyboardWillShow, info);
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info)
{
    notifyAll(&IMEDelegate::keyboardDidShow, info);
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    notifyAll(&IMEDelegate::keyboardWillHide, info);
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info)
{
    notifyAll(&IMEDelegate::keyboardDidHide, info);
}

} // namespace kiln
