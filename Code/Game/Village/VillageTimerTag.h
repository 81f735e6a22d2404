#pragma once
// The tags of the village's timed events in TimeManager: the low 32 bits
// give the kind, bits 32-47 and 48-63 two 16-bit values whose meaning the
// kind gives (a building's production: the village and the entity). Tags
// outlive the scene in the time manager's document, which is why they carry
// the village.
#include <cstdint>
#include <optional>

namespace VillageTimerTag {

enum Kind : uint32_t {
    kProduction = 1,        // village id, entity id
    kAdReward = 2,          // currency kind, amount
    kProductionRetiming = 5,
    kTaxes = 7,             // land spot id
    kExperienceBonusEnd = 8,
    kCastleTaxes = 11,      // the castle's value passed on
};

// Built in 64 bits; nothing when a value does not fit in 16 bits, so a tag
// never reads back as another village's or another entity's.
inline std::optional<uint64_t> Make(uint32_t kind, int first, int second = 0)
{
    if (first < 0 || first > 0xFFFF || second < 0 || second > 0xFFFF)
        return std::nullopt;
    return uint64_t{kind} | uint64_t(first) << 32 | uint64_t(second) << 48;
}

inline uint32_t KindOf(uint64_t tag)
{
    return static_cast<uint32_t>(tag & 0xFFFFFFFFu);
}

inline int FirstOf(uint64_t tag)
{
    return static_cast<int>(tag >> 32 & 0xFFFF);
}

inline int SecondOf(uint64_t tag)
{
    return static_cast<int>(tag >> 48 & 0xFFFF);
}

} // namespace VillageTimerTag
