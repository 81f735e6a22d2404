#pragma once
// Detects the device values of Settings. On this host the phone's machine
// name, screen scale, interface idiom and screen size come from the run
// options (SetHostValues); what is not given keeps the host's own values.
#include <optional>
#include <string>

namespace host {
struct RunOptions;
}

class DeviceInfo {
public:
    enum class Idiom { None, Phone, Pad };

    struct HostValues {
        std::string machine;     // the uname machine field unless given
        float scale = 1.f;       // main screen scale
        Idiom idiom = Idiom::None;
        float screenWidth = 960.f; // main screen bounds in points
        float screenHeight = 640.f;
    };

    static DeviceInfo* getInstance();

    // The run's device values (from --device-machine, --device-scale,
    // --device-idiom and --device-screen).
    static void SetHostValues(const host::RunOptions& options);
    static void SetHostValues(const HostValues& values);
    static const HostValues& GetHostValues();

    // Sets the performance class, device kind and screen class of Settings.
    void DetectDevice();

    static int PerformanceClassOf(const std::string& machine);
    static int DeviceKindOf(Idiom idiom, float screenWidth, float screenHeight);
    static int ScreenClassOf(float scale);
};
