/*
 * Declares a widget around one renderer node. File name, type, cap insets and mode are stored
 * beside it, so that the renderer can be thrown away and rebuilt from them when the mode changes.
 */
#pragma once
// A still image: a plain sprite, or a nine-slice image stretched to the
// widget in nine-slice mode.
#include "kiln/ui/UIWidget.h"

namespace kiln::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    static Ref* createInstance();

    std::string getDescription() const override { return "ImageView"; }
    bool init() override;
    virtual bool init(const std::string& name, TextureResType type);

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    // setScale9Enabled() replaces this node, so a pointer from here should not be kept across a
    // mode switch.
    Node* getVirtualRenderer() override { return _imageRenderer; }
    const Size& getVirtualRendererSize() const override { return _imageTextureSize; }

protected:
    ImageView() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void adaptRenderers() override;

private:
    bool _scale9Enabled = false;
    // The last value ignoreContentAdaptWithSize() accepted, used when the mode switches.
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    // Its class follows _scale9Enabled, which has to be read before any cast.
    Node* _imageRenderer = nullptr;
    std::string _textureFile;
    TextureResType _imageTexType = TextureResType::LOCAL;
    Size _imageTextureSize;
    bool _imageRendererAdaptDirty = true;
};

} // namespace kiln::ui
