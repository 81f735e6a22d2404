/*
 * Builds a small bubble with a tail whose content depends on a type number from 0 to 8. Four
 * create functions accept different types and store what their type needs before initBubble runs.
 * initBubble looks up the puzzle, finds the next collectible for types 0, 1 and 4, and calls
 * buildBody, which lays out the pictures and counters once. Afterwards SetCount, ShowLock and
 * ShowChest change just values and visibility, and MoveTail shifts the tail. A type builds only
 * some of the parts, so these methods check a part's pointer before using it.
 */
#include "BoardScene/NextCollectibleBubble.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Audio/AudioManager.h"
#include "Board/Board.h"
#include "BoardScene/BoardGuiSheet.h"
#include "BoardScene/BoardSceneSheet.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/MWCounter.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {
const kiln::Color3B kBubbleTextColour(5, 88, 122);

// Falls back to an empty sprite, so a missing picture leaves a gap in the bubble and the layout
// code can go on without null checks.
kiln::Sprite* frameSprite(const char* name)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(name);
    if (!sprite)
        kiln::log("NextCollectibleBubble: no image %s", name);
    return sprite ? sprite : kiln::Sprite::create();
}

kiln::Label* makeLabel(const std::string& text)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Without a localisation manager the text is drawn in a system font, so the bubble can still
    // be built.
    kiln::Label* label = texts ? texts->CreateLabel(text, kFontConfig24Bold, kiln::TextHAlignment::CENTER, 0)
                               : kiln::Label::createWithSystemFont(text, "sans-serif", 24);
    label->setColor(kBubbleTextColour);
    return label;
}

// Places a counter with its lower right corner on the icon's.
void cornerCounter(MWCounter* counter, kiln::Node* icon)
{
    const kiln::Size size = counter->getContentSize();
    // The sum holds for a counter and an icon that are both anchored at their centre and share a
    // parent, and the icon must already be placed and scaled. An icon of 100 x 80 at scale 0.5 in
    // (45, 50) has its corner at (70, 30), so a 20 x 10 counter goes to (60, 35).
    const kiln::Vec2 iconCorner(icon->getPositionX() + icon->getContentSize().width * icon->getScaleX() / 2,
                                icon->getPositionY() - icon->getContentSize().height * icon->getScaleY() / 2);
    counter->setPosition(iconCorner.x - size.width / 2, iconCorner.y + size.height / 2);
}

void scaleToIconHeight(kiln::Node* icon)
{
    // The empty sprite used for a missing picture can have no height; it keeps its scale instead
    // of dividing by zero.
    const float h = icon->getContentSize().height;
    if (h > 0)
        icon->setScale(NextCollectibleBubble::kIconHeight / h);
}
} // namespace

float NextCollectibleBubble::BodyWidthForType(int type)
{
    // The narrow body is for types that show one thing; the wide one has room for two pictures
    // side by side. Type 4 does not come here, as buildBody gives it the telescope as its body.
    return (type == 0 || type == 2 || type == 7 || type == 8) ? 91.0f : 232.0f;
}

PuzzleDefinition* NextCollectibleBubble::NextCollectibleOf(BoardScene* scene, PuzzleDefinition* puzzle)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!puzzle || !store)
        return nullptr;
    // A puzzle with hit points is its own collectible, so this is settled before the board is
    // asked for a chain result.
    if (puzzle->HasHitPoints())
        return puzzle;
    // The board's own rule: the result or the alternative result its piece
    // set holds, a joker's from the kind chained last.
    if (Board* board = scene ? scene->GetBoard() : nullptr)
        return board->GetChainResultDefinition(puzzle);
    // Reached only without a board. A negative group means the puzzle has no result.
    if (puzzle->resultGroupId < 0)
        return nullptr;
    return store->GetActivePuzzleOfGroup(puzzle->resultGroupId);
}

NextCollectibleBubble* NextCollectibleBubble::create(BoardScene* scene, int puzzleId, int type)
{
    // Types 2, 3, 5, 6 and 7 are refused here because they have their own create functions, which
    // supply a goal, a morpher or no puzzle at all.
    if (type != 0 && type != 1 && type != 4 && type != 8)
        return nullptr;
    auto* bubble = new NextCollectibleBubble();
    if (!bubble->initBubble(scene, puzzleId, type)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

NextCollectibleBubble* NextCollectibleBubble::createForGoal(BoardScene* scene, const Goal* goal, int puzzleId,
                                                            int type)
{
    if (type != 2 && type != 3)
        return nullptr;
    auto* bubble = new NextCollectibleBubble();
    // The goal is copied before initBubble, since buildBody reads it there. A null goal is allowed
    // and gives a bubble with a count of 0 and no goal picture.
    if (goal) {
        bubble->mGoal = *goal;
        bubble->mbHasGoal = true;
    }
    if (!bubble->initBubble(scene, puzzleId, type)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

NextCollectibleBubble* NextCollectibleBubble::createForMorpher(BoardScene* scene, const Morpher* morpher,
                                                               int puzzleId, int type)
{
    // Unlike a goal, the morpher is required: it is copied below, and buildBody takes the source
    // puzzle and the needed length from it.
    if ((type != 5 && type != 6) || !morpher)
        return nullptr;
    auto* bubble = new NextCollectibleBubble();
    bubble->mMorpher = *morpher;
    if (!bubble->initBubble(scene, puzzleId, type)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

NextCollectibleBubble* NextCollectibleBubble::createForSeaIsle(BoardScene* scene, int type)
{
    if (type != 7)
        return nullptr;
    auto* bubble = new NextCollectibleBubble();
    // The puzzle id of 0 has no effect on the picture, because type 7 draws a fixed isle and
    // number.
    if (!bubble->initBubble(scene, 0, type)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

NextCollectibleBubble::~NextCollectibleBubble() = default;

kiln::Sprite* NextCollectibleBubble::iconFor(PuzzleDefinition* puzzle, bool small) const
{
    kiln::Sprite* sprite = puzzle ? puzzle->CreateSprite(false, false, small, false) : nullptr;
    // Returns an empty sprite for a null puzzle or a picture that cannot be made, so buildBody can
    // pass on lookups that found nothing.
    return sprite ? sprite : kiln::Sprite::create();
}

bool NextCollectibleBubble::initBubble(BoardScene* scene, int puzzleId, int type)
{
    if (!kiln::Node::init())
        return false;
    mpScene = scene;
    miType = type;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    mpPuzzle = store ? store->GetPuzzleDefinition(puzzleId) : nullptr;
    // buildBody uses mpNext for these types, and type 4 calls a method on it unchecked, so without
    // a next collectible no bubble is made. The other types cope with a missing puzzle, except
    // type 8 below.
    if (type == 0 || type == 1 || type == 4) {
        mpNext = NextCollectibleOf(scene, mpPuzzle);
        if (!mpNext)
            return false;
    }
    // Type 8 shows the puzzle's minimum chain length and reads it without a null check.
    if (type == 8 && !mpPuzzle)
        return false;
    buildBody();
    return true;
}

std::string NextCollectibleBubble::ShipImageName(int shipLevel)
{
    char name[64];
    // Levels up to 9 get a leading zero from the format: 7 gives sea_puzzle_ship_07_04.png and 12
    // gives sea_puzzle_ship_12_04.png.
    std::snprintf(name, sizeof(name), shipLevel <= 9 ? "sea_puzzle_ship_0%i_04.png" : "sea_puzzle_ship_%i_04.png",
                  shipLevel);
    return name;
}

void NextCollectibleBubble::buildBody()
{
    LoadBoardGuiSheet();
    if (miType == 4) {
        // The telescope is drawn with the board scene's furniture.
        LoadBoardSceneSheet();
        mpBody = frameSprite("sea_puzzle_telescope_02.png");
    } else {
        mpBody = MWScaleBar::create("resource_tooltip_04.png", "resource_tooltip_02.png", BodyWidthForType(miType));
        if (!mpBody)
            mpBody = kiln::Node::create();
    }
    const kiln::Size body = mpBody->getContentSize();
    const float bw = body.width, bh = body.height;
    // The bubble takes the body's size and the body sits at its origin, so MoveTail can work out
    // the tail's place from the bubble's own width.
    setContentSize(body);
    mpBody->setAnchorPoint(kiln::Vec2::ZERO);
    mpBody->setPosition(0, 0);
    addChild(mpBody, -3);
    mpTail = frameSprite("resource_tooltip_01.png");
    // Hung by its top centre at a height of 2, the tail points down from the body and overlaps it
    // slightly, which hides the seam.
    mpTail->setAnchorPoint(kiln::Vec2(0.5f, 1.0f));
    mpTail->setPosition(bw / 2, 2);
    mpBody->addChild(mpTail, -1);

    switch (miType) {
    case 8: {
        LocalisationManager* texts = LocalisationManager::getInstance();
        const std::string word = texts ? texts->GetText("popup_min") : "min";
        kiln::Label* label = makeLabel(word + " " + std::to_string(mpPuzzle->GetMinimumChainLength()));
        label->setPosition(bw / 2, 0.56f * bh);
        mpBody->addChild(label, 1);
        break;
    }
    case 0: {
        kiln::Sprite* icon = iconFor(mpNext, false);
        scaleToIconHeight(icon);
        // Keeps the icon's top edge 10 below the body's, whatever its scaled height. It comes
        // after the scaling because it reads the scale.
        icon->setPosition(bw / 2, bh - 10 - icon->getContentSize().height * icon->getScaleY() / 2);
        mpBody->addChild(icon, 1);
        mpCounter = MWCounter::create(0, 0, kFontConfig20);
        mpCounter->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        cornerCounter(mpCounter, icon);
        mpBody->addChild(mpCounter, 2);
        break;
    }
    case 1: {
        kiln::Sprite* back = frameSprite("resource_tooltip_05.png");
        back->setPosition(bw / 2, bh / 2);
        mpBody->addChild(back, 0);
        // The conversion: the held puzzle with the pieces one collectible
        // takes, an arrow, and the collectible with 1.
        const int needed = mpPuzzle ? mpPuzzle->GetPiecesPerResource() : 0;
        kiln::Sprite* from = iconFor(mpPuzzle, false);
        scaleToIconHeight(from);
        from->setPosition(bw * 0.22f, bh / 2 + 6);
        mpBody->addChild(from, 1);
        // Both counters here are locals and mpCounter is left alone: the conversion rate is fixed,
        // and SetCount does nothing for type 1.
        MWCounter* fromCount = MWCounter::create(needed, 0, kFontConfig20);
        fromCount->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        cornerCounter(fromCount, from);
        mpBody->addChild(fromCount, 2);
        kiln::Label* arrow = makeLabel("->");
        arrow->setPosition(bw / 2, bh / 2 + 6);
        mpBody->addChild(arrow, 1);
        kiln::Sprite* to = iconFor(mpNext, false);
        scaleToIconHeight(to);
        to->setPosition(bw * 0.78f, bh / 2 + 6);
        mpBody->addChild(to, 1);
        MWCounter* toCount = MWCounter::create(1, 0, kFontConfig20);
        toCount->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        cornerCounter(toCount, to);
        mpBody->addChild(toCount, 2);
        break;
    }
    case 4: {
        mpBody->setPosition(0, 0);
        // The telescope has no tail to show, but the node is kept so that MoveTail works the same
        // for this type.
        mpTail->setVisible(false);
        kiln::Sprite* icon = iconFor(mpNext, true);
        icon->setPosition(bw / 2, bh / 2);
        mpBody->addChild(icon, 2);
        mpCounter = MWCounter::create(0, 0, kFontConfig20);
        mpCounter->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        cornerCounter(mpCounter, icon);
        // A puzzle with hit points is its own collectible, so there is no count of results to
        // show. SetCount also plays no sound while the counter is hidden.
        mpCounter->setVisible(!mpNext->HasHitPoints());
        mpBody->addChild(mpCounter, 2);
        // Drawn at 3, above the icon and the counter at 2, so the collectible appears behind the
        // glass.
        kiln::Sprite* lens = frameSprite("sea_puzzle_telescope_01.png");
        lens->setPosition(bw / 2, bh / 2);
        mpBody->addChild(lens, 3);
        break;
    }
    case 2: {
        DefinitionsManager* store = DefinitionsManager::getInstance();
        PuzzleDefinition* goalPuzzle =
            mbHasGoal && store ? store->GetActivePuzzleOfGroup(mGoal.groupId) : nullptr;
        auto* group = kiln::Node::create();
        kiln::Sprite* icon = iconFor(goalPuzzle, false);
        scaleToIconHeight(icon);
        const float iw = icon->getContentSize().width * icon->getScaleX();
        // The group is as wide as the scaled icon and is centred on the body, so icon, lock and
        // chest can share iw / 2 as their middle.
        group->setContentSize(kiln::Size(iw, kIconHeight));
        group->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        group->setPosition(bw / 2, bh / 2 + 10);
        icon->setPosition(iw / 2, kIconHeight / 2);
        group->addChild(icon, 0);
        mpGoalIcon = icon;
        mpCounter = MWCounter::create(mbHasGoal ? mGoal.count : 0, 0, kFontConfig20);
        mpCounter->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        cornerCounter(mpCounter, icon);
        group->addChild(mpCounter, 2);
        mpLock = frameSprite("gui_lock.png");
        scaleToIconHeight(mpLock);
        mpLock->setAnchorPoint(kiln::Vec2(0.5f, 0));
        mpLock->setPosition(iw / 2, 0);
        // Lock and chest lie over the goal icon and start hidden. SetCount, ShowLock and ShowChest
        // switch between the three, so one is seen at a time.
        mpLock->setVisible(false);
        group->addChild(mpLock, 1);
        mpChest = iconFor(mpPuzzle && store ? store->GetPuzzleDefinition(mpPuzzle->GetChestIdForMap()) : nullptr,
                          false);
        scaleToIconHeight(mpChest);
        mpChest->setAnchorPoint(kiln::Vec2(0.5f, 0));
        mpChest->setPosition(iw / 2, 0);
        mpChest->setVisible(false);
        group->addChild(mpChest, 1);
        mpBody->addChild(group, 2);
        break;
    }
    case 3: {
        DefinitionsManager* store = DefinitionsManager::getInstance();
        // The held puzzle can be either end of the pair. A chest is shown on the right with its
        // ship or its map on the left; any other puzzle shows the goal's picture on the left and
        // the chest found through GetChestIdForMap on the right.
        const bool isChest = mpPuzzle && PuzzleDefinition::IsTreasureChest(mpPuzzle->id);
        PuzzleDefinition* chest =
            isChest ? mpPuzzle : (mpPuzzle && store ? store->GetPuzzleDefinition(mpPuzzle->GetChestIdForMap()) : nullptr);
        kiln::Sprite* left = nullptr;
        if (isChest && mbHasGoal && mGoal.kind == 3) {
            left = frameSprite(ShipImageName(mGoal.shipLevel).c_str());
        } else if (isChest) {
            left = iconFor(store ? store->GetPuzzleDefinition(mpPuzzle->GetMapIdForChest()) : nullptr, false);
        } else {
            left = iconFor(mbHasGoal && store ? store->GetActivePuzzleOfGroup(mGoal.groupId) : nullptr, false);
        }
        scaleToIconHeight(left);
        kiln::Sprite* right = iconFor(chest, false);
        scaleToIconHeight(right);
        const float lw = left->getContentSize().width * left->getScaleX();
        const float rw = right->getContentSize().width * right->getScaleX();
        auto* group = kiln::Node::create();
        // The two pictures stand 40 apart. With widths of 60 and 40 the group is 140 wide and the
        // centres are at 30 and 120.
        group->setContentSize(kiln::Size(lw + 40 + rw, kIconHeight));
        group->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        group->setPosition(bw / 2, bh / 2 + 10);
        left->setPosition(lw / 2, kIconHeight / 2);
        right->setPosition(lw + 40 + rw / 2, kIconHeight / 2);
        group->addChild(left, 1);
        group->addChild(right, 1);
        mpCounter = MWCounter::create(mbHasGoal ? mGoal.count : 0, 0, kFontConfig20);
        mpCounter->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        cornerCounter(mpCounter, left);
        // The count belongs to the goal's picture, so it is hidden when a ship or a map stands on
        // the left.
        mpCounter->setVisible(!isChest);
        group->addChild(mpCounter, 2);
        kiln::Sprite* line = frameSprite("popup_dashed_line.png");
        line->setPosition(group->getContentSize().width / 2, kIconHeight / 2);
        group->addChild(line, 0);
        mpBody->addChild(group, 2);
        break;
    }
    case 5:
    case 6: {
        DefinitionsManager* store = DefinitionsManager::getInstance();
        PuzzleDefinition* source = store ? store->GetPuzzleDefinition(mMorpher.sourcePuzzleId) : nullptr;
        // Without a source puzzle the bubble stays empty and has no counter, which SetCount checks
        // for.
        if (!source)
            break;
        kiln::Sprite* left = iconFor(source, false);
        scaleToIconHeight(left);
        left->setAnchorPoint(kiln::Vec2::ZERO);
        left->setPosition(15, 30);
        mpBody->addChild(left, 1);
        mpCounter = MWCounter::create(std::max(0, mMorpher.neededLength), 0, kFontConfig20);
        mpCounter->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        const kiln::Size cs = mpCounter->getContentSize();
        // cornerCounter expects a centred icon, but this one is anchored at its lower left corner,
        // so the same corner is worked out here. A scaled width of 60 and a 20 x 10 counter give
        // (65, 35).
        mpCounter->setPosition(15 + left->getContentSize().width * left->getScaleX() - cs.width / 2, 30 + cs.height / 2);
        mpBody->addChild(mpCounter, 2);
        kiln::Sprite* line = frameSprite("popup_dashed_line.png");
        line->setAnchorPoint(kiln::Vec2(0.5f, 0));
        line->setPosition(bw / 2, 45);
        mpBody->addChild(line, 0);
        PuzzleDefinition* target = miType == 5 ? mpPuzzle : (store ? store->GetPuzzleDefinition(mMorpher.turnsInto) : nullptr);
        kiln::Sprite* right = iconFor(target, false);
        // Takes over the left picture's scale instead of being fitted to the icon height, so the
        // two keep their sizes relative to each other.
        right->setScale(left->getScale());
        right->setAnchorPoint(kiln::Vec2(1, 0));
        right->setPosition(bw - 15, 30);
        mpBody->addChild(right, 1);
        break;
    }
    case 7: {
        kiln::Sprite* isle = frameSprite("sea_puzzle_isle.png");
        isle->setPosition(0.45f * bw, 0.55f * bh);
        mpBody->addChild(isle, 1);
        kiln::Label* zero = makeLabel("0");
        zero->setPosition(0.4f * bw, 0.55f * bh);
        mpBody->addChild(zero, 2);
        break;
    }
    default:
        break;
    }
}

void NextCollectibleBubble::SetCount(int n)
{
    switch (miType) {
    case 0:
    case 4:
        if (!mpCounter)
            return;
        // Compared before SetValue below overwrites the old value; afterwards n could no longer be
        // greater. The sound is for a rising count on board type 3, so a count that falls or stays
        // the same is silent.
        if (mpScene && mpScene->GetBoardType() == 3 && mpCounter->isVisible() && n > mpCounter->GetValue())
            if (AudioManager* audio = AudioManager::getInstance())
                audio->PlaySound(22);
        mpCounter->SetValue(n, 0);
        break;
    case 2:
        // A new count also takes back ShowLock and ShowChest and returns the bubble to the goal
        // icon with its number.
        if (mpChest)
            mpChest->setVisible(false);
        if (mpLock)
            mpLock->setVisible(false);
        if (mpGoalIcon)
            mpGoalIcon->setVisible(true);
        if (mpCounter) {
            mpCounter->setVisible(true);
            mpCounter->SetValue(n, 0);
        }
        break;
    case 5:
    case 6:
        if (mpCounter)
            mpCounter->SetValue(std::max(0, n), 0);
        break;
    default:
        break;
    }
}

void NextCollectibleBubble::ShowLock()
{
    // Only type 2 builds a lock, so the call does nothing for the other types.
    if (!mpLock)
        return;
    mpLock->setVisible(true);
    if (mpChest)
        mpChest->setVisible(false);
    if (mpGoalIcon)
        mpGoalIcon->setVisible(false);
    if (mpCounter)
        mpCounter->setVisible(false);
}

void NextCollectibleBubble::ShowChest()
{
    if (!mpChest)
        return;
    // The chest replaces the goal and its number until the next SetCount or ShowLock.
    mpChest->setVisible(true);
    if (mpLock)
        mpLock->setVisible(false);
    if (mpGoalIcon)
        mpGoalIcon->setVisible(false);
    if (mpCounter)
        mpCounter->setVisible(false);
}

bool NextCollectibleBubble::IsChestShown() const
{
    // Type 3 draws a chest too but does not store it in mpChest, so this speaks for type 2 alone.
    return mpChest && mpChest->isVisible();
}

void NextCollectibleBubble::MoveTail(float offset)
{
    if (!mpTail)
        return;
    const float bw = getContentSize().width;
    const float half = mpTail->getContentSize().width / 2;
    const float low = half + 10, high = bw - half - 10;
    float x = bw / 2 + offset;
    // A body narrower than the tail's margins keeps the tail at its centre.
    x = low <= high ? std::clamp(x, low, high) : bw / 2;
    mpTail->setPositionX(x);
}
