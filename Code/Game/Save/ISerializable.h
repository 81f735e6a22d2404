#pragma once
// The save-and-load side of every component that keeps one JSON document in
// the save store (CloudSaveManager): Save builds the document and hands its
// text to the store, Load reads it back and takes its values.

// What a Save or Load reports. Only these three values are produced; any
// other value counts as a loading error of no known kind.
enum SaveLoadOperationStatus : int {
    Success = 0,
    // No document, or an empty one: Load changed nothing.
    FileNotFound = 1,
    // The document does not parse: Load changed nothing.
    Failure = 3,
};

class ISerializable {
public:
    // Writes the component's document through CloudSaveManager::writeSave,
    // writeCache or writeSettings (as text, length -1).
    virtual SaveLoadOperationStatus Save() = 0;
    // Reads the document through readSave, readCache or readSettings: an empty
    // result gives FileNotFound, text that is not JSON gives Failure, and only
    // a parsed document changes the component.
    virtual SaveLoadOperationStatus Load() = 0;

protected:
    // Components are owned and deleted as themselves, never through this
    // interface; a virtual destructor keeps a mistaken delete defined all the same.
    virtual ~ISerializable() = default;
};
