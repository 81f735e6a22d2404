// Our sprite sheets: no frame name in two sheets (the frame cache keeps only
// one of them, so the other picture silently never shows), every picture the
// tables name for buildings, workers, tools, resources, collections, the
// coat of arms, walkers and pieces is in some sheet, every sheet the loading
// steps read exists and stays small, and the animations find their images.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Animation/AnimationCache.h"
#include "Animation/SamAnimData.h"
#include "App/Loading.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/CollectionDefinition.h"
#include "Data/CrestDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/KingdomLevelDefinition.h"
#include "Data/LayoutDocument.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "DataTestSupport.h"
#include "SheetTestSupport.h"
#include "kiln/base/Value.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"

namespace {

namespace fs = std::filesystem;
using datatest::allFrames;
using datatest::readSheets;
using datatest::Sheet;

// "name: a.plist, b.plist" for every frame name held by more than one sheet.
std::vector<std::string> repeatedFrames(const std::vector<Sheet>& sheets)
{
    // Maps a frame name to the sheets holding it. The map is sorted, so the result comes in order
    // of frame name, with the files of a line in the order of the given sheets.
    std::map<std::string, std::vector<std::string>> holders;
    for (const Sheet& sheet : sheets)
        for (const std::string& frame : sheet.frames)
            holders[frame].push_back(sheet.file);
    std::vector<std::string> repeated;
    for (const auto& [frame, files] : holders) {
        if (files.size() < 2)
            continue;
        // Builds a line such as "shared.png: a.plist b.plist", with spaces between the files.
        std::string line = frame + ":";
        for (const std::string& file : files)
            line += " " + file;
        repeated.push_back(line);
    }
    return repeated;
}


// Wraps ready-made frame entries in the smallest sheet the tests need. The entries go in
// unchanged, so they must already be valid plist text; the size of 64 by 64 is what the reader is
// later checked against.
std::string sheetText(const std::string& frames)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
           "<string>{64,64}</string><key>textureFileName</key><string>x.png</string></dict></dict></plist>\n";
}

// One entry for sheetText, 8 by 8 pixels at the origin. Frames made this way overlap each other,
// which does not matter where only names are compared.
std::string frameText(const std::string& name)
{
    return "<key>" + name +
           "</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string>"
           "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{8,8}}</string>"
           "<key>sourceSize</key><string>{8,8}</string></dict>";
}

TEST(AtlasCheckTest, ARepeatedFrameNameIsFoundWithBothSheets)
{
    datatest::ScratchBundle bundle;
    bundle.write("Atlases/a.plist", sheetText(frameText("one.png") + frameText("shared.png")));
    bundle.write("Atlases/b.plist", sheetText(frameText("two.png") + frameText("shared.png")));
    bundle.write("Atlases/c.plist", sheetText(frameText("three.png")));

    const std::vector<Sheet> sheets = readSheets(bundle.path());
    // Must hold before sheets[0] is read.
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].width, 64);
    EXPECT_EQ(repeatedFrames(sheets), std::vector<std::string>{"shared.png: a.plist b.plist"});
    // The three sheets hold five entries, but shared.png counts once in the set, which leaves four
    // names.
    EXPECT_EQ(allFrames(sheets).size(), 4u);
}

// Fixture for checks of the shipped tables against the shipped sheets. The tests gather names from
// the definitions and look them up in the frames of the sheets, both read afresh for each test.
class AtlasContentTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The output of loading is captured and thrown away, so the log shows just the failures.
        testing::internal::CaptureStdout();
        store.LoadStaticDefinitions();
        store.LoadDynamicDefinitions();
        testing::internal::GetCapturedStdout();
        sheets = readSheets(datatest::realBundle());
        // The union of all sheets' frame names. It tells whether a picture exists somewhere, not
        // in which sheet.
        frames = allFrames(sheets);
    }

    // The names below that no sheet holds, each with why it is needed.
    void expectFrames(const std::vector<std::pair<std::string, std::string>>& named)
    {
        // An expectation, not an assertion, so one run reports every missing picture instead of
        // stopping at the first.
        for (const auto& [frame, why] : named)
            EXPECT_TRUE(frames.count(frame)) << frame << " (" << why << ") is in no sheet";
    }

    // The order matters: the bundle scope is set up before the store scope, and store refers into
    // scope.
    datatest::BundleScope bundle{datatest::realBundle()};
    datatest::StoreScope scope;
    DefinitionsManager& store = scope.store();
    std::vector<Sheet> sheets;
    std::set<std::string> frames;
};

TEST_F(AtlasContentTest, NoFrameNameIsInTwoSheets)
{
    // Guards against an empty pass: if the sheets were not found, there would be no repeated names
    // either.
    ASSERT_GE(sheets.size(), 13u);
    const std::vector<std::string> repeated = repeatedFrames(sheets);
    EXPECT_TRUE(repeated.empty()) << testing::PrintToString(repeated);
}

TEST_F(AtlasContentTest, EverySheetTheLoadingStepsReadExistsAndStaysSmall)
{
    // A copy, because the additional sheets are appended to it below.
    std::vector<std::string> files = Loading::GlobalAtlases();
    const std::vector<std::string>& more = Loading::AdditionalAtlases();
    files.insert(files.end(), more.begin(), more.end());
    for (const std::string& file : files) {
        const fs::path path = datatest::realBundle() / file;
        ASSERT_TRUE(fs::exists(path)) << file;
        // The loading steps name a sheet with its folder, while Sheet::file is the bare name.
        // "Atlases/background.plist" therefore matches the sheet whose file is "background.plist".
        const auto sheet = std::find_if(sheets.begin(), sheets.end(),
                                        [&](const Sheet& s) { return "Atlases/" + s.file == file; });
        // The iterator is dereferenced from here on, so a sheet that was not found has to end the
        // test.
        ASSERT_NE(sheet, sheets.end()) << file;
        EXPECT_FALSE(sheet->frames.empty()) << file;
        // A larger texture would slow the loading steps down (and some
        // devices refuse sides above 2048).
        EXPECT_GT(sheet->width, 0) << file;
        EXPECT_LE(sheet->width, 1024) << file;
        EXPECT_LE(sheet->height, 1024) << file;
        // Copied because replace_extension changes the path in place. The texture is expected
        // beside the plist under the same name.
        fs::path image = path;
        EXPECT_TRUE(fs::exists(image.replace_extension(".png"))) << file;
    }
}

TEST_F(AtlasContentTest, TheBackdropsAreOpaqueForTheirSixteenBitTexture)
{
    // The background sheet loads as RGB565, which has no alpha: a clear
    // pixel in one of its pictures would show as black.
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    const fs::path sheet = datatest::realBundle() / "Atlases" / "background.plist";
    const kiln::ValueMap plist = files->getValueMapFromFile(sheet.string());
    auto* image = new kiln::Image();
    ASSERT_TRUE(image->initWithImageFile((datatest::realBundle() / "Atlases" / "background.png").string()));
    // The loop below steps four bytes per pixel and reads the fourth as alpha, which holds just
    // for an image with an alpha channel.
    ASSERT_TRUE(image->hasAlpha());
    const int width = image->getWidth();
    const unsigned char* pixels = image->getData();
    // This local map hides the fixture's set of the same name. It holds the frames of the
    // background sheet alone.
    const kiln::ValueMap& frames = plist.at("frames").asValueMap();
    ASSERT_FALSE(frames.empty());
    for (const auto& [name, value] : frames) {
        int x = 0, y = 0, w = 0, h = 0;
        const std::string rect = value.asValueMap().at("frame").asString();
        // The rectangle is text, so "{{0,0},{8,8}}" yields x 0, y 0, width 8 and height 8. Fewer
        // than four numbers would leave some at 0 and the pixel loop could pass without looking at
        // anything.
        ASSERT_EQ(std::sscanf(rect.c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h), 4) << name;
        int clear = 0;
        // Counts the pixels of this picture whose alpha is not 255. In a sheet 64 wide, row 2 and
        // column 5 lead to byte (2 * 64 + 5) * 4 + 3 = 535. Pixels between the pictures are not
        // looked at.
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                clear += pixels[(static_cast<size_t>(row) * width + column) * 4 + 3] != 255 ? 1 : 0;
        EXPECT_EQ(clear, 0) << name << " has pixels that are not opaque";
    }
    // Gives up the reference that came with new. The pixels pointer refers to the image's data, so
    // this has to come after the last read.
    image->release();
}

TEST_F(AtlasContentTest, EveryEntityPictureTheTablesNameIsInASheet)
{
    std::vector<std::pair<std::string, std::string>> named;
    // Adds the still pictures of a building layout. Items marked isAnim are passed over, and a
    // name without a layout adds nothing.
    auto layoutOf = [&](const std::string& graphicsName, const std::string& why) {
        if (const BuildingLayout* layout = store.GetBuildingLayout(graphicsName))
            for (const LayoutItem& item : layout->items)
                if (!item.isAnim)
                    named.emplace_back(item.image, why + " layout");
    };
    // With an empty table the loop would check nothing and the test would still pass; the same
    // guard precedes the castle entities.
    ASSERT_FALSE(store.GetEntities().empty());
    for (const auto& [id, entity] : store.GetEntities()) {
        const std::string why = "entity " + std::to_string(id);
        // The picture doubles as the entity's icon in every list and popup.
        named.emplace_back(entity->graphicsName + ".png", why);
        // Mode 2 entities have a layout, so its pieces are needed in addition to the picture named
        // above.
        if (entity->graphicsMode == 2)
            layoutOf(entity->graphicsName, why);
    }
    ASSERT_FALSE(store.GetCastleEntities().empty());
    for (const auto& [id, part] : store.GetCastleEntities()) {
        named.emplace_back(part->graphicsName + ".png", "castle entity " + std::to_string(id));
        if (part->graphicsMode == 2)
            layoutOf(part->graphicsName, "castle entity " + std::to_string(id));
    }
    // The figures that walk a village: each worker's, and the base worker
    // the labor office sends when it has none; their shared legs and hands.
    for (const auto& [id, worker] : store.GetWorkers())
        named.emplace_back(worker->graphicsName + "_small.png", "walker of worker " + std::to_string(id));
    named.emplace_back("worker_base.png", "the base worker");
    named.emplace_back("worker_base_small.png", "the base worker's walker");
    for (int frame = 1; frame <= 24; ++frame) {
        // The frame number is padded to four digits: frame 7 gives legs_0007.png. The longest name
        // has 14 characters, well within the buffers.
        char legs[32], hands[32];
        std::snprintf(legs, sizeof(legs), "legs_%04d.png", frame);
        std::snprintf(hands, sizeof(hands), "hands_%04d.png", frame);
        named.emplace_back(legs, "walkers' legs");
        named.emplace_back(hands, "walkers' hands");
    }
    named.emplace_back("hat.png", "walkers' winter hat");
    expectFrames(named);
}

// A tool's picture is a drawing of the tool: the shop, the board's tools
// panel and the rewards show it. A tool without a drawing of its own gets a
// plain coloured square, one colour across its middle.
TEST_F(AtlasContentTest, EveryToolIsDrawnAsItselfNotAsAPlainSquare)
{
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    const kiln::ValueMap plist =
        files->getValueMapFromFile((datatest::realBundle() / "Atlases" / "tools.plist").string());
    auto* image = new kiln::Image();
    ASSERT_TRUE(image->initWithImageFile((datatest::realBundle() / "Atlases" / "tools.png").string()));
    const int width = image->getWidth();
    const unsigned char* pixels = image->getData();
    const kiln::ValueMap& frames = plist.at("frames").asValueMap();
    int tools = 0;
    for (const auto& [id, entity] : store.GetEntities()) {
        // Only entities of type 3 are tools; the others are skipped.
        if (entity->entityType != 3)
            continue;
        ++tools;
        const std::string name = entity->graphicsName + ".png";
        const auto frame = frames.find(name);
        // The tool must be in tools.plist itself, not just in some sheet, because its pixels are
        // read from tools.png. The iterator is dereferenced next, so a missing name ends the test.
        ASSERT_NE(frame, frames.end()) << name;
        int x = 0, y = 0, w = 0, h = 0;
        const std::string rect = frame->second.asValueMap().at("frame").asString();
        ASSERT_EQ(std::sscanf(rect.c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h), 4) << name;
        // The colours of the middle third of the picture.
        std::set<std::array<unsigned char, 4>> colours;
        // Looks at the middle alone, so a border or clear corners cannot make a plain square pass
        // as a drawing. A picture 90 wide at x 10 is examined from column 40 to 69.
        for (int row = y + h / 3; row < y + 2 * h / 3; ++row)
            for (int column = x + w / 3; column < x + 2 * w / 3; ++column) {
                const unsigned char* p = pixels + (static_cast<size_t>(row) * width + column) * 4;
                // All four bytes form the colour, so two pixels that differ in alpha alone already
                // count as two.
                colours.insert({p[0], p[1], p[2], p[3]});
            }
        EXPECT_GT(colours.size(), 1u) << name << " (tool " << id << ") is a plain square";
    }
    // Without this the test would pass if no entity had type 3.
    EXPECT_GE(tools, 5) << "the tables hold the tools";
    image->release();
}

TEST_F(AtlasContentTest, EveryResourceCollectionAndCoatPictureIsInASheet)
{
    std::vector<std::pair<std::string, std::string>> named;
    ASSERT_FALSE(store.GetResources().empty());
    for (const auto& [id, resource] : store.GetResources())
        named.emplace_back(resource->iconName, "resource " + std::to_string(id));
    ASSERT_FALSE(store.GetAllCollections().empty());
    std::set<int> lands;
    for (const CollectionDefinition* collection : store.GetAllCollections()) {
        // Gathers the board types met, for the comparison after the loop. It must come out as
        // exactly 1, 2 and 3, so a collection with a further board type fails too.
        lands.insert(collection->boardType);
        for (const std::string& item : collection->itemFrames)
            named.emplace_back(item, "collection " + std::to_string(collection->id));
    }
    EXPECT_EQ(lands, (std::set<int>{1, 2, 3})) << "a collection on every land";
    ASSERT_FALSE(store.GetCrests().empty());
    for (const auto& [id, crest] : store.GetCrests())
        named.emplace_back(crest->ImageName, "crest " + std::to_string(id));
    // A level may name several layers, and each of them is looked up on its own.
    ASSERT_FALSE(store.GetKingdomLevels().empty());
    for (const auto& [level, definition] : store.GetKingdomLevels())
        for (const std::string& layer : definition->CrestLayerImages)
            named.emplace_back(layer, "kingdom level " + std::to_string(level));
    // The bare shield of an empty royal quest place and the coat popup's
    // crest, left and right colour choices.
    for (const char* frame : {"coat_of_arms_solid.png", "coat_icon_01.png", "coat_icon_02.png", "coat_icon_03.png"})
        named.emplace_back(frame, "coat of arms");
    expectFrames(named);
}

TEST_F(AtlasContentTest, EveryPiecePictureNamedBesideTheBoardIsInASheet)
{
    std::vector<std::pair<std::string, std::string>> named;
    ASSERT_FALSE(store.GetPuzzles().empty());
    // Counts how often the two optional branches below are taken. If no puzzle had seasons or a
    // chest picture, their names would go unchecked without notice.
    int seasonal = 0, chests = 0;
    for (const auto& [id, puzzle] : store.GetPuzzles()) {
        const std::string why = "puzzle " + std::to_string(id);
        // The name up to its first dot, to which the season number is added. A name without a dot
        // is kept whole, since find then returns npos.
        const std::string base = puzzle->imageName.substr(0, puzzle->imageName.find('.'));
        named.emplace_back(puzzle->GetSmallImageName(), why + " small");
        // The small sprite goes through the shown picture's name, which for
        // kinds with seasons is the summer variant.
        const std::string shown = puzzle->GetImageFileName();
        // If the shown picture were a_2.png, this would ask for a_2_small.png. That can differ
        // from GetSmallImageName above, so both names are checked.
        named.emplace_back(shown.substr(0, shown.find('.')) + "_small.png", why + " small as shown");
        if (puzzle->hasSeasonImages) {
            ++seasonal;
            // Four pictures for each seasonal kind, from base_1.png to base_4.png.
            for (int season = 1; season <= 4; ++season)
                named.emplace_back(base + "_" + std::to_string(season) + ".png", why + " season");
        }
        // A number of 0 or less means there is no opened picture to look for.
        if (puzzle->chestImageNumber > 0) {
            ++chests;
            named.emplace_back(puzzle->GetOpenChestImageName(), why + " opened");
        }
    }
    EXPECT_GT(seasonal, 0);
    EXPECT_GT(chests, 0);
    named.emplace_back("gui_almanac_questionmark.png", "research mark");
    named.emplace_back("puzzle_group_0.png", "any puzzle's challenge icon");
    named.emplace_back("sea_puzzle_pirate_01.png", "pirate challenge icon");
    expectFrames(named);
}

// Reads one .sam file without binding it to the frame cache.
SamAnim::AnimationData readSam(const fs::path& file)
{
    // Binary mode keeps the bytes as they are; text mode may translate line ends on some platforms
    // and damage the data.
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SamAnim::AnimationData data;
    std::string reason;
    // An expectation, because the gtest assertions that return early cannot be used in a function
    // with a return value. After a failure the data is still returned, and the caller's check for
    // images stops on an empty result.
    EXPECT_TRUE(SamAnim::ParseAnimationBytes(bytes.data(), bytes.size(), "", false, data, &reason))
        << file << ": " << reason;
    return data;
}

TEST_F(AtlasContentTest, ThePuzzleAndVillageAnimationsHaveTheirSectionsAndImages)
{
    // The animations whose images live in the two animation sheets the
    // loading steps read, with the sections the game plays, and the image a
    // player swaps for another picture.
    struct Case {
        // One animation and what it must contain: the section names in file order, and the picture
        // to be swapped, or null if there is none.
        const char* file;
        std::vector<std::string> sections;
        const char* swapped;
    };
    const Case cases[] = {
        {"UI_booster_popup.sam", {"01"}, nullptr},
        {"almanac_research_anim.sam", {"01"}, nullptr},
        {"puzzle_appear.sam", {"01", "02", "03"}, "puzzle_appear_100x100.png"},
        {"puzzle_appear_2.sam", {"01", "02", "03"}, "puzzle_appear_2_100x100.png"},
        {"herold.sam", {"01", "02"}, nullptr},
        {"building_town_hall_flag.sam", {"01"}, nullptr},
        {"exclamation.sam", {"01"}, nullptr},
        {"exclamation_02.sam", {"01"}, nullptr},
        {"build_animation.sam", {"build"}, nullptr},
        {"paint_animation.sam", {"01"}, nullptr},
        {"surfer.sam", {"01", "02"}, nullptr},
        {"trade_port_ship_01.sam", {"01", "02"}, nullptr},
        {"trade_port_ship_02.sam", {"01", "02"}, nullptr},
        {"trade_port_ship_03.sam", {"01", "02"}, nullptr},
    };
    for (const Case& c : cases) {
        const fs::path file = datatest::realBundle() / "Animations" / c.file;
        // Checked before reading, so a missing file is reported as such and not as a parse error.
        ASSERT_TRUE(fs::exists(file)) << c.file;
        const SamAnim::AnimationData data = readSam(file);
        std::vector<std::string> sections;
        for (const SamAnim::AnimationSection& section : data.sections) {
            sections.push_back(section.name);
            // Both frames belong to the section, so equal numbers mean one frame and are fine; a
            // last frame before the first means an empty section.
            EXPECT_GE(section.lastFrame, section.firstFrame) << c.file << " section " << section.name << " is empty";
        }
        // Names, order and number must all match, so an extra section in the file fails too.
        EXPECT_EQ(sections, c.sections) << c.file;
        ASSERT_FALSE(data.images.empty()) << c.file;
        // Starts as true when nothing is to be swapped. The || in the loop then stops before
        // comparing a string with a null pointer, which would be undefined.
        bool swapped = c.swapped == nullptr;
        for (const SamAnim::AnimationImage& image : data.images) {
            EXPECT_TRUE(frames.count(image.name)) << c.file << " draws " << image.name << ", which is in no sheet";
            swapped = swapped || image.name == c.swapped;
        }
        // The message prints c.swapped just on failure, and that cannot happen when it is null.
        EXPECT_TRUE(swapped) << c.file << " lacks the picture " << c.swapped;
    }
}

} // namespace
