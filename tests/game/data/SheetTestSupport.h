#pragma once
// The bundle's sprite sheets as the frame cache reads them, for the content
// tests: which sheet holds which frame names.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kiln/base/Value.h"
#include "kiln/platform/FileUtils.h"

namespace datatest {

namespace fs = std::filesystem;

struct Sheet {
    std::string file; // e.g. "gui.plist"
    std::vector<std::string> frames;
    int width = 0;
    int height = 0;
};

// Every sheet of the bundle's Atlases/ folder, read as the frame cache reads
// it, in file-name order.
inline std::vector<Sheet> readSheets(const fs::path& bundle)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(bundle / "Atlases"))
        if (entry.path().extension() == ".plist")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Sheet> sheets;
    for (const fs::path& file : files) {
        Sheet sheet;
        sheet.file = file.filename().string();
        const kiln::ValueMap plist = kiln::FileUtils::getInstance()->getValueMapFromFile(file.string());
        if (auto frames = plist.find("frames"); frames != plist.end() && frames->second.getType() == kiln::Value::Type::MAP)
            for (const auto& [name, value] : frames->second.asValueMap())
                sheet.frames.push_back(name);
        if (auto meta = plist.find("metadata"); meta != plist.end() && meta->second.getType() == kiln::Value::Type::MAP) {
            const kiln::ValueMap& metadata = meta->second.asValueMap();
            if (auto size = metadata.find("size"); size != metadata.end())
                std::sscanf(size->second.asString().c_str(), "{%d,%d}", &sheet.width, &sheet.height);
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

inline std::set<std::string> allFrames(const std::vector<Sheet>& sheets)
{
    std::set<std::string> frames;
    for (const Sheet& sheet : sheets)
        frames.insert(sheet.frames.begin(), sheet.frames.end());
    return frames;
}

} // namespace datatest
