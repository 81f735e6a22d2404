/*
 * Runs the book popup: a frame with tab buttons along its left edge and two pages, left and right,
 * that are rebuilt whenever the tab changes. SwitchToTab is the centre: it moves the buttons, has
 * ShowLeftTab and ShowRightTab replace the pages, then updates the Profile and sends an event. A
 * book opened with friend data uses its own set of tabs and shows that data instead of the
 * player's. The tutorial calls store the entry to point at in fields, so a page built later can
 * still pick it up, until ClearTutorialPointer resets them.
 */
#include "Almanac/Almanac.h"

#include <algorithm>
#include <climits>

#include "Almanac/AchievementDescriptionTab.h"
#include "Almanac/AchievementsTab.h"
#include "Almanac/AlmanacLeftTab.h"
#include "Almanac/AlmanacPopupData.h"
#include "Almanac/AlmanacRightTab.h"
#include "Almanac/BadgesTab.h"
#include "Almanac/CaravanChallengesInstructionsTab.h"
#include "Almanac/EndlessChallengesInstructionsTab.h"
#include "Almanac/FriendAchievementsTab.h"
#include "Almanac/FriendBadgesTab.h"
#include "Almanac/FriendPuzzlepediaTab.h"
#include "Almanac/KingdomDescriptionTab.h"
#include "Almanac/MuseumTab.h"
#include "Almanac/MuseumTutorialTab.h"
#include "Almanac/PuzzlepediaDescriptionTab.h"
#include "Almanac/PuzzlepediaTab.h"
#include "Board/BoardSheet.h"
#include "Data/CaravanDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Options/OptionsTab.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Server/ServerUserKingdomData.h"
#include "Challenges/AchievementManager.h"
#include "Challenges/ChallengeManager.h"
#include "Data/AchievementDefinition.h"
#include "Challenges/GenericChallengesTab.h"
#include "Challenges/StoryChallengesTab.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CreditsTab.h"
#include "UI/GuiHelpers.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {

const kiln::Size kAlmanacBookSize(895, 560);
const kiln::Vec2 kAlmanacLeftPageCentre(273.3975f, 280);
// Centre of a right page. A page 314.205 wide reaches from 712.8975 - 157.1025 = 555.795, exactly
// the spine's x, to 870, which leaves 25 to the edge of the 895 wide book. ShowRightTab shifts
// some pages left of this by an offset.
constexpr float kAlmanacRightPageX = 712.8975f;
constexpr float kAlmanacSpineX = 555.795f;
constexpr int kAlmanacTutorialBadges = 45;
constexpr int kAlmanacTutorialBook = 21;

// The tab's Profile flag; an unknown tab has every flag false.
bool almanacTabFlag(AlmanacMode mode, int flag)
{
    // Flags as this class uses them: 0 lets the tab appear in the player's own book, 1 and 2 feed
    // its highlight, and 3 makes its button bounce once the book has opened. Opening a tab clears
    // flag 1. Without a Profile each flag reads false, so the player's own book then gets no tab
    // buttons.
    const Profile* profile = Profile::getInstance();
    return profile && profile->GetAlmanacTabFlag(mode, flag);
}

// Separates a tab the Profile has no entry for from one whose flags are merely false, which
// almanacTabFlag reports alike.
bool almanacKnowsTab(AlmanacMode mode)
{
    const Profile* profile = Profile::getInstance();
    return profile && profile->UnlockedAlmanacTabs.count(mode) != 0;
}

} // namespace

Almanac::Almanac(MWScene* scene, AlmanacPopupData* data)
    : MWPopup(scene, data && data->mpFriendData ? 18 : 17)
{
    if (data) {
        mpVillage = data->mpVillage;
        if (data->mpFriendData) {
            mbFriendMode = true;
            // The book keeps its own copy of the friend's data, so the popup data need not outlive
            // this constructor. The friend pages receive a plain pointer to this copy.
            mpFriendData = std::make_unique<ServerUserKingdomData>(*data->mpFriendData);
        }
    }
}

// Defaulted here rather than in the class body because destroying the unique_ptr needs the
// complete ServerUserKingdomData type.
Almanac::~Almanac() = default;

// Returns null when init fails, after deleting the half-built book. On success the book is
// autoreleased, so the caller has to add it to a parent or retain it to keep it.
Almanac* Almanac::create(MWScene* scene, AlmanacPopupData* data)
{
    auto* book = new Almanac(scene, data);
    if (!book->init()) {
        delete book;
        return nullptr;
    }
    book->autorelease();
    return book;
}

bool Almanac::init()
{
    if (!MWPopup::init())
        return false;
    RegisterEventTypes();
    // The pages show the pieces' pictures, which are the boards' sheet's.
    LoadBoardSheet();
    setContentSize(kAlmanacBookSize);
    MWScale9Node* frame =
        MWScale9Node::createFromSixImages("gui_book_01.png", "gui_book_05.png", "gui_book_06.png", "gui_book_02.png",
                                          "gui_book_12.png", "gui_book_09.png", kAlmanacBookSize);
    if (!frame)
        return false;
    addChild(frame);

    // The spine: top and bottom caps with a middle piece stretched between.
    kiln::Sprite* middle = kiln::Sprite::createWithSpriteFrameName("gui_book_08.png");
    kiln::Sprite* top = kiln::Sprite::createWithSpriteFrameName("gui_book_03.png");
    kiln::Sprite* bottom = kiln::Sprite::createWithSpriteFrameName("gui_book_03.png");
    if (middle && top && bottom) {
        middle->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        middle->setPosition(kiln::Vec2(kAlmanacSpineX, kAlmanacBookSize.height / 2));
        top->setAnchorPoint(kiln::Vec2(0.5f, 1));
        top->setPosition(kiln::Vec2(kAlmanacSpineX, kAlmanacBookSize.height));
        bottom->setFlippedY(true);
        bottom->setAnchorPoint(kiln::Vec2(0.5f, 0));
        bottom->setPosition(kiln::Vec2(kAlmanacSpineX, 0));
        // The middle piece fills what the two caps leave. With caps 100 high the gap is 560 - 200
        // = 360, and a middle piece 40 high is stretched 9 times. The height test below avoids a
        // division by zero.
        const float gap = kAlmanacBookSize.height - top->getContentSize().height - bottom->getContentSize().height;
        if (middle->getContentSize().height > 0)
            middle->setScaleY(gap / middle->getContentSize().height);
        frame->addChild(middle);
        mpSpine = middle;
        frame->addChild(top);
        frame->addChild(bottom);
    }

    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2(0, 0));
    frame->addChild(mpMenu, 6);
    MWButton* close = MWButton::create(4, "x_icon.png", "", [this](kiln::Ref*) { Close(); }, 0);
    if (close) {
        close->setPosition(kiln::Vec2(kAlmanacBookSize.width - 27, kAlmanacBookSize.height - 24));
        mpMenu->addChild(close);
        mpCloseButton = close;
    }

    // Builds the first pair of pages as well, because it ends by switching to a tab. Whatever the
    // pages need, such as the board sheet and the event listeners, must be set up before this.
    CreateTabButtons();
    // Comes after CreateTabButtons because SetTouchEnabled reaches just the menu, buttons and
    // pages that exist when it is called.
    SetTouchEnabled(true);
    return true;
}

void Almanac::RegisterEventTypes()
{
    addEventListener(this, kORVEventAlmanacTabStateChanged);
    addEventListener(this, kORVEventRefreshStoryChallenges);
}

// The order of the list is the order of the buttons from top to bottom. Its first entry also
// matters: a friend's book opens on it, and SwitchToTab falls back to the first button when the
// wanted tab has none.
std::vector<AlmanacTabInfo> Almanac::BuildTabList() const
{
    if (mbFriendMode) {
        std::vector<AlmanacTabInfo> tabs = {{"book_tab_02.png", "book_tab_icon_01.png", kAlmanacModeFriendPuzzlepedia},
                                            {"book_tab_03.png", "book_tab_icon_02.png", kAlmanacModeFriendBadges},
                                            {"book_tab_04.png", "book_tab_icon_04.png", kAlmanacModeFriendAchievements}};
        // A friend without collections gets no museum tab, so that book has three tabs instead of
        // four.
        if (mpFriendData && !mpFriendData->Collections.empty())
            tabs.push_back({"book_tab_05.png", "book_tab_icon_05.png", kAlmanacModeFriendMuseum});
        return tabs;
    }
    const std::vector<AlmanacTabInfo> all = {{"book_tab_01.png", "book_tab_icon_03.png", kAlmanacModeChallenges},
                                             {"book_tab_02.png", "book_tab_icon_01.png", kAlmanacModePuzzlepedia},
                                             {"book_tab_03.png", "book_tab_icon_02.png", kAlmanacModeBadges},
                                             {"book_tab_04.png", "book_tab_icon_04.png", kAlmanacModeAchievements},
                                             {"book_tab_05.png", "book_tab_icon_05.png", kAlmanacModeMuseum},
                                             {"book_tab_06.png", "book_tab_icon_06.png", kAlmanacModeOptions}};
    std::vector<AlmanacTabInfo> tabs;
    for (const AlmanacTabInfo& tab : all)
        if (IsOwnTabReachable(tab.mode))
            tabs.push_back(tab);
    return tabs;
}

// On the kingdom map, with flag 0 set for all six tabs, challenges, puzzlepedia and museum drop
// out, which leaves badges, achievements and options in that order.
bool Almanac::IsOwnTabReachable(AlmanacMode mode)
{
    if (!almanacTabFlag(mode, 0))
        return false;
    const Profile* profile = Profile::getInstance();
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    // Away from the villages (the kingdom map, a royal quest's board) the
    // village pages have nothing to show.
    const bool awayFromVillages = (challenges && challenges->GetActiveRoyalQuestDefinition()) ||
                                  (profile && profile->PlayerOnKingdom);
    return !(awayFromVillages && (mode == kAlmanacModePuzzlepedia || mode == kAlmanacModeChallenges ||
                                  mode == kAlmanacModeMuseum));
}

bool Almanac::IsTabHighlighted(AlmanacMode mode) const
{
    // Flag 2 off leaves the decision to flag 1. Flag 2 on is enough for every tab but challenges,
    // which has to have something completed or flag 1 set.
    if (!almanacTabFlag(mode, 2))
        return almanacTabFlag(mode, 1);
    if (mode != kAlmanacModeChallenges)
        return true;
    // The challenges tab pulses for attention only while the village has a
    // completed challenge to claim.
    if (!mpVillage)
        return almanacTabFlag(mode, 1);
    // Village states 0 to 2 add up the completed challenges of kinds 0 and 1, while states 3 and 4
    // count kind 2 for this village alone. Any other state counts as 0. In state 1 with counts of
    // 0 and 2 the sum is 2, so the tab is highlighted even with flag 1 off.
    const int kind = mpVillage->GetVillageState();
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    int completed = 0;
    if (!challenges)
        completed = 0;
    else if (kind >= 0 && kind <= 2)
        completed = challenges->GetCompletedChallengesCount(0, -1) + challenges->GetCompletedChallengesCount(1, -1);
    else if (kind == 3 || kind == 4)
        completed = challenges->GetCompletedChallengesCount(2, mpVillage->GetId());
    return completed > 0 || almanacTabFlag(mode, 1);
}

// The tag lets HandleEvent find the mark again, to avoid adding a second one and to remove it.
// Marks set while the book is being built breathe; those added by an event while it is open stay
// still.
void Almanac::AddNewEntriesMark(AlmanacTab* button, bool breathing)
{
    kiln::Sprite* mark = kiln::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png");
    if (!mark)
        return;
    const kiln::Size size = button->getContentSize();
    mark->setPosition(kiln::Vec2(size.width * 0.15f, size.height * 0.78f));
    if (breathing)
        mark->runAction(CreateBreathingAction());
    button->addChild(mark, 1, kNewEntriesMarkTag);
}

void Almanac::CreateTabButtons()
{
    const std::vector<AlmanacTabInfo> tabs = BuildTabList();
    Profile* profile = Profile::getInstance();
    // Positions come from the index in the list, so a button that cannot be created leaves its
    // slot empty and the others stay in place.
    for (size_t i = 0; i < tabs.size(); ++i) {
        AlmanacTab* button = AlmanacTab::create(tabs[i]);
        if (!button)
            continue;
        addChild(button);
        button->SetMode(tabs[i].mode);
        button->SetIcon(tabs[i].iconImage);
        button->SetTouchEnabled(true);
        button->SetSelected(false);
        const kiln::Size size = button->getContentSize();
        button->setAnchorPoint(kiln::Vec2(1, 0.5f));
        // The anchor is the middle of the button's right edge. A button 100 wide ends at x 42
        // inside the book and hangs out 58 to the left, which is the share kept in mfTabOverhang.
        // The step of 0.97 of the height makes neighbours overlap by 3 percent.
        button->setPosition(
            kiln::Vec2(size.width * 0.42f, kFirstTabY - static_cast<float>(i) * (size.height * 0.97f)));
        if (!mbFriendMode && almanacKnowsTab(tabs[i].mode)) {
            button->SetHighlighted(IsTabHighlighted(tabs[i].mode));
            // Without a village the notification count is asked for with the id -1.
            const int village = mpVillage ? mpVillage->GetId() : -1;
            if (profile && profile->GetAlmanacNotificationCount(tabs[i].mode, village) >= 1)
                AddNewEntriesMark(button, true);
        }
        mfTabOverhang = size.width * 0.58f;
        mvTabButtons.push_back(button);
    }
    // The buttons have to exist by now, since SwitchToTab looks the tab up among them.
    if (mbFriendMode)
        SwitchToTab(tabs.empty() ? kAlmanacModeFriendPuzzlepedia : tabs.front().mode);
    else
        SwitchToTab(static_cast<AlmanacMode>(profile ? profile->LastAlmanacTab : kAlmanacModeChallenges));
    // The buttons were added at the default depth, and SwitchToTab returns before ordering them
    // when the mode is already the current one, so the order is set here in any case.
    ReorderTabButtons();
}

AlmanacTab* Almanac::FindTabButton(AlmanacMode mode) const
{
    const auto it = std::find_if(mvTabButtons.begin(), mvTabButtons.end(),
                                 [mode](const AlmanacTab* button) { return button->GetMode() == mode; });
    return it == mvTabButtons.end() ? nullptr : *it;
}

// A point near the button's lower left corner, in the book's coordinates. The position is the
// middle of the right edge, so for a button 100 by 100 the result lies 25 from its left edge and
// 10 above its bottom. A mode without a button gives zero.
kiln::Vec2 Almanac::GetTabButtonPosition(AlmanacMode mode) const
{
    const AlmanacTab* button = FindTabButton(mode);
    if (!button)
        return kiln::Vec2::ZERO;
    const kiln::Size size = button->getContentSize();
    return button->getPosition() + kiln::Vec2(-0.75f * size.width, -0.4f * size.height);
}

// Returns true when the tab changed and false when the book already shows it, including when the
// fallback lands on the current tab.
bool Almanac::SwitchToTab(AlmanacMode mode)
{
    // The remembered tab may be out of reach now. If the museum was used last and the player is on
    // the kingdom map, the first button's tab opens instead. With no buttons at all the mode is
    // kept as asked, and its pages open without a button.
    if (!FindTabButton(mode) && !mvTabButtons.empty())
        mode = mvTabButtons.front()->GetMode();
    if (mode == meCurrentMode)
        return false;
    const AlmanacMode previous = meCurrentMode;
    SelectTabButton(mode);
    DeselectTabButton(previous);
    ShowLeftTab(mode);
    ShowRightTab(mode);
    // Waits until both pages have been replaced before the list selects its default puzzle.
    if (mode == kAlmanacModePuzzlepedia)
        if (auto* list = dynamic_cast<PuzzlepediaTab*>(mpLeftTab))
            list->SelectDefaultPuzzle();
    // Leaving the challenges page counts as having seen the village's new challenges.
    // OnHideFinished covers the case where the book is closed instead.
    if (previous == kAlmanacModeChallenges)
        MarkVillageChallengesSeen();
    meCurrentMode = mode;
    Profile* profile = Profile::getInstance();
    if (profile) {
        profile->SetAlmanacTabFlag(mode, 1, false, true);
        profile->SaveWithAchievements();
    }
    ReorderTabButtons();
    // The options are a detour: the next book opens on the tab used before.
    if (profile && mode != kAlmanacModeOptions)
        profile->LastAlmanacTab = mode;
    // Sent last, so that listeners find the pages, the buttons and meCurrentMode already on the
    // new tab.
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventAlmanacModeChanged", kORVEventAlmanacModeChanged,
                               new ORVEventData<AlmanacMode>(mode)));
    return true;
}

void Almanac::SelectTabButton(AlmanacMode mode)
{
    for (AlmanacTab* button : mvTabButtons) {
        if (button->GetMode() != mode)
            continue;
        button->SetSelected(true);
        // The selected button slides a tenth of its width into the book: one 100 wide has its
        // right edge at 52 instead of 42. DeselectTabButton puts it back.
        button->setPositionX(button->getContentSize().width * 0.52f);
        // The finger has done its work once the player is on the tab it points at, so it fades out
        // but is kept. DeselectTabButton fades it in again if the player leaves that tab before
        // the pointer is cleared.
        if (mode == miPointedMode && mpTutorialFinger && mpTutorialFinger->getOpacity() != 0)
            mpTutorialFinger->runAction(kiln::EaseSineInOut::create(kiln::FadeOut::create(0.2f)));
    }
}

void Almanac::DeselectTabButton(AlmanacMode mode)
{
    for (AlmanacTab* button : mvTabButtons) {
        if (button->GetMode() != mode)
            continue;
        button->SetSelected(false);
        button->setPositionX(button->getContentSize().width * 0.42f);
        if (mode == miPointedMode && mpTutorialFinger && mpTutorialFinger->getOpacity() != 255)
            mpTutorialFinger->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.2f)));
    }
}

void Almanac::ReorderTabButtons()
{
    // The selected button lies over the book, the others under it.
    for (AlmanacTab* button : mvTabButtons)
        reorderChild(button, button->IsSelected() ? 1 : -1);
}

// Replaces the left page even if the mode is the same, which HandleEvent relies on to refresh the
// challenges. Entries the tutorial stored earlier are handed to the new page here.
void Almanac::ShowLeftTab(AlmanacMode mode)
{
    // The old page is told before it is removed, and the pointer is cleared at once. If no new
    // page can be made, mpLeftTab stays null instead of pointing at a removed node, so users of it
    // must test for null.
    if (mpLeftTab) {
        mpLeftTab->OnTabClosing();
        mpLeftTab->removeFromParentAndCleanup(true);
        mpLeftTab = nullptr;
    }
    AlmanacLeftTab* page = nullptr;
    const kiln::Size listSize(530.795f, 534);
    switch (mode) {
    case kAlmanacModePuzzlepedia:
        if (PuzzlepediaTab* list = PuzzlepediaTab::create(mpVillage, listSize)) {
            // The list's own puzzle wins over the one meant for the description. With 12 and 7
            // stored the list gets 12; with -1 and 7 it gets 7.
            const int tutorialPuzzle = miTutorialListPuzzle != -1 ? miTutorialListPuzzle : miTutorialDescriptionPuzzle;
            if (tutorialPuzzle != -1)
                list->SetTutorialPuzzle(tutorialPuzzle);
            page = list;
        }
        break;
    case kAlmanacModeBadges:
        if (BadgesTab* badges = BadgesTab::create(listSize)) {
            if (miTutorialBadgeGroup != -1)
                badges->SetHighlightedGroup(miTutorialBadgeGroup);
            page = badges;
        }
        break;
    case kAlmanacModeAchievements:
        if (AchievementsTab* achievements = AchievementsTab::create(listSize.width, listSize.height)) {
            if (miTutorialAchievement != -1)
                achievements->SetHighlightedAchievement(miTutorialAchievement);
            page = achievements;
        }
        break;
    case kAlmanacModeChallenges:
        page = StoryChallengesTab::create(500.795f, 560);
        break;
    case kAlmanacModeMuseum:
        page = MuseumTab::create(listSize);
        break;
    case kAlmanacModeFriendBadges:
        page = FriendBadgesTab::create(mpFriendData.get(), listSize);
        break;
    case kAlmanacModeFriendAchievements:
        page = FriendAchievementsTab::create(mpFriendData.get(), listSize.width, listSize.height);
        break;
    case kAlmanacModeFriendPuzzlepedia:
        page = FriendPuzzlepediaTab::create(mpFriendData.get(), listSize);
        break;
    case kAlmanacModeFriendMuseum:
        page = MuseumTab::createForFriend(mpFriendData.get(), listSize);
        break;
    case kAlmanacModeOptions:
        page = OptionsTab::create(530.795f, 560);
        break;
    default:
        break;
    }
    if (!page)
        return;
    mpLeftTab = page;
    page->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    page->setPosition(kAlmanacLeftPageCentre);
    addChild(page, 1);
}

// May return null, which leaves the right side without a page. The caravan is tested before the
// village because its instructions do not need one, for example on the kingdom map.
AlmanacRightTab* Almanac::CreateChallengesRightTab(const kiln::Size& size)
{
    Profile* profile = Profile::getInstance();
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // A caravan journey under way explains the caravan, on its board and on
    // the kingdom map.
    CaravanDefinition* caravan = profile && definitions && profile->ActiveCaravan != -1
                                     ? definitions->GetCaravanDefinition(profile->ActiveCaravan)
                                     : nullptr;
    // A caravan that is not null implies a Profile, so the profile needs no test of its own here.
    if (caravan && (profile->PlayerOnCaravan || profile->PlayerOnKingdom))
        return CaravanChallengesInstructionsTab::create(caravan, size.width, size.height);
    if (!mpVillage)
        return nullptr;
    // The endless villages explain their scenario; the others list their
    // generic challenges.
    const int kind = mpVillage->GetVillageState();
    if (kind == 3 || kind == 4)
        return EndlessChallengesInstructionsTab::create(mpVillage, size.width, size.height);
    return GenericChallengesTab::create(mpVillage, size.width, size.height);
}

void Almanac::ShowRightTab(AlmanacMode mode)
{
    if (mpRightTab) {
        mpRightTab->OnTabClosing();
        mpRightTab->removeFromParentAndCleanup(true);
        mpRightTab = nullptr;
    }
    AlmanacRightTab* page = nullptr;
    float offset = 0;
    if (mbFriendMode) {
        // Every tab of a friend's book shows the friend's kingdom.
        page = KingdomDescriptionTab::createForFriend(mpFriendData.get());
        offset = -13;
    } else {
        switch (mode) {
        case kAlmanacModeBadges:
            if (KingdomDescriptionTab* kingdom = KingdomDescriptionTab::create()) {
                TutorialManager* tutorials = TutorialManager::getInstance();
                // The finger on the kingdom page is not stored in a field like the other tutorial
                // targets, so a newly built page asks the tutorial manager whether the badges
                // tutorial is running.
                if (tutorials && tutorials->GetCurrentTutorial() == kAlmanacTutorialBadges)
                    kingdom->ShowTutorialFinger();
                page = kingdom;
            }
            break;
        case kAlmanacModePuzzlepedia:
            if (PuzzlepediaDescriptionTab* description =
                    PuzzlepediaDescriptionTab::create(mpVillage, kiln::Size(314.205f, 522))) {
                if (miTutorialDescriptionPuzzle != -1)
                    description->SetActivePuzzleTutorialPuzzle(miTutorialDescriptionPuzzle);
                description->SetTabEnabled(true);
                page = description;
            }
            offset = -10;
            break;
        case kAlmanacModeChallenges:
            page = CreateChallengesRightTab(kiln::Size(314.205f, 560));
            offset = -16;
            break;
        case kAlmanacModeAchievements:
            if (AchievementDescriptionTab* description = AchievementDescriptionTab::create(314.205f, 522)) {
                if (miTutorialAchievement != -1)
                    description->SetHighlightedAchievement(miTutorialAchievement);
                page = description;
            }
            offset = -10;
            break;
        case kAlmanacModeMuseum:
            page = MuseumTutorialTab::create(314.205f, 560);
            break;
        case kAlmanacModeOptions:
            page = CreditsTab::create(314.205f, 560);
            break;
        default:
            break;
        }
    }
    if (!page)
        return;
    mpRightTab = page;
    page->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    page->setPosition(kiln::Vec2(kAlmanacRightPageX + offset, 280));
    addChild(page, 0);
}

// Acts on changes alone: a repeated call with the same value returns without passing anything on
// to the pages or buttons.
void Almanac::SetTouchEnabled(bool enabled)
{
    if (enabled == mbTouchEnabled)
        return;
    if (mpMenu)
        mpMenu->setEnabled(enabled);
    if (mpLeftTab)
        mpLeftTab->SetTabEnabled(enabled);
    if (mpRightTab)
        mpRightTab->SetTabEnabled(enabled);
    for (AlmanacTab* button : mvTabButtons)
        button->SetTouchEnabled(enabled);
    mbTouchEnabled = enabled;
}

// Returns false for every event, handled or not.
bool Almanac::HandleEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventRefreshStoryChallenges:
        // Calls the two page builders directly because SwitchToTab would return early for the tab
        // that is already open. On other tabs nothing is needed, since the challenges pages are
        // built anew when the player goes there.
        if (meCurrentMode == kAlmanacModeChallenges) {
            ShowLeftTab(kAlmanacModeChallenges);
            ShowRightTab(kAlmanacModeChallenges);
        }
        break;
    case kORVEventAlmanacTabStateChanged: {
        const auto* state = event->GetDataAs<ActionIntIntData>();
        AlmanacTab* button = state ? FindTabButton(static_cast<AlmanacMode>(state->mFirst)) : nullptr;
        if (!button)
            break;
        // mFirst is the tab's mode and mSecond selects the change: 2 updates the highlight from
        // flag 2, 1 adds the new entries mark, 0 takes it away. Tabs without a button in this book
        // were already passed over.
        if (state->mSecond == 2) {
            if (almanacKnowsTab(button->GetMode()))
                button->SetHighlighted(almanacTabFlag(button->GetMode(), 2));
        } else if (state->mSecond == 1) {
            if (!button->getChildByTag(kNewEntriesMarkTag))
                AddNewEntriesMark(button, false);
        } else if (state->mSecond == 0) {
            if (kiln::Node* mark = button->getChildByTag(kNewEntriesMarkTag))
                mark->removeFromParentAndCleanup(true);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void Almanac::ShowPopup(float duration)
{
    MWPopup::ShowPopup(duration);
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventAlmanacOpened", kORVEventAlmanacOpened));
}

void Almanac::Hide(bool removeAfterHide, float duration)
{
    MWPopup::Hide(removeAfterHide, duration);
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventAlmanacClosed", kORVEventAlmanacClosed));
}

void Almanac::HandleShowAnimationFinished()
{
    MWPopup::HandleShowAnimationFinished();
    if (!mbFriendMode)
        for (AlmanacTab* button : mvTabButtons)
            if (almanacTabFlag(button->GetMode(), 3))
                button->PlayBounce();
    TutorialManager* tutorials = TutorialManager::getInstance();
    if (!tutorials)
        return;
    // Three cases: the badges tutorial is running, so the finger is placed whether or not it was
    // played before; it was neither played nor running, so it is played or queued; it was played
    // and is not running, so nothing happens. The book's tutorial is requested after it in each
    // case.
    const bool badgesCurrent = tutorials->GetCurrentTutorial() == kAlmanacTutorialBadges;
    if (!tutorials->wasTutorialPlayed(kAlmanacTutorialBadges)) {
        if (badgesCurrent)
            PointAtBadgesTab();
        else
            tutorials->playOrQueueTutorial(mpScene, kAlmanacTutorialBadges);
    } else if (badgesCurrent) {
        PointAtBadgesTab();
    }
    tutorials->playOrQueueTutorial(mpScene, kAlmanacTutorialBook);
}

// Closing the book marks the village's challenges as seen whichever tab was open.
void Almanac::OnHideFinished()
{
    MarkVillageChallengesSeen();
    MWPopup::OnHideFinished();
}

void Almanac::MarkVillageChallengesSeen()
{
    if (Profile* profile = Profile::getInstance(); profile && mpVillage)
        profile->ClearNewlyUnlockedChallenges(mpVillage->GetId());
}

// ---- The tutorial's finger

bool Almanac::PointAtTab(AlmanacMode mode, int* entry, int value)
{
    // Puts the finger on a tab's button and, if entry is given, stores value there for pages built
    // later. Returns true when that tab is already open, which tells the caller to update the
    // existing pages itself. If the tab has no button nothing is stored and an earlier finger
    // stays.
    AlmanacTab* button = FindTabButton(mode);
    if (!button)
        return false;
    // With the badges open and achievement 30 pointed at, 30 is stored and false returned. When
    // the player then touches the achievements tab, the finger fades and the two new pages are
    // given 30.
    miPointedMode = mode;
    if (entry)
        *entry = value;
    if (mpTutorialFinger)
        mpTutorialFinger->removeFromParentAndCleanup(true);
    mpTutorialFinger = FingerPointer::create(0, -50);
    if (mpTutorialFinger) {
        const kiln::Size size = button->getContentSize();
        // The button's centre goes through world coordinates into the book's, because the finger
        // is a child of the book and not of the button. INT_MAX as its depth keeps it above the
        // pages and the selected button.
        mpTutorialFinger->setPosition(
            convertToNodeSpace(button->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2))));
        addChild(mpTutorialFinger, INT_MAX);
        // On the open tab the finger starts out invisible, and DeselectTabButton shows it if the
        // player turns to another tab.
        if (mode == meCurrentMode)
            mpTutorialFinger->setOpacity(0);
    }
    return mode == meCurrentMode;
}

void Almanac::PointAtPuzzlepediaPuzzle(int puzzleId)
{
    if (!PointAtTab(kAlmanacModePuzzlepedia, &miTutorialListPuzzle, puzzleId))
        return;
    if (auto* list = dynamic_cast<PuzzlepediaTab*>(mpLeftTab))
        list->SetTutorialPuzzle(puzzleId);
}

void Almanac::PointAtPuzzleDescription(int puzzleId)
{
    if (!PointAtTab(kAlmanacModePuzzlepedia, &miTutorialDescriptionPuzzle, puzzleId))
        return;
    if (auto* list = dynamic_cast<PuzzlepediaTab*>(mpLeftTab))
        list->SetTutorialPuzzle(puzzleId);
    if (auto* description = dynamic_cast<PuzzlepediaDescriptionTab*>(mpRightTab))
        description->SetActivePuzzleTutorialPuzzle(puzzleId);
}

void Almanac::PointAtBadgesTab()
{
    PointAtTab(kAlmanacModeBadges, nullptr, 0);
    // The result of PointAtTab is not needed, as the cast yields null unless the kingdom page is
    // the one on the right. If the badges are opened later, ShowRightTab turns this finger on
    // while the tutorial is running.
    if (auto* kingdom = dynamic_cast<KingdomDescriptionTab*>(mpRightTab))
        kingdom->ShowTutorialFinger();
}

void Almanac::PointAtBadgeGroup(int group)
{
    if (!PointAtTab(kAlmanacModeBadges, &miTutorialBadgeGroup, group))
        return;
    if (auto* badges = dynamic_cast<BadgesTab*>(mpLeftTab))
        badges->SetHighlightedGroup(group);
}

// The badges page highlights whole groups, so the badge's id is translated into its group first.
// An id that is unknown or belongs to an ordinary achievement leaves the finger and stored entries
// unchanged.
void Almanac::TutorialPointAtBadge(int badgeId)
{
    AchievementManager* achievements = AchievementManager::getInstance();
    const AchievementDefinition* badge = achievements ? achievements->GetAchievementDefinition(badgeId) : nullptr;
    if (!badge || !badge->badge) {
        kiln::log("Almanac: %d is no badge; the finger stays where it is", badgeId);
        return;
    }
    PointAtBadgeGroup(badge->badgeGroup);
}

// Both pages need the id: the left one for the trophy, the right one for its description.
void Almanac::PointAtAchievement(int achievementId)
{
    if (!PointAtTab(kAlmanacModeAchievements, &miTutorialAchievement, achievementId))
        return;
    if (auto* achievements = dynamic_cast<AchievementsTab*>(mpLeftTab))
        achievements->SetHighlightedAchievement(achievementId);
    if (auto* description = dynamic_cast<AchievementDescriptionTab*>(mpRightTab))
        description->SetHighlightedAchievement(achievementId);
}

void Almanac::PointAtChallengesTab()
{
    PointAtTab(kAlmanacModeChallenges, nullptr, 0);
}

// Undoes whatever the pointing methods set up, and may be called when nothing is being pointed at.
// Only the open tab's pages need clearing, because the pages of other tabs do not exist.
void Almanac::ClearTutorialPointer()
{
    if (miPointedMode == kAlmanacModeNone && miTutorialListPuzzle == -1 && miTutorialDescriptionPuzzle == -1 &&
        miTutorialBadgeGroup == -1 && miTutorialAchievement == -1)
        return;
    if (mpTutorialFinger) {
        mpTutorialFinger->runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeTo::create(0, 0)),
                                                           kiln::RemoveSelf::create(true), nullptr));
        // The running action removes the finger, so the pointer is dropped now; otherwise a later
        // tab change could use a removed node.
        mpTutorialFinger = nullptr;
    }
    if (meCurrentMode == kAlmanacModeAchievements) {
        if (auto* achievements = dynamic_cast<AchievementsTab*>(mpLeftTab))
            achievements->ClearHighlightedAchievement();
        if (auto* description = dynamic_cast<AchievementDescriptionTab*>(mpRightTab))
            description->ClearHighlightedAchievement();
    }
    if (meCurrentMode == kAlmanacModeBadges) {
        if (auto* badges = dynamic_cast<BadgesTab*>(mpLeftTab))
            badges->ClearHighlightedGroup();
        if (auto* kingdom = dynamic_cast<KingdomDescriptionTab*>(mpRightTab))
            kingdom->HideTutorialFinger();
    }
    if (meCurrentMode == kAlmanacModePuzzlepedia) {
        if (auto* list = dynamic_cast<PuzzlepediaTab*>(mpLeftTab))
            list->ClearTutorialPuzzle();
        if (auto* description = dynamic_cast<PuzzlepediaDescriptionTab*>(mpRightTab))
            description->ClearTutorialPuzzles();
    }
    // Without this reset the next ShowLeftTab or ShowRightTab would highlight the old entries
    // again. It is also the one place where stored entries are dropped, as pointing at something
    // else keeps the earlier ones.
    miPointedMode = kAlmanacModeNone;
    miTutorialListPuzzle = -1;
    miTutorialDescriptionPuzzle = -1;
    miTutorialBadgeGroup = -1;
    miTutorialAchievement = -1;
}
