#pragma once
// Shares a picture of the current kingdom or village to one service: the
// running scene renders its screenshot into the Documents folder, the
// service shares it, and its answer reaches the caller (or a result popup),
// with the share logged for analytics. One process-wide command keeps the
// last request. Every request answers once: false at once when nothing could
// start, including a target without a service here.
#include <functional>
#include <string>

class ShareCommand {
public:
    enum Target { kFacebook = 1, kTwitter = 2, kInstagram = 3, kAndroid = 4 };

    static void Share(int shareType, int target, std::function<void(bool)> onResult, bool showResultPopup);
    static void destroy();
    static ShareCommand* getInstance();
    static const char* TargetName(int target);

    void ShareCallback(bool ok);
    int GetShareType() const { return miShareType; }
    int GetTarget() const { return miTarget; }

private:
    bool Run(int shareType, int target, std::function<void(bool)> onResult, bool showResultPopup);

    int miShareType = 0;
    int miTarget = 0;
    std::function<void(bool)> mOnResult;
    bool mbShowResultPopup = false;
};
