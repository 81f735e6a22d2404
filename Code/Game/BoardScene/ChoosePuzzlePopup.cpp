/*
 * Builds a paged grid of a group's selectable puzzles and turns a press into the group's new
 * active puzzle. The list from SelectablePuzzles sets the background size and is laid out in rows
 * inside one content node, clipped to the width of a page; ShiftPuzzles slides that node by one
 * background width. When made from a record, the popup keeps its owner retained, takes its final
 * position only in ShowPopup, and reports a new pick through the mOnChosen callback. Both a press
 * on a puzzle and a touch elsewhere end in the scene's ClosePopup.
 */
#include "BoardScene/ChoosePuzzlePopup.h"

#include <algorithm>

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "BoardScene/BoardGuiSheet.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"

kiln::Size ChoosePuzzlePopup::BackgroundSize(int count)
{
    // Seven puzzles give five columns and two rows, so 500 + 6 * 14 = 584 wide and 200 + 14 + 20 =
    // 234 high. Three give 356 by 120, as rows / 2 adds the gap between rows only when there are
    // two. A negative count is treated as zero.
    const int n = std::max(0, count);
    const int columns = n < kPerRow ? n : kPerRow;
    const int rows = std::min((n + kPerRow - 1) / kPerRow, 2);
    return kiln::Size(kButton * columns + kGap * (columns + 1), kButton * rows + kGap * (rows / 2) + 20);
}

int ChoosePuzzlePopup::FirstIndexForPuzzle(int index, int count)
{
    if (index < 0 || index >= count)
        return 0;
    // The integer division drops the place within the page: index 17 gives 10.
    return index / kPerPage * kPerPage;
}

std::vector<PuzzleDefinition*> ChoosePuzzlePopup::SelectablePuzzles(const PuzzleDefinition* current)
{
    std::vector<PuzzleDefinition*> puzzles;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    Profile* profile = Profile::getInstance();
    if (!current || !store)
        return puzzles;
    // Leaves out a locked puzzle, and one that is researchable but still in research state 0. A
    // puzzle under research stays in the list. Without a profile nothing is selectable.
    for (PuzzleDefinition* puzzle : store->GetPuzzlesOfGroup(current->groupId))
        if (puzzle && profile && profile->IsPuzzleUnlocked(puzzle->id) &&
            (profile->GetPuzzleResearchState(puzzle->id) != 0 || !puzzle->IsResearchable()))
            puzzles.push_back(puzzle);
    // The stable sort keeps puzzles of equal sortOrder in the order the store gave them, so the
    // pages look the same each time.
    std::stable_sort(puzzles.begin(), puzzles.end(),
                     [](const PuzzleDefinition* a, const PuzzleDefinition* b) { return a->sortOrder < b->sortOrder; });
    return puzzles;
}

ChoosePuzzlePopup* ChoosePuzzlePopup::create(MWScene* scene, PuzzleDefinition* current, bool opensAbove,
                                             OnChosen chosen)
{
    auto* popup = new ChoosePuzzlePopup(scene);
    if (!popup->initPopup(current, opensAbove, std::move(chosen))) {
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

ChoosePuzzlePopup* ChoosePuzzlePopup::createFromData(MWScene* scene, PopupData* data)
{
    auto* record = dynamic_cast<ChoosePuzzlePopupData*>(data);
    // The owner receives the pick and the puzzle names the group, so a record lacking either opens
    // nothing.
    if (!record || !record->mpOwner || !record->mpPuzzle)
        return nullptr;
    EnterFieldPopup* owner = record->mpOwner;
    // The callback holds a bare pointer to the owner; the retain further down is what keeps that
    // pointer valid for the popup's lifetime.
    ChoosePuzzlePopup* popup =
        create(scene, record->mpPuzzle, record->mbOpensAbove, [owner](PuzzleDefinition* chosen) { owner->OnPuzzleChosen(chosen); });
    if (!popup)
        return nullptr;
    // The owner is held while this popup can still report to it.
    popup->mpOwner = owner;
    owner->retain();
    // Only noted here, because placing needs the parent node, which ShowPopup checks for.
    popup->mbPlaceAtAnchor = true;
    popup->mAnchor = record->mAnchor;
    return popup;
}

ChoosePuzzlePopup::~ChoosePuzzlePopup()
{
    // Matches the retain in createFromData. A popup made through create alone has no owner and
    // releases nothing.
    if (mpOwner)
        mpOwner->release();
}

kiln::Vec2 ChoosePuzzlePopup::PlaceBeside(const kiln::Vec2& anchor, bool opensAbove, const kiln::Size& size, float left,
                                          float right)
{
    // The result is the popup's centre, so half the height puts its near edge on the anchor. For
    // an anchor at (100, 300), a size of 624 by 274 and a popup above, the centre is (100, 437).
    // Its left edge would be at -212, so with a left limit of 0 the centre moves to x 312.
    kiln::Vec2 position(anchor.x, anchor.y + (opensAbove ? size.height / 2 : -size.height / 2));
    const float ownLeft = position.x - size.width / 2;
    const float ownRight = position.x + size.width / 2;
    if (ownLeft < left)
        position.x += left - ownLeft;
    else if (ownRight > right)
        position.x -= ownRight - right;
    return position;
}

void ChoosePuzzlePopup::ShowPopup(float duration)
{
    // The factory centres every popup; this one points at its button.
    if (mbPlaceAtAnchor && getParent()) {
        // Without an owner the span is so wide that the popup isn't moved sideways.
        float left = -1e9f, right = 1e9f;
        if (mpOwner) {
            const kiln::Size owner = mpOwner->getContentSize();
            // The owner's edges are taken in world space to match the anchor, which is a world
            // position too.
            left = mpOwner->convertToWorldSpace(kiln::Vec2::ZERO).x;
            right = mpOwner->convertToWorldSpace(kiln::Vec2(owner.width, 0)).x;
        }
        const kiln::Vec2 world = PlaceBeside(mAnchor, mbOpensAbove, getContentSize(), left, right);
        setPosition(getParent()->convertToNodeSpace(world));
        // Has to follow setPosition: PlaceArrow converts the world anchor into the frame's space,
        // and that depends on where the popup now stands.
        PlaceArrow(mAnchor, mbOpensAbove);
        // The placing is done once, so showing the popup again keeps its position.
        mbPlaceAtAnchor = false;
    }
    MWPopup::ShowPopup(duration);
}

void ChoosePuzzlePopup::PlaceArrow(const kiln::Vec2& anchor, bool opensAbove)
{
    kiln::Node* frame = mpFrame ? mpFrame : this;
    // Removes the earlier arrow, so calling this again moves the arrow instead of adding another.
    if (mpArrow)
        mpArrow->removeFromParent();
    mpArrow = kiln::Sprite::createWithSpriteFrameName("popup_triangle.png");
    if (!mpArrow)
        return;
    // The arrow's x follows the anchor and not the popup's middle, so it still points at the
    // button when PlaceBeside has moved the popup sideways.
    const kiln::Vec2 local = frame->convertToNodeSpace(anchor);
    // A popup above its anchor has the arrow just under its bottom edge; one below has it flipped
    // and just over the top edge.
    if (opensAbove) {
        mpArrow->setPosition(local.x, -4);
    } else {
        mpArrow->setFlippedY(true);
        mpArrow->setPosition(local.x, frame->getContentSize().height + 4);
    }
    frame->addChild(mpArrow, 2);
}

kiln::MenuItemSprite* ChoosePuzzlePopup::CreatePuzzleButton(PuzzleDefinition* puzzle)
{
    if (!puzzle)
        return nullptr;
    // The normal and pressed states each need a sprite of their own, because a node can have only
    // one parent.
    kiln::Sprite* normal = puzzle->CreateSprite(false, false, false, false);
    kiln::Sprite* pressed = puzzle->CreateSprite(false, false, false, false);
    if (!normal || !pressed)
        return nullptr;
    pressed->setScale(0.8f);
    const Profile* profile = Profile::getInstance();
    const int research = profile ? profile->GetPuzzleResearchState(puzzle->id) : 0;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const PuzzleGroup* group = store ? store->GetPuzzleGroup(puzzle->groupId) : nullptr;
    // A group whose chain values a worker changed shows who works it.
    const bool worked = group && group->GetChainValuesChanged() && (research == 2 || !puzzle->IsResearchable());
    // Both images get the same additions, so the badge and animation don't vanish while the button
    // is held down.
    for (kiln::Sprite* image : {normal, pressed}) {
        if (worked)
            if (kiln::Sprite* badge = kiln::Sprite::createWithSpriteFrameName("puzzle_worker.png")) {
                const kiln::Size size = badge->getContentSize();
                // Puts the badge in the lower left corner, sticking out 10 to the left: one 40
                // wide reaches from -10 to 30.
                badge->setPosition(size.width / 2 - 10, size.height / 2);
                image->addChild(badge, 2147483647, kWorkerBadgeTag);
            }
        if (research == 1)
            if (SamAnim::SamAnimNode* anim = SamAnim::SamAnimNode::create("Animations/almanac_research_anim.sam")) {
                anim->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
                const kiln::Size size = image->getContentSize();
                anim->setPosition(size.width / 2, size.height / 2);
                anim->PlaySection("01", true);
                image->addChild(anim, 4, kResearchAnimTag);
            }
    }
    kiln::MenuItemSprite* button = kiln::MenuItemSprite::create(normal, pressed, nullptr);
    // Set after creation because the callback needs the button itself. It captures the plain
    // pointer without retaining it, so the button doesn't keep itself alive.
    if (button)
        button->setCallback([this, puzzle, button](kiln::Ref*) { OnPuzzleButton(puzzle, button); });
    return button;
}

kiln::MenuItemSprite* ChoosePuzzlePopup::createShiftButton(bool right)
{
    // Builds one face of the button and is called twice, since the normal and pressed faces are
    // separate nodes.
    auto image = [right](bool pressed) -> kiln::Node* {
        kiln::Sprite* end = kiln::Sprite::createWithSpriteFrameName("button_07_01.png");
        // The end piece's height is used for both sides, which makes the button square; 40 serves
        // when the frame is missing.
        const float side = end ? end->getContentSize().height : 40.0f;
        kiln::Node* node = MWScaleBar::create("button_07_01.png", "button_07_02.png", side);
        // A plain coloured square replaces missing artwork, so the lines below have a node to work
        // on.
        if (!node)
            node = kiln::LayerColor::create(kiln::Color4B(150, 104, 64, 255), side, side);
        node->setContentSize(kiln::Size(side, side));
        if (kiln::Sprite* arrow = kiln::Sprite::createWithSpriteFrameName("arrow_01.png")) {
            // The one arrow picture serves both directions by mirroring, and is nudged one unit
            // the way it points.
            arrow->setFlippedX(!right);
            arrow->setPosition(side / 2 + (right ? 1 : -1), side / 2);
            node->addChild(arrow, 2);
        }
        if (pressed) {
            node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            node->setScale(0.9f);
        }
        return node;
    };
    return kiln::MenuItemSprite::create(image(false), image(true), [this, right](kiln::Ref*) { ShiftPuzzles(right); });
}

bool ChoosePuzzlePopup::initPopup(PuzzleDefinition* current, bool opensAbove, OnChosen chosen)
{
    if (!MWPopup::init())
        return false;
    LoadBoardGuiSheet();
    mpCurrent = current;
    mbOpensAbove = opensAbove;
    mOnChosen = std::move(chosen);
    mPuzzles = SelectablePuzzles(current);
    const int n = static_cast<int>(mPuzzles.size());
    mBackground = BackgroundSize(n);
    // Leaves a margin of 20 on every side of the background. The origin of (20, 20) used for the
    // clipping node relies on the same margin.
    const kiln::Size frameSize(mBackground.width + 40, mBackground.height + 40);
    setContentSize(frameSize);
    MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", frameSize);
    // Everything below is added to the frame, or straight to the popup when the frame can't be
    // made, so the layout works either way.
    kiln::Node* holder = frame ? static_cast<kiln::Node*>(frame) : this;
    mpFrame = holder;
    if (frame)
        addChild(frame, -5);
    const kiln::Vec2 origin(20, 20);
    if (MWGUIBackground* background = MWGUIBackground::create(mBackground, false)) {
        background->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        background->setPosition(frameSize.width / 2, frameSize.height / 2);
        holder->addChild(background, 1);
    }
    auto* shiftMenu = kiln::Menu::create();
    shiftMenu->setPosition(0, 0);
    holder->addChild(shiftMenu, 5);
    mpLeft = createShiftButton(false);
    mpLeft->setPosition(11, frameSize.height / 2);
    shiftMenu->addChild(mpLeft);
    mpRight = createShiftButton(true);
    mpRight->setPosition(frameSize.width - 11, frameSize.height / 2);
    shiftMenu->addChild(mpRight);
    EnableTouchListener(true, 2);

    // The stencil has the size of the background, so rows of the other pages stay hidden although
    // they already exist beside the shown one.
    auto* stencil = kiln::LayerColor::create(kiln::Color4B(255, 255, 255, 255), mBackground.width, mBackground.height);
    kiln::ClippingNode* clip = kiln::ClippingNode::create(stencil);
    clip->setPosition(origin);
    holder->addChild(clip, 2);
    mpContent = kiln::Node::create();
    clip->addChild(mpContent);
    // The check mark is a child of the content node, so it slides with its page. An empty sprite
    // stands in for a missing picture, which keeps mpCheck usable.
    mpCheck = kiln::Sprite::createWithSpriteFrameName("options_check_icon.png");
    if (!mpCheck)
        mpCheck = kiln::Sprite::create();
    mpContent->addChild(mpCheck, 5);

    // With two rows the first is at 234 - 102 = 132, and the second, for buttons 100 high, at 132
    // - 100 - 14 = 18. A single row is at 120 - 102 = 18.
    const float firstRowY = mBackground.height - 102;
    float rowY = firstRowY, pageX = 0;
    kiln::Node* row = nullptr;
    kiln::Menu* menu = nullptr;
    float rowWidth = 0, rowHeight = 0;
    int inRow = 0, rowOfPage = 0;
    // Places a finished row and works out where the next one goes: under the first row of a page,
    // or at the top of the next page after the second. A full row of buttons 100 wide measures
    // 556, and adding 28 gives 584, exactly the background's width. ShiftPuzzles moves by that
    // width, so these spacings must stay in step.
    auto closeRow = [&] {
        row->setContentSize(kiln::Size(rowWidth, rowHeight));
        row->setAnchorPoint(kiln::Vec2::ZERO);
        row->setPosition(pageX + kGap, rowY);
        if (rowOfPage == 0) {
            rowY -= rowHeight + kGap;
            rowOfPage = 1;
        } else {
            rowY = firstRowY;
            pageX += rowWidth + 28;
            rowOfPage = 0;
        }
        row = nullptr;
    };
    int currentIndex = -1;
    for (size_t i = 0; i < mPuzzles.size(); ++i) {
        PuzzleDefinition* puzzle = mPuzzles[i];
        // A row is opened only when a puzzle needs it, so a list that ends on a full row leaves no
        // empty one behind. Its menu is also remembered for SetTouchEnabled.
        if (!row) {
            row = kiln::Node::create();
            menu = kiln::Menu::create();
            menu->setPosition(0, 0);
            row->addChild(menu);
            mRowMenus.push_back(menu);
            mpContent->addChild(row, 2);
            rowWidth = rowHeight = 0;
            inRow = 0;
        }
        kiln::MenuItemSprite* button = CreatePuzzleButton(puzzle);
        if (!button)
            continue;
        const kiln::Size size = button->getContentSize();
        rowHeight = std::max(rowHeight, size.height);
        button->setPosition(rowWidth + size.width / 2, rowHeight / 2);
        menu->addChild(button);
        mButtons.push_back(button);
        rowWidth += size.width;
        ++inRow;
        // The gap goes between buttons and not after the fifth, which keeps a full row at the
        // width the page step counts on.
        if (inRow < kPerRow)
            rowWidth += kGap;
        if (puzzle == current)
            currentIndex = static_cast<int>(i);
        if (inRow == kPerRow)
            closeRow();
    }
    // The last row may hold fewer than five buttons and still needs its size and position. This
    // must happen before the check mark is placed, because that reads a button's world position
    // through its row.
    if (row)
        closeRow();
    // Opens on the page of the current puzzle: for index 17 the first shown is 10, and the content
    // starts one background width to the left.
    miFirstShown = FirstIndexForPuzzle(currentIndex, n);
    mpContent->setPositionX(-(miFirstShown / kPerPage) * mBackground.width);
    if (currentIndex >= 0)
        moveCheckTo(mButtons[static_cast<size_t>(currentIndex)]);
    else
        mpCheck->setVisible(false);
    updateShiftButtons();
    return true;
}

bool ChoosePuzzlePopup::IsLeftShiftVisible() const
{
    return mpLeft && mpLeft->isVisible();
}

bool ChoosePuzzlePopup::IsRightShiftVisible() const
{
    return mpRight && mpRight->isVisible();
}

void ChoosePuzzlePopup::updateShiftButtons()
{
    const int n = static_cast<int>(mPuzzles.size());
    // With 23 puzzles the page starting at 10 shows both buttons, as 20 is below 23; the page
    // starting at 20 shows only the left one.
    if (mpRight)
        mpRight->setVisible(miFirstShown + kPerPage < n);
    if (mpLeft)
        mpLeft->setVisible(miFirstShown >= kPerPage);
}

void ChoosePuzzlePopup::moveCheckTo(kiln::Node* button)
{
    if (!button || !mpCheck || !button->getParent())
        return;
    const kiln::Size size = button->getContentSize();
    // The button is in a row's menu and the check mark in the content node, so the position passes
    // through world space. For a button of 100 the mark lands about 33 right of and 33 below its
    // centre.
    const kiln::Vec2 world = button->getParent()->convertToWorldSpace(button->getPosition()) +
                             kiln::Vec2(size.width / 3, -size.height / 3);
    mpCheck->setPosition(mpCheck->getParent()->convertToNodeSpace(world));
    mpCheck->setVisible(true);
}

void ChoosePuzzlePopup::ShiftPuzzles(bool right)
{
    // One slide at a time: each moves the content relative to where it is, and miFirstShown has
    // already changed when it starts.
    if (mbMoving)
        return;
    const int next = miFirstShown + (right ? kPerPage : -kPerPage);
    // Refuses a step before the first page or past the last. An empty list is refused in both
    // directions.
    if (next < 0 || next >= static_cast<int>(mPuzzles.size()) || mBackground.width <= 0)
        return;
    miFirstShown = next;
    updateShiftButtons();
    mbMoving = true;
    // Showing the page on the right means moving the content to the left, hence the opposite sign.
    const float dx = right ? -mBackground.width : mBackground.width;
    mpContent->runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::MoveBy::create(0.3f, kiln::Vec2(dx, 0))),
                                                kiln::CallFunc::create([this] { mbMoving = false; }), nullptr));
}

void ChoosePuzzlePopup::OnPuzzleButton(PuzzleDefinition* puzzle, kiln::MenuItemSprite* button)
{
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(87);
    // Pressing the puzzle that is already current changes nothing and reports nothing; the popup
    // just closes.
    if (puzzle && puzzle != mpCurrent) {
        moveCheckTo(button);
        mpCurrent = puzzle;
        // The group is updated before the callback runs, so the receiver already finds the new
        // active puzzle there.
        if (DefinitionsManager* store = DefinitionsManager::getInstance())
            if (PuzzleGroup* group = store->GetPuzzleGroup(puzzle->groupId))
                group->SetActivePuzzle(puzzle->id);
        if (mOnChosen)
            mOnChosen(puzzle);
        // Stops a second pick from being made while the popup is closing.
        SetTouchEnabled(false);
    }
    if (GetScene())
        GetScene()->ClosePopup(15);
}

void ChoosePuzzlePopup::SetTouchEnabled(bool enable)
{
    EnableTouchListener(enable, 2);
    // The puzzle buttons belong to menus of their own, so turning off the popup's listener alone
    // would leave them open to presses.
    for (kiln::Menu* menu : mRowMenus)
        menu->setEnabled(enable);
}

bool ChoosePuzzlePopup::onTouchBegan(kiln::Touch*, kiln::Event*)
{
    // Claims the touch so that its end reaches onTouchEnded.
    return true;
}

void ChoosePuzzlePopup::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    // Closes without calling mOnChosen or touching the group, so the active puzzle stays as it
    // was.
    if (GetScene())
        GetScene()->ClosePopup(15);
}
