/*
 * Holds the plain values of one trade offer, with the cost and the reward each given as id, amount
 * and kind.
 */
#pragma once
// A sea-trade offer (Config/trade_port.csv): what the player gives and gets.
#include <string>

#include "Data/TableReader.h"

struct TradeOfferDefinition {
    // The IdText member hides the function of the same name, hence the :: in front; id 7 is stored
    // as 007.
    TradeOfferDefinition(int id, int offerGroup, int duration, int weight, int costId, int costAmount, int costKind,
                         int rewardId, int rewardAmount, int rewardKind)
        : Id(id), IdText(::IdText(id)), OfferGroup(offerGroup), Duration(duration), Weight(weight), CostId(costId),
          CostAmount(costAmount), CostKind(costKind), RewardId(rewardId), RewardAmount(rewardAmount),
          RewardKind(rewardKind)
    {
    }
    int Id;
    std::string IdText;
    int OfferGroup;
    int Duration;
    int Weight;
    int CostId;
    int CostAmount;
    int CostKind;
    int RewardId;
    int RewardAmount;
    int RewardKind;
};
