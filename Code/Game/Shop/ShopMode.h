#pragma once
// The in-game shop's categories; also the payload of the shop-mode-changed
// event.
enum ShopMode : int {
    kShopModeNone = 0,
    kShopModeBuildings = 1,
    kShopModeWorkers = 2,
    kShopModeTools = 3,
    kShopModeResourceMarket = 4,
    kShopModeCastle = 5,
};
