#pragma once
// A line of text drawn from a char map: each byte of the text selects one
// cell of a grid image (the first character maps to cell 0), drawn as one
// quad of an atlas node. The director's statistics use it.
#include <string>

#include "kiln/2d/AtlasNode.h"
#include "kiln/2d/LabelProtocol.h"

namespace kiln {

class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    // Empty and not initialised: initWithString comes next.
    static LabelAtlas* create();

    // Cells of itemWidth x itemHeight points; startCharMap is the character
    // of the first cell. False without a texture or a usable cell size.
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                        int startCharMap);

    std::string getDescription() const override;
    void updateColor() override;
    void updateAtlasValues() override;

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _string; }

protected:
    LabelAtlas() = default;

    std::string _string;
    // Taken modulo 256.
    int _mapStartChar = 0;
};

} // namespace kiln
