// A dialog line in the dark style (the farmhand's half of the village's
// welcome) reads: its light text stands on a dark bubble, as it appears on
// the screen of a new player's first village.
#include <gtest/gtest.h>

#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Tutorial/TutorialManager.h"
#include "UI/SpeechBubble.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "game/support/PixelsOfNextFrame.h"
#include "Host/Window.h"
#include "kiln/2d/Label.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

constexpr int kDarkLineWelcome = 1;
constexpr int kDarkLineSection = 1;

class DarkDialogLineRoadTest : public gametest::GameRoad {
protected:
    static float lightness(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

    static kiln::Label* firstLabel(kiln::Node* node)
    {
        if (auto* label = dynamic_cast<kiln::Label*>(node))
            return label;
        for (kiln::Node* child : node->getChildren())
            if (kiln::Label* label = firstLabel(child))
                return label;
        return nullptr;
    }
};

TEST_F(DarkDialogLineRoadTest, TheDarkStylesLightTextStandsOnADarkBubble)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    DialogDefinition* welcome = DefinitionsManager::getInstance()->GetDialogDefinition(kDarkLineWelcome);
    ASSERT_NE(welcome, nullptr);
    ASSERT_GT(welcome->GetLines().size(), static_cast<size_t>(kDarkLineSection));
    ASSERT_TRUE(welcome->GetLines()[kDarkLineSection].alternateStyle) << "the welcome's second line is dark";
    // The line said again, as the tutorial says a line.
    ASSERT_TRUE(TutorialManager::getInstance()->displayDialog(welcome, kDarkLineSection, true, {}, {}));
    DialogNotification* line = nullptr;
    for (int i = 0; i < 600 && !line; ++i) {
        frame();
        auto* shown = dynamic_cast<DialogNotification*>(PNManager::getInstance()->GetCurrentNotification());
        if (shown && !shown->IsHidden() && !shown->IsBusy())
            line = shown;
    }
    ASSERT_NE(line, nullptr) << "the line came in";
    kiln::Label* text = firstLabel(line->GetContent());
    ASSERT_NE(text, nullptr);
    auto* bubble = dynamic_cast<SpeechBubble*>(line->GetBubble());
    ASSERT_NE(bubble, nullptr);
    // The bubble's body where the text stands, read with the text set aside.
    const kiln::Vec2 body = bubble->convertToWorldSpace(bubble->GetInnerCenter());
    line->GetContent()->setVisible(false);
    const std::vector<gametest::FramePixel> pixels = gametest::pixelsOfNextFrame(
        controller_->getView()->getWindow(), {toWindow(body)}, [this] { frame(1e-6); });
    line->GetContent()->setVisible(true);
    ASSERT_EQ(pixels.size(), 1u);
    const kiln::Color3B ink = text->getColor();
    const float inkLightness = lightness(ink.r, ink.g, ink.b);
    const float bubbleLightness = lightness(pixels[0][0], pixels[0][1], pixels[0][2]);
    EXPECT_GT(inkLightness - bubbleLightness, 100.0f)
        << "text " << inkLightness << " on bubble " << bubbleLightness << ": light text on a dark bubble";
    tapAwayDialogLines();
}

} // namespace
