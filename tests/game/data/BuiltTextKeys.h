#pragma once
// The text keys the game's code builds instead of naming them whole: each
// entry is the piece of the key as it stands in its source (a prefix, a
// suffix or a format) and the keys it builds from our tables. The content
// test reads the sources: every such piece it finds must be listed here (or
// among the key-shaped words that are no texts, below), and every piece
// listed here must still stand in its source, so the list cannot drift from
// the code.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "BoardScene/ToolUsability.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/InAppDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/UpdatePopupDefinition.h"

namespace builtkeys {

// Whether the English table holds a key (for the lists that run until the
// first missing key).
using Written = std::function<bool(const std::string&)>;

struct Pattern {
    const char* source;  // under Code/Game
    const char* piece;   // as it stands in that source
    std::function<std::vector<std::string>(const DefinitionsManager&, const Written&)> keys;
    bool mayBuildNone = false; // a list our notes may leave out
};

inline std::string numbered(const char* format, int n)
{
    char key[96];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

inline std::vector<std::string> puzzleKeys(const DefinitionsManager& store, const std::string& suffix)
{
    std::vector<std::string> keys;
    for (const auto& [id, puzzle] : store.GetPuzzles())
        keys.push_back(puzzle->nameKey + suffix);
    return keys;
}

inline std::vector<std::string> entityKeys(const DefinitionsManager& store, const std::string& suffix,
                                           const std::function<bool(const EntityDefinition&)>& which)
{
    std::vector<std::string> keys;
    for (const auto& [id, entity] : store.GetEntities())
        if (which(*entity))
            keys.push_back(entity->nameKey + suffix);
    return keys;
}

// The trophy list's achievements (badges have a page of their own).
inline std::vector<std::string> achievementKeys(const std::string& suffix)
{
    std::vector<std::string> keys;
    for (const auto& [id, achievement] : AchievementManager::getInstance()->GetAchievements())
        if (!achievement->badge)
            keys.push_back(achievement->descriptionKey + suffix);
    return keys;
}

inline std::vector<std::string> updateNoteKeys(const DefinitionsManager& store, const char* format,
                                               const Written& written, bool firstRequired)
{
    std::vector<std::string> keys;
    for (const auto& [id, note] : store.GetUpdatePopups()) {
        for (int i = 1;; ++i) {
            char key[160];
            std::snprintf(key, sizeof key, format, note->keyPrefix.c_str(), i);
            if (!(i == 1 && firstRequired) && !written(key))
                break;
            keys.push_back(key);
        }
    }
    return keys;
}

inline bool isTool(const EntityDefinition& entity) { return entity.entityType == 3; }

inline bool awaitsTarget(const EntityDefinition& entity)
{
    if (!isTool(entity))
        return false;
    for (const ActionData& effect : entity.effectActions)
        if (ToolUsability::IsAwaiting(effect))
            return true;
    return false;
}

inline std::vector<Pattern> patterns()
{
    using Keys = std::vector<std::string>;
    return {
        // The book's and the board panel's description of a piece.
        {"Almanac/PuzzleDescriptionTextField.cpp", "_desc",
         [](const DefinitionsManager& s, const Written&) { return puzzleKeys(s, "_desc"); }},
        // Whether chains collect a piece, under its description.
        {"Village/VillageInventoryInfoNode.cpp", "%s_collect",
         [](const DefinitionsManager& s, const Written&) { return puzzleKeys(s, "_collect"); }},
        {"Village/VillageInventoryInfoNode.cpp", "%s_cantcollect",
         [](const DefinitionsManager& s, const Written&) { return puzzleKeys(s, "_cantcollect"); }},
        // A tool's description, and while it waits for its target, how to aim it.
        {"Village/VillageInventoryInfoNode.cpp", "_DESC",
         [](const DefinitionsManager& s, const Written&) { return entityKeys(s, "_desc", isTool); }},
        {"Village/VillageInventoryInfoNode.cpp", "_altdesc",
         [](const DefinitionsManager& s, const Written&) { return entityKeys(s, "_altdesc", awaitsTarget); }},
        // The build panel's description of a building, a worker or a tool.
        {"Village/VillageBuildingMenu.cpp", "_desc",
         [](const DefinitionsManager& s, const Written&) {
             return entityKeys(s, "_desc", [](const EntityDefinition&) { return true; });
         }},
        // The shop's bubble over a product's reward: an entity, or the product's own stem.
        {"InAppShop/InAppTableCell.cpp", "_desc",
         [](const DefinitionsManager& s, const Written&) {
             Keys keys;
             for (const auto& [id, product] : s.GetInApps())
                 for (const InAppReward& reward : product->param1) {
                     if (reward.kind == 3)
                         if (const EntityDefinition* entity = s.GetEntityDefinition(reward.type))
                             keys.push_back(entity->nameKey + "_desc");
                     if (reward.kind == 4)
                         keys.push_back(product->desc + "_desc");
                 }
             return keys;
         }},
        {"InAppShop/InAppTableCell.cpp", "_name",
         [](const DefinitionsManager& s, const Written&) {
             Keys keys;
             for (const auto& [id, product] : s.GetInApps())
                 for (const InAppReward& reward : product->param1)
                     if (reward.kind == 4)
                         keys.push_back(product->desc + "_name");
             return keys;
         }},
        // The shop's title: its tabs are 1 to 4, and 0 titles the tab view before the first choice.
        {"InAppShop/InAppsPopup.cpp", "inapp_category_",
         [](const DefinitionsManager&, const Written&) {
             Keys keys;
             for (int tab = 0; tab <= 4; ++tab)
                 keys.push_back("inapp_category_" + std::to_string(tab));
             return keys;
         }},
        // The descriptions of a castle part, an entity's panel and its text field.
        {"Kingdom/CastleInfoNode.cpp", "_DESC",
         [](const DefinitionsManager& s, const Written&) {
             Keys keys;
             for (const auto& [id, part] : s.GetCastleEntities())
                 keys.push_back(part->nameKey + "_desc");
             return keys;
         }},
        {"Village/VillageEntityInfoNode.cpp", "_DESC",
         [](const DefinitionsManager& s, const Written&) {
             return entityKeys(s, "_desc", [](const EntityDefinition&) { return true; });
         }},
        {"Village/EntityDescriptionTextField.h", "_DESC",
         [](const DefinitionsManager& s, const Written&) {
             return entityKeys(s, "_desc", [](const EntityDefinition&) { return true; });
         }},
        // An achievement's text once its reward is taken.
        {"Almanac/AchievementDescriptionTab.cpp", "_done",
         [](const DefinitionsManager&, const Written&) { return achievementKeys("_done"); }},
        {"Almanac/FriendAchievementsTab.cpp", "_done",
         [](const DefinitionsManager&, const Written&) { return achievementKeys("_done"); }},
        // The trophy list's headings, one per category.
        {"Almanac/AchievementsTab.cpp", "achievement_level_%i",
         [](const DefinitionsManager&, const Written&) {
             std::set<int> categories;
             for (const auto& [id, achievement] : AchievementManager::getInstance()->GetAchievements())
                 if (!achievement->badge)
                     categories.insert(achievement->category);
             Keys keys;
             for (int category : categories)
                 keys.push_back(numbered("achievement_level_%i", category));
             return keys;
         }},
        // The puzzlepedia's group headings.
        {"Almanac/PuzzlepediaTab.cpp", "puzzle_group_%i",
         [](const DefinitionsManager& s, const Written&) {
             Keys keys;
             for (const auto& [group, puzzles] : s.GetPuzzleGroupLists())
                 keys.push_back(numbered("puzzle_group_%i", group));
             return keys;
         }},
        // A friend's puzzle, touched in their puzzlepedia.
        {"Almanac/FriendPuzzlepediaTab.cpp", "pd_",
         [](const DefinitionsManager& s, const Written&) {
             Keys keys;
             for (const auto& [id, puzzle] : s.GetPuzzles())
                 keys.push_back("pd_" + std::to_string(id));
             return keys;
         }},
        // The kingdom page's statistics, the pieces between the numbers.
        {"Almanac/KingdomDescriptionTab.cpp", "stats_kingdom_%02d",
         [](const DefinitionsManager&, const Written&) {
             Keys keys;
             for (int i = 2; i <= 8; ++i)
                 keys.push_back(numbered("stats_kingdom_%02d", i));
             return keys;
         }},
        // The credits' numbered list: at least its first entry, and every one after it.
        {"UI/CreditsContentsNode.cpp", "credits_10_%i_n",
         [](const DefinitionsManager&, const Written& written) {
             Keys keys{"credits_10_2_n"};
             for (int n = 3; written(numbered("credits_10_%i_n", n)); ++n)
                 keys.push_back(numbered("credits_10_%i_n", n));
             return keys;
         }},
        // The update notes: a heading, main texts and list lines, numbered from 1.
        {"UI/WhatsNewPopup.cpp", "%s_updatepopup_h%i",
         [](const DefinitionsManager& s, const Written& w) { return updateNoteKeys(s, "%s_updatepopup_h%i", w, true); }},
        {"UI/WhatsNewPopup.cpp", "%s_updatepopup_t%i",
         [](const DefinitionsManager& s, const Written& w) { return updateNoteKeys(s, "%s_updatepopup_t%i", w, true); }},
        {"UI/WhatsNewPopup.cpp", "%s_updatepopup_l%i",
         [](const DefinitionsManager& s, const Written& w) { return updateNoteKeys(s, "%s_updatepopup_l%i", w, false); },
         true},
        // The sentences of what was shared.
        {"UI/ConfirmationPopup.cpp", "shared_content_",
         [](const DefinitionsManager&, const Written&) {
             Keys keys;
             for (int i = 1; i <= 7; ++i)
                 keys.push_back("shared_content_" + std::to_string(i));
             return keys;
         }},
        // The cloud save's question, to switch it on or off.
        {"Options/OptionsPopup.cpp", "cloud_choose_storage_question_",
         [](const DefinitionsManager&, const Written&) {
             return Keys{"cloud_choose_storage_question_on", "cloud_choose_storage_question_off"};
         }},
        {"Options/OptionsPopup.cpp", "cloud_choose_storage_title_",
         [](const DefinitionsManager&, const Written&) {
             return Keys{"cloud_choose_storage_title_on", "cloud_choose_storage_title_off"};
         }},
    };
}

// The keys the code shows after a count, by the source that counts: each has
// its "_one" and "_few" rows beside the general plural.
struct Counted {
    const char* source; // under Code/Game
    std::vector<std::string> keys;
};

inline std::vector<Counted> countedKeys()
{
    return {
        {"Almanac/KingdomDescriptionTab.cpp",
         {"stats_kingdom_02", "stats_kingdom_03", "stats_kingdom_04", "stats_kingdom_05", "stats_kingdom_06",
          "stats_kingdom_07", "stats_kingdom_08", "stats_kingdom_10", "stats_kingdom_11"}},
        {"Challenges/RoyalQuestCellFull.cpp", {"sq_max_1_b", "sq_max_2_b"}},
        {"Kingdom/CastleInfoNode.cpp", {"castle_village_needed"}},
    };
}

// Words in the code that look like text keys but are none: picture and
// animation names without their extension, the save's temporary suffix,
// shader uniforms, the ads service's and Facebook's own words, analytics
// values.
inline const std::set<std::string>& notTexts()
{
    static const std::set<std::string> words = {
        "__orvtmp",               // a save file's temporary suffix
        "_active", "_n", "_small", "_sub", // picture names: the lit, normal-map, small and sub frames
        "%i_down",                // an animation section
        "%s_%i",                  // the board lights' shader uniforms
        "03_loop",                // the caravan's animation section
        "cross_promo_app_scheme", "cross_promo_image", "cross_promo_link", // the ads service's keys
        "end_farm",               // the picture of the last moves
        "iap_any",                // an analytics event
        "last_chance", "last_slot", "new_quest", // analytics values
        "public_profile", "user_friends",        // Facebook's permissions
        "puzzle_group_",          // a picture name and an analytics value
        "sea_puzzle_ship_%i", "sea_puzzle_ship_0%i", // the ship's pictures
        "worker_base",            // the plain walker's picture
        "worker_trader_26_fish",  // the credits' picture
    };
    return words;
}

} // namespace builtkeys
