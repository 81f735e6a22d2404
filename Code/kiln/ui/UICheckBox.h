/*
 * Declares a widget built from five sprites, one per Slot, and a flag that says whether the box is
 * ticked. Names, types and dirty flags sit in arrays of SLOTS entries, because loading, fitting
 * and cloning address the sprites by slot. Touches arrive in onTouchEnded(), which flips the flag
 * and reports through raise(); setSelectedState() changes it without a report.
 */
#pragma once
// The toggle: a box, a pressed box and a cross over the box, each with a
// disabled look, and a selected state that a completed tap flips, reported
// to the registered callback and target.
#include "kiln/ui/UIWidget.h"

namespace kiln {
class Sprite;
}

namespace kiln::ui {

class CheckBox : public Widget {
public:
    // Names the state just reached, not the one left: ticking an empty box sends SELECTED.
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using SEL_SelectedStateEvent = void (Ref::*)(Ref* sender, EventType type);
    using ccCheckBoxCallback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create();
    static Ref* createInstance();

    std::string getDescription() const override { return "CheckBox"; }
    bool init() override;
    // The five images share one type here; the single loaders below allow a mix.
    virtual bool init(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                      const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                      TextureResType type);

    void loadTextures(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                      const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    void setSelectedState(bool selected);
    bool getSelectedState() const { return _isSelected; }

    // Replaces the earlier callback. An empty function removes it, as raise() tests it before the
    // call.
    void addEventListener(const ccCheckBoxCallback& callback) { _checkBoxEventCallback = callback; }
    // Replaces the earlier target but leaves the callback in place, so both are told. The pointer
    // is stored without taking a reference, so the target has to outlive the box or be replaced by
    // null first.
    void addEventListener(Ref* target, SEL_SelectedStateEvent selector)
    {
        _checkBoxEventListener = target;
        _checkBoxEventSelector = selector;
    }

    void onTouchEnded(Touch* touch, Event* event) override;
    Node* getVirtualRenderer() override;
    // Reads the box sprite at each call, so initRenderer() must have run before.
    const Size& getVirtualRendererSize() const override;

    Sprite* getBackGroundRenderer() const { return _backGroundBoxRenderer; }
    Sprite* getBackGroundSelectedRenderer() const { return _backGroundSelectedBoxRenderer; }
    Sprite* getFrontCrossRenderer() const { return _frontCrossRenderer; }
    Sprite* getBackGroundDisabledRenderer() const { return _backGroundBoxDisabledRenderer; }
    Sprite* getFrontCrossDisabledRenderer() const { return _frontCrossDisabledRenderer; }

protected:
    CheckBox() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void adaptRenderers() override;

private:
    // The values index the arrays below and the sprite lists in the source. A new slot goes before
    // SLOTS, which doubles as the count of 5, and into each of those lists.
    enum Slot { BACKGROUND = 0, BACKGROUND_SELECTED, CROSS, BACKGROUND_DISABLED, CROSS_DISABLED, SLOTS };
    void loadSlot(Slot slot, const std::string& name, TextureResType type);
    void fitSlot(Slot slot);
    void raise(EventType type);

    Sprite* _backGroundBoxRenderer = nullptr;
    Sprite* _backGroundSelectedBoxRenderer = nullptr;
    Sprite* _frontCrossRenderer = nullptr;
    Sprite* _backGroundBoxDisabledRenderer = nullptr;
    Sprite* _frontCrossDisabledRenderer = nullptr;
    // True until init() calls setSelectedState(false). Starting with false would make that call
    // return early and leave the cross visible.
    bool _isSelected = true;
    Ref* _checkBoxEventListener = nullptr;
    SEL_SelectedStateEvent _checkBoxEventSelector = nullptr;
    ccCheckBoxCallback _checkBoxEventCallback;
    // Remembered next to the file names so that a clone can load the same images the same way.
    TextureResType _texTypes[SLOTS] = {TextureResType::LOCAL, TextureResType::LOCAL, TextureResType::LOCAL,
                                       TextureResType::LOCAL, TextureResType::LOCAL};
    // An empty entry means that the slot has never been loaded.
    std::string _fileNames[SLOTS];
    // True at the start, so the first adaptRenderers() goes through the five slots even if nothing
    // has been loaded.
    bool _adaptDirty[SLOTS] = {true, true, true, true, true};
};

} // namespace kiln::ui
