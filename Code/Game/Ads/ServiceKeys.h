#pragma once
// The identifiers and keys of the outside services (the ads and analytics
// service's application id, the attribution SDK's advertiser id and
// conversion key, the analytics SDK's key): settings, read once from
// "Config/ServiceKeys.json" of the bundle, then from "ServiceKeys.json" of
// the documents folder, key by key over these defaults. A file that is not a
// JSON object, or a key that is not a text, is logged and skipped. Logs
// show the keys masked.
#include <string>

struct ServiceKeys {
    std::string fuseboxxApplicationId = "6b0f3c7e-2a91-4d58-b7e4-1c9a0d5f8e23";
    std::string attributionAdvertiserId = "18342";
    std::string attributionConversionKey = "3b71d0a2c85e94f6e07a1c3d25b8f496";
    std::string analyticsKey = "T7WMB2XKD9HGPA4ZLC6N";

    static const ServiceKeys& get();
    // The files are read again at the next get() (a test's next launch).
    static void reset();
    // These keys with the members of a JSON object text over them.
    void applyJson(const std::string& json, const std::string& source);
};
