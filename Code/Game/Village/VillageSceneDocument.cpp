/*
 * Turns the buildings and paint colours of a village's slots into a JSON document and back, one
 * document per village id. Save walks the layout's slots and writes each one's id, building
 * history and six colour numbers under "VillageInfo". Load finds each slot again by its id in a
 * layout that must already hold its slots. It appends to the histories rather than replacing them,
 * so loading twice into one layout would double them.
 */
#include "kiln/base/JsonText.h"
#include "Village/VillageSceneDocument.h"

#include <algorithm>
#include <set>

#include <rapidjson/document.h>

#include "Helpers/JsonHelpers.h"
#include "Save/CloudSaveManager.h"
#include "Server/ServerJson.h"
#include "Village/VillageLayout.h"
#include "kiln/base/Log.h"

namespace {

using serverjson::member;

GLubyte channel(const rapidjson::Value& value)
{
    // The clamp comes before the cast because converting a double outside the byte's range is
    // undefined. 300 gives 255, -4 gives 0, and 127.9 loses its fraction and gives 127. The value
    // must already be known to be a number.
    return static_cast<GLubyte>(std::clamp(value.GetDouble(), 0.0, 255.0));
}

} // namespace

namespace VillageSceneDocument {

std::string DocumentName(int villageId)
{
    return "VillageScenes/villageSceneSave" + std::to_string(villageId) + ".orv";
}

bool Save(int villageId, const VillageLayout& layout)
{
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value info(rapidjson::kObjectType);
    info.AddMember("ID", villageId, allocator);
    rapidjson::Value slots(rapidjson::kArrayType);
    for (const auto& [id, slot] : layout.slots) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("SlotID", id, allocator);
        rapidjson::Value history(rapidjson::kArrayType);
        for (int entity : slot->entityHistory)
            history.PushBack(entity, allocator);
        // AddMember moves the array and leaves the local value null, so the history has to be
        // filled before this step.
        entry.AddMember("BuildingHistory", history, allocator);
        rapidjson::Value colors(rapidjson::kArrayType);
        // Load reads these by position: 0 to 2 are the primary red, green and blue, 3 to 5 the
        // secondary.
        for (const kiln::Color3B& color : {slot->primaryColor, slot->secondaryColor})
            for (GLubyte part : {color.r, color.g, color.b})
                colors.PushBack(static_cast<int>(part), allocator);
        entry.AddMember("Colors", colors, allocator);
        slots.PushBack(entry, allocator);
    }
    info.AddMember("Slots", slots, allocator);
    document.AddMember("VillageInfo", info, allocator);
    // Stored as text, with its zero byte.
    const std::string text = jsonToString(document, nullptr, true);
    return CloudSaveManager::getInstance()->writeSave(DocumentName(villageId), text.c_str(), -1) != 0;
}

SaveLoadOperationStatus Load(int villageId, VillageLayout& layout, bool lastActiveVillage)
{
    const std::string text = CloudSaveManager::getInstance()->readSave(DocumentName(villageId));
    if (text.empty())
        return SaveLoadOperationStatus::FileNotFound;
    rapidjson::Document document;
    kiln::parseJson(document, text);
    if (document.HasParseError())
        return SaveLoadOperationStatus::Failure;
    const rapidjson::Value* info = member(document, "VillageInfo");
    const rapidjson::Value* slots = info ? member(*info, "Slots") : nullptr;
    // A document that parses but holds no slot list still counts as loaded, so VillageScene::init
    // treats it as found.
    if (!slots || !slots->IsArray())
        return SaveLoadOperationStatus::Success;
    std::set<int> seen;
    for (const auto& entry : slots->GetArray()) {
        const rapidjson::Value* id = member(entry, "SlotID");
        MapSlotDefinition* slot = id && id->IsInt() ? layout.GetSlot(id->GetInt()) : nullptr;
        if (!slot)
            continue;
        // A slot given twice would build twice on one place: the first wins.
        if (!seen.insert(slot->id).second) {
            kiln::log("Village scene %d: slot %d saved twice, the first kept", villageId, slot->id);
            continue;
        }
        if (const rapidjson::Value* history = member(entry, "BuildingHistory"); history && history->IsArray())
            for (const auto& entity : history->GetArray()) {
                if (!entity.IsInt())
                    continue;
                const int built = entity.GetInt();
                // With lastActiveVillage false, a saved 17 enters the history as 182. The next
                // Save writes 182, and later loads leave it so.
                slot->entityHistory.push_back(built == kPortalEntity && !lastActiveVillage ? kFormerPortalEntity
                                                                                            : built);
            }
        const rapidjson::Value* colors = member(entry, "Colors");
        // The history is already appended here, so unusable colours cost the slot only its
        // colours.
        if (!colors || !colors->IsArray())
            continue;
        const auto list = colors->GetArray();
        // The size test runs first, since begin() + 6 would pass the end of a shorter list. Values
        // after the sixth are ignored.
        if (list.Size() < 6 || !std::all_of(list.begin(), list.begin() + 6, [](const auto& v) { return v.IsNumber(); })) {
            kiln::log("Village scene %d: slot %d has no six colour values, its colours kept", villageId, slot->id);
            continue;
        }
        slot->primaryColor = kiln::Color3B(channel(list[0]), channel(list[1]), channel(list[2]));
        slot->secondaryColor = kiln::Color3B(channel(list[3]), channel(list[4]), channel(list[5]));
    }
    return SaveLoadOperationStatus::Success;
}

} // namespace VillageSceneDocument
