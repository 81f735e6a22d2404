#pragma once
// The record of the Facebook log-in popup (type 34): what to run when the
// log-in has finished (with its success) and when the player cancelled it.
#include <functional>

#include "UI/MWPopup.h"

class LoginToFacebookPopupData : public PopupData {
public:
    LoginToFacebookPopupData(std::function<void(bool)> onFinished, std::function<void()> onCancel)
        : mOnFinished(std::move(onFinished))
        , mOnCancel(std::move(onCancel))
    {
    }
    std::function<void(bool)> mOnFinished;
    std::function<void()> mOnCancel;
};
