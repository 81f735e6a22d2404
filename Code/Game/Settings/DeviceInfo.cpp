/*
 * Sorts the device into a performance class, a kind and a screen class and stores the three
 * numbers in Settings. The inputs sit in one static object that starts with the host's own values
 * and is replaced as a whole by SetHostValues. DetectDevice reads them only when called, so values
 * set afterwards need another call to reach Settings.
 */
#include "Settings/DeviceInfo.h"

#include <algorithm>
#include <sys/utsname.h>

#include "Host/RunOptions.h"
#include "Settings/Settings.h"

namespace {

DeviceInfo::HostValues defaultHostValues()
{
    DeviceInfo::HostValues values;
    struct utsname name {};
    if (uname(&name) == 0)
        values.machine = name.machine;
    return values;
}

DeviceInfo::HostValues& hostValues()
{
    static DeviceInfo::HostValues values = defaultHostValues();
    return values;
}

} // namespace

DeviceInfo* DeviceInfo::getInstance()
{
    static DeviceInfo instance;
    return &instance;
}

void DeviceInfo::SetHostValues(const host::RunOptions& options)
{
    // Starts from the defaults and not from the values in force, so an option left out now undoes
    // what an earlier call set.
    HostValues values = defaultHostValues();
    if (options.deviceMachine)
        values.machine = *options.deviceMachine;
    if (options.deviceScale)
        values.scale = *options.deviceScale;
    if (options.deviceIdiom)
        values.idiom = *options.deviceIdiom == "pad" ? Idiom::Pad
            : *options.deviceIdiom == "phone"        ? Idiom::Phone
                                                     : Idiom::None;
    if (options.deviceScreen) {
        values.screenWidth = options.deviceScreen->first;
        values.screenHeight = options.deviceScreen->second;
    }
    SetHostValues(values);
}

void DeviceInfo::SetHostValues(const HostValues& values)
{
    hostValues() = values;
}

const DeviceInfo::HostValues& DeviceInfo::GetHostValues()
{
    return hostValues();
}

int DeviceInfo::PerformanceClassOf(const std::string& machine)
{
    // Matched by prefix: "iPhone3,1" gives 2 and "iPhone5,2" gives 3. A name on neither list, such
    // as "iPhone10,1" or a desktop machine's, falls through to 4.
    for (const char* prefix : {"iPhone3", "iPod4,1", "iPad2"})
        if (machine.starts_with(prefix))
            return 2;
    for (const char* prefix : {"iPhone4", "iPod5", "iPhone5", "iPhone6", "iPad3"})
        if (machine.starts_with(prefix))
            return 3;
    return 4;
}

int DeviceInfo::DeviceKindOf(Idiom idiom, float screenWidth, float screenHeight)
{
    if (idiom == Idiom::Pad)
        return 3;
    // Taking the longer side makes the answer independent of orientation: 414 by 736 and 736 by
    // 414 both give 2.
    return std::max(screenWidth, screenHeight) == 736.f ? 2 : 1;
}

int DeviceInfo::ScreenClassOf(float scale)
{
    // There is no class 2 here: a scale of 1.5 gives 1, and 2 or 3 gives 3.
    return scale >= 2.f ? 3 : 1;
}

void DeviceInfo::DetectDevice()
{
    // Settings must have been created first; otherwise nothing is detected or remembered.
    Settings* settings = Settings::getInstance();
    if (!settings)
        return;
    const HostValues& values = hostValues();
    settings->miDevicePerformanceClass = PerformanceClassOf(values.machine);
    settings->miDeviceKind = DeviceKindOf(values.idiom, values.screenWidth, values.screenHeight);
    settings->miScreenClass = ScreenClassOf(values.scale);
}
