#pragma once
// The scrolling list of the credits: headers, names and pictures, one of
// which may carry the hidden rune.
#include <string>
#include <vector>

#include "kiln/2d/Node.h"

namespace kiln {
class Sprite;
}

class CreditsContentsNode : public kiln::Node {
public:
    static constexpr int kRuneTag = 1337;
    // Percent of openings that carry the rune once it was found.
    static constexpr int kRuneChance = 5;

    static CreditsContentsNode* create(float width);
    ~CreditsContentsNode() override;

    void AddHeader(const std::string& key);
    void AddEntry(const std::string& key, std::string image);
    void AddNumberedEntries();
    void ShiftChildrenUp();
    // Forced, or on fewer than 5 of 100 draws of the game's random source.
    void PlaceRune(bool force);
    void CollectRune();

    kiln::Sprite* GetRuneHost() const { return mpRuneHost; }
    const std::vector<kiln::Sprite*>& GetPictures() const { return mPictures; }

private:
    CreditsContentsNode() = default;

    kiln::Sprite* mpRuneHost = nullptr;
    std::vector<kiln::Sprite*> mPictures;
    float mfCursor = 0.0f;
    float mfWidth = 0.0f;
};
