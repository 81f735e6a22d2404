/*
 * Shows one challenge as a text bubble holding its icon and objective line. The factory returns a
 * node only when init has managed to build the bubble, icon and label, in that order, since the
 * label's width depends on the scaled icon. The text is composed from the challenge's current
 * state, and progress made later appears only when Refresh is called. The node keeps a plain
 * pointer to the challenge, which must therefore outlive those calls.
 */
#include "Challenges/ChallengeRepresentationNode.h"

#include <algorithm>
#include <cstdio>

#include "BoardScene/BoardGuiSheet.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/ChallengeManagerInterface.h"
#include "Data/ChallengeDefinition.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"

namespace {

constexpr int kRepresentationLastKind = 25;

// The spaces set the number apart from the words joined on either side: 5 becomes " 5 ".
std::string representationNumber(int value)
{
    char text[24];
    std::snprintf(text, sizeof text, " %i ", value);
    return text;
}

} // namespace

ChallengeRepresentationNode::ChallengeRepresentationNode(ChallengeDefinition* challenge, int countOverride,
                                                         bool showProgress, float width)
    : mfWidth(width), mpChallenge(challenge), miCountOverride(countOverride), mbShowProgress(showProgress)
{
}

ChallengeRepresentationNode* ChallengeRepresentationNode::create(ChallengeDefinition* challenge, int countOverride,
                                                                 bool showProgress, float width)
{
    if (!challenge)
        return nullptr;
    auto* node = new ChallengeRepresentationNode(challenge, countOverride, showProgress, width);
    // A failed node is deleted directly, which is possible because autorelease is called only
    // after init succeeds.
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ChallengeRepresentationNode::init()
{
    if (!kiln::Node::init() || !mpChallenge)
        return false;
    MWScale9Node* bubble = CreateTextBubble(false, mfWidth, 68);
    if (!bubble)
        return false;
    // Some objectives show a frame of the board's interface sheet.
    LoadBoardGuiSheet();
    mpIcon = mpChallenge->CreateIcon();
    if (!mpIcon)
        return false;
    mpBubble = bubble;
    const kiln::Size size = bubble->getContentSize();
    setContentSize(size);
    // With the top right corner as anchor, placing it at the node's full size makes the bubble
    // cover the node exactly.
    bubble->setAnchorPoint(kiln::Vec2(1, 1));
    bubble->setPosition(size.width, size.height);
    addChild(bubble);

    const float iconHeight = mpIcon->getContentSize().height;
    // Icons are only ever shrunk: a height of 128 gives scale 0.5, while 40 stays at 1. The test
    // also avoids dividing by zero.
    if (iconHeight > 0)
        mpIcon->setScale(std::min(64 / iconHeight, 1.0f));
    mpIcon->setAnchorPoint(kiln::Vec2(0, 0.5f));
    mpIcon->setPosition(size.width * 0.05f, size.height * 0.5f);
    bubble->addChild(mpIcon, 1);

    // The content size ignores scale, so it is multiplied in here. A bubble 300 wide with an icon
    // 64 wide leaves 270 - 64 = 206 for text; the minimum of 1 keeps a negative width from turning
    // huge in the unsigned cast.
    const float iconWidth = mpIcon->getContentSize().width * mpIcon->getScaleX();
    const int lineWidth = std::max(1, static_cast<int>(size.width * 0.9f - iconWidth));
    mpLabel = CreateKitLabel(BuildText(mbShowProgress), kFontConfig18, 0, static_cast<unsigned int>(lineWidth));
    if (!mpLabel)
        return false;
    mpLabel->setColor(kiln::Color3B(97, 62, 34));
    bubble->addChild(mpLabel, 1);
    const float x = mpIcon->getPositionX() + iconWidth + 4;
    // Three lines or more are centred in the bubble rather than hung from
    // its upper part.
    if (mpLabel->getContentSize().height > 2.0f * mpLabel->getCommonLineHeight()) {
        mpLabel->setAnchorPoint(kiln::Vec2(0, 0.5f));
        mpLabel->setPosition(x, size.height * 0.5f);
    } else {
        mpLabel->setAnchorPoint(kiln::Vec2(0, 1));
        mpLabel->setPosition(x, size.height * 0.8f);
    }
    return true;
}

int ChallengeRepresentationNode::CurrentCount() const
{
    // Only -1 means no override, so an override of 0 is shown as a real count. It also takes
    // precedence over the hub, which is asked for royal quests instead of reading the definition's
    // own count.
    if (miCountOverride != -1)
        return miCountOverride;
    if (mpChallenge->category == ChallengeCategoryRoyalQuest) {
        const ChallengeManager* hub = ChallengeManager::getInstance();
        return hub ? hub->GetChallengeCurrentCount(mpChallenge->id) : 0;
    }
    return mpChallenge->CurrentCount;
}

std::string ChallengeRepresentationNode::BuildText(bool withProgress) const
{
    if (!mpChallenge)
        return std::string();
    const int kind = mpChallenge->objectiveKind;
    // Kinds above the last known one give an empty text, not a failure, so the bubble still
    // appears with its icon.
    if (kind > kRepresentationLastKind)
        return std::string();
    std::string text = KitText(mpChallenge->textKey.c_str());
    // Unlocking a puzzle and the two kinds without a count read as the text.
    if (kind == 4 || kind == 11 || kind == 18)
        return text;
    text += representationNumber(mpChallenge->targetCount);
    // Kinds 16 and 1 show their target number but never a done or remaining part.
    if (kind == 16 || kind == 1 || !withProgress)
        return text;
    // A goal met reads as done, whatever its count: a calm year is met with
    // a count of 0.
    const int remaining = mpChallenge->targetCount - CurrentCount();
    // For a target of 10, a count of 4 leaves 6 to show; an overshoot to 12 gives -2 and reads as
    // done.
    if (remaining <= 0 || mpChallenge->completed)
        return text + KitText("ch_done");
    return text + KitLeftText(remaining);
}

void ChallengeRepresentationNode::Refresh()
{
    // Only the string changes; the anchor and position chosen in init for the first text stay.
    if (mpLabel)
        mpLabel->setString(BuildText(mbShowProgress));
}

kiln::Vec2 ChallengeRepresentationNode::GetIconWorldCenter() const
{
    if (!mpIcon || !mpIcon->getParent())
        return kiln::Vec2::ZERO;
    const kiln::Size size = mpIcon->getContentSize();
    // The centre is given in the icon's own unscaled coordinates, (50, 40) for a 100 by 80 icon,
    // and the conversion applies the scale and the parents' placement.
    return mpIcon->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
}
