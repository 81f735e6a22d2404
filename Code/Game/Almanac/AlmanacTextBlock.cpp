/*
 * Creates the two labels, measures them and stacks them from the bottom up in a node that takes
 * their joint height, so that a scrolling list can size itself by it.
 */
#include "Almanac/AlmanacTextBlock.h"

#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Label.h"

kiln::Node* CreateAlmanacHeadingOverText(const std::string& heading, const std::string& text, float width)
{
    kiln::Node* content = kiln::Node::create();
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Without the text manager the caller still gets a node, but an empty one with no size set.
    if (!texts)
        return content;
    const auto wrap = static_cast<unsigned int>(width);
    kiln::Label* body = texts->CreateLabel(text, kFontConfig20, kiln::TextHAlignment::LEFT, wrap);
    kiln::Label* title = texts->CreateLabel(heading, kFontConfig30Bold, kiln::TextHAlignment::LEFT, wrap);
    const float bodyHeight = body ? body->getContentSize().height : 0.0f;
    const float titleHeight = title ? title->getContentSize().height : 0.0f;
    for (kiln::Label* label : {body, title}) {
        if (!label)
            continue;
        label->setColor(kiln::Color3B(99, 63, 39));
        label->setAnchorPoint(kiln::Vec2(0, 0));
        content->addChild(label);
    }
    // The title's place depends on the wrapped body: a body 40 high puts a title 30 high at 43,
    // and the node becomes 73 high.
    if (title)
        title->setPosition(kiln::Vec2(0, bodyHeight + 3));
    content->setContentSize(kiln::Size(width, bodyHeight + 3 + titleHeight));
    return content;
}
