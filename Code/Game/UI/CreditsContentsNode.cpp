/*
 * Builds a column of centred labels and pictures from the top down, then moves it into positive
 * coordinates. A cursor starts at 0 and sinks with each item while the content height grows by the
 * same amount, so the height equals the negated cursor throughout. Add all headers and entries
 * first, then call ShiftChildrenUp once. PlaceRune picks from the pictures gathered by AddEntry,
 * so it too must come after the entries.
 */
#include "UI/CreditsContentsNode.h"

#include "Data/DefinitionsManager.h"
#include "Helpers/GameRandom.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

// Without a localisation manager the key itself is shown in a system font, and the font argument
// is ignored. The top-centre anchor lets callers use the cursor directly as the label's upper
// edge.
kiln::Label* creditsLabel(const std::string& key, FontConfigType font)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    std::string copy = key;
    const std::string value = texts ? texts->GetText(copy) : key;
    kiln::Label* label = texts ? texts->CreateLabel(value, font, kiln::TextHAlignment::LEFT, 0)
                               : kiln::Label::createWithSystemFont(value, "Helvetica", 20);
    label->setColor(kiln::Color3B(97, 62, 34));
    label->setAnchorPoint(0.5f, 1.0f);
    return label;
}

} // namespace

CreditsContentsNode* CreditsContentsNode::create(float width)
{
    auto* node = new CreditsContentsNode();
    // The node is not in the autorelease pool yet, so a failed one is deleted by hand.
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->mfWidth = width;
    node->setContentSize(kiln::Size(width, 0));
    node->setAnchorPoint(0.5f, 0.5f);
    node->autorelease();
    return node;
}

CreditsContentsNode::~CreditsContentsNode() = default;

void CreditsContentsNode::AddHeader(const std::string& key)
{
    kiln::Label* label = creditsLabel(key, kFontConfig20);
    label->setPosition(mfWidth / 2, mfCursor);
    addChild(label);
    const float h = label->getContentSize().height;
    setContentSize(kiln::Size(mfWidth, getContentSize().height + h));
    mfCursor -= h;
}

// Leaves 2 units under the name and 15 under the whole entry. With a name 30 high and a picture
// 100 high, the cursor sinks by 32 + 100 + 15 = 147 and the content height grows by 132 + 15 =
// 147.
void CreditsContentsNode::AddEntry(const std::string& key, std::string image)
{
    kiln::Label* label = creditsLabel(key, kFontConfig24Bold);
    label->setPosition(mfWidth / 2, mfCursor);
    addChild(label);
    float grown = label->getContentSize().height + 2;
    mfCursor -= grown;
    // An empty name means the picture is looked up by the entry's key. If that gives nothing
    // either, the entry is text only.
    if (image.empty())
        if (DefinitionsManager* definitions = DefinitionsManager::getInstance())
            image = definitions->GetCreditImageName(key);
    if (!image.empty()) {
        kiln::Sprite* picture = kiln::Sprite::createWithSpriteFrameName(image + ".png");
        picture->setAnchorPoint(0.5f, 1.0f);
        picture->setPosition(mfWidth / 2, mfCursor);
        addChild(picture);
        mPictures.push_back(picture);
        mfCursor -= picture->getContentSize().height;
        grown += picture->getContentSize().height;
    }
    mfCursor -= 15;
    setContentSize(kiln::Size(mfWidth, getContentSize().height + grown + 15));
}

void CreditsContentsNode::AddNumberedEntries()
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!texts)
        return;
    char key[64];
    // Looks up credits_10_2_n, credits_10_3_n and so on, and stops at the first key without a
    // text. A gap in the numbering therefore hides everything after it.
    for (int n = 2;; ++n) {
        std::snprintf(key, sizeof key, "credits_10_%i_n", n);
        if (!texts->HasText(key))
            break;
        AddEntry(key, std::string());
    }
}

// With a height of 147, an item at 0 moves to 147 and the column's lower edge at -147 moves to 0.
// A second call would lift everything again.
void CreditsContentsNode::ShiftChildrenUp()
{
    const float height = getContentSize().height;
    for (kiln::Node* child : getChildren())
        child->setPositionY(child->getPositionY() + height);
}

void CreditsContentsNode::PlaceRune(bool force)
{
    // "At most 5 in 100" read as a count of 0..5 would be six in a hundred.
    if (!force && GameRandom::NextBelow(100) >= kRuneChance)
        return;
    // Besides having no host to offer, an empty list would make size() - 1 below wrap around to a
    // huge index.
    if (mPictures.empty())
        return;
    // Shuffles a copy, so mPictures keeps its display order, and takes the front as host.
    std::vector<kiln::Sprite*> pictures = mPictures;
    for (size_t i = pictures.size() - 1; i > 0; --i)
        std::swap(pictures[i], pictures[static_cast<size_t>(GameRandom::NextBelow(static_cast<int>(i + 1)))]);
    kiln::Sprite* host = pictures.front();
    kiln::Sprite* rune = kiln::Sprite::createWithSpriteFrameName("puzzle_rune.png");
    rune->setScale(0.5f);
    rune->setAnchorPoint(1.0f, 0.0f);
    // The rune is a child of the picture, placed at its lower right corner in the picture's own
    // space, so it scrolls along with it.
    rune->setPosition(host->getContentSize().width, 0);
    host->addChild(rune, 0, kRuneTag);
    mpRuneHost = host;
}

// The profile is marked even when no rune is on show. From then on CreditsTab no longer forces a
// rune, and a new page shows one only by chance.
void CreditsContentsNode::CollectRune()
{
    if (Profile* profile = Profile::getInstance())
        profile->MandatoryRuneCollected = true;
    if (mpRuneHost)
        mpRuneHost->removeChildByTag(kRuneTag, true);
    mpRuneHost = nullptr;
}
