/*
 * Draws one resource's bar, icon and quantity badge. SetSize stores the size and places the
 * children, Refresh writes the numbers from a state passed in, and PopIcon plays a short swell on
 * the icon. SetSize and PopIcon both take the icon's scale from GetIconScale, which depends on the
 * stored size, so a size should be set before the first pop.
 */
#include "Village/InventoryResourceCounter.h"

#include <algorithm>
#include <cstdio>

#include "BoardScene/MWCounter.h"
#include "Localisation/LocalisationManager.h"
#include "Village/InventoryPanelSheet.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"

namespace {

// An empty or negative whole gives 0 instead of dividing by it; 3 of 4 gives 75.
float percentOf(int part, int whole)
{
    return whole > 0 ? static_cast<float>(part) / static_cast<float>(whole) * 100.0f : 0.0f;
}

} // namespace

VillageInventoryInfoNode::ResourceCounter* VillageInventoryInfoNode::ResourceCounter::create(
    const std::string& imageName)
{
    // Must come before initCounter, which creates its sprites from this sheet's frames.
    LoadInventoryPanelSheet();
    auto* counter = new ResourceCounter();
    if (!counter->initCounter(imageName)) {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

bool VillageInventoryInfoNode::ResourceCounter::initCounter(const std::string& imageName)
{
    if (!kiln::Node::init())
        return false;
    mImageName = imageName;
    mpBar = kiln::Sprite::createWithSpriteFrameName("progress_bar_01.png");
    mpIcon = kiln::Sprite::createWithSpriteFrameName(imageName);
    mpPreviewBar = CreateInventoryBar("progress_bar_02.png");
    mpCommittedBar = CreateInventoryBar("progress_bar_02.png");
    LocalisationManager* texts = LocalisationManager::getInstance();
    mpLabel = texts ? texts->CreateLabel("", kFontConfig30, kiln::TextHAlignment::CENTER, 0) : nullptr;
    if (!mpLabel)
        mpLabel = kiln::Label::createWithSystemFont("", "Helvetica", 30);
    mpCounter = MWCounter::create(0, 0, MWCounter::DefaultFontConfig());
    // The other methods use these pointers unchecked, so a counter missing one of them is never
    // handed out.
    if (!mpBar || !mpIcon || !mpPreviewBar || !mpCommittedBar || !mpLabel || !mpCounter)
        return false;
    mpLabel->setColor(kiln::Color3B::WHITE);
    // Faint and below the committed bar, so only the pieces not yet committed show through beyond
    // it.
    mpPreviewBar->setOpacity(100);
    mpBar->addChild(mpPreviewBar, 0);
    mpBar->addChild(mpCommittedBar, 1);
    mpBar->addChild(mpLabel, 2);
    // The badge's own lower right corner is what SetSize puts on the icon's corner.
    mpCounter->setAnchorPoint(1.0f, 0.0f);
    addChild(mpBar, 2);
    addChild(mpIcon, 0);
    addChild(mpCounter, 3);
    return true;
}

// Fits the icon to 90% of the height, but never above 0.8. An icon 100 high gets 0.54 in a height
// of 60; in a height of 120 it would get 1.08 and is held at 0.8. An icon without height gets 0.8,
// which avoids dividing by zero.
float VillageInventoryInfoNode::ResourceCounter::GetIconScale() const
{
    const float iconHeight = mpIcon->getContentSize().height;
    if (!(iconHeight > 0))
        return 0.8f;
    return std::min(mSize.height / iconHeight * 0.9f, 0.8f);
}

void VillageInventoryInfoNode::ResourceCounter::SetSize(const kiln::Size& size)
{
    if (size.equals(mSize))
        return;
    // Stored before GetIconScale is called below, which reads it.
    mSize = size;
    setContentSize(size);
    const kiln::Size bar = mpBar->getContentSize();
    // The bar is squeezed to fit but never stretched: 40 high in a space of 30 gives 0.75, in a
    // space of 60 it stays 1.
    const float s = bar.height > 0 ? std::min(size.height / bar.height, 1.0f) : 1.0f;
    mpBar->setScaleY(s);
    // The label inherits the bar's vertical squeeze as its child; the same factor across keeps the
    // letters in proportion.
    mpLabel->setScaleX(s);
    mpBar->setPosition(bar.width / 2 + 28, size.height / 2);
    const kiln::Vec2 centre(bar.width / 2, bar.height / 2);
    mpPreviewBar->setPosition(centre);
    mpCommittedBar->setPosition(centre);
    mpLabel->setPosition(centre);
    const float t = GetIconScale();
    mpIcon->setScale(t);
    const kiln::Size icon = mpIcon->getContentSize();
    mpIcon->setPosition(mpBar->getPosition() + kiln::Vec2(bar.width / 2 + icon.width / 2 * getScale(), 0));
    // On the icon's lower right corner.
    mpCounter->setPosition(mpIcon->getPosition() + kiln::Vec2(icon.width / 2 * t, -icon.height / 2 * t));
}

void VillageInventoryInfoNode::ResourceCounter::Refresh(const ResourceCounterState& state, int piecesPerUnit)
{
    // Enough for two full-length ints with signs, the slash and the terminator, 24 characters at
    // most.
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", state.previewPieces, piecesPerUnit);
    mpLabel->setString(text);
    mpCounter->SetValue(state.quantity, 0);
    mpCommittedBar->setPercentage(percentOf(state.pieces, piecesPerUnit));
    mpPreviewBar->setPercentage(percentOf(state.previewPieces, piecesPerUnit));
}

void VillageInventoryInfoNode::ResourceCounter::PopIcon()
{
    // Computed afresh rather than read from the icon, which may be in the middle of an earlier
    // pop. That pop is stopped first, so quick repeats don't add up: from 0.8 the icon swells to
    // 1.04 and returns to 0.8.
    const float t = GetIconScale();
    mpIcon->stopAllActions();
    mpIcon->runAction(
        kiln::Sequence::create(kiln::ScaleTo::create(0.1f, t * 1.3f), kiln::ScaleTo::create(0.1f, t), nullptr));
}
