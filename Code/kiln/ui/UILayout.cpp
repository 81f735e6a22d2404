/*
 * Runs a container widget that places its children, draws a background, clips its content and
 * moves the focus among its children. Changes to children, size or layout type only mark
 * _doLayoutDirty; the placing happens in doLayout(), which sortAllChildren() calls after sorting.
 * visit() picks the plain, stencil or scissor path, and the scissor path queues callbacks that set
 * and restore the GL box around the content. A focus search enters at findNextFocusedWidget() and
 * goes down into children, along the row or column, or out to the parent, with layouts calling
 * each other under a depth limit.
 */
#include "kiln/ui/UILayout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "kiln/2d/DrawNode.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/platform/GLView.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/extensions/Scale9Sprite.h"
#include "kiln/ui/UILayoutExecutant.h"
#include "kiln/ui/UIScale9Renderer.h"

namespace kiln::ui {

Layout::Layout()
{
    // The default search. passFocusToChild() has it replaced by chooseChildSearch() before each
    // use.
    onPassFocusToChild = [this](FocusDirection direction, Widget* base) { return findNearestChildIndex(direction, base); };
    setAnchorPoint(Vec2::ZERO);
}

Layout::~Layout()
{
    // Neither object is a child of the node, so the references taken in setClippingEnabled() and
    // setLayoutType() are given back here.
    safeRelease(_clippingStencil);
    safeRelease(_curLayoutExecutant);
}

Layout* Layout::create()
{
    return initAndAutorelease(new (std::nothrow) Layout());
}

Ref* Layout::createInstance()
{
    return create();
}

bool Layout::init()
{
    // Goes straight to ProtectedNode::init() and does its own setup instead of calling
    // Widget::init(). A step added to Widget::init() therefore does not reach layouts by itself.
    if (!ProtectedNode::init())
        return false;
    initRenderer();
    setBright(true);
    ignoreContentAdaptWithSize(false);
    setSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void Layout::onEnter()
{
    Widget::onEnter();
    // The stencil is not in the child lists, so entering and leaving the stage have to be
    // forwarded to it by hand, here and in onExit().
    if (_clippingStencil)
        _clippingStencil->onEnter();
    _doLayoutDirty = true;
    _clippingRectDirty = true;
}

void Layout::onExit()
{
    Widget::onExit();
    if (_clippingStencil)
        _clippingStencil->onExit();
}

// Children ------------------------------------------------------------------

void Layout::addChild(Node* child)
{
    // The null test is needed before the child's own z-order and tag are read.
    if (child)
        addChild(child, child->getLocalZOrder(), child->getTag());
}

void Layout::addChild(Node* child, int localZOrder)
{
    if (child)
        addChild(child, localZOrder, child->getTag());
}

void Layout::addChild(Node* child, int localZOrder, int tag)
{
    // Supplied before the child is added, so the parameter is in place when a layout pass first
    // sees the child. Nodes that are not widgets get none.
    if (auto* widget = dynamic_cast<Widget*>(child))
        supplyLayoutParameter(widget);
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

void Layout::supplyLayoutParameter(Widget* widget)
{
    switch (_layoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
        // A parameter of the fitting class is kept as the caller set it; a default is made only
        // where that class is missing.
        if (!dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter(LayoutParameter::Type::LINEAR)))
            widget->setLayoutParameter(LinearLayoutParameter::create());
        break;
    case Type::RELATIVE:
        if (!dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter(LayoutParameter::Type::RELATIVE)))
            widget->setLayoutParameter(RelativeLayoutParameter::create());
        break;
    default: break;
    }
}

void Layout::setLayoutType(Type type)
{
    _layoutType = type;
    // The old executant is released and the pointer cleared first, because types outside the
    // switch have none and doLayout() tests for null.
    safeRelease(_curLayoutExecutant);
    _curLayoutExecutant = nullptr;
    switch (type) {
    case Type::VERTICAL: _curLayoutExecutant = LinearVerticalLayoutExecutant::create(); break;
    case Type::HORIZONTAL: _curLayoutExecutant = LinearHorizontalLayoutExecutant::create(); break;
    case Type::RELATIVE: _curLayoutExecutant = RelativeLayoutExecutant::create(); break;
    default: break;
    }
    // This reference is paired with the release at the next change of type or in the destructor.
    safeRetain(_curLayoutExecutant);
    // Children added under the former type may lack the parameter class the new type looks for.
    for (Node* child : _children) {
        if (auto* widget = dynamic_cast<Widget*>(child))
            supplyLayoutParameter(widget);
    }
    _doLayoutDirty = true;
}

// Returns at once unless something has marked the layout dirty, so it is cheap to call after a
// sort. Without an executant the children stay where they are, but the mark is still cleared.
void Layout::doLayout()
{
    if (!_doLayoutDirty)
        return;
    if (_curLayoutExecutant) {
        // The copy keeps every child alive through the pass.
        std::vector<Node*> children = _children;
        for (Node* child : children)
            child->retain();
        _curLayoutExecutant->doLayout(_size, children);
        for (Node* child : children)
            child->release();
    }
    // Cleared after the pass, so marks set on this layout while the executant moves things do not
    // cause another round.
    _doLayoutDirty = false;
}

void Layout::sortAllChildren()
{
    // Sorting comes first because the executant is handed the children in list order.
    Widget::sortAllChildren();
    doLayout();
}

// Brings everything that is derived from _size up to date. A plain background image is only
// centred again and keeps its own size, while a nine-slice one is also stretched to the layout.
void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    setStencilClippingSize();
    _doLayoutDirty = true;
    _clippingRectDirty = true;
    if (_backGroundImage) {
        _backGroundImage->setPosition(Vec2(_size.width / 2.0f, _size.height / 2.0f));
        if (_backGroundScale9Enabled)
            static_cast<extension::Scale9Sprite*>(_backGroundImage)->setPreferredSize(_size);
    }
    if (_colorRender)
        _colorRender->setContentSize(_size);
    if (_gradientRender)
        _gradientRender->setContentSize(_size);
}

// Background ----------------------------------------------------------------

void Layout::setBackGroundColorType(BackGroundColorType type)
{
    if (_colorType == type)
        return;
    // The old type's layer goes before the new one is made, so there is at most one colour layer
    // at a time.
    switch (_colorType) {
    case BackGroundColorType::NONE:
        if (_colorRender) {
            removeProtectedChild(_colorRender, true);
            _colorRender = nullptr;
        }
        if (_gradientRender) {
            removeProtectedChild(_gradientRender, true);
            _gradientRender = nullptr;
        }
        break;
    case BackGroundColorType::SOLID:
        if (_colorRender) {
            removeProtectedChild(_colorRender, true);
            _colorRender = nullptr;
        }
        break;
    case BackGroundColorType::GRADIENT:
        if (_gradientRender) {
            removeProtectedChild(_gradientRender, true);
            _gradientRender = nullptr;
        }
        break;
    }
    _colorType = type;
    switch (type) {
    case BackGroundColorType::SOLID:
        _colorRender = LayerColor::create();
        // A new layer takes over the stored values, so colours and opacity set while there was no
        // layer are not lost.
        _colorRender->setContentSize(_size);
        _colorRender->setOpacity(_colorOpacity);
        _colorRender->setColor(_solidColor);
        // One step below the background image, which sits at -1, so the colour lies behind it.
        addProtectedChild(_colorRender, -2, -1);
        break;
    case BackGroundColorType::GRADIENT:
        _gradientRender = LayerGradient::create();
        _gradientRender->setContentSize(_size);
        _gradientRender->setOpacity(_colorOpacity);
        _gradientRender->setStartColor(_gradientStartColor);
        _gradientRender->setEndColor(_gradientEndColor);
        _gradientRender->setVector(_alongVector);
        addProtectedChild(_gradientRender, -2, -1);
        break;
    default: break;
    }
}

void Layout::setBackGroundColor(const Color3B& color)
{
    _solidColor = color;
    if (_colorRender)
        _colorRender->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor)
{
    _gradientStartColor = startColor;
    _gradientEndColor = endColor;
    if (_gradientRender) {
        _gradientRender->setStartColor(startColor);
        _gradientRender->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(GLubyte opacity)
{
    _colorOpacity = opacity;
    // The opacity is shared by the solid and the gradient layer, and goes to the one the present
    // type uses. With type NONE it is just remembered.
    if (_colorType == BackGroundColorType::SOLID && _colorRender)
        _colorRender->setOpacity(opacity);
    else if (_colorType == BackGroundColorType::GRADIENT && _gradientRender)
        _gradientRender->setOpacity(opacity);
}

void Layout::setBackGroundColorVector(const Vec2& vector)
{
    _alongVector = vector;
    if (_gradientRender)
        _gradientRender->setVector(vector);
}

void Layout::addBackGroundImage()
{
    // The class made here must match _backGroundScale9Enabled, because later code casts by that
    // flag alone.
    if (_backGroundScale9Enabled) {
        extension::Scale9Sprite* image = extension::Scale9Sprite::create();
        image->setPreferredSize(_size);
        _backGroundImage = image;
    } else {
        _backGroundImage = Sprite::create();
    }
    addProtectedChild(_backGroundImage, -1, -1);
    _backGroundImage->setPosition(Vec2(_size.width / 2.0f, _size.height / 2.0f));
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType)
{
    // An empty name leaves the present image in place; it does not remove it.
    if (fileName.empty())
        return;
    if (!_backGroundImage)
        addBackGroundImage();
    _backGroundImageFileName = fileName;
    _bgImageTexType = texType;
    scale9::loadTexture(_backGroundImage, _backGroundScale9Enabled, fileName, texType);
    if (_backGroundScale9Enabled)
        static_cast<extension::Scale9Sprite*>(_backGroundImage)->setPreferredSize(_size);
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
    _backGroundImage->setPosition(Vec2(_size.width / 2.0f, _size.height / 2.0f));
    // Set again after each load, because the renderer may be new and both setters can have run
    // before it existed.
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
}

void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    if (_backGroundScale9Enabled == enabled)
        return;
    // The old renderer has the wrong class for the new flag, so it is removed and then rebuilt
    // from the stored name, type and insets.
    if (_backGroundImage) {
        removeProtectedChild(_backGroundImage, true);
        _backGroundImage = nullptr;
    }
    _backGroundScale9Enabled = enabled;
    addBackGroundImage();
    setBackGroundImage(_backGroundImageFileName, _bgImageTexType);
    setBackGroundImageCapInsets(_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets)
{
    _backGroundImageCapInsets = capInsets;
    if (_backGroundScale9Enabled && _backGroundImage)
        static_cast<extension::Scale9Sprite*>(_backGroundImage)->setCapInsets(capInsets);
}

void Layout::setBackGroundImageColor(const Color3B& color)
{
    _backGroundImageColor = color;
    if (_backGroundImage)
        _backGroundImage->setColor(color);
}

void Layout::setBackGroundImageOpacity(GLubyte opacity)
{
    _backGroundImageOpacity = opacity;
    if (_backGroundImage)
        _backGroundImage->setOpacity(opacity);
}

// Clipping ------------------------------------------------------------------

void Layout::setClippingEnabled(bool enabled)
{
    if (enabled == _clippingEnabled)
        return;
    _clippingEnabled = enabled;
    // Scissor clipping needs no object of its own, so the flag is enough. The stencil type also
    // has to build or drop its mask node.
    if (_clippingType != ClippingType::STENCIL)
        return;
    if (enabled) {
        _clippingStencil = DrawNode::create();
        // A layout already on stage has had its own onEnter(), so the new mask has to catch up
        // here. Otherwise Layout::onEnter() does it later.
        if (_running)
            _clippingStencil->onEnter();
        _clippingStencil->retain();
        // Comes last because it returns without drawing unless the flag is set and the mask
        // exists.
        setStencilClippingSize();
    } else if (_clippingStencil) {
        if (_running)
            _clippingStencil->onExit();
        _clippingStencil->release();
        _clippingStencil = nullptr;
    }
}

void Layout::setClippingType(ClippingType type)
{
    if (type == _clippingType)
        return;
    // Clipping is switched off under the old type and back on under the new one, so the mask is
    // released or created as needed. Going from STENCIL to SCISSOR, the first call drops the mask
    // and the last merely sets the flag.
    const bool clipping = isClippingEnabled();
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(clipping);
}

void Layout::setStencilClippingSize()
{
    // onSizeChanged() calls this for layouts of any kind, so it has to return quietly when no mask
    // is in use.
    if (!_clippingEnabled || _clippingType != ClippingType::STENCIL || !_clippingStencil)
        return;
    // The rectangle runs from the local origin to _size; clear() drops the previous one before it
    // is drawn.
    const Vec2 corners[] = {Vec2::ZERO, Vec2(_size.width, 0), Vec2(_size.width, _size.height), Vec2(0, _size.height)};
    const Color4F green(0, 1, 0, 1);
    _clippingStencil->clear();
    _clippingStencil->drawPolygon(corners, 4, green, 0, green);
}

const Rect& Layout::getClippingRect()
{
    // Recomputed at every call: the box follows a layout (or an ancestor)
    // that moves, not only one that is resized or re-entered.
    const Vec2 worldPos = convertToWorldSpace(Vec2::ZERO);
    // The scale terms turn local size into world size: a width of 100 under a world scale of 2
    // gives a box 200 wide.
    const AffineTransform t = getNodeToWorldAffineTransform();
    const float scissorWidth = _size.width * t.a;
    const float scissorHeight = _size.height * t.d;

    // Looks for the nearest clipping layout but stops at the first parent that is not a layout. A
    // clipping layout beyond such a node is covered in onBeforeVisitScissor(), which overlaps the
    // new box with the active one.
    _clippingParent = nullptr;
    for (Node* parent = _parent; parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (!layout)
            break;
        if (layout->isClippingEnabled()) {
            _clippingParent = layout;
            break;
        }
    }

    // The local origin is already the lower-left corner of the box.
    float x = worldPos.x;
    float y = worldPos.y;
    float width = scissorWidth;
    float height = scissorHeight;
    if (_clippingParent) {
        // This recursion returns a box already cut by the parent's own clipping parent, so the
        // result lies inside the whole chain.
        const Rect p = _clippingParent->getClippingRect();
        // With a parent box from 50 to 150 and an own box from 30 to 130, leftOffset is -20, so x
        // becomes 50 and width 80. rightOffset is 130 - 150 = -20 and cuts nothing, which leaves
        // 50 to 130.
        const float leftOffset = worldPos.x - p.origin.x;
        if (leftOffset < 0) {
            x = p.origin.x;
            width += leftOffset;
        }
        const float rightOffset = (worldPos.x + scissorWidth) - (p.origin.x + p.size.width);
        if (rightOffset > 0)
            width -= rightOffset;
        const float topOffset = (worldPos.y + scissorHeight) - (p.origin.y + p.size.height);
        if (topOffset > 0)
            height -= topOffset;
        const float bottomOffset = worldPos.y - p.origin.y;
        if (bottomOffset < 0) {
            y = p.origin.y;
            height += bottomOffset;
        }
        // Boxes that do not meet come out negative: an own box from 200 to 240 beside a parent
        // ending at 150 gives 40 - 90 = -50, which becomes 0.
        width = std::max(width, 0.0f);
        height = std::max(height, 0.0f);
    }
    _clippingRect = Rect(x, y, width, height);
    _clippingRectDirty = false;
    return _clippingRect;
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible)
        return;
    // Comes ahead of the three paths, so the renderers are fitted before they are drawn.
    adaptRenderers();
    if (!_clippingEnabled) {
        ProtectedNode::visit(renderer, parentTransform, parentTransformUpdated);
        return;
    }
    switch (_clippingType) {
    case ClippingType::STENCIL: stencilClippingVisit(renderer, parentTransform, parentTransformUpdated); break;
    case ClippingType::SCISSOR: scissorClippingVisit(renderer, parentTransform, parentTransformUpdated); break;
    default: break;
    }
}

void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible)
        return;
    // beginVisit() and endVisit() have to stay paired around the pass. The lambda below captures
    // its locals by reference, so it must run before this method returns and cannot be put off to
    // a queued command.
    const bool dirty = beginVisit(parentTransform, parentTransformUpdated);
    // The same pass as a clipping node's, so that layouts and clipping nodes
    // share one layer counter and nest inside each other.
    _stencilPass.visit(renderer, _globalZOrder, _clippingStencil, _modelViewTransform, dirty,
                       [&] { visitBothListsAndDraw(renderer, dirty); });
    endVisit();
}

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    // The GL calls are queued rather than made here: the first command sets the box, the content's
    // commands follow, and the last command restores. They must be added in that order. Both are
    // members because the renderer is given pointers that have to outlive this call.
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.func = [this] { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCmdScissor);
    ProtectedNode::visit(renderer, parentTransform, parentTransformUpdated);
    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.func = [this] { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

void Layout::onBeforeVisitScissor()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    // Saved before the own box overwrites it, for onAfterVisitScissor() to put back. Each layout
    // has its own saved set, so nested layouts do not overwrite each other's.
    _savedScissorEnabled = glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    glGetIntegerv(GL_SCISSOR_BOX, _savedScissorBox);
    const Rect r = getClippingRect();
    glEnable(GL_SCISSOR_TEST);
    if (view)
        view->setScissorInPoints(r.origin.x, r.origin.y, r.size.width, r.size.height);
    if (!_savedScissorEnabled)
        return;
    // Inside an enclosing scissor box (a clipping layout further up, maybe
    // across plain nodes) draw only where both boxes overlap.
    GLint box[4] = {};
    // Read back from GL, so that the view's conversion from points is included and both boxes are
    // in the same units.
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // A box of 10, 10, 100, 100 inside a saved one of 50, 0, 100, 60 leaves 50, 10, 60, 50. The
    // test against 0 covers boxes that do not meet, as glScissor() rejects a negative size.
    const GLint x0 = std::max(box[0], _savedScissorBox[0]);
    const GLint y0 = std::max(box[1], _savedScissorBox[1]);
    const GLint x1 = std::min(box[0] + box[2], _savedScissorBox[0] + _savedScissorBox[2]);
    const GLint y1 = std::min(box[1] + box[3], _savedScissorBox[1] + _savedScissorBox[3]);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Layout::onAfterVisitScissor()
{
    // The enclosing box and switch come back, so that an enclosing clipping
    // layout's later children stay clipped.
    glScissor(_savedScissorBox[0], _savedScissorBox[1], _savedScissorBox[2], _savedScissorBox[3]);
    if (_savedScissorEnabled)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

// Cloning -------------------------------------------------------------------

Widget* Layout::createCloneInstance()
{
    return Layout::create();
}

void Layout::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Layout*>(widget);
    if (!model)
        return;
    // The mode comes before the image, so that the image is loaded into a renderer of the right
    // class.
    setBackGroundImageScale9Enabled(model->_backGroundScale9Enabled);
    setBackGroundImage(model->_backGroundImageFileName, model->_bgImageTexType);
    setBackGroundImageCapInsets(model->_backGroundImageCapInsets);
    // The type goes first, so the setters below also reach the layer it creates.
    setBackGroundColorType(model->_colorType);
    setBackGroundColor(model->_solidColor);
    setBackGroundColor(model->_gradientStartColor, model->_gradientEndColor);
    setBackGroundColorOpacity(model->_colorOpacity);
    setBackGroundColorVector(model->_alongVector);
    setLayoutType(model->getLayoutType());
    // The flag may come before the type, because setClippingType() carries it over to the new
    // type.
    setClippingEnabled(model->_clippingEnabled);
    setClippingType(model->_clippingType);
    _loopFocus = model->_loopFocus;
    _passFocusToChildEnabled = model->_passFocusToChildEnabled;
}

// Focus ---------------------------------------------------------------------

namespace {

// Layout focus searches call each other and the widget-level search; a tree
// that sends them round in a circle must still give an answer.
int s_layoutFocusDepth = 0;
constexpr int kMaxLayoutFocusDepth = 64;

// Counts by scope, so each way out of a search gives its level back. The 65th nested search is the
// first that tooDeep() refuses.
struct LayoutFocusGuard {
    LayoutFocusGuard() { ++s_layoutFocusDepth; }
    ~LayoutFocusGuard() { --s_layoutFocusDepth; }
    bool tooDeep() const { return s_layoutFocusDepth > kMaxLayoutFocusDepth; }
};

} // namespace

// Gives -1 for a widget that is not a direct child, a case both child walks below allow for.
int Layout::indexOfChild(Widget* widget)
{
    const auto it = std::find(_children.begin(), _children.end(), widget);
    return it == _children.end() ? -1 : static_cast<int>(it - _children.begin());
}

bool Layout::hasFocusableChild()
{
    for (Node* child : _children) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->isFocusEnabled())
            return true;
    }
    return false;
}

// Also gives 0 when no child is focusable, so the result alone proves nothing; passFocusToChild()
// asks hasFocusableChild() first.
int Layout::firstFocusableChildIndex()
{
    for (size_t i = 0; i < _children.size(); ++i) {
        auto* widget = dynamic_cast<Widget*>(_children[i]);
        if (widget && widget->isFocusEnabled())
            return static_cast<int>(i);
    }
    return 0;
}

// Searches depth first in child order and goes into layouts instead of returning them. Whether the
// widget can take focus is not asked, since chooseChildSearch() needs it just as a position.
Widget* Layout::firstNonLayoutWidget()
{
    for (Node* child : _children) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            if (Widget* found = layout->firstNonLayoutWidget())
                return found;
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            return widget;
        }
    }
    return nullptr;
}

Widget* Layout::widgetChildFromIndex(int index)
{
    const int count = static_cast<int>(_children.size());
    if (count == 0)
        return nullptr;
    // count itself is allowed: the first loop is then empty and the second starts over from the
    // front. With a widget, a sprite and a widget as children, index 1 gives the second widget and
    // index 3 the first.
    index = std::clamp(index, 0, count);
    for (int i = index; i < count; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(_children[i]))
            return widget;
    }
    for (int i = 0; i < index; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(_children[i]))
            return widget;
    }
    return nullptr;
}

// Measures the contents rather than the layout: extents are added up on both axes, nested layouts
// included, and for a row or column the cross axis is then reduced to an average.
Size Layout::getAccumulatedSize()
{
    Size total;
    int widgetCount = 0;
    for (Node* child : _children) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            const Size inner = layout->getAccumulatedSize();
            total.width += inner.width;
            total.height += inner.height;
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            ++widgetCount;
            Margin m;
            if (auto* linear = dynamic_cast<LinearLayoutParameter*>(
                    widget->getLayoutParameter(LayoutParameter::Type::LINEAR)))
                m = linear->getMargin();
            // Half of the two margins is added: a width of 100 with margins of 10 and 20 counts as
            // 115.
            total.width += widget->getSize().width + (m.left + m.right) * 0.5f;
            total.height += widget->getSize().height + (m.top + m.bottom) * 0.5f;
        }
    }
    // Without widget children there is nothing to average over.
    if (widgetCount == 0)
        return _size;
    const float n = static_cast<float>(widgetCount);
    // Taking away (n - 1) / n of the sum leaves the average. Three widgets 40 high in a row add up
    // to 120, and 120 - 80 is 40.
    if (_layoutType == Type::HORIZONTAL)
        total.height -= total.height / n * (n - 1);
    else if (_layoutType == Type::VERTICAL)
        total.width -= total.width / n * (n - 1);
    return total;
}

Vec2 Layout::getWorldCenter(Widget* widget)
{
    // A layout is judged by the extent of its contents, a plain widget by its own size.
    auto* layout = dynamic_cast<Layout*>(widget);
    const Size s = layout ? layout->getAccumulatedSize() : widget->getSize();
    return widget->convertToWorldSpace(Vec2(s.width / 2.0f, s.height / 2.0f));
}

// Finds the smallest or largest distance from base to a focusable widget at any depth; nested
// layouts are entered even if they cannot take focus themselves. With no such widget the start
// value comes back, FLT_MAX or -FLT_MAX, and the callers' strict comparisons then never pick that
// layout.
float Layout::nearestDistanceTo(Layout* layout, Widget* base, bool nearest)
{
    const Vec2 bp = getWorldCenter(base);
    float best = nearest ? FLT_MAX : -FLT_MAX;
    for (Node* child : layout->_children) {
        float d = 0;
        if (auto* inner = dynamic_cast<Layout*>(child)) {
            d = nearestDistanceTo(inner, base, nearest);
        } else if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->isFocusEnabled()) {
            d = (getWorldCenter(widget) - bp).length();
        } else {
            continue;
        }
        // Fractions are dropped, so 10.2 and 10.9 both count as 10 and the earlier child keeps the
        // lead.
        d = std::trunc(d);
        if (nearest ? d < best : d > best)
            best = d;
    }
    return best;
}

int Layout::findNearestChildIndex(FocusDirection direction, Widget* base)
{
    // Without a base, or with the layout itself as base, there is no distance to compare, so the
    // first focusable child is taken.
    if (!base || base == this)
        return firstFocusableChildIndex();
    // Apart from this range test the direction plays no part here; chooseChildSearch() has already
    // used it to choose between nearest and farthest.
    if (static_cast<int>(direction) < 0 || static_cast<int>(direction) > 3)
        return 0;
    const Vec2 bp = getWorldCenter(base);
    float best = FLT_MAX;
    int found = 0;
    for (size_t i = 0; i < _children.size(); ++i) {
        auto* widget = dynamic_cast<Widget*>(_children[i]);
        if (!widget || !widget->isFocusEnabled())
            continue;
        auto* layout = dynamic_cast<Layout*>(widget);
        const float d = layout ? nearestDistanceTo(layout, base, true) : (getWorldCenter(widget) - bp).length();
        // The strict comparison lets the first of several equally near children win. Index 0 is
        // also the answer when no child qualifies.
        if (d < best) {
            best = d;
            found = static_cast<int>(i);
        }
    }
    return found;
}

// Counterpart of findNearestChildIndex() for focus that enters at the far end. It starts at
// -FLT_MAX, so even a distance of 0 can win.
int Layout::findFarthestChildIndex(FocusDirection direction, Widget* base)
{
    if (!base || base == this)
        return firstFocusableChildIndex();
    if (static_cast<int>(direction) < 0 || static_cast<int>(direction) > 3)
        return 0;
    const Vec2 bp = getWorldCenter(base);
    float best = -FLT_MAX;
    int found = 0;
    for (size_t i = 0; i < _children.size(); ++i) {
        auto* widget = dynamic_cast<Widget*>(_children[i]);
        if (!widget || !widget->isFocusEnabled())
            continue;
        auto* layout = dynamic_cast<Layout*>(widget);
        const float d = layout ? nearestDistanceTo(layout, base, false) : (getWorldCenter(widget) - bp).length();
        if (d > best) {
            best = d;
            found = static_cast<int>(i);
        }
    }
    return found;
}

void Layout::chooseChildSearch(FocusDirection direction, Widget* base)
{
    Widget* first = firstNonLayoutWidget();
    // Without a plain widget below there is nothing to compare with: keep
    // the nearest search.
    if (!base || !first) {
        onPassFocusToChild = [this](FocusDirection d, Widget* b) { return findNearestChildIndex(d, b); };
        return;
    }
    const Vec2 b = getWorldCenter(base);
    const Vec2 c = getWorldCenter(first);
    bool nearest = true;
    // Moving LEFT from a base at x 300 to contents at x 100 enters at the nearest child. From a
    // base at x 50 the contents lie on the other side, as after a wrap round, so the farthest
    // child is chosen. For UP, a larger y lies ahead.
    switch (direction) {
    case FocusDirection::LEFT: nearest = b.x > c.x; break;
    case FocusDirection::RIGHT: nearest = b.x <= c.x; break;
    case FocusDirection::UP: nearest = b.y < c.y; break;
    case FocusDirection::DOWN: nearest = b.y > c.y; break;
    }
    if (nearest)
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findNearestChildIndex(d, w); };
    else
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findFarthestChildIndex(d, w); };
}

Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current)
{
    // Answering with the layout itself tells findNextFocusedWidget() that the way down is closed,
    // and it carries on in the parent if that is a layout.
    if (!hasFocusableChild())
        return this;
    Widget* base = getCurrentFocusedWidget(true);
    chooseChildSearch(direction, base);
    const int index = onPassFocusToChild(direction, base);
    Widget* next = widgetChildFromIndex(index);
    if (!next)
        return this;
    // Sent before the search enters a nested layout, because that layout looks at isFocused() to
    // decide whether to go down or to walk along its children.
    dispatchFocusEvent(current, next);
    if (auto* layout = dynamic_cast<Layout*>(next))
        return layout->findNextFocusedWidget(direction, layout);
    return next;
}

// Tells whether the move would leave the whole chain of layouts. The first child of a row is at
// the edge for LEFT if the row itself is at the edge of its parent; for UP in a row the parent
// alone decides. The climb ends with true at the first parent that is not a layout.
bool Layout::isAtContainerEdge(Widget* widget, FocusDirection direction)
{
    auto* parent = dynamic_cast<Layout*>(widget->getParent());
    if (!parent)
        return true;
    const int i = parent->indexOfChild(widget);
    const int last = static_cast<int>(parent->_children.size()) - 1;
    const bool parentAtEdge = isAtContainerEdge(parent, direction);
    if (parent->_layoutType == Type::HORIZONTAL) {
        switch (direction) {
        case FocusDirection::LEFT: return i == 0 && parentAtEdge;
        case FocusDirection::RIGHT: return i == last && parentAtEdge;
        case FocusDirection::UP:
        case FocusDirection::DOWN: return parentAtEdge;
        }
    } else if (parent->_layoutType == Type::VERTICAL) {
        switch (direction) {
        case FocusDirection::LEFT:
        case FocusDirection::RIGHT: return parentAtEdge;
        case FocusDirection::UP: return i == 0 && parentAtEdge;
        case FocusDirection::DOWN: return i == last && parentAtEdge;
        }
    }
    // Parents that are neither rows nor columns give no order to go by, so they never count as an
    // edge.
    return false;
}

// Starts above the widget passed in, not with it. A looping row answers for LEFT and RIGHT, a
// looping column for UP and DOWN, and one that loops on the other axis is passed over. A looping
// layout of any other type ends the climb with false.
bool Layout::hasLoopFocusAncestor(Widget* widget, FocusDirection direction)
{
    for (auto* layout = dynamic_cast<Layout*>(widget->getParent()); layout;
         layout = dynamic_cast<Layout*>(layout->getParent())) {
        if (!layout->_loopFocus)
            continue;
        const bool horizontalMove = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
        if (layout->_layoutType == Type::HORIZONTAL) {
            if (horizontalMove)
                return true;
        } else if (layout->_layoutType == Type::VERTICAL) {
            if (!horizontalMove)
                return true;
        } else {
            return false;
        }
    }
    return false;
}

// Ends a search. A plain widget is not returned itself, because the walks may have moved current
// on to a child that refused the focus; the widget focused at present is returned instead.
Widget* Layout::focusEndStep(Widget* current)
{
    if (dynamic_cast<Layout*>(current))
        return current;
    return getCurrentFocusedWidget(false);
}

// Reached when a walk runs off the end of a layout that does not loop. If no layout above can take
// the move, the search ends here.
Widget* Layout::focusStepOut(FocusDirection direction, Widget* current)
{
    if (isAtContainerEdge(current, direction) && !hasLoopFocusAncestor(this, direction))
        return focusEndStep(current);
    dispatchFocusEvent(current, this);
    // Names the Widget version, since a plain call would enter this class's override and start in
    // the same layout again.
    return Widget::findNextFocusedWidget(direction, this);
}

Widget* Layout::focusOn(FocusDirection direction, Widget* current, Widget* next)
{
    dispatchFocusEvent(current, next);
    if (auto* layout = dynamic_cast<Layout*>(next))
        return layout->findNextFocusedWidget(direction, layout);
    return next;
}

Widget* Layout::focusPreviousChild(FocusDirection direction, Widget* current)
{
    // Each child is tried at most once: with non-widget children in the
    // list the index walk can come back to a widget already refused.
    std::vector<Widget*> tried;
    while (true) {
        // A widget that is not a child gives -1 - 1 = -2, which is treated like running off the
        // start.
        const int k = indexOfChild(current) - 1;
        Widget* next = nullptr;
        if (k >= 0) {
            next = widgetChildFromIndex(k);
        } else if (_loopFocus) {
            if (!hasFocusableChild())
                return focusEndStep(current);
            next = widgetChildFromIndex(static_cast<int>(_children.size()) - 1);
        } else {
            return focusStepOut(direction, current);
        }
        if (!next || std::find(tried.begin(), tried.end(), next) != tried.end())
            return focusEndStep(current);
        tried.push_back(next);
        if (next->isFocusEnabled())
            return focusOn(direction, current, next);
        // The refused widget becomes the new starting point, so the next round looks beyond it.
        current = next;
    }
}

Widget* Layout::focusNextChild(FocusDirection direction, Widget* current)
{
    std::vector<Widget*> tried;
    while (true) {
        const int index = indexOfChild(current);
        // A widget that is not in the list starts the walk at the first child.
        const int k = index >= 0 ? index + 1 : 0;
        Widget* next = nullptr;
        if (k < static_cast<int>(_children.size())) {
            next = widgetChildFromIndex(k);
            if (!next)
                return current;
        } else if (_loopFocus) {
            if (!hasFocusableChild())
                return focusEndStep(current);
            // Cannot be null, because hasFocusableChild() has just found a widget among the
            // children.
            next = widgetChildFromIndex(0);
        } else {
            return focusStepOut(direction, current);
        }
        if (std::find(tried.begin(), tried.end(), next) != tried.end())
            return focusEndStep(current);
        tried.push_back(next);
        if (next->isFocusEnabled())
            return focusOn(direction, current, next);
        current = next;
    }
}

// Works in two roles. A layout that has the focus passes it down to a child, or hands the search
// to its parent when passing down is off or ends on a layout. Without the focus it looks for a
// neighbour of current along its own axis.
Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    LayoutFocusGuard guard;
    if (guard.tooDeep() || !current)
        return current;
    if (isFocused()) {
        auto* parent = dynamic_cast<Layout*>(_parent);
        if (_passFocusToChildEnabled) {
            Widget* next = passFocusToChild(direction, current);
            if (!next)
                return nullptr;
            // A layout as the result means the way down ended without reaching a plain widget, so
            // the search moves on next to this layout.
            if (parent && dynamic_cast<Layout*>(next))
                return parent->findNextFocusedWidget(direction, this);
            return next;
        }
        if (!parent)
            return this;
        return parent->findNextFocusedWidget(direction, this);
    }
    // A widget that can take the focus and does not have it yet is itself the answer; this is how
    // a search handed over from elsewhere comes to an end.
    if (!current->isFocused() && current->isFocusEnabled())
        return current;

    // Set for moves across the layout's axis, where siblings are no help: LEFT and RIGHT in a
    // column, UP and DOWN in a row. Other layout types leave it false and keep current.
    bool edgeStep = false;
    if (_layoutType == Type::VERTICAL) {
        switch (direction) {
        case FocusDirection::UP: return focusPreviousChild(direction, current);
        case FocusDirection::DOWN: return focusNextChild(direction, current);
        case FocusDirection::LEFT:
        case FocusDirection::RIGHT: edgeStep = true; break;
        }
    } else if (_layoutType == Type::HORIZONTAL) {
        switch (direction) {
        case FocusDirection::LEFT: return focusPreviousChild(direction, current);
        case FocusDirection::RIGHT: return focusNextChild(direction, current);
        case FocusDirection::UP:
        case FocusDirection::DOWN: edgeStep = true; break;
        }
    }
    if (!edgeStep)
        return current;
    // Steps out unless this layout is at the outer edge and nothing above loops in this direction.
    // The loop test is given current, so it begins at current's own parent, whereas focusStepOut()
    // begins above the layout.
    if (isAtContainerEdge(this, direction) && !hasLoopFocusAncestor(current, direction))
        return current;
    dispatchFocusEvent(current, this);
    return Widget::findNextFocusedWidget(direction, this);
}

} // namespace kiln::ui
