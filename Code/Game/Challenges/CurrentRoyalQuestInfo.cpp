/*
 * Keeps the single record in a function-local static, which Get fills on demand and Destroy
 * empties, so a later Get starts with a blank record.
 */
#include "Challenges/CurrentRoyalQuestInfo.h"

namespace {

std::unique_ptr<CurrentRoyalQuestInfo>& currentRoyalQuestInfoHolder()
{
    static std::unique_ptr<CurrentRoyalQuestInfo> info;
    return info;
}

} // namespace

CurrentRoyalQuestInfo* CurrentRoyalQuestInfo::Get()
{
    auto& info = currentRoyalQuestInfoHolder();
    if (!info)
        info = std::make_unique<CurrentRoyalQuestInfo>();
    return info.get();
}

void CurrentRoyalQuestInfo::Destroy()
{
    currentRoyalQuestInfoHolder().reset();
}
