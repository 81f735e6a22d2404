// The kingdom named from the main menu, as a returning player does it: the
// game started as marlwick2 starts it, a tap on the kingdom's name over the
// title, the name typed through the text input, and the menu's ribbon
// showing it, also after the next start.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include "Host/TextInput.h"
#include "Kingdom/EnterKingdomNamePopup.h"
#include "UI/MWButton.h"
#include "UI/RibbonLabel.h"
#include "game/support/GameRoad.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

class KingdomNameMenuRoadTest : public gametest::GameRoad {
protected:
    static kiln::KLEAGLView* view() { return kiln::Director::getInstance()->getOpenGLView()->getEAGLView(); }
};

TEST_F(KingdomNameMenuRoadTest, AReturningPlayerNamesTheKingdomFromTheMenu)
{
    ASSERT_NE(reachTheFirstVillage(), nullptr);
    quit();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->GetKingdomNameMenu()->getChildren().empty());
    tap(menu->GetKingdomNameMenu()->getChildren().front());
    runFor(0.5);
    auto* popup = dynamic_cast<EnterKingdomNamePopup*>(menu->FindPopup(EnterKingdomNamePopup::kPopupType));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetEditBox(), nullptr);
    tap(popup->GetEditBox());
    ASSERT_TRUE(view()->getTextInput().isShown());
    for (int i = 0; i < 20; ++i)
        view()->deleteBackward();
    // A pasted name with a line break and a tab: both go.
    view()->insertText("Hollow\tmere\n");
    EXPECT_EQ(popup->GetEditBox()->getText(), "Hollowmere");
    tap(popup->GetContinueButton());
    runFor(1.0);
    EXPECT_EQ(menu->FindPopup(EnterKingdomNamePopup::kPopupType), nullptr);
    EXPECT_EQ(menu->GetRibbonLabel()->GetCurrentLabel()->getString(), "Hollowmere");
    quit();
    menu = start();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Profile::getInstance()->GetKingdomName(), "Hollowmere");
}

} // namespace
