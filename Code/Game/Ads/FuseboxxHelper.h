#pragma once
// The catalogue of what the game reports to the ads and analytics service:
// the event kinds (name, parameter, payload and the named numbers each
// sends), the ad zone of every scene-to-scene transition and which zones
// have an ad ready, the currency names, and the reason texts the features
// pass with currency changes. It reports tool purchases and the size of the
// friends leaderboard itself.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"

class FuseboxxEvent;
class IFuseboxxVariableData;

class FuseboxxHelper : public ORVEventListener {
public:
    // The rewarded ad of the village's bonus drops.
    static constexpr const char* kVillageRewardedAdZone = "5c816d16";
    static constexpr const char* kCrossPromoImageKey = "cross_promo_image";
    static constexpr const char* kCrossPromoLinkKey = "cross_promo_link";
    static constexpr const char* kCrossPromoAppSchemeKey = "cross_promo_app_scheme";

    static void create();
    static void destroy();
    static FuseboxxHelper* getInstance();

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    static bool IsAdZoneAvailable(const std::string& zone);
    // Scene kinds: 0 main menu, 1 kingdom, 2 village, 3 farm, 4 mine, 5 sea.
    static std::string GetTransitionAdZone(int sceneKindLeft, int sceneKindEntered);
    static void PreloadSceneAdZones(int sceneKind);
    static std::string GetCurrencyName(int currencyType);
    static std::map<std::string, int64_t> GetEventVariables(const FuseboxxEvent& event);

    // A feature's event, built where it happens and handed to the manager
    // (dropped, with its payload, when there is no manager).
    static void Log(const std::string& name, const std::string& parameterName, const std::string& parameterValue,
                    int eventType, IFuseboxxVariableData* variables = nullptr);
    static void Log(const std::string& name, const std::string& parameterName, int eventType,
                    IFuseboxxVariableData* variables, float value);

    // The kinds the catalogue knows, with the keys of their payload fields
    // in order ("" for a field that is carried but not sent).
    struct EventKind {
        int type;
        const char* name;
        std::vector<const char*> keys;
    };
    static const std::vector<EventKind>& EventKinds();

    const std::map<std::string, bool>& GetZones() const { return mZones; }

private:
    FuseboxxHelper();
    ~FuseboxxHelper() override;
    static void HandOver(FuseboxxEvent* event);
    void LogToolBought(const ORVEvent* event);

    std::map<std::string, bool> mZones;
};
