#pragma once
// Keeps the UI timelines of every GUI file read, under the file's name
// without its folders; the first file of a name keeps its timelines.
#include <string>
#include <unordered_map>

#include "kiln/base/Ref.h"
#include "kiln/base/Vector.h"
#include "kiln/studio/DictionaryHelper.h"

namespace kilnstudio {

class ActionObject;

class ActionManagerEx : public kiln::Ref {
public:
    static ActionManagerEx* getInstance();

    void loadActionsFromJson(const char* fileName, const JsonValue& animation, kiln::Ref* root);
    // The timelines loaded under a file name (its part after the last "/");
    // empty when none were.
    kiln::Vector<ActionObject*> getActions(const std::string& fileName) const;

private:
    ActionManagerEx() = default;

    std::unordered_map<std::string, kiln::Vector<ActionObject*>> _actionDic;
};

} // namespace kilnstudio
