#pragma once

#include <filesystem>
#include <system_error>

#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace gametest {

// A new store account: the in-app layer goes, and with it the simulated
// store's journal of unfinished transactions and the account's purchases.
inline void forgetTheStore()
{
    InApp::destroy();
    IAPHelper::destroy();
    std::error_code ignored;
    std::filesystem::remove_all(kiln::FileUtilsApple::fileLocations().homeFolder() / "Store", ignored);
}

// The process ends without a word to the store: what it has not been told is
// finished stays in its journal.
inline void quitWithoutFinishing()
{
    InApp::destroy();
    IAPHelper::destroy();
}

} // namespace gametest
