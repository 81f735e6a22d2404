#pragma once
// Values "with bonus": v + ceil(v x the profile's experience bonus, friends'
// share included). The product is taken in double precision and rounded up
// after narrowing to float, as the game has always rounded. Without a profile
// the value stays as it is.
int WithExperienceBonus(int value);
float WithExperienceBonus(float value);
