#pragma once
// What the Facebook log-in popup and the Play Games sign-in popup share: a
// title, an explaining text and one button; the button shows the loading
// popup with a waiting text, runs the social manager's flow and, when the
// manager reports, closes both popups and tells the opener whether the player
// is now logged in. The close button tells the opener it was closed instead.
// A flow that never reports would leave the player waiting, so a watchdog
// ends the wait after kWaitLimitSeconds as if the flow had failed.
#include <functional>
#include <memory>

#include "UI/MWPopup.h"

namespace kiln {
class Menu;
}
class MWButton;
class ORVEventListenerFunctional;

class SocialLoginPopup : public MWPopup {
public:
    // Above the game server's longest read time, so only a lost answer trips it.
    static constexpr float kWaitLimitSeconds = 90.0f;

    void SetTouchEnabled(bool enable) override;
    void onLoginClicked();
    void onCloseClicked();
    MWButton* GetLoginButton() const { return mpLoginButton; }
    kiln::Menu* GetLoginMenu() const { return mpLoginMenu; }
    kiln::Menu* GetCloseMenu() const { return mpCloseMenu; }

protected:
    struct Look {
        const char* titleKey;
        const char* textKey;
        const char* buttonKey;
        const char* waitKey;
        int buttonStyle;
        // The text's lines widen to the title's width when that is wider
        // than the button, and the popup to the title.
        bool followsTitle;
    };

    SocialLoginPopup(MWScene* scene, MWPopupType type, std::function<void(bool)> onResult,
                     std::function<void()> onClosed);
    ~SocialLoginPopup() override;
    bool initWithLook(const Look& look);

    // Starts the social manager's flow.
    virtual void startFlow() = 0;
    // Whether the flow left the player logged in.
    virtual bool isLoggedIn() const = 0;
    virtual void logOutcome() {}

private:
    void finish();

    std::function<void(bool)> mOnResult;
    std::function<void()> mOnClosed;
    const char* mpWaitKey = "";
    MWButton* mpLoginButton = nullptr;
    kiln::Menu* mpLoginMenu = nullptr;
    kiln::Menu* mpCloseMenu = nullptr;
    ORVEventListenerFunctional* mpOpenedListener = nullptr;
    bool mbWaiting = false;
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};
