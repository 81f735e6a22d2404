#pragma once
// The almanac's tabs: one value per tab button and per pair of pages.
enum AlmanacMode {
    kAlmanacModePuzzlepedia = 0,
    kAlmanacModeBadges = 1,
    kAlmanacModeChallenges = 2,
    kAlmanacModeAchievements = 3,
    kAlmanacModeMuseum = 4,
    kAlmanacModeOptions = 5,
    kAlmanacModeFriendPuzzlepedia = 6,
    kAlmanacModeFriendBadges = 7,
    kAlmanacModeFriendAchievements = 8,
    kAlmanacModeFriendMuseum = 9,
    // Before the first switch; for the tutorial's finger, no tab pointed at.
    kAlmanacModeNone = 10,
};
