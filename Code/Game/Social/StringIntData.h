#pragma once
// The record the leaderboard book (popup type 31) may be opened with: a
// royal quest's id to bring into view, and whether to explain it with its
// help bubble (not 0) or to bounce its first-place prize (0).
#include <string>

#include "UI/MWPopup.h"

class StringIntData : public PopupData {
public:
    StringIntData(std::string text, int value) : msText(std::move(text)), miValue(value) {}
    std::string msText;
    int miValue = 0;
};
