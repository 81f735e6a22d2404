#pragma once
// The engine's application object. The game's application class derives from
// it; the one instance is made first at start-up and reached as a singleton.
//
// Start-up order: construct the application, Director::createInstance, make
// the GL view and hand it to the director, then run(), which calls the
// game's applicationDidFinishLaunching and starts the display link.
//
// The device's answers come from the host: the preferred language from the
// user defaults' "AppleLanguages" (else the environment's languages), the
// device kind from MARLWICK_DEVICE ("pad" for a tablet, anything else or
// nothing for a phone), URLs through the host's opener (http and https only).
#include <string>

#include "kiln/platform/ApplicationProtocol.h"

namespace host {
class UrlOpener;
class UserDefaults;
} // namespace host

namespace kiln {

class Application : public ApplicationProtocol {
public:
    // Registers this object as the singleton.
    Application();
    // Clears the singleton.
    ~Application() override;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Null before the application is constructed and after it is destroyed.
    static Application* getInstance();

    // applicationDidFinishLaunching, then the main loop when it succeeded.
    // Always 0.
    int run();

    // Turns the director's frame interval into display-link refreshes.
    void setAnimationInterval(double interval) override;
    LanguageType getCurrentLanguage() override;
    // The first two letters of the preferred language's code ("de" for
    // de-CH), in a buffer the next call overwrites.
    const char* getCurrentLanguageCode() override;
    Platform getTargetPlatform() override;
    // The region of the player's locale ("DE"); empty when it has none.
    static std::string getCurrentRegionCode();
    // False for an empty text and for an address the host refuses.
    bool openURL(const std::string& url) override;
    // Told the GL view's new size after a rotation; nothing to do here.
    virtual void screenSizeChanged(int width, int height) {}

    // The language of a preferred-language identifier such as "zh-Hant-TW".
    static LanguageType languageOfIdentifier(const std::string& identifier);
    // The identifier's language code: "pt" for "pt-BR".
    static std::string languageCodeOf(const std::string& identifier);

    // Where the answers come from: the standard user defaults file and a
    // launching URL opener unless others are put in place (tests do);
    // null goes back to the standard ones. Not owned.
    static void setUserDefaults(host::UserDefaults* userDefaults);
    static void setUrlOpener(host::UrlOpener* urlOpener);

private:
    // The most preferred language identifier; "en" when there is none.
    static std::string preferredLanguage();
};

} // namespace kiln
