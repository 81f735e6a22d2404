#pragma once
// A horizontal slider: a track, a progress bar cut at the thumb, a thumb and
// a second thumb image shown while it is held. Dragging along the track sets
// the value (within the allowed bounds) and every setValue sends
// VALUE_CHANGED. Values that are not finite numbers are refused, and a track
// without width maps every touch to the minimum instead of dividing by 0.
#include "kiln/extensions/Control.h"

namespace kiln {
class Sprite;
}

namespace kiln::extension {

class ControlSlider : public Control {
public:
    // Autoreleased; the sprites are used as given.
    static ControlSlider* create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                 Sprite* selectedThumbSprite);
    static ControlSlider* create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite);

    ~ControlSlider() override;

    // The selected thumb is the thumb's image tinted grey.
    virtual bool initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite);
    virtual bool initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                 Sprite* selectedThumbSprite);
    // Also the upper allowed bound; a maximum at or below the minimum moves
    // the minimum to one below it.
    virtual void setMaximumValue(float maximumValue);
    // Clamped into the range; always sends VALUE_CHANGED.
    virtual void setValue(float value);
    virtual void setMinimumValue(float minimumValue);
    virtual float getValue() const { return _value; }
    virtual float getMinimumValue() const { return _minimumValue; }
    virtual float getMaximumValue() const { return _maximumValue; }
    virtual float getMinimumAllowedValue() const { return _minimumAllowedValue; }
    virtual void setMinimumAllowedValue(float value);
    virtual float getMaximumAllowedValue() const { return _maximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value);
    // Hold only; children are not touched.
    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual Sprite* getSelectedThumbSprite() const { return _selectedThumbSprite; }
    virtual void setSelectedThumbSprite(Sprite* sprite);
    virtual Sprite* getProgressSprite() const { return _progressSprite; }
    virtual void setProgressSprite(Sprite* sprite);
    virtual Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(Sprite* sprite);

    // The touch in the slider's space, x within the track.
    Vec2 locationFromTouch(Touch* touch);
    // The value under a point of the slider's space, within the allowed
    // bounds.
    float valueForLocation(const Vec2& location) const;

    void setEnabled(bool enabled) override;
    // The box widened by half a thumb on each side.
    bool isTouchInside(Touch* touch) override;
    void needsLayout() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    // The thumb is let go as at the end of a touch, the value kept.
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    ControlSlider() = default;

    void letGoOfThumb();

    float _value = 0.0f;
    float _minimumValue = 0.0f;
    float _maximumValue = 0.0f;
    float _minimumAllowedValue = 0.0f;
    float _maximumAllowedValue = 0.0f;
    Sprite* _thumbSprite = nullptr;
    Sprite* _selectedThumbSprite = nullptr;
    Sprite* _progressSprite = nullptr;
    Sprite* _backgroundSprite = nullptr;
};

} // namespace kiln::extension
