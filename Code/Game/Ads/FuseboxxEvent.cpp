/*
 * Builds an analytics event, which takes ownership of its payload, from either a text or a number.
 */
#include "Ads/FuseboxxEvent.h"

#include <cmath>
#include <cstdio>

FuseboxxEvent::FuseboxxEvent(const std::string& eventName, const std::string& parameter, const std::string& value,
                             int type, IFuseboxxVariableData* data)
    : name(eventName), parameterName(parameter), parameterValue(value), eventType(type), variables(data)
{
}

FuseboxxEvent::FuseboxxEvent(const std::string& eventName, const std::string& parameter, int type,
                             IFuseboxxVariableData* data, float value)
    : name(eventName), parameterName(parameter), eventType(type), variables(data)
{
    char text[64];
    // The value 7.0 becomes "7" and 2.5 becomes "2.500000". A whole value must fit an int, since
    // it is cast to one.
    if (value == std::floor(value))
        std::snprintf(text, sizeof text, "%i", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    parameterValue = text;
}
