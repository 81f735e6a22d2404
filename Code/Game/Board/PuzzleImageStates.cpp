/*
 * Builds the eight picture names from the part of the image name before its first dot, then swaps
 * the owner's image by state number.
 */
#include "Board/PuzzleImageStates.h"

#include <cstdio>

#include "Board/Puzzle.h"

PuzzleImageStates::PuzzleImageStates(Puzzle* owner, const std::string& imageName)
    : mBaseName(imageName.substr(0, imageName.find('.')))
    , mOwner(owner)
{
    for (int i = 1; i <= 8; ++i) {
        char name[256];
        std::snprintf(name, sizeof(name), "%s_0%i.png", mBaseName.c_str(), i);
        // The eighth picture is heading 0, so states 0 to 7 are the headings.
        mStateImages[i == 8 ? 0 : i] = name;
    }
}

void PuzzleImageStates::SetState(int state)
{
    // The state starts at 1, so SetState(1) on a new object returns here and leaves the owner's
    // image untouched.
    if (state == mCurrentState)
        return;
    const auto it = mStateImages.find(state);
    if (it != mStateImages.end() && mOwner)
        mOwner->SetAnimatedImage(it->second);
    mCurrentState = state;
}

std::string PuzzleImageStates::GetImageName() const
{
    const auto it = mStateImages.find(mCurrentState);
    return it == mStateImages.end() ? std::string() : it->second;
}
