// libFuzzer target for the save container and its documents: random bytes
// read as a container file (header, CRC block, encrypted archive), its
// archive checked, salvaged and rebuilt as the store does, and every document
// in it parsed as the store parses it. Nothing may crash, read out of bounds,
// recurse without bound or ask for unbounded memory.
//
// Seeds: when MARLWICK_SAVE_SEEDS names a folder, the target first writes
// there a few containers made by the game's own writer (a profile, a nested
// document, an empty archive, an older form), so the fuzzer starts from real
// saves; tools/fuzz.sh passes its corpus folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "Save/SaveArchive.h"
#include "Save/SaveContainer.h"
#include "kiln/base/JsonText.h"

namespace {

constexpr int64_t kCapacity = SaveArchive::ARCHIVE_CAPACITY;

bool documentParses(const std::string& name, const std::string& bytes)
{
    (void)name;
    rapidjson::Document document;
    return kiln::parseJson(document, bytes.c_str(), std::strlen(bytes.c_str())) && document.IsObject();
}

std::vector<unsigned char> containerOf(const std::vector<std::pair<std::string, std::string>>& documents,
                                       uint32_t version)
{
    std::vector<unsigned char> a(kCapacity), b(kCapacity);
    int64_t size = 0;
    for (const auto& [name, text] : documents) {
        int64_t built = SaveArchive::rebuildArchiveWithEntry(a.data(), size, b.data(), kCapacity, name, text.c_str(), -1);
        if (built < 0)
            return {};
        size = built;
        a.swap(b);
    }
    return SaveContainer::encode(a.data(), static_cast<size_t>(size), version);
}

void writeSeeds(const std::string& folder)
{
    const std::string profile = "{\"ProfileInfo\": {\"Level\": 7, \"Gold\": 120, \"Villages\": [{\"VillageID\": 1, "
                                "\"VillageStatus\": 1}], \"KingdomName\": \"Eastmarch\"}}";
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> seeds = {
        {"profile", containerOf({{"timeManager.orv", "{\"running\": []}"}, {"profile.orv", profile}}, 1522)},
        {"nested", containerOf({{"timeManager.orv", std::string(300, '[') + std::string(300, ']')}}, 1522)},
        {"board", containerOf({{"Board/currBoard.orv", "{\"Board\": {\"Cells\": [1, 2, 3]}}"},
                               {"Land/land1.orv", "{\"DecorsCounts\": []}"}},
                              1522)},
        {"legacy", containerOf({{"profile.orv", profile}}, 1521)},
        {"empty", containerOf({}, 1522)},
    };
    for (const auto& [name, bytes] : seeds)
        std::ofstream(folder + "/seed-" + name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SaveArchive::resetStatusFlag(MARLWICK_STATUS_FLAG);
    if (const char* folder = std::getenv("MARLWICK_SAVE_SEEDS"))
        writeSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes as one document.
    rapidjson::Document document;
    kiln::parseJson(document, reinterpret_cast<const char*>(data), size);

    // The bytes as a container file.
    const SaveContainer::Parsed parsed = SaveContainer::parse(data, size);
    if (parsed.payloadOffset > size)
        __builtin_trap();
    const unsigned char* payload = data + parsed.payloadOffset;
    const int64_t payloadSize = static_cast<int64_t>(size - parsed.payloadOffset);
    if (parsed.form == SaveContainer::Form::Newer || parsed.form == SaveContainer::Form::Damaged ||
        payloadSize > kCapacity)
        return 0;
    std::string bad;
    const bool usable = SaveArchive::allEntriesReadWhole(payload, payloadSize, true, documentParses, &bad);
    std::string text;
    SaveArchive::readMemoryArchive(payload, payloadSize, "profile.orv", text);
    static std::vector<unsigned char> spare(kCapacity);
    const int64_t salvaged = SaveArchive::salvageArchive(payload, payloadSize, spare.data(), kCapacity, nullptr);
    if (salvaged > kCapacity)
        __builtin_trap();
    if (usable) {
        // What loads can be written again, and reads back.
        static std::vector<unsigned char> rebuilt(kCapacity);
        const int64_t built = SaveArchive::rebuildArchiveWithEntry(payload, payloadSize, rebuilt.data(), kCapacity,
                                                                   "timeManager.orv", "{}", -1);
        if (built > 0 && !SaveArchive::allEntriesReadWhole(rebuilt.data(), built, true))
            __builtin_trap();
    }
    return 0;
}
