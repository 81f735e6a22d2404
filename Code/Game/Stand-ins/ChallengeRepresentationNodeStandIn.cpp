/*
 * Lays out one challenge as a node, with its icon on the left, its text at the top beside it and
 * its count at the bottom. The layout is done once, in create(), for the given size; afterwards
 * RefreshText() rereads the counts and has to be called whenever they change. The challenge is
 * held as a plain pointer and must outlive any use of the node.
 */
#include "Stand-ins/ChallengeRepresentationNodeStandIn.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Data/ChallengeDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "UI/GuiHelpers.h"
#include "kiln/2d/Label.h"

namespace {

kiln::Label* standInLabel(const std::string& text, FontConfigType font, unsigned int width)
{
    // Without a localisation manager, or when it yields no label, the system font is used; width
    // is not passed on there, so that text gets no wrap width.
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        if (kiln::Label* label = texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, width))
            return label;
    return kiln::Label::createWithSystemFont(text, "Helvetica", 18);
}

} // namespace

ChallengeRepresentationNodeStandIn* ChallengeRepresentationNodeStandIn::create(ChallengeDefinition* challenge, int,
                                                                               bool, const kiln::Size& size)
{
    auto* node = new ChallengeRepresentationNodeStandIn();
    if (!node->initWith(challenge, size)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ChallengeRepresentationNodeStandIn::initWith(ChallengeDefinition* challenge, const kiln::Size& size)
{
    if (!challenge || !kiln::Node::init())
        return false;
    mpChallenge = challenge;
    setContentSize(size);
    const float side = size.height * 0.6f;
    mpIcon = challenge->CreateIcon();
    // A challenge without an icon gets an empty node, since the scaling, the layout and
    // GetIconWorldPosition() all dereference mpIcon.
    if (!mpIcon)
        mpIcon = kiln::Node::create();
    ScaleNodeToFit(mpIcon, kiln::Size(side, side));
    mpIcon->setAnchorPoint(0.5f, 0.5f);
    mpIcon->setPosition(8 + side / 2, size.height / 2);
    addChild(mpIcon, 1);
    LocalisationManager* texts = LocalisationManager::getInstance();
    std::string key = challenge->textKey;
    // A 300 x 100 node has side 60, so the text starts at x 76 and wraps at 300 - 60 - 24 = 216,
    // leaving 8 at the right edge. The floor of 1 keeps a narrow node from casting a negative
    // width to unsigned.
    mpText = standInLabel(texts ? texts->GetText(key) : key, kFontConfig18,
                          static_cast<unsigned int>(std::max(1.0f, size.width - side - 24)));
    mpText->setColor(kiln::Color3B(99, 63, 39));
    mpText->setAnchorPoint(0.0f, 1.0f);
    mpText->setPosition(side + 16, size.height - 6);
    addChild(mpText, 1);
    mpCount = standInLabel("", kFontConfig20Bold, 0);
    mpCount->setColor(kiln::Color3B(99, 63, 39));
    mpCount->setAnchorPoint(0.0f, 0.0f);
    mpCount->setPosition(side + 16, 6);
    addChild(mpCount, 1);
    RefreshText();
    return true;
}

void ChallengeRepresentationNodeStandIn::RefreshText()
{
    char text[48];
    std::snprintf(text, sizeof text, "%i/%i", mpChallenge->CurrentCount, mpChallenge->targetCount);
    mpCount->setString(text);
}

kiln::Vec2 ChallengeRepresentationNodeStandIn::GetIconWorldPosition() const
{
    // The icon's position is given in this node's space, so this node converts it, not the icon.
    return convertToWorldSpace(mpIcon->getPosition());
}
