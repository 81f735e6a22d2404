/*
 * Stores a museum collection as given and works out what its reward is worth at the moment of
 * asking.
 */
#include "Data/CollectionDefinition.h"

#include "Data/ExperienceBonus.h"

CollectionDefinition::CollectionDefinition(int id_, int chestImageNumber_, int boardType_, int museumOrder_,
                                           std::string nameKey_, std::vector<std::string> itemFrames_,
                                           std::vector<int> itemZOrders_, float rewardValue_, int rewardType_,
                                           int rewardId_, bool assembled_, std::vector<int> villageIds_)
    : id(id_), chestImageNumber(chestImageNumber_), boardType(boardType_), museumOrder(museumOrder_),
      nameKey(std::move(nameKey_)), itemFrames(std::move(itemFrames_)), itemZOrders(std::move(itemZOrders_)),
      rewardType(rewardType_), rewardId(rewardId_), rewardValue(rewardValue_), assembled(assembled_),
      villageIds(std::move(villageIds_))
{
}

float CollectionDefinition::GetRewardValue() const
{
    // The stored value stays unboosted and the bonus is applied on each call, so a later change of
    // the bonus shows up without reloading, and it is not applied twice.
    return rewardType == 4 ? WithExperienceBonus(rewardValue) : rewardValue;
}
