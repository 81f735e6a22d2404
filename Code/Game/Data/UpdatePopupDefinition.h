#pragma once
// A what's-new note (Config/updatepopup.csv).
#include <string>

struct UpdatePopupDefinition {
    int id = 0;
    bool shown = false;
    std::string keyPrefix;
};
