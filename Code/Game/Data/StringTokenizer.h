#pragma once
// A list of text pieces read one at a time between a cursor and a limit.
// `reset` chooses the window; `next` hands out pieces until the limit.
#include <string>
#include <vector>

class StringTokenizer {
public:
    StringTokenizer() = default;
    explicit StringTokenizer(std::vector<std::string> pieces);

    // cursor = start; limit = the smaller of the piece count and maxCount.
    void reset(int start, int maxCount);
    // False once the cursor reaches the limit. A cursor outside the pieces
    // (a negative start) also ends the walk instead of reading past the list.
    bool next(std::string& out);

    const std::vector<std::string>& pieces() const { return _pieces; }
    std::vector<std::string>& pieces() { return _pieces; }
    int cursor() const { return _cursor; }
    int limit() const { return _limit; }

private:
    std::vector<std::string> _pieces;
    int _cursor = 0;
    int _limit = 0;
};
