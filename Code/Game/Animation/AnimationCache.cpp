// The `.sam` loader, the animation cache and the sprite-image registry.
#include "Animation/AnimationCache.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "Animation/BufferReader.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"

namespace SamAnim {
namespace {

constexpr int32_t kMagic = 0x2E53414D; // "MAS."
constexpr float kTwips = 20.0f;
constexpr float kImageMatrixScale = 1310720.0f; // 65536 x 20
constexpr float kFixed = 65536.0f;
// name length + width + height + a, b, c, d + tx, ty
constexpr size_t kMinImageRecord = 2 + 2 + 2 + 16 + 4;

// Lookup takes two steps, path to key and key to data. Parsing a path again points it at a new
// key, while the earlier data stays reachable through the old one.
struct Cache {
    std::unordered_map<std::string, AnimationKey> keys;
    std::unordered_map<AnimationKey, std::unique_ptr<AnimationData>> animations;
    size_t parsedFiles = 0;
};

// Keys are never reused in a run, not even after the cache is destroyed.
AnimationKey gNextKey = 0;
// Null until the first successful parse, and null again after DestroyAnimations(). The lookup
// functions test it directly, so asking for an animation doesn't create a cache.
Cache* gCache = nullptr;
std::unordered_set<SpriteImage*>* gRegistry = nullptr;

Cache& cache()
{
    if (!gCache)
        gCache = new Cache();
    return *gCache;
}

std::unordered_set<SpriteImage*>& registry()
{
    if (!gRegistry)
        gRegistry = new std::unordered_set<SpriteImage*>();
    return *gRegistry;
}

// Accepts both separators, so "fx/a\b.png" gives "b.png"; a path without a separator comes back
// whole.
std::string lastPathComponent(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// "anim/fx/a.sam" gives "anim/fx", and a bare file name gives an empty string.
std::string directoryOf(const std::string& path)
{
    const size_t back = path.rfind('\\');
    const size_t slash = path.rfind('/');
    // The later of the two separators wins ("\" when they tie, which only
    // happens when neither occurs).
    const bool useBack = back != std::string::npos && (slash == std::string::npos || back >= slash);
    const size_t cut = useBack ? back : slash;
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Returning false lets a caller record the reason and leave in one statement; a null reason is
// allowed.
bool fail(std::string* reason, const char* text)
{
    if (reason)
        *reason = text;
    return false;
}

// Reads one move entry's fields after its id bytes; applies them to object
// when it is given.
void readMove(BufferReader& reader, int flags, FrameObject* object)
{
    // Stays as constructed when neither flag is set. If both 0x10 and 0x40 are set, the full
    // matrix wins and no angle is read.
    AffineMatrix linear;
    if (flags & 0x10) {
        // Entries are 16.16 fixed point, so 65536 becomes 1.0, and the two off-diagonal entries
        // change sign on reading.
        linear.at(0, 0) = static_cast<float>(reader.ReadInt32LE()) / kFixed;
        linear.at(0, 1) = -static_cast<float>(reader.ReadInt32LE()) / kFixed;
        linear.at(1, 0) = -static_cast<float>(reader.ReadInt32LE()) / kFixed;
        linear.at(1, 1) = static_cast<float>(reader.ReadInt32LE()) / kFixed;
    } else if (flags & 0x40) {
        // The angle is stored in thousandths of a radian: 1571 becomes 1.571, about 90 degrees.
        const float angle = static_cast<float>(reader.ReadInt16LE()) / 1000.0f;
        linear.at(0, 0) = std::cos(angle);
        linear.at(0, 1) = std::sin(angle);
        linear.at(1, 0) = -std::sin(angle);
        linear.at(1, 1) = std::cos(angle);
    }
    float x = 0;
    float y = 0;
    // A position is read in either case; the flag only chooses between 32-bit and 16-bit values.
    if (flags & 0x08) {
        x = static_cast<float>(reader.ReadInt32LE());
        y = static_cast<float>(reader.ReadInt32LE());
    } else {
        x = static_cast<float>(reader.ReadInt16LE());
        y = static_cast<float>(reader.ReadInt16LE());
    }
    TintColor colour;
    if (flags & 0x20) {
        colour.r = reader.ReadUInt8();
        colour.g = reader.ReadUInt8();
        colour.b = reader.ReadUInt8();
        colour.a = reader.ReadUInt8();
    }
    // Leaving only here, after the last read, means an entry without an object still consumes its
    // exact bytes and the next entry starts at the right place.
    if (!object)
        return;
    AffineMatrix translation;
    translation.at(0, 2) = x / kTwips;
    translation.at(1, 2) = y / kTwips;
    // Translation goes on the left so that the linear part doesn't scale or turn it. The matrix
    // replaces the previous one, while the colour below survives moves that carry none.
    object->matrix = AffineMatrix::Multiply(translation, linear);
    if (flags & 0x20)
        object->color = colour;
}

} // namespace

// Works on a local AnimationData and moves it into out only at the very end, so a refused file
// leaves out untouched. Each count is compared with the bytes left before it is used for reserving
// or looping.
bool ParseAnimationBytes(const unsigned char* bytes, size_t size, const std::string& directory, bool bindImages,
                         AnimationData& out, std::string* reason)
{
    if (!bytes || size == 0)
        return fail(reason, "empty file");
    if (size > kMaxAnimationFileSize)
        return fail(reason, "file too large");

    BufferReader reader;
    reader.AssignBytes(reinterpret_cast<const char*>(bytes), static_cast<int>(size));
    if (reader.ReadInt32LE() != kMagic)
        return fail(reason, "not a MAS. file");
    if (reader.ReadInt32LE() != 1)
        return fail(reason, "unknown version");

    AnimationData data;
    data.frameRate = reader.ReadUInt8();
    // The cast drops the fraction toward zero: 50 twips are 2.5 and become 2, and -50 become -2.
    data.boundsX = static_cast<int>(static_cast<float>(reader.ReadInt32LE()) / kTwips);
    data.boundsY = static_cast<int>(static_cast<float>(reader.ReadInt32LE()) / kTwips);
    data.width = static_cast<int>(static_cast<float>(reader.ReadInt32LE()) / kTwips);
    data.height = static_cast<int>(static_cast<float>(reader.ReadInt32LE()) / kTwips);

    // A negative count is treated as zero.
    const int imageCount = std::max<int>(0, reader.ReadInt16LE());
    // A record takes at least 26 bytes, so 100 images need 2600 bytes still unread. Checking first
    // keeps a corrupt count from reserving memory for records that can't exist.
    if (static_cast<size_t>(imageCount) * kMinImageRecord > reader.BytesLeft())
        return fail(reason, "image count larger than the file");
    data.images.reserve(static_cast<size_t>(imageCount));
    for (int i = 0; i < imageCount; ++i) {
        AnimationImage image;
        image.name = reader.ReadCountedString();
        image.width = reader.ReadInt16LE();
        image.height = reader.ReadInt16LE();
        image.matrix.at(0, 0) = static_cast<float>(reader.ReadInt32LE()) / kImageMatrixScale;
        image.matrix.at(0, 1) = -static_cast<float>(reader.ReadInt32LE()) / kImageMatrixScale;
        image.matrix.at(1, 0) = -static_cast<float>(reader.ReadInt32LE()) / kImageMatrixScale;
        image.matrix.at(1, 1) = static_cast<float>(reader.ReadInt32LE()) / kImageMatrixScale;
        // Twips like every other distance of the file.
        image.matrix.at(0, 2) = static_cast<float>(reader.ReadInt16LE()) / kTwips;
        image.matrix.at(1, 2) = static_cast<float>(reader.ReadInt16LE()) / kTwips;
        // Checked for each record, before it is stored, so a partly read image never enters the
        // table.
        if (reader.Overran())
            return fail(reason, "truncated image table");
        data.images.push_back(std::move(image));
    }

    // Each frame has at least its flags byte, so there can't be more frames than bytes left. With
    // no frames, lastFrame becomes -1.
    const int frameCount = std::max<int>(0, reader.ReadInt16LE());
    if (reader.Overran() || static_cast<size_t>(frameCount) > reader.BytesLeft())
        return fail(reason, "frame count larger than the file");
    data.lastFrame = frameCount - 1;
    data.frames.resize(static_cast<size_t>(frameCount));

    // Lives across the whole loop because a frame record holds only changes from the frame before.
    // The map also fixes the object order within a frame: ascending id.
    std::map<int, FrameObject> displayList;
    std::vector<AnimationSection> labels;
    size_t storedObjects = 0;
    for (int i = 0; i < frameCount; ++i) {
        const uint8_t flags = reader.ReadUInt8();
        // Removal comes before adding, and adding before moving, so one frame can drop an id, add
        // it afresh and place it. The order is also that of the bytes in the file.
        if (flags & 0x01) {
            const int count = reader.ReadUInt8();
            if (static_cast<size_t>(count) * 2 > reader.BytesLeft())
                return fail(reason, "remove block larger than the file");
            // Erasing an id that isn't on the list does nothing.
            for (int k = 0; k < count; ++k)
                displayList.erase(reader.ReadInt16LE());
        }
        if (flags & 0x02) {
            const int count = reader.ReadUInt8();
            if (static_cast<size_t>(count) * 3 > reader.BytesLeft())
                return fail(reason, "add block larger than the file");
            for (int k = 0; k < count; ++k) {
                const int low = reader.ReadUInt8();
                const int high = reader.ReadUInt8();
                // Three bits of the high byte extend the id to 11 bits: low 5 and high 2 give 5 +
                // 512 = 517.
                const int id = low | ((high & 0x07) << 8);
                // Creates the object or reuses the one already listed under this id; a reused one
                // keeps its matrix until a move replaces it.
                FrameObject& object = displayList[id];
                object.id = id;
                object.imageIndex = reader.ReadUInt8();
                object.color = TintColor{255, 255, 255, 255};
            }
        }
        if (flags & 0x04) {
            const int count = reader.ReadUInt8();
            // Two bytes are only the start of a move entry, so this is a lower bound; the
            // Overran() test below catches entries cut short.
            if (static_cast<size_t>(count) * 2 > reader.BytesLeft())
                return fail(reason, "move block larger than the file");
            for (int k = 0; k < count; ++k) {
                const int low = reader.ReadUInt8();
                const int high = reader.ReadUInt8();
                // The same byte holds the top id bits and the flags readMove() tests, which is why
                // it is passed on whole.
                const int id = low | ((high & 0x03) << 8);
                auto found = displayList.find(id);
                readMove(reader, high, found == displayList.end() ? nullptr : &found->second);
            }
        }
        // The last frame is a placeholder until all labels are known and the loop after the sort
        // fills it in.
        if (flags & 0x08)
            labels.push_back(AnimationSection{reader.ReadCountedString(), i, 0});
        if (reader.Overran())
            return fail(reason, "truncated frame records");

        // Every frame stores a full copy of the list, so a small file can expand greatly: 200
        // objects kept over 1000 frames make 200000 copies. The total is tested before this frame
        // is copied.
        storedObjects += displayList.size();
        if (storedObjects > kMaxStoredFrameObjects)
            return fail(reason, "too many frame objects");
        std::vector<FrameObject>& frame = data.frames[static_cast<size_t>(i)];
        frame.reserve(displayList.size());
        for (const auto& entry : displayList)
            frame.push_back(entry.second);
    }

    // Labels on one frame keep their file order.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const AnimationSection& a, const AnimationSection& b) { return a.firstFrame < b.firstFrame; });
    // A section ends just before the next label. Labels at 0, 10 and 20 with last frame 29 give
    // 0-9, 10-19 and 20-29. Of two labels on one frame, the earlier gets an end before its start,
    // which makes it empty.
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i].lastFrame = i + 1 < labels.size() ? labels[i + 1].firstFrame - 1 : data.lastFrame;
    data.sections = std::move(labels);

    // Done after the last possible refusal, since LoadSpriteImage() registers a new record and
    // retains a texture; a refused file therefore leaves none behind. An image whose sprite frame
    // isn't found gets null.
    if (bindImages) {
        for (AnimationImage& image : data.images)
            image.spriteImage = LoadSpriteImage(directory.empty() ? image.name : directory + "/" + image.name);
    }
    out = std::move(data);
    return true;
}

// Reads the file even if the path is cached already; FindAnimation() is the one that looks in the
// cache first. A failure stores nothing, so a later request tries the file again.
bool ParseAnimationFile(const std::string& path)
{
    const kiln::Data file = kiln::FileUtils::getInstance()->getDataFromFile(path);
    if (file.getSize() <= 0) {
        kiln::log("SamAnim::ParseAnimationFile: cannot read %s", path.c_str());
        return false;
    }
    auto data = std::make_unique<AnimationData>();
    std::string reason;
    if (!ParseAnimationBytes(file.getBytes(), static_cast<size_t>(file.getSize()), directoryOf(path), true, *data,
                             &reason)) {
        kiln::log("SamAnim::ParseAnimationFile: %s refused: %s", path.c_str(), reason.c_str());
        return false;
    }
    Cache& store = cache();
    const AnimationKey key = gNextKey++;
    store.keys[path] = key;
    store.animations[key] = std::move(data);
    ++store.parsedFiles;
    return true;
}

// The cache owns the result, which stays valid until DestroyAnimations(). Null means the file
// couldn't be read or was refused.
AnimationData* FindAnimation(const std::string& path)
{
    if (AnimationData* found = FindAnimationByKey(GetAnimationKey(path)))
        return found;
    if (!ParseAnimationFile(path))
        return nullptr;
    return FindAnimationByKey(GetAnimationKey(path));
}

// Paths are compared as exact strings, so two spellings of one file count as two animations.
AnimationKey GetAnimationKey(const std::string& path)
{
    if (!gCache)
        return kNoAnimation;
    auto found = gCache->keys.find(path);
    return found == gCache->keys.end() ? kNoAnimation : found->second;
}

AnimationData* FindAnimationByKey(AnimationKey key)
{
    if (!gCache || key == kNoAnimation)
        return nullptr;
    auto found = gCache->animations.find(key);
    return found == gCache->animations.end() ? nullptr : found->second.get();
}

// Counts successful parses, repeats of one path included, and starts again from zero once the
// cache is destroyed.
size_t CountParsedAnimationFiles()
{
    return gCache ? gCache->parsedFiles : 0;
}

// Finds the frame by file name alone, so directories play no part and the frame must already be in
// the sprite frame cache. Each success creates a separate record, even for a name loaded before.
SpriteImage* LoadSpriteImage(const std::string& path)
{
    const std::string name = lastPathComponent(path);
    kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    kiln::Texture2D* texture = frame ? frame->getTexture() : nullptr;
    if (!texture)
        return nullptr;

    kiln::Director* director = kiln::Director::getInstance();
    // The frame rectangle is in points and the texture size in pixels; at scale 2, an origin of 10
    // becomes pixel 20. Without this the texture coordinates would be off.
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    const kiln::Rect& rect = frame->getRect();
    const float x = rect.origin.x * scale;
    const float y = rect.origin.y * scale;
    const float w = rect.size.width * scale;
    const float h = rect.size.height * scale;
    const float W = static_cast<float>(texture->getPixelsWide());
    const float H = static_cast<float>(texture->getPixelsHigh());

    auto* image = new SpriteImage();
    kiln::V3F_C4B_T2F_Quad& quad = image->quad;
    if (!frame->isRotated()) {
        quad.tl.texCoords = {x / W, y / H};
        quad.bl.texCoords = {x / W, (y + h) / H};
        quad.tr.texCoords = {(x + w) / W, y / H};
        quad.br.texCoords = {(x + w) / W, (y + h) / H};
    } else {
        // A rotated frame lies turned by 90 degrees in the texture, so a 30 by 10 image fills a
        // region 10 wide and 30 high. Hence w and h trade places and each corner takes its
        // coordinates from the turned region.
        quad.tl.texCoords = {(x + h) / W, y / H};
        quad.bl.texCoords = {x / W, y / H};
        quad.tr.texCoords = {(x + h) / W, (y + w) / H};
        quad.br.texCoords = {x / W, (y + w) / H};
    }
    // Corners are centred on the origin, so a width of 30 runs from -15 to 15. Rotation changes
    // only the texture coordinates, not these.
    quad.tl.vertices = kiln::Vec3(-w / 2, h / 2, 0);
    quad.bl.vertices = kiln::Vec3(-w / 2, -h / 2, 0);
    quad.tr.vertices = kiln::Vec3(w / 2, h / 2, 0);
    quad.br.vertices = kiln::Vec3(w / 2, -h / 2, 0);
    const kiln::Color4B white(255, 255, 255, 255);
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = white;

    // The record holds its own reference, so the texture survives if the sprite frame goes away.
    // Both functions that delete records release it again.
    texture->retain();
    image->texture = texture;
    image->name = name;
    registry().insert(image);
    return image;
}

// Compares only the address and never reads through the pointer; null gives false.
bool IsRegisteredSpriteImage(const SpriteImage* image)
{
    return gRegistry && image && gRegistry->count(const_cast<SpriteImage*>(image)) != 0;
}

size_t CountSpriteImages()
{
    return gRegistry ? gRegistry->size() : 0;
}

// Null or an unregistered pointer is ignored, so only records still in the registry are freed. The
// entry is erased before the record is deleted.
void ReleaseSpriteImage(SpriteImage* image)
{
    if (!IsRegisteredSpriteImage(image))
        return;
    gRegistry->erase(image);
    if (image->texture)
        image->texture->release();
    delete image;
}

// The set itself goes too, and registry() builds a new one on the next load. Cached animations
// stay but have null images, which FindAnimation() doesn't bind again.
void DestroySpriteImages()
{
    if (!gRegistry)
        return;
    for (SpriteImage* image : *gRegistry) {
        if (image->texture)
            image->texture->release();
        delete image;
    }
    delete gRegistry;
    gRegistry = nullptr;
    // Cached animations must not keep pointers to the records just freed.
    if (gCache)
        for (auto& entry : gCache->animations)
            for (AnimationImage& image : entry.second->images)
                image.spriteImage = nullptr;
}

// Frees the animation data, so pointers obtained from FindAnimation() must not be used afterwards.
// Old keys simply find nothing.
void DestroyAnimations()
{
    delete gCache;
    gCache = nullptr;
}

} // namespace SamAnim
