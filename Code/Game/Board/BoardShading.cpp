// The board's shading: while a chain is drawn, a tool waits for its targets or
// the final choice runs, the backdrop (and the sea's frame) darkens like the
// pieces that cannot be taken, so the lit ones stand out.
#include "Board/Board.h"
#include "Board/Puzzle.h"

namespace {
constexpr int kSeaFrameTag = 1253;
}

void Board::SetBoardShading(bool on)
{
    mBoardShaded = on;
    kiln::GLProgram* program = Puzzle::GetLookProgram(on);
    if (!program)
        return; // the game's shaders are not built (a board without its scene)
    if (mBackground)
        mBackground->setGLProgram(program);
    setSeaFrameProgram(program);
}

void Board::setSeaFrameProgram(kiln::GLProgram* program)
{
    if (mBoardKind == BOARD_TYPE_SEA && mFrame)
        for (kiln::Node* child : mFrame->getChildren())
            if (child->getTag() == kSeaFrameTag)
                child->setGLProgram(program);
}

void Board::SetOverlayShader(bool on)
{
    mOverlayShader = on;
    kiln::GLProgram* program = Puzzle::GetLookProgram(on);
    if (!program)
        return;
    for (const std::vector<Puzzle*>& column : mGrid)
        for (Puzzle* piece : column)
            if (piece)
                piece->SetImageProgram(program);
    setSeaFrameProgram(program);
}
