#pragma once
// A land of the kingdom map (Config/land.csv); it owns the land's saved state.
#include <memory>
#include <string>
#include <vector>

#include "Events/ORVEventData.h"
#include "Profile/LandSave.h"

class LandDefinition {
public:
    LandDefinition(int id, std::string name, std::vector<ActionData> firstActions,
                   std::vector<ActionData> secondActions)
        : Id(id), Name(std::move(name)), FirstActions(std::move(firstActions)),
          SecondActions(std::move(secondActions)), Save(std::make_unique<LandSave>(this))
    {
    }

    // Land names become save entry names ("Land/" + name + ".orv"): only
    // letters, digits, '_' and '-' are allowed, and the name is not empty.
    static bool IsValidName(const std::string& name);

    int Id;
    std::string Name;
    std::vector<ActionData> FirstActions;
    std::vector<ActionData> SecondActions;
    std::unique_ptr<LandSave> Save;
};
