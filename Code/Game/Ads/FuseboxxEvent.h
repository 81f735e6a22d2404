#pragma once
// One analytics event as handed to the ads and analytics service: its name,
// its one parameter with a value, its kind (which tells the catalogue how to
// read the payload) and the kind's payload of numbers.
#include <memory>
#include <string>

// The payload of an event kind; the catalogue (FuseboxxHelper) defines one
// class per kind and turns it into the named numbers the service gets.
class IFuseboxxVariableData {
public:
    virtual ~IFuseboxxVariableData() = default;
};

class FuseboxxEvent {
public:
    FuseboxxEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue,
                  int eventType, IFuseboxxVariableData* variables);
    // The value written as a whole number when it is one, else with six
    // decimals.
    FuseboxxEvent(const std::string& name, const std::string& parameterName, int eventType,
                  IFuseboxxVariableData* variables, float value);

    int GetType() const { return eventType; }

    std::string name;
    std::string parameterName;
    std::string parameterValue;
    int eventType = 0;
    std::unique_ptr<IFuseboxxVariableData> variables;
};
