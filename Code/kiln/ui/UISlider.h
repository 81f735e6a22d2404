/*
 * Keeps a whole percent from 0 to 100 as the main state and derives the ball's place and the
 * visible part of the progress image from it and _barLength. Image names, texture types and cap
 * insets are stored next to the renderers, so that a nine-slice switch or a clone can rebuild
 * them. The two dirty flags put off fitting until adaptRenderers() runs.
 */
#pragma once
// The horizontal slider: a bar stretched to the widget, a progress image cut
// to the percent, and a ball with normal, pressed and disabled looks at the
// percent's place. A drag that starts on the ball moves it and reports every
// step.
#include "kiln/ui/UIWidget.h"

namespace kiln {
// A forward declaration is enough for the pointers below and spares users of this header the
// sprite header.
class Sprite;
}

namespace kiln::ui {

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED = 0 };
    using SEL_SlidPercentChangedEvent = void (Ref::*)(Ref* sender, EventType type);
    using ccSliderCallback = std::function<void(Ref* sender, EventType type)>;

    static Slider* create();
    static Ref* createInstance();

    std::string getDescription() const override { return "Slider"; }

    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                              TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsetsBarRenderer(const Rect& capInsets);
    void setCapInsetsProgressBarRenderer(const Rect& capInsets);
    void setPercent(int percent);
    // Returns the clamped value: after setPercent(140) this is 100.
    int getPercent() const { return _percent; }
    // Zero until adaptRenderers() has fitted the bar for the first time, so a call straight after
    // create() may not give the widget's width yet.
    float getBarLength() const { return _barLength; }

    // Replaces the previous callback; an empty one turns this form of report off.
    void addEventListener(const ccSliderCallback& callback) { _eventCallback = callback; }
    // Works alongside the std::function: if both are set, both are called, this one first. The
    // target is not retained, so it must outlive its registration; passing two nulls ends it.
    void addEventListener(Ref* target, SEL_SlidPercentChangedEvent selector)
    {
        _sliderEventListener = target;
        _sliderEventSelector = selector;
    }

    bool hitTest(const Vec2& worldPoint) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    // setScale9Enabled() replaces this node, so ask again after a switch instead of keeping the
    // pointer.
    Node* getVirtualRenderer() override { return _barRenderer; }
    const Size& getVirtualRendererSize() const override;

    // The parent of the three looks; its x is the percent's place along the bar.
    Node* getBallNode() const { return _slidBallRenderer; }
    Node* getProgressBarRenderer() const { return _progressBarRenderer; }

protected:
    Slider() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void adaptRenderers() override;

private:
    void loadInto(Node* renderer, const std::string& name, TextureResType type);
    void loadBall(Sprite* sprite, std::string* file, TextureResType* storedType, const std::string& name,
                  TextureResType type);
    void percentFromPoint(const Vec2& worldPoint);
    void percentChangedEvent();
    void barRendererScaleChangedWithSize();
    void progressBarRendererScaleChangedWithSize();

    // Typed as Node because both may be either a plain sprite or a Scale9Sprite. The kind must
    // match _scale9Enabled, since the fitting code casts on the strength of that flag.
    Node* _barRenderer = nullptr;
    Node* _progressBarRenderer = nullptr;
    // The uncut size of the progress image, or its stretched size once a nine-slice has been
    // fitted to a custom widget size.
    Size _progressBarTextureSize;
    Sprite* _slidBallNormalRenderer = nullptr;
    Sprite* _slidBallPressedRenderer = nullptr;
    Sprite* _slidBallDisabledRenderer = nullptr;
    Node* _slidBallRenderer = nullptr;
    float _barLength = 0.0f;
    // Whole steps only: on a bar 1000 long, a drag moves the ball 10 units at a time.
    int _percent = 0;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    // An empty name means nothing was loaded, and the load methods skip it.
    std::string _textureFile;
    std::string _progressBarTextureFile;
    std::string _slidBallNormalTextureFile;
    std::string _slidBallPressedTextureFile;
    std::string _slidBallDisabledTextureFile;
    Rect _capInsetsBarRenderer;
    Rect _capInsetsProgressBarRenderer;
    Ref* _sliderEventListener = nullptr;
    SEL_SlidPercentChangedEvent _sliderEventSelector = nullptr;
    ccSliderCallback _eventCallback;
    TextureResType _barTexType = TextureResType::LOCAL;
    TextureResType _progressBarTexType = TextureResType::LOCAL;
    TextureResType _ballNTexType = TextureResType::LOCAL;
    TextureResType _ballPTexType = TextureResType::LOCAL;
    TextureResType _ballDTexType = TextureResType::LOCAL;
    // Both start true, so the first adaptRenderers() fits the renderers and sets _barLength even
    // if no image was ever loaded.
    bool _barRendererAdaptDirty = true;
    bool _progressBarRendererDirty = true;
};

} // namespace kiln::ui
