/*
 * Turns the JSON text of one land into bounded records. Load checks the name, reads the file and
 * hands the text to Parse, which walks the document list by list and builds each record through
 * the small read helpers. These look members up with landMember, so a wrong kind or an absent
 * member comes out as null instead of tripping a rapidjson assertion. Refused values go to reject,
 * which counts and logs them while parsing goes on. Parse appends to the lists without clearing
 * them, so each document needs a fresh LandLayout.
 */
#include "kiln/base/JsonText.h"
#include "Kingdom/LandLayout.h"

#include <algorithm>
#include <cmath>

#include "Data/TableReader.h"
#include "kiln/base/Log.h"

namespace {

// A missing member, an explicit null and a parent that is no object all give the same null value,
// so callers need only check the kind of the result.
const rapidjson::Value& landMember(const rapidjson::Value& object, const char* key)
{
    // Static, because a reference to it is returned and must outlive the call.
    static const rapidjson::Value kNull;
    if (!object.IsObject())
        return kNull;
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? kNull : it->value;
}

// Anything but an array reads as an empty one, so the loops in Parse can call GetArray, which
// requires an array, and run zero times.
const rapidjson::Value& landList(const rapidjson::Value& document, const char* key)
{
    static const rapidjson::Value kEmpty(rapidjson::kArrayType);
    const rapidjson::Value& value = landMember(document, key);
    return value.IsArray() ? value : kEmpty;
}

// The members a transformation may carry and the bound of each.
struct LandTransformMember {
    const char* key;
    double bound;
};
// Only the members named here, plus the two particle anchors, reach the copied transformation;
// others are dropped without a log line.
constexpr LandTransformMember kLandTransformMembers[] = {
    {"x", LandLayout::kMaxCoordinate},      {"y", LandLayout::kMaxCoordinate},
    {"width", LandLayout::kMaxCoordinate},  {"height", LandLayout::kMaxCoordinate},
    {"rotation", 360000.0},                 {"skewX", 360000.0},
    {"skewY", 360000.0},                    {"scaleX", LandLayout::kMaxScale},
    {"scaleY", LandLayout::kMaxScale},      {"depth", LandLayout::kMaxDepth},
};

} // namespace

// Takes 1 to 128 characters: "land_01" passes, while "a/b", "a..b" and names with spaces or
// non-ASCII bytes fail.
bool LandLayout::IsPlainFileName(const std::string& name)
{
    if (name.empty() || name.size() > 128 || name.find("..") != std::string::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '-';
    });
}

bool LandLayout::Load(const std::string& landName)
{
    // Checked before the name is joined into a path, so a slash or ".." never reaches
    // ReadFileToString.
    if (!IsPlainFileName(landName)) {
        kiln::log("LandLayout: the land name \"%s\" names no layout", landName.c_str());
        return false;
    }
    const std::string file = "Land/" + landName + ".json";
    const std::string text = ReadFileToString(file);
    if (text.empty()) {
        kiln::log("LandLayout: %s is missing", file.c_str());
        return false;
    }
    return Parse(text, file);
}

// Only counts and logs; the caller picks the fallback value or skips the entry.
void LandLayout::reject(const char* what, const char* detail)
{
    ++rejected;
    kiln::log("LandLayout: %s: %s left out (%s)", mWhat.c_str(), what, detail);
}

// Gives the id, or -1 for none. An integer out of range is rejected even when the id is optional:
// 70000 is logged and gives -1. A value of another kind, such as "5" in quotes or 5.0, or an
// absent one, is logged only when the id is required.
int LandLayout::readId(const rapidjson::Value& object, const char* key, bool required)
{
    const rapidjson::Value& value = landMember(object, key);
    if (value.IsInt() && value.GetInt() >= 0 && value.GetInt() <= kMaxId)
        return value.GetInt();
    if (value.IsInt() || required)
        reject(key, value.IsInt() ? "outside 0 to 65535" : "not an integer");
    return -1;
}

std::string LandLayout::readImageName(const rapidjson::Value& object)
{
    const rapidjson::Value& value = landMember(object, "imageName");
    if (!value.IsString())
        return std::string();
    // Built with the explicit length, so a NUL inside the JSON string stays in the name and fails
    // the check below instead of cutting the name short.
    std::string name(value.GetString(), value.GetStringLength());
    if (!IsPlainFileName(name)) {
        reject("imageName", "not a plain file name");
        return std::string();
    }
    return name;
}

// Never returns null: without a transformation the result is an empty object, so readPoint can
// dereference it unchecked. The numbers are copied into a document of their own, which lets the
// record outlive the parsed one.
LandLayout::Transformation LandLayout::readTransformation(const rapidjson::Value& object, bool particle)
{
    auto out = std::make_shared<rapidjson::Document>();
    out->SetObject();
    const rapidjson::Value& in = landMember(object, "transformation");
    if (!in.IsObject())
        return out;
    auto& allocator = out->GetAllocator();
    auto copy = [&](const char* key, double bound) {
        const rapidjson::Value& value = landMember(in, key);
        // Has to come before the number check, which would drop the null. HasMember tells an
        // explicit null from an absent member, since landMember gives null for both.
        if (value.IsNull() && in.HasMember(key) && std::string(key) == "rotation") {
            // A null rotation means "use the skews", as the editor writes it.
            out->AddMember(rapidjson::StringRef(key), rapidjson::Value(), allocator);
            return;
        }
        if (!value.IsNumber())
            return;
        const double number = value.GetDouble();
        // A value out of bounds is clamped, not dropped: a scaleX of 250 becomes 100 and -250
        // becomes -100, while a non-finite number becomes 0.
        if (!std::isfinite(number) || std::fabs(number) > bound) {
            reject(key, "out of bounds");
            out->AddMember(rapidjson::StringRef(key), std::clamp(std::isfinite(number) ? number : 0.0, -bound, bound),
                           allocator);
            return;
        }
        // StringRef keeps the pointer without copying the key, which holds because the keys passed
        // in are string literals.
        out->AddMember(rapidjson::StringRef(key), number, allocator);
    };
    for (const LandTransformMember& m : kLandTransformMembers)
        copy(m.key, m.bound);
    if (particle) {
        copy("anchorX", 1000.0);
        copy("anchorY", 1000.0);
    }
    return out;
}

// Goes through readTransformation, so the coordinates are already clamped; a missing one reads as
// 0.
kiln::Vec2 LandLayout::readPoint(const rapidjson::Value& object)
{
    const Transformation t = readTransformation(object, false);
    auto get = [&](const char* key) {
        const rapidjson::Value& value = landMember(*t, key);
        return value.IsNumber() ? static_cast<float>(value.GetDouble()) : 0.0f;
    };
    return kiln::Vec2(get("x"), get("y"));
}

// The id is optional here, so an entry without one is still kept, with id -1.
LandLayout::Entry LandLayout::readEntry(const rapidjson::Value& object, const char* idKey)
{
    Entry entry;
    entry.id = readId(object, idKey, false);
    entry.imageName = readImageName(object);
    entry.transformation = readTransformation(object, false);
    return entry;
}

bool LandLayout::Parse(const std::string& text, const std::string& what)
{
    // Set first, because reject puts it in its log lines.
    mWhat = what;
    rapidjson::Document document;
    kiln::parseJson(document, text);
    if (document.HasParseError() || !document.IsObject()) {
        kiln::log("LandLayout: %s does not parse", what.c_str());
        return false;
    }
    auto size = [&](const char* key) {
        const rapidjson::Value& value = landMember(document, key);
        if (!value.IsNumber())
            return 0.0f;
        const double number = value.GetDouble();
        // Written as a negated range so that NaN fails it too. A width of -5 becomes 0, and 200000
        // becomes 100000.
        if (!(number >= 0.0 && number <= kMaxCoordinate)) {
            reject(key, "out of bounds");
            return number > 0.0 ? static_cast<float>(kMaxCoordinate) : 0.0f;
        }
        return static_cast<float>(number);
    };
    width = size("width");
    height = size("height");

    auto entries = [&](const char* key, const char* idKey, std::vector<Entry>& into) {
        for (const auto& object : landList(document, key).GetArray()) {
            if (!object.IsObject()) {
                reject(key, "an entry that is not an object");
                continue;
            }
            into.push_back(readEntry(object, idKey));
        }
    };
    entries("spots", "id", spots);
    for (const auto& object : landList(document, "spotsCaravans").GetArray()) {
        const int spot = readId(object, "spotId", true);
        // When a spotId occurs twice, the later point replaces the earlier one.
        if (spot != -1)
            spotsCaravans[spot] = readPoint(object);
    }
    entries("villages", "id", villages);
    entries("barriers", "id", barriers);
    entries("items", "id", items);
    for (const auto& object : landList(document, "particles").GetArray()) {
        Particle particle;
        particle.imageName = readImageName(object);
        // A particle without a usable image is skipped whole, and an absent name is not logged.
        if (particle.imageName.empty())
            continue;
        particle.transformation = readTransformation(object, true);
        particle.removedByDecorSpotId = readId(object, "removedByDecorSpotId", false);
        particle.removedByPathId = readId(object, "removedByPathId", false);
        particles.push_back(std::move(particle));
    }
    entries("roads", "obstacleId", roads);
    for (const auto& object : landList(document, "paths").GetArray()) {
        Path path;
        path.obstacleId = readId(object, "obstacleId", true);
        if (path.obstacleId == -1)
            continue;
        const rapidjson::Value& wagon = landMember(object, "wagon");
        // Only an explicit false turns the wagon off; an absent or non-boolean member leaves it
        // on.
        path.wagon = !wagon.IsBool() || wagon.GetBool();
        path.path = std::make_unique<MapPath>(path.obstacleId, 0);
        const rapidjson::Value& segments = landMember(object, "path");
        // A path whose segments are refused still goes into the list with its obstacle id, but
        // with no segments.
        if (!segments.IsArray() || !path.path->AppendSegments(segments)) {
            reject("path", "not a chain of three-point segments");
            path.path->segments.clear();
        }
        // Far-away points would make walks of absurd lengths.
        for (const MapPathSegment& s : path.path->segments)
            for (const kiln::Vec2& p : {s.start, s.control, s.end})
                if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate) {
                    reject("path", "a point out of bounds");
                    path.path->segments.clear();
                    break;
                }
        paths.push_back(std::move(path));
    }
    for (const auto& object : landList(document, "decors").GetArray()) {
        DecorSpot decor;
        decor.id = readId(object, "decorSpotId", true);
        if (decor.id == -1)
            continue;
        const rapidjson::Value& type = landMember(object, "decorSpotType");
        decor.type = type.IsInt() ? type.GetInt() : 0;
        const Transformation t = readTransformation(object, false);
        const rapidjson::Value& depth = landMember(*t, "depth");
        // Drops the fraction, so 3.7 gives 3; the bound applied in readTransformation keeps the
        // value within int.
        decor.depth = depth.IsNumber() ? static_cast<int>(depth.GetDouble()) : 0;
        decor.position = readPoint(object);
        decors.push_back(decor);
    }
    for (const auto& object : landList(document, "villagesLabels").GetArray()) {
        const int spot = readId(object, "spotId", true);
        if (spot != -1)
            villagesLabels[spot] = readPoint(object);
    }
    return true;
}
