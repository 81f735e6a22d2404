/*
 * Hands a picture from the Documents folder to Twitter's compose sheet or to Instagram's open-in
 * menu and reports whether it was sent. The managers are created on first use and forward to the
 * iOS classes, whose constructors set up the shared sheets. Both services find their text by a key
 * made from the picture's file name. A sheet that opens answers later through its callback, while
 * a refusal is answered before shareImage returns.
 */
#include "Social/ShareServices.h"

#include <cstdio>
#include <filesystem>

#include "Host/FileLocations.h"
#include "Host/ShareSheets.h"
#include "Localisation/LocalisationManager.h"
#include "Social/MainLoopQueue.h"
#include "kiln/base/Log.h"
#include "kiln/platform/ios/FileUtilsApple.h"

namespace {

// Expects a relative name: joining an absolute path with / would discard the Documents folder.
std::filesystem::path sharedPicturePath(const std::string& imageFile)
{
    return kiln::FileUtilsApple::fileLocations().documentsFolder() / imageFile;
}

// Without a localisation manager the key itself becomes the text.
std::string shareText(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key.c_str()) : key;
}

// Called by both service constructors, so the sheets are ready whichever service comes first; a
// second call sets the same values again.
void prepareShareSheets()
{
    host::ShareSheets& sheets = host::ShareSheets::shared();
    sheets.answers().setMainLoopQueue(queueOnMainLoop);
    sheets.setSharedFolder(kiln::FileUtilsApple::fileLocations().homeFolder() / "SharedPictures");
}

std::unique_ptr<TwitterManager>& twitterManagerInstance()
{
    static std::unique_ptr<TwitterManager> instance;
    return instance;
}

std::unique_ptr<InstagramManager>& instagramManagerInstance()
{
    static std::unique_ptr<InstagramManager> instance;
    return instance;
}

} // namespace

TwitterIOS::TwitterIOS()
{
    prepareShareSheets();
}

void TwitterIOS::shareImage(const std::string& imageFile, std::function<void(bool)> onResult)
{
    // The sheet's first text is the one whose key is the picture's name.
    const bool opened = host::ShareSheets::shared().composeTwitter(sharedPicturePath(imageFile), imageFile,
                                                                    shareText(imageFile), [onResult](bool sent) {
                                                                        if (onResult)
                                                                            onResult(sent);
                                                                    });
    // The callback above serves a sheet that opened; one that did not is answered here.
    if (!opened && onResult)
        onResult(false);
}

InstagramIOS::InstagramIOS()
{
    prepareShareSheets();
}

bool InstagramIOS::isInstagramInstalled()
{
    return host::ShareSheets::shared().canOpenInstagram();
}

void InstagramIOS::shareImage(const std::string& imageFile, std::function<void(bool)> onResult)
{
    // Captures onResult by reference, which holds because it is only called before shareImage
    // returns. The menu's callback further down outlives this call and therefore copies it.
    auto refuse = [&onResult](const char* line) {
        kiln::log("%s", line);
        if (onResult)
            onResult(false);
    };
    constexpr const char* kWrongKind = "Instagram sharing doesn't support any other files than .jpg and .png!";
    // Anything shorter than an extension is turned away.
    if (imageFile.size() < 4)
        return refuse(kWrongKind);
    // The match is case-sensitive and .png is tried first. "kingdom.png" gives the base "kingdom",
    // the caption key "kingdom.jpg" and the new file "kingdom.jpg.igo", so the caption's key ends
    // in .jpg for a PNG too.
    size_t end = imageFile.find(".png");
    if (end == std::string::npos)
        end = imageFile.find(".jpg");
    if (end == std::string::npos)
        return refuse(kWrongKind);
    const std::string base = imageFile.substr(0, end);
    const std::string captionKey = base + ".jpg";
    // The app takes the picture under its own extension: moved, not copied.
    const std::filesystem::path from = sharedPicturePath(imageFile);
    const std::filesystem::path to = sharedPicturePath(base + ".jpg.igo");
    // From here on the picture exists only under its new name, even if the menu then fails to
    // open, so another share needs a new screenshot.
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return refuse("File couldn't be renamed, sorry!");
    const bool opened = host::ShareSheets::shared().presentOpenInMenu(
        to, "com.instagram.exclusivegram", captionKey, shareText(captionKey), [onResult](bool sent) {
            if (onResult)
                onResult(sent);
        });
    if (!opened && onResult)
        onResult(false);
}

TwitterManager* TwitterManager::getInstance()
{
    // The constructor is private, so std::make_unique could not call it; reset(new ...) works
    // inside a member.
    if (!twitterManagerInstance())
        twitterManagerInstance().reset(new TwitterManager());
    return twitterManagerInstance().get();
}

void TwitterManager::destroy()
{
    twitterManagerInstance().reset();
}

InstagramManager* InstagramManager::getInstance()
{
    if (!instagramManagerInstance())
        instagramManagerInstance().reset(new InstagramManager());
    return instagramManagerInstance().get();
}

// Drops the manager with its iOS object; the next getInstance() makes both again.
void InstagramManager::destroy()
{
    instagramManagerInstance().reset();
}
