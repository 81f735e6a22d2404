#include "Almanac/NoChallengesTextField.h"

#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Label.h"

NoChallengesTextField* NoChallengesTextField::create(const kiln::Size& viewSize)
{
    auto* field = new NoChallengesTextField();
    if (!field->init(viewSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

kiln::Node* NoChallengesTextField::CreateContentNode()
{
    kiln::Node* content = kiln::Node::create();
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!texts)
        return content;
    const auto wrap = static_cast<unsigned int>(mViewSize.width);
    kiln::Label* body = texts->CreateLabel(texts->GetText("info_missions_t"), kFontConfig20, kiln::TextHAlignment::LEFT, wrap);
    kiln::Label* heading =
        texts->CreateLabel(texts->GetText("info_missions_h"), kFontConfig30Bold, kiln::TextHAlignment::LEFT, wrap);
    const float bodyHeight = body ? body->getContentSize().height : 0.0f;
    const float headingHeight = heading ? heading->getContentSize().height : 0.0f;
    for (kiln::Label* label : {body, heading}) {
        if (!label)
            continue;
        label->setColor(kiln::Color3B(99, 63, 39));
        label->setAnchorPoint(kiln::Vec2(0, 0));
        content->addChild(label);
    }
    if (heading)
        heading->setPosition(kiln::Vec2(0, bodyHeight + 3));
    content->setContentSize(kiln::Size(mViewSize.width, bodyHeight + 3 + headingHeight));
    return content;
}
