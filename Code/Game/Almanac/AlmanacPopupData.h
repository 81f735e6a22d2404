#pragma once
// The record of the almanac popups: type 17 (the player's own book) and 18
// (a friend's book). The friend's kingdom record is copied by the book; the
// village is the one the book was opened in (null on the kingdom map and in
// a friend's book).
#include <memory>

#include "Server/ServerUserKingdomData.h"
#include "UI/MWPopup.h"

class VillageDefinition;

class AlmanacPopupData : public PopupData {
public:
    explicit AlmanacPopupData(VillageDefinition* village, ServerUserKingdomData* friendData = nullptr)
        : mpFriendData(friendData), mpVillage(village)
    {
    }

    // A friend's book with the record's own copy of the friend, for a
    // request that may wait in the scene's queue longer than its asker lives.
    static AlmanacPopupData* ForFriend(const ServerUserKingdomData& friendData)
    {
        auto* data = new AlmanacPopupData(nullptr);
        data->mpOwnFriendData = std::make_unique<ServerUserKingdomData>(friendData);
        data->mpFriendData = data->mpOwnFriendData.get();
        return data;
    }

    ServerUserKingdomData* mpFriendData = nullptr;
    VillageDefinition* mpVillage = nullptr;

private:
    std::unique_ptr<ServerUserKingdomData> mpOwnFriendData;
};
