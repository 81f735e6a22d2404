#pragma once
// STAND-IN for kiln::extension::Scale9Sprite, which is built in another
// worktree at the same time. It offers the few calls the widgets make of the
// nine-slice sprite (create, init from a file or a sprite-frame name, cap
// insets, preferred size) but draws one plain sprite stretched to the
// preferred size: the cap insets are only stored. The real nine-slice sprite
// replaces it when both land; the widgets then switch their type alias.
#include <string>

#include "kiln/2d/Node.h"

namespace kiln {
class Sprite;
}

namespace kiln::ui {

class Scale9SpriteStandIn : public Node {
public:
    static Scale9SpriteStandIn* create();
    ~Scale9SpriteStandIn() override;

    std::string getDescription() const override { return "<Scale9SpriteStandIn>"; }
    bool init() override;

    // The image's own size becomes the preferred size; false when it cannot
    // be loaded (the stand-in then shows nothing).
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& name);

    void setCapInsets(const Rect& insets) { _capInsets = insets; }
    const Rect& getCapInsets() const { return _capInsets; }
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return _preferredSize; }
    const Size& getOriginalSize() const { return _originalSize; }

    void setContentSize(const Size& size) override;

private:
    Scale9SpriteStandIn() = default;
    bool adopt(Sprite* sprite);
    void stretch();

    Sprite* _sprite = nullptr; // child, owned through the children list
    Rect _capInsets;
    Size _preferredSize;
    Size _originalSize;
};

} // namespace kiln::ui

namespace kiln::ui {
// What the widgets draw nine-slice images with; becomes
// kiln::extension::Scale9Sprite when the real one lands.
using UIScale9Sprite = Scale9SpriteStandIn;
} // namespace kiln::ui
