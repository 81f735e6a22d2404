/*
 * Logs the player in, fetches the profile and the friends, and shares pictures and invitations
 * through the SDK. Both log-ins lead to requestFacebookData, which asks for "me" and then for the
 * friends page by page, until finishFacebookData marks the data ready and runs the waiting
 * callbacks. The requests are asynchronous, so each carries the number of its fetch, and a reply
 * whose number is no longer miFetch changes nothing. The completion travels along the whole chain
 * and is answered at whichever step ends it. Sharing and inviting stand apart from this and never
 * touch the fetched data.
 */
#include "Social/FacebookImplementationIOS.h"

#include <rapidjson/document.h>

#include "Host/FacebookSimulation.h"
#include "Host/FileLocations.h"
#include "Social/MainLoopQueue.h"
#include "Social/SocialSettings.h"
#include "kiln/base/Log.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "kiln/base/JsonText.h"

namespace {

// The token and its permissions live in this shared object, not in FacebookImplementationIOS, so a
// newly made implementation can find the player logged in already.
host::FacebookSimulation& facebookSdk()
{
    return host::FacebookSimulation::shared();
}

// An "id" member as text, whether the graph sent it as text or number.
std::string facebookIdText(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject() || !object.HasMember(key))
        return {};
    const rapidjson::Value& value = object[key];
    if (value.IsString())
        return std::string(value.GetString(), value.GetStringLength());
    // The number 1234 becomes "1234". A fraction, or a number beyond 64 bits, passes none of the
    // tests and gives the empty text, which callers take as no id.
    if (value.IsUint64())
        return std::to_string(value.GetUint64());
    if (value.IsInt64())
        return std::to_string(value.GetInt64());
    return {};
}

void logFacebookPermissions(const std::set<std::string>& permissions)
{
    for (const std::string& permission : permissions)
        kiln::log("%s", permission.c_str());
}

} // namespace

FacebookImplementationIOS::FacebookImplementationIOS()
{
    facebookSdk().answers().setMainLoopQueue(queueOnMainLoop);
    facebookSdk().setSharedFolder(kiln::FileUtilsApple::fileLocations().homeFolder() / "SharedPictures");
}

bool FacebookImplementationIOS::hasPermission(const std::string& permission)
{
    return facebookSdk().hasToken() && facebookSdk().tokenPermissions().count(permission) > 0;
}

// Both are needed, for the profile and for the friends: a player who grants only public_profile
// gets false from the log-in.
bool FacebookImplementationIOS::grantsReading(const std::set<std::string>& permissions)
{
    return permissions.count("public_profile") > 0 && permissions.count("user_friends") > 0;
}

// Tells of the token alone: the permissions may still fall short and the data may not have come in
// yet.
bool FacebookImplementationIOS::isLoggedIn()
{
    return facebookSdk().hasToken();
}

// Works from an existing token and never starts the SDK's log-in; without a token or the reading
// permissions the answer is false.
void FacebookImplementationIOS::silentLogIn(std::function<void(bool)> onResult)
{
    if (!facebookSdk().hasToken()) {
        if (onResult)
            onResult(false);
        return;
    }
    kiln::log("Facebook silent login successful!");
    logFacebookPermissions(facebookSdk().tokenPermissions());
    if (grantsReading(facebookSdk().tokenPermissions()))
        requestFacebookData(std::move(onResult));
    else if (onResult)
        onResult(false);
}

void FacebookImplementationIOS::logIn(std::function<void(bool)> onResult)
{
    if (hasPermission("public_profile") && hasPermission("user_friends")) {
        requestFacebookData(std::move(onResult));
        return;
    }
    facebookSdk().logIn({"public_profile", "user_friends"},
                        [this, onResult](const std::string& error, bool cancelled, const std::set<std::string>& granted) {
                            if (!error.empty()) {
                                kiln::log("Facebook login error: %s!", error.c_str());
                            } else if (cancelled) {
                                kiln::log("Facebook login cancelled!");
                            } else {
                                kiln::log("Facebook login successful! Permissions granted:");
                                logFacebookPermissions(granted);
                                // Returns here because requestFacebookData now owes the answer;
                                // falling through would also answer false.
                                if (grantsReading(granted))
                                    return requestFacebookData(onResult);
                            }
                            if (onResult)
                                onResult(false);
                        });
}

void FacebookImplementationIOS::requestFacebookData(std::function<void(bool)> completion)
{
    kiln::log("FacebookImplementationIOS::requestFacebookData");
    if (!facebookSdk().hasToken()) {
        kiln::log("  session not opened");
        // Answered all the same: a log-in never waits for ever.
        if (completion)
            completion(false);
        return;
    }
    // Data already held is not fetched again; LogOut clears the flag, so the next log-in asks
    // anew.
    if (mbDataReady) {
        finishFacebookData(completion);
        return;
    }
    // If this fetch is number 1 and another starts before its reply, miFetch becomes 2; the late
    // reply then finds 1 != 2, answers false and leaves the newer fetch's data alone.
    const int fetch = ++miFetch;
    facebookSdk().graphRequest("me", [this, fetch, completion](bool ok, const std::string& reply,
                                                               const std::string& error) {
        if (fetch != miFetch) {
            if (completion)
                completion(false);
            return;
        }
        rapidjson::Document me;
        if (ok)
            kiln::parseJson(me, reply);
        // Without a readable profile the whole fetch fails, unlike a failed friends page, and the
        // data does not become ready.
        if (!ok || me.HasParseError() || !me.IsObject()) {
            kiln::log("Graph request for 'me' failed: %s!", ok ? "unreadable reply" : error.c_str());
            if (completion)
                completion(false);
            return;
        }
        kiln::log("Graph request for 'me' success!");
        mUserId = facebookIdText(me, "id");
        mUserName = me.HasMember("name") && me["name"].IsString() ? me["name"].GetString() : "";
        // Emptied once per fetch, before the first page, because each page appends to the list.
        mFriendsIds.clear();
        requestFriendsPage("/me/friends?fields=id,name,installed", completion);
    });
}

void FacebookImplementationIOS::requestFriendsPage(const std::string& path, std::function<void(bool)> completion)
{
    // Not bumped: all pages belong to the fetch that requestFacebookData began, and a new number
    // would make that fetch look outdated.
    const int fetch = miFetch;
    facebookSdk().graphRequest(path, [this, fetch, completion](bool ok, const std::string& reply,
                                                               const std::string& error) {
        if (fetch != miFetch) {
            if (completion)
                completion(false);
            return;
        }
        rapidjson::Document page;
        if (ok)
            kiln::parseJson(page, reply);
        if (!ok || page.HasParseError() || !page.IsObject()) {
            // The pages read so far stand: the list counts as fetched.
            kiln::log("Graphc request for 'me/friends' failed: %s!", ok ? "unreadable reply" : error.c_str());
            return finishFacebookData(completion);
        }
        kiln::log("Graph request for 'me/friends' success!");
        if (page.HasMember("data") && page["data"].IsArray()) {
            kiln::log("Found %lu friends.", static_cast<unsigned long>(page["data"].Size()));
            for (const rapidjson::Value& entry : page["data"].GetArray())
                if (std::string id = facebookIdText(entry, "id"); !id.empty())
                    mFriendsIds.push_back(std::move(id));
        }
        // The next page's address without the graph's scheme, host and version.
        constexpr size_t kGraphPrefix = 32;
        // An address of 80 characters leaves a path of 48 for the next request. One of 32 or
        // fewer, or none, ends the list.
        if (page.HasMember("paging") && page["paging"].IsObject() && page["paging"].HasMember("next")
            && page["paging"]["next"].IsString() && page["paging"]["next"].GetStringLength() > kGraphPrefix) {
            return requestFriendsPage(std::string(page["paging"]["next"].GetString()).substr(kGraphPrefix), completion);
        }
        finishFacebookData(completion);
    });
}

void FacebookImplementationIOS::finishFacebookData(const std::function<void(bool)>& completion)
{
    // Set before anything is called, so that a completion which adds a data-ready callback has it
    // run at once. The completion comes first, then the callbacks that were waiting.
    mbDataReady = true;
    if (completion)
        completion(true);
    mDataReadyCallbacks.runAll();
}

void FacebookImplementationIOS::addDataReadyCallback(std::function<void()> fn)
{
    mDataReadyCallbacks.add(mbDataReady, std::move(fn));
}

// Raising miFetch makes replies still under way outdated; otherwise one could mark the data ready
// again after the log-out. Waiting callbacks stay queued for the next fetch.
void FacebookImplementationIOS::LogOut()
{
    kiln::log("FacebookImplementationIOS::LogOut");
    facebookSdk().clearToken();
    facebookSdk().logOut();
    mbDataReady = false;
    ++miFetch;
}

void FacebookImplementationIOS::shareImage(const std::string& imageFile, std::function<void(bool)> onResult)
{
    if (facebookSdk().canOpenUrl("fb://")) {
        if (facebookSdk().hasToken())
            return sharePhotoWithDialog(imageFile, std::move(onResult));
        // Logs in with no permissions named, since sharing needs just the token; the player's data
        // is not fetched here.
        facebookSdk().logIn({}, [this, imageFile, onResult](const std::string& error, bool cancelled,
                                                            const std::set<std::string>& granted) {
            if (!error.empty() || cancelled) {
                if (cancelled)
                    kiln::log("Facebook login cancelled!");
                else
                    kiln::log("Facebook login failed: %s!", error.c_str());
                if (onResult)
                    onResult(false);
                return;
            }
            kiln::log("Facebook login successful! Permissions granted:");
            logFacebookPermissions(granted);
            sharePhotoWithDialog(imageFile, onResult);
        });
        return;
    }
    const std::filesystem::path picture = kiln::FileUtilsApple::fileLocations().documentsFolder() / imageFile;
    // No sheet is an answer too: the share did not happen.
    if (!facebookSdk().composeSheet(picture, [onResult](bool sent) {
            if (onResult)
                onResult(sent);
        })
        && onResult)
        onResult(false);
}

void FacebookImplementationIOS::sharePhotoWithDialog(const std::string& imageFile, std::function<void(bool)> onResult)
{
    const std::filesystem::path picture = kiln::FileUtilsApple::fileLocations().documentsFolder() / imageFile;
    // Only a completed dialog counts as shared; every other outcome answers false.
    facebookSdk().showShareDialog(picture, [onResult](host::FacebookSimulation::Dialog outcome) {
        if (onResult)
            onResult(outcome == host::FacebookSimulation::Dialog::completed);
    });
}

void FacebookImplementationIOS::showAppInviteDialog(std::function<void(bool)> onResult)
{
    facebookSdk().showAppInvite(SocialSettings::current().facebookAppLinkUrl,
                                [onResult](host::FacebookSimulation::Dialog outcome) {
                                    if (onResult)
                                        onResult(outcome == host::FacebookSimulation::Dialog::completed);
                                });
}
