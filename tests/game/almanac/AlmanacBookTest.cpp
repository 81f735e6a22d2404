// The almanac book: where it opens, which tabs it offers where, switching
// between them, the new-entry marks, a friend's book, and its pages drawn.
#include "game/almanac/AlmanacFixture.h"

#include "Almanac/AlmanacPopupData.h"
#include "Almanac/FriendPuzzlepediaTab.h"
#include "Almanac/PuzzleDataSource.h"
#include "Almanac/PuzzleTableRow.h"
#include "Almanac/MuseumTab.h"
#include "Almanac/MuseumTutorialTab.h"
#include "Events/ORVEventData.h"
#include "Notifications/ResearchCompleteNotification.h"
#include "Options/OptionsTab.h"
#include "Server/ServerUserKingdomData.h"
#include "Tutorial/FingerPointer.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/RoyalQuestsManager.h"
#include "game/support/ChallengePlay.h"
#include "UI/CreditsTab.h"
#include "kiln/base/Touch.h"

namespace {

using almanactest::AlmanacFixture;
using gametest::EventLog;

// Drives the almanac book inside a running village and reads back its mode, tab buttons and pages.
// A book is reached in three ways: a tap on the bottom bar, a touch on the research notice, or a
// direct Almanac::create with popup data when nothing needs to be on screen. The Profile singleton
// is the shared state: its unlocked flags decide which tabs get a button and LastAlmanacTab
// decides where the book opens, so both are set before a book is made. Taps, fades and popups take
// frames, so advance() runs before their result is read.
class AlmanacBookTest : public AlmanacFixture {};

TEST_F(AlmanacBookTest, TheBottomBarOpensTheBookOnTheChallengesTabOfTheVillageAndClosesItAgain)
{
    // Stops the test here if no village opened, because the lines below dereference _villageScene.
    ASSERT_NE(openVillage(), nullptr);
    unlockAllTabs();
    // The helper returns null unless popup 17 is on the scene after the tap and is an Almanac, so
    // the null check covers both.
    Almanac* book = openFromBottomBar();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetCurrentMode(), kAlmanacModeChallenges);
    EXPECT_EQ(book->GetVillage(), _village);
    // The order is that of the buttons, not of the mode numbers: challenges is 2 and stands first,
    // which also makes it the tab the book falls back to.
    EXPECT_EQ(modesOf(book), (std::vector<int>{2, 0, 1, 3, 4, 5}));
    EXPECT_TRUE(book->IsTouchEnabled());
    // The button pressed again closes the book.
    tap(worldCentre(_villageScene->GetBottomMenuBar()->GetAlmanacButton()));
    // The closing needs frames to run before the popup is gone from the scene.
    advance(1.0);
    EXPECT_EQ(_villageScene->FindPopup(17), nullptr);
}

TEST_F(AlmanacBookTest, TheResearchNoticeOpensTheBookOnThePuzzlepedia)
{
    ASSERT_NE(openVillage(), nullptr);
    unlockAllTabs();
    ResearchCompleteNotification* notice = ResearchCompleteNotification::create(9);
    ASSERT_NE(notice, nullptr);
    _villageScene->addChild(notice, 1000);
    advance(0.5);
    kiln::Touch touch;
    // The touch's view point (y down) over the notice's centre.
    const kiln::Vec2 centre = worldCentre(notice);
    // A Touch holds view coordinates with y running down, while worldCentre gives y running up.
    // The flip works both ways: on a view 600 high, y 200 becomes 400, and the notice turns it
    // back to 200. Only y changes, so centre.x is used as it is.
    const kiln::Vec2 flipped = kiln::Director::getInstance()->convertToGL(centre);
    touch.setTouchInfo(1, centre.x, flipped.y);
    // The handlers are called directly rather than through tap(), so the second touch below
    // reaches the notice even with the book open over the scene.
    ASSERT_TRUE(notice->onTouchBegan(&touch, nullptr));
    notice->onTouchEnded(&touch, nullptr);
    advance(1.0);
    auto* book = dynamic_cast<Almanac*>(_villageScene->FindPopup(17));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetCurrentMode(), kAlmanacModePuzzlepedia);
    // Touched again over the open book: the book turns to the puzzlepedia.
    book->SwitchToTab(kAlmanacModeMuseum);
    // The book was moved to the museum first, so that the check after this cannot pass just
    // because the puzzlepedia was still showing from the first touch.
    notice->onTouchEnded(&touch, nullptr);
    EXPECT_EQ(book->GetCurrentMode(), kAlmanacModePuzzlepedia);
}

TEST_F(AlmanacBookTest, TheTabsOfferedDependOnWhereThePlayerIs)
{
    ASSERT_NE(openVillage(), nullptr);
    // One situation and its outcome: unlocked lists the modes whose first flag is set, remembered
    // goes into LastAlmanacTab, offered is the expected button order, and opened is the expected
    // mode.
    struct Case {
        const char* where;
        bool onKingdom;
        bool royalQuest;
        std::vector<int> unlocked;
        int remembered;
        std::vector<int> offered;
        int opened;
    };
    // The map and a royal quest keep only tabs 1, 3 and 5. With badges locked on the map that
    // leaves 3 and 5; the remembered 2 has no button there, so the book opens on the first one, 3.
    // With nothing unlocked there is no button to fall back to and the mode is still 2.
    const std::vector<Case> cases = {
        {"village, all unlocked", false, false, {0, 1, 2, 3, 4, 5}, 2, {2, 0, 1, 3, 4, 5}, 2},
        {"village, a new player", false, false, {2, 5}, 2, {2, 5}, 2},
        {"village, the museum remembered", false, false, {0, 1, 2, 3, 4, 5}, 4, {2, 0, 1, 3, 4, 5}, 4},
        {"kingdom map", true, false, {0, 1, 2, 3, 4, 5}, 0, {1, 3, 5}, 1},
        {"kingdom map, badges locked", true, false, {0, 2, 3, 4, 5}, 2, {3, 5}, 3},
        {"royal quest", false, true, {0, 1, 2, 3, 4, 5}, 4, {1, 3, 5}, 1},
        {"nothing unlocked", false, false, {}, 2, {}, 2},
    };
    ChallengeManager* challenges = ChallengeManager::getInstance();
    ASSERT_NE(challenges, nullptr);
    for (const Case& c : cases) {
        Profile* profile = Profile::getInstance();
        // The cases share one profile, so all four flags of each tab are cleared first; otherwise
        // an unlock or a mark from the case before would leak into this one.
        for (int tab = 0; tab <= 5; ++tab)
            profile->UnlockedAlmanacTabs[tab] = {false, false, false, false};
        for (int tab : c.unlocked)
            profile->UnlockedAlmanacTabs[tab][0] = true;
        profile->PlayerOnKingdom = c.onKingdom;
        if (c.royalQuest) {
            ASSERT_NE(gametest::joinRoyalQuest(), nullptr) << "our tables link a royal quest";
        }
        // Must be set before create, which picks the opening tab from it.
        profile->LastAlmanacTab = c.remembered;
        AlmanacPopupData data(_village);
        Almanac* book = Almanac::create(_villageScene, &data);
        ASSERT_NE(book, nullptr) << c.where;
        EXPECT_EQ(modesOf(book), c.offered) << c.where;
        EXPECT_EQ(book->GetCurrentMode(), c.opened) << c.where;
        book->cleanup(); // never shown: its breathing marks stop as a shown book's do when it closes
        // Leaves the quest again, or the next case would still count as a royal quest and be
        // offered only its tabs.
        if (c.royalQuest)
            challenges->GetRoyalQuestsManager()->OnPuzzleBoardExited();
    }
}

TEST_F(AlmanacBookTest, OnlyARealSwitchRebuildsThePagesAndPostsItsEventOnce)
{
    ASSERT_NE(openVillage(), nullptr);
    unlockAllTabs();
    Almanac* book = openFromBottomBar();
    ASSERT_NE(book, nullptr);
    // Made after the book is open, so that events from the opening are not counted.
    EventLog log({kORVEventAlmanacModeChanged});
    AlmanacLeftTab* left = book->GetLeftTab();
    // Asking for the current tab returns false, posts nothing and keeps the very same left page
    // object.
    EXPECT_FALSE(book->SwitchToTab(kAlmanacModeChallenges));
    EXPECT_EQ(log.seen.size(), 0u);
    EXPECT_EQ(book->GetLeftTab(), left);

    // The options tab by its button: its two pages, and not remembered.
    AlmanacTab* options = book->FindTabButton(kAlmanacModeOptions);
    ASSERT_NE(options, nullptr);
    tap(worldCentre(options));
    EXPECT_EQ(book->GetCurrentMode(), kAlmanacModeOptions);
    EXPECT_EQ(log.count(kORVEventAlmanacModeChanged), 1);
    EXPECT_NE(dynamic_cast<OptionsTab*>(book->GetLeftTab()), nullptr);
    EXPECT_NE(dynamic_cast<CreditsTab*>(book->GetRightTab()), nullptr);
    EXPECT_TRUE(options->IsSelected());
    EXPECT_FALSE(book->FindTabButton(kAlmanacModeChallenges)->IsSelected());
    // The selected button is drawn above its neighbours and the others drop to -1, so the order
    // has to change on both the old and the new tab.
    EXPECT_EQ(options->getLocalZOrder(), 1);
    EXPECT_EQ(book->FindTabButton(kAlmanacModeChallenges)->getLocalZOrder(), -1);
    // Options does not overwrite the remembered tab, so the next opening would still be on
    // challenges.
    EXPECT_EQ(Profile::getInstance()->LastAlmanacTab, kAlmanacModeChallenges);

    // The museum: remembered; a mode without a button takes the first one.
    EXPECT_TRUE(book->SwitchToTab(kAlmanacModeMuseum));
    EXPECT_NE(dynamic_cast<MuseumTab*>(book->GetLeftTab()), nullptr);
    EXPECT_NE(dynamic_cast<MuseumTutorialTab*>(book->GetRightTab()), nullptr);
    EXPECT_EQ(Profile::getInstance()->LastAlmanacTab, kAlmanacModeMuseum);
    // The own book has no friend badges button, so the first button's mode is taken. The call
    // still returns true because going from the museum to challenges is a real switch.
    EXPECT_TRUE(book->SwitchToTab(kAlmanacModeFriendBadges));
    EXPECT_EQ(book->GetCurrentMode(), kAlmanacModeChallenges);
    // Three switches in all: options, museum, and the fall back to challenges. The refused one at
    // the start adds nothing.
    EXPECT_EQ(log.count(kORVEventAlmanacModeChanged), 3);
}

TEST_F(AlmanacBookTest, ATabsNewEntriesMarkIsNeverDoubledAndGoesWithItsCount)
{
    ASSERT_NE(openVillage(), nullptr);
    unlockAllTabs();
    Almanac* book = openFromBottomBar();
    ASSERT_NE(book, nullptr);
    AlmanacTab* museum = book->FindTabButton(kAlmanacModeMuseum);
    ASSERT_NE(museum, nullptr);
    // Counts by tag among the button's direct children, so a mark added under another parent or
    // without the tag would not be seen.
    auto marks = [museum] {
        int n = 0;
        for (kiln::Node* child : museum->getChildren())
            n += child->getTag() == Almanac::kNewEntriesMarkTag ? 1 : 0;
        return n;
    };
    // Sends the tab's state as a pair of mode and state; 1 asks for the mark and 0 takes it away.
    auto post = [](int state) {
        dispatchEvent(new ORVEvent("kORVEventAlmanacTabStateChanged", kORVEventAlmanacTabStateChanged,
                                   new ActionIntIntData(kAlmanacModeMuseum, state)));
    };
    post(1);
    post(1);
    EXPECT_EQ(marks(), 1);
    post(0);
    EXPECT_EQ(marks(), 0);
    // The profile's own count: a collection unlocked marks the tab once.
    Profile::getInstance()->UnlockCollection(1);
    Profile::getInstance()->UnlockCollection(2);
    // Two collections are new, yet the tab carries one mark: it says that there is something new,
    // not how much.
    EXPECT_EQ(marks(), 1);
    // Attention (flag 2) pulses the button; switched off, its scale is back.
    Profile::getInstance()->SetAlmanacTabFlag(kAlmanacModeMuseum, 2, true, true);
    EXPECT_TRUE(museum->IsHighlighted());
    Profile::getInstance()->SetAlmanacTabFlag(kAlmanacModeMuseum, 2, false, true);
    EXPECT_FALSE(museum->IsHighlighted());
    // Checked without advancing, so the scale must be reset at the moment the flag is cleared and
    // not left wherever the pulse had brought it.
    EXPECT_FLOAT_EQ(museum->getScale(), 1.0f);
}

TEST_F(AlmanacBookTest, AFriendsBookShowsTheFriendsTabsAndOpensOnTheirPuzzlepedia)
{
    ASSERT_NE(openVillage(), nullptr);
    ServerUserKingdomData without;
    without.Name = "Orla";
    ServerUserKingdomData with = without;
    // Only the record with collections gets the fourth tab, 9. Collection 77 is there as an id
    // that the museum list has to drop.
    with.Collections.push_back({1, {1, 0, 1, 0, 0}});
    with.Collections.push_back({3, {1, 1, 1, 1, 1}});
    with.Collections.push_back({77, {1}});
    for (auto* record : {&without, &with}) {
        AlmanacPopupData data(nullptr, record);
        Almanac* book = Almanac::create(_villageScene, &data);
        ASSERT_NE(book, nullptr);
        // A friend's book is popup type 18, while the player's own is 17.
        EXPECT_EQ(book->GetPopupType(), 18);
        EXPECT_TRUE(book->IsFriendMode());
        EXPECT_EQ(book->GetCurrentMode(), kAlmanacModeFriendPuzzlepedia);
        const std::vector<int> expected =
            record == &with ? std::vector<int>{6, 7, 8, 9} : std::vector<int>{6, 7, 8};
        EXPECT_EQ(modesOf(book), expected);
        // The book keeps its own copy of the record.
        EXPECT_NE(book->GetFriendData(), record);
    }
    // The friend's puzzles this game knows, five to a row.
    with.Puzzles = {1, 2, 4, 9, 10, 19, 999, 28};
    {
        AlmanacPopupData puzzles(nullptr, &with);
        Almanac* friendsBook = Almanac::create(_villageScene, &puzzles);
        auto* list = dynamic_cast<FriendPuzzlepediaTab*>(friendsBook->GetLeftTab());
        ASSERT_NE(list, nullptr);
        // Eight ids go in and 999 is dropped, leaving 7. At five to a row that makes rows 0 and 1,
        // so row 2 has no cell.
        EXPECT_EQ(list->GetDataSource()->GetPuzzleIds().size(), 7u);
        EXPECT_EQ(list->GetTableView()->cellAtIndex(2), nullptr);
        auto* second = dynamic_cast<PuzzleTableRow*>(list->GetTableView()->cellAtIndex(1));
        ASSERT_NE(second, nullptr);
        // The second row holds the remaining 7 - 5 = 2 puzzles; its other three slots exist but
        // are hidden.
        EXPECT_EQ(std::count_if(second->GetSlots().begin(), second->GetSlots().end(),
                                [](const kiln::Sprite* slot) { return slot->isVisible(); }),
                  2);
        // A touch on a hidden slot must give -1 and not a puzzle id.
        EXPECT_EQ(second->GetPuzzleIdAt(second->GetSlots()[4]->getPosition()), -1);
    }
    // The friend's museum: the known collections, largest order first, read-only.
    AlmanacPopupData data(nullptr, &with);
    Almanac* book = Almanac::create(_villageScene, &data);
    ASSERT_TRUE(book->SwitchToTab(kAlmanacModeFriendMuseum));
    auto* museum = dynamic_cast<MuseumTab*>(book->GetLeftTab());
    ASSERT_NE(museum, nullptr);
    ASSERT_EQ(museum->GetFriendCollections().size(), 2u);
    // The record lists 1 before 3, so this order shows that the list is sorted and not taken as
    // received.
    EXPECT_EQ(museum->GetFriendCollections()[0]->CollectionID, 3);
    EXPECT_EQ(museum->GetFriendCollections()[1]->CollectionID, 1);
    // A friend's book needs the friend: without one, the factory opens nothing.
    EXPECT_FALSE(_villageScene->TryToAddPopup(18, new AlmanacPopupData(nullptr), false));
}

TEST_F(AlmanacBookTest, TheTutorialFingerHidesOnItsOwnTabAndFadesBackElsewhere)
{
    ASSERT_NE(openVillage(), nullptr);
    unlockAllTabs();
    Almanac* book = openFromBottomBar();
    ASSERT_NE(book, nullptr);
    // The book is already on the challenges tab, so the finger starts out invisible instead of
    // pointing at the page being read.
    book->PointAtChallengesTab();
    ASSERT_NE(book->GetTutorialFinger(), nullptr);
    EXPECT_EQ(book->GetTutorialFinger()->getOpacity(), 0);
    book->SwitchToTab(kAlmanacModeMuseum);
    // Half a second covers the fade; the opacity read sooner could be anywhere between 0 and 255.
    advance(0.5);
    EXPECT_EQ(book->GetTutorialFinger()->getOpacity(), 255);
    book->SwitchToTab(kAlmanacModeChallenges);
    advance(0.5);
    EXPECT_EQ(book->GetTutorialFinger()->getOpacity(), 0);
    // A tab without a button changes nothing.
    Profile::getInstance()->LastAlmanacTab = kAlmanacModeChallenges;
    book->ClearTutorialPointer();
    EXPECT_EQ(book->GetPointedMode(), kAlmanacModeNone);
}

TEST_F(AlmanacBookTest, EachOwnTabIsDrawnOnBothPages)
{
    ASSERT_NE(openVillage(), nullptr);
    unlockAllTabs();
    // Gives the museum page a collection to draw.
    Profile::getInstance()->UnlockCollection(1);
    Almanac* book = openFromBottomBar();
    ASSERT_NE(book, nullptr);
    for (AlmanacMode mode : {kAlmanacModePuzzlepedia, kAlmanacModeMuseum, kAlmanacModeOptions}) {
        book->SwitchToTab(mode);
        // Lets the new page settle before the picture is taken.
        advance(0.5);
        kiln::Image image;
        ASSERT_TRUE(screenshot("almanac_" + std::to_string(mode) + ".png", image)) << mode;
        ASSERT_NE(book->GetLeftTab(), nullptr) << mode;
        ASSERT_NE(book->GetRightTab(), nullptr) << mode;
        // Text and pictures on each page, not bare parchment.
        EXPECT_GT(coloursIn(image, worldBox(book->GetLeftTab())), 8u) << mode;
        // Colours are sampled at every third point in both directions, so more than eight of them
        // means varied content and not one flat fill.
        EXPECT_GT(coloursIn(image, worldBox(book->GetRightTab())), 8u) << mode;
        // The selected tab's button stands out of the book's left edge.
        const kiln::Vec2 tab = worldCentre(book->FindTabButton(mode)->GetIcon());
        EXPECT_NE(pixelAt(image, tab), pixelAt(image, worldCentre(book->GetLeftTab()))) << mode;
    }
}

} // namespace
