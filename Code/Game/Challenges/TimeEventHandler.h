#pragma once
// Relays finished challenge timers of the TimeManager as the game event
// "ORVEventType::kORVEventChallengeTimerFinished" (143) with the challenge id,
// so that listeners need not register with the TimeManager themselves. A
// timer's 64-bit tag holds its kind in the low 32 bits (3 for a challenge
// timer) and the challenge id in bits 32 to 47.
#include <cstdint>

class TimeEventHandler {
public:
    static constexpr uint32_t kChallengeTimerKind = 3;

    static TimeEventHandler* getInstance();
    static void destroyInstance();

    // The tag of a challenge timer, and its parts.
    static uint64_t MakeChallengeTimerTag(int challengeId);
    static uint32_t KindOf(uint64_t tag) { return static_cast<uint32_t>(tag & 0xFFFFFFFFu); }
    static int ChallengeIdOf(uint64_t tag) { return static_cast<int>((tag >> 32) & 0xFFFFu); }

    bool OnTimeEvent(uint64_t tag);

private:
    TimeEventHandler();
    ~TimeEventHandler();
};
