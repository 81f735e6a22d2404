#pragma once
// A director with a GL view (one point is one pixel) and the tile map
// fixtures on the search path, plus maps written on the fly: a map text is
// saved beside a copy of the fixtures' tiles.png and read from there.
#include <filesystem>
#include <fstream>
#include <string>

#include "DirectorGLFixture.h"
#include "support/TempDir.h"
#include "kiln/2d/TMXXMLParser.h"
#include "support/SourcePaths.h"

namespace testsupport {

inline std::filesystem::path tileMapFixtureFolder()
{
    return testsupport::fixturesFolder() / "tilemaps";
}

class TileMapFixture : public DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        searchIn({tileMapFixtureFolder()});
        std::filesystem::copy_file(tileMapFixtureFolder() / "tiles.png", _folder.path() / "tiles.png");
    }

    // The path of a new map file holding `text`.
    std::string writeMap(const std::string& text)
    {
        const std::filesystem::path path = _folder.path() / ("map" + std::to_string(++_written) + ".tmx");
        std::ofstream(path) << text;
        return path.string();
    }

    kiln::TMXMapInfo* readMap(const std::string& text) { return kiln::TMXMapInfo::create(writeMap(text)); }

    // A map element around `body`.
    static std::string map(const std::string& body, const std::string& orientation = "orthogonal", int width = 4,
                           int height = 3, int tileWidth = 8, int tileHeight = 8)
    {
        return "<map orientation=\"" + orientation + "\" width=\"" + std::to_string(width) + "\" height=\"" +
               std::to_string(height) + "\" tilewidth=\"" + std::to_string(tileWidth) + "\" tileheight=\"" +
               std::to_string(tileHeight) + "\">" + body + "</map>";
    }

    // The fixtures' tileset: four 8 x 8 tiles in a 16 x 16 image.
    static std::string tileset(int firstGid = 1)
    {
        return "<tileset firstgid=\"" + std::to_string(firstGid) +
               "\" name=\"tiles\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/></tileset>";
    }

    // A layer of XML tile data.
    static std::string layerXml(const std::string& name, int width, int height, const std::vector<uint32_t>& gids,
                             const std::string& properties = "")
    {
        std::string cells;
        for (uint32_t gid : gids)
            cells += "<tile gid=\"" + std::to_string(gid) + "\"/>";
        return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
               std::to_string(height) + "\">" + properties + "<data>" + cells + "</data></layer>";
    }

    TempDir _folder{"marlwick-tilemap"};
    int _written = 0;
};

} // namespace testsupport
