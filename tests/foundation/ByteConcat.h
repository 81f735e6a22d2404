#pragma once
// Joining byte buffers, as the file-format tests build their fixtures.
#include <cstdint>
#include <vector>

namespace testsupport {

inline std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace testsupport
