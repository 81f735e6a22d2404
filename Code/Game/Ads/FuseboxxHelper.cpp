/*
 * Turns game happenings into analytics events, names the numbers in their payloads, and tells
 * which ad zone belongs to a change of scene. The Log methods build an event and HandOver gives it
 * to Fuseboxx; GetEventVariables later reads its payload through the table in EventKinds.
 * PreloadSceneAdZones queues the zones a scene can lead to, and the answers come back as events
 * that HandleEvent stores in mZones for IsAdZoneAvailable. The same listener logs tool purchases
 * and reports the size of the leaderboard.
 */
#include "Ads/FuseboxxHelper.h"

#include <algorithm>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxVariableData.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Server/ServerDataManager.h"
#include "kiln/base/Director.h"

namespace {
FuseboxxHelper* s_fuseboxxHelper = nullptr;

// The zones whose availability is tracked. Every zone GetTransitionAdZone can return must be
// listed here too, or IsAdZoneAvailable would stay false for it.
const char* const kFuseboxxZones[] = {"1f7a10cd", "7e5203e6", "2c33f4f3", "1e78ad5f", "22349e4e",
                                      "53aff6cc", "6dd6ace4", "2a5d3b68", "721b71ec", "5c816d16"};

// Used by both kinds 6 and 46, so a change here changes the two of them.
const std::vector<const char*> kFuseboxxFarmSavedKeys = {
    "Level", "Local level", "Max resource level", "Coins on map", "Runes on map", "Map on map", "Cost in runes",
    "Runes balance", "Closed village"};
const std::vector<const char*> kFuseboxxToolBoughtKeys = {"Cost coins", "Cost runes", "Used"};
const std::vector<const char*> kFuseboxxBuildingKeys = {"Level", "Cost", "Coins balance", "Runes balance"};

// Null without a director, and also when the running scene is not an MWScene.
MWScene* fuseboxxRunningScene()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
}
} // namespace

const std::vector<FuseboxxHelper::EventKind>& FuseboxxHelper::EventKinds()
{
    // A key's position is the index of its number in the payload, so the order must match the
    // payload's fields. An empty key holds the place of a field that is not sent: kind 13 sends
    // field 0 as "Player level" and leaves out field 1. Taking an empty key away would shift the
    // names after it. The kinds are looked up by number, not by position, so gaps such as 42 and
    // 48 do no harm.
    static const std::vector<EventKind> kinds = {
        {0, "Achievement gained", {"Number of started villages", "Player level"}},
        {1, "Badge completed", {"Number of started villages", "Level"}},
        {2, "Building painted", kFuseboxxBuildingKeys},
        {3, "Building moved", {"Level", "Cost", "Coins balance", "Runes balance", "Swapped"}},
        {4, "Building built",
         {"", "Cost coins", "Cost runes", "Bought for resource", "Bought for coins", "Bought for runes", ""}},
        {5, "Collection completed", {"Number of started villages", "Level", "Finished village", "Caravan"}},
        {6, "Farm saved", kFuseboxxFarmSavedKeys},
        {7, "Kingdom name changed", {"Level"}},
        {8, "Mine extra moves",
         {"Level", "Local level", "Max resource level", "Coin on map", "Rune on map", "Map on map", "Cost runes",
          "Number of moves", "Rune balance", "Closed village"}},
        {9, "Mine entry moves", {"Level", "Local level", "Cost coins", "Coins balance", "Closed village"}},
        {10, "Mine entry tier", {"Level", "Local level", "Runes spent", "Runes balance", "Tier", "Closed village"}},
        {11, "Level up", {"Rune balance", "Coins balance", "Number of started villages"}},
        {12, "Puzzle changed", {"Researched", "In almanac"}},
        {13, "Puzzle research started", {"Player level", ""}},
        {14, "Puzzle researched", {"Level", "Speedup cost"}},
        {15, "Puzzle discovered", {"Level", "Discovery cost", "Rare"}},
        {16, "Puzzle discovered", {"Level", "", "Rare", "Closed village"}},
        {17, "Resource bought", {"Cost"}},
        {18, "Resource sold", {"Cost"}},
        {19, "Tool bought", kFuseboxxToolBoughtKeys},
        {20, "Tool bought", {"Cost coins", "Cost runes", "Used", "Closed Village"}},
        {21, "Village finished",
         {"Level", "Local level", "Free workers", "Hired workers", "Runes balance", "Coins balance", "All challenges",
          "All buildings", "Renamed", "Any IAP bought", "Visits on farm", "Visits in mine", "Visits on sea", ""}},
        {22, "Bonus village started", {"Level", "Puzzles unlocked"}},
        {23, "IAP bought first time", {"Number of started villages", "Runes balance", "Level", "Special offer"}},
        {24, "Coins bought",
         {"Number of started villages", "Runes balance", "Coins balance", "Level", "Previous spender"}},
        {25, "Challenge completed", {"Mission", "Challenge", "Reward was from popup", "Closed village"}},
        {26, "IAP shop open", {"Any IAP bought", "Any coins bought", "Tabs changed"}},
        {27, "IAP Bought", {"Number of started villages", "Runes balance", "Level", "Previous spender", "Special offer"}},
        {28, "Coat of Arms changed", {"Level", "Number of started villages", "Colours changed"}},
        {29, "Challenge redraw", {"Cost runes", "Number of challenges", "Rune balance", "Level"}},
        {30, "Building built", {"Bought for resource", "Bought for coins", "Bought for runes", ""}},
        {31, "Puzzle changed first time", {"Player level", "Researched"}},
        {32, "Caravan challenge done", {"Level", "Cost runes", "Paid with runes"}},
        {33, "Sex choice", {"Chosen sex"}},
        {34, "Worker summoned", {"Cost runes"}},
        {35, "Tool used", {"Bought", "Royal quest", "Bought royal quest"}},
        {36, "Farm Double Moves", {"Level", "Free tool", "Cost runes", "Runes balance", "Closed village"}},
        {37, "Mine rune", {"Collected"}},
        {38, "Royal quest finished", {"Cancelled", "Failed", "Completed", "Completed less than max", "Awesome players"}},
        {39, "Royal quest played", {"Coins spent", "Runes spent"}},
        {40, "Castle built", {"Level"}},
        {41, "Currency gained",
         {"Achievement", "Badge", "Level up", "Buildings", "Villages", "Castle", "Royal quests", "Challenges",
          "Puzzles", "Resource Sold", "Inapp", "End village", "Treasure chests", "Collection completed", "Ad reward",
          "Daily reward"}},
        {43, "Gift", {"Magical tool"}},
        {44, "Social interactions", {"Level"}},
        {45, "Rate game", {"Level"}},
        {46, "Sea saved", kFuseboxxFarmSavedKeys},
        {47, "Tools boosters", {"Influence cost"}},
        {49, "Tutorial completed", {"Seconds played", "Level", "Local level", "Number of started villages"}},
        {50, "Gold spent", {"Currency spent"}},
        {51, "Runes spent", {"Currency spent"}},
        {52, "Influence spent", {"Currency spent"}},
        {53, "Gold gained", {"Currency gained"}},
        {54, "Runes gained", {"Currency gained"}},
        {55, "Influence gained", {"Currency gained"}},
        {56, "Village shared", {}},
        {57, "Kingdom shared", {}},
        {58, "Buy more button clicked", {}},
        {59, "iCloud button clicked", {}},
        {60, "Ad viewed", {"Is village closed?"}},
        {61, "Royal Quest Notification", {}},
        {62, "Trade offer redraw", {"Runes spent", "Coins spent", "Influence spent"}},
    };
    return kinds;
}

std::map<std::string, int64_t> FuseboxxHelper::GetEventVariables(const FuseboxxEvent& event)
{
    std::map<std::string, int64_t> out;
    // An event with no payload, or with one of another class, yields an empty map, as do an
    // unknown kind and kind 61.
    const auto* payload = dynamic_cast<const FuseboxxFieldData*>(event.variables.get());
    if (!payload)
        return out;
    const std::vector<EventKind>& kinds = EventKinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const EventKind& k) { return k.type == event.eventType; });
    if (kind == kinds.end() || event.eventType == 61)
        return out;
    const std::vector<int64_t>& f = payload->fields;
    // A payload shorter than its key list reads as 0 in the absent places instead of past the end.
    auto field = [&f](size_t i) { return i < f.size() ? f[i] : int64_t{0}; };
    const std::string& parameter = event.parameterName;
    // These kinds send names that depend on the parameter or on the values, which the table alone
    // cannot express. The parameter names are compared exactly, capitals included: kind 12 expects
    // "Puzzle name" and kind 15 "Puzzle Name".
    switch (event.eventType) {
    case 12:
        out["Researched"] = field(0);
        if (parameter == "Puzzle name")
            out["In almanac"] = field(1);
        return out;
    case 14:
        out["Level"] = field(0);
        // Derived from the cost, not a field of its own. A cost of 30 sends "For runes" 1 and
        // "Speedup cost" 30; a cost of 0 sends "For runes" 0 and no cost.
        out["For runes"] = field(1) > 0 ? 1 : 0;
        if (field(1) >= 1)
            out["Speedup cost"] = field(1);
        return out;
    case 15:
        out["Level"] = field(0);
        // The rarity is field 2; field 1 is the cost, which goes out only with the puzzle's name.
        out["Rare"] = field(2);
        if (parameter == "Puzzle Name") {
            out["For runes"] = field(1) > 0 ? 1 : 0;
            out["Discovery cost"] = field(1);
        }
        return out;
    case 27:
        // The first four names come from the table; the fifth is left out when the event is about
        // its source or its scene.
        for (size_t i = 0; i < 4; ++i)
            out[kind->keys[i]] = field(i);
        if (parameter != "Source" && parameter != "Scene")
            out["Special offer"] = field(4);
        return out;
    case 47:
        // The same field goes out under one of two names, depending on what the parameter
        // describes.
        out[parameter == "Tool name" ? "Over max" : "Influence cost"] = field(0);
        return out;
    case 60:
        if (parameter == "Village ID")
            out["Is village closed?"] = field(0);
        return out;
    case 62:
        // Currencies that were not spent are left out: the fields 0, 50 and 0 send only "Coins
        // spent" with 50.
        for (size_t i = 0; i < 3; ++i)
            if (field(i) > 0)
                out[kind->keys[i]] = field(i);
        return out;
    default:
        break;
    }
    // The plain case: each key takes the field at its own index, and empty keys are skipped.
    for (size_t i = 0; i < kind->keys.size(); ++i)
        if (kind->keys[i][0] != '\0')
            out[kind->keys[i]] = field(i);
    return out;
}

void FuseboxxHelper::Log(const std::string& name, const std::string& parameterName,
                         const std::string& parameterValue, int eventType, IFuseboxxVariableData* variables)
{
    // The payload belongs to the event from here on, so a caller must pass a new one to each call.
    HandOver(new FuseboxxEvent(name, parameterName, parameterValue, eventType, variables));
}

void FuseboxxHelper::Log(const std::string& name, const std::string& parameterName, int eventType,
                         IFuseboxxVariableData* variables, float value)
{
    HandOver(new FuseboxxEvent(name, parameterName, eventType, variables, value));
}

void FuseboxxHelper::HandOver(FuseboxxEvent* event)
{
    // Takes the event either way: Fuseboxx owns it after LogEvent, and without a Fuseboxx it is
    // deleted here with its payload.
    if (Fuseboxx* fuseboxx = Fuseboxx::IsEnabled() ? Fuseboxx::getInstance() : nullptr)
        fuseboxx->LogEvent(event);
    else
        delete event;
}

// ---- ad zones

std::string FuseboxxHelper::GetTransitionAdZone(int left, int entered)
{
    // A scene kind runs from 0 to 5, but 0 is accepted only as the scene left. Anything else gives
    // an empty string, which means no ad zone.
    if (entered < 1 || entered > 5 || left < 0 || left > 5)
        return {};
    // Leaving kind 0 gives one zone whatever is entered.
    if (left == 0)
        return "1f7a10cd";
    const bool toBoard = entered >= 3;
    // Kinds 1 and 2 share a zone for each board they enter: 1 to 4 and 2 to 4 give the same one.
    // Between themselves each direction has its own, and staying in the same kind has none. A
    // board has one zone for going back to 1 or 2, and none for going to a board.
    switch (left) {
    case 1:
    case 2:
        if (entered == 3)
            return "6dd6ace4";
        if (entered == 4)
            return "2a5d3b68";
        if (entered == 5)
            return "721b71ec";
        if (left == entered)
            return {};
        return left == 1 ? "2c33f4f3" : "7e5203e6";
    case 3:
        return toBoard ? std::string() : "1e78ad5f";
    case 4:
        return toBoard ? std::string() : "22349e4e";
    // Only kind 5 arrives here, since the range was checked at the top.
    default:
        return toBoard ? std::string() : "53aff6cc";
    }
}

void FuseboxxHelper::PreloadSceneAdZones(int sceneKind)
{
    std::vector<std::string> zones;
    // Tries every scene that could come next and keeps each zone once. From kind 3, entering 1 or
    // 2 gives the same zone, so one query is queued; from kind 1 there are four.
    for (int entered = 0; entered <= 5; ++entered) {
        const std::string zone = GetTransitionAdZone(sceneKind, entered);
        if (!zone.empty() && std::find(zones.begin(), zones.end(), zone) == zones.end())
            zones.push_back(zone);
    }
    if (Fuseboxx* fuseboxx = Fuseboxx::getInstance())
        for (const std::string& zone : zones)
            fuseboxx->QueueAdQuery(zone, true);
}

bool FuseboxxHelper::IsAdZoneAvailable(const std::string& zone)
{
    if (!s_fuseboxxHelper)
        return false;
    // A zone counts as unavailable until an answer has said otherwise, and so does one that is not
    // tracked.
    const auto it = s_fuseboxxHelper->mZones.find(zone);
    return it != s_fuseboxxHelper->mZones.end() && it->second;
}

std::string FuseboxxHelper::GetCurrencyName(int currencyType)
{
    // The numbers are those Fuseboxx uses for ad rewards, where currency 1 arrives under the name
    // "Money".
    switch (currencyType) {
    case 1:
        return "Gold";
    case 2:
        return "Runes";
    case 3:
        return "Influence";
    default:
        return {};
    }
}

// ---- the listener

void FuseboxxHelper::create()
{
    if (!s_fuseboxxHelper)
        s_fuseboxxHelper = new FuseboxxHelper();
}

void FuseboxxHelper::destroy()
{
    delete s_fuseboxxHelper;
    s_fuseboxxHelper = nullptr;
}

FuseboxxHelper* FuseboxxHelper::getInstance()
{
    return s_fuseboxxHelper;
}

FuseboxxHelper::FuseboxxHelper()
{
    RegisterEventTypes();
    // The entries must exist from the start, because HandleEvent updates known zones and adds
    // none.
    for (const char* zone : kFuseboxxZones)
        mZones[zone] = false;
}

FuseboxxHelper::~FuseboxxHelper()
{
    // Keeps the dispatcher from calling a listener that has been deleted.
    removeEventListenerFromAllTypes(this);
}

void FuseboxxHelper::RegisterEventTypes()
{
    addEventListener(this, kORVEventToolBoughtGold);
    addEventListener(this, kORVEventToolBought);
    addEventListener(this, kORVEventAdsAvailable);
    // These two events serve only the report to the service, so they are not needed when it is
    // off.
    if (Fuseboxx::IsEnabled()) {
        addEventListener(this, kORVEventFriendsListRefreshed);
        addEventListener(this, kORVEventLeaderboardsRefreshed);
    }
}

bool FuseboxxHelper::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    switch (event->GetType()) {
    case kORVEventToolBought:
    case kORVEventToolBoughtGold:
        LogToolBought(event);
        break;
    case kORVEventAdsAvailable:
        if (const auto* data = event->GetDataAs<AdAvailabilityData>()) {
            // Looked up with find, since indexing would add an entry for a zone outside the list.
            const auto it = mZones.find(data->mZone);
            if (it != mZones.end())
                it->second = data->mAvailable;
        }
        break;
    case kORVEventFriendsListRefreshed:
    case kORVEventLeaderboardsRefreshed:
        // Only a refresh that carries true is counted; a missing payload is ignored like a false
        // one.
        if (const auto* data = event->GetDataAs<ORVEventData<bool>>(); data && data->GetValue())
            if (ServerDataManager* server = ServerDataManager::getInstance()) {
                const auto& board = server->getLeaderboardData(true);
                Fuseboxx* fuseboxx = Fuseboxx::getInstance();
                // An empty leaderboard sends nothing instead of a 0.
                if (!board.empty() && fuseboxx)
                    fuseboxx->RegisterCustomEventWithInt(1, static_cast<int>(board.size()));
            }
        break;
    default:
        break;
    }
    return false;
}

// One purchase is logged three times with the same numbers, once each by tool, by scene and by
// village.
void FuseboxxHelper::LogToolBought(const ORVEvent* event)
{
    const auto* data = event->GetDataAs<ToolBoughtData>();
    if (!data || !data->mTool)
        return;
    const EntityDefinition* tool = data->mTool;
    int coins = 0, runes = 0;
    // Only this event type carries a price into the log; for the other, both costs stay 0. The
    // price goes under coins when the tool's currency is 1 and under runes otherwise.
    if (event->GetType() == kORVEventToolBoughtGold) {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        const int price = definitions ? definitions->GetBoardToolPrice(tool) : 0;
        (tool->priceCurrency == 1 ? coins : runes) = price;
    }
    const Profile* profile = Profile::getInstance();
    MWScene* scene = fuseboxxRunningScene();
    // Village 0 stands for none, also when there is no profile.
    int village = profile ? profile->CurrentVillage : 0;
    // Caravan and royal-quest boards belong to no village.
    if (scene && scene->GetSceneKind() >= 3 && !scene->GetVillageDefinition())
        village = 0;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const VillageDefinition* record = definitions ? definitions->GetVillageDefinition(village) : nullptr;
    // Village states 3 and 4 both count as closed; with no record the village counts as open.
    const bool closed = record && (record->GetVillageState() == 3 || record->GetVillageState() == 4);
    const bool used = data->mFlag;
    // Each call gets its own payload, because each event deletes the one it holds.
    Log("Tool bought", "Tool Name", tool->nameKey, 19, new FuseboxxToolBoughtData{coins, runes, used});
    Log("Tool bought", "Scene", scene ? scene->GetSceneName() : std::string(), 19,
        new FuseboxxToolBoughtData{coins, runes, used});
    // Kind 20 differs from 19 by its fourth number, the closed flag. The village number travels as
    // a float and is written without decimals, so village 7 is sent as "7".
    Log("Tool bought", "Village ID", 20, new FuseboxxToolBoughtVillageData{coins, runes, used, closed},
        static_cast<float>(village));
}
