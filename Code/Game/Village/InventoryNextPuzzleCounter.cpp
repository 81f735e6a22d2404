/*
 * Shows two puzzle pictures with a progress bar between them and a badge at the second. The
 * children are made once, SetSize places them, and Refresh changes only the text, the fill
 * percentages and the badge. Layout and numbers are independent, so the two calls can come in
 * either order and be repeated.
 */
#include "Village/InventoryNextPuzzleCounter.h"

#include <cstdio>

#include "BoardScene/MWCounter.h"
#include "Localisation/LocalisationManager.h"
#include "Village/InventoryPanelSheet.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"

VillageInventoryInfoNode::NextPuzzleCounter* VillageInventoryInfoNode::NextPuzzleCounter::create(
    const std::string& thisImageName, const std::string& nextImageName)
{
    // The sheet has to be in the frame cache before initCounter asks for its frames by name.
    LoadInventoryPanelSheet();
    auto* counter = new NextPuzzleCounter();
    // A failed counter is deleted directly because it has not been autoreleased yet. A successful
    // one belongs to the autorelease pool until a parent or a retain keeps it.
    if (!counter->initCounter(thisImageName, nextImageName)) {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

bool VillageInventoryInfoNode::NextPuzzleCounter::initCounter(const std::string& thisImageName,
                                                              const std::string& nextImageName)
{
    if (!kiln::Node::init())
        return false;
    mThisImageName = thisImageName;
    mNextImageName = nextImageName;
    mpThisImage = kiln::Sprite::createWithSpriteFrameName(thisImageName);
    mpNextImage = kiln::Sprite::createWithSpriteFrameName(nextImageName);
    mpBar = kiln::Sprite::createWithSpriteFrameName("progress_bar_05.png");
    mpCommittedBar = CreateInventoryBar("progress_bar_07.png");
    mpPreviewBar = CreateInventoryBar("progress_bar_07.png");
    LocalisationManager* texts = LocalisationManager::getInstance();
    // The system font stands in both when there is no localisation manager and when it returns no
    // label.
    mpLabel = texts ? texts->CreateLabel("", kFontConfig30, kiln::TextHAlignment::CENTER, 0) : nullptr;
    if (!mpLabel)
        mpLabel = kiln::Label::createWithSystemFont("", "Helvetica", 30);
    mpMadeCounter = MWCounter::create(0, 0, MWCounter::DefaultFontConfig());
    // Checked before first use; the later methods rely on this and use the pointers without null
    // checks.
    if (!mpThisImage || !mpNextImage || !mpBar || !mpCommittedBar || !mpPreviewBar || !mpLabel || !mpMadeCounter)
        return false;
    // Anchored by their outer edges, so the x values in SetSize are edge positions: 42 from the
    // left and 24 from the right.
    mpThisImage->setAnchorPoint(0.0f, 0.5f);
    mpNextImage->setAnchorPoint(1.0f, 0.5f);
    addChild(mpThisImage, 0);
    addChild(mpNextImage, 0);
    addChild(mpBar, 1);
    // The preview bar uses the same frame, fainter and underneath, so it shows only where it
    // reaches past the committed one. With 2 committed and 4 previewed of 5, the bar is solid to
    // 40% and faint to 80%.
    mpPreviewBar->setOpacity(100);
    mpBar->addChild(mpPreviewBar, 0);
    mpBar->addChild(mpCommittedBar, 1);
    mpLabel->setColor(kiln::Color3B::WHITE);
    mpBar->addChild(mpLabel, 2);
    mpMadeCounter->setAnchorPoint(1.0f, 0.0f);
    mpMadeCounter->setVisible(false);
    addChild(mpMadeCounter, 1);
    return true;
}

void VillageInventoryInfoNode::NextPuzzleCounter::SetSize(const kiln::Size& size)
{
    if (size.equals(mSize))
        return;
    mSize = size;
    setContentSize(size);
    mpThisImage->setScale(0.76f);
    mpThisImage->setPosition(42, mpThisImage->getContentSize().height / 2 + 9);
    mpNextImage->setScale(0.76f);
    mpNextImage->setPosition(size.width - 24, mpNextImage->getContentSize().height / 2 + 9);
    // The next image's anchor point moved to (1, 0), in parent space.
    const kiln::Size next = mpNextImage->getContentSize();
    // Needs the scale and position set just above. For a picture 100 high the centre is at 59 and
    // half the scaled height is 38, so the badge sits at 21.
    mpMadeCounter->setPosition(mpNextImage->getPosition() + kiln::Vec2(0, -next.height / 2 * mpNextImage->getScaleY()));
    mpBar->setScale(0.82f);
    mpLabel->setScale(0.82f);
    // Halfway between the pictures' outer edges: at width 400 that is (42 + 376) / 2 = 209.
    mpBar->setPosition((mpThisImage->getPositionX() + mpNextImage->getPositionX()) / 2, size.height / 2);
    // The unscaled size is right here, because the children are placed in the bar's own space and
    // its scale then applies to them too.
    const kiln::Size bar = mpBar->getContentSize();
    const kiln::Vec2 centre(bar.width / 2, bar.height / 2);
    mpPreviewBar->setPosition(centre);
    mpCommittedBar->setPosition(centre);
    mpLabel->setPosition(centre);
}

void VillageInventoryInfoNode::NextPuzzleCounter::Refresh(int committed, int preview, int made, int total)
{
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", preview, total);
    mpLabel->setString(text);
    // A total of zero or less gives an empty bar instead of a division by zero. The casts keep the
    // fraction: 3 of 4 is 75, where integer division would give 0.
    const auto percent = [total](int part) {
        return total > 0 ? static_cast<float>(part) / static_cast<float>(total) * 100.0f : 0.0f;
    };
    mpPreviewBar->setPercentage(percent(preview));
    mpCommittedBar->setPercentage(percent(committed));
    mpMadeCounter->SetValue(made, 0);
    mpMadeCounter->setVisible(made > 0);
}
