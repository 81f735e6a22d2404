/*
 * Stores a heading and a paragraph, then lays them out as one content node for the scrolling
 * window of the base class. The paragraph is built first, because its wrapped height decides where
 * the heading goes.
 */
#include "UI/GenericDescriptionTextField.h"

#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Label.h"

namespace {

// Without a LocalisationManager the font argument is dropped and a system font of size 20 is used.
// The heading passes a lineWidth of 0 to stay on one line.
kiln::Label* fieldLabel(const std::string& text, FontConfigType font, unsigned int lineWidth)
{
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        return texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, lineWidth);
    kiln::Label* label = kiln::Label::createWithSystemFont(text, "Helvetica", 20);
    label->setMaxLineWidth(static_cast<float>(lineWidth));
    return label;
}

} // namespace

GenericDescriptionTextField* GenericDescriptionTextField::create(const std::string& title, const std::string& text,
                                                                 const kiln::Size& viewSize)
{
    auto* field = new GenericDescriptionTextField();
    // Both texts are set before init, so they are in place for whatever init builds.
    field->mTitle = title;
    field->mText = text;
    if (!field->init(viewSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

kiln::Node* GenericDescriptionTextField::CreateContentNode()
{
    kiln::Node* node = kiln::Node::create();
    kiln::Label* text = fieldLabel(mText, kFontConfig20, static_cast<unsigned int>(mViewSize.width));
    text->setColor(kiln::Color3B(99, 63, 39));
    text->setAnchorPoint(0.0f, 0.0f);
    text->setPosition(0, 0);
    kiln::Label* heading = fieldLabel(mTitle, kFontConfig30Bold, 0);
    heading->setColor(kiln::Color3B(99, 63, 39));
    heading->setAnchorPoint(0.0f, 0.0f);
    const float textHeight = text->getContentSize().height;
    heading->setPosition(0, textHeight + 3);
    // With a paragraph 60 high the heading starts at 63, and its own height is added on top.
    node->setContentSize(kiln::Size(mViewSize.width, textHeight + 3 + heading->getContentSize().height));
    node->addChild(text);
    node->addChild(heading);
    return node;
}
