/*
 * Builds a small menu around a point on the map: a tooltip with title, description and, while a
 * production timer exists, a row of rewards with the time left, plus a swap and a paint button.
 * The tooltip is built and measured first; then its place is chosen so that everything fits
 * between the screen's bars, and the buttons are arranged to suit. The menu starts hidden and pops
 * in through fadeIn. A touch presses a button when it begins and runs the callback when it ends,
 * after which the menu closes and removes itself.
 */
#include "Village/VillageBuildingMenu.h"

#include <algorithm>
#include <cmath>

#include "Audio/AudioManager.h"
#include "BoardScene/MWCounter.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Tutorial/FingerPointer.h"
#include "Time/TimeManager.h"
#include "UI/GeometryHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/TimerLabel.h"
#include "Village/PopActions.h"
#include "Village/VillageGuiSheet.h"
#include "Village/VillageTimerTag.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Touch.h"

namespace {

const kiln::Color3B kBuildingMenuInk(97, 62, 34);
// From the menu's point to the near edge of the tooltip, and from the tooltip to the middle of a
// button row placed over or under it.
constexpr float kBuildingMenuGap = 45;
// Between the centres of the two buttons, not between their edges.
constexpr float kBuildingMenuButtonSpacing = 150;

// The window less 90 points at the bottom and 48 at the top: the bars.
kiln::Rect buildingMenuBand()
{
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    // The 138 is both bars together: in a window 768 high the band is 630 high and reaches from y
    // 90 to 720.
    return kiln::Rect(0, 90, win.width, win.height - 138);
}

kiln::Rect unionOf(const kiln::Rect& a, const kiln::Rect& b)
{
    const float minX = std::min(a.getMinX(), b.getMinX()), minY = std::min(a.getMinY(), b.getMinY());
    const float maxX = std::max(a.getMaxX(), b.getMaxX()), maxY = std::max(a.getMaxY(), b.getMaxY());
    return kiln::Rect(minX, minY, maxX - minX, maxY - minY);
}

// Works on its own copy of the rectangle. It takes boxes measured inside the menu to the
// coordinates of the band.
kiln::Rect movedBy(kiln::Rect rect, const kiln::Vec2& offset)
{
    rect.origin += offset;
    return rect;
}

} // namespace

VillageBuildingMenu* VillageBuildingMenu::create(const kiln::Vec2& position, EntityDefinition* entity,
                                                 VillageDefinition* village)
{
    auto* menu = new VillageBuildingMenu();
    if (!menu->init(position, entity, village)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

// The order matters: the timer decides whether the tooltip gets a bonus row, and placing needs the
// tooltip's finished size. The position is used for fitting; the menu itself isn't moved there.
bool VillageBuildingMenu::init(const kiln::Vec2& position, EntityDefinition* entity, VillageDefinition* village)
{
    // The scene opens the menu over a building only.
    if (!kiln::Node::init() || !entity)
        return false;
    LoadVillageGuiSheet();
    mpEntity = entity;
    mpVillage = village;
    msTitle = KitText(entity->nameKey.c_str());
    msDescription = KitText((entity->nameKey + "_desc").c_str());
    const TimeManager* time = TimeManager::getInstance();
    const auto tag = village ? VillageTimerTag::Make(VillageTimerTag::kProduction, village->GetId(), entity->id)
                             : std::nullopt;
    // -1 stands for no timer and leaves out the bonus row. It is also the result without a
    // village, a tag or a time manager.
    mfBonusTimeLeft = time && tag ? time->GetRemainingTime(*tag) : -1;
    BuildTooltip();
    Place(position);
    // Needed for fadeIn, which does nothing on a node that is already visible.
    setVisible(false);
    return true;
}

// Makes one reward picture with its amount. The caller never gets null: an unknown kind, or a tool
// that isn't available, gives an empty node of zero size.
kiln::Node* VillageBuildingMenu::CreateBonusItem(int id, int amount, int kind) const
{
    kiln::Sprite* sprite = nullptr;
    float scale = 1;
    if (kind == 1) {
        sprite = kiln::Sprite::createWithSpriteFrameName(GetCurrencyIconName(id));
    } else if (kind == 2) {
        const ResourceDefinition* resource = mpVillage ? mpVillage->GetOwnedResourceDefinition(id) : nullptr;
        if (resource) {
            sprite = kiln::Sprite::createWithSpriteFrameName(resource->IconFrameName());
            scale = 0.5f;
        } else {
            // A resource the village doesn't own is shown as coins, at full scale.
            sprite = kiln::Sprite::createWithSpriteFrameName("gui_coins.png");
        }
    } else if (kind == 3) {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        const EntityDefinition* tool = definitions ? definitions->GetEntityDefinition(id) : nullptr;
        // A limit of 0 for the tool in this village leaves the picture out, and the amount with
        // it.
        if (tool && mpVillage && mpVillage->GetEntityLimit(id) != 0) {
            sprite = kiln::Sprite::createWithSpriteFrameName(tool->graphicsName + ".png");
            scale = 0.5f;
        }
    }
    auto* item = kiln::Node::create();
    if (!sprite)
        return item;
    sprite->setScale(scale);
    // Sized by the picture's coloured area instead of its full frame, so transparent borders don't
    // widen the row. An area of 80 by 60 at scale 0.5 gives an item of 40 by 30.
    const kiln::Size opaque = sprite->getSourceColorRect().size;
    item->setContentSize(kiln::Size(opaque.width * scale, opaque.height * scale));
    sprite->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
    item->addChild(sprite, 0);
    if (MWCounter* counter = MWCounter::create(amount, 3, MWCounter::DefaultFontConfig())) {
        counter->setAnchorPoint(kiln::Vec2::ZERO);
        // Flush with the right edge: a counter 15 wide on an item 40 wide starts at 25. A counter
        // wider than the item sticks out to the left.
        counter->setPosition(item->getContentSize().width - counter->getContentSize().width, 0);
        item->addChild(counter, 2);
    }
    return item;
}

// Creates the parts first, takes the tooltip's size from theirs, and positions them last. Place
// adds the arrow and attaches the result to the menu.
void VillageBuildingMenu::BuildTooltip()
{
    mpTooltip = kiln::Node::create();
    kiln::Label* title = CreateKitLabel(msTitle, kFontConfig24Bold, 0, 0);
    title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    title->setColor(kBuildingMenuInk);
    mpTooltip->addChild(title, 2);

    if (mfBonusTimeLeft != -1) {
        mpBonusRow = kiln::Node::create();
        std::vector<kiln::Node*> parts;
        for (const std::array<int, 3>& reward : mpEntity->triples)
            parts.push_back(CreateBonusItem(reward[0], reward[1], reward[2]));
        // Remembers where the rewards end and the texts begin, because the two groups are aligned
        // differently below.
        const size_t items = parts.size();
        kiln::Label* bonus = CreateKitLabel(KitText("t_bonus_village"), kFontConfig20Bold, 0, 0);
        bonus->setColor(kiln::Color3B(113, 92, 38));
        parts.push_back(bonus);
        TimerLabel* timer = TimerLabel::createWithMode(kFontConfig20Bold, 0, 1, mfBonusTimeLeft);
        if (timer) {
            timer->setColor(kiln::Color3B(229, 112, 15));
            parts.push_back(timer);
        }
        // The tallest part has to be known before anything is placed, as the texts are centred on
        // half of it while the rewards stand on the bottom line.
        float h = 0;
        for (kiln::Node* part : parts)
            h = std::max(h, part->getContentSize().height);
        float x = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            kiln::Node* part = parts[i];
            const kiln::Size size = part->getContentSize();
            if (i < items) {
                part->setAnchorPoint(kiln::Vec2::ZERO);
                part->setPosition(x, 0);
                mpBonusRow->addChild(part, 10);
            } else {
                part->setAnchorPoint(kiln::Vec2(0, 0.5f));
                part->setPosition(x, h / 2);
                mpBonusRow->addChild(part, 2);
            }
            // Parts 40, 60 and 50 wide start at 0, 45 and 110. The last gap counts too, so the row
            // is 165 wide.
            x += size.width + 5;
        }
        mpBonusRow->setContentSize(kiln::Size(x, h));
        mpBonusRow->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpTooltip->addChild(mpBonusRow, 4);
    }
    const float rowWidth = mpBonusRow ? mpBonusRow->getContentSize().width : 0;
    // The description wraps at the width of the bonus row, but at no less than 217.
    const auto wrap = static_cast<unsigned int>(std::max(rowWidth, 217.0f));
    kiln::Label* description = CreateKitLabel(msDescription, kFontConfig18, 0, wrap);
    description->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    description->setColor(kBuildingMenuInk);
    mpTooltip->addChild(description, 2);
    mpDescriptionLabel = description;

    const kiln::Size titleSize = title->getContentSize(), descriptionSize = description->getContentSize();
    const kiln::Size rowSize = mpBonusRow ? mpBonusRow->getContentSize() : kiln::Size::ZERO;
    // 15 points of margin on both sides of the widest part: with a title of 120, a description of
    // 217 and a row of 165, this is 247.
    const float w = std::max(std::max(titleSize.width, descriptionSize.width) + 30, mpBonusRow ? rowSize.width + 30 : 0);
    // Ten points of margin above and below, and 5 more over the bonus row. Heights of 28, 60 and
    // 30 give 28 + 60 + 20 + 35 = 143.
    const float h = std::floor(titleSize.height + descriptionSize.height + 20 + (mpBonusRow ? rowSize.height + 5 : 0));
    // The height asked for. The background may come out with another one, which becomes the
    // content size below; Place uses both.
    mfTooltipHeight = h;
    MWScale9Node* background = MWScale9Node::createFromSixImages(
        "bonustime_tooltip_01.png", "bonustime_tooltip_05.png", "bonustime_tooltip_03.png", "bonustime_tooltip_02.png",
        "bonustime_tooltip_06.png", "bonustime_tooltip_04.png", kiln::Size(w, h));
    float backgroundHeight = h;
    if (background) {
        background->setAnchorPoint(kiln::Vec2::ZERO);
        mpTooltip->addChild(background, 0);
        backgroundHeight = background->getContentSize().height;
    }
    mpTooltip->setContentSize(kiln::Size(w, backgroundHeight));
    // Stacked from the top down. With the height of 143 above, the title's centre is at 119 and
    // the description's at 75, ending at 45; the bonus row is centred at 25 and ends at 40, which
    // leaves the gap of 5.
    title->setPosition(w / 2, h - 10 - titleSize.height / 2);
    description->setPosition(w / 2, title->getPositionY() - titleSize.height / 2 - descriptionSize.height / 2);
    if (mpBonusRow)
        mpBonusRow->setPosition(w / 2, 10 + rowSize.height / 2);
}

// Creates new buttons on each call and points the members at them, so the row returned last is the
// one in use. If a button can't be made, the row is empty.
kiln::Node* VillageBuildingMenu::CreateButtonRow(bool sideBySide)
{
    auto* row = kiln::Node::create();
    mpSwapButton = MWButton::create(2, "swap_icon.png", "", nullptr, 68);
    mpPaintButton = MWButton::create(2, "paint_icon.png", "", nullptr, 68);
    if (!mpSwapButton || !mpPaintButton)
        return row;
    mpSwapButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpPaintButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // Both layouts are measured by the swap button. At 70 by 70, side by side gives centres at x
    // 35 and 185 and a row of 220 by 70; stacked gives 70 by 220 with swap on top.
    const kiln::Size size = mpSwapButton->getContentSize();
    if (sideBySide) {
        mpSwapButton->setPosition(size.width / 2, size.height / 2);
        mpPaintButton->setPosition(size.width / 2 + kBuildingMenuButtonSpacing, size.height / 2);
        row->setContentSize(kiln::Size(size.width + kBuildingMenuButtonSpacing, size.height));
    } else {
        mpSwapButton->setPosition(size.width / 2, size.height / 2 + kBuildingMenuButtonSpacing);
        mpPaintButton->setPosition(size.width / 2, size.height / 2);
        row->setContentSize(kiln::Size(size.width, size.height + kBuildingMenuButtonSpacing));
    }
    row->addChild(mpSwapButton);
    row->addChild(mpPaintButton);
    row->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return row;
}

// Tries the tooltip above the point and moves it to another side if it would leave the band. The
// point has to be in window coordinates, because the band is.
void VillageBuildingMenu::Place(const kiln::Vec2& p)
{
    const kiln::Rect band = buildingMenuBand();
    const kiln::Size tip = mpTooltip->getContentSize();
    const float w = tip.width, h = mfTooltipHeight;
    const kiln::Rect above(p.x - tip.width / 2, p.y + kBuildingMenuGap + h / 2 - tip.height / 2, tip.width, tip.height);
    // The shift that would bring the tooltip into the band; its sign tells which edge is crossed.
    // At x 60 a tooltip 247 wide begins at -63.5, so the push is to the right and the tooltip goes
    // to the right of the point.
    const kiln::Vec2 push = GetOffsetToFitRect(above, band);
    kiln::Vec2 anchor(0.5f, 0), offset(0, kBuildingMenuGap);
    bool sideBySide = true;
    // The sideways cases come first and so win in a corner. The buttons are then stacked, to leave
    // the side free for the tooltip.
    if (push.x > 0) {
        anchor = kiln::Vec2(0, 0.5f);
        offset = kiln::Vec2(kBuildingMenuGap, 0);
        sideBySide = false;
    } else if (push.x < 0) {
        anchor = kiln::Vec2(1, 0.5f);
        offset = kiln::Vec2(-kBuildingMenuGap, 0);
        sideBySide = false;
    } else if (push.y < 0) {
        anchor = kiln::Vec2(0.5f, 1);
        offset = kiln::Vec2(0, -kBuildingMenuGap);
    }
    mpTooltip->setAnchorPoint(anchor);
    mpTooltip->setPosition(offset);

    // The arrow on the side that faces the point.
    if (kiln::Sprite* arrow = kiln::Sprite::createWithSpriteFrameName("bonustime_tooltip_07.png")) {
        arrow->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // Starts on the tooltip's edge at the anchor, the spot nearest the point. The shift then
        // makes the arrow stick out by 20 whatever its size: with a half height of 15 its centre
        // is 5 outside the edge and its tip 20. Turned sideways, the height runs along x.
        kiln::Vec2 at(anchor.x * w, anchor.y * h);
        const float half = arrow->getContentSize().height / 2;
        if (anchor.x == 0) {
            arrow->setRotation(90);
            at.x += half - 20;
        } else if (anchor.x == 1) {
            arrow->setRotation(-90);
            at.x += 20 - half;
        } else if (anchor.y == 0) {
            at.y += half - 20;
        } else {
            arrow->setRotation(180);
            at.y += 20 - half;
        }
        arrow->setPosition(at);
        mpTooltip->addChild(arrow, 1);
        mpArrow = arrow;
    }
    addChild(mpTooltip, 0, kTooltipTag);

    mbStacked = !sideBySide;
    mpButtonRow = CreateButtonRow(sideBySide);
    // Centred on the point, so the two buttons lie on opposite sides of the building.
    mpButtonRow->setPosition(kiln::Vec2::ZERO);
    if (mbStacked) {
        const kiln::Vec2 rowPush =
            GetOffsetToFitRect(movedBy(unionOf(mpButtonRow->getBoundingBox(), mpTooltip->getBoundingBox()), p), band);
        if (rowPush.y != 0) {
            // Stacked, the buttons would leave the band: side by side over
            // or under the tooltip instead.
            const kiln::Rect box = mpTooltip->getBoundingBox();
            // The first row was never added as a child, so it can simply be replaced. A push
            // upwards means the stack crossed the bottom, and the new row goes over the tooltip;
            // otherwise it goes under it.
            mbStacked = false;
            mpButtonRow = CreateButtonRow(true);
            mpButtonRow->setPosition(box.getMinX() + w / 2, rowPush.y > 0 ? box.getMinY() + h + kBuildingMenuGap
                                                                          : box.getMinY() - kBuildingMenuGap);
        }
    }
    const kiln::Rect both = unionOf(mpButtonRow->getBoundingBox(), mpTooltip->getBoundingBox());
    setContentSize(both.size);
    // One shift for both parts keeps their arrangement and the arrow, and brings them into the
    // band together.
    const kiln::Vec2 shift = GetOffsetToFitRect(movedBy(both, p), band);
    mpTooltip->setPosition(mpTooltip->getPosition() + shift);
    mpButtonRow->setPosition(mpButtonRow->getPosition() + shift);
    addChild(mpButtonRow, 1);
}

// The event goes out after the bounce, when the menu has its full size. A menu that is already
// visible sends none.
void VillageBuildingMenu::fadeIn()
{
    RunPopIn(this, [this] {
        dispatchEvent(new ORVEventVillageBuildingMenuFadedIn(new ORVEventData<VillageBuildingMenu*>(this)));
    });
}

void VillageBuildingMenu::fadeOutAndCleanup(bool cleanup)
{
    RunPopOut(this, cleanup);
}

// True means a button was pressed. The touch is converted to the row's space, where the buttons'
// boxes are measured.
bool VillageBuildingMenu::onTouchBegan(kiln::Touch* touch)
{
    if (!touch || !mpButtonRow)
        return false;
    const kiln::Vec2 at = mpButtonRow->convertToNodeSpace(touch->getLocation());
    for (MWButton* button : {mpPaintButton, mpSwapButton})
        if (button && button->isVisible() && button->getBoundingBox().containsPoint(at)) {
            button->SetPressed(true);
            return true;
        }
    return false;
}

bool VillageBuildingMenu::onTouchEnded(kiln::Touch* touch)
{
    bool hit = false;
    if (touch && mpButtonRow) {
        const kiln::Vec2 at = mpButtonRow->convertToNodeSpace(touch->getLocation());
        // Goes on after a hit, so that both buttons are released. Paint is tested first, and one
        // callback at most runs.
        for (auto [button, callback] : {std::pair{mpPaintButton, &mPaintCallback}, std::pair{mpSwapButton, &mSwapCallback}}) {
            if (!button)
                continue;
            button->SetPressed(false);
            if (hit || !button->isVisible() || !button->getBoundingBox().containsPoint(at))
                continue;
            // A button without a callback doesn't count as a hit. The callback must leave the menu
            // alive, since the loop and the closing still use it.
            if (*callback) {
                if (AudioManager* audio = AudioManager::getInstance())
                    audio->PlaySound(1);
                (*callback)();
                hit = true;
            }
        }
    }
    // Any ended touch closes the menu, also one beside the buttons.
    fadeOutAndCleanup(true);
    return hit;
}

// A hidden button ignores touches, and the other one keeps its place in the row.
void VillageBuildingMenu::setPaintButtonVisible(bool visible)
{
    if (mpPaintButton)
        mpPaintButton->setVisible(visible);
}

void VillageBuildingMenu::setSwapButtonVisible(bool visible)
{
    if (mpSwapButton)
        mpSwapButton->setVisible(visible);
}

void VillageBuildingMenu::showPaintButtonPointer()
{
    if (!mpPaintButton)
        return;
    FingerPointer* pointer = FingerPointer::create(0, -40);
    if (!pointer)
        return;
    // The button's coordinates belong to the row and the pointer's to the menu, so the position
    // goes through world coordinates.
    pointer->setPosition(convertToNodeSpace(GetWorldPosition(mpPaintButton)));
    // The largest depth an int holds keeps the finger in front of the menu's other children.
    addChild(pointer, 2147483647);
    // Starts invisible, so that the fade has something to bring in.
    pointer->setOpacity(0);
    pointer->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.3f)));
    mpTutorialPointer = pointer;
}
