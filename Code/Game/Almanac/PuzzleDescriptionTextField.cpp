#include "Almanac/PuzzleDescriptionTextField.h"

#include "Data/PuzzleDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Label.h"

PuzzleDescriptionTextField* PuzzleDescriptionTextField::create(PuzzleDefinition* puzzle, const kiln::Size& viewSize)
{
    auto* field = new PuzzleDescriptionTextField();
    field->mpPuzzle = puzzle;
    if (!field->init(viewSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

kiln::Node* PuzzleDescriptionTextField::CreateContentNode()
{
    kiln::Node* content = kiln::Node::create();
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!mpPuzzle || !texts)
        return content;
    const auto wrap = static_cast<unsigned int>(mViewSize.width);
    const std::string descriptionKey = mpPuzzle->nameKey + "_desc";
    kiln::Label* description =
        texts->CreateLabel(texts->GetText(descriptionKey.c_str()), kFontConfig20, kiln::TextHAlignment::LEFT, wrap);
    kiln::Label* name =
        texts->CreateLabel(texts->GetText(mpPuzzle->nameKey.c_str()), kFontConfig30Bold, kiln::TextHAlignment::LEFT, wrap);
    const float descriptionHeight = description ? description->getContentSize().height : 0.0f;
    const float nameHeight = name ? name->getContentSize().height : 0.0f;
    for (kiln::Label* label : {description, name}) {
        if (!label)
            continue;
        label->setColor(kiln::Color3B(99, 63, 39));
        label->setAnchorPoint(kiln::Vec2(0, 0));
        content->addChild(label);
    }
    if (name)
        name->setPosition(kiln::Vec2(0, descriptionHeight + 3));
    content->setContentSize(kiln::Size(mViewSize.width, descriptionHeight + 3 + nameHeight));
    return content;
}
