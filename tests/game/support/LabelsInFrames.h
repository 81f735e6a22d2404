#pragma once
// Whether the texts a screen shows keep inside their frames, read back from
// the screen: each label's frame is its button's bar, else the nearest
// panel, tile or bar it stands on, else its page or popup, else the window.
// The screen is drawn twice with nothing moving, once with its labels and
// once without; a point past a label's frame where the two differ is ink of
// that label past its frame (points that another label's box covers are
// left out). A label that crosses a button it does not belong to is told
// too (a text under the brush button), and so does one across the book's
// spine (a page's text over the binding, its first letters lost in the
// wood), and one cut by the side of the list it scrolls in. A label is
// also read against what it stands on: where the two frames differ inside
// its frame is its ink, and when its strongest ink stands out from the
// bare frame by less than 2:1 (the legibility guidelines' contrast) it is
// hard to read (pale green on pale paper, white on a light gold button).
// Ribbon texts
// are held to their
// ribbon's width limit instead: they are drawn into a texture. What a list
// scrolls out of its window is not drawn, and crosses nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacLeftTab.h"
#include "Almanac/AlmanacRightTab.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWPopup.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "UI/RibbonLabel.h"
#include "game/support/PixelsOfNextFrame.h"
#include "game/support/WorldBox.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/base/Director.h"
#include "kiln/extensions/ScrollView.h"

namespace gametest {

struct LabelFault {
    std::string text;
    std::string what;
};

// Drawn: the node and every node above it visible and not see-through.
inline bool drawnOnScreen(const kiln::Node* node)
{
    for (; node; node = node->getParent())
        if (!node->isVisible() || node->getDisplayedOpacity() == 0)
            return false;
    return true;
}

inline kiln::Rect intersection(const kiln::Rect& a, const kiln::Rect& b)
{
    const float x0 = std::max(a.getMinX(), b.getMinX());
    const float y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y1 = std::min(a.getMaxY(), b.getMaxY());
    return x1 > x0 && y1 > y0 ? kiln::Rect(x0, y0, x1 - x0, y1 - y0) : kiln::Rect();
}

// The frame a label keeps inside: its button's bar, else the nearest panel,
// tile or bar, page, popup or scroll view's window among its parents that
// holds the middle of its text (a parent it is only placed by, such as a
// picture's tile beside it, is none), else the window.
inline kiln::Rect frameOf(kiln::Label* label, const kiln::Rect& window)
{
    const kiln::Rect box = worldBox(label);
    const kiln::Vec2 middle(box.getMidX(), box.getMidY());
    for (kiln::Node* node = label->getParent(); node; node = node->getParent()) {
        if (auto* button = dynamic_cast<MWButton*>(node))
            return worldBox(button);
        if (dynamic_cast<MWScale9Node*>(node) || dynamic_cast<MWGUIBackground*>(node) || dynamic_cast<MWScaleBar*>(node)
            || dynamic_cast<AlmanacLeftTab*>(node) || dynamic_cast<AlmanacRightTab*>(node)
            || dynamic_cast<MWPopup*>(node) || dynamic_cast<kiln::extension::ScrollView*>(node)) {
            kiln::Rect frame = worldBox(node);
            // A scroll view's own size is what it scrolls; its window is its view.
            if (auto* scroll = dynamic_cast<kiln::extension::ScrollView*>(node)) {
                const kiln::Vec2 a = scroll->convertToWorldSpace(kiln::Vec2::ZERO);
                const kiln::Vec2 b = scroll->convertToWorldSpace(
                    kiln::Vec2(scroll->getViewSize().width, scroll->getViewSize().height));
                frame = kiln::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
            }
            if (frame.containsPoint(middle))
                return intersection(frame, window);
        }
    }
    return window;
}

// Every label the screen draws (not those a ribbon draws into its texture),
// and every ribbon.
inline void collectLabels(kiln::Node* node, std::vector<kiln::Label*>& labels, std::vector<RibbonLabel*>& ribbons)
{
    if (!node->isVisible())
        return;
    if (auto* ribbon = dynamic_cast<RibbonLabel*>(node)) {
        ribbons.push_back(ribbon);
        return;
    }
    if (auto* label = dynamic_cast<kiln::Label*>(node))
        if (!label->getString().empty() && drawnOnScreen(label))
            labels.push_back(label);
    for (kiln::Node* child : node->getChildren())
        collectLabels(child, labels, ribbons);
}

// The part of a box that the scroll views round the node leave shown: a
// list's window cuts away what is scrolled out of it.
inline kiln::Rect shownByItsLists(const kiln::Node* node, kiln::Rect box)
{
    for (const kiln::Node* up = node ? node->getParent() : nullptr; up; up = up->getParent())
        if (auto* scroll = dynamic_cast<const kiln::extension::ScrollView*>(up)) {
            const kiln::Vec2 a = scroll->convertToWorldSpace(kiln::Vec2::ZERO);
            const kiln::Vec2 b = scroll->convertToWorldSpace(
                kiln::Vec2(scroll->getViewSize().width, scroll->getViewSize().height));
            box = intersection(box, kiln::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                               std::abs(b.y - a.y)));
        }
    return box;
}

inline void collectButtons(kiln::Node* node, std::vector<kiln::MenuItem*>& buttons)
{
    if (!node->isVisible())
        return;
    if (auto* item = dynamic_cast<kiln::MenuItem*>(node); item && item->isEnabled() && drawnOnScreen(item))
        buttons.push_back(item);
    for (kiln::Node* child : node->getChildren())
        collectButtons(child, buttons);
}

// The spines of the books the screen shows.
inline void collectSpines(kiln::Node* node, std::vector<kiln::Node*>& spines)
{
    if (!node->isVisible())
        return;
    if (auto* book = dynamic_cast<Almanac*>(node); book && book->GetSpine() && drawnOnScreen(book->GetSpine()))
        spines.push_back(book->GetSpine());
    for (kiln::Node* child : node->getChildren())
        collectSpines(child, spines);
}

inline bool isAncestor(const kiln::Node* ancestor, const kiln::Node* node)
{
    for (; node; node = node->getParent())
        if (node == ancestor)
            return true;
    return false;
}

inline bool pixelsDiffer(const FramePixel& a, const FramePixel& b)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 24)
            return true;
    return false;
}

// A text is hard to read where even its strongest strokes (its best ink
// but a fiftieth, past the letters' soft edges and a stray pixel) stand out
// from what is drawn under them by less than this.
constexpr double kLegibleContrast = 2.0;

// `read` gives the colours of the next frame at scene points (design points
// from the bottom left); the scene is to stand still meanwhile.
// `examined`, when given, counts the labels and ribbons looked at.
inline std::vector<LabelFault> labelsPastTheirFrames(
    kiln::Node* root, const std::function<std::vector<FramePixel>(const std::vector<kiln::Vec2>&)>& read,
    size_t* examined = nullptr)
{
    std::vector<LabelFault> faults;
    std::vector<kiln::Label*> labels;
    std::vector<RibbonLabel*> ribbons;
    collectLabels(root, labels, ribbons);
    if (examined)
        *examined = labels.size() + ribbons.size();
    for (RibbonLabel* ribbon : ribbons)
        if (ribbon->GetCurrentLabel() && ribbon->GetTextWidth() > RibbonLabel::kMaxTextWidth + 0.5f)
            faults.push_back({ribbon->GetCurrentLabel()->getString(), "wider than its ribbon"});
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    const kiln::Rect window(0, 0, win.width, win.height);

    // The points past each label's frame inside its box, a few per side.
    struct Probe {
        size_t label;
        kiln::Vec2 at;
    };
    std::vector<Probe> probes;
    std::vector<Probe> inside;
    std::vector<kiln::Rect> boxes;
    for (kiln::Label* label : labels)
        boxes.push_back(worldBox(label));
    for (size_t i = 0; i < labels.size(); ++i) {
        const kiln::Rect box = intersection(boxes[i], window);
        const kiln::Rect frame = frameOf(labels[i], window);
        if (box.size.width <= 0 || box.size.height <= 0)
            continue;
        std::vector<kiln::Vec2> outside;
        for (float f : {0.25f, 0.5f, 0.75f}) {
            const float y = box.getMinY() + f * box.size.height;
            const float x = box.getMinX() + f * box.size.width;
            for (float step = 2; box.getMinX() + step <= frame.getMinX() && step < 400; step += 3)
                outside.push_back({frame.getMinX() - step, y});
            for (float step = 2; frame.getMaxX() + step <= box.getMaxX() && step < 400; step += 3)
                outside.push_back({frame.getMaxX() + step, y});
            for (float step = 2; box.getMinY() + step <= frame.getMinY() && step < 200; step += 3)
                outside.push_back({x, frame.getMinY() - step});
            for (float step = 2; frame.getMaxY() + step <= box.getMaxY() && step < 200; step += 3)
                outside.push_back({x, frame.getMaxY() + step});
        }
        for (const kiln::Vec2& at : outside) {
            // Another label's box: its own ink may stand there.
            bool covered = false;
            for (size_t j = 0; j < boxes.size() && !covered; ++j)
                covered = j != i && boxes[j].containsPoint(at);
            if (!covered && window.containsPoint(at))
                probes.push_back({i, at});
        }
        // Inside its frame, where its ink is read against what lies under it.
        const kiln::Rect inked = intersection(box, frame);
        for (float y = inked.getMinY() + 1; y < inked.getMaxY(); y += 2)
            for (float x = inked.getMinX() + 1; x < inked.getMaxX(); x += 2) {
                const kiln::Vec2 at(x, y);
                bool covered = false;
                for (size_t j = 0; j < boxes.size() && !covered; ++j)
                    covered = j != i && boxes[j].containsPoint(at);
                if (!covered)
                    inside.push_back({i, at});
            }
    }

    if (!probes.empty() || !inside.empty()) {
        std::vector<kiln::Vec2> points;
        for (const Probe& probe : probes)
            points.push_back(probe.at);
        for (const Probe& probe : inside)
            points.push_back(probe.at);
        const std::vector<FramePixel> shown = read(points);
        std::vector<bool> visible;
        for (kiln::Label* label : labels) {
            visible.push_back(label->isVisible());
            label->setVisible(false);
        }
        const std::vector<FramePixel> bare = read(points);
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->setVisible(visible[i]);
        if (shown.size() == points.size() && bare.size() == points.size()) {
            std::vector<int> inkPast(labels.size(), 0);
            for (size_t p = 0; p < probes.size(); ++p)
                if (pixelsDiffer(shown[p], bare[p]))
                    ++inkPast[probes[p].label];
            for (size_t i = 0; i < labels.size(); ++i)
                if (inkPast[i] > 0)
                    faults.push_back({labels[i]->getString(),
                                      "drawn past its frame (" + std::to_string(inkPast[i]) + " points)"});
            std::vector<std::vector<double>> inkContrast(labels.size());
            for (size_t p = 0; p < inside.size(); ++p) {
                const size_t at = probes.size() + p;
                if (pixelsDiffer(shown[at], bare[at]))
                    inkContrast[inside[p].label].push_back(contrastOf(shown[at], bare[at]));
            }
            for (size_t i = 0; i < labels.size(); ++i) {
                std::vector<double>& ink = inkContrast[i];
                // A few points of ink are too few to judge by; a rule of
                // dots, with no letter in it, is an ornament, drawn faint.
                const std::string& text = labels[i]->getString();
                const bool letters = std::any_of(text.begin(), text.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
                });
                if (ink.size() < 12 || !letters)
                    continue;
                std::sort(ink.begin(), ink.end());
                const double strongest = ink[ink.size() - 1 - ink.size() / 50];
                if (strongest < kLegibleContrast) {
                    char figure[16];
                    std::snprintf(figure, sizeof figure, "%.2f", strongest);
                    faults.push_back({labels[i]->getString(),
                                      std::string("hard to read on what it stands on (contrast ") + figure + ")"});
                }
            }
        } else {
            faults.push_back({"", "the screen could not be read back"});
        }
    }

    // A text across a button it does not belong to.
    std::vector<kiln::MenuItem*> buttons;
    collectButtons(root, buttons);
    for (size_t i = 0; i < labels.size(); ++i)
        for (kiln::MenuItem* button : buttons) {
            if (isAncestor(button, labels[i]))
                continue;
            // A row scrolled out of its list's window under a button is not drawn there.
            const kiln::Rect shown = shownByItsLists(labels[i], boxes[i]);
            const kiln::Rect overlap = intersection(intersection(shown, shownByItsLists(button, worldBox(button))), window);
            // A sliver is the boxes' padding, not the text.
            if (overlap.size.width > 6 && overlap.size.height > 6)
                faults.push_back({labels[i]->getString(), "across a button that is not its own"});
        }
    // A text cut by the side of the list it scrolls in: the list's window
    // clips it, so no ink shows past it ("eward:" for "Reward:"). Only the
    // sides it does not scroll towards count; a row half scrolled out is not
    // cut.
    for (size_t i = 0; i < labels.size(); ++i)
        for (kiln::Node* node = labels[i]->getParent(); node; node = node->getParent()) {
            auto* scroll = dynamic_cast<kiln::extension::ScrollView*>(node);
            if (!scroll)
                continue;
            const kiln::Vec2 a = scroll->convertToWorldSpace(kiln::Vec2::ZERO);
            const kiln::Vec2 b = scroll->convertToWorldSpace(
                kiln::Vec2(scroll->getViewSize().width, scroll->getViewSize().height));
            const bool across = scroll->getDirection() == kiln::extension::ScrollView::Direction::VERTICAL;
            const bool along = scroll->getDirection() == kiln::extension::ScrollView::Direction::HORIZONTAL;
            const float low = across ? std::min(a.x, b.x) : std::min(a.y, b.y);
            const float high = across ? std::max(a.x, b.x) : std::max(a.y, b.y);
            const float from = across ? boxes[i].getMinX() : boxes[i].getMinY();
            const float to = across ? boxes[i].getMaxX() : boxes[i].getMaxY();
            // The label's box holds a point or two of padding round its ink.
            if ((across || along) && (from < low - 3 || to > high + 3))
                faults.push_back({labels[i]->getString(), "cut by the side of its list"});
            break;
        }
    // A text across the book's spine.
    std::vector<kiln::Node*> spines;
    collectSpines(root, spines);
    for (size_t i = 0; i < labels.size(); ++i)
        for (kiln::Node* spine : spines) {
            // What a scroll view's window cuts away is not drawn.
            const kiln::Rect shown = shownByItsLists(labels[i], intersection(boxes[i], frameOf(labels[i], window)));
            const kiln::Rect overlap = intersection(shown, worldBox(spine));
            if (overlap.size.width > 3 && overlap.size.height > 3)
                faults.push_back({labels[i]->getString(), "across the book's spine"});
        }
    return faults;
}

} // namespace gametest
