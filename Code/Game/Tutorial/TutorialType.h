#pragma once
// The tutorial kinds (TutorialType, 0 to 66) and the names analytics hears
// when one is completed.
#include <string>

// The name of the type ("" for 57, 60 and values outside the table).
std::string TutorialTypeName(int type);
