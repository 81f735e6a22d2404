/*
 * Holds one product's table values and works out from the active flag and an override whether it
 * is enabled.
 */
#pragma once
// A shop product (Config/inapps.csv).
#include <array>
#include <string>
#include <vector>

struct InAppReward {
    int kind = 0;
    int type = 0;
    int value = 0;
};

struct InAppDefinition {
    // An override of -1 leaves the decision to active. Any other value wins over it: 0 disables an
    // active product, 1 enables an inactive one.
    bool IsEnabled() const { return (enabledOverride == -1 && active) || (enabledOverride != -1 && enabledOverride != 0); }

    int id = 0;
    int category = 0;
    int priority = 0;
    std::vector<int> unlocked_in_village;
    int sale = 0;
    std::vector<InAppReward> param1;
    std::string param2;
    int original_price = 0;
    std::string currencyCode;
    bool active = false;
    bool downloadable = false;
    bool best = false;
    bool popular = false;
    std::string desc;
    std::vector<std::string> png_filename;
    std::vector<std::string> bonus_png;
    std::string productIdentifier;
    std::array<std::string, 7> furtherTexts;
    int enabledOverride = -1;
    std::string idText;
};
