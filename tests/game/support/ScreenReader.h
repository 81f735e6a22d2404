#pragma once
// What the screen shows, read off the running scene's node tree the way a
// player takes it in: the nodes that are drawn and on screen (every
// ancestor visible, inside the window and inside every clipping ancestor),
// those a finger can press (menu items of enabled menus, nodes whose touch
// listeners are live), the texts of the labels, the popup on top, the
// tutorial's finger and arrows, the notice in front. It reads only; it
// never touches, calls a handler or changes the game.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kiln/math/Geometry.h"
#include "kiln/math/Vec2.h"

namespace kiln {
class Label;
class MenuItem;
class Node;
class Scene;
} // namespace kiln

class DialogNotification;
class FingerPointer;
class MWPopup;
class MWScene;
class Notification;
class TutorialArrow;

namespace gametest {

// A node as the screen shows it: its box in design points (from the bottom
// left), cut to the window and its clipping ancestors.
struct SeenNode {
    kiln::Node* node = nullptr;
    kiln::Rect box;
    kiln::Vec2 middle() const { return kiln::Vec2(box.getMidX(), box.getMidY()); }
};

// The tutorial's pointing hand as shown: where its fingertip rests and
// which gesture it acts out (FingerPointer::kTap, kTouchAndHold, kSwipe).
struct SeenFinger {
    FingerPointer* finger = nullptr;
    kiln::Vec2 target;
    int gesture = 0;
    // It has stopped gliding to its place.
    bool settled = false;
    // Its fingertip is inside the window.
    bool onScreen = true;
};

struct Screen {
    kiln::Scene* scene = nullptr;
    MWScene* gameScene = nullptr;
    // The scene's kind (0 menu, 1 kingdom, 2 village, 3 to 5 boards), -1
    // for a scene of no game kind (the splash, a transition).
    int sceneKind = -1;
    std::string sceneName;
    // The popups open, bottom first; the one on top.
    std::vector<int> popupTypes;
    MWPopup* topPopup = nullptr;
    // The in-game notice in front, and the tutorial's line when it is one.
    Notification* notice = nullptr;
    DialogNotification* line = nullptr;
    std::optional<SeenFinger> finger;
    std::vector<SeenNode> arrows;
    // A full-window layer over the scene that takes every touch (the
    // terms' screens), when one shows.
    kiln::Node* overlay = nullptr;

    std::string describe() const;
};

class ScreenReader {
public:
    // The running scene as it shows now.
    static Screen read();

    // The node and every ancestor up to the running scene are visible, and
    // it is part of the running scene.
    static bool isShown(const kiln::Node* node);
    // Where the node's content shows on screen, cut to the window and its
    // clipping ancestors; nothing when it is not shown or wholly cut away.
    static std::optional<kiln::Rect> shownBox(const kiln::Node* node);

    // Every shown node under the root (the root included) of the class,
    // in drawing order (the last drawn on top).
    template <typename T>
    static std::vector<T*> shownOfClass(kiln::Node* root)
    {
        std::vector<T*> found;
        walkShown(root, [&](kiln::Node* node) {
            if (auto* typed = dynamic_cast<T*>(node))
                found.push_back(typed);
        });
        return found;
    }
    template <typename T>
    static T* firstShownOfClass(kiln::Node* root)
    {
        const std::vector<T*> found = shownOfClass<T>(root);
        return found.empty() ? nullptr : found.front();
    }

    // What a finger can press under the root: enabled menu items of
    // enabled menus that hear touches, and other nodes whose touch
    // listeners are live, each with its shown box; drawing order.
    static std::vector<SeenNode> pressable(kiln::Node* root);
    // Only the menu items among them.
    static std::vector<SeenNode> pressableItems(kiln::Node* root);
    // The front-most pressable menu item whose box holds the point.
    static std::optional<SeenNode> pressableItemAt(kiln::Node* root, kiln::Vec2 point);

    // The texts shown under the root (labels of every kind), in drawing order.
    static std::vector<std::string> texts(kiln::Node* root);
    // The shown labels under the root, with their texts.
    static std::vector<kiln::Label*> labels(kiln::Node* root);
    // Whether some shown text under the root holds the part.
    static bool showsText(kiln::Node* root, const std::string& part);
    // The pressable item whose shown texts (its own labels) hold the part.
    static std::optional<SeenNode> itemWithText(kiln::Node* root, const std::string& part);
    // Whether the sprite draws the picture of the sheets' frame of that name.
    static bool drawsPicture(const kiln::Node* node, const std::string& frameName);
    // Whether both are sprites drawing the same picture of the same sheet.
    static bool drawSamePicture(const kiln::Node* one, const kiln::Node* other);
    // The shown nodes under the root drawing the picture (with those on a
    // part of the map scrolled out of the window, when asked).
    static std::vector<kiln::Node*> showingPicture(kiln::Node* root, const std::string& frameName,
                                                   bool offScreenToo = false);
    // The pressable item that draws the picture (among its own nodes).
    static std::optional<SeenNode> itemWithPicture(kiln::Node* root, const std::string& frameName);
    // The texts under a node, its own labels only.
    static std::vector<std::string> textsOf(kiln::Node* node);

    // Walks the shown nodes under the root in drawing order (children below
    // zero first, then the node, then the others; protected children too).
    static void walkShown(kiln::Node* root, const std::function<void(kiln::Node*)>& visit);

    // The window in design points.
    static kiln::Rect window();

    // A short picture of the tree under the root, one shown node a line
    // (class, tag, box, text), for a report of where the player stood.
    static std::string dump(kiln::Node* root, int maxLines = 400);
};

} // namespace gametest
