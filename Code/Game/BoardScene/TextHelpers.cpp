/*
 * Reads a whole file into a string and cuts strings into pieces. ReadFileToString gives an empty
 * string for an empty path, and SplitString turns empty text into one empty piece.
 */
#include "BoardScene/TextHelpers.h"

#include <vector>

#include "kiln/platform/FileUtils.h"

std::string ReadFileToString(const std::string& path)
{
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    if (!files || path.empty())
        return std::string();
    return files->getStringFromFile(path);
}

StringTokenizer SplitString(std::string text, std::string delimiter, bool quoted)
{
    std::vector<std::string> tokens;
    if (delimiter.empty()) {
        // No caller cuts at nothing; the whole text is one piece.
        tokens.push_back(text);
        return StringTokenizer(std::move(tokens));
    }
    // Any single character of the delimiter at the end counts, and adds a last empty piece: "a,b,"
    // gives "a", "b" and "".
    const bool endsInDelimiter = text.empty() || delimiter.find(text.back()) != std::string::npos;
    const bool rowForm = delimiter == "\r\n";
    size_t at = 0;
    while (at < text.size()) {
        std::string token;
        size_t closing = std::string::npos;
        // With quoting, "a,b",c cut at commas gives a,b and then c. A quote that never closes is
        // treated as plain text.
        if (quoted && text[at] == '"')
            closing = text.find('"', at + 1);
        if (closing != std::string::npos) {
            token = text.substr(at + 1, closing - at - 1);
            // The quote and the one character after it (the delimiter that
            // should follow); a quote closing at the very end leaves nothing.
            at = std::min(text.size(), closing + 2);
        } else {
            const size_t end = text.find(delimiter, at);
            if (end == std::string::npos) {
                token = text.substr(at);
                at = text.size();
            } else {
                token = text.substr(at, end - at);
                at = end + delimiter.size();
            }
        }
        // Rows whose first column is empty are dropped, such as ",x" or a blank line. The inner
        // call cuts at commas, so it does not recurse further.
        if (rowForm) {
            StringTokenizer columns = SplitString(token, ",", false);
            if (columns.pieces().empty() || columns.pieces().front().empty())
                continue;
        }
        tokens.push_back(std::move(token));
    }
    if (endsInDelimiter)
        tokens.push_back(std::string());
    return StringTokenizer(std::move(tokens));
}
