// Our own content, walked reference by reference: every text key a table
// names or the code names or builds has its text in every language we
// write; every picture is a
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
#include <sstream>
#include <string>
#include <vector>

#include "BuiltTextKeys.h"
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

    // Every text key gathered, in every language the options offer (the
    // table test below holds the Korean column, which they skip, to the same).
    void checkTexts()
    {
        testsupport::TempDir home{"marlwick-content-texts"};
        host::UserDefaults defaults{home.path() / host::UserDefaults::kFileName};
        kiln::Application::setUserDefaults(&defaults);
        Settings::destroyForTests();
        LocalisationManager::destroyForTests();
        Settings::create();
        for (int language = 0; language < kSupportedLanguageCount; ++language) {
            Settings::getInstance()->miCurrentLanguage = language;
            LocalisationManager::destroyForTests();
            LocalisationManager::create();
            LocalisationManager* texts = LocalisationManager::getInstance();
            if (!texts->IsLanguageEnabled(language))
                continue;
            ASSERT_EQ(texts->GetCurrentLanguage(), language);
            for (const auto& [key, where] : mTexts) {
                std::string lookedUp = key;
                EXPECT_TRUE(texts->HasText(key) && texts->GetMainText(lookedUp) != LocalisationManager::kNoText)
                    << where << ": text \"" << key << "\" missing in language " << kLanguageNames[language];
            }
        }
        LocalisationManager::destroyForTests();
        Settings::destroyForTests();
        kiln::Application::setUserDefaults(nullptr);
    }

    static constexpr const char* kLanguageNames[kSupportedLanguageCount] = {"en", "de", "pl", "ko", "fr",
                                                                            "zh_hans", "zh_hant", "ru", "es", "it"};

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
    // The endless challenges' page of a finished village reads its preset's text.
    for (const auto& [id, preset] : store.GetFinishedVillages())
        if (preset->Info && !preset->Info->Text.empty())
            text(preset->Info->Text, at("endless preset", id));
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
    for (const auto& [id, resource] : store.GetResources()) {
        picture(resource->iconName, at("resource", id));
        // The market and the panels name a resource by its name's text.
        text(resource->name, at("resource", id));
    }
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

// The string literals of a source, comments left out.
std::vector<std::string> stringLiterals(const std::string& source)
{
    std::vector<std::string> literals;
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            i = source.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            i = source.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            ++i;
        } else if (c == '\'') {
            // A character literal ('"', '\'').
            i += source[i + 1] == '\\' ? 3 : 2;
        } else if (c == '"') {
            std::string literal;
            for (++i; i < source.size() && source[i] != '"'; ++i) {
                if (source[i] == '\\' && i + 1 < source.size())
                    literal += source[i++];
                literal += source[i];
            }
            literals.push_back(literal);
        }
    }
    return literals;
}

// A word the code could hand the texts: lower-case letters, digits,
// underscores and formats, with at least one underscore and one letter; or a
// suffix in capitals (the lookup lower-cases it). Mixed case names members,
// shader uniforms and states, capitals alone log names.
bool looksLikeTextKey(const std::string& literal)
{
    static const std::regex shape(R"re([a-z0-9_%.]*_[a-z0-9_%.]*|_[A-Z0-9_]+)re");
    return std::regex_match(literal, shape) && std::any_of(literal.begin(), literal.end(), [](unsigned char c) {
               return std::isalpha(c);
           });
}

bool namesAFile(const std::string& literal)
{
    static const std::regex file(R"re(.*\.[a-z0-9]{2,5})re");
    return std::regex_match(literal, file);
}

// Every key the game's code names or builds has its text in every offered
// language. The code's own words are read from its sources: a key-shaped
// word is a text of the table, a piece of the keys BuiltTextKeys.h lists
// with the keys it builds from our tables, or a word that is no text (listed
// there too). The side panel's and the book's descriptions of a piece, the
// rewarded ad's bubble, the credits page and the top bar's tips showed the
// player their raw keys.
TEST_F(ContentReferencesTest, EveryKeyTheCodeNamesOrBuildsIsWrittenInEveryLanguage)
{
    const std::filesystem::path code = datatest::realBundle().parent_path() / "Code" / "Game";
    ASSERT_TRUE(std::filesystem::is_directory(code)) << code;
    std::map<std::string, std::string> english;
    {
        const std::string table = files()->getStringFromFile("Config/stringdb.csv");
        std::istringstream rows(table);
        std::string row;
        std::getline(rows, row);
        while (std::getline(rows, row)) {
            std::vector<std::string> cells;
            std::stringstream split(row);
            for (std::string cell; std::getline(split, cell, '|');)
                cells.push_back(cell);
            if (cells.size() > 1)
                english.emplace(cells[0], cells[1]);
        }
    }
    ASSERT_GT(english.size(), 500u);
    const builtkeys::Written written = [&](const std::string& key) { return english.count(key) > 0; };

    const std::vector<builtkeys::Pattern> patterns = builtkeys::patterns();
    std::set<std::pair<std::string, std::string>> piecesInCode;
    std::set<std::string> notTextsSeen;
    size_t named = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(code)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
            continue;
        const std::string source = std::filesystem::relative(entry.path(), code).generic_string();
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& literal : stringLiterals(text)) {
            if (!looksLikeTextKey(literal))
                continue;
            std::string key = literal;
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
            if (written(key)) {
                mTexts.emplace_back(key, source);
                ++named;
                continue;
            }
            if (namesAFile(literal))
                continue;
            if (builtkeys::notTexts().count(literal)) {
                notTextsSeen.insert(literal);
                continue;
            }
            piecesInCode.emplace(source, literal);
            const bool listed = std::any_of(patterns.begin(), patterns.end(), [&](const builtkeys::Pattern& p) {
                return source == p.source && literal == p.piece;
            });
            // A key the table lacks is either a text to write or a piece of
            // keys the code builds: both show the player a raw key until
            // they are written and listed.
            EXPECT_TRUE(listed) << "Code/Game/" << source << ": \"" << literal
                                << "\" is no text of the table and no piece of the keys BuiltTextKeys.h lists";
        }
    }
    EXPECT_GT(named, 300u) << "the code's keys were found";
    for (const builtkeys::Pattern& pattern : patterns) {
        EXPECT_TRUE(piecesInCode.count({pattern.source, pattern.piece}))
            << "BuiltTextKeys.h lists \"" << pattern.piece << "\" of " << pattern.source << ", which is not there any more";
        const std::vector<std::string> keys = pattern.keys(store, written);
        EXPECT_TRUE(!keys.empty() || pattern.mayBuildNone) << pattern.source << " \"" << pattern.piece << "\" builds no key from our tables";
        for (const std::string& key : keys)
            mTexts.emplace_back(key, std::string(pattern.source) + " (\"" + pattern.piece + "\")");
    }
    for (const std::string& word : builtkeys::notTexts())
        EXPECT_TRUE(notTextsSeen.count(word)) << "BuiltTextKeys.h names \"" << word << "\", which the code no longer has";
    checkTexts();
}

// A word shown after a count has its form for one and for a few in every
// language ("1 building in 1 village"; Russian "в 1 деревне", "в 2 деревнях").
// Every source that counts is listed in BuiltTextKeys.h.
TEST_F(ContentReferencesTest, EveryWordAfterACountHasItsFormsInEveryLanguage)
{
    const std::filesystem::path code = datatest::realBundle().parent_path() / "Code" / "Game";
    std::set<std::string> counting;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(code)) {
        if (entry.path().extension() != ".cpp")
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string source = std::filesystem::relative(entry.path(), code).generic_string();
        if (text.find("KitTextForCount(") != std::string::npos && source != "UI/KitText.cpp")
            counting.insert(source);
    }
    std::set<std::string> listed;
    for (const builtkeys::Counted& counted : builtkeys::countedKeys()) {
        listed.insert(counted.source);
        EXPECT_TRUE(counting.count(counted.source)) << counted.source << " counts no more";
        for (const std::string& key : counted.keys)
            for (const char* form : {"", "_one", "_few"})
                mTexts.emplace_back(key + form, std::string(counted.source) + " (a word after a count)");
    }
    for (const std::string& source : counting)
        EXPECT_TRUE(listed.count(source)) << source << " shows words after counts that BuiltTextKeys.h does not list";
    checkTexts();
}

// The table's rows, each with its twenty cells: the key, then the main and
// the alternative text of each language.
std::vector<std::vector<std::string>> tableRows()
{
    std::vector<std::vector<std::string>> rows;
    const std::string table = kiln::FileUtils::getInstance()->getStringFromFile("Config/stringdb.csv");
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
            cells.push_back(line.substr(start, bar - start));
        cells.push_back(line.substr(start));
        rows.push_back(cells);
    }
    return rows;
}

// The placeholders of a text, in order: printf's (%d, %s, %i, %02d, %%),
// numbered ones ({0}) and written line breaks (\n).
std::vector<std::string> placeholders(const std::string& text)
{
    static const std::regex placeholder(R"re(%[-+ 0#]*[0-9]*(?:\.[0-9]+)?[a-zA-Z%@]|\{[0-9]+\}|\\n)re");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
        found.push_back(it->str());
    return found;
}

// Keys whose text is a name, the same in every language.
const std::set<std::string> kSameInEveryLanguage = {
    "mm_en", "mm_de", "mm_pl", "mm_ko", "mm_fr", "mm_zh_hans", "mm_zh_hant", "mm_ru", "mm_es", "mm_it",
    "fb_login_h", "gpgs_login_h", "credits_01_1_h",
};

// Words a language writes as English does.
const std::map<std::string, std::set<std::string>> kSameAsEnglish = {
    {"de", {"ok_button", "village_name_07", "puzzle_amethyst", "puzzle_roller", "puzzle_wolf", "puzzle_lava",
            "portal_name", "castle_bastion_name", "kingdom_text_2", "inapp_category_3", "portal", "castle_bastion",
            "t_bonus_village", "b_portal_on", "popup_min", "default_kingdom_name", "credits_03_4_h",
            "credits_04_3_h", "credits_08_1_h", "gold", "puzzle_group_18", "puzzle_group_264", "puzzle_group_30",
            "puzzle_group_34", "museum", "museum_name"}},
    {"pl", {"ok_button", "b_portal_on", "castle_bastion", "castle_bastion_name", "kingdom_text_2", "popup_min",
            "portal", "portal_name", "xp_timer_minutes", "default_kingdom_name"}},
    {"fr", {"ok_button", "achievement_level_2", "castle_bastion", "castle_bastion_name", "credits_04_3_h",
            "credits_07_1_h", "h_collection", "inapp_category_1", "influence", "invite_confirmation_h",
            "kingdom_text_2", "mm_notifications", "mm_options", "p_rune", "popup_min", "puzzle_group_35", "puzzle_rat",
            "puzzle_set", "puzzle_type_rare", "tooltip_influence_h", "xp_timer_hours", "xp_timer_minutes",
            "default_kingdom_name"}},
    {"es", {"_no", "b_portal_on", "inapp_category_3", "popup_min", "portal", "portal_name", "puzzle_group_264",
            "puzzle_lava", "xp_timer_days", "xp_timer_hours", "xp_timer_minutes", "default_kingdom_name"}},
    {"it", {"_no", "ok_button", "mm_audio", "mm_privacy", "popup_min", "puzzle_group_264", "puzzle_lava",
            "xp_timer_hours", "xp_timer_minutes", "default_kingdom_name"}},
};

// Every language we write has its own words for every row: a row that shows
// the English in another language is one nobody has translated yet (six of
// the nine languages the options offer showed English on every screen), and
// a translation keeps the English's placeholders, so a number or a name
// still lands in it.
TEST_F(ContentReferencesTest, EveryLanguageHasItsOwnWordsAndTheEnglishPlaceholders)
{
    const std::vector<std::vector<std::string>> rows = tableRows();
    ASSERT_GT(rows.size(), 500u);
    std::map<std::string, int> untranslated;
    for (const std::vector<std::string>& cells : rows) {
        ASSERT_EQ(cells.size(), 21u) << cells[0];
        const std::string& key = cells[0];
        for (int form = 1; form <= 2; ++form) {
            const std::string& english = cells[form];
            if (english.empty())
                continue;
            const bool hasLetters = std::any_of(english.begin(), english.end(), [](unsigned char c) {
                return std::isalpha(c) || c >= 0x80;
            });
            for (int language = 1; language < kSupportedLanguageCount; ++language) {
                const std::string name = kLanguageNames[language];
                const std::string& text = cells[2 * language + form];
                if (form == 1)
                    EXPECT_FALSE(text.empty()) << key << ": no text in " << name;
                if (text.empty())
                    continue;
                EXPECT_EQ(placeholders(text), placeholders(english))
                    << key << " in " << name << ": \"" << text << "\" against \"" << english << "\"";
                const auto same = kSameAsEnglish.find(name);
                const bool mayMatch = !hasLetters || kSameInEveryLanguage.count(key)
                                      || (same != kSameAsEnglish.end() && same->second.count(key));
                if (text == english && !mayMatch) {
                    ADD_FAILURE() << key << ": not translated into " << name << " (\"" << english << "\")";
                    ++untranslated[name];
                }
            }
        }
    }
    for (const auto& [name, count] : untranslated)
        ADD_FAILURE() << name << ": " << count << " texts are the English";
}

// A badge row's title is its description followed by ":" and the count, so a
// description that ends with a stop read "Collect pieces on the boards.: 52".
TEST_F(ContentReferencesTest, TheBadgesDescriptionsEndWithoutAStop)
{
    std::set<std::string> badgeKeys;
    for (const auto& [id, achievement] : AchievementManager::getInstance()->GetAchievements())
        if (achievement->badge)
            badgeKeys.insert(achievement->descriptionKey);
    ASSERT_FALSE(badgeKeys.empty());
    size_t checked = 0;
    for (const std::vector<std::string>& cells : tableRows()) {
        if (!badgeKeys.count(cells[0]))
            continue;
        ++checked;
        for (int language = 0; language < kSupportedLanguageCount; ++language) {
            const std::string& text = cells[2 * language + 1];
            static const std::vector<std::string> stops = {".", "!", "?", ":", ";", "。", "！", "：", "．"};
            for (const std::string& stop : stops)
                EXPECT_FALSE(text.ends_with(stop))
                    << cells[0] << " in " << kLanguageNames[language] << ": \"" << text << "\"";
        }
    }
    EXPECT_EQ(checked, badgeKeys.size());
}

// A challenge's objective reads its text, then the count it asks and what
// is left ("Collect clovers in one year: 30 (12 left)"); a text that ends its
// sentence leaves the count standing after the full stop. The kinds shown
// without a count (a piece to discover, a quiet year, an ore found, and the
// calm year, which its notice shows alone) end as sentences.
TEST_F(ContentReferencesTest, ACountedChallengesTextLeadsIntoItsCount)
{
    const std::set<int> shownAlone = {4, 10, 11, 18};
    std::map<std::string, bool> counted;
    for (const auto& [id, challenge] : ChallengeManager::getInstance()->GetChallengeDefinitions())
        if (challenge->objectiveKind >= 0 && challenge->objectiveKind <= 25)
            counted[challenge->textKey] = !shownAlone.count(challenge->objectiveKind);
    ASSERT_FALSE(counted.empty());
    static const std::vector<std::string> stops = {".", "!", "?", ";", "。", "！", "．"};
    size_t checked = 0;
    for (const std::vector<std::string>& cells : tableRows()) {
        const auto key = counted.find(cells[0]);
        if (key == counted.end() || !key->second)
            continue;
        ++checked;
        for (int language = 0; language < kSupportedLanguageCount; ++language) {
            const std::string& text = cells[2 * language + 1];
            for (const std::string& stop : stops)
                EXPECT_FALSE(text.ends_with(stop))
                    << cells[0] << " in " << kLanguageNames[language] << ": \"" << text << "\" before its count";
        }
    }
    EXPECT_GT(checked, 0u);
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
