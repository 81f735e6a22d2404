// The what's-new popup: texts widen to two lines within the screen, an
// entry without its texts still lays out, and the village's popup factory
// opens it from an entry only.
#include <gtest/gtest.h>

#include <string>

#include "Data/UpdatePopupDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "UI/WhatsNewPopup.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

class WhatsNewPopupTest : public uikittest::UikitFixture {};

} // namespace

TEST_F(WhatsNewPopupTest, ATextWidensInStepsOfTenUntilItFitsTwoLinesButNeverPastTheScreen)
{
    // Heights are measured in lines of the same font, so the limit of 2.2 lines admits two lines
    // and refuses three, whatever the platform's font metrics.
    kiln::Label* line = kiln::Label::createWithSystemFont("x", "Helvetica", 20);
    const float lineHeight = line->getContentSize().height;

    std::string fits;
    // Over 2.3 * 431 = 991 pixels on a single line, the text cannot fit two lines of 431, which
    // hold 862. The label therefore has to widen at least once.
    while (kiln::Label::createWithSystemFont(fits, "Helvetica", 20)->getContentSize().width < 2.3f * 431)
        fits += "word ";
    kiln::Label* label = kiln::Label::createWithSystemFont(fits, "Helvetica", 20);
    label->setMaxLineWidth(431);
    const float width = WhatsNewPopup::FitToTwoLines(label, 2.2f * lineHeight, WhatsNewPopup::WidestText());
    EXPECT_GT(width, 431.0f);
    // The width grows from 431 in tens, so the growth divides by ten without remainder.
    EXPECT_EQ(static_cast<int>(width - 431) % 10, 0);
    EXPECT_LE(label->getContentSize().height, 2.2f * lineHeight);

    // Far too long for two lines at any width: the loop stops at the limit.
    const std::string endless(400, 'w');
    kiln::Label* huge = kiln::Label::createWithSystemFont(std::string(40, 'w') + " " + endless, "Helvetica", 20);
    huge->setMaxLineWidth(431);
    EXPECT_LE(WhatsNewPopup::FitToTwoLines(huge, 2.2f * lineHeight, WhatsNewPopup::WidestText()),
              WhatsNewPopup::WidestText());
    // The popup grows by as much as its text does beyond 431, so its widest form is checked
    // against a 960 pixel screen.
    EXPECT_LE(WhatsNewPopup::kBaseWidth + 32 + WhatsNewPopup::WidestText() - 431, 960.0f) << "the popup stays on screen";
}

TEST_F(WhatsNewPopupTest, AnEntryWithoutTextsStillLaysOutAtTheBaseSize)
{
    UpdatePopupDefinition entry;
    entry.id = 3;
    entry.keyPrefix = "nothing_here";
    // With no scene and a prefix that has no texts, the popup must still be created, keep its base
    // size and take a button click, which hides the rune.
    WhatsNewPopup* popup = WhatsNewPopup::create(nullptr, &entry);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getContentSize(), kiln::Size(527, 518));
    ASSERT_NE(popup->GetRuneIcon(), nullptr);
    popup->OnButtonClicked();
    EXPECT_FALSE(popup->GetRuneIcon()->isVisible());
}

namespace {

class WhatsNewPopupRoadTest : public gametest::GameRoad {};

} // namespace

TEST_F(WhatsNewPopupRoadTest, TheFactoryMakesItFromItsEntryOnly)
{
    VillageScene* scene = reachTheFirstVillage();
    ASSERT_NE(scene, nullptr);
    letNoticesPass();
    UpdatePopupDefinition entry;
    entry.keyPrefix = "v2";
    // Data without an entry is refused: the call returns false and no popup is left behind.
    EXPECT_FALSE(scene->TryToAddPopup(WhatsNewPopup::kType, new WhatsNewPopupData(nullptr), false));
    EXPECT_EQ(scene->FindPopup(WhatsNewPopup::kType), nullptr);
    ASSERT_TRUE(scene->TryToAddPopup(WhatsNewPopup::kType, new WhatsNewPopupData(&entry), false));
    EXPECT_NE(dynamic_cast<WhatsNewPopup*>(scene->GetTopPopup()), nullptr);
    // Closed before the entry goes.
    scene->HideAllPopups();
    // The entry lives on this test's stack and the popup was given its address, so the popup needs
    // these frames to go before the function returns.
    runFor(0.5);
}
