#pragma once
// What the map gives the caravan popup when the caravan is tapped at a
// roadblock: how far the journey is, its length, the caravan's kind and the
// roadblock's caravan record.
#include "UI/MWPopup.h"

class CaravanDefinition;

struct CaravanPopupData : PopupData {
    CaravanPopupData(int obstaclesPassed, int obstacleCount, bool wagon, CaravanDefinition* caravan)
        : miObstaclesPassed(obstaclesPassed), miObstacleCount(obstacleCount), mbWagon(wagon), mpCaravan(caravan)
    {
    }
    int miObstaclesPassed;
    int miObstacleCount;
    bool mbWagon;
    CaravanDefinition* mpCaravan;
};
