/*
 * Draws the almanac's scrolling puzzle list and keeps track of the selected puzzle.
 * tableCellAtIndex lays out all groups inside one cell, AddPuzzleMarks decorates each puzzle by
 * its state, and both leave pointers to that cell's nodes in members. A reload builds these nodes
 * anew, so the selection that lasts is mpSelectedPuzzle, and ReloadKeepingScroll looks up its
 * sprite again by puzzle id. Taps, reloads and selection requests from other code meet in
 * SelectPuzzleSprite, which announces the choice with kORVEventPuzzlepediaSelect.
 */
#include "Almanac/PuzzlepediaTab.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Almanac/AlmanacSilhouette.h"
#include "Almanac/AlmanacTableScroll.h"
#include "Almanac/PuzzleFacts.h"
#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Tutorial/FingerPointer.h"
#include "UI/CustomActions.h"
#include "UI/GuiHelpers.h"
#include "UI/MWButton.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

const kiln::Color3B kPuzzlepediaInk(99, 63, 39);
constexpr float kPuzzlepediaSpriteScale = 0.8f;
// The width of a group's row: its name, the dotted leader and the counter.
constexpr float kPuzzlepediaRowWidth = 400.0f;

// Falls back to an empty label, so callers can measure and place the result without checking for a
// missing localisation manager.
kiln::Label* puzzlepediaLabel(const std::string& text, FontConfigType font)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, 0) : nullptr;
    return label ? label : kiln::Label::create();
}

} // namespace

PuzzlepediaTab* PuzzlepediaTab::create(VillageDefinition* village, const kiln::Size& size)
{
    auto* tab = new PuzzlepediaTab();
    if (!tab->init(village, size)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

bool PuzzlepediaTab::init(VillageDefinition* village, const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    mpVillage = village;
    setContentSize(size);
    if (DefinitionsManager* definitions = DefinitionsManager::getInstance())
        mmPuzzleGroups = definitions->GetPuzzleGroupLists();
    // Each group counts 50 for its heading and 105 for each started row of five: 7 puzzles take 2
    // rows, so 50 + 210 = 260. This sum adds to the member, and the cell layout starts from it at
    // the top, so it has to be complete before the table is created.
    for (const auto& [group, puzzles] : mmPuzzleGroups)
        mfContentHeight += 50 + std::ceil(static_cast<float>(puzzles.size()) / 5) * 105;
    // Leaves 12 free below the table, matching its y position, and 10 above it: a tab 600 high
    // gets a view of 578.
    mTableViewSize = kiln::Size(size.width, size.height - 12 - 10);
    mpTableView = CreateAlmanacTable(this, this, mTableViewSize, kiln::Vec2(35, 12));
    if (!mpTableView)
        return false;
    addChild(mpTableView, 2);
    RegisterEventTypes();
    // The target was set while the cell was being built: the tutorial puzzle, else the first newly
    // unlocked one. With neither it is null and the list stays where it is.
    ScrollToPuzzleNode(mpScrollTarget);
    return true;
}

void PuzzlepediaTab::RegisterEventTypes()
{
    addEventListener(this, kORVEventResearchComplete);
    addEventListener(this, kORVEventRefreshPuzzlepedia);
    addEventListener(this, kORVEventSelectPuzzleInPuzzlepedia);
}

// True for a discovered puzzle whose research is in state 0 and can be paid for from the village's
// resources. Without a village it is false. The puzzle itself is not checked for null, so callers
// must do that.
bool PuzzlepediaTab::CanPulse(const PuzzleDefinition* puzzle) const
{
    return mpVillage && puzzle->IsResearchable() && PuzzleFacts::IsDiscovered(puzzle) &&
           PuzzleFacts::GetResearchState(puzzle) == 0 && mpVillage->HasResources(puzzle->researchCosts);
}

kiln::extension::TableViewCell* PuzzlepediaTab::tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx)
{
    kiln::extension::TableViewCell* cell = TakeEmptyAlmanacCell(table, idx);
    mpCell = cell;
    // These members point into the previous build of the list. They are cleared first, so that a
    // puzzle which no longer appears leaves null behind instead of a stale node.
    mpScrollTarget = nullptr;
    mpDefaultPuzzleSprite = nullptr;
    mpSelectedSprite = nullptr;
    mpSelectedContainer = nullptr;
    mpSelectionMarker = kiln::Sprite::createWithSpriteFrameName("gui_almanac_select.png");
    // Starts hidden, since no sprite is selected in a fresh cell; SelectPuzzleSprite places and
    // shows it. The highest z order keeps it in front of the puzzles.
    if (mpSelectionMarker) {
        mpSelectionMarker->setVisible(false);
        cell->addChild(mpSelectionMarker, INT_MAX);
    }
    const float dotWidth = puzzlepediaLabel(".", kFontConfig24)->getContentSize().width;
    // Layout runs downwards from the top of the content, while y grows upwards, so each step
    // subtracts from the cursor.
    float cursor = mfContentHeight - 5;
    bool pulse = false;
    for (const auto& [groupId, puzzles] : mmPuzzleGroups) {
        char name[40];
        std::snprintf(name, sizeof name, "puzzle_group_%i.png", groupId);
        kiln::Sprite* header = kiln::Sprite::createWithSpriteFrameName(name);
        if (!header)
            header = kiln::Sprite::create();
        header->setScale(0.66f);
        header->setAnchorPoint(kiln::Vec2(0.5f, 0));
        const float headerWidth = header->getContentSize().width * 0.66f;
        const float headerHeight = header->getContentSize().height * 0.66f;
        header->setPosition(kiln::Vec2(headerWidth / 2, cursor - headerHeight));
        // The cursor falls from group to group, so its negative rises: a group at 1000 gets z
        // -1000 and one at 600 gets -600. Lower groups are therefore drawn over the ones above
        // them.
        const int headerZ = static_cast<int>(-cursor);
        cell->addChild(header, headerZ);
        std::snprintf(name, sizeof name, "puzzle_group_%i", groupId);
        LocalisationManager* texts = LocalisationManager::getInstance();
        kiln::Label* title = puzzlepediaLabel(texts ? texts->GetText(name) : name, kFontConfig30);
        title->setAnchorPoint(kiln::Vec2(0, 0));
        title->setColor(kPuzzlepediaInk);
        title->setPosition(kiln::Vec2(headerWidth + 5, cursor - headerHeight - 5));
        cell->addChild(title, headerZ);

        // The bottom edge of the group's first row of puzzles; the 130 covers the heading and the
        // row itself.
        float rowBottom = cursor - 130;
        float x = 15;
        int unlocked = 0;
        for (size_t i = 0; i < puzzles.size(); ++i) {
            PuzzleDefinition* puzzle = puzzles[i];
            // Starts a new row at puzzles 5, 10 and so on. Index 0 is excluded because rowBottom
            // already stands at the first row.
            if (i > 0 && i % 5 == 0) {
                rowBottom -= 105;
                x = 15;
            }
            kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(puzzle->GetImageFileName());
            if (!sprite)
                sprite = kiln::Sprite::create();
            sprite->setScale(kPuzzlepediaSpriteScale);
            // The sprite carries its definition, and the tag marks it as a puzzle. Touch handling,
            // FindPuzzleContainer and SelectPuzzleSprite rely on both to get from a node back to
            // its puzzle.
            sprite->setUserData(puzzle);
            sprite->setTag(kPuzzleSpriteTag);
            // The container has the size of the sprite as drawn and is never scaled here. Pulsing
            // or shrinking the sprite thus changes neither the touch area nor the badges that hang
            // on the container.
            kiln::Node* container = kiln::Node::create();
            const kiln::Size scaled(sprite->getContentSize().width * kPuzzlepediaSpriteScale,
                                    sprite->getContentSize().height * kPuzzlepediaSpriteScale);
            container->setContentSize(scaled);
            container->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            container->setPosition(kiln::Vec2(x + scaled.width / 2, rowBottom + scaled.height / 2));
            sprite->setPosition(kiln::Vec2(scaled.width / 2, scaled.height / 2));
            container->addChild(sprite, 0);
            // Negating the unsigned index wraps around, and the cast brings it back as a small
            // negative number: index 3 gets z -3. Earlier puzzles are drawn over later ones.
            cell->addChild(container, static_cast<int>(-i));
            // The puzzle with id 1 is the one SelectDefaultPuzzle picks. If no group contains it,
            // the pointer stays null and that call does nothing.
            if (puzzle->id == 1)
                mpDefaultPuzzleSprite = sprite;
            AddPuzzleMarks(puzzle, sprite, container, &unlocked, &pulse);
            x += scaled.width + 5;
        }
        char count[32];
        // AddPuzzleMarks has counted the discovered puzzles by now, so 3 of 7 reads "3/7". The
        // counter gets its position last, because it follows the dotted leader.
        std::snprintf(count, sizeof count, "%i/%lu", unlocked, static_cast<unsigned long>(puzzles.size()));
        kiln::Label* counter = puzzlepediaLabel(count, kFontConfig30);
        counter->setAnchorPoint(kiln::Vec2(0, 0));
        counter->setColor(kPuzzlepediaInk);
        cell->addChild(counter);
        // A long group name is drawn smaller so that its counter still ends
        // inside the row ("0/1" ran past the list's side in Italian).
        const float room = kPuzzlepediaRowWidth - title->getPositionX() - counter->getContentSize().width - 5;
        ScaleNodeToFit(title, kiln::Size(std::max(1.0f, room), title->getContentSize().height));
        // Dots fill what header, title and counter leave of the row. With widths of 60, 200 and
        // 40, 100 of the 400 remain, and a dot 5 wide fits 20 times. A dot without width would
        // divide by zero, and a negative count, which would become a huge string length, is cut to
        // 0 below.
        const int dots = dotWidth > 0 ? static_cast<int>((kPuzzlepediaRowWidth - headerWidth - counter->getContentSize().width -
                                                          title->getContentSize().width * title->getScaleX()) /
                                                         dotWidth)
                                      : 0;
        kiln::Label* leader = puzzlepediaLabel(std::string(static_cast<size_t>(std::max(0, dots)), '.'), kFontConfig24);
        leader->setAnchorPoint(kiln::Vec2(0, 0));
        leader->setColor(kiln::Color3B(164, 144, 127));
        leader->setPosition(kiln::Vec2(title->getPositionX() + title->getContentSize().width * title->getScaleX(),
                                       title->getPositionY()));
        cell->addChild(leader, static_cast<int>(-rowBottom));
        counter->setPosition(
            kiln::Vec2(leader->getPositionX() + leader->getContentSize().width + 5, leader->getPositionY()));
        cursor = rowBottom - 0.8f * headerHeight;
    }
    // Sent once after all groups are laid out, however many puzzles pulse. The selected puzzle
    // never sets the flag.
    if (pulse) {
        dispatchEvent(new ORVEvent("kORVEventAlmanacTabStateChanged", kORVEventAlmanacTabStateChanged,
                                   new ActionIntIntData(0, 2)));
        dispatchEvent(new ORVEvent("RefreshBottomMenuBar", kORVEventRefreshBottomMenuBar));
    }
    cell->setLocalZOrder(static_cast<int>(-idx));
    return cell;
}

// Adds the badges and animations that show a puzzle's state, and reports back through two
// pointers: unlocked goes up by one for a discovered puzzle, and pulse becomes true if this one
// starts pulsing. It may also set mpScrollTarget. Marks are added when the cell is built, so a
// change of state shows after a reload.
void PuzzlepediaTab::AddPuzzleMarks(PuzzleDefinition* puzzle, kiln::Sprite* sprite, kiln::Node* container,
                                    int* unlocked, bool* pulse)
{
    const Profile* profile = Profile::getInstance();
    const kiln::Size box = container->getContentSize();
    const kiln::Vec2 centre(box.width / 2, box.height / 2);
    if (PuzzleFacts::IsDiscovered(puzzle)) {
        if (profile && profile->IsNewlyUnlockedObject(0, puzzle->id, -1))
            if (kiln::Sprite* badge = kiln::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png")) {
                badge->setPosition(kiln::Vec2(box.width * 0.05f + badge->getContentSize().width / 2, box.height * 0.9f));
                badge->runAction(CreateBreathingAction());
                container->addChild(badge, 5, kNewBadgeTag);
                // The first newly unlocked puzzle in list order wins; later ones leave the target
                // alone.
                if (!mpScrollTarget)
                    mpScrollTarget = container;
            }
        const int state = PuzzleFacts::GetResearchState(puzzle);
        // The selected puzzle is left still, as SelectPuzzleSprite stops its actions and gives it
        // a fixed scale.
        if (CanPulse(puzzle) && puzzle != mpSelectedPuzzle) {
            sprite->runAction(CreatePulsateScaleAround(sprite->getScale(), 0.1f, 0.8f));
            *pulse = true;
        }
        if (puzzle->IsResearchable() && state == 0) {
            ParticleCache* cache = ParticleCache::getInstance();
            if (ORVParticle* question = cache ? cache->GetParticle("Particles/question_particle.plist") : nullptr) {
                question->setPosition(centre);
                container->addChild(question, 2);
            }
        }
        if (state == 1)
            if (SamAnim::SamAnimNode* research = SamAnim::SamAnimNode::create("Animations/almanac_research_anim.sam")) {
                // A child of the sprite, so it is centred with the sprite's unscaled size and
                // shrinks along with it, unlike the badges placed by the container's box.
                research->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
                research->setPosition(
                    kiln::Vec2(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2));
                research->PlaySection("01", true);
                sprite->addChild(research, 4);
            }
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        const PuzzleGroup* group = definitions ? definitions->GetPuzzleGroup(puzzle->groupId) : nullptr;
        if (group && group->GetActivePuzzle() == puzzle->id)
            if (kiln::Sprite* check = kiln::Sprite::createWithSpriteFrameName("options_check_icon.png")) {
                check->setAnchorPoint(kiln::Vec2(1, 0));
                check->setPosition(kiln::Vec2(box.width * 1.05f, box.height * -0.13f));
                check->setScale(0.7f);
                container->addChild(check, 1);
            }
        ++*unlocked;
    } else {
        DrawAsAlmanacSilhouette(sprite, kiln::Color3B(195, 171, 140));
        // A hint kind of 1 also needs IsFarmAllowed for the village; other kinds skip that test.
        // The price icon appears when this, the prerequisites, the village condition and a price
        // of at least 1 all hold.
        const bool kindAllowed = puzzle->unlockHintKind != 1 || PuzzleFacts::IsFarmAllowed(mpVillage);
        if (puzzle->unlockPrice >= 1 && PuzzleFacts::ArePrerequisitesMet(puzzle) && kindAllowed &&
            PuzzleFacts::IsVillageMet(puzzle))
            if (kiln::Sprite* price = kiln::Sprite::createWithSpriteFrameName(
                    GetCurrencyPriceIconName(puzzle->GetPriceCurrency()))) {
                price->setPosition(kiln::Vec2(box.width * 0.85f, box.height * 0.1f));
                price->setScale(0.7f);
                container->addChild(price, 2);
            }
    }
    if (puzzle->rarity == 1)
        if (kiln::Sprite* rare = kiln::Sprite::createWithSpriteFrameName("gui_rare_sign.png")) {
            rare->setAnchorPoint(kiln::Vec2(0.5f, 0));
            rare->setPosition(
                kiln::Vec2(sprite->getContentSize().width * 0.5f, sprite->getContentSize().height * -0.1f));
            // Dividing by the parent's scale cancels it: 0.62 / 0.8 = 0.775, which is drawn at
            // 0.62 inside the sprite. While the puzzle is selected at 0.7, the sign shrinks with
            // it to about 0.54.
            rare->setScale(0.62f / sprite->getScale());
            sprite->addChild(rare, 2);
        }
    if (puzzle->id == miTutorialPuzzleId) {
        if (FingerPointer* finger = FingerPointer::create(0, -40)) {
            finger->setPosition(centre);
            container->addChild(finger, INT_MAX, kFingerTag);
        }
        // Overrides a newly unlocked puzzle found earlier, and later ones do not replace it
        // because the target is no longer null.
        mpScrollTarget = container;
    }
}

void PuzzlepediaTab::SelectDefaultPuzzle()
{
    SelectPuzzleSprite(mpDefaultPuzzleSprite);
}

// Moves the selection to a sprite of the current cell: the old sprite gets its normal look back,
// the new one is shrunk and marked, its "new" badge is cleared, and the choice is announced. A
// null sprite leaves the selection as it was and sends no event.
void PuzzlepediaTab::SelectPuzzleSprite(kiln::Sprite* sprite)
{
    if (!sprite)
        return;
    // After a reload mpSelectedSprite is null, so this part is skipped and no sprite from the
    // earlier build is touched.
    if (mpSelectedSprite && mpSelectedSprite != sprite) {
        mpSelectedSprite->setScale(kPuzzlepediaSpriteScale);
        auto* previous = static_cast<PuzzleDefinition*>(mpSelectedSprite->getUserData());
        // Asked again now, because the resources may have changed since the cell was built. The
        // scale is restored first, as the pulse swings around the current one.
        if (previous && CanPulse(previous))
            mpSelectedSprite->runAction(CreatePulsateScaleAround(mpSelectedSprite->getScale(), 0.1f, 0.8f));
        if (previous && previous->id == miTutorialPuzzleId && mpSelectedSprite->getParent())
            if (auto* finger = dynamic_cast<FingerPointer*>(mpSelectedSprite->getParent()->getChildByTag(kFingerTag)))
                finger->fadeIn();
    }
    // A running pulse would keep changing the scale, so it has to stop before the fixed value is
    // set.
    sprite->stopAllActions();
    sprite->setScale(0.7f);
    mpSelectedSprite = sprite;
    kiln::Node* container = sprite->getParent();
    mpSelectedContainer = container;
    if (mpSelectionMarker && container) {
        const kiln::Size box = container->getContentSize();
        const kiln::Vec2 top = container->getPosition() + kiln::Vec2(0, box.height / 2 + 10);
        mpSelectionMarker->setVisible(true);
        // Without this, the bobbing from the last selection would go on and pull the marker back
        // to the old puzzle.
        mpSelectionMarker->stopAllActions();
        mpSelectionMarker->setPosition(top);
        const float dip = 0.45f * mpSelectionMarker->getContentSize().height;
        mpSelectionMarker->runAction(kiln::RepeatForever::create(kiln::EaseSineInOut::create(
            kiln::Sequence::create(kiln::MoveTo::create(0.4f, kiln::Vec2(top.x, top.y - dip)),
                                   kiln::MoveTo::create(0.4f, top), nullptr))));
    }
    mpSelectedPuzzle = static_cast<PuzzleDefinition*>(sprite->getUserData());
    if (mpSelectedPuzzle && container)
        if (kiln::Node* badge = container->getChildByTag(kNewBadgeTag)) {
            // Seeing the puzzle once is enough: the badge goes, and so does the profile's entry,
            // otherwise the next reload would draw the badge again.
            badge->removeFromParentAndCleanup(true);
            if (Profile* profile = Profile::getInstance())
                profile->RemoveNewlyUnlockedObject(0, mpSelectedPuzzle->id, true, -1);
        }
    if (mpSelectedPuzzle && mpSelectedPuzzle->id == miTutorialPuzzleId && container)
        if (kiln::Node* finger = container->getChildByTag(kFingerTag))
            finger->setOpacity(0);
    dispatchEvent(new ORVEvent("Puzzlepedia select", kORVEventPuzzlepediaSelect,
                               new ORVEventData<PuzzleDefinition*>(mpSelectedPuzzle)));
}

void PuzzlepediaTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                      kiln::Vec2 touchInCell)
{
    if (!cell)
        return;
    // Headings, labels and the marker are children of the cell too, but have no child with the
    // puzzle tag and are passed over. The touch point and the bounding boxes share the cell's
    // coordinates. Touching the selected puzzle again plays no sound and sends no event.
    for (kiln::Node* child : cell->getChildren()) {
        auto* sprite = dynamic_cast<kiln::Sprite*>(child->getChildByTag(kPuzzleSpriteTag));
        if (!sprite || !child->getBoundingBox().containsPoint(touchInCell))
            continue;
        if (sprite == mpSelectedSprite)
            continue;
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlaySound(87, false, 0.0f, 1.0f);
        SelectPuzzleSprite(sprite);
        return;
    }
}

// Returns the puzzle's container, not its sprite, or null if the list has no cell yet or does not
// contain the id.
kiln::Node* PuzzlepediaTab::FindPuzzleContainer(int puzzleId) const
{
    if (!mpCell)
        return nullptr;
    for (kiln::Node* child : mpCell->getChildren())
        if (kiln::Node* sprite = child->getChildByTag(kPuzzleSpriteTag))
            if (auto* puzzle = static_cast<PuzzleDefinition*>(sprite->getUserData()); puzzle && puzzle->id == puzzleId)
                return child;
    return nullptr;
}

void PuzzlepediaTab::ReloadKeepingScroll()
{
    if (!mpTableView)
        return;
    const float oldHeight = mpTableView->getContainer()->getContentSize().height;
    const kiln::Vec2 offset = mpTableView->getContentOffset();
    mpTableView->reloadData();
    const float newHeight = mpTableView->getContainer()->getContentSize().height;
    // The offset counts from the bottom of the content, so a change in height would shift what is
    // seen. If the height grows from 1000 to 1105, an offset of -300 becomes -405, and the top
    // edge stays at 700.
    mpTableView->setContentOffset(offset + kiln::Vec2(0, oldHeight - newHeight), false);
    // The sprites were replaced by the reload. If the selected puzzle is not found below, no
    // sprite is selected, yet mpSelectedPuzzle is kept for the next reload.
    mpSelectedSprite = nullptr;
    mpSelectedContainer = nullptr;
    if (!mpSelectedPuzzle)
        return;
    if (kiln::Node* container = FindPuzzleContainer(mpSelectedPuzzle->id)) {
        mpSelectedContainer = container;
        // Restores the marker and the smaller scale, and also sends the select event again, so
        // listeners hear of the selection after each reload that finds it.
        SelectPuzzleSprite(dynamic_cast<kiln::Sprite*>(container->getChildByTag(kPuzzleSpriteTag)));
    }
}

bool PuzzlepediaTab::ScrollToPuzzleNode(kiln::Node* node)
{
    if (!node || !mpTableView)
        return false;
    // In a view 500 high, a container at y 900 with height 80 gives -480. Its position is its
    // centre, so its top edge at 940 comes to 460, half a height below the view's top.
    kiln::Vec2 offset(0, mTableViewSize.height - node->getPositionY() - node->getContentSize().height);
    mpTableView->setContentOffset(offset, false);
    // An offset above 0 would lift the end of the content off the bottom of the view. A container
    // at y 300 in the same view would give 120, which becomes 0.
    if (mpTableView->getContentOffset().y > 0)
        mpTableView->setContentOffset(kiln::Vec2(0, 0), false);
    return true;
}

void PuzzlepediaTab::SetTutorialPuzzle(int puzzleId)
{
    miTutorialPuzzleId = puzzleId;
    // The finger is added while the cell is built, so the list has to be rebuilt before it shows.
    // That build also sets the scroll target used next.
    ReloadKeepingScroll();
    ScrollToPuzzleNode(mpScrollTarget);
}

void PuzzlepediaTab::SetTabEnabled(bool enabled)
{
    if (mpTableView)
        mpTableView->setTouchEnabled(enabled);
}

bool PuzzlepediaTab::HandleEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventRefreshPuzzlepedia:
    case kORVEventResearchComplete:
        ReloadKeepingScroll();
        break;
    case kORVEventSelectPuzzleInPuzzlepedia:
        if (const auto* data = event->GetDataAs<ORVEventData<PuzzleDefinition*>>(); data && data->GetValue()) {
            // Set before the reload, which then selects this puzzle's new sprite and stores its
            // container for the scroll. If the puzzle is not in the list, the container is null
            // and the list does not move.
            mpSelectedPuzzle = data->GetValue();
            ReloadKeepingScroll();
            ScrollToPuzzleNode(mpSelectedContainer);
        }
        break;
    default:
        break;
    }
    return false;
}
