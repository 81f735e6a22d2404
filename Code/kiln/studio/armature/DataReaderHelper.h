#pragma once
// Reads armature description files (XML, and JSON in ".json"/".ExportJson")
// into armature, animation and texture records and hands each to the
// armature data manager. Each path is read once until it is forgotten. Every
// read is synchronous on the calling thread.
#include <string>
#include <vector>

#include "kiln/base/Ref.h"

namespace kilnstudio {

// The state of one read.
struct ArmatureLoadContext {
    float contentScale = 1.0f;
    std::string fileName;
    std::string baseDirectory;
    float editorVersion = 0.0f;
    float formatVersion = 0.0f;
};

class DataReaderHelper : public kiln::Ref {
public:
    static DataReaderHelper* getInstance();

    void readDescriptionFile(const std::string& path);
    void forgetDescriptionFile(const std::string& path);
    void readXmlDescription(const std::string& text, ArmatureLoadContext& context);
    void readJsonDescription(const std::string& text, ArmatureLoadContext& context);

private:
    DataReaderHelper() = default;
};

} // namespace kilnstudio
