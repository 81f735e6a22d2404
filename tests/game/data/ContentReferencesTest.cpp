// Our own content, walked reference by reference: every text key a table
// names has its text in English, German and Russian; every picture is a
// frame of a sheet or a file of the bundle; every animation, particle file,
// sound id and id of another table is there. A table that names what is not
// there fails here instead of showing a raw key or a placeholder in the game.
#include <gtest/gtest.h>

// The walk reads best as guarded expectations; gtest's macros make GCC warn
// about the else they hide.
#pragma GCC diagnostic ignored "-Wdangling-else"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "SheetTestSupport.h"
#include "Data/AchievementDefinition.h"
#include "Data/CaravanDefinition.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/ChallengeDefinition.h"
#include "Data/CollectionDefinition.h"
#include "Data/CrestDefinition.h"
#include "Data/DailyRewardDefinition.h"
#include "Data/DialogDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/InAppDefinition.h"
#include "Data/KingdomLevelDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Data/LayoutDocument.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/RoyalQuestDefinition.h"
#include "Data/SeaBoardSettings.h"
#include "Data/EndlessPresetDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Data/UpdatePopupDefinition.h"
#include "Host/UserDefaults.h"
#include "Localisation/LocalisationManager.h"
#include "Settings/Settings.h"
#include "kiln/base/Value.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/FileUtils.h"
#include "support/TempDir.h"

namespace {

// The fixed pictures a challenge's objective kind shows (kinds without one
// show the target's own picture, walked with the target's table).
const std::map<int, std::vector<std::string>> kChallengeIcons = {
    {0, {"puzzle_group_0.png"}},        {1, {"puzzle_group_0.png"}},   {2, {"puzzle_group_0.png"}},
    {5, {"menu_ico_market_01.png"}},    {6, {"menu_ico_market_01.png"}}, {7, {"menu_ico_market_01.png"}},
    {8, {"menu_ico_market_01.png"}},    {24, {"menu_ico_market_01.png"}}, {9, {"menu_ico_tools_01.png"}},
    {12, {"menu_ico_tools_01.png"}},    {11, {"exp_bar_star.png"}},    {16, {"exp_bar_star.png"}},
    {13, {"menu_ico_buildings_01.png"}}, {17, {"icon_farm.png", "icon_mine.png", "icon_sea.png"}},
    {19, {"gui_influence.png"}},        {20, {"portal_gui.png"}},      {21, {"icon_settlement.png"}},
    {22, {"booster_gui.png"}},          {23, {"icon_port.png"}},       {25, {"sea_puzzle_pirate_01.png"}},
};

// Sounds the game plays by number for what the tables hold: the spawn of a
// worker (and its alternative), a dialog line.
const int kSoundsByNumber[] = {47, 48, 104};

class ContentReferencesTest : public testing::Test {
protected:
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        store.LoadStaticDefinitions();
        store.LoadDynamicDefinitions();
        testing::internal::GetCapturedStdout();
        mFrames = datatest::allFrames(datatest::readSheets(datatest::realBundle()));
        ForEachTableRow("sound.csv", SplitMode::Compressed, [&](TableRow& row) { mSounds.insert(row.LenientInt(0)); });
    }

    void text(const std::string& key, const std::string& where) { mTexts.emplace_back(key, where); }
    void picture(const std::string& name, const std::string& where)
    {
        EXPECT_TRUE(mFrames.count(name) || files()->isFileExist(name))
            << where << ": picture \"" << name << "\" is in no sheet and not in the bundle";
    }
    void animation(const std::string& path, const std::string& where)
    {
        EXPECT_TRUE(files()->isFileExist(path)) << where << ": animation \"" << path << "\" is missing";
    }
    void sound(int id, const std::string& where)
    {
        EXPECT_TRUE(mSounds.count(id)) << where << ": sound " << id << " is not in sound.csv";
    }
    void layout(const LayoutDocument* document, const std::string& where)
    {
        ASSERT_NE(document, nullptr) << where << ": no layout";
        for (const LayoutItem& item : document->items) {
            if (item.isAnim)
                animation("Animations/" + item.image + (item.image.ends_with(".sam") ? "" : ".sam"), where);
            else
                picture(item.image, where);
        }
    }
    // A graphics name as an entity's graphics or a dialog's picture takes it:
    // a picture (".png"), an animation (".sam"), a layout (".xml"), or an
    // entity id.
    void graphics(const std::string& name, const std::string& where)
    {
        const std::string suffix = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
        if (suffix == ".png")
            picture(name, where);
        else if (suffix == ".sam")
            animation("Animations/" + name, where);
        else if (suffix == ".xml")
            EXPECT_NE(store.GetBuildingLayout(name.substr(0, name.size() - 4)), nullptr) << where << ": " << name;
        else
            EXPECT_NE(store.GetEntityDefinition(std::atoi(name.c_str())), nullptr)
                << where << ": \"" << name << "\" is neither a file name nor an entity id";
    }
    void entityGraphics(const BaseEntity& entity, const std::string& where)
    {
        if (entity.graphicsMode == 0)
            picture(entity.graphicsName + ".png", where);
        else if (entity.graphicsMode == 1)
            animation("Animations/" + entity.graphicsName + ".sam", where);
        else if (entity.graphicsMode == 2)
            layout(store.GetBuildingLayout(entity.graphicsName), where);
    }

    // Every text key gathered, in the three languages our texts are written in.
    void checkTexts()
    {
        testsupport::TempDir home{"marlwick-content-texts"};
        host::UserDefaults defaults{home.path() / host::UserDefaults::kFileName};
        kiln::Application::setUserDefaults(&defaults);
        Settings::destroyForTests();
        LocalisationManager::destroyForTests();
        Settings::create();
        for (int language : {kLanguageEnglish, kLanguageGerman, kLanguageRussian}) {
            Settings::getInstance()->miCurrentLanguage = language;
            LocalisationManager::destroyForTests();
            LocalisationManager::create();
            LocalisationManager* texts = LocalisationManager::getInstance();
            for (const auto& [key, where] : mTexts) {
                std::string lookedUp = key;
                EXPECT_TRUE(texts->HasText(key) && texts->GetMainText(lookedUp) != LocalisationManager::kNoText)
                    << where << ": text \"" << key << "\" missing in language " << language;
            }
        }
        LocalisationManager::destroyForTests();
        Settings::destroyForTests();
        kiln::Application::setUserDefaults(nullptr);
    }

    static kiln::FileUtils* files() { return kiln::FileUtils::getInstance(); }
    static std::string at(const char* table, int id) { return std::string(table) + " " + std::to_string(id); }

    datatest::BundleScope bundle{datatest::realBundle()};
    datatest::StoreScope scope;
    DefinitionsManager& store = scope.store();
    std::set<std::string> mFrames;
    std::set<int> mSounds;
    std::vector<std::pair<std::string, std::string>> mTexts;
};

TEST_F(ContentReferencesTest, EveryTextPictureSoundAndAnimationATableNamesIsThere)
{
    ASSERT_FALSE(mFrames.empty());
    ASSERT_FALSE(mSounds.empty());
    for (int id : kSoundsByNumber)
        sound(id, "played by number");
    for (int id : store.dialog_sound_ids)
        sound(id, "dialog sounds");

    for (const auto& [id, p] : store.GetPuzzles()) {
        const std::string where = at("puzzle", id);
        text(p->nameKey, where);
        // The board's information panel: chains collect it, or they do not
        // (by the village's minimum chain length, so both).
        text(p->nameKey + "_collect", where);
        text(p->nameKey + "_cantcollect", where);
        for (const std::string& key : p->infoTextKeys)
            text(key, where);
        const std::string image = p->GetImageFileName();
        const std::string base = image.substr(0, image.find('.'));
        if (p->isAnimated != 0)
            animation("Animations/" + base + ".sam", where);
        else if (p->hasStateImages)
            for (int state = 1; state <= 8; ++state)
                picture(base + "_0" + std::to_string(state) + ".png", where);
        else
            picture(image, where);
        if (p->isLayered)
            layout(store.GetPuzzleLayout(id), where);
        if (PuzzleDefinition::IsTreasureChest(id)) {
            char open[32];
            std::snprintf(open, sizeof(open), "chest_%02d_open.png", p->chestImageNumber);
            picture(open, where);
        }
        if (p->hasParticles)
            for (const std::string& particles : p->particleNames)
                EXPECT_TRUE(files()->isFileExist("Particles/" + particles)) << where << ": " << particles;
        if (p->soundId != 0)
            sound(p->soundId, where);
        for (int extra : p->extraSoundIds)
            sound(extra, where);
        if (const int loop = PuzzleDefinition::GetLoopSoundId(id))
            sound(loop, where + " (its loop)");
    }
    for (const auto& [id, e] : store.GetEntities()) {
        const std::string where = at("entity", id);
        text(e->nameKey + "_name", where);
        text(e->nameKey + "_desc", where);
        entityGraphics(*e, where);
        if (e->GetSoundId() != 0)
            sound(e->GetSoundId(), where);
    }
    for (const auto& [id, part] : store.GetCastleEntities()) {
        const std::string where = at("castle part", id);
        text(part->nameKey + "_name", where);
        text(part->nameKey + "_desc", where);
        entityGraphics(*part, where);
        if (part->soundId != 0)
            sound(part->soundId, where);
    }
    std::map<int, int> caravanChallenges;
    for (const auto& [id, challenge] : ChallengeManager::getInstance()->GetChallengeDefinitions()) {
        const std::string where = at("challenge", id);
        text(challenge->textKey, where);
        if (const auto icons = kChallengeIcons.find(challenge->objectiveKind); icons != kChallengeIcons.end())
            for (const std::string& icon : icons->second)
                picture(icon, where);
        if (challenge->category == 3)
            ++caravanChallenges[challenge->owner];
    }
    for (const auto& [id, achievement] : AchievementManager::getInstance()->GetAchievements()) {
        const std::string where = at("achievement", id);
        text(achievement->nameKey, where);
        text(achievement->descriptionKey, where);
        if (!achievement->GetTrophyImageName().empty())
            picture(achievement->GetTrophyImageName(), where);
    }
    for (const auto& [id, collection] : store.GetCollections()) {
        const std::string where = at("collection", id);
        text(collection->nameKey, where);
        for (const std::string& frame : collection->itemFrames)
            picture(frame, where);
        picture("gui_museum_chest_0" + std::to_string(collection->chestImageNumber) + ".png", where);
        const char* icons[] = {"gui_museum_icon_farm.png", "gui_museum_icon_mine.png", "gui_museum_icon_sea.png"};
        ASSERT_TRUE(collection->boardType >= 1 && collection->boardType <= 3) << where;
        picture(icons[collection->boardType - 1], where);
    }
    for (const auto& [id, caravan] : store.GetCaravans()) {
        const std::string where = at("caravan", id);
        text(caravan->Text, where);
        EXPECT_GT(caravanChallenges[caravan->ChallengeGroup], 0)
            << where << ": no caravan challenge of its group " << caravan->ChallengeGroup << ", so it never completes";
    }
    for (const auto& [level, definition] : store.GetKingdomLevels()) {
        const std::string where = at("kingdom level", level);
        text(definition->TitleKey, where);
        text(definition->Text2, where);
        for (const std::string& layer : definition->CrestLayerImages)
            picture(layer, where);
    }
    for (const auto& [row, spot] : store.GetLandSpotDefinitions()) {
        const std::string where = at("land spot", row);
        text(spot->NameKey, where);
        // The spot's teaser bubble shows its picture and its own words.
        if (spot->Text1 != "-")
            picture(spot->Text1, where);
        if (spot->Text2 != "-")
            text(spot->Text2, where);
    }
    ForEachTableRow("credits.csv", SplitMode::Compressed, [&](TableRow& row) {
        const std::string key = row.Text(0);
        text(key, "credits");
        if (const std::string image = store.GetCreditImageName(key); !image.empty())
            picture(image + ".png", "credits " + key);
    });
    for (const auto& [id, dialog] : store.GetDialogs())
        for (const DialogLine& line : dialog->GetLines()) {
            text(line.textKey, at("dialog", id));
            if (!line.pictureName.empty())
                graphics(line.pictureName, at("dialog", id));
        }
    for (const auto& [id, reward] : store.GetDailyRewards())
        picture(reward->icon + ".png", at("daily reward", id));
    for (const auto& [id, crest] : store.GetCrests())
        picture(crest->ImageName, at("crest", id));
    for (const auto& [id, product] : store.GetInApps()) {
        text(product->desc, at("in-app product", id));
        for (const std::string& name : product->png_filename)
            picture(name, at("in-app product", id));
        for (const std::string& name : product->bonus_png)
            picture(name, at("in-app product", id) + " bonus");
    }
    text("updatepopup_b", "update notes");
    for (const auto& [id, note] : store.GetUpdatePopups()) {
        text(note->keyPrefix + "_updatepopup_h1", at("update note", id));
        text(note->keyPrefix + "_updatepopup_t1", at("update note", id));
    }
    for (const auto& [id, resource] : store.GetResources())
        picture(resource->iconName, at("resource", id));
    for (const auto& [id, village] : store.GetVillages()) {
        const std::string sheet = "Atlases/" + village->spriteSheet;
        EXPECT_TRUE(files()->isFileExist(sheet)) << at("village", id) << ": sheet " << sheet;
    }
    // The ship each sea board sails, by the ship level of its settings.
    auto ship = [&](const SeaBoardSettings* sea, const std::string& where) {
        if (sea && !sea->ShipImageName.empty())
            picture(sea->ShipImageName + ".png", where + " ship");
    };
    for (const auto& [id, village] : store.GetVillages())
        ship(village->GetRules()->Sea, at("village", id));
    for (const auto& [id, caravan] : store.GetCaravans())
        ship(caravan->Sea.get(), at("caravan", id));
    for (const auto& [id, quest] : store.GetRoyalQuests())
        ship(quest->rules->Sea, at("royal quest", id));
    for (const auto& [id, preset] : store.GetFinishedVillages())
        ship(preset->Sea.get(), at("finished village", id));

    checkTexts();
}

// Lookups lower-case the key, so a key written with a capital is never found.
// Keys the code names itself, not through a table: the first screens a new
// player meets (the hero question showed its raw keys), and the question a
// board asks before the player leaves it (it showed its raw keys too).
TEST_F(ContentReferencesTest, TheTextsTheFirstScreensNameInCodeAreWritten)
{
    for (const char* key : {"mm_start", "_continue", "mm_welcome", "mm_options", "sex_choice_h", "sex_choice_t",
                            "sex_choice_male", "sex_choice_female", "leave_board_h", "leave_board_t", "leave_ok_button"})
        mTexts.emplace_back(key, "code");
    checkTexts();
}

// Every key the game's code looks up by name (a literal in a GetText or
// KitText call) is written: a missing one shows the player its raw key (the blocked
// board's words, the chest's collection header and the finger's hold bubble
// did).
TEST_F(ContentReferencesTest, EveryTextTheCodeLooksUpByNameIsWritten)
{
    const std::filesystem::path code = datatest::realBundle().parent_path() / "Code" / "Game";
    ASSERT_TRUE(std::filesystem::is_directory(code)) << code;
    // The UI kit's labels look theirs up the same way (the cave's and the
    // ship's popups showed their raw keys).
    const std::regex lookup(R"re((?:GetText|KitText)\("([A-Za-z0-9_]+)")re");
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(code)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
            continue;
        ++files;
        std::ifstream in(entry.path());
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(source.begin(), source.end(), lookup), end; it != end; ++it) {
            // The lookup lower-cases the key it is given.
            std::string key = (*it)[1].str();
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
            mTexts.emplace_back(key, entry.path().filename().string());
        }
    }
    EXPECT_GT(files, 100u);
    EXPECT_GT(mTexts.size(), 50u) << "the lookups were found";
    checkTexts();
}

TEST_F(ContentReferencesTest, EveryTextKeyIsWrittenInLowerCaseAndTheTableEndsWithItsLastRow)
{
    const std::string table = files()->getStringFromFile("Config/stringdb.csv");
    ASSERT_FALSE(table.empty());
    EXPECT_NE(table.back(), '\n') << "a line feed after the last row leaves an empty row";
    std::set<std::string> keys;
    size_t start = table.find('\n') + 1;
    while (start < table.size()) {
        size_t end = table.find('\n', start);
        if (end == std::string::npos)
            end = table.size();
        const std::string row = table.substr(start, end - start);
        const std::string key = row.substr(0, row.find('|'));
        EXPECT_FALSE(key.empty()) << "an empty row";
        EXPECT_TRUE(std::none_of(key.begin(), key.end(), [](unsigned char c) { return std::isupper(c); })) << key;
        EXPECT_TRUE(keys.insert(key).second) << "written twice: " << key;
        EXPECT_EQ(std::count(row.begin(), row.end(), '|'), 20) << key << ": two cells for each of ten languages";
        start = end + 1;
    }
}

} // namespace
