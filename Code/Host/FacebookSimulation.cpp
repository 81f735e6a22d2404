/*
 * Plays the part of Facebook's login, graph requests, sharing and invites, with outcomes set
 * beforehand. A request is recorded, its outcome is mostly settled at once from the current
 * settings, and the callback is handed to _answers together with copies of the result. Settings
 * changed after the call therefore do not alter an answer already on its way. Login is the
 * exception in one respect: the token and permissions change only when its answer is delivered.
 * Graph requests, the share dialog and invites fail without that token.
 */
#include "Host/FacebookSimulation.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace host {

namespace {

// Has to match the caller's first request character for character, leading slash included; later
// pages are recognised by their prefix instead.
constexpr const char* kFacebookFriendsPath = "/me/friends?fields=id,name,installed";

const char* facebookDialogName(FacebookSimulation::Dialog dialog)
{
    switch (dialog) {
    case FacebookSimulation::Dialog::completed: return "completed";
    case FacebookSimulation::Dialog::cancelled: return "cancelled";
    case FacebookSimulation::Dialog::failed: return "failed";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

} // namespace

FacebookSimulation& FacebookSimulation::shared()
{
    static FacebookSimulation facebook;
    return facebook;
}

void FacebookSimulation::clearToken()
{
    // Has the same effect as logOut but leaves a different line in the record, so the two can be
    // told apart there.
    record("clearToken");
    _token = false;
    _permissions.clear();
}

void FacebookSimulation::logIn(const std::vector<std::string>& permissions,
                               std::function<void(const std::string&, bool, const std::set<std::string>&)> answer)
{
    std::string line = "logIn";
    // The permissions asked for are only recorded. What is granted comes from _granted, whatever
    // the request was.
    for (const std::string& permission : permissions)
        line += " " + permission;
    record(line);
    std::string error;
    bool cancelled = false;
    std::set<std::string> granted;
    switch (_logIn) {
    case LogIn::granted: granted = _granted; break;
    case LogIn::cancelled: cancelled = true; break;
    case LogIn::failed: error = "The Internet connection appears to be offline."; break;
    }
    // The token comes with the answer, when the player has finished the screen.
    _answers.answer([this, answer = std::move(answer), error, cancelled, granted] {
        // Cancelled and failed logins leave the set empty, and then a token from an earlier login
        // stays as it was. A login that grants nothing also gives no token, though it reports
        // neither an error nor a cancel.
        if (!granted.empty()) {
            _token = true;
            _permissions = granted;
        }
        if (answer)
            answer(error, cancelled, granted);
    });
}

void FacebookSimulation::logOut()
{
    record("logOut");
    _token = false;
    _permissions.clear();
}

// Builds one page of friends as JSON. An index outside the pages gives an empty "data" list.
std::string FacebookSimulation::friendsPage(int index) const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("data");
    writer.StartArray();
    if (index >= 0 && index < static_cast<int>(_pages.size())) {
        for (const Friend& f : _pages[static_cast<size_t>(index)]) {
            writer.StartObject();
            writer.Key("id");
            writer.String(f.id.c_str());
            writer.Key("name");
            writer.String(f.name.c_str());
            writer.Key("installed");
            writer.Bool(true);
            writer.EndObject();
        }
    }
    writer.EndArray();
    // Only a page with another after it carries a "next" link. With three pages, page 0 links to
    // after=1, page 1 to after=2, and page 2 has no "paging" at all, which tells the reader to
    // stop.
    if (index + 1 < static_cast<int>(_pages.size())) {
        writer.Key("paging");
        writer.StartObject();
        writer.Key("next");
        // The part after the origin must keep the form that graphRequest parses: the "me/friends?"
        // prefix and the "&after=" mark followed by the page index. The limit is just text here; a
        // page is as long as its entry in _pages.
        const std::string next = std::string(kGraphOrigin) + "me/friends?fields=id,name,installed&limit=25&after="
            + std::to_string(index + 1);
        writer.String(next.c_str());
        writer.EndObject();
    }
    writer.EndObject();
    return buffer.GetString();
}

void FacebookSimulation::graphRequest(const std::string& path,
                                      std::function<void(bool, const std::string&, const std::string&)> answer)
{
    record("graphRequest " + path);
    bool ok = false;
    std::string reply, error;
    const std::string afterMark = "&after=";
    // The order of the checks matters. Without a token everything fails, even a path with a
    // prepared reply, and a prepared reply in turn wins over the built-in answers, so it also
    // hides _meFails.
    if (!_token) {
        error = "An active access token must be used to query information about the current user.";
    } else if (const auto text = _replyTexts.find(path); text != _replyTexts.end()) {
        ok = true;
        reply = text->second;
    } else if (path == "me") {
        ok = !_meFails;
        if (ok) {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            writer.StartObject();
            writer.Key("id");
            writer.String(_userId.c_str());
            writer.Key("name");
            writer.String(_userName.c_str());
            writer.EndObject();
            reply = buffer.GetString();
        } else {
            error = "The request timed out.";
        }
    } else {
        int page = -1;
        if (path == kFacebookFriendsPath)
            page = 0;
        else if (path.rfind("me/friends?", 0) == 0 && path.find(afterMark) != std::string::npos)
            page = std::atoi(path.c_str() + path.find(afterMark) + afterMark.size());
        // A path that matched neither form still has page -1 and ends here, as does an index past
        // the last page.
        if (page < 0 || page >= static_cast<int>(_pages.size())) {
            error = "Unknown path components: " + path;
        } else if (page == _failingPage) {
            error = "The request timed out.";
        } else {
            ok = true;
            reply = friendsPage(page);
        }
    }
    _answers.answer([answer = std::move(answer), ok, reply, error] {
        if (answer)
            answer(ok, reply, error);
    });
}

bool FacebookSimulation::canOpenUrl(const std::string& url) const
{
    return url == "fb://" && _appInstalled;
}

// Adds the picture to the list of shared ones, or returns false and adds nothing when the file
// does not exist. Both ways of sharing rely on this to turn a missing picture into a failure.
bool FacebookSimulation::keep(const fs::path& picture)
{
    if (!fs::exists(picture))
        return false;
    // Numbers start at 1 and follow the length of the list: with two pictures shared, the next is
    // number 3.
    const int number = static_cast<int>(_shared.size()) + 1;
    _shared.push_back({"Facebook", picture.filename().string(), keepSharedPicture(_folder, "Facebook", picture, number),
                       "", "", ""});
    return true;
}

void FacebookSimulation::showShareDialog(const fs::path& picture, std::function<void(Dialog)> answer)
{
    record("showShareDialog " + picture.filename().string());
    Dialog outcome = _token ? _share : Dialog::failed;
    // keep() runs only for a completed outcome, so a cancelled or failed dialog leaves no picture
    // behind. The picture is kept during this call, before the answer is delivered.
    if (outcome == Dialog::completed && !keep(picture))
        outcome = Dialog::failed;
    record(std::string("shareDialog ") + facebookDialogName(outcome));
    _answers.answer([answer = std::move(answer), outcome] {
        if (answer)
            answer(outcome);
    });
}

bool FacebookSimulation::composeSheet(const fs::path& picture, std::function<void(bool)> answer)
{
    record("composeSheet " + picture.filename().string());
    // Without a sheet the callback is dropped and never called, so the caller has to go by the
    // return value.
    if (!_sheet)
        return false;
    // Unlike the share dialog this needs no token. Cancelled, failed and a missing picture all
    // arrive as false.
    const bool sent = _share == Dialog::completed && keep(picture);
    _answers.answer([answer = std::move(answer), sent] {
        if (answer)
            answer(sent);
    });
    // True means that the sheet was shown; whether anything was sent is told by the callback.
    return true;
}

void FacebookSimulation::showAppInvite(const std::string& appLinkUrl, std::function<void(Dialog)> answer)
{
    record("showAppInvite " + appLinkUrl);
    const Dialog outcome = _token ? _invite : Dialog::failed;
    _answers.answer([answer = std::move(answer), outcome] {
        if (answer)
            answer(outcome);
    });
}

void FacebookSimulation::reset()
{
    resetSimulation(*this, _answers, _folder);
}

} // namespace host
