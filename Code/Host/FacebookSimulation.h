#pragma once
// Our stand-in for Facebook: its SDK's access token and read-permission
// log-in, the graph (the player's record and the friends list in pages), the
// photo-share and app-invite dialogs, the system's Facebook sheet for phones
// without the app, and whether the app is installed. Deterministic, able to
// fail on request, recording every call in calls(); answers come through
// SimulatedAnswers. Pictures the player shares are kept as the share sheets
// keep theirs (ShareSheets.h).
//
// Graph replies are JSON texts, as the service sends them; a friends page
// that has a next one names it in "paging"/"next" as a full address under
// kGraphOrigin.
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Host/ShareSheets.h"
#include "Host/SimulatedAnswers.h"

namespace host {

class FacebookSimulation {
public:
    // Scheme, host and version of the graph's addresses: 32 characters.
    static constexpr const char* kGraphOrigin = "https://graph.facebook.com/v2.5/";

    enum class LogIn { granted, cancelled, failed };
    enum class Dialog { completed, cancelled, failed };
    struct Friend {
        std::string id;
        std::string name;
    };

    static FacebookSimulation& shared();

    // ---- set by tests (or play)
    // The token the SDK keeps from an earlier run (none by default).
    void setToken(bool present, std::set<std::string> permissions = {"public_profile", "user_friends"})
    {
        _token = present;
        _permissions = present ? std::move(permissions) : std::set<std::string>{};
    }
    // What the log-in screen ends in, and what it grants when it does.
    void setLogIn(LogIn outcome, std::set<std::string> granted = {"public_profile", "user_friends"})
    {
        _logIn = outcome;
        _granted = std::move(granted);
    }
    void setUser(std::string id, std::string name)
    {
        _userId = std::move(id);
        _userName = std::move(name);
    }
    void setUserRequestFails(bool fails) { _meFails = fails; }
    void setFriendPages(std::vector<std::vector<Friend>> pages) { _pages = std::move(pages); }
    // The page of that index (from 0) fails; -1 none.
    void setFailingFriendPage(int index) { _failingPage = index; }
    // The graph answers this path ("me", or a friends page's) with this
    // text, as sent, whatever it holds: a damaged or hostile reply.
    void setReplyText(std::string path, std::string text) { _replyTexts[std::move(path)] = std::move(text); }
    void setAppInstalled(bool installed) { _appInstalled = installed; }
    void setShareSheetAvailable(bool available) { _sheet = available; }
    void setShareDialog(Dialog outcome) { _share = outcome; }
    void setInviteDialog(Dialog outcome) { _invite = outcome; }
    void setSharedFolder(std::filesystem::path folder) { _folder = std::move(folder); }
    SimulatedAnswers& answers() { return _answers; }

    // ---- the SDK's side
    bool hasToken() const { return _token; }
    const std::set<std::string>& tokenPermissions() const { return _permissions; }
    // The SDK's current token and profile set to none.
    void clearToken();
    // answer(error text, cancelled, granted permissions); an empty error and
    // not cancelled is a log-in, which keeps its token.
    void logIn(const std::vector<std::string>& permissions,
               std::function<void(const std::string& error, bool cancelled, const std::set<std::string>& granted)>
                   answer);
    void logOut();
    // answer(ok, reply JSON, error text).
    void graphRequest(const std::string& path,
                      std::function<void(bool ok, const std::string& reply, const std::string& error)> answer);
    bool canOpenUrl(const std::string& url) const;
    void showShareDialog(const std::filesystem::path& picture, std::function<void(Dialog)> answer);
    // The system sheet: false when none can be made (no answer comes).
    bool composeSheet(const std::filesystem::path& picture, std::function<void(bool sent)> answer);
    void showAppInvite(const std::string& appLinkUrl, std::function<void(Dialog)> answer);

    // ---- what tests read
    const std::vector<std::string>& calls() const { return _calls; }
    const std::vector<SharedPicture>& sharedPictures() const { return _shared; }
    void reset();

private:
    std::string friendsPage(int index) const;
    bool keep(const std::filesystem::path& picture);
    void record(std::string line) { _calls.push_back(std::move(line)); }

    bool _token = false;
    std::set<std::string> _permissions;
    LogIn _logIn = LogIn::granted;
    std::set<std::string> _granted{"public_profile", "user_friends"};
    std::string _userId = "100000000000001";
    std::string _userName = "Player";
    bool _meFails = false;
    std::map<std::string, std::string> _replyTexts;
    std::vector<std::vector<Friend>> _pages{{}};
    int _failingPage = -1;
    bool _appInstalled = true;
    bool _sheet = true;
    Dialog _share = Dialog::completed;
    Dialog _invite = Dialog::completed;
    std::filesystem::path _folder;
    std::vector<std::string> _calls;
    std::vector<SharedPicture> _shared;
    SimulatedAnswers _answers;
};

} // namespace host
