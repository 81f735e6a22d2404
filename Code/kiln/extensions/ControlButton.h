#pragma once
// A push button made of a title label and a nine-slice background, each
// chosen per state (normal, highlighted, disabled), zooming a little while
// pressed. By default the background hugs the title plus margins; a
// preferred size stretches it instead. Touches become the control events
// touch-down, drag-inside/outside/enter/exit, touch-up-inside/outside and
// touch-cancel.
#include <string>
#include <unordered_map>

#include "kiln/extensions/Control.h"

namespace kiln {
class SpriteFrame;
}

namespace kiln::extension {

class Scale9Sprite;

class ControlButton : public Control {
public:
    // The tag of the press zoom's action.
    static constexpr int kZoomActionTag = static_cast<int>(0xCCCB0001u);

    // Autoreleased; null when initialisation fails.
    static ControlButton* create();
    static ControlButton* create(Node* label, Scale9Sprite* backgroundSprite);
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);
    static ControlButton* create(Scale9Sprite* sprite);

    ~ControlButton() override;

    // The title for the state; else the normal one; else empty.
    virtual std::string getTitleForState(State state) const;
    // An empty title removes the state's own.
    virtual void setTitleForState(const std::string& title, State state);
    virtual Color3B getTitleColorForState(State state) const;
    virtual void setTitleColorForState(const Color3B& color, State state);
    virtual Node* getTitleLabelForState(State state) const;
    virtual void setTitleLabelForState(Node* label, State state);
    virtual void setTitleTTFForState(const std::string& fontName, State state);
    virtual std::string getTitleTTFForState(State state) const;
    virtual void setTitleTTFSizeForState(float size, State state);
    virtual float getTitleTTFSizeForState(State state) const;
    virtual void setTitleBMFontForState(const std::string& fntFile, State state);
    virtual std::string getTitleBMFontForState(State state) const;
    virtual Scale9Sprite* getBackgroundSpriteForState(State state) const;
    virtual void setBackgroundSpriteForState(Scale9Sprite* sprite, State state);
    virtual void setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state);
    virtual void setMargins(int marginH, int marginV);

    // The label must be a label node and the sprite not null.
    virtual bool initWithTitleLabelAndBackgroundSprite(Node* label, Scale9Sprite* backgroundSprite);
    virtual bool initWithBackgroundSprite(Scale9Sprite* sprite);
    virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                     float fontSize);

    virtual Color3B getCurrentTitleColor() const { return _currentTitleColor; }
    virtual Node* getTitleLabel() const { return _titleLabel; }
    // Hold only; children are not touched.
    virtual void setTitleLabel(Node* label);
    virtual Scale9Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(Scale9Sprite* sprite);
    virtual Size getPreferredSize() const { return _preferredSize; }
    // The zero size lets the background hug the title.
    virtual void setPreferredSize(const Size& size);
    virtual bool isZoomOnTouchDown() const { return _zoomOnTouchDown; }
    virtual void setZoomOnTouchDown(bool zoom) { _zoomOnTouchDown = zoom; }
    virtual float getScaleRatio() const { return _scaleRatio; }
    virtual void setScaleRatio(float ratio) { _scaleRatio = ratio; }
    virtual Vec2 getLabelAnchorPoint() const { return _labelAnchorPoint; }
    virtual void setLabelAnchorPoint(const Vec2& point);
    virtual int getVerticalMargin() const { return _marginV; }
    virtual int getHorizontalMargin() const { return _marginH; }

    // The current title (the state's, as last laid out).
    const std::string& getCurrentTitle() const { return _currentTitle; }
    bool isPushed() const { return _isPushed; }

    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    bool init() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;

protected:
    ControlButton();

    bool _isPushed = false;
    bool _parentInited = false;
    bool _doesAdjustBackgroundImage = false;
    std::string _currentTitle;
    Color3B _currentTitleColor = Color3B::WHITE;
    Node* _titleLabel = nullptr;
    Scale9Sprite* _backgroundSprite = nullptr;
    Size _preferredSize;
    bool _zoomOnTouchDown = false;
    float _scaleRatio = 1.0f;
    Vec2 _labelAnchorPoint;
    std::unordered_map<int, std::string> _titleDispatchTable;
    std::unordered_map<int, Color3B> _titleColorDispatchTable;
    // Each entry held.
    std::unordered_map<int, Node*> _titleLabelDispatchTable;
    std::unordered_map<int, Scale9Sprite*> _backgroundSpriteDispatchTable;
    int _marginV = 2;
    int _marginH = 8;
};

} // namespace kiln::extension
