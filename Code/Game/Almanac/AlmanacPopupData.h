#pragma once
// The record of the almanac popups: type 17 (the player's own book) and 18
// (a friend's book). The friend's kingdom record is copied by the book; the
// village is the one the book was opened in (null on the kingdom map and in
// a friend's book).
#include "UI/MWPopup.h"

class ServerUserKingdomData;
class VillageDefinition;

class AlmanacPopupData : public PopupData {
public:
    explicit AlmanacPopupData(VillageDefinition* village, ServerUserKingdomData* friendData = nullptr)
        : mpFriendData(friendData), mpVillage(village)
    {
    }

    ServerUserKingdomData* mpFriendData = nullptr;
    VillageDefinition* mpVillage = nullptr;
};
