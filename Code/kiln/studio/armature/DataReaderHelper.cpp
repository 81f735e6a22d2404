#include "kiln/studio/armature/DataReaderHelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <tinyxml2.h>

#include "kiln/platform/FileUtils.h"
#include "kiln/studio/armature/ArmatureDataManager.h"
#include "kiln/studio/armature/ArmatureDisplayData.h"
#include "kiln/studio/armature/SpriteDisplayData.h"
#include "kiln/studio/armature/TransformHelp.h"

namespace kilnstudio {

namespace {

// The paths read so far, for the whole process.
std::vector<std::string>& readFiles()
{
    static std::vector<std::string> files;
    return files;
}

constexpr double kPi = 3.141592653589793;
constexpr float kDegreesToRadians = 0.017453292f;

using tinyxml2::XMLElement;

bool editorVersion2(const ArmatureLoadContext& context) { return context.editorVersion >= 2.0f; }

// "twE": the text "NaN" is linear; 2 is stored as 3.
void readEasing(const XMLElement* element, int* easing)
{
    const char* text = element->Attribute("twE");
    if (!text)
        return;
    if (std::strcmp(text, "NaN") == 0) {
        *easing = 0;
        return;
    }
    int value = 0;
    if (element->QueryIntAttribute("twE", &value) == tinyxml2::XML_SUCCESS)
        *easing = value == 2 ? 3 : value;
}

kiln::BlendFunc blendOf(int mode)
{
    switch (mode) {
    case 0: return {770, 771};
    case 3: return {774, 771};
    case 5: return {1, 769};
    case 8: return {770, 1};
    default: return {1, 771};
    }
}

// A colour channel: percentage x 2.55 plus offset, truncated, then kept in
// 0..255.
int channel(int percent, int offset)
{
    const double value = std::trunc(static_cast<double>(percent) * 2.55 + static_cast<double>(offset));
    if (!(value > 0.0))
        return 0;
    return value >= 255.0 ? 255 : static_cast<int>(value);
}

BoneData* readBone(const XMLElement* element)
{
    auto* bone = new BoneData();
    bone->init();
    if (const char* name = element->Attribute("name"))
        bone->name = name;
    if (const char* parent = element->Attribute("parent"))
        bone->parentName = parent;
    element->QueryIntAttribute("z", &bone->zOrder);
    for (const XMLElement* d = element->FirstChildElement("d"); d; d = d->NextSiblingElement("d")) {
        int isArmature = 0;
        DisplayData* display = nullptr;
        if (d->QueryIntAttribute("isArmature", &isArmature) == tinyxml2::XML_SUCCESS && isArmature != 0)
            display = new ArmatureDisplayData();
        else
            display = new SpriteDisplayData();
        if (const char* name = d->Attribute("name"))
            display->displayName = name;
        bone->addDisplay(display);
        display->release();
    }
    return bone;
}

ArmatureData* readArmature(const XMLElement* element)
{
    auto* armature = new ArmatureData();
    armature->init();
    if (const char* name = element->Attribute("name"))
        armature->name = name;
    for (const XMLElement* b = element->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        BoneData* bone = readBone(b);
        armature->addBone(bone);
        bone->release();
    }
    return armature;
}

FrameData* readFrame(const XMLElement* element, const XMLElement* parentFrame, const ArmatureLoadContext& context)
{
    auto* frame = new FrameData();
    if (const char* text = element->Attribute("mov"))
        frame->movementName = text;
    if (const char* text = element->Attribute("evt"))
        frame->eventName = text;
    if (const char* text = element->Attribute("sd"))
        frame->soundName = text;
    if (const char* text = element->Attribute("sdE"))
        frame->soundEffectName = text;
    element->QueryBoolAttribute("tweenFrame", &frame->tweened);
    const char* xKey = editorVersion2(context) ? "kiln_x" : "x";
    const char* yKey = editorVersion2(context) ? "kiln_y" : "y";
    element->QueryFloatAttribute(xKey, &frame->x);
    if (element->QueryFloatAttribute(yKey, &frame->y) == tinyxml2::XML_SUCCESS)
        frame->y = -frame->y;
    element->QueryFloatAttribute("cX", &frame->scaleX);
    element->QueryFloatAttribute("cY", &frame->scaleY);
    if (element->QueryFloatAttribute("kX", &frame->skewX) == tinyxml2::XML_SUCCESS)
        frame->skewX *= kDegreesToRadians;
    if (element->QueryFloatAttribute("kY", &frame->skewY) == tinyxml2::XML_SUCCESS)
        frame->skewY *= -kDegreesToRadians;
    element->QueryIntAttribute("dr", &frame->duration);
    element->QueryIntAttribute("dI", &frame->displayIndex);
    element->QueryIntAttribute("z", &frame->zOrder);
    element->QueryFloatAttribute("twR", &frame->tweenRotations);
    int blend = 0;
    if (element->QueryIntAttribute("bd", &blend) == tinyxml2::XML_SUCCESS)
        frame->blendFunc = blendOf(blend);
    if (const XMLElement* colour = element->FirstChildElement("colorTransform")) {
        int a = 0, r = 0, g = 0, b = 100, aM = 0, rM = 0, gM = 0, bM = 0;
        colour->QueryIntAttribute("a", &a);
        colour->QueryIntAttribute("r", &r);
        colour->QueryIntAttribute("g", &g);
        colour->QueryIntAttribute("b", &b);
        colour->QueryIntAttribute("aM", &aM);
        colour->QueryIntAttribute("rM", &rM);
        colour->QueryIntAttribute("gM", &gM);
        colour->QueryIntAttribute("bM", &bM);
        frame->a = channel(aM, a);
        frame->r = channel(rM, r);
        frame->g = channel(gM, g);
        frame->b = channel(bM, b);
        frame->useColor = true;
    }
    readEasing(element, &frame->easing);
    if (parentFrame) {
        BaseData parent;
        parentFrame->QueryFloatAttribute(xKey, &parent.x);
        if (parentFrame->QueryFloatAttribute(yKey, &parent.y) == tinyxml2::XML_SUCCESS)
            parent.y = -parent.y;
        if (parentFrame->QueryFloatAttribute("kX", &parent.skewX) == tinyxml2::XML_SUCCESS)
            parent.skewX *= kDegreesToRadians;
        if (parentFrame->QueryFloatAttribute("kY", &parent.skewY) == tinyxml2::XML_SUCCESS)
            parent.skewY *= -kDegreesToRadians;
        TransformHelp::makeRelativeToParent(*frame, parent);
    }
    return frame;
}

// One step of unwrapping towards the following frame's angle.
void unwrap(float* earlier, float later)
{
    const double difference = static_cast<double>(later) - *earlier;
    if (difference < -kPi || difference > kPi)
        *earlier = static_cast<float>(*earlier + (difference > 0 ? 2.0 * kPi : -2.0 * kPi));
}

MovementBoneData* readTrack(const XMLElement* element, const XMLElement* parentTrack, const ArmatureLoadContext& context)
{
    auto* track = new MovementBoneData();
    track->init();
    element->QueryFloatAttribute("sc", &track->scale);
    if (element->QueryFloatAttribute("dl", &track->delay) == tinyxml2::XML_SUCCESS && track->delay > 0.0f)
        track->delay -= 1.0f;
    if (const char* name = element->Attribute("name"))
        track->name = name;

    std::vector<const XMLElement*> parentFrames;
    if (parentTrack) {
        for (const XMLElement* f = parentTrack->FirstChildElement("f"); f; f = f->NextSiblingElement("f"))
            parentFrames.push_back(f);
    }
    // Computed wide: frame durations from a file could overflow an int sum.
    long long parentStart = 0;
    long long parentLength = 0;
    const XMLElement* parentFrame = nullptr;
    size_t parentIndex = 0;
    long long start = 0;
    for (const XMLElement* f = element->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
        if (parentTrack) {
            while (parentIndex < parentFrames.size() &&
                   (!parentFrame || start < parentStart || start >= parentStart + parentLength)) {
                parentFrame = parentFrames[parentIndex];
                parentStart += parentLength;
                int length = static_cast<int>(parentLength);
                parentFrame->QueryIntAttribute("dr", &length);
                parentLength = length;
                ++parentIndex;
            }
        }
        FrameData* frame = readFrame(f, parentFrame, context);
        frame->frameIndex = static_cast<int>(std::clamp<long long>(start, INT32_MIN, INT32_MAX));
        track->addFrame(frame);
        const long long end = start + frame->duration;
        track->duration = static_cast<float>(end);
        frame->release();
        start = std::clamp<long long>(end, INT32_MIN, INT32_MAX);
    }
    for (ssize_t j = track->frames.size() - 1; j > 0; --j) {
        FrameData* later = track->frames.at(j);
        FrameData* earlier = track->frames.at(j - 1);
        unwrap(&earlier->skewX, later->skewX);
        unwrap(&earlier->skewY, later->skewY);
    }
    if (!track->frames.empty()) {
        auto* last = new FrameData();
        last->copyFrom(track->frames.back());
        last->frameIndex = static_cast<int>(std::clamp<double>(track->duration, INT32_MIN, INT32_MAX));
        track->addFrame(last);
        last->release();
    }
    return track;
}

MovementData* readMovement(const XMLElement* element, const ArmatureData* armature, const ArmatureLoadContext& context)
{
    auto* movement = new MovementData();
    if (const char* name = element->Attribute("name"))
        movement->name = name;
    element->QueryIntAttribute("dr", &movement->duration);
    element->QueryIntAttribute("to", &movement->transitionFrames);
    element->QueryIntAttribute("drTW", &movement->tweenFrames);
    int loop = 0;
    if (element->QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS)
        movement->loop = loop != 0;
    readEasing(element, &movement->easing);

    for (const XMLElement* b = element->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        const char* name = b->Attribute("name");
        const std::string boneName = name ? name : "";
        if (movement->getMovementBone(boneName))
            continue;
        const XMLElement* parentTrack = nullptr;
        const BoneData* bone = armature ? armature->getBone(boneName) : nullptr;
        if (bone && !bone->parentName.empty()) {
            for (const XMLElement* p = element->FirstChildElement("b"); p; p = p->NextSiblingElement("b")) {
                const char* parentName = p->Attribute("name");
                if (parentName && bone->parentName == parentName) {
                    parentTrack = p;
                    break;
                }
            }
        }
        MovementBoneData* track = readTrack(b, parentTrack, context);
        movement->addMovementBone(track);
        track->release();
    }
    return movement;
}

AnimationData* readAnimation(const XMLElement* element, const ArmatureLoadContext& context)
{
    auto* animation = new AnimationData();
    if (const char* name = element->Attribute("name"))
        animation->name = name;
    const ArmatureData* armature = ArmatureDataManager::getInstance()->getArmatureData(animation->name);
    for (const XMLElement* mov = element->FirstChildElement("mov"); mov; mov = mov->NextSiblingElement("mov")) {
        MovementData* movement = readMovement(mov, armature, context);
        animation->addMovement(movement);
        movement->release();
    }
    return animation;
}

TextureData* readTexture(const XMLElement* element, const ArmatureLoadContext& context)
{
    auto* texture = new TextureData();
    texture->init();
    if (const char* name = element->Attribute("name"))
        texture->name = name;
    float pX = 0.0f, pY = 0.0f, width = 0.0f, height = 0.0f;
    element->QueryFloatAttribute(editorVersion2(context) ? "kiln_pX" : "pX", &pX);
    element->QueryFloatAttribute(editorVersion2(context) ? "kiln_pY" : "pY", &pY);
    element->QueryFloatAttribute("width", &width);
    element->QueryFloatAttribute("height", &height);
    // A size of 0 keeps the default pivot instead of dividing by it.
    if (width != 0.0f && std::isfinite(pX / width))
        texture->pivotX = pX / width;
    if (height != 0.0f && std::isfinite((height - pY) / height))
        texture->pivotY = (height - pY) / height;
    for (const XMLElement* con = element->FirstChildElement("con"); con; con = con->NextSiblingElement("con")) {
        auto* contour = new ContourData();
        contour->init();
        for (const XMLElement* vt = con->FirstChildElement("con_vt"); vt; vt = vt->NextSiblingElement("con_vt")) {
            float vx = 0.0f, vy = 0.0f;
            vt->QueryFloatAttribute("x", &vx);
            vt->QueryFloatAttribute("y", &vy);
            contour->addVertex(kiln::Vec2(vx, -vy));
        }
        texture->addContour(contour);
        contour->release();
    }
    return texture;
}

} // namespace

DataReaderHelper* DataReaderHelper::getInstance()
{
    static DataReaderHelper* const instance = new DataReaderHelper();
    return instance;
}

void DataReaderHelper::readDescriptionFile(const std::string& path)
{
    auto& files = readFiles();
    if (std::find(files.begin(), files.end(), path) != files.end())
        return;
    files.push_back(path);

    ArmatureLoadContext context;
    context.fileName = path;
    const size_t slash = path.rfind('/');
    context.baseDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    if (extension != ".xml" && extension != ".json" && extension != ".ExportJson")
        return;
    const std::string fullPath = kiln::FileUtils::getInstance()->fullPathForFilename(path);
    const std::string text = kiln::FileUtils::getInstance()->getStringFromFile(fullPath);
    if (extension == ".xml")
        readXmlDescription(text, context);
    else
        readJsonDescription(text, context);
}

void DataReaderHelper::forgetDescriptionFile(const std::string& path)
{
    auto& files = readFiles();
    const auto it = std::find(files.rbegin(), files.rend(), path);
    if (it != files.rend())
        files.erase(std::next(it).base());
}

void DataReaderHelper::readXmlDescription(const std::string& text, ArmatureLoadContext& context)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return;
    const XMLElement* root = document.RootElement();
    if (!root)
        return;
    root->QueryFloatAttribute("version", &context.editorVersion);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (const XMLElement* armatures = root->FirstChildElement("armatures")) {
        for (const XMLElement* e = armatures->FirstChildElement("armature"); e; e = e->NextSiblingElement("armature")) {
            ArmatureData* armature = readArmature(e);
            manager->addArmatureData(armature->name, armature, context.fileName);
            armature->release();
        }
    }
    if (const XMLElement* animations = root->FirstChildElement("animations")) {
        for (const XMLElement* e = animations->FirstChildElement("animation"); e;
             e = e->NextSiblingElement("animation")) {
            AnimationData* animation = readAnimation(e, context);
            manager->addAnimationData(animation->name, animation, context.fileName);
            animation->release();
        }
    }
    if (const XMLElement* atlas = root->FirstChildElement("TextureAtlas")) {
        for (const XMLElement* e = atlas->FirstChildElement("SubTexture"); e; e = e->NextSiblingElement("SubTexture")) {
            TextureData* texture = readTexture(e, context);
            manager->addTextureData(texture->name, texture, context.fileName);
            texture->release();
        }
    }
}

void DataReaderHelper::readJsonDescription(const std::string& /*text*/, ArmatureLoadContext& /*context*/)
{
    // The JSON form is read by its own reader (below, when built).
}

} // namespace kilnstudio
