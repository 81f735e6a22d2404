/*
 * Simulates sharing a picture through Twitter's sheet or Instagram's menu. Both calls record the
 * attempt, return false without answering if the service is unavailable, and otherwise note what
 * was shared and pass the outcome to the answer queue. The return value says whether the sheet
 * came up, the answer whether the picture was sent.
 */
#include "Host/ShareSheets.h"

#include <system_error>

#include "Host/Log.h"

namespace fs = std::filesystem;

namespace host {

std::string keepSharedPicture(const fs::path& folder, const std::string& target, const fs::path& picture, int number)
{
    if (folder.empty())
        return {};
    std::error_code error;
    fs::create_directories(folder, error);
    // The number keeps pictures of the same name apart: the second share of "a.png" may become
    // "2-Twitter-a.png".
    const fs::path copy = folder / (std::to_string(number) + "-" + target + "-" + picture.filename().string());
    // create_directories also returns false for a folder that already exists, so its error code is
    // tested instead.
    if (error || !fs::copy_file(picture, copy, fs::copy_options::overwrite_existing, error)) {
        host::log("Shared picture %s could not be kept: %s", picture.string().c_str(), error.message().c_str());
        return {};
    }
    return copy.string();
}

ShareSheets& ShareSheets::shared()
{
    static ShareSheets sheets;
    return sheets;
}

bool ShareSheets::composeTwitter(const fs::path& picture, const std::string& textKey, const std::string& text,
                                 std::function<void(bool)> answer)
{
    record("composeTwitter " + picture.filename().string() + " " + textKey);
    if (!_twitterSheet)
        return false;
    const bool sends = _twitterSends && fs::exists(picture);
    if (sends) {
        // Counted before the entry is added, so it matches the entry's place, starting from 1.
        const int number = static_cast<int>(_shared.size()) + 1;
        // A copy that fails leaves an empty path here; the share still counts as sent.
        _shared.push_back({"Twitter", picture.filename().string(), keepSharedPicture(_folder, "Twitter", picture, number),
                           textKey, text, ""});
    }
    // The outcome is captured by value, so later changes to the settings do not alter this answer.
    _answers.answer([answer = std::move(answer), sends] {
        if (answer)
            answer(sends);
    });
    return true;
}

bool ShareSheets::presentOpenInMenu(const fs::path& picture, const std::string& type, const std::string& textKey,
                                    const std::string& text, std::function<void(bool)> answer)
{
    // Recorded before the check below, so attempts without Instagram are kept too.
    record("presentOpenInMenu " + picture.filename().string() + " " + type + " " + textKey);
    if (!_instagramInstalled)
        return false;
    const bool sends = _instagramSends && fs::exists(picture);
    if (sends) {
        const int number = static_cast<int>(_shared.size()) + 1;
        _shared.push_back({"Instagram", picture.filename().string(),
                           keepSharedPicture(_folder, "Instagram", picture, number), textKey, text, type});
    }
    _answers.answer([answer = std::move(answer), sends] {
        if (answer)
            answer(sends);
    });
    return true;
}

void ShareSheets::reset()
{
    resetSimulation(*this, _answers, _folder);
}

} // namespace host
