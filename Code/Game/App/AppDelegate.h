#pragma once
// The game's application: at launch it seeds the random source, checks the
// save checksum table, sets the design resolution from the screen's aspect,
// runs the first loading step, sets the frame rate from the battery setting
// and runs the splash. It follows the app to the background and back, and
// its destructor tears the game down in a fixed order.
#include <cstdint>
#include <optional>

#include "kiln/platform/Application.h"

class AppDelegate : public kiln::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // 1/30 s when the battery mode is 2, else 1/60 s.
    static double FrameIntervalForBatteryMode(int batteryMode);

    // The seed the launch uses (else the clock); set before run.
    void SetRandomSeed(std::optional<uint32_t> seed) { mSeed = seed; }
    bool IsInBackground() const { return mbInBackground; }

private:
    // Hands the save store what it needs of the game: the storage setting
    // and the way back to the main menu.
    static void ConnectSaveStore();

    std::optional<uint32_t> mSeed;
    bool mbInBackground = false;
};
