/*
 * Drawing, arranging and focus live in one object but keep separate state. Drawing enters through
 * visit, which has a stencil and a scissor variant, and the clip box sits beside a dirty flag.
 * Arranging enters through doLayout, has a dirty flag of its own that derived views can reach, and
 * works with an executant held by pointer. Focus enters through findNextFocusedWidget and is split
 * into private steps that pick a child, move along or step out.
 */
#pragma once
// The widget container: paints a solid, gradient or image background, clips
// its children to its box by stencil or scissor, and arranges its widget
// children through a layout executant (vertical, horizontal, relative).
// Scroll, list and page views derive from it. Focus moves between its
// children by direction.
#include <functional>
#include <string>

#include "kiln/renderer/CustomCommand.h"
#include "kiln/2d/StencilClipPass.h"
#include "kiln/ui/UIWidget.h"

namespace kiln {
// Held by pointer only, so the names are enough here; the stencil pass and the render commands are
// held by value and need their full headers.
class DrawNode;
class LayerColor;
class LayerGradient;
} // namespace kiln

namespace kiln::ui {

class LayoutExecutant;

class Layout : public Widget {
public:
    enum class Type { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
    enum class ClippingType { STENCIL = 0, SCISSOR = 1 };
    enum class BackGroundColorType { NONE = 0, SOLID = 1, GRADIENT = 2 };

    static Layout* create();
    static Ref* createInstance();
    ~Layout() override;

    std::string getDescription() const override { return "Layout"; }
    bool init() override;

    // An override hides the base overloads of the same name, so all three forms are declared to
    // stay callable through a Layout.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    // The default for cleanup is taken from the static type of the pointer, so an override must
    // keep the same default or calls would differ by pointer type.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    void onEnter() override;
    void onExit() override;
    // Declaring this form hides the other visit overloads of Widget; the using line brings them
    // back.
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Widget::visit;
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    virtual void doLayout();

    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    // The box children are clipped to, in world coordinates, cut by the
    // boxes of enclosing clipping layouts.
    const Rect& getClippingRect();

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    void setBackGroundColorOpacity(GLubyte opacity);
    void setBackGroundColorVector(const Vec2& vector);
    void setBackGroundImage(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    void setBackGroundImageColor(const Color3B& color);
    void setBackGroundImageOpacity(GLubyte opacity);
    // Returns a reference into this object, so copy the size if it must outlive the layout.
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    // Starts out null, as do the two render nodes below, so test the result before use.
    Node* getBackGroundImage() const { return _backGroundImage; }
    LayerColor* getColorRender() const { return _colorRender; }
    LayerGradient* getGradientRender() const { return _gradientRender; }

    // Focus.
    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChildEnabled = pass; }
    bool isPassFocusToChild() const { return _passFocusToChildEnabled; }

    // Empty unless a caller assigns it; calling an empty std::function throws, so it has to be
    // tested first.
    std::function<int(FocusDirection, Widget*)> onPassFocusToChild;

protected:
    // Protected, so outside code goes through create() while derived views can still construct
    // their base.
    Layout();

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void supplyLayoutParameter(Widget* widget);
    void setStencilClippingSize();
    void addBackGroundImage();

    // Starts true, so a container that was never arranged counts as out of date.
    bool _doLayoutDirty = true;

private:
    // Both variants take the same arguments as visit, so either can carry on the traversal.
    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated);
    void onBeforeVisitScissor();
    void onAfterVisitScissor();

    // Focus helpers.
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    void chooseChildSearch(FocusDirection direction, Widget* base);
    int findNearestChildIndex(FocusDirection direction, Widget* base);
    int findFarthestChildIndex(FocusDirection direction, Widget* base);
    float nearestDistanceTo(Layout* layout, Widget* base, bool nearest);
    Vec2 getWorldCenter(Widget* widget);
    Size getAccumulatedSize();
    int firstFocusableChildIndex();
    Widget* firstNonLayoutWidget();
    Widget* widgetChildFromIndex(int index);
    bool hasFocusableChild();
    int indexOfChild(Widget* widget);
    Widget* focusPreviousChild(FocusDirection direction, Widget* current);
    Widget* focusNextChild(FocusDirection direction, Widget* current);
    Widget* focusEndStep(Widget* current);
    Widget* focusStepOut(FocusDirection direction, Widget* current);
    Widget* focusOn(FocusDirection direction, Widget* current, Widget* next);
    // Static, so there is no implicit container: the search has to start from the widget passed
    // in.
    static bool isAtContainerEdge(Widget* widget, FocusDirection direction);
    static bool hasLoopFocusAncestor(Widget* widget, FocusDirection direction);

    bool _clippingEnabled = false;
    bool _backGroundScale9Enabled = false;
    Node* _backGroundImage = nullptr;
    std::string _backGroundImageFileName;
    Rect _backGroundImageCapInsets;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    TextureResType _bgImageTexType = TextureResType::LOCAL;
    LayerColor* _colorRender = nullptr;
    LayerGradient* _gradientRender = nullptr;
    // The solid colour and the gradient ends are separate fields, so one can be kept while the
    // other is in use.
    Color3B _solidColor = Color3B::WHITE;
    Color3B _gradientStartColor = Color3B::WHITE;
    Color3B _gradientEndColor = Color3B::WHITE;
    // Points straight down, since y grows upward.
    Vec2 _alongVector{0.0f, -1.0f};
    GLubyte _colorOpacity = 255;
    Size _backGroundImageTextureSize;
    Type _layoutType = Type::ABSOLUTE;
    ClippingType _clippingType = ClippingType::STENCIL;
    DrawNode* _clippingStencil = nullptr;
    Rect _clippingRect;
    Layout* _clippingParent = nullptr;
    // Starts true, so the empty initial rect is not mistaken for a computed one.
    bool _clippingRectDirty = true;

    StencilClipPass _stencilPass;
    bool _savedScissorEnabled = false;
    // Has the four-integer shape in which GL reports a scissor box: x, y, width, height. Scissor
    // state belongs to the whole context, not to one node.
    GLint _savedScissorBox[4] = {0, 0, 0, 0};

    Color3B _backGroundImageColor = Color3B::WHITE;
    GLubyte _backGroundImageOpacity = 255;
    // The executants' create() functions return autoreleased objects, so one kept here for longer
    // needs its own retain.
    LayoutExecutant* _curLayoutExecutant = nullptr;
    // Members rather than locals, so their storage outlasts the visit call.
    CustomCommand _beforeVisitCmdScissor;
    CustomCommand _afterVisitCmdScissor;
    bool _loopFocus = false;
    bool _passFocusToChildEnabled = true;
};

} // namespace kiln::ui
