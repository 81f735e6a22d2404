#pragma once
// A full-width strip that slides in from the bottom (or the top) edge over a
// dark translucent background and carries one piece of content at a time,
// with a close button at its right end. Changing the content cross-fades: a
// picture of the new content fades in and, for interactive content, the
// live node takes its place when the fade has ended. The kingdom map and the
// village use it for their context panels.
#include <functional>

#include "kiln/2d/Node.h"

namespace kiln {
class LayerColor;
class Menu;
class Sprite;
} // namespace kiln
class MWButton;

class NotificationBar : public kiln::Node {
public:
    enum State { kShowing = 0, kHiding = 1, kShown = 2, kHidden = 3 };

    // Kind non-zero: from the bottom.
    static NotificationBar* create(int kind);
    // A hint line for the bar: the first text, the marker 10 points after it
    // and the second text 10 points after the marker; without a marker the
    // first text alone. As wide as the line, of no height, anchored at its
    // centre; autoreleased.
    static kiln::Node* CreateHintRow(const char* firstKey, const char* image, const char* secondKey);
    ~NotificationBar() override;
    bool initWithKind(int kind);

    void show();
    void hide();
    void setContent(kiln::Node* node);
    void setInteractiveContent(kiln::Node* node);
    void fadeOutContent();
    void setHeight(float height);
    void setCloseButtonVisible(bool visible);
    void setCloseCallback(std::function<void()> callback) { mCloseCallback = std::move(callback); }

    int getState() const { return miState; }
    float getHeight() const { return mfHeight; }
    kiln::Sprite* getSnapshot() const { return mpSnapshot; }
    kiln::Node* getLiveContent() const { return mpLiveContent; }
    MWButton* getCloseButton() const { return mpCloseButton; }
    // How wide a content centred on the bar may be and keep clear of the
    // close button on the right (and as clear of the left edge).
    float getContentRoom() const;
    kiln::LayerColor* getBackground() const { return mpBackground; }

private:
    NotificationBar() = default;
    void onCloseClicked();
    // A picture of the node fading in at the bar's centre.
    void showSnapshotOf(kiln::Node* node);

    int miState = kHidden;
    bool mbFromBottom = true;
    float mfHeight = 100.f;
    std::function<void()> mCloseCallback;
    kiln::LayerColor* mpBackground = nullptr;
    kiln::Sprite* mpSnapshot = nullptr;
    // Owned by whoever handed it in; retained while the bar shows it, so
    // that a late fade-in never adds a node already handed back.
    kiln::Node* mpLiveContent = nullptr;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpCloseButton = nullptr;
};
