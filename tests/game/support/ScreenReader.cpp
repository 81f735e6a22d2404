/*
 * Works out what a player could see and press on the running scene, from the node tree rather than
 * from pixels. Two tests carry the rest: isShown asks whether a node hangs visibly in the running
 * scene, and shownBox cuts its box down to what the window and its ancestors' clipping leave. The
 * searches walk the tree back to front and filter through these tests; the ones for menu items by
 * point, text or picture start from the list pressable makes. A full reading goes into a Screen,
 * which can describe itself in one line. Nothing is kept between calls, and the node pointers
 * handed out are raw ones still held by the scene.
 */
#include "game/support/ScreenReader.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <typeinfo>

#include "Notifications/DialogNotification.h"
#include "Notifications/Notification.h"
#include "Notifications/PNManager.h"
#include "Scenes/MWScene.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialArrow.h"
#include "UI/MWPopup.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/LabelProtocol.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/ProtectedNode.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/extensions/ScrollView.h"
#include "kiln/math/AffineTransform.h"
#include "kiln/ui/UILayout.h"

namespace gametest {

namespace {

// The children in the order they are drawn: by local z order, those of one
// order as they were added.
std::vector<kiln::Node*> inDrawingOrder(const std::vector<kiln::Node*>& children)
{
    // Sorts a copy, so the node's own child list keeps its order. With z orders 0, -1, 0 the
    // result is the -1 child, then the two 0 children as they stood; a plain sort could swap those
    // two.
    std::vector<kiln::Node*> sorted = children;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const kiln::Node* a, const kiln::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    return sorted;
}

// A protected node holds a second list of children beside the usual one. Both are joined before
// sorting, so that one z order ranks them together; on a tie the protected child comes later, as
// if drawn in front.
std::vector<kiln::Node*> allChildren(kiln::Node* node)
{
    std::vector<kiln::Node*> children = node->getChildren();
    if (auto* protectedNode = dynamic_cast<kiln::ProtectedNode*>(node))
        children.insert(children.end(), protectedNode->getProtectedChildren().begin(),
                        protectedNode->getProtectedChildren().end());
    return inDrawingOrder(children);
}

// The content rectangle from the node's own space carried into world space. The result is an
// upright rectangle, so for a rotated node it is only the box around it.
kiln::Rect worldBoxOf(const kiln::Node* node)
{
    const kiln::Size size = node->getContentSize();
    return kiln::RectApplyAffineTransform(kiln::Rect(0, 0, size.width, size.height),
                                          node->getNodeToWorldAffineTransform());
}

std::optional<kiln::Rect> overlap(const kiln::Rect& a, const kiln::Rect& b)
{
    const float left = std::max(a.getMinX(), b.getMinX());
    const float right = std::min(a.getMaxX(), b.getMaxX());
    const float bottom = std::max(a.getMinY(), b.getMinY());
    const float top = std::min(a.getMaxY(), b.getMaxY());
    // Edges that merely touch do not overlap: spans 0 to 100 and 100 to 150 give left = right =
    // 100, so no box. A node of no width or height therefore gets no shown box either, which
    // pressable has to allow for.
    if (right <= left || top <= bottom)
        return std::nullopt;
    return kiln::Rect(left, bottom, right - left, top - bottom);
}

// The part of the screen an ancestor lets its children show in, when it
// clips them.
std::optional<kiln::Rect> clipOf(const kiln::Node* node)
{
    // Each test also asks whether clipping is switched on, so a scroll view or layout that does
    // not clip falls through and limits nothing.
    if (auto* scroll = dynamic_cast<const kiln::extension::ScrollView*>(node); scroll && scroll->isClippingToBounds())
        return scroll->getViewRect();
    if (auto* layout = dynamic_cast<const kiln::ui::Layout*>(node); layout && layout->isClippingEnabled())
        return worldBoxOf(node);
    if (auto* clipping = dynamic_cast<const kiln::ClippingNode*>(node); clipping && clipping->getStencil()) {
        // The stencil has no parent of its own: it is drawn in the clipping
        // node's space.
        const kiln::Node* stencil = clipping->getStencil();
        if (stencil->getParent())
            return worldBoxOf(stencil);
        // Stencil to clipping node first, then clipping node to world: the order of the two
        // transforms matters, as swapping them would misplace the clip whenever either one scales
        // or rotates.
        const kiln::Size size = stencil->getContentSize();
        return kiln::RectApplyAffineTransform(
            kiln::Rect(0, 0, size.width, size.height),
            kiln::AffineTransformConcat(stencil->getNodeToParentAffineTransform(),
                                        clipping->getNodeToWorldAffineTransform()));
    }
    return std::nullopt;
}

// Tests the protocol rather than kiln::Label, so other kinds of text node count too. texts,
// textsOf and dump go by this, while labels returns kiln::Label nodes only.
bool isLabel(const kiln::Node* node)
{
    return dynamic_cast<const kiln::LabelProtocol*>(node) != nullptr;
}

std::string textOf(const kiln::Node* node)
{
    if (auto* label = dynamic_cast<const kiln::LabelProtocol*>(node))
        return label->getString();
    return {};
}

std::string className(const kiln::Node* node)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : typeid(*node).name();
    // The demangled name is allocated with malloc and belongs to the caller; it has been copied
    // into the string by now. On failure the pointer is null, which free accepts.
    std::free(readable);
    return name;
}

// Whether the node is the popup's or drawn in front of it (a child of the
// scene above the popup's own place).
bool coveredBy(const kiln::Node* node, const kiln::Node* popup)
{
    // Climbs from the node to the ancestor that shares the popup's parent, because only siblings'
    // z orders can be compared. With the popup at 10, a finger inside a sibling at 20 counts as in
    // front; inside a sibling at 10 it does not, whichever was added later.
    const kiln::Node* below = nullptr;
    for (const kiln::Node* at = node; at; at = at->getParent()) {
        if (at == popup)
            return true;
        if (at->getParent() == popup->getParent() && at->getParent())
            below = at;
    }
    return below && below->getLocalZOrder() > popup->getLocalZOrder();
}

} // namespace

// Uses the Director without testing it, so callers establish it first: shownBox through isShown,
// pressable and read by their own checks.
kiln::Rect ScreenReader::window()
{
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    return kiln::Rect(0, 0, win.width, win.height);
}

// Every step from the node up to the running scene must be visible and have a scale other than
// zero. Opacity and position are not looked at: a fully transparent node or one outside the window
// still passes, and callers that care test for that themselves.
bool ScreenReader::isShown(const kiln::Node* node)
{
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!node || !scene || !node->isRunning())
        return false;
    for (const kiln::Node* at = node; at; at = at->getParent()) {
        if (!at->isVisible() || at->getScaleX() == 0 || at->getScaleY() == 0)
            return false;
        if (at == scene)
            return true;
    }
    // The parents ran out before the running scene was met, so the node belongs to some other
    // tree.
    return false;
}

std::optional<kiln::Rect> ScreenReader::shownBox(const kiln::Node* node)
{
    if (!isShown(node))
        return std::nullopt;
    // Starts from the window and narrows with each clipping ancestor, stopping once nothing is
    // left. In a window 1000 wide, a node spanning 900 to 1100 is cut to 900 to 1000; a scroll
    // view ending at 950 leaves 900 to 950, and one ending at 900 leaves nothing. The node's own
    // clipping is not applied, since it limits its children.
    std::optional<kiln::Rect> box = overlap(worldBoxOf(node), window());
    for (const kiln::Node* at = node->getParent(); at && box; at = at->getParent())
        if (const std::optional<kiln::Rect> clip = clipOf(at))
            box = overlap(*box, *clip);
    return box;
}

// Visits in painting order: children with a negative z order, the node itself, then the rest, so a
// later visit lies further in front. An invisible node ends its whole branch. Only visibility from
// the root downwards is checked, so visitors that need the node to be on screen must call
// shownBox.
void ScreenReader::walkShown(kiln::Node* root, const std::function<void(kiln::Node*)>& visit)
{
    if (!root || !root->isVisible())
        return;
    const std::vector<kiln::Node*> children = allChildren(root);
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        walkShown(children[i], visit);
    visit(root);
    for (; i < children.size(); ++i)
        walkShown(children[i], visit);
}

// Lists what would hear a touch, back to front. Being covered by something in front does not
// remove a node from the list; the order is what tells a caller which one lies on top.
std::vector<SeenNode> ScreenReader::pressable(kiln::Node* root)
{
    std::vector<SeenNode> found;
    kiln::Director* director = kiln::Director::getInstance();
    if (!root || !director)
        return found;
    // Taken once before the walk, so every node is judged against the same set of listeners.
    const std::vector<kiln::Node*> targets = director->getEventDispatcher()->touchTargets();
    auto hears = [&targets](kiln::Node* node) { return std::find(targets.begin(), targets.end(), node) != targets.end(); };
    walkShown(root, [&](kiln::Node* node) {
        if (auto* item = dynamic_cast<kiln::MenuItem*>(node)) {
            // Touches for an item are heard by its menu, so the item counts only if it is enabled
            // and its parent is an enabled menu among the targets. The menu itself is left out
            // below, as its items stand for it.
            auto* menu = dynamic_cast<kiln::Menu*>(item->getParent());
            if (!item->isEnabled() || !menu || !menu->isEnabled() || !hears(menu))
                return;
        } else if (dynamic_cast<kiln::Menu*>(node) || !hears(node)) {
            return;
        }
        if (const std::optional<kiln::Rect> box = shownBox(node))
            found.push_back({node, *box});
        else if (node->getContentSize().width == 0 && node->getContentSize().height == 0 && isShown(node))
            // A layer of no size that hears touches hears them everywhere.
            found.push_back({node, window()});
    });
    return found;
}

std::vector<SeenNode> ScreenReader::pressableItems(kiln::Node* root)
{
    std::vector<SeenNode> items;
    for (const SeenNode& seen : pressable(root))
        if (dynamic_cast<kiln::MenuItem*>(seen.node))
            items.push_back(seen);
    return items;
}

std::optional<SeenNode> ScreenReader::pressableItemAt(kiln::Node* root, kiln::Vec2 point)
{
    const std::vector<SeenNode> items = pressableItems(root);
    // Searched from the end because the last item in drawing order is the front one. The boxes are
    // already clipped, so a point on a scrolled-away part of an item misses it.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->box.containsPoint(point))
            return *it;
    return std::nullopt;
}

// Labels with an empty string are included here, unlike in texts.
std::vector<kiln::Label*> ScreenReader::labels(kiln::Node* root)
{
    std::vector<kiln::Label*> found;
    walkShown(root, [&](kiln::Node* node) {
        if (auto* label = dynamic_cast<kiln::Label*>(node); label && shownBox(node))
            found.push_back(label);
    });
    return found;
}

std::vector<std::string> ScreenReader::texts(kiln::Node* root)
{
    std::vector<std::string> found;
    walkShown(root, [&](kiln::Node* node) {
        if (isLabel(node) && !textOf(node).empty() && shownBox(node))
            found.push_back(textOf(node));
    });
    return found;
}

// Does not ask for a shown box, so a text inside the node counts even when it is clipped or off
// the window. This lets itemWithText recognise a button of which only a part is in view.
std::vector<std::string> ScreenReader::textsOf(kiln::Node* node)
{
    std::vector<std::string> found;
    walkShown(node, [&](kiln::Node* at) {
        if (isLabel(at) && !textOf(at).empty())
            found.push_back(textOf(at));
    });
    return found;
}

bool ScreenReader::showsText(kiln::Node* root, const std::string& part)
{
    for (const std::string& text : texts(root))
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

// The part must lie within a single label; words split over two labels do not match. If several
// items match, the rearmost is returned, the opposite of pressableItemAt.
std::optional<SeenNode> ScreenReader::itemWithText(kiln::Node* root, const std::string& part)
{
    for (const SeenNode& item : pressableItems(root))
        for (const std::string& text : textsOf(item.node))
            if (text.find(part) != std::string::npos)
                return item;
    return std::nullopt;
}

namespace {

// The same part of a sheet (a frame's rectangle, to half a point).
bool samePartOfSheet(const kiln::Rect& drawn, const kiln::Rect& picture)
{
    // The differences must stay under half a point: an origin of 128.3 matches 128, while 128.5
    // does not.
    return std::abs(drawn.origin.x - picture.origin.x) < 0.5f && std::abs(drawn.origin.y - picture.origin.y) < 0.5f &&
           std::abs(drawn.size.width - picture.size.width) < 0.5f;
}

} // namespace

bool ScreenReader::drawsPicture(const kiln::Node* node, const std::string& frameName)
{
    auto* sprite = dynamic_cast<const kiln::Sprite*>(node);
    kiln::SpriteFrame* frame = sprite ? kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName) : nullptr;
    // The texture is compared first, because frames on different sheets can have the same
    // rectangle. A frame name the cache does not know gives false.
    if (!frame || sprite->getTexture() != frame->getTexture())
        return false;
    return samePartOfSheet(sprite->getTextureRect(), frame->getRect());
}

bool ScreenReader::drawSamePicture(const kiln::Node* one, const kiln::Node* other)
{
    auto* a = dynamic_cast<const kiln::Sprite*>(one);
    auto* b = dynamic_cast<const kiln::Sprite*>(other);
    // Without the test for a texture, two sprites that both have none would compare equal.
    if (!a || !b || !a->getTexture() || a->getTexture() != b->getTexture())
        return false;
    return samePartOfSheet(a->getTextureRect(), b->getTextureRect());
}

std::vector<kiln::Node*> ScreenReader::showingPicture(kiln::Node* root, const std::string& frameName,
                                                      bool offScreenToo)
{
    std::vector<kiln::Node*> found;
    walkShown(root, [&](kiln::Node* node) {
        // With offScreenToo a sprite outside the window or clipped away still counts, but it must
        // be visible in the running scene either way.
        if (drawsPicture(node, frameName) && (offScreenToo ? isShown(node) : shownBox(node).has_value()))
            found.push_back(node);
    });
    return found;
}

std::optional<SeenNode> ScreenReader::itemWithPicture(kiln::Node* root, const std::string& frameName)
{
    for (const SeenNode& item : pressableItems(root)) {
        bool draws = false;
        walkShown(item.node, [&](kiln::Node* node) { draws = draws || drawsPicture(node, frameName); });
        if (draws)
            return item;
    }
    return std::nullopt;
}

// Without a running scene the Screen comes back with its defaults. The popups are read before the
// finger and arrows, because both are judged by whether the top popup covers them.
Screen ScreenReader::read()
{
    Screen screen;
    kiln::Director* director = kiln::Director::getInstance();
    screen.scene = director ? director->getRunningScene() : nullptr;
    if (!screen.scene)
        return screen;
    screen.sceneName = className(screen.scene);
    screen.gameScene = dynamic_cast<MWScene*>(screen.scene);
    if (screen.gameScene) {
        screen.sceneKind = screen.gameScene->GetSceneKind();
        for (MWPopup* popup : screen.gameScene->GetPopups())
            screen.popupTypes.push_back(popup->GetPopupType());
        screen.topPopup = screen.gameScene->GetTopPopup();
    }
    if (auto* notice = dynamic_cast<Notification*>(screen.scene->getChildByTag(PNManager::GetNotificationTag()));
        notice && isShown(notice)) {
        screen.notice = notice;
        auto* line = dynamic_cast<DialogNotification*>(notice);
        // A hidden dialog line is still reported as the notice, but not as a line that could be
        // tapped.
        if (line && !line->IsHidden())
            screen.line = line;
    }
    for (FingerPointer* finger : shownOfClass<FingerPointer>(screen.scene)) {
        if (finger->getOpacity() == 0 || !finger->getParent())
            continue;
        SeenFinger seen;
        seen.finger = finger;
        // A node's position is given in its parent's space, so the parent does the conversion to
        // world space.
        seen.target = finger->getParent()->convertToWorldSpace(finger->getPosition());
        // A hand under the popup in front points at nothing the player can
        // touch; one off the screen (on a part of the map scrolled away) is
        // brought into view first.
        if (screen.topPopup && !coveredBy(finger, screen.topPopup))
            continue;
        seen.onScreen = window().containsPoint(seen.target);
        seen.gesture = finger->GetAnimationType();
        // The hand's own loop runs on the hand; the finger node moves only
        // while it glides to its place or fades.
        seen.settled = finger->getNumberOfRunningActions() == 0;
        // Each finger that passes replaces the one before, so the last one found is reported.
        screen.finger = seen;
    }
    for (TutorialArrow* arrow : shownOfClass<TutorialArrow>(screen.scene))
        if (arrow->getOpacity() > 0 && arrow->getParent() && (!screen.topPopup || coveredBy(arrow, screen.topPopup))) {
            const kiln::Vec2 tip = arrow->getParent()->convertToWorldSpace(arrow->getPosition());
            // An arrow is recorded as a point, its position in the world, in a box of no size.
            screen.arrows.push_back({arrow, kiln::Rect(tip.x, tip.y, 0, 0)});
        }
    // A full-window layer drawn over the game's own nodes that takes
    // touches (the terms kit's screens are such layers).
    for (kiln::Node* child : allChildren(screen.scene))
        if (child->isVisible() && child->getLocalZOrder() >= 0 && className(child).find("ViewController") != std::string::npos)
            screen.overlay = child;
    return screen;
}

std::string Screen::describe() const
{
    std::ostringstream out;
    out << (sceneName.empty() ? "no scene" : sceneName);
    if (sceneKind >= 0)
        out << " (kind " << sceneKind << ")";
    if (topPopup)
        out << ", top popup " << topPopup->GetPopupType() << " (" << className(topPopup) << ")";
    // A single popup is already named as the top one, so the list appears only when there are
    // several.
    if (popupTypes.size() > 1) {
        out << ", popups";
        for (int type : popupTypes)
            out << " " << type;
    }
    if (notice)
        out << ", notice " << notice->GetTypeId();
    if (finger) {
        out << ", finger at (" << static_cast<int>(finger->target.x) << ", " << static_cast<int>(finger->target.y) << ") on";
        // Names the finger's ancestors from the innermost outwards, stopping before the scene, to
        // tell what it is attached to.
        for (const kiln::Node* at = finger->finger->getParent(); at && at != scene; at = at->getParent())
            out << " " << className(at);
    }
    if (overlay)
        out << ", overlay " << className(overlay);
    return out.str();
}

std::string ScreenReader::dump(kiln::Node* root, int maxLines)
{
    std::ostringstream out;
    int lines = 0;
    std::function<void(kiln::Node*, int)> walk = [&](kiln::Node* node, int depth) {
        // Checked on entry to every node, so once the limit is reached the remaining branches
        // return at once.
        if (!node->isVisible() || lines >= maxLines)
            return;
        // A node without a shown box is not printed, but its children are still walked, since a
        // child can reach into the window when its parent does not.
        const std::optional<kiln::Rect> box = shownBox(node);
        // The engine's plain nodes only where they hold a text or take a
        // press; every node of the game's own classes (a map's sites, a
        // board's pieces) is listed.
        const bool interesting = box && (isLabel(node) || dynamic_cast<kiln::MenuItem*>(node) || depth < 3 ||
                                         className(node).rfind("kiln::", 0) != 0);
        if (interesting) {
            char line[256];
            // Indents two spaces per level, six at depth 3. A line too long for the buffer is cut
            // off; the label's text is streamed separately and so stays whole.
            std::snprintf(line, sizeof line, "%*s%s tag %d [%.0f,%.0f %.0fx%.0f]", depth * 2, "",
                          className(node).c_str(), node->getTag(), box->origin.x, box->origin.y, box->size.width,
                          box->size.height);
            out << line;
            if (isLabel(node))
                out << " \"" << textOf(node) << "\"";
            out << "\n";
            ++lines;
        }
        for (kiln::Node* child : allChildren(node))
            walk(child, depth + 1);
    };
    if (root)
        walk(root, 0);
    return out.str();
}

} // namespace gametest
