#pragma once
// A progress bar: one bar image shown from 0 to 100 percent of its length,
// growing from the left or the right end. A sprite is cut by narrowing its
// texture rectangle; a nine-slice image by a narrower preferred width.
#include "kiln/ui/UIWidget.h"

namespace kiln::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT = 0, RIGHT = 1 };

    static LoadingBar* create();
    static Ref* createInstance();

    std::string getDescription() const override { return "LoadingBar"; }

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    // Percents outside 0..100, and values that are not numbers, are refused.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    float getTotalLength() const { return _totalLength; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override { return _barRenderer; }
    const Size& getVirtualRendererSize() const override { return _barRendererTextureSize; }

protected:
    LoadingBar() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void adaptRenderers() override;

private:
    void barRendererScaleChangedWithSize();
    void applyDirectionLook();

    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
    float _totalLength = 0.0f;
    Node* _barRenderer = nullptr;
    TextureResType _renderBarTexType = TextureResType::LOCAL;
    Size _barRendererTextureSize;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    std::string _textureFile;
    bool _barRendererAdaptDirty = true;
};

} // namespace kiln::ui
