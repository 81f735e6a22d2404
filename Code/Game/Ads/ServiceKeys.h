#pragma once
// The identifiers and keys of the outside services (the ads and analytics
// service's application id, the attribution SDK's advertiser id and
// conversion key, the analytics SDK's key): settings, read once from
// "Config/ServiceKeys.json" in the bundle, each member optional, with these
// defaults. Logs show them masked.
#include <string>

struct ServiceKeys {
    std::string fuseboxxApplicationId = "6b0f3c7e-2a91-4d58-b7e4-1c9a0d5f8e23";
    std::string attributionAdvertiserId = "18342";
    std::string attributionConversionKey = "3b71d0a2c85e94f6e07a1c3d25b8f496";
    std::string analyticsKey = "T7WMB2XKD9HGPA4ZLC6N";

    static const ServiceKeys& get();
    // Members of a JSON object over the defaults; the defaults alone for
    // anything else.
    static ServiceKeys FromJson(const std::string& json);
};
