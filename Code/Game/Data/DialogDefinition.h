/*
 * Collects one dialog's lines under an id fixed at construction. GetLines returns a reference into
 * the object, so a later AddLine can reallocate the vector and invalidate references or iterators
 * to its elements.
 */
#pragma once
// A scripted dialog (Config/dialogs.csv): its lines in file order.
#include <string>
#include <vector>

struct DialogLine {
    int speaker = 0;
    int position = 0;
    std::string textKey;
    std::string pictureName;
    float pictureScale = 1.0f;
    bool showOnce = false;
    bool alternateStyle = false;
};

class DialogDefinition {
public:
    explicit DialogDefinition(int id) : mId(id) {}
    int GetId() const { return mId; }
    void AddLine(const DialogLine& line) { mLines.push_back(line); }
    const std::vector<DialogLine>& GetLines() const { return mLines; }

private:
    int mId;
    std::vector<DialogLine> mLines;
};
