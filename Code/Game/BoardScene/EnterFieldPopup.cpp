/*
 * Lets the player choose a puzzle for each group of a farm board, multiply the year's moves, and
 * pay gold to enter. initPopup builds the window and picks the groups once; the puzzle rows are
 * built from them and rebuilt whenever the active puzzles change. The multiplier is paid with
 * runes, which are only reserved until entry, or with an item, which is taken at once; OnClose or
 * the destructor gives back whichever was used if the board is not entered. mbLeaving stops
 * further input once entry begins. The static finger and stock helpers also serve the cave popup.
 */
#include "BoardScene/EnterFieldPopup.h"

#include <algorithm>
#include <string>

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "BoardScene/BoardGuiSheet.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/BoardSceneSheet.h"
#include "Village/VillageScene.h"
#include "BoardScene/ChoosePuzzlePopup.h"
#include "Data/DefinitionsManager.h"
#include "Data/FarmBoardSettings.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Profile/Profile.h"
#include "Scenes/TransitionDefferedFade.h"
#include "BoardScene/MWCounter.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "Village/VillagePopupData.h"
#include "UI/GeometryHelpers.h"
#include "UI/GuiHelpers.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "UI/TopBar.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/GLProgramCache.h"

namespace {
// The window's outer size. The background made in initPopup is 641 by 450 and centred, which
// leaves a margin of 20 on each side.
constexpr float kWidth = 681.0f;
constexpr float kHeight = 490.0f;
constexpr float kPuzzleButton = 116.0f;
// The bottom edge of the first row, measured in the background. Each further row goes down by its
// predecessor's height plus 10, so with buttons 116 high the second row stands at 254 - 126 = 128.
constexpr float kFirstRowY = 254.0f;

// Null stands for a missing village, rules or farm settings; the callers turn that into a price or
// year length of 0. The settings are the village's own, so the multiplier written on entry goes to
// the village.
FarmBoardSettings* farmOf(VillageDefinition* village)
{
    VillageRules* rules = village ? village->GetRules() : nullptr;
    return rules ? rules->Farm : nullptr;
}
} // namespace

EnterFieldPopup* EnterFieldPopup::createFromData(MWScene* scene, PopupData* data)
{
    auto* record = dynamic_cast<VillagePopupData*>(data);
    if (!record || !record->mpVillage)
        return nullptr;
    return create(scene, record->mpVillage, record->mbFlag);
}

EnterFieldPopup* EnterFieldPopup::create(MWScene* scene, VillageDefinition* village, bool fingerOnEnter)
{
    auto* popup = new EnterFieldPopup(scene);
    if (!popup->initPopup(village, fingerOnEnter)) {
        // The failed popup was never shown and is not yet in autorelease, so it is deleted here
        // without its destroy notification. The destructor still runs and must cope with a
        // half-built popup.
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// The last chance to undo an unfinished purchase, for a popup destroyed without OnClose. OnClose
// zeroes miRunesReserved and clears mbItemUsed after its own refund, and mbEntered marks a
// completed entry, so nothing is given back twice.
EnterFieldPopup::~EnterFieldPopup()
{
    removeEventListenerFromAllTypes(this);
    // Runes reserved for doubling but never spent go back to the player, and
    // so does a double-moves item used (unless the close already did).
    if (!mbEntered && miRunesReserved > 0)
        if (Profile* profile = Profile::getInstance())
            profile->PendingRunesChange = std::min(0, profile->PendingRunesChange + miRunesReserved);
    if (!mbEntered && mbItemUsed)
        if (Profile* profile = Profile::getInstance())
            profile->AddTools(kDoubleMovesTool, 1);
    if (mTutorialCallback) {
        // The callback is moved out and the member cleared before the call, so it cannot be run a
        // second time from inside itself. False reports that the popup went away without an entry;
        // a successful entry has already used the callback up with true.
        std::function<void(bool)> callback = std::move(mTutorialCallback);
        mTutorialCallback = nullptr;
        callback(false);
    }
}

// A negative price is raised to 0, so paying it can never add gold.
int EnterFieldPopup::GetEnterPrice() const
{
    const FarmBoardSettings* farm = farmOf(mpVillage);
    return farm ? std::max(0, farm->EnterPrice) : 0;
}

// The number of moves in one year before any multiplier. A negative season counts as 0: lengths
// 10, 8 and -2 give 18.
int EnterFieldPopup::GetYearLength() const
{
    const FarmBoardSettings* farm = farmOf(mpVillage);
    if (!farm)
        return 0;
    int total = 0;
    for (int length : farm->SeasonLength)
        total += std::max(0, length);
    return total;
}

bool EnterFieldPopup::initPopup(VillageDefinition* village, bool fingerOnEnter)
{
    if (!MWPopup::init())
        return false;
    LoadBoardGuiSheet();
    mpVillage = village;
    mbFingerOnEnter = fingerOnEnter;
    setContentSize(kiln::Size(kWidth, kHeight));
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png",
                                                   kiln::Size(kWidth, kHeight))) {
        frame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        frame->setPosition(kWidth / 2, kHeight / 2);
        addChild(frame, -5);
        if (MWGUIBackground* background = MWGUIBackground::create(kiln::Size(641, 450), true)) {
            mpBackground = background;
            background->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            background->setPosition(kWidth / 2, kHeight / 2);
            frame->addChild(background, 1);
            if (kiln::Label* title = CreateKitLabel(KitText("FIELD_POPUP_H"), kFontConfig30Bold, 1, 0)) {
                title->setColor(kiln::Color3B(243, 231, 217));
                MWScaleBar* strip = background->GetTopStrip();
                title->setPosition(strip->getContentSize().width / 2, strip->getContentSize().height / 2);
                strip->addChild(title, 2);
            }
        }
    }
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(0, 0);
    addChild(mpMenu, 10);
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton) {
        MWButton::SetCallbackWithSound(mpCloseButton, [this](kiln::Ref*) { OnClose(); });
        mpMenu->addChild(mpCloseButton);
    }
    // The label is fixed text made now, while the payment reads the price again when the button is
    // pressed. Later layout is measured from this button, so its absence fails the creation.
    mpEnterButton = MWButton::create(3, "gui_coins_02.png", std::to_string(GetEnterPrice()).c_str(),
                                     [this](kiln::Ref*) { BuyForMoneyCallback(); }, 147);
    if (!mpEnterButton)
        return false;
    mpMenu->addChild(mpEnterButton);
    // For a button 70 high this is 85, which puts the lower edge of a vertically centred button 50
    // above the popup's bottom.
    const float y = mpEnterButton->getContentSize().height / 2 + 50;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const int runePrice = definitions ? definitions->magic_fields_cost : 0;
    Profile* profile = Profile::getInstance();
    // The first village offers the doubling only once it has its building.
    const bool offered = !village || village->GetId() != 1 ||
                         village->GetEntityCount(kDoubleMovesEntity) >= 1;
    if (!offered) {
        // With no doubling on offer the enter button stands alone in the middle, and
        // mpDoubleButton, mpSack and mpBadge are left unset; the code that uses them tests for
        // that.
        mpEnterButton->setPosition((kWidth - 5) / 2, y);
    } else {
        // Owning at least one item replaces the rune button by a "use" button, so the two ways of
        // paying are never offered together. The choice is made once, while the popup is built.
        const int owned = profile ? profile->GetToolCount(kDoubleMovesTool) : 0;
        if (owned < 1) {
            mpDoubleButton = MWButton::create(1, "gui_rune_02.png", std::to_string(runePrice).c_str(),
                                              [this](kiln::Ref*) { OnBuyDoubleMovesWithRunes(); }, 147);
        } else {
            const std::string text = KitText("use_button");
            float width = 147;
            // This label is only measured, never added to the scene. A text 90 wide gives a button
            // of 160; one 60 wide would give 130 and is raised to the usual 147.
            if (kiln::Label* measure = CreateKitLabel(text, kFontConfig24Bold, 1, 0))
                width = std::max(measure->getContentSize().width + 70, 147.0f);
            mpDoubleButton =
                MWButton::create(2, nullptr, text.c_str(), [this](kiln::Ref*) { OnUseDoubleMovesItem(); }, width);
        }
        if (mpDoubleButton) {
            // Anchored at its right edge, the button grows to the left when its text is long and
            // keeps its distance from the enter button, whose place starts at 380.
            mpDoubleButton->setAnchorPoint(kiln::Vec2(1, 0.5f));
            mpDoubleButton->setPosition(287, y);
            mpMenu->addChild(mpDoubleButton);
            mpEnterButton->setPosition(380 + mpEnterButton->getContentSize().width / 2, y);
            // The anchor is (1, 0.5): 0.15 of the width in from the left is
            // 0.85 of it left of the position.
            const kiln::Vec2 at(287 - 0.85f * mpDoubleButton->getContentSize().width, y);
            kiln::Sprite* badge = kiln::Sprite::createWithSpriteFrameName("store_badge_ico_01.png");
            kiln::Sprite* sack = kiln::Sprite::createWithSpriteFrameName("t_x2_sack.png");
            // The badge and sack are kept both or not at all. BuyMoreMoves relies on this: without
            // a sack it skips the flight, and no badge is left waiting for one.
            if (badge && sack) {
                mpBadge = badge;
                mpSack = sack;
                badge->setPosition(at);
                sack->setPosition(at);
                sack->setScale(0.65f);
                addChild(badge, 11);
                addChild(sack, 11);
                if (owned >= 1)
                    if (MWCounter* counter = MWCounter::create(owned, 3, MWCounter::DefaultFontConfig())) {
                        mpCounter = counter;
                        counter->setAnchorPoint(kiln::Vec2(1, 0));
                        // getContentSize ignores the scale, so the sack's 0.65 is applied by hand.
                        // For a sack 100 wide the counter's right edge lands 0.4 * 65 = 26 to the
                        // right of the sack's centre.
                        const kiln::Size sackSize = sack->getContentSize() * 0.65f;
                        counter->setPosition(at.x + 0.4f * sackSize.width, at.y - 0.4f * sackSize.height);
                        addChild(counter, 11);
                    }
            }
        }
        else
            mpEnterButton->setPosition((kWidth - 5) / 2, y);
    }
    // The calendar beside the enter button, the year's moves on it.
    mpCalendar = kiln::Node::create();
    // The page is the board scene's; this popup shows in the village.
    LoadBoardSceneSheet();
    kiln::Sprite* page = kiln::Sprite::createWithSpriteFrameName("gui_calendar_02.png");
    // The node takes the page's unscaled size although the page is drawn at 0.48; page and number
    // are both placed from its middle, so they stay aligned. If the frame is missing, 80 by 80
    // keeps the number in a sensible place.
    const kiln::Size pageSize = page ? page->getContentSize() : kiln::Size(80, 80);
    if (page) {
        page->setScale(0.48f);
        page->setPosition(pageSize.width / 2, pageSize.height / 2);
        mpCalendar->addChild(page);
    }
    mpCalendar->setContentSize(pageSize);
    mpCalendar->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // Centred 10 beyond the enter button's right edge: a button at 338 and 147 wide puts it at
    // 421.5. The enter button must have its final position by now.
    mpCalendar->setPosition(mpEnterButton->getPositionX() + mpEnterButton->getContentSize().width / 2 + 10, y);
    addChild(mpCalendar, 11);
    // The plain year length, without a multiplier; endOfFlight replaces it with the multiplied
    // number.
    mpMovesLabel = CreateKitLabel(" " + std::to_string(GetYearLength()) + " ", kFontConfig30, 1, 0);
    if (mpMovesLabel) {
        mpMovesLabel->setColor(kiln::Color3B(110, 77, 56));
        mpMovesLabel->setPosition(pageSize.width / 2, pageSize.height / 2 - 4);
        mpCalendar->addChild(mpMovesLabel, 1);
    }
    if (mbFingerOnEnter)
        PointFingerAtEnterButton();
    // The groups are fixed here for the popup's whole life. The rows need them, and the event
    // listener is registered last, so a rebuild cannot be asked for before the first build is
    // done.
    mShownGroups = ChooseShownGroups(village);
    BuildPuzzleRows();
    RegisterEventTypes();
    return true;
}

// Collects the resources whose groups get a button, in the order found. The result is empty
// without definitions or village rules, and then no rows are built.
std::vector<ResourceDefinition*> EnterFieldPopup::ChooseShownGroups(VillageDefinition* village)
{
    std::vector<ResourceDefinition*> shown;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    VillageRules* rules = village ? village->GetRules() : nullptr;
    if (!store || !rules)
        return shown;
    const std::map<int, PuzzleDefinition*> active = rules->GetBoardPuzzles(1);
    // Two separate runs of puzzle ids, 1 to 5 and 6 to 10. A break below ends only the current
    // run: if id 3 had no group, 4 and 5 would be passed over but 6 would still be tried. A
    // continue skips a single id.
    for (const int first : {1, 6}) {
        for (int id = first; id < first + 5; ++id) {
            const PuzzleGroup* group = store->GetPuzzleGroupOfPuzzle(id);
            if (!group)
                break;
            // A group with no puzzle among the village's board puzzles is skipped without ending
            // the run.
            if (!PuzzleDefinition::containsPuzzleOfGroup(group->GetId(), active))
                continue;
            // Unlike a group that is merely absent from the board, one with no active puzzle (0)
            // ends the run.
            if (group->GetActivePuzzle() == 0)
                break;
            const PuzzleDefinition* puzzle = store->GetPuzzleDefinition(group->GetActivePuzzle());
            ResourceDefinition* resource = puzzle ? store->GetResourceDefinition(puzzle->resourceId) : nullptr;
            // A group reached again through another of its puzzles keeps its
            // one button.
            if (resource && resource->boardType == 1 && std::find(shown.begin(), shown.end(), resource) == shown.end())
                shown.push_back(resource);
        }
    }
    return shown;
}

std::vector<int> EnterFieldPopup::SplitIntoRows(const std::vector<int>& orders)
{
    // A row goes on while the groups' order values rise and it holds fewer
    // than five buttons.
    std::vector<int> rows;
    // Orders 1, 2, 3, 1, 2 give rows of 3 and 2: the fall from 3 to 1 closes the first row and the
    // end of the list closes the second. An equal value closes a row as well, since only a rise
    // continues it. An empty list gives no rows.
    int inRow = 0;
    for (size_t i = 0; i < orders.size(); ++i) {
        ++inRow;
        if (i + 1 < orders.size() && orders[i + 1] > orders[i] && inRow < kMaxButtonsInRow)
            continue;
        // Every entry is counted into exactly one row, so the row sizes add up to the number of
        // orders. BuildPuzzleRows depends on that when it walks its puzzles with one running
        // index.
        rows.push_back(inRow);
        inRow = 0;
    }
    return rows;
}

void EnterFieldPopup::BuildPuzzleRows()
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    Profile* profile = Profile::getInstance();
    // Called from initPopup and again from HandleEvent. It only appends to mRowMenus,
    // mInitialPuzzles and mChosenPuzzles, so a caller that rebuilds must empty them and remove the
    // old rows first.
    if (!mpBackground || !store)
        return;
    LoadBoardGuiSheet();
    // A group without a source puzzle has nothing to show or choose.
    std::vector<PuzzleDefinition*> puzzles;
    std::vector<int> orders;
    for (const ResourceDefinition* group : mShownGroups)
        if (PuzzleDefinition* puzzle = store->GetPuzzleDefinition(group->GetSourcePuzzleId())) {
            // The two lists grow together so that the row sizes worked out from orders apply to
            // puzzles as well.
            puzzles.push_back(puzzle);
            orders.push_back(group->sortOrder);
        }
    const float backgroundWidth = mpBackground->getContentSize().width;
    float rowY = kFirstRowY;
    size_t next = 0;
    const std::vector<int> rows = SplitIntoRows(orders);
    for (size_t rowIndex = 0; rowIndex < rows.size(); ++rowIndex) {
        auto* row = kiln::Node::create();
        auto* menu = kiln::Menu::create();
        menu->setPosition(0, 0);
        // A rebuild can come after the player has pressed enter; its fresh menus must then start
        // disabled like the old ones.
        menu->setEnabled(!mbLeaving);
        row->addChild(menu);
        mRowMenus.push_back(menu);
        // All rows share one tag, which is how HandleEvent finds them for removal.
        mpBackground->addChild(row, 2, kRowTag);
        float rowWidth = 0, rowHeight = 0;
        for (int k = 0; k < rows[rowIndex]; ++k, ++next) {
            PuzzleDefinition* puzzle = puzzles[next];
            // Both lists start out equal and keep the same index per group. Only mChosenPuzzles
            // changes with a pick, which lets LogEntryAnalytics tell picks made here from changes
            // made elsewhere. The entries are added even if the button cannot be made.
            mInitialPuzzles.push_back(puzzle->id);
            mChosenPuzzles.push_back(puzzle->id);
            // Counts the group's puzzles the player could really pick: unlocked, and either
            // needing no research or with a research state other than 0. With fewer than two there
            // is nothing to choose between, so the button is made unchoosable. Without a profile
            // the count stays 0.
            int selectable = 0;
            for (const PuzzleDefinition* member : store->GetPuzzlesOfGroup(puzzle->groupId))
                if (profile && profile->IsPuzzleUnlocked(member->id) &&
                    (profile->GetPuzzleResearchState(member->id) != 0 || !member->IsResearchable()))
                    ++selectable;
            // The gap of 8 goes between buttons, not before the first: three buttons of 116 make a
            // row 3 * 116 + 2 * 8 = 364 wide, which is then centred.
            if (k > 0)
                rowWidth += 8;
            kiln::MenuItemSprite* button = CreatePuzzleButton(puzzle, selectable >= 2);
            if (!button)
                continue;
            // The tag carries the row index; OnPuzzleButton reads it to decide which way the
            // chooser opens.
            button->setTag(static_cast<int>(rowIndex));
            menu->addChild(button);
            const kiln::Size size = button->getContentSize();
            rowHeight = std::max(rowHeight, size.height);
            button->setPosition(rowWidth + size.width / 2, rowHeight / 2);
            rowWidth += size.width;
        }
        row->setContentSize(kiln::Size(rowWidth, rowHeight));
        row->setAnchorPoint(kiln::Vec2(0.5f, 0));
        row->setPosition(backgroundWidth / 2, rowY);
        rowY -= rowHeight + 10;
    }
}

namespace {

// A button face: the puzzle on its frame, or its silhouette while its
// resource is locked.
kiln::Node* puzzleButtonImage(const PuzzleDefinition* puzzle, bool choosable, bool unlocked, bool pressed)
{
    auto* image = kiln::Node::create();
    image->setContentSize(kiln::Size(kPuzzleButton, kPuzzleButton));
    // The choosable frame needs both conditions. A locked resource gets the plain frame even when
    // its group has several puzzles to offer.
    const bool framed = choosable && unlocked;
    if (MWScale9Node* frame = MWScale9Node::create(framed ? "tile_border_28.png" : "tile_border_31.png",
                                                   framed ? "tile_border_29.png" : "tile_border_32.png",
                                                   framed ? "tile_border_30.png" : "",
                                                   kiln::Size(kPuzzleButton, kPuzzleButton))) {
        frame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        frame->setPosition(kPuzzleButton / 2, kPuzzleButton / 2);
        image->addChild(frame, 0);
    }
    kiln::Sprite* sprite = puzzle->CreateSprite(true, false, false, false);
    // Without a sprite the framed image is still returned, so the button keeps its size and the
    // row its layout.
    if (!sprite)
        return image;
    sprite->setPosition(kPuzzleButton / 2, kPuzzleButton / 2);
    // The pressed face multiplies the sprite's present scale instead of setting 0.8, which keeps
    // whatever scale CreateSprite gave it.
    if (pressed)
        sprite->setScale(sprite->getScale() * 0.8f);
    // The shader is optional: if it cannot be found, the locked sprite is still tinted.
    if (!unlocked) {
        if (kiln::GLProgramCache* cache = kiln::GLProgramCache::getInstance())
            if (kiln::GLProgram* shape = cache->getGLProgram("ShapeShader"))
                sprite->setGLProgram(shape);
        sprite->setColor(kiln::Color3B(195, 171, 140));
    }
    image->addChild(sprite, 1);
    const Profile* profile = Profile::getInstance();
    // Research state 1 adds a looping animation. It is a child of the sprite, so it shrinks along
    // with the pressed face.
    if (profile && profile->GetPuzzleResearchState(puzzle->id) == 1)
        if (SamAnim::SamAnimNode* research = SamAnim::SamAnimNode::create("Animations/almanac_research_anim.sam")) {
            research->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            research->setPosition(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2);
            research->PlaySection("01", true);
            sprite->addChild(research, 4);
        }
    return image;
}

} // namespace

// Builds one button with two separately made faces, since a node can have only one parent. It is
// enabled only if the resource is unlocked and the group is choosable; a missing profile counts as
// locked. Returns null for a null puzzle or a failed creation, and callers then leave the button
// out.
kiln::MenuItemSprite* EnterFieldPopup::CreatePuzzleButton(PuzzleDefinition* puzzle, bool choosable)
{
    if (!puzzle)
        return nullptr;
    const Profile* profile = Profile::getInstance();
    const bool unlocked = profile && profile->IsResourceUnlocked(puzzle->resourceId);
    kiln::MenuItemSprite* button = kiln::MenuItemSprite::create(puzzleButtonImage(puzzle, choosable, unlocked, false),
                                                                puzzleButtonImage(puzzle, choosable, unlocked, true),
                                                                nullptr);
    if (!button)
        return nullptr;
    // The puzzle is bound to the button for good. Picking another one therefore means making a new
    // button, as OnPuzzleChosen does.
    button->setCallback([this, button, puzzle](kiln::Ref*) { OnPuzzleButton(button, puzzle); });
    button->setEnabled(unlocked && choosable);
    // The choosable flag rides on the button, so a replacement keeps it.
    button->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(choosable ? 1 : 0)));
    return button;
}

// Gathers the buttons from the row menus by type. During the 0.2 seconds of a swap in
// OnPuzzleChosen both the shrinking button and its hidden replacement are in the menu, so both are
// returned.
std::vector<kiln::MenuItemSprite*> EnterFieldPopup::GetPuzzleButtons() const
{
    std::vector<kiln::MenuItemSprite*> buttons;
    for (kiln::Menu* menu : mRowMenus)
        for (kiln::Node* child : menu->getChildren())
            if (auto* button = dynamic_cast<kiln::MenuItemSprite*>(child))
                buttons.push_back(button);
    return buttons;
}

void EnterFieldPopup::OnPuzzleButton(kiln::MenuItemSprite* button, PuzzleDefinition* puzzle)
{
    // A button without a parent has already been taken out of its row and has no place on screen
    // to open the chooser at.
    if (mbLeaving || !button || !button->getParent())
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(87);
    const kiln::Size size = button->getContentSize();
    // The chooser's anchor is in world space because it is a popup of its own. For a button 116
    // high it lies 58 above the button's position in the second row (tag 1) and 58 below it in the
    // others.
    kiln::Vec2 anchor = button->getParent()->convertToWorldSpace(button->getPosition());
    const bool opensAbove = button->getTag() == 1;
    anchor.y += opensAbove ? size.height / 2 : -size.height / 2;
    // Remembered so that OnPuzzleChosen knows which button to replace when the chooser reports
    // back.
    mpPressedButton = button;
    GetScene()->TryToAddPopup(15, new ChoosePuzzlePopupData(this, puzzle, mpVillage, anchor, opensAbove), false);
}

// Called with the chooser's pick. It swaps the pressed button for a new one and records the choice
// for the group. A rebuild in between clears mpPressedButton, and the pick then changes nothing
// here.
void EnterFieldPopup::OnPuzzleChosen(PuzzleDefinition* chosen)
{
    kiln::MenuItemSprite* old = mpPressedButton;
    if (!chosen || !old || !old->getParent())
        return;
    // The flag is stored as a pointer value of 1 or 0, so it is read by comparing with null. It
    // describes the group rather than the puzzle, and so it passes to the new button unchanged.
    const bool choosable = old->getUserData() != nullptr;
    kiln::MenuItemSprite* button = CreatePuzzleButton(chosen, choosable);
    if (!button)
        return;
    // From now on the new button is the pressed one, so another pick replaces it and not the one
    // on its way out.
    mpPressedButton = button;
    button->setVisible(false);
    button->setPosition(old->getPosition());
    // Keeping the tag preserves the row index, so the chooser opens on the same side next time.
    old->getParent()->addChild(button, old->getLocalZOrder(), old->getTag());
    old->runAction(kiln::Sequence::create(kiln::EaseSineIn::create(kiln::ScaleTo::create(0.2f, 0.1f)),
                                          kiln::RemoveSelf::create(true), nullptr));
    button->setScale(0.1f);
    // The two animations are timed to meet: the old button shrinks and removes itself by 0.2
    // seconds, then the new one turns visible and grows from 0.1 to full size by 0.4.
    // ToggleVisibility shows it only because it was hidden above.
    button->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.2f), kiln::ToggleVisibility::create(),
                                             kiln::ScaleTo::create(0.2f, 1.0f), nullptr));
    DefinitionsManager* store = DefinitionsManager::getInstance();
    // The entry is found by group, not by position: if a group's entry is 3 and puzzle 5 of the
    // same group is picked, 3 becomes 5. mInitialPuzzles is left alone for the later comparison.
    for (int& entry : mChosenPuzzles) {
        const PuzzleDefinition* puzzle = store ? store->GetPuzzleDefinition(entry) : nullptr;
        if (puzzle && puzzle->groupId == chosen->groupId)
            entry = chosen->id;
    }
}

void EnterFieldPopup::RegisterEventTypes()
{
    // Paired with removeEventListenerFromAllTypes in the destructor, so the dispatcher is not left
    // with a destroyed popup.
    addEventListener(this, kORVEventActivePuzzleChanged);
}

bool EnterFieldPopup::HandleEvent(const ORVEvent* event)
{
    // False is returned on both paths, whether the event was handled or not.
    if (!event || event->GetType() != kORVEventActivePuzzleChanged || !mpBackground)
        return false;
    // The groups stay those of the first build; their puzzles are read again.
    mRowMenus.clear();
    mChosenPuzzles.clear();
    mInitialPuzzles.clear();
    // The pressed button sits in one of the rows about to be removed, so a kept pointer would
    // dangle; the same goes for the menus cleared above. OnPuzzleChosen returns early on null.
    mpPressedButton = nullptr;
    // getChildByTag finds one row at a time, so the search repeats until no row with the tag is
    // left.
    while (kiln::Node* row = mpBackground->getChildByTag(kRowTag))
        row->removeFromParentAndCleanup(true);
    BuildPuzzleRows();
    return false;
}

void EnterFieldPopup::OnBuyDoubleMovesWithRunes()
{
    // A multiplier above 1 means the moves were already bought, with runes or with an item, so a
    // second tap cannot pay again.
    if (mbLeaving || miMovesMultiplier > 1)
        return;
    Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const int price = definitions ? std::max(0, definitions->magic_fields_cost) : 0;
    // Runes already promised elsewhere are not available: 50 owned with -30 pending leaves 20, too
    // few for a price of 25. The addition is done in long long to avoid int overflow.
    if (!profile || static_cast<long long>(profile->Runes) + profile->PendingRunesChange < price) {
        GetScene()->ShowPopupForMoreCurrency(2, "farm enter runes");
        return;
    }
    // Nothing is spent yet. A price of 30 takes PendingRunesChange from 0 to -30, which lowers the
    // balance that other checks see; entry turns it into a real payment, and closing takes it
    // back.
    miRunesReserved = price;
    profile->PendingRunesChange -= price;
    if (TopBar* bar = TopBar::GetCurrent())
        bar->Refresh(TopBar::kRunesElement, true);
    BuyMoreMoves();
    // SuggestDoubleMoves locked the enter button until this purchase. Now the finger moves on to
    // it and the button is released.
    if (mbTutorialWait) {
        mbTutorialWait = false;
        RemoveFinger();
        PointFingerAtEnterButton();
        if (mpEnterButton)
            mpEnterButton->setEnabled(true);
    }
}

// Unlike runes, the item leaves the profile at once. mbItemUsed records that, both to block a
// second use and so that OnClose or the destructor can return it.
void EnterFieldPopup::OnUseDoubleMovesItem()
{
    Profile* profile = Profile::getInstance();
    if (mbLeaving || miMovesMultiplier > 1 || mbItemUsed || !profile || profile->GetToolCount(kDoubleMovesTool) < 1)
        return;
    mbItemUsed = true;
    profile->AddTools(kDoubleMovesTool, -1);
    MWScene::PlayGameSound(99, false);
    BuyMoreMoves();
}

void EnterFieldPopup::BuyMoreMoves()
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // The multiplier takes effect now, not when the animation lands, so entering while the sack is
    // still flying already counts it. It is never below 1.
    miMovesMultiplier = definitions ? std::max(1, definitions->farm_more_moves) : 1;
    if (mpDoubleButton) {
        mpDoubleButton->setEnabled(false);
        mpDoubleButton->SetStyle(5);
    }
    // Without the flight its final step still has to run, because that is where the number on the
    // calendar is updated.
    if (!mpSack || !mpCalendar) {
        endOfFlight();
        return;
    }
    // The sack flies over to the calendar and the year grows there.
    const kiln::Vec2 start = mpSack->getPosition();
    const kiln::Vec2 end = mpCalendar->getPosition();
    kiln::BezierConfig first, second;
    // The path bends through a point midway across and 100 above the calendar: from x 162 to 538
    // at height 85 that is (350, 185). Each half takes 0.25 seconds, while the sack grows to 1.4
    // and settles at 1.0.
    MakeSmoothBezierPair(start, kiln::Vec2((start.x + end.x) / 2, end.y + 100), end, first, second);
    auto* flight = kiln::Spawn::create(
        kiln::Sequence::create(kiln::BezierTo::create(0.25f, first), kiln::BezierTo::create(0.25f, second), nullptr),
        kiln::Sequence::create(kiln::ScaleTo::create(0.25f, 1.4f), kiln::ScaleTo::create(0.25f, 1.0f), nullptr), nullptr);
    // The sack is hidden on landing but not removed, because endOfFlight still reads its position
    // for the badge.
    mpSack->runAction(kiln::Sequence::create(kiln::EaseQuadraticActionIn::create(flight), kiln::ToggleVisibility::create(),
                                             kiln::CallFunc::create([this] { endOfFlight(); }), nullptr));
    if (mpBadge)
        mpBadge->runAction(kiln::Sequence::create(kiln::FadeOut::create(0.15f), kiln::ToggleVisibility::create(), nullptr));
    if (mpCounter)
        mpCounter->setVisible(!mpCounter->isVisible());
}

// Shows the result of the purchase, after the flight or directly if there was none. A year of 30
// moves with a multiplier of 2 turns the label to 60.
void EnterFieldPopup::endOfFlight()
{
    if (mpMovesLabel)
        mpMovesLabel->setString(std::to_string(GetYearLength() * miMovesMultiplier));
    if (!mpCalendar)
        return;
    mpCalendar->runAction(CreateBoingAction(0, 1, 1));
    if (ParticleCache* cache = ParticleCache::getInstance())
        if (ORVParticle* particle = cache->GetParticle("Particles/enter_field_particle.plist")) {
            particle->setAutoRemoveOnFinish(true);
            particle->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            particle->setPosition(mpCalendar->getPosition());
            // One layer below the calendar, so the burst appears from behind it; it removes itself
            // when finished.
            addChild(particle, mpCalendar->getLocalZOrder() - 1);
        }
    if (mpBadge && mpSack) {
        mpBadge->setPosition(mpSack->getPosition());
        // The badge is toggled back to visible, which works because BuyMoreMoves hid it after 0.15
        // seconds and the flight takes 0.5. Changing either time must keep that order.
        mpBadge->runAction(kiln::Sequence::create(kiln::ToggleVisibility::create(), kiln::FadeIn::create(0),
                                                  kiln::DelayTime::create(0.1f), CreateBoingAction(0, 1, 1), nullptr));
    }
}

void EnterFieldPopup::HandleShowAnimationFinished()
{
    MWPopup::HandleShowAnimationFinished();
    CheckTutorials();
}

// Starts at most one tutorial per showing. Number 10 comes first, for a village with the doubling
// building and a player with enough runes; only otherwise are 29 and then 50 considered, and those
// need a player short of gold for the entry.
void EnterFieldPopup::CheckTutorials()
{
    TutorialManager* tutorials = TutorialManager::getInstance();
    Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!tutorials || !profile || !mpVillage)
        return;
    const int runePrice = definitions ? definitions->magic_fields_cost : 0;
    if (mpVillage->GetEntityCount(kDoubleMovesEntity) >= 1 &&
        static_cast<long long>(profile->Runes) + profile->PendingRunesChange >= runePrice) {
        tutorials->playOrQueueTutorial(GetScene(), 10);
        return;
    }
    // The stock and second-village lessons wait while another lesson runs.
    const FarmBoardSettings* farm = farmOf(mpVillage);
    if (tutorials->GetCurrentTutorial() != TutorialManager::kNoTutorial || !farm ||
        static_cast<long long>(profile->Gold) + profile->PendingGoldChange >= GetEnterPrice())
        return;
    // Tutorial 50 has to wait until 29 has been played: this branch returns even when the stock is
    // worth too little to start 29.
    if (!tutorials->wasTutorialPlayed(29)) {
        if (VillageStockCouldPay(mpVillage, GetEnterPrice()))
            tutorials->playOrQueueTutorial(GetScene(), 29);
        return;
    }
    const int state = mpVillage->GetVillageState();
    // Only for the village that is the player's last active one, from id 2 on, and in state 1 or
    // 2.
    if (!tutorials->wasTutorialPlayed(50) && profile->LastActiveVillageID >= 2 &&
        profile->LastActiveVillageID == mpVillage->GetId() && (state == 1 || state == 2))
        tutorials->playOrQueueTutorial(GetScene(), 50);
}

// Tells whether selling the village's stock would bring in at least the price. It stops adding
// once that is reached: with a price of 100, stocks worth 60 and 50 settle it and the rest is not
// looked at. A price of 0 is met even by an empty stock; a null village gives false.
bool EnterFieldPopup::VillageStockCouldPay(const VillageDefinition* village, long long price)
{
    if (!village)
        return false;
    long long worth = 0;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    for (const auto& [resource, quantity] : village->resourceQuantities) {
        if (worth >= price)
            break;
        if (quantity <= 0)
            continue;
        if (ResourceDefinition* definition = store ? store->GetResourceDefinition(resource) : nullptr)
            worth += static_cast<long long>(definition->GetSaleValue(quantity));
    }
    return worth >= price;
}

// Removes the old finger and returns a new one at the target, or null if the popup or target is
// null. Passing a null target is thus a way to clear the finger. The caller must store the result,
// since its old pointer is no longer valid.
kiln::Node* EnterFieldPopup::MoveFinger(kiln::Node* popup, kiln::Node* finger, kiln::Node* target)
{
    if (finger)
        finger->removeFromParentAndCleanup(true);
    FingerPointer* pointer = popup && target ? FingerPointer::create(0, -40) : nullptr;
    if (!pointer)
        return nullptr;
    // The target may sit in a menu or deeper, so its position goes from its parent's space to the
    // world and from there into the popup's space.
    pointer->setPosition(target->getParent()
                             ? popup->convertToNodeSpace(target->getParent()->convertToWorldSpace(target->getPosition()))
                             : target->getPosition());
    // The largest int as draw order keeps the finger above everything else in the popup.
    popup->addChild(pointer, 2147483647);
    pointer->fadeIn();
    return pointer;
}

void EnterFieldPopup::putFingerOn(kiln::Node* target)
{
    mpFinger = MoveFinger(this, mpFinger, target);
}

void EnterFieldPopup::PointFingerAtEnterButton()
{
    putFingerOn(mpEnterButton);
}

// Starts the guided purchase: the finger points at the doubling button and entering is blocked
// until OnBuyDoubleMovesWithRunes lifts it. The callback is answered once, with true on entry or
// false when the popup is destroyed.
void EnterFieldPopup::SuggestDoubleMoves(std::function<void(bool)> callback)
{
    mbTutorialWait = true;
    mTutorialCallback = std::move(callback);
    putFingerOn(mpDoubleButton);
    if (mpEnterButton)
        mpEnterButton->setEnabled(false);
}

void EnterFieldPopup::SuggestClosing()
{
    putFingerOn(mpCloseButton);
}

// This also ends the tutorial wait, so a rune purchase made afterwards no longer moves the finger.
// OnBuyDoubleMovesWithRunes points the finger again only after this call.
void EnterFieldPopup::RemoveFinger()
{
    mbTutorialWait = false;
    if (mpFinger) {
        mpFinger->removeFromParentAndCleanup(true);
        mpFinger = nullptr;
    }
}

void EnterFieldPopup::BuyForMoneyCallback()
{
    if (mbLeaving)
        return;
    Profile* profile = Profile::getInstance();
    const int price = GetEnterPrice();
    // Being short of gold returns before any state changes, so chosen puzzles and reserved runes
    // stay as they are for another try.
    if (!profile || static_cast<long long>(profile->Gold) + profile->PendingGoldChange < price) {
        GetScene()->ShowPopupForMoreCurrency(1, "farm enter coins");
        return;
    }
    // A board is entered once: the buttons go dead before anything is paid,
    // so a second tap during the fade pays nothing.
    mbLeaving = true;
    // mbLeaving is already set, so later calls with true cannot switch the menus back on.
    SetTouchEnabled(false);
    // The kinds picked here are the village's from now on.
    if (mpVillage)
        mpVillage->RefreshActivePuzzles();
    GetScene()->SetNotificationsEnabled(false);
    profile->AddGold(-price, "farm enter coins");
    if (TopBar* bar = TopBar::GetCurrent())
        bar->Refresh(TopBar::kCoinsElement, true);
    // The reservation is lifted before the runes are really spent, or they would count twice. With
    // 100 runes and 30 reserved, pending goes from -30 to 0 and the runes from 100 to 70, so the
    // balance is 70 throughout. The cap at 0 keeps a refund from turning into a gain.
    profile->PendingRunesChange = std::min(0, profile->PendingRunesChange + miRunesReserved);
    if (miRunesReserved > 0)
        profile->AddRunes(-miRunesReserved, "double fields");
    mbEntered = true;
    // Written on every entry, doubled or not, so the multiplier of an earlier visit does not carry
    // over.
    if (FarmBoardSettings* farm = farmOf(mpVillage))
        farm->FieldsMultiplier = miMovesMultiplier;
    VillageScene::EnterBoardFromPopup(GetScene(), mpVillage, 1, 3);
    LogEntryAnalytics();
    // Cleared before the call so that the destructor does not report false for an entry that
    // succeeded.
    if (mTutorialCallback) {
        std::function<void(bool)> callback = std::move(mTutorialCallback);
        mTutorialCallback = nullptr;
        callback(true);
    }
}

// Reports which puzzles differ from the previous farm entry and whether the moves were multiplied.
// It must run after the payment, because the rune balance it reports is worked back from what is
// left.
void EnterFieldPopup::LogEntryAnalytics()
{
    Profile* profile = Profile::getInstance();
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!Fuseboxx::IsEnabled() || !profile || !store)
        return;
    const float villageId = static_cast<float>(mpVillage ? mpVillage->GetId() : 0);
    const std::vector<int>& previous = profile->PreviousActiveFarmPuzzles;
    // The lists can differ in length, as when the previous entry showed fewer groups. Only the
    // positions present in all three are compared: 3, 4 and 4 entries give 3.
    const size_t shared = std::min({previous.size(), mInitialPuzzles.size(), mChosenPuzzles.size()});
    for (size_t i = 0; i < shared; ++i) {
        // True when the puzzle was not picked in this popup but already differed on opening.
        // Previous 3, 7, initial 4, 7 and chosen 4, 9 give true for the first position and false
        // for the second. If previous and initial differ in length, any unpicked change counts as
        // made outside.
        const bool changedOutside = mInitialPuzzles[i] == mChosenPuzzles[i] &&
                                    !(previous.size() == mInitialPuzzles.size() && mInitialPuzzles[i] == previous[i]);
        const PuzzleDefinition* chosen = store->GetPuzzleDefinition(mChosenPuzzles[i]);
        if (mChosenPuzzles[i] == previous[i] || !chosen)
            continue;
        const bool final = profile->GetPuzzleResearchState(chosen->id) == 2 || !chosen->IsResearchable();
        FuseboxxHelper::Log("Puzzle changed", "Group name", "puzzle_group_" + std::to_string(chosen->groupId), 12,
                            new FuseboxxPuzzleChangedData{final, changedOutside});
        FuseboxxHelper::Log("Puzzle changed", "Puzzle name", chosen->nameKey, 12,
                            new FuseboxxPuzzleChangedData{final, changedOutside});
        FuseboxxHelper::Log("Puzzle changed", "Village ID", 12, new FuseboxxPuzzleChangedData{final, changedOutside},
                            villageId);
        // The profile remembers each puzzle reported here, so the first-time entry is logged once
        // per puzzle.
        if (!profile->IsPuzzleChanged(chosen->id)) {
            profile->AddChangedPuzzle(chosen->id);
            FuseboxxHelper::Log("Puzzle changed first time", "Puzzle name", chosen->nameKey, 31,
                                new FuseboxxPuzzleChangedFirstData{profile->Level, final});
        }
    }
    if (miMovesMultiplier > 1) {
        // An item costs no runes, so its price is 0. Otherwise the price is added back to the
        // balance below, as it has been paid by now: 70 left plus 30 gives the 100 held before the
        // purchase.
        const int price = mbItemUsed ? 0 : std::max(0, store->magic_fields_cost);
        const bool closed = mpVillage && (mpVillage->GetVillageState() == 3 || mpVillage->GetVillageState() == 4);
        FuseboxxHelper::Log("Farm Double Moves", "Village ID", 36,
                            new FuseboxxFarmMovesDoubledData{profile->Level, mbItemUsed, price,
                                                             int64_t{price} + profile->Runes + profile->PendingRunesChange,
                                                             closed},
                            villageId);
    }
    // Replaced only at the end, because previous above is a reference to this same list. The next
    // entry is compared with what was chosen now.
    profile->PreviousActiveFarmPuzzles = mChosenPuzzles;
}

void EnterFieldPopup::OnClose()
{
    if (mbLeaving)
        return;
    // The kinds picked stay picked, entered or not.
    if (mpVillage)
        mpVillage->RefreshActivePuzzles();
    Profile* profile = Profile::getInstance();
    // The moves were paid with runes or an item, never both, since each handler refuses once the
    // multiplier is above 1. Clearing the marker after the refund keeps the destructor from
    // repeating it.
    if (miRunesReserved > 0) {
        if (profile)
            profile->PendingRunesChange = std::min(0, profile->PendingRunesChange + miRunesReserved);
        miRunesReserved = 0;
        if (TopBar* bar = TopBar::GetCurrent())
            bar->Refresh(TopBar::kRunesElement, true);
    } else if (mbItemUsed) {
        if (profile)
            profile->AddTools(kDoubleMovesTool, 1);
        mbItemUsed = false;
    }
    Close();
}

// Each puzzle row has its own menu, so switching mpMenu alone would leave the puzzle buttons
// active.
void EnterFieldPopup::SetTouchEnabled(bool enable)
{
    if (mpMenu)
        mpMenu->setEnabled(enable && !mbLeaving);
    for (kiln::Menu* menu : mRowMenus)
        menu->setEnabled(enable && !mbLeaving);
}
