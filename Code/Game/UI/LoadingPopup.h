#pragma once
// The small framed "please wait" popup: a text, optionally followed by the
// looping hourglass, or any ready-made content, and a close button where the
// wait may never end (a store that never answers); and the slowly turning
// light ray placed behind rewards.
#include <functional>
#include <string>

#include "UI/MWPopup.h"
#include "kiln/2d/Sprite.h"

class MWButton;
class MWScale9Node;
class MWGUIBackground;
namespace kiln {
class Menu;
}

// Built by the caller, owned and deleted by the popup factory (type 30).
class LoadingPopupData : public PopupData {
public:
    LoadingPopupData(const std::string& text, bool withHourglass, bool shadow, kiln::Node* content = nullptr)
        : msText(text), mpContent(content), mbWithHourglass(withHourglass), mbShadow(shadow)
    {
    }

    std::string msText;
    kiln::Node* mpContent = nullptr;
    bool mbWithHourglass = false;
    bool mbShadow = false;
    // When set, the popup has a close button that calls it: the player need
    // not wait for what may never come.
    std::function<void()> mOnClose;
};

class LoadingPopup : public MWPopup {
public:
    static constexpr MWPopupType kType = 30;

    static LoadingPopup* create(MWScene* scene, kiln::Node* content);
    static LoadingPopup* create(MWScene* scene, const std::string& text, bool withHourglass);
    // The factory's builder: null without data.
    static LoadingPopup* createFromData(MWScene* scene, const LoadingPopupData* data);

    bool init(kiln::Node* content);
    // The popup has no touch handling of its own; only its close button, when
    // it has one, takes touches.
    void SetTouchEnabled(bool enabled) override;
    // A close button at the popup's corner calling the function.
    void AddCloseButton(std::function<void()> onClose);

    kiln::Node* GetContent() const { return mpContent; }
    MWScale9Node* GetFrame() const { return mpFrame; }
    MWButton* GetCloseButton() const { return mpCloseButton; }

protected:
    explicit LoadingPopup(MWScene* scene) : MWPopup(scene, kType) {}

private:
    MWScale9Node* mpFrame = nullptr;
    MWGUIBackground* mpBackground = nullptr;
    kiln::Node* mpContent = nullptr;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpCloseButton = nullptr;
};

class RotatingRay : public kiln::Sprite {
public:
    // Null when the "yellow_ray.png" frame is not loaded.
    static RotatingRay* create();
    bool init() override;

protected:
    RotatingRay() = default;
};
