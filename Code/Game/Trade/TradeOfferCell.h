#pragma once
// One row of the trade offers popup: a small ship under the offer's
// countdown, a tile with what the player gives (icon and held/asked, or a
// currency and its amount) and gets (icon and amount), and the buy button.
// Built once and set up again for whatever offer it shows; the popup handles
// the touches and only asks the row whether a touch hits its button.
#include <map>
#include <string>
#include <vector>

#include "kiln/extensions/TableViewCell.h"

namespace kiln {
class Sprite;
} // namespace kiln
namespace SamAnim {
class SamAnimNode;
} // namespace SamAnim
class MWButton;
class MWCounter;
class TimerLabel;
struct TradeOfferDefinition;

class TradeOfferCell : public kiln::extension::TableViewCell {
public:
    static constexpr int kAffordableStyle = 2;
    static constexpr int kUnaffordableStyle = 5;
    static const kiln::Color3B kTimerNormal;
    static const kiln::Color3B kTimerWarning;

    static TradeOfferCell* create(const kiln::Size& size, std::map<int, int>* villageResources);
    ~TradeOfferCell() override;

    // False, changing nothing, without an offer or before the row is built.
    bool Setup(TradeOfferDefinition* offer, bool affordable, float remainingSeconds);
    bool IsTouchOnBuyButton(const kiln::Vec2& world) const;
    bool HighlightBuyButton(const kiln::Vec2& world);
    bool UnhighlightBuyButton(const kiln::Vec2& world);

    TradeOfferDefinition* GetOffer() const { return mpOffer; }
    TimerLabel* GetTimer() const { return mpTimer; }
    MWCounter* GetPriceCounter() const { return mpPriceCounter; }
    MWCounter* GetRewardCounter() const { return mpRewardCounter; }
    MWButton* GetBuyButton() const { return mpBuyButton; }
    kiln::Sprite* GetPriceIcon() const { return mpPriceIcon; }
    kiln::Sprite* GetRewardIcon() const { return mpRewardIcon; }
    SamAnim::SamAnimNode* GetShip() const { return mpShip; }
    const std::string& GetShipFile() const { return msShipFile; }

private:
    TradeOfferCell() = default;
    bool init(kiln::Size& size);
    void ShowPrice();
    void ShowReward();
    static std::string CurrencyImage(int currency, float& scale);
    void PlaceCounter(MWCounter*& counter, kiln::Sprite* icon, const char* text, int style);

    bool mbInitialised = false;
    std::map<int, int>* mpVillageResources = nullptr;
    TradeOfferDefinition* mpOffer = nullptr;
    TimerLabel* mpTimer = nullptr;
    MWCounter* mpPriceCounter = nullptr;
    MWCounter* mpRewardCounter = nullptr;
    MWButton* mpBuyButton = nullptr;
    kiln::Sprite* mpPriceIcon = nullptr;
    kiln::Sprite* mpRewardIcon = nullptr;
    std::vector<std::string> mShipAnimations;
    SamAnim::SamAnimNode* mpShip = nullptr;
    std::string msShipFile;
};
