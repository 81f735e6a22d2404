#pragma once
// Touches through the GL view for the options screens' tests, and lookups
// of their controls.
#include <string>

#include "Localisation/LocalisationManager.h"
#include "UI/MWButton.h"
#include "UI/ORVToggle.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/platform/GLView.h"

namespace gametest {

// A touch at a point of the scene (design points, origin bottom left).
inline void touchAt(kiln::GLView* view, float windowHeight, kiln::Vec2 at, bool end)
{
    intptr_t ids[] = {1};
    float xs[] = {at.x};
    float ys[] = {windowHeight - at.y};
    if (end)
        view->handleTouchesEnd(1, ids, xs, ys);
    else
        view->handleTouchesBegin(1, ids, xs, ys);
}

// The centre of a node in scene points.
inline kiln::Vec2 centreOf(kiln::Node* node)
{
    return node->convertToWorldSpace(
        kiln::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
}

// The button of the menu whose text is the one given; null when none is.
// What a text key shows: its text once the string table is loaded (an
// earlier test in the same process may have loaded it), else the key.
inline std::string shownText(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key.c_str()) : key;
}

// The menu's button whose label shows the text, or the text of the key.
inline MWButton* findButton(kiln::Menu* menu, const std::string& text)
{
    if (!menu)
        return nullptr;
    const std::string localised = shownText(text);
    for (kiln::Node* child : menu->getChildren())
        if (auto* button = dynamic_cast<MWButton*>(child))
            if (button->GetNormalLabel() &&
                (button->GetNormalLabel()->getString() == text || button->GetNormalLabel()->getString() == localised))
                return button;
    return nullptr;
}

// The toggles of the menu, top to bottom.
inline std::vector<ORVToggle*> togglesOf(kiln::Menu* menu)
{
    std::vector<ORVToggle*> toggles;
    if (menu)
        for (kiln::Node* child : menu->getChildren())
            if (auto* toggle = dynamic_cast<ORVToggle*>(child))
                toggles.push_back(toggle);
    std::sort(toggles.begin(), toggles.end(),
              [](ORVToggle* a, ORVToggle* b) { return a->getPositionY() > b->getPositionY(); });
    return toggles;
}

// The label whose text is the one given, among the node's children.
inline kiln::Label* findLabel(kiln::Node* node, const std::string& text)
{
    for (kiln::Node* child : node->getChildren())
        if (auto* label = dynamic_cast<kiln::Label*>(child); label && label->getString() == text)
            return label;
    return nullptr;
}

} // namespace gametest
