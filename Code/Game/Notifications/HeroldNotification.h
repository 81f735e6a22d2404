#pragma once
// The herald's notices: the herald walks in and unrolls a scroll with a short
// message; once open, a touch anywhere is his (outside the notice it sends
// him off, inside it leads to what the message is about, as each notice
// says). Subclasses supply the scroll's content. Without the herald's
// animation the notice cannot be made, so the queue goes on with the next.
#include <string>

#include "Notifications/Notification.h"
#include "kiln/base/FontDefinition.h"

namespace kiln {
class Label;
}

namespace SamAnim {
class SamAnimNode;
}

class HeroldNotification : public Notification {
public:
    static constexpr const char* kAnimationFile = "Animations/herold.sam";
    // The ink of the scroll's texts.
    static constexpr unsigned char kTextColour[3] = {91, 60, 12};

    void Show(MWScene* scene) override;
    void Hide() override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;

    bool IsOpen() const { return mbOpen; }
    kiln::Node* GetContentNode() const { return mpContent; }

protected:
    explicit HeroldNotification(int typeId) : Notification(typeId) {}
    // The herald and his scroll; false when the animation cannot be loaded.
    bool BuildHerold();
    virtual kiln::Node* CreateContentNode() = 0;
    // A label of the scroll: font configuration 2 in the herald's ink,
    // anchored at its centre; null when no label can be made.
    static kiln::Label* CreateScrollLabel(const std::string& text, kiln::TextHAlignment alignment, unsigned maxWidth);
    // Whether the touch lies inside the notice (edges included).
    bool IsTouchInside(kiln::Touch* touch) const;

private:
    void StartAnimation();

    bool mbOpen = false;
    SamAnim::SamAnimNode* mpHerold = nullptr;
    kiln::Node* mpContent = nullptr;
};
