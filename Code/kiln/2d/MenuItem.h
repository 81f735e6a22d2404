#pragma once
// The items a Menu presses: nodes with an enabled flag, a selected flag and
// a callback run on activation.
//
// A MenuItemLabel shows a text node and zooms to 1.2 times its scale while
// pressed; disabled, it turns grey. A MenuItemSprite shows one of three
// image nodes: normal, selected while pressed, disabled while disabled (the
// normal one where an image is missing).
#include <functional>
#include <string>

#include "kiln/2d/Node.h"

namespace kiln {

// Run with the item that was activated.
using klMenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    // "<MenuItem | tag = %d>".
    std::string getDescription() const override;

    // Anchored at its centre, enabled, not selected.
    bool initWithCallback(const klMenuCallback& callback);

    // Runs the callback with this item when enabled and it has one.
    virtual void activate();
    // The item is pressed / no longer pressed.
    virtual void selected();
    virtual void unselected();
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual bool isSelected() const { return _selected; }

    void setCallback(const klMenuCallback& callback) { _callback = callback; }

    // The unscaled content box placed by position and anchor, in the
    // parent's space.
    Rect rect() const;

protected:
    MenuItem() = default;

    bool _selected = false;
    bool _enabled = false;
    klMenuCallback _callback;
};

class MenuItemLabel : public MenuItem {
public:
    // The zoom action of a pressed label item carries this tag.
    static constexpr int kZoomActionTag = static_cast<int>(0xc0c05002);

    // Autoreleased; label may be null (setLabel can give one later).
    static MenuItemLabel* create(Node* label, const klMenuCallback& callback);

    bool initLabelItem(Node* label, const klMenuCallback& callback);

    // Anchors the node at its lower-left corner, sizes the item to it and
    // makes it the item's child in place of the previous label.
    void setLabel(Node* label);
    Node* getLabel() const { return _label; }
    // Sets the text of a label that has one, then sizes the item to it.
    void setString(const std::string& text);

    const Color3B& getDisabledColor() const { return _disabledColor; }
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }

    // Ends any zoom at the resting scale before the callback runs.
    void activate() override;
    // Zooms to 1.2 times the resting scale in 0.1 s.
    void selected() override;
    // Zooms back to the resting scale.
    void unselected() override;
    // Disabled, the item shows the disabled colour; enabled again, its own.
    void setEnabled(bool enabled) override;

protected:
    MenuItemLabel() = default;

    Color3B _colorBackup = Color3B::WHITE;
    // The scale the press zoom returns to.
    float _baseScale = 1.0f;
    Color3B _disabledColor{126, 126, 126};
    Node* _label = nullptr;
};

class MenuItemSprite : public MenuItem {
public:
    // The images are children of the item with these tags.
    static constexpr int kNormalTag = 1;
    static constexpr int kSelectedTag = 2;
    static constexpr int kDisabledTag = 3;

    // Autoreleased. Every image but the normal one may be null.
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage);
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, const klMenuCallback& callback);

    // Sizes the item to the normal image.
    bool initWithNormalSprite(Node* normalImage, Node* selectedImage, Node* disabledImage,
                              const klMenuCallback& callback);

    // Each image is placed with its lower-left corner at the item's origin;
    // giving the image already held does nothing. The normal image also sets
    // the item's size (zero without one).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // Only the disabled image while disabled with one; otherwise only the
    // normal image.
    virtual void updateImagesVisibility();

protected:
    MenuItemSprite() = default;

    // Puts image in *slot as the child with tag, replacing what was there.
    void replaceImage(Node** slot, Node* image, int tag);

    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

} // namespace kiln
