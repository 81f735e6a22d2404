#pragma once
// What the engine asks of the application object: its start-up, its trips
// to the background and back, the frame pace, and the device's language,
// kind and URL opening.
#include <string>

namespace kiln {

// The device's preferred language. The numbers are stored and compared by
// the game: they must not change.
enum class LanguageType {
    ENGLISH = 0,
    CHINESE = 1, // simplified
    TRADITIONAL_CHINESE = 2,
    FRENCH = 3,
    ITALIAN = 4,
    GERMAN = 5,
    SPANISH = 6,
    DUTCH = 7,
    RUSSIAN = 8,
    KOREAN = 9,
    JAPANESE = 10,
    HUNGARIAN = 11,
    PORTUGUESE = 12,
    ARABIC = 13,
    NORWEGIAN = 14,
    POLISH = 15,
    TURKISH = 16,
};

class ApplicationProtocol {
public:
    enum class Platform {
        IPHONE = 4,
        IPAD = 5,
    };

    virtual ~ApplicationProtocol() = default;

    // The game's start-up: design resolution, frame interval, first scene.
    // False starts no main loop.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    virtual void setAnimationInterval(double interval) = 0;
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
    virtual bool openURL(const std::string& url) = 0;
};

} // namespace kiln
