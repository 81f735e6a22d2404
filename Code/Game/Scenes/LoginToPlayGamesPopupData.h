#pragma once
// The record of the Play Games log-in popup (type 35): what to run when the
// sign-in has finished (with its success) and when the player cancelled it.
#include <functional>

#include "UI/MWPopup.h"

class LoginToPlayGamesPopupData : public PopupData {
public:
    LoginToPlayGamesPopupData(std::function<void(bool)> onFinished, std::function<void()> onCancel)
        : mOnFinished(std::move(onFinished))
        , mOnCancel(std::move(onCancel))
    {
    }
    std::function<void(bool)> mOnFinished;
    std::function<void()> mOnCancel;
};
