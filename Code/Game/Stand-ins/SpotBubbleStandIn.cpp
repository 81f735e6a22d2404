/*
 * Builds a plate with a spot's name and, if a callback is given, a button under it. init leaves
 * the bubble invisible; show fades it in and fadeOutAndCleanup fades it out and removes it from
 * its parent. Callers place the bubble by one point, and the anchor decides on which side of that
 * point the plate lies.
 */
#include "Stand-ins/SpotBubbleStandIn.h"

#include "Data/LandSpotDefinition.h"
#include "Scenes/MWScene.h"
#include "UI/KitText.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"

SpotBubbleStandIn* SpotBubbleStandIn::create(const LandSpotDefinition* record, int arrowSide,
                                             std::function<void(kiln::Ref*)> callback, bool free, bool)
{
    auto* bubble = new SpotBubbleStandIn();
    if (!bubble->init(record, arrowSide, std::move(callback), free)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

bool SpotBubbleStandIn::init(const LandSpotDefinition* record, int arrowSide, std::function<void(kiln::Ref*)> callback,
                             bool free)
{
    if (!kiln::Node::init() || !record)
        return false;
    mbFree = free;
    // The callback is tested for the height, and again for the button, before it is moved away; a
    // moved-from function could no longer tell.
    const kiln::Size size(220, callback ? 110 : 64);
    setContentSize(size);
    setAnchorPoint(kiln::Vec2(0.5f, arrowSide == 4 ? 0.0f : 1.0f));
    // Without cascading, the fades would change only this node's own opacity and leave plate and
    // texts solid.
    setCascadeOpacityEnabled(true);
    auto* plate = kiln::LayerColor::create(kiln::Color4B(246, 228, 186, 235), size.width, size.height);
    addChild(plate, 0);
    const std::string name = record->VillageId != -1 ? MWScene::GetText(record->NameKey) : std::string("?");
    kiln::Label* title = CreateKitLabel(name, kFontConfig20Bold, 1, static_cast<unsigned>(size.width - 16));
    title->setTextColor(kiln::Color4B(99, 63, 39, 255));
    title->setPosition(size.width / 2, size.height - 26);
    addChild(title, 1);
    if (callback) {
        std::string text = MWScene::GetText(free ? "kingdom_spot_go" : "kingdom_spot_unlock_runes");
        // Only the unlock text takes a price: with a PassPrice of 50, "%d" becomes "50". A text
        // without the placeholder is shown as it is.
        if (const size_t at = text.find("%d"); !free && at != std::string::npos)
            text.replace(at, 2, std::to_string(record->PassPrice));
        kiln::Label* label = CreateKitLabel(text, kFontConfig24Bold, 1, 0);
        label->setTextColor(kiln::Color4B(255, 255, 255, 255));
        mpButton = kiln::MenuItemLabel::create(label, std::move(callback));
        mpButton->setPosition(size.width / 2, 30);
        auto* back = kiln::LayerColor::create(kiln::Color4B(70, 130, 60, 255), 140, 40);
        back->setPosition(size.width / 2 - 70, 10);
        addChild(back, 1);
        mpMenu = kiln::Menu::create();
        mpMenu->setPosition(0, 0);
        mpMenu->addChild(mpButton);
        addChild(mpMenu, 2);
    }
    setVisible(false);
    return true;
}

void SpotBubbleStandIn::setArrowSide(int side, float offset)
{
    const float h = getContentSize().height;
    // The offset is turned into a fraction of the height: on a bubble 110 high, 11 gives 0.5 + 11
    // / 110 = 0.6. A height of zero falls back to the middle.
    const float y = h > 0 ? 0.5f + offset / h : 0.5f;
    if (side == 1)
        setAnchorPoint(kiln::Vec2(0.0f, y));
    else if (side == 2)
        setAnchorPoint(kiln::Vec2(1.0f, y));
}

void SpotBubbleStandIn::show()
{
    setVisible(true);
    setOpacity(0);
    runAction(kiln::FadeTo::create(0.2f, 255));
}

void SpotBubbleStandIn::fadeOutAndCleanup()
{
    // The button is switched off first, so a tap during the 0.2 s fade cannot run the callback.
    if (mpMenu)
        mpMenu->setEnabled(false);
    runAction(kiln::Sequence::create(kiln::FadeTo::create(0.2f, 0), kiln::RemoveSelf::create(true), nullptr));
}
