// The coat of arms: its layers as the kingdom level and the compact form
// choose them, other kingdoms' coats from their server records (short ones
// and unknown levels fall back to the plain coat, icons are frames by name
// only), and the popup that designs the player's coat, opened from the
// almanac's kingdom page where the player opens it.
#include "game/almanac/AlmanacFixture.h"

#include "Almanac/KingdomDescriptionTab.h"
#include "Data/ColorDefinition.h"
#include "Data/CrestDefinition.h"
#include "Data/KingdomLevelDefinition.h"
#include "Events/ORVEventData.h"
#include "Kingdom/CoatOfArms.h"
#include "Kingdom/CoatOfArmsPopup.h"
#include "Kingdom/IconDataSource.h"
#include "Kingdom/IconTableCell.h"
#include "Kingdom/IconTableRow.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/MWButton.h"
#include "UI/ORVToggle.h"
#include "Village/ColorDataSource.h"
#include "Village/ColorTableCell.h"
#include "Village/ColorTableRow.h"
#include "Village/EntityBubble.h"
#include "game/support/Analytics.h"
#include "game/support/TutorialState.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

using almanactest::AlmanacFixture;
using gametest::EventLog;

// Checks the coat of arms first as a node built from layer lists, kingdom records or the profile,
// then through the popup that edits it. A choice in the popup goes to its data sources and its
// preview; the Profile singleton takes it over only with Done, which also sends the change event.
// The popup tests open the village, set the crest in the profile and then reach the popup by taps,
// mostly through the almanac's kingdom page. Drawn sprites are compared by the frame they display,
// and a null sprite counts as not showing it.
bool showsFrame(const kiln::Sprite* sprite, const std::string& name)
{
    return sprite && sprite->isFrameDisplayed(kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

// The helpers give null when a step on the way fails, so each test can stop on the popup or cell
// it needs. The table helpers look at the cells as they are shown now, which lets a test see a
// border move after a tap.
class CoatOfArmsTest : public AlmanacFixture {
protected:
    // The coat popup, opened with the page's paint button.
    CoatOfArmsPopup* openCoatPopup()
    {
        KingdomDescriptionTab* page = openKingdomPage();
        if (!page || !page->GetMenu())
            return nullptr;
        kiln::Node* paint = page->GetMenu()->getChildByTag(KingdomDescriptionTab::kPaintButtonTag);
        if (!paint)
            return nullptr;
        // The popup is looked up only after a second of game time, which leaves room for its
        // opening.
        tap(worldCentre(paint));
        advance(1.0);
        // The cast passes null through, so one check covers both a popup that did not open and one
        // of another type.
        return dynamic_cast<CoatOfArmsPopup*>(_villageScene->FindPopup(CoatOfArmsPopup::kPopupType));
    }

    // The crest row shown for index i.
    static IconTableRow* crestRow(CoatOfArmsPopup* popup, ssize_t i)
    {
        return dynamic_cast<IconTableRow*>(popup->GetCrestTable()->cellAtIndex(i));
    }

    // Finds a crest's cell by its image name. Three rows are enough: thirteen crests at six to a
    // row fill two rows and one place of the third. The places left over have no definition and
    // are passed by before the name is read. Null means that no shown row has the crest.
    static IconTableCell* crestCell(CoatOfArmsPopup* popup, const std::string& icon)
    {
        for (ssize_t i = 0; i < 3; ++i)
            if (IconTableRow* row = crestRow(popup, i))
                for (IconTableCell* cell : row->GetCells())
                    if (cell->GetCrestDefinition() && cell->GetCrestDefinition()->ImageName == icon)
                        return cell;
        return nullptr;
    }

    // Counts the borders over all three rows instead of looking at one cell, so a border left
    // behind on the former choice shows up as 2.
    static int bordered(CoatOfArmsPopup* popup)
    {
        int n = 0;
        for (ssize_t i = 0; i < 3; ++i)
            if (IconTableRow* row = crestRow(popup, i))
                for (IconTableCell* cell : row->GetCells())
                    n += cell->IsSelectionVisible() ? 1 : 0;
        return n;
    }
};

// In the compact form the two backgrounds and the shadow stay wherever they stand in the list, but
// of the other layers only the one right after the shadow is kept. With the shadow first, the
// frame follows it and stays, both backgrounds stay, and the ribbon at the end goes.
TEST_F(CoatOfArmsTest, TheLayersFollowTheListAndTheCompactFormKeepsTheOneAfterTheShadow)
{
    const std::string a = "crest_frame_gold.png", b = "crest_ribbon.png";
    struct Case {
        const char* what;
        std::vector<std::string> layers;
        bool compact;
        std::vector<std::string> drawn;
        // The icon's z order is the shadow's place in the list less one: a shadow at index 2 gives
        // 1, at index 0 gives -1, at index 1 gives 0. The icon so moves with the shadow and not
        // with the number of layers.
        int iconZ;
    };
    const std::vector<Case> cases{
        {"compact: a after the shadow, b dropped", {"background_01.png", "background_02.png", "background_shadow.png", a, b},
         true, {"background_01.png", "background_02.png", "background_shadow.png", a}, 1},
        {"full: every layer", {"background_01.png", "background_02.png", "background_shadow.png", a, b}, false,
         {"background_01.png", "background_02.png", "background_shadow.png", a, b}, 1},
        {"compact, shadow first", {"background_shadow.png", a, "background_01.png", "background_02.png", b}, true,
         {"background_shadow.png", a, "background_01.png", "background_02.png"}, -1},
        {"a frame the sheets lack is left out", {"background_01.png", "background_shadow.png", "no_such_layer.png", a},
         false, {"background_01.png", "background_shadow.png", a}, 0},
    };
    for (const Case& c : cases) {
        CoatOfArms* coat = CoatOfArms::create();
        ASSERT_NE(coat, nullptr);
        coat->Setup(c.layers, "crest_oak.png", kiln::Color3B(200, 10, 10), kiln::Color3B(10, 10, 200), c.compact);
        // The sizes must match before the loop, which reads the coat's layers by the index of the
        // expected ones.
        ASSERT_EQ(coat->GetLayers().size(), c.drawn.size()) << c.what;
        for (size_t i = 0; i < c.drawn.size(); ++i)
            EXPECT_TRUE(showsFrame(coat->GetLayers()[i], c.drawn[i])) << c.what << " " << i;
        ASSERT_NE(coat->GetIcon(), nullptr) << c.what;
        EXPECT_EQ(coat->GetIcon()->getLocalZOrder(), c.iconZ) << c.what;
        EXPECT_TRUE(showsFrame(coat->GetIcon(), "crest_oak.png")) << c.what;
    }
}

// Goes through the geometry of a full coat, then sets the same coat up again with a shorter list,
// and ends with a coat that was never set up.
TEST_F(CoatOfArmsTest, HalvesAreTintedTheShapeIsTheStandardShieldAndAMissingHalfIsSkipped)
{
    CoatOfArms* coat = CoatOfArms::create();
    coat->Setup({"background_01.png", "background_02.png", "background_shadow.png", "crest_frame_gold.png",
                 "crest_ribbon.png"},
                "crest_ram.png", kiln::Color3B(200, 10, 10), kiln::Color3B(10, 10, 200), false);
    ASSERT_NE(coat->GetLeftHalf(), nullptr);
    ASSERT_NE(coat->GetRightHalf(), nullptr);
    EXPECT_EQ(coat->GetLeftHalf()->getColor(), kiln::Color3B(200, 10, 10));
    EXPECT_EQ(coat->GetRightHalf()->getColor(), kiln::Color3B(10, 10, 200));
    EXPECT_FLOAT_EQ(coat->GetLeftHalf()->getScale(), 1.03f);
    // The coat is as large as its largest layer; the shape is the 91 x 96
    // shield on its centre.
    const kiln::Size size = coat->getContentSize();
    // The coat is wider than the shield, so touches have to be measured against the shape and not
    // against the content size.
    EXPECT_GT(size.width, CoatOfArms::kShieldWidth);
    const kiln::Rect shape = coat->GetShapeBoundingBox();
    EXPECT_FLOAT_EQ(shape.size.width, 91);
    EXPECT_FLOAT_EQ(shape.size.height, 96);
    EXPECT_FLOAT_EQ(shape.getMidX(), size.width / 2);
    EXPECT_FLOAT_EQ(shape.getMidY(), size.height / 2);
    EXPECT_TRUE(coat->ShapeContainsPoint(kiln::Vec2(size.width / 2, size.height / 2)));
    // Half of the shield's 91 points is 45.5, so a point 50 to the right of the centre is already
    // outside, although level with it.
    EXPECT_FALSE(coat->ShapeContainsPoint(kiln::Vec2(size.width / 2 + 50, size.height / 2)));
    // The shape serves to test touches and is not drawn.
    EXPECT_FALSE(coat->GetShape()->isVisible());
    // The left half sits 2 points right of the centre.
    EXPECT_FLOAT_EQ(coat->GetLeftHalf()->getPositionX() - coat->GetRightHalf()->getPositionX(), 2);

    // A second Setup replaces the first one's layers. Without the left background the left half
    // must be null, not the sprite of the earlier call, and the right half takes its new colour as
    // usual.
    coat->Setup({"background_02.png", "background_shadow.png"}, "crest_ram.png", kiln::Color3B(1, 2, 3),
                kiln::Color3B(4, 5, 6), false);
    EXPECT_EQ(coat->GetLeftHalf(), nullptr);
    EXPECT_EQ(coat->GetRightHalf()->getColor(), kiln::Color3B(4, 5, 6));
    // An empty coat has no shape to hit.
    CoatOfArms* empty = CoatOfArms::create();
    EXPECT_TRUE(empty->GetShapeBoundingBox().equals(kiln::Rect()));
    EXPECT_FALSE(empty->ShapeContainsPoint(kiln::Vec2::ZERO));
}

// Each part of a record falls back on its own terms. A record with fewer than three entries loses
// its colours and icon together, even where the entries present are valid; a bad icon name costs
// only the icon; a level outside the table costs only the layers, which then are those of level 3.
TEST_F(CoatOfArmsTest, OtherKingdomsCoatsFallBackToThePlainCoatWhereTheirRecordFallsShort)
{
    const std::vector<std::string> levelThree = CoatOfArms::LayersOfKingdomLevel(3);
    // An empty list here would let the two fallback cases pass with no layer compared.
    ASSERT_FALSE(levelThree.empty());
    struct Case {
        const char* what;
        int level;
        // The left colour as "r,g,b", then the icon name, then a second colour. With two entries
        // the left half turns white, although "10,20,30" could be read.
        std::vector<std::string> description;
        kiln::Color3B left;
        std::string icon;
        std::vector<std::string> layers;
    };
    const std::vector<Case> cases{
        {"complete", 2, {"10,20,30", "crest_ram.png", "40,50,60"}, kiln::Color3B(10, 20, 30), "crest_ram.png",
         CoatOfArms::LayersOfKingdomLevel(2)},
        {"two entries", 2, {"10,20,30", "crest_ram.png"}, kiln::Color3B::WHITE, CoatOfArms::kDefaultIconName,
         CoatOfArms::LayersOfKingdomLevel(2)},
        {"empty", 1, {}, kiln::Color3B::WHITE, CoatOfArms::kDefaultIconName, CoatOfArms::LayersOfKingdomLevel(1)},
        {"a level past the table", 99, {"1,2,3", "crest_oak.png", "4,5,6"}, kiln::Color3B(1, 2, 3), "crest_oak.png",
         levelThree},
        {"a negative level", -1, {"1,2,3", "crest_oak.png", "4,5,6"}, kiln::Color3B(1, 2, 3), "crest_oak.png",
         levelThree},
        // A name is looked up among the loaded frames only, never as a file.
        {"an icon that is a path", 1, {"1,2,3", "../../etc/passwd", "4,5,6"}, kiln::Color3B(1, 2, 3),
         CoatOfArms::kDefaultIconName, CoatOfArms::LayersOfKingdomLevel(1)},
        {"an unknown icon", 1, {"1,2,3", "crest_dragon.png", "4,5,6"}, kiln::Color3B(1, 2, 3),
         CoatOfArms::kDefaultIconName, CoatOfArms::LayersOfKingdomLevel(1)},
    };
    for (const Case& c : cases) {
        // The full form is asked for, so the layers drawn can be compared one for one with the
        // level's whole list.
        CoatOfArms* coat = CoatOfArms::createFromDescription(c.level, c.description, false);
        ASSERT_NE(coat, nullptr) << c.what;
        ASSERT_EQ(coat->GetLayers().size(), c.layers.size()) << c.what;
        for (size_t i = 0; i < c.layers.size(); ++i)
            EXPECT_TRUE(showsFrame(coat->GetLayers()[i], c.layers[i])) << c.what << " " << i;
        ASSERT_NE(coat->GetLeftHalf(), nullptr) << c.what;
        EXPECT_EQ(coat->GetLeftHalf()->getColor(), c.left) << c.what;
        // The name the coat reports and the frame it draws are checked apart, so a fallback has to
        // reach both.
        EXPECT_EQ(coat->GetShownIconName(), c.icon) << c.what;
        EXPECT_TRUE(showsFrame(coat->GetIcon(), c.icon)) << c.what;
        // Another kingdom's coat must not take its colours from this player's profile.
        EXPECT_FALSE(coat->UsesPlayerColours());
    }
}

// The player's coat copies the profile's colours and crest when it is made. Later changes to the
// profile reach it only through ApplyColoursAndIcon, so code that edits the profile has to call
// that on a coat already on screen.
TEST_F(CoatOfArmsTest, ThePlayersCoatFollowsTheProfileOnceApplied)
{
    Profile* profile = Profile::getInstance();
    profile->KingdomLevel = 2;
    profile->CoatLeftColor = kiln::Color3B(90, 0, 0);
    profile->CoatRightColor = kiln::Color3B(0, 90, 0);
    profile->CurrentCrest = DefinitionsManager::getInstance()->GetCrestDefinition(1);
    CoatOfArms* coat = CoatOfArms::createForPlayer(true);
    ASSERT_NE(coat, nullptr);
    EXPECT_TRUE(coat->UsesPlayerColours());
    // Compact: the halves, the shadow and the frame after it, not the ribbon.
    EXPECT_EQ(coat->GetLayers().size(), 4u);
    EXPECT_EQ(coat->GetLeftHalf()->getColor(), kiln::Color3B(90, 0, 0));
    EXPECT_EQ(coat->GetShownIconName(), "crest_oak.png");
    // Keeps the coat alive across the profile changes; the release at the end of the test balances
    // it.
    coat->retain();
    profile->CoatLeftColor = kiln::Color3B(7, 7, 7);
    profile->CurrentCrest = DefinitionsManager::getInstance()->GetCrestDefinition(2);
    EXPECT_EQ(coat->GetLeftHalf()->getColor(), kiln::Color3B(90, 0, 0)) << "until applied";
    // Reads the colours and the crest from the profile anew, so one call brings both changes in.
    coat->ApplyColoursAndIcon();
    EXPECT_EQ(coat->GetLeftHalf()->getColor(), kiln::Color3B(7, 7, 7));
    EXPECT_EQ(coat->GetShownIconName(), "crest_ram.png");
    // Showing another icon keeps the stored one.
    coat->SetIcon("crest_rune.png");
    EXPECT_EQ(coat->GetShownIconName(), "crest_rune.png");
    coat->release();
}

// Opens the popup on a profile whose crest is already set, and checks what the player meets before
// any choice: the tab, the rows, the border, the order and the locked look.
TEST_F(CoatOfArmsTest, ThePaintButtonOpensThePopupWithTheCurrentCrestBorderedInItsRow)
{
    ASSERT_NE(openVillage(), nullptr);
    Profile* profile = Profile::getInstance();
    // The row counts below rest on this number: 13 = 6 + 6 + 1.
    ASSERT_EQ(DefinitionsManager::getInstance()->GetCrests().size(), 13u);
    profile->CurrentCrest = DefinitionsManager::getInstance()->GetCrestDefinition(12);
    CoatOfArmsPopup* popup = openCoatPopup();
    ASSERT_NE(popup, nullptr);
    // The crest tab first: its toggle checked, its table alone shown.
    EXPECT_TRUE(popup->GetCrestToggle()->IsChecked());
    EXPECT_TRUE(popup->GetCrestTable()->isVisible());
    EXPECT_FALSE(popup->GetLeftTable()->isVisible());
    EXPECT_FALSE(popup->GetRightTable()->isVisible());
    // Thirteen crests: three rows, the last with one crest and five empty cells.
    EXPECT_EQ(popup->GetCrestSource()->numberOfCellsInTableView(popup->GetCrestTable()), 3);
    IconTableRow* last = crestRow(popup, 2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(std::count_if(last->GetCells().begin(), last->GetCells().end(),
                            [](IconTableCell* cell) { return cell->GetCrestDefinition() != nullptr; }),
              1);
    IconTableCell* current = crestCell(popup, "crest_wheat.png");
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->IsSelectionVisible());
    // The current crest's border is the only one in the table.
    EXPECT_EQ(bordered(popup), 1);
    // Sorted by the table's order column.
    const auto& crests = popup->GetCrestSource()->GetCrests();
    // Checks the order by comparing neighbours, so it holds for whatever order values the table
    // has.
    EXPECT_TRUE(std::is_sorted(crests.begin(), crests.end(),
                               [](const CrestDefinition* a, const CrestDefinition* b) { return a->ValueA < b->ValueA; }));
    // A locked crest is a silhouette; an owned one its plain icon.
    IconTableCell* locked = crestCell(popup, "crest_boar.png");
    ASSERT_NE(locked, nullptr);
    // A precondition: if the profile already owned this crest, the silhouette checked next would
    // not appear.
    ASSERT_FALSE(profile->IsCrestUnlocked(13));
    EXPECT_TRUE(locked->IsShownLocked());
    EXPECT_EQ(locked->GetIconSprite()->getColor(), IconTableCell::kLockedColour);
    EXPECT_FALSE(current->IsShownLocked());

    // Touching an empty cell changes nothing and keeps the border.
    tap(worldCentre(last->GetCells()[4]));
    EXPECT_TRUE(current->IsSelectionVisible());
    EXPECT_EQ(bordered(popup), 1);
    // The source still points to the same definition object as the profile, so the touch neither
    // cleared the choice nor moved it.
    EXPECT_EQ(popup->GetCrestSource()->GetSelectedCrest(), profile->CurrentCrest);
}

// Follows one choice from the tap to the file: cell and preview, then Done, the event and the log
// line, the kingdom page under the popup, and at last a profile read back from storage.
TEST_F(CoatOfArmsTest, DoneSavesTheChoiceOnceAndTheKingdomPageShowsIt)
{
    ASSERT_NE(openVillage(), nullptr);
    gametest::openAnalytics();
    Profile* profile = Profile::getInstance();
    // The crest has to be owned before it is tapped, since a touch on a locked one only explains
    // how to get it. Starting from crest 1 makes the ram a real change, which the log line needs.
    profile->UnlockCrest(2);
    profile->CurrentCrest = DefinitionsManager::getInstance()->GetCrestDefinition(1);
    CoatOfArmsPopup* popup = openCoatPopup();
    ASSERT_NE(popup, nullptr);
    // The ram, and a colour of the left tab.
    IconTableCell* ram = crestCell(popup, "crest_ram.png");
    ASSERT_NE(ram, nullptr);
    tap(worldCentre(ram));
    EXPECT_TRUE(ram->IsSelectionVisible());
    EXPECT_EQ(bordered(popup), 1);
    EXPECT_EQ(popup->GetPreview()->GetShownIconName(), "crest_ram.png");
    // The colour table is hidden until its toggle is tapped, so this comes before the swatch is
    // touched.
    tap(worldCentre(popup->GetLeftToggle()));
    EXPECT_TRUE(popup->GetLeftTable()->isVisible());
    EXPECT_FALSE(popup->GetCrestTable()->isVisible());
    EXPECT_FALSE(popup->GetCrestToggle()->IsChecked());
    auto* row = dynamic_cast<ColorTableRow*>(popup->GetLeftTable()->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    ColorTableCell* swatch = row->GetCells()[1];
    // The expected colour is taken from the swatch itself, so the test does not depend on the
    // colour table's values.
    const kiln::Color3B picked = swatch->getColor();
    tap(worldCentre(swatch));
    EXPECT_EQ(popup->GetLeftSource()->GetSelectedColor(), picked);
    EXPECT_EQ(popup->GetPreview()->GetLeftHalf()->getColor(), picked);
    // Also shows that the picked colour differs from the stored one; otherwise the check after
    // Done would prove nothing.
    EXPECT_FALSE(profile->CoatLeftColor == picked) << "nothing is kept before done";

    // Counting starts after the choices are made, so the one event expected below is Done's own.
    EventLog log({kORVEventChangedCoatOfArms});
    // The place is worked out once, before the first tap, because that tap may already start to
    // take the popup away. The second tap lands on the same spot and must not save or send again.
    const kiln::Vec2 done = worldCentre(popup->GetDoneButton());
    tap(done);
    tap(done);
    advance(1.0);
    EXPECT_EQ(log.count(kORVEventChangedCoatOfArms), 1);
    EXPECT_EQ(_villageScene->FindPopup(CoatOfArmsPopup::kPopupType), nullptr);
    EXPECT_EQ(profile->CurrentCrest, DefinitionsManager::getInstance()->GetCrestDefinition(2));
    EXPECT_EQ(profile->CoatLeftColor, picked);
    EXPECT_EQ(gametest::analyticsLines("Log Coat of Arms changed").size(), 1u);
    // The book is on top again: its kingdom page shows the new coat.
    auto* book = dynamic_cast<Almanac*>(_villageScene->FindPopup(17));
    ASSERT_NE(book, nullptr);
    auto* page = dynamic_cast<KingdomDescriptionTab*>(book->GetRightTab());
    ASSERT_NE(page, nullptr);
    // This page was opened before the popup and showed the old coat, so it must have brought its
    // coat up to date.
    EXPECT_EQ(page->GetCoatOfArms()->GetShownIconName(), "crest_ram.png");
    EXPECT_EQ(page->GetCoatOfArms()->GetLeftHalf()->getColor(), picked);
    // Saved: a fresh start reads the same coat.
    Profile* reread = reloadProfile();
    ASSERT_NE(reread->CurrentCrest, nullptr);
    EXPECT_EQ(reread->CurrentCrest->Id, 2);
    EXPECT_EQ(reread->CoatLeftColor, picked);
    gametest::closeAnalytics();
}

// The coat-of-arms lesson of the second village only waits in the queue
// (the leaderboards lesson before it was never played) while the player
// paints the coat on their own: its line and finger come with the popup,
// and Done, which is what the lesson asks for, counts it as played and takes
// it out of the queue, so that neither its line nor a finger comes back when
// the popup closes or opens again.
TEST_F(CoatOfArmsTest, DoneWhileTheCoatLessonOnlyWaitsCountsItAsPlayedAndNoFingerComesBack)
{
    // The village's and the book's other lessons counted as seen.
    gametest::resetTutorials({21, 22, 33, 46, 59});
    ASSERT_NE(openVillage(2), nullptr);
    TutorialManager* lessons = TutorialManager::getInstance();
    // Looks into the queue afresh at each call, so the same test serves before Done, when lesson
    // 45 must be there, and after it, when it must be gone.
    const auto waiting = [lessons] {
        const std::vector<int>& queue = lessons->GetQueue();
        return std::find(queue.begin(), queue.end(), 45) != queue.end();
    };
    // The second village greets the player with an offer: put away.
    for (int i = 0; i < 4; ++i) {
        letNoticesPass();
        advance(1.0);
        if (MWPopup* offer = _villageScene->GetTopPopup(); offer && offer->GetPopupType() == 38)
            _villageScene->ClosePopup(38);
    }
    advance(1.0);
    // A popup still on top could take the taps meant for the almanac and the paint button.
    ASSERT_EQ(_villageScene->GetTopPopup(), nullptr);
    CoatOfArmsPopup* popup = openCoatPopup();
    ASSERT_NE(popup, nullptr);
    // The lesson must be queued but not running, or the test would be about the ordinary end of a
    // lesson instead.
    ASSERT_NE(lessons->GetCurrentTutorial(), 45);
    ASSERT_TRUE(waiting()) << "the book's opening asked for the lesson, which waits";
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    ASSERT_NE(popup->GetFinger(), nullptr) << "the lesson's finger on the random button";

    // No crest or colour was chosen: pressing Done is enough for the lesson to count.
    tap(worldCentre(popup->GetDoneButton()));
    advance(1.0);
    EXPECT_TRUE(lessons->wasTutorialPlayed(45)) << "the coat painted is the lesson done";
    EXPECT_FALSE(waiting());
    auto* book = dynamic_cast<Almanac*>(_villageScene->FindPopup(17));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetTutorialFinger(), nullptr) << "no finger sends the player back to the coat";

    // Opened again from the page's paint button: no line, no finger.
    auto* page = dynamic_cast<KingdomDescriptionTab*>(book->GetRightTab());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetMenu(), nullptr);
    // The book is still open from before, so the button on its page is tapped directly.
    tap(worldCentre(page->GetMenu()->getChildByTag(KingdomDescriptionTab::kPaintButtonTag)));
    advance(1.0);
    auto* again = dynamic_cast<CoatOfArmsPopup*>(_villageScene->FindPopup(CoatOfArmsPopup::kPopupType));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(gametest::dialogLineWaiting());
    EXPECT_EQ(again->GetFinger(), nullptr);
    // Leaves by Close this time, since a finger could also come back on the way out.
    tap(worldCentre(again->GetCloseButton()));
    advance(1.0);
    EXPECT_EQ(_villageScene->FindPopup(CoatOfArmsPopup::kPopupType), nullptr);
    EXPECT_EQ(book->GetTutorialFinger(), nullptr);
}

// Sets the two ways out side by side. Done sends the change event even for an unchanged coat and
// leaves only the analytics line out; Close sends nothing and leaves the profile as it was, even
// after a crest was chosen.
TEST_F(CoatOfArmsTest, DoneWithoutAChangeSavesAndTellsButLogsNothingAndCloseDropsTheChoice)
{
    ASSERT_NE(openVillage(), nullptr);
    gametest::openAnalytics();
    Profile* profile = Profile::getInstance();
    profile->CurrentCrest = DefinitionsManager::getInstance()->GetCrestDefinition(1);
    CoatOfArmsPopup* popup = openCoatPopup();
    ASSERT_NE(popup, nullptr);
    EventLog log({kORVEventChangedCoatOfArms});
    tap(worldCentre(popup->GetDoneButton()));
    advance(1.0);
    EXPECT_EQ(log.count(kORVEventChangedCoatOfArms), 1);
    EXPECT_TRUE(gametest::analyticsLines("Log Coat of Arms changed").empty());

    // Close: the choice made is dropped.
    profile->UnlockCrest(2);
    // The popup is asked for from the scene itself, without the page's button, and is looked up
    // only if the scene accepted it.
    popup = dynamic_cast<CoatOfArmsPopup*>(
        _villageScene->TryToAddPopup(CoatOfArmsPopup::kPopupType, nullptr, false)
            ? _villageScene->FindPopup(CoatOfArmsPopup::kPopupType)
            : nullptr);
    advance(1.0);
    ASSERT_NE(popup, nullptr);
    tap(worldCentre(crestCell(popup, "crest_ram.png")));
    tap(worldCentre(popup->GetCloseButton()));
    advance(1.0);
    EXPECT_EQ(_villageScene->FindPopup(CoatOfArmsPopup::kPopupType), nullptr);
    EXPECT_EQ(profile->CurrentCrest->Id, 1);
    // Still the one event from Done in the first half: neither the choice nor Close added another.
    EXPECT_EQ(log.count(kORVEventChangedCoatOfArms), 1);
    gametest::closeAnalytics();
}

// A touch on a locked crest leaves the choice alone and puts up a bubble with its own time to
// live. The bubble is a child of the popup, and a further touch makes a new one with a fresh three
// seconds.
TEST_F(CoatOfArmsTest, ALockedCrestExplainsItselfForThreeSecondsAndASecondTouchReplacesTheBubble)
{
    ASSERT_NE(openVillage(), nullptr);
    Profile::getInstance()->CurrentCrest = DefinitionsManager::getInstance()->GetCrestDefinition(1);
    CoatOfArmsPopup* popup = openCoatPopup();
    ASSERT_NE(popup, nullptr);
    IconTableCell* locked = crestCell(popup, "crest_tower.png");
    ASSERT_NE(locked, nullptr);
    // Only a locked crest brings the bubble, so the test needs this one to be locked.
    ASSERT_TRUE(locked->IsShownLocked());
    const CrestDefinition* before = popup->GetCrestSource()->GetSelectedCrest();
    tap(worldCentre(locked));
    EntityBubble* first = popup->GetBubble();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), popup);
    // Held, so that a new bubble cannot be made at its freed address and
    // pass for it.
    first->retain();
    // The release sits in a destructor because a failed ASSERT_ returns from the test at once and
    // would skip a release written at the end.
    struct Release {
        kiln::Node* node;
        ~Release() { node->release(); }
    } holdFirst{first};
    // The crest stays chosen and bordered.
    EXPECT_EQ(popup->GetCrestSource()->GetSelectedCrest(), before);
    EXPECT_EQ(bordered(popup), 1);
    advance(1.0);
    tap(worldCentre(locked));
    EntityBubble* second = popup->GetBubble();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // About three seconds after the first touch but only two after the second: had the first
    // bubble's timer been left running, it would take the new bubble away by now.
    advance(2.0);
    EXPECT_EQ(popup->GetBubble(), second) << "three seconds from the second touch";
    // Now 3.5 seconds after the second touch, so the new bubble's own time is over.
    advance(1.5);
    EXPECT_EQ(popup->GetBubble(), nullptr);
    // The hint texts by unlock type.
    EXPECT_STREQ(CoatOfArmsPopup::UnlockHintKey(1), "coat_level");
    EXPECT_STREQ(CoatOfArmsPopup::UnlockHintKey(4), "coat_iap");
    // A type without a hint gives an empty string and not null, which EXPECT_STREQ tells apart.
    EXPECT_STREQ(CoatOfArmsPopup::UnlockHintKey(5), "");
}

// Random changes the popup's selection and preview like a choice made by hand, and it sends the
// change event at once, without Done. The event alone therefore does not mean that the profile has
// changed.
TEST_F(CoatOfArmsTest, RandomPicksAnOwnedCrestAndBothColoursWithoutSavingAndStillPicksColoursWithNoCrest)
{
    ASSERT_NE(openVillage(), nullptr);
    Profile* profile = Profile::getInstance();
    profile->CurrentCrest = DefinitionsManager::getInstance()->GetCrestDefinition(1);
    CoatOfArmsPopup* popup = openCoatPopup();
    ASSERT_NE(popup, nullptr);
    EventLog log({kORVEventChangedCoatOfArms});
    tap(worldCentre(popup->GetRandomButton()));
    EXPECT_EQ(log.count(kORVEventChangedCoatOfArms), 1);
    const CrestDefinition* picked = popup->GetCrestSource()->GetSelectedCrest();
    ASSERT_NE(picked, nullptr);
    // The draw differs from run to run, so the test checks what holds for every result: the crest
    // is owned, and the preview shows the colour that the source has selected.
    EXPECT_TRUE(profile->IsCrestUnlocked(picked->Id));
    EXPECT_EQ(popup->GetPreview()->GetLeftHalf()->getColor(), popup->GetLeftSource()->GetSelectedColor());
    EXPECT_EQ(profile->CurrentCrest->Id, 1) << "nothing saved";

    // With no crest owned the crest stays, the colours are still drawn.
    profile->UnlockedCrests.clear();
    popup->GetCrestSource()->SetSelectedCrest(profile->CurrentCrest);
    popup->OnRandom();
    EXPECT_EQ(popup->GetCrestSource()->GetSelectedCrest(), profile->CurrentCrest);
    // One event for each draw, even when only the colours could change.
    EXPECT_EQ(log.count(kORVEventChangedCoatOfArms), 2);

    // The tutorial's finger at the random button: one finger, faded in again.
    popup->ShowRandomButtonHint();
    FingerPointer* finger = popup->GetFinger();
    ASSERT_NE(finger, nullptr);
    // Hiding keeps the finger object, so showing it again must give the same pointer and not put a
    // second finger on the popup.
    popup->HideRandomButtonHint();
    popup->ShowRandomButtonHint();
    EXPECT_EQ(popup->GetFinger(), finger);
}

} // namespace
