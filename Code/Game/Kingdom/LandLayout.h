#pragma once
// The map layout document of one kingdom land ("Land/" + name + ".json"),
// read into plain records before any node is made. Every value is checked
// for its kind and bounds: ids must fit the 16 bits the timer tags give
// them, image names are plain file names (letters, digits, '_', '.', '-',
// no ".."), coordinates, sizes and scales are finite and bounded, and paths
// are whole chains of three-point segments. What fails a check is left out
// (or read as the absent value) with a log line; the document as a whole
// never fails, a missing or broken one is an empty map.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Village/MapPath.h"
#include "kiln/math/Vec2.h"

class LandLayout {
public:
    // A "transformation" with its values bounded, kept as a JSON object so
    // that the shared transform functions place nodes from it (an empty
    // object when the entry has none).
    using Transformation = std::shared_ptr<const rapidjson::Document>;
    struct Entry {
        int id = -1;
        std::string imageName;
        Transformation transformation;
    };
    struct Particle {
        std::string imageName;
        Transformation transformation;
        int removedByDecorSpotId = -1;
        int removedByPathId = -1;
    };
    struct Path {
        int obstacleId = -1;
        bool wagon = true;
        std::unique_ptr<MapPath> path;
    };
    struct DecorSpot {
        int id = -1;
        int type = 0;
        int depth = 0;
        kiln::Vec2 position;
    };

    static constexpr int kMaxId = 0xFFFF;
    static constexpr double kMaxCoordinate = 100000.0;
    static constexpr double kMaxScale = 100.0;
    static constexpr int kMaxDepth = 10000;

    // Reads "Land/" + landName + ".json" (a land name that is no plain file
    // name reads nothing).
    bool Load(const std::string& landName);
    // False when the text is not a JSON object (the layout is then empty).
    bool Parse(const std::string& text, const std::string& what);

    // A name that may stand in a resource path.
    static bool IsPlainFileName(const std::string& name);

    float width = 0;
    float height = 0;
    std::vector<Entry> spots;
    std::map<int, kiln::Vec2> spotsCaravans;
    std::vector<Entry> villages;
    std::vector<Entry> barriers;
    std::vector<Entry> items;
    std::vector<Particle> particles;
    std::vector<Entry> roads;
    std::vector<Path> paths;
    std::vector<DecorSpot> decors;
    std::map<int, kiln::Vec2> villagesLabels;
    // Entries, values and segments left out, for tests and logs.
    int rejected = 0;

private:
    Entry readEntry(const rapidjson::Value& object, const char* idKey);
    Transformation readTransformation(const rapidjson::Value& object, bool particle);
    int readId(const rapidjson::Value& object, const char* key, bool required);
    std::string readImageName(const rapidjson::Value& object);
    kiln::Vec2 readPoint(const rapidjson::Value& object);
    void reject(const char* what, const char* detail);

    std::string mWhat;
};
