#pragma once
// A tool that waits for the player to tap its targets on the board: how many
// it needs, which pieces it offers, what a tap shows and what the tool does
// with the chosen pieces. Made from one of the tool's action records (not
// owned; the tool's definition outlives the action).
#include <vector>

class ActionData;
class Board;
class Puzzle;

class AwaitingAction {
public:
    static constexpr int kSwitchCode = 60;
    static constexpr int kGroupIn3x3Code = 61;
    static constexpr int kTriangleCode = 62;
    static constexpr int kGroupCode = 44;

    // By the record's code 44, 60, 61 or 62; null for any other code or no
    // record.
    static AwaitingAction* create(const ActionData* record);
    explicit AwaitingAction(const ActionData* record) : mRecord(record) {}
    virtual ~AwaitingAction() = default;

    virtual int GetTargetCount() const = 0;
    // Does the tool's work; the seconds it takes.
    virtual float Perform(Board* board, const std::vector<Puzzle*>& targets) = 0;
    virtual void OnTargetSelected(Board*, Puzzle*) {}
    virtual float GetDelay() const { return 0.0f; }
    virtual bool CanAddTarget(Puzzle* piece, const std::vector<Puzzle*>& targets) const = 0;
    virtual bool IsValidTarget(Board* board, Puzzle* piece) const = 0;
    bool CanTarget(Board* board, Puzzle* piece, const std::vector<Puzzle*>& targets) const;
    const ActionData* GetRecord() const { return mRecord; }

protected:
    // The record's value, read as an int where it names a group or a range.
    int value() const;
    // The tapped piece's marker and the tap sound.
    static void addMarker(Board* board, Puzzle* piece);

    const ActionData* mRecord;
};
