#pragma once
// The base of every popup window: the owning scene and the popup's type, the
// show and hide sequence (a small scale bounce by default), the order in
// which the scene is told and the popup events are posted, the popup's own
// touch listener, and the flags through which the scene draws its dark
// overlay under the popup or hides the popups beneath it.
//
// A full life posts, in order: will-open (107), opened (108), will-hide (105),
// closed (109), destroyed (106). A popup that was never shown posts neither
// closed nor destroyed and leaves its scene's stack, overlay and interaction
// alone: only what the scene pushed and showed is reported back to it.
#include <functional>

#include "kiln/2d/Node.h"

namespace kiln {
class EventListenerTouchOneByOne;
class FiniteTimeAction;
class Touch;
class Event;
} // namespace kiln

class MWButton;
class MWScene;

// The popup's type number (1 to 52 are the game's popups).
using MWPopupType = int;

// The base of the records that parameterise a popup; the popup factory owns
// the record it is given and deletes it once.
class PopupData {
public:
    virtual ~PopupData() = default;
};

class MWPopup : public kiln::Node {
public:
    MWPopup(MWScene* scene, MWPopupType type);
    // Tells the scene (when the popup is on its stack and the scene still
    // wants to hear) and posts the destroyed event.
    ~MWPopup() override;

    bool init() override;

    virtual void ShowPopup(float duration);
    // The scene's name for ShowPopup. A popup shown this way reports its
    // hiding also when its own ShowPopup replaces the base's entrance.
    void Show(float duration)
    {
        mbWasShown = true;
        ShowPopup(duration);
    }
    virtual void Hide(bool removeAfterHide, float duration);
    // Each popup turns its own touch handling on or off.
    virtual void SetTouchEnabled(bool enable) = 0;
    virtual bool onTouchBegan(kiln::Touch* touch, kiln::Event* event);
    virtual void onTouchEnded(kiln::Touch* touch, kiln::Event* event);
    virtual void HandleShowAnimationFinished();
    virtual void OnHideFinished();
    // Closes the first popup of this type of the scene (normally this one).
    virtual void Close();
    virtual void PrepareShowAnimation();
    virtual kiln::FiniteTimeAction* CreateShowAnimationAction(float duration);
    virtual kiln::FiniteTimeAction* CreateHideAction(float duration);

    // Registers (once) or removes the popup's touch listener: with the fixed
    // priority when it is not 0, else at scene-graph priority on this node.
    void EnableTouchListener(bool enable, int fixedPriority);
    // The same for any node that takes touches as a popup does: registers
    // (once) or removes the listener held in the given slot, its began and
    // ended going to the functions given.
    static void SwitchTouchListener(kiln::Node* owner, kiln::EventListenerTouchOneByOne*& listener, bool enable,
                                    int fixedPriority, const std::function<bool(kiln::Touch*, kiln::Event*)>& began,
                                    const std::function<void(kiln::Touch*, kiln::Event*)>& ended);
    bool IsTouchListenerEnabled() const { return mpTouchListener != nullptr; }
    // 13 points in from the popup's top-right corner.
    kiln::Vec2 GetCloseButtonPosition() const;
    // The standard close button at that corner (the UI kit's); the caller
    // adds it to its menu and gives it its callback.
    MWButton* CreateCloseButton();

    // For popups whose buttons each end them (buy, play, close): the first
    // button taken wins. True once; the popup's touches go off with it, so
    // a second tap while it closes does nothing.
    bool TakeOnlyAction();
    bool HasTakenAction() const { return mbActionTaken; }

    // Whether the back key may close a popup of the type.
    static bool IsClosableByBackKey(MWPopupType type);

    MWScene* GetScene() const { return mpScene; }
    MWPopupType GetPopupType() const { return mePopupType; }
    // True once a show has started: only such a popup reports its hiding.
    bool WasShown() const { return mbWasShown; }

    // Set by the scene when the popup goes on its stack, cleared when it
    // leaves it; the destructor reports only a popup the scene holds.
    bool mbOnSceneStack = false;

    MWScene* mpScene;
    MWPopupType mePopupType;
    bool mbTouchEnabled = true;
    bool mbBackgroundShadow = false;
    bool mbHideOtherPopups = false;
    bool mbRemoveAfterHide = false;
    bool mbDisableTouchBelow = true;
    unsigned char miShadowOpacity = 128;
    float mfShadowFadeTime = 0.0f;
    bool mbNotifyOnDestroy = true;

private:
    void PostPopupEvent(int type, const char* name);

    kiln::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    bool mbWasShown = false;
    bool mbActionTaken = false;
};
