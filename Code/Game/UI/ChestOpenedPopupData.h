#pragma once
// The record a board fills when a chest opens: the treasure, and for a
// collection item its collection and index.
#include "UI/MWPopup.h"

struct TreasureDefinition;
class CollectionDefinition;

class ChestOpenedPopupData : public PopupData {
public:
    ChestOpenedPopupData(TreasureDefinition* treasure, CollectionDefinition* collection, int itemIndex, int boardMode)
        : mpTreasure(treasure)
        , mpCollection(collection)
        , miItemIndex(itemIndex)
        , miBoardMode(boardMode)
    {
    }

    TreasureDefinition* mpTreasure = nullptr;
    CollectionDefinition* mpCollection = nullptr;
    int miItemIndex = -1;
    int miBoardMode = 0;
};
