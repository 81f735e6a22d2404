/*
 * Turns JSON layout objects into calls on scene nodes, and turns JSON values and colours into
 * text. The three apply functions read members through tolerant readers in the unnamed namespace,
 * so an absent or mistyped number becomes 0 instead of stopping the load. Animation nodes go
 * through the plain node path and then get an anchor, while particle systems have their own path
 * with an undivided size. Nothing is kept between calls; each result depends on the arguments and,
 * where a member is left out, on what the node already holds.
 */
#include "Helpers/JsonHelpers.h"

#include <cstdio>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "kiln/2d/Node.h"
#include "kiln/2d/ParticleSystem.h"

namespace {

// Numbers are read as doubles whatever their JSON kind; anything missing or
// not a number reads as 0.
double number(const rapidjson::Value& object, const char* name)
{
    // FindMember may only be called on an object; rapidjson asserts otherwise, so this test has to
    // come first.
    if (!object.IsObject())
        return 0.0;
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsNumber())
        return 0.0;
    return it->value.GetDouble();
}

int integer(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return 0;
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsNumber())
        return 0;
    const rapidjson::Value& value = it->value;
    if (value.IsInt())
        return value.GetInt();
    // A fraction is cut toward zero: a depth of 2.7 gives 2, and -2.7 gives -2.
    return static_cast<int>(value.GetDouble());
}

// Presence decides, not value: a rotation of 0 still counts and keeps the skews from being read,
// while an explicit null counts as no rotation.
bool hasRotation(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return false;
    auto it = object.FindMember("rotation");
    return it != object.MemberEnd() && !it->value.IsNull();
}

// Only one of the two is written, so a node placed a second time keeps whatever the other branch
// set before.
void applyRotationOrSkew(kiln::Node* node, const rapidjson::Value& object)
{
    if (hasRotation(object)) {
        node->setRotation(static_cast<float>(number(object, "rotation")));
    } else {
        node->setSkewX(static_cast<float>(number(object, "skewX")));
        node->setSkewY(static_cast<float>(number(object, "skewY")));
    }
}

// A zero scale (the layouts never give one) leaves that division out rather
// than making the size infinite.
double divided(double value, double by)
{
    return by == 0.0 ? value : value / by;
}

} // namespace

void applyJsonToNode(kiln::Node* node, const rapidjson::Value& object)
{
    if (!node)
        return;
    node->setLocalZOrder(integer(object, "depth"));
    node->setPosition(static_cast<float>(number(object, "x")), static_cast<float>(number(object, "y")));
    applyRotationOrSkew(node, object);
    const double scaleX = number(object, "scaleX");
    const double scaleY = number(object, "scaleY");
    // The layouts' width carries both scales: it is divided by each in turn.
    const float width = static_cast<float>(divided(number(object, "width"), scaleX));
    const float height = static_cast<float>(number(object, "height"));
    const float byY = static_cast<float>(scaleY);
    // Without a size the node keeps its own (a sprite its picture's): a
    // size of 0 would draw nothing.
    const bool sized = object.IsObject() && (object.HasMember("width") || object.HasMember("height"));
    // One member is enough, and the absent one then becomes 0. With width 200, height 50, scaleX 2
    // and scaleY 0.5, the width goes 200 / 2 = 100, then 100 / 0.5 = 200, and the height is 50 /
    // 0.5 = 100.
    if (sized)
        node->setContentSize(kiln::Size(byY == 0.f ? width : width / byY, byY == 0.f ? height : height / byY));
    // A missing scale is set as 0 here, although the divisions above skipped it.
    node->setScale(static_cast<float>(scaleX), static_cast<float>(scaleY));
}

void applyJsonToAnimNode(kiln::Node* node, const rapidjson::Value& object)
{
    if (!node)
        return;
    applyJsonToNode(node, object);
    node->setAnchorPoint(static_cast<float>(number(object, "anchorX")), static_cast<float>(number(object, "anchorY")));
}

void applyJsonToParticle(kiln::ParticleSystem* particle, const rapidjson::Value& object)
{
    if (!particle)
        return;
    particle->setLocalZOrder(integer(object, "depth"));
    // anchorX alone decides: without it an anchorY is ignored, and without anchorY the vertical
    // anchor is 0.
    if (object.IsObject() && object.HasMember("anchorX"))
        particle->setAnchorPoint(static_cast<float>(number(object, "anchorX")),
                                 static_cast<float>(number(object, "anchorY")));
    particle->setContentSize(
        kiln::Size(static_cast<float>(number(object, "width")), static_cast<float>(number(object, "height"))));
    particle->setPosition(static_cast<float>(number(object, "x")), static_cast<float>(number(object, "y")));
    applyRotationOrSkew(particle, object);
    particle->setScaleX(static_cast<float>(number(object, "scaleX")));
    particle->setScaleY(static_cast<float>(number(object, "scaleY")));
}

std::string jsonToString(const rapidjson::Value& value, size_t* outLength, bool pretty)
{
    rapidjson::StringBuffer buffer(nullptr, 256);
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 4);
        value.Accept(writer);
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value.Accept(writer);
    }
    if (outLength)
        *outLength = buffer.GetSize();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string colorToString(const kiln::Color3B& colour)
{
    return std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
}

kiln::Color3B colorFromString(const std::string& text)
{
    // Preset to 0 because sscanf stops at the first mismatch and leaves the rest untouched:
    // "12,x,7" gives 12, 0, 0.
    unsigned channels[3] = {0, 0, 0};
    std::sscanf(text.c_str(), "%u,%u,%u", &channels[0], &channels[1], &channels[2]);
    // Larger numbers wrap rather than clamp: 300 becomes 44.
    return kiln::Color3B(static_cast<uint8_t>(channels[0] & 0xFF), static_cast<uint8_t>(channels[1] & 0xFF),
                         static_cast<uint8_t>(channels[2] & 0xFF));
}
