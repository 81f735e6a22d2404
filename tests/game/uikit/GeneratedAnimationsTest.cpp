// The bundle's generated animations and sheets: every animation the scenes
// and popups name loads with its sections and bound images, the main menu's
// ribbon and plates are reported where the menu scene expects them, and the
// GUI sheet holds every frame the UI kit draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Animation/AnimationCache.h"
#include "Animation/SamAnimNode.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/platform/FileUtils.h"

namespace {

class GeneratedAnimationsTest : public uikittest::UikitFixture {
protected:
    void SetUp() override
    {
        uikittest::UikitFixture::SetUp();
        cache()->addSpriteFramesWithFile("Atlases/gui.plist");
        cache()->addSpriteFramesWithFile("Atlases/Animations_Shine.plist");
        cache()->addSpriteFramesWithFile("Atlases/Animations_MainMenu.plist");
    }
};

} // namespace

TEST_F(GeneratedAnimationsTest, EveryNamedAnimationLoadsWithItsSectionsAndImages)
{
    struct Case {
        const char* file;
        int rate;
        int width;
        int height;
        std::vector<std::string> sections;
    };
    const std::vector<Case> cases = {
        {"Animations/clepsidra.sam", 12, 60, 76, {"01"}},
        {"Animations/messenger.sam", 16, 60, 60, {"01", "02"}},
        {"Animations/cloud_transition.sam", 30, 1200, 800, {"01", "02"}},
        {"Animations/kingdom_name.sam", 24, 618, 104, {"01", "02", "03"}},
        {"Animations/tutorial_01.sam", 12, 280, 150, {"01"}},
        {"Animations/tutorial_02.sam", 12, 280, 150, {"01"}},
        {"Animations/tutorial_03.sam", 12, 280, 150, {"01"}},
        {"Animations/tutorial_04.sam", 12, 280, 150, {"01"}},
        {"Animations/main_menu_01.sam", 24, 700, 560, {"01", "02", "03", "04", "05", "06", "07", "08"}},
        {"Animations/intro_01.sam", 12, 960, 640, {"01"}},
        {"Animations/curtain_01.sam", 24, 960, 640, {"01", "02", "03"}},
    };
    for (const Case& c : cases) {
        const std::string path = kiln::FileUtils::getInstance()->fullPathForFilename(c.file);
        SamAnim::AnimationData* data = SamAnim::FindAnimation(path);
        ASSERT_NE(data, nullptr) << c.file;
        EXPECT_EQ(data->frameRate, c.rate) << c.file;
        EXPECT_EQ(data->width, c.width) << c.file;
        EXPECT_EQ(data->height, c.height) << c.file;
        std::vector<std::string> names;
        for (const SamAnim::AnimationSection& section : data->sections) {
            names.push_back(section.name);
            EXPECT_LE(section.firstFrame, section.lastFrame) << c.file << " " << section.name;
        }
        EXPECT_EQ(names, c.sections) << c.file;
        for (const SamAnim::AnimationImage& image : data->images)
            EXPECT_NE(image.spriteImage, nullptr) << c.file << ": " << image.name << " is in no loaded sheet";
    }
}

// The menu scene puts each button's label on the right edge of the first
// and third plate quads, and the level label on the right edge of the first
// level-plate quad: each plate is a left half (unmirrored) with its mirrored
// right half drawn next, so that edge is the plate's centre.
static bool LeftHalfEdgeIsTheCentre(const std::vector<SamAnim::SamAnimTransformation>& q, size_t left)
{
    float low = q[left].bl.x, high = q[left].bl.x;
    for (size_t i : {left, left + 1})
        for (const kiln::Vec2& corner : {q[i].bl, q[i].tl, q[i].tr, q[i].br}) {
            low = std::min(low, corner.x);
            high = std::max(high, corner.x);
        }
    return q[left].size.width > 0 && std::abs((low + high) / 2 - (q[left].bl.x + q[left].size.width)) < 0.5f &&
           std::abs(q[left].bl.y - q[left + 1].bl.y) < 0.5f;
}

TEST_F(GeneratedAnimationsTest, MainMenuReportsTwoRibbonHalvesAndTwoButtonsOfTwoHalves)
{
    SamAnim::SamAnimNode* menu =
        SamAnim::SamAnimNode::create(kiln::FileUtils::getInstance()->fullPathForFilename("Animations/main_menu_01.sam"));
    ASSERT_NE(menu, nullptr);
    menu->setAnchorPoint(kiln::Vec2(0, 0));
    runScene({menu});
    size_t ribbons = 0;
    size_t plates = 0;
    size_t levelPlates = 99;
    menu->SetSpriteTransformCallback("main_menu_01_309x103.png",
                                     [&](std::string, const std::vector<SamAnim::SamAnimTransformation>* q) {
                                         ribbons = q ? q->size() : 0;
                                     });
    menu->SetSpriteTransformCallback("main_menu_01_94x73.png",
                                     [&](std::string, const std::vector<SamAnim::SamAnimTransformation>* q) {
                                         plates = q ? q->size() : 0;
                                         if (!q || q->size() != 4)
                                             return;
                                         EXPECT_TRUE(LeftHalfEdgeIsTheCentre(*q, 0)) << "options plate";
                                         EXPECT_TRUE(LeftHalfEdgeIsTheCentre(*q, 2)) << "start plate";
                                         // The start plate (third) sits above the options plate (first).
                                         EXPECT_GT((*q)[2].bl.y, (*q)[0].bl.y + (*q)[0].size.height);
                                     });
    menu->SetSpriteTransformCallback("main_menu_01_113x80.png",
                                     [&](std::string, const std::vector<SamAnim::SamAnimTransformation>* q) {
                                         levelPlates = q ? q->size() : 0;
                                         if (q && q->size() == 2) {
                                             EXPECT_TRUE(LeftHalfEdgeIsTheCentre(*q, 0)) << "level plate";
                                         }
                                     });
    ASSERT_TRUE(menu->PlaySection("02", true));
    frame();
    EXPECT_EQ(ribbons, 2u);
    EXPECT_EQ(plates, 4u) << "two buttons, no plate without a label";
    EXPECT_EQ(levelPlates, 0u);
    ASSERT_TRUE(menu->PlaySection("05", true));
    frame();
    EXPECT_EQ(plates, 4u);
    EXPECT_EQ(levelPlates, 2u);
}

TEST_F(GeneratedAnimationsTest, GuiSheetHoldsEveryFrameTheKitDraws)
{
    const std::vector<std::string> names = {
        "x_icon.png", "popup_01.png", "popup_02.png", "popup_03.png", "options_check_icon.png",
        "options_uncheck_icon.png", "store_ico_bg.png", "text_bubble_tail.png", "tile_04_01.png", "tile_04_02.png",
        "tile_04_03.png", "worker_herold.png", "worker_picker_27_ink.png", "worker_trader_24_jade.png",
        "yellow_ray.png", "gui_coins.png", "gui_coins_02.png", "gui_rune.png", "gui_rune_02.png", "gui_influence.png",
        "gui_influence_02.png", "resource_tooltip_05.png", "tile_01_01.png", "tile_01_02.png", "tile_01_03.png",
        "tile_02_01.png", "tile_02_02.png", "tile_02_03.png", "tile_border_01.png", "tile_border_02.png",
        "gui_exp_star_01.png", "gui_exp_star_03.png", "gui_package_01.png", "travel_caravan.png",
        "travel_caravan_arrow.png", "info_bg_01.png", "info_bg_02.png", "info_bg_03.png", "info_bg_04.png",
        "info_bg_05.png", "info_bg_06.png", "info_bg_10.png", "info_bg_11.png", "info_bg_12.png", "info_bg_13.png",
        "info_bg_14.png", "info_bg_15.png", "cloudsbg.png", "intro_skip_bg.png"};
    int rotated = 0;
    for (const std::string& name : names) {
        kiln::SpriteFrame* frame = cache()->getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        rotated += frame->isRotated() ? 1 : 0;
    }
    for (const char* style : {"01", "02", "03", "04", "05", "06", "09", "10", "11", "12", "13", "14"})
        for (const char* part : {"_01.png", "_02.png"})
            EXPECT_NE(cache()->getSpriteFrameByName(std::string("button_") + style + part), nullptr) << style << part;
    EXPECT_GT(rotated, 0) << "some frames are stored turned";
}

// The frames the top bar, the bottom bar, the tooltips, the hero choice and
// the level-up popup ask for by name;
// a missing one leaves a hole in the bar or no tooltip frame at all.
TEST_F(GeneratedAnimationsTest, GuiSheetHoldsTheBarsAndTooltipFrames)
{
    std::vector<std::string> names = {"topbar_01.png", "topbar_02.png", "exp_bar_01.png", "exp_bar_02.png",
                                      "exp_bar_03.png", "exp_bar_04.png", "exp_bar_star.png", "gui_exp_star_02.png",
                                      "gui_plus.png", "gui_worker.png", "almanac_ico_01.png", "almanac_ico_02.png",
                                      "sex_male.png", "sex_female.png", "tile_border_28.png", "tile_border_29.png",
                                      "tile_border_30.png", "ribbon.png", "tile_border_36.png", "tile_border_37.png",
                                      "tile_border_38.png"};
    for (const char* kind : {"castle", "buildings", "workers", "tools", "market", "store", "share"})
        for (const char* state : {"_01.png", "_02.png"})
            names.push_back(std::string("menu_ico_") + kind + state);
    for (int piece = 1; piece <= 7; ++piece)
        names.push_back("bonustime_tooltip_0" + std::to_string(piece) + ".png");
    for (const std::string& name : names)
        EXPECT_NE(cache()->getSpriteFrameByName(name), nullptr) << name;
    // The tooltip frame's corners and edges meet: the edges are as deep as
    // the corners.
    const float corner = cache()->getSpriteFrameByName("bonustime_tooltip_01.png")->getRect().size.height;
    EXPECT_EQ(cache()->getSpriteFrameByName("bonustime_tooltip_02.png")->getRect().size.height, corner);
    EXPECT_EQ(cache()->getSpriteFrameByName("bonustime_tooltip_03.png")->getRect().size.width, corner);
}

// The frames the shop cells, the info panels, the chest and credits pictures,
// the speech bubbles and the other frame users name; a frame whose corner is
// missing is refused outright.
TEST_F(GeneratedAnimationsTest, GuiSheetHoldsTheCellPanelAndBubbleFrames)
{
    std::vector<std::string> names = {
        "experience.png", "experience2.png", "gui_almanac_notification_01.png", "gui_castle_icon.png",
        "gui_list_caravan_icon.png", "gui_list_caravan_02_icon.png", "gui_lock.png", "gui_locked.png", "gui_new.png",
        "gui_text_dot.png", "harbor_bar_05.png", "info_bg_07.png", "info_bg_08.png", "info_bg_09.png",
        "progress_bar_01.png", "progress_bar_02.png", "puzzle_appear_100x100.png", "puzzle_appear_2_100x100.png",
        "puzzle_coin.png", "puzzle_rune.png", "separating_line_01.png", "separating_line_02.png",
        "tile_counter_01.png", "tile_counter_02.png", "triangle_bg.png"};
    for (const char* n : {"01", "02", "03", "04", "08", "09"})
        names.push_back(std::string("castle_popup_") + n + ".png");
    for (const char* n : {"01", "02", "03", "04"})
        names.push_back(std::string("gui_tool_btn_") + n + ".png");
    for (const char* n : {"05", "06", "07", "08", "09", "19", "20", "21"})
        names.push_back(std::string("tile_border_") + n + ".png");
    for (const char* n : {"01", "02", "03", "04", "06", "07", "08", "09"})
        names.push_back(std::string("tutorial_cloud_") + n + ".png");
    for (const std::string& name : names)
        EXPECT_NE(cache()->getSpriteFrameByName(name), nullptr) << name;

    auto size = [this](const char* name) {
        kiln::SpriteFrame* frame = cache()->getSpriteFrameByName(name);
        return frame ? frame->getOriginalSize() : kiln::Size::ZERO;
    };
    // Badge cells swap the plain border for the filled one in place, which
    // keeps positions and scales: the two sets must match in size.
    EXPECT_EQ(size("tile_border_05.png"), size("tile_border_07.png"));
    EXPECT_EQ(size("tile_border_06.png"), size("tile_border_08.png"));
    // A speech bubble stretches its edge by the edge's width on both axes and
    // its centre by the same factors, and its tail corner holds a plain
    // corner in its top right.
    for (const char* style : {"01", "06"}) {
        const std::string corner = std::string("tutorial_cloud_") + style + ".png";
        const int base = std::stoi(style);
        auto numbered = [&](int k) {
            char name[32];
            std::snprintf(name, sizeof name, "tutorial_cloud_%02d.png", base + k);
            return std::string(name);
        };
        EXPECT_EQ(size(numbered(1).c_str()).height, size(corner.c_str()).height) << style;
        EXPECT_EQ(size(numbered(2).c_str()).width, size(numbered(1).c_str()).width) << style;
        EXPECT_EQ(size(numbered(2).c_str()).height, size(numbered(1).c_str()).width) << style;
        EXPECT_GT(size(numbered(3).c_str()).width, size(corner.c_str()).width) << style;
        EXPECT_GT(size(numbered(3).c_str()).height, size(corner.c_str()).height) << style;
    }
    // The two ends of a counter and of a tool button are as high as their middles.
    EXPECT_EQ(size("tile_counter_01.png").height, size("tile_counter_02.png").height);
    EXPECT_EQ(size("gui_tool_btn_01.png").height, size("gui_tool_btn_02.png").height);
    EXPECT_EQ(size("gui_tool_btn_03.png").height, size("gui_tool_btn_04.png").height);
}
